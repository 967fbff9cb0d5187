#pragma once
// A paragraph of UTF-16 text laid out in a box, with metrics and hit tests. Text positions
// count UTF-16 units (a surrogate pair is two).
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace qm::gfx {

class TextFormat;

enum class TextAlignment { Leading, Trailing, Center, Justified };
enum class ParagraphAlignment { Near, Far, Center };
enum class WordWrapping { Wrap, NoWrap };
enum class TextAntialiasMode { Default, ClearType, Grayscale, Aliased };

struct TextRange {
  std::uint32_t startPosition = 0;
  std::uint32_t length = 0;
};

struct TextMetrics {
  float left = 0; // relative to the layout box
  float top = 0;
  float width = 0; // widest line without trailing whitespace
  float widthIncludingTrailingWhitespace = 0;
  float height = 0;
  float layoutWidth = 0;
  float layoutHeight = 0;
  std::uint32_t lineCount = 0;
};

struct LineMetrics {
  std::uint32_t length = 0;                   // including trailing whitespace and the line break
  std::uint32_t trailingWhitespaceLength = 0; // including the line break
  std::uint32_t newlineLength = 0;
  float height = 0;
  float baseline = 0; // from the top of the line
  bool isTrimmed = false;
};

struct HitTestMetrics {
  std::uint32_t textPosition = 0;
  std::uint32_t length = 0;
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  bool isText = false;
};

class TextLayout {
public:
  ~TextLayout();
  TextLayout(const TextLayout &) = delete;
  TextLayout &operator=(const TextLayout &) = delete;

  // Setters return InvalidArg for a negative or non-finite size or a range past the text.
  Result SetMaxWidth(float width);
  Result SetMaxHeight(float height);
  float GetMaxWidth() const { return m_maxWidth; }
  float GetMaxHeight() const { return m_maxHeight; }
  void SetTextAlignment(TextAlignment a);
  void SetParagraphAlignment(ParagraphAlignment a);
  void SetWordWrapping(WordWrapping w);
  Result SetUnderline(bool on, TextRange range);
  Result SetStrikethrough(bool on, TextRange range);

  std::uint32_t GetTextLength() const { return std::uint32_t(m_byteOfUnit.size() - 1); }
  TextMetrics GetMetrics() const;
  std::vector<LineMetrics> GetLineMetrics() const;
  // The character under a point given relative to the layout's origin: its position and box,
  // whether the point is on its trailing half, and whether the point lies on the text at all.
  Result HitTestPoint(float x, float y, bool &isTrailingHit, bool &isInside,
                      HitTestMetrics &metrics) const;
  // The caret point of a text position (0..length): the leading or the trailing edge of
  // that character, at the top of its line. InvalidArg past the end.
  Result HitTestTextPosition(std::uint32_t position, bool isTrailingHit, float &x, float &y,
                             HitTestMetrics &metrics) const;

  // Draws the text at `origin` (the box's top-left) with `cr`'s source.
  void Draw(cairo_t *cr, Point2F origin, TextAntialiasMode mode) const;
  // Appends the outlines of the glyphs, placed as Draw places them, to `cr`'s path.
  void AppendOutline(cairo_t *cr, Point2F origin) const;

private:
  friend class TextFactory;
  TextLayout(PangoContext *context, PangoLayout *layout, std::u16string text, float maxWidth,
             float maxHeight);
  void Relayout();
  float YShift() const;
  Result SetDecoration(bool underline, bool on, TextRange range);
  std::uint32_t UnitOfByte(int index) const;
  std::uint32_t UnitsOfCharAt(std::uint32_t position) const;
  HitTestMetrics CharMetrics(int index) const;

  PangoContext *m_context;
  PangoLayout *m_layout;
  std::u16string m_text;
  std::vector<int> m_byteOfUnit;           // UTF-8 byte index of each UTF-16 position
  std::vector<std::uint32_t> m_unitOfByte; // UTF-16 position of each byte index
  float m_maxWidth;
  float m_maxHeight;
  TextAlignment m_textAlignment = TextAlignment::Leading;
  ParagraphAlignment m_paragraphAlignment = ParagraphAlignment::Near;
  WordWrapping m_wrapping = WordWrapping::Wrap;
  float m_xShift = 0; // horizontal offset of the pango layout within the box
  mutable TextAntialiasMode m_antialias = TextAntialiasMode::Default;
};

} // namespace qm::gfx
