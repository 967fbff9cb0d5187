/*
 * Lays out one UTF-16 text with pango and reports results in pixels and UTF-16 units. The
 * constructor builds two tables that translate between unit positions and the UTF-8 byte offsets
 * pango works in; decorations, hit tests and line metrics go through them. Relayout passes width,
 * wrapping and alignment to pango and has to run after a change to any of these. Pango knows
 * nothing of the box height, so YShift works out the vertical offset on demand. Drawing and
 * metrics add m_xShift and YShift to pango's coordinates, and point hit tests subtract them.
 */
#include "platform/gfx/TextLayout.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <pango/pangocairo.h>

namespace qm::gfx {

namespace {

// Boxes wider or taller than this are unlimited (pango measures in 1/1024 of an int).
constexpr float kUnlimited = 1e6f;

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

float ToPx(int units) {
  return float(pango_units_to_double(units));
}

bool ValidSize(float v) {
  return v >= 0 && !std::isnan(v);
}

void SetFontOptions(PangoContext *context, TextAntialiasMode mode) {
  cairo_font_options_t *o = cairo_font_options_create();
  // With metric and outline hinting off, advances are not snapped to the pixel grid and text keeps
  // its proportions at every size.
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(o, mode == TextAntialiasMode::Aliased ? CAIRO_ANTIALIAS_NONE
                                      : mode == TextAntialiasMode::ClearType
                                          ? CAIRO_ANTIALIAS_SUBPIXEL
                                          : CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, o);
  cairo_font_options_destroy(o);
}

} // namespace

TextLayout::TextLayout(PangoContext *context, PangoLayout *layout, std::u16string text,
                       float maxWidth, float maxHeight)
    : m_context(context), m_layout(layout), m_text(std::move(text)), m_maxWidth(maxWidth),
      m_maxHeight(maxHeight) {
  // Pango takes no NUL characters: they are shown as replacement characters.
  std::replace(m_text.begin(), m_text.end(), u'\0', u'\xFFFD');
  // Swapping a NUL for U+FFFD replaces one unit with one unit, so the caller's text positions
  // still hold.
  const std::string utf8 = Utf16ToUtf8(m_text);
  // Byte lengths as the UTF-8 conversion makes them: a lone surrogate becomes U+FFFD.
  int byte = 0;
  // Both halves of a surrogate pair get the pair's first byte, and each byte of a character gets
  // its first unit. For "a", U+00E9 and U+1F600, m_byteOfUnit becomes 0, 1, 3, 3 and m_unitOfByte
  // becomes 0, 1, 1, 2, 2, 2, 2.
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    const char16_t c = m_text[i];
    int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    m_byteOfUnit.push_back(byte);
    if (IsHigh(c) && i + 1 < m_text.size() && IsLow(m_text[i + 1])) {
      m_byteOfUnit.push_back(byte);
      ++i;
      bytes = 4;
    }
    for (int b = 0; b < bytes; ++b)
      m_unitOfByte.push_back(std::uint32_t(m_byteOfUnit.size() - (bytes == 4 ? 2 : 1)));
    byte += bytes;
  }
  // One extra entry in each table stands for the end of the text (7 and 4 in the example above).
  // It makes the end a valid position and keeps both tables non-empty for an empty text.
  m_byteOfUnit.push_back(byte);
  m_unitOfByte.push_back(std::uint32_t(m_text.size()));
  assert(std::size_t(byte) == utf8.size());
  SetFontOptions(m_context, m_antialias);
  pango_layout_set_text(m_layout, utf8.data(), int(utf8.size()));
  Relayout();
}

TextLayout::~TextLayout() {
  g_object_unref(m_layout);
  g_object_unref(m_context);
}

// Pango aligns lines only within a set width and always wraps at it, so without wrapping the
// width is widened to the longest line and the whole layout shifted to keep the alignment.
void TextLayout::Relayout() {
  const bool limited = m_maxWidth < kUnlimited;
  pango_layout_set_justify(m_layout, m_textAlignment == TextAlignment::Justified);
  pango_layout_set_alignment(m_layout,
                             m_textAlignment == TextAlignment::Trailing ? PANGO_ALIGN_RIGHT
                             : m_textAlignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
                                                                        : PANGO_ALIGN_LEFT);
  // Breaks between words where possible, and inside a word only if it does not fit on a line by
  // itself.
  pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
  // Cleared first because the early returns below rely on a zero shift.
  m_xShift = 0;
  if (!limited) {
    pango_layout_set_width(m_layout, -1);
    return;
  }
  // Staying below kUnlimited keeps this in range: 1e6 px is about 1.02e9 pango units, under the
  // int limit of about 2.15e9.
  const int box = pango_units_from_double(m_maxWidth);
  if (m_wrapping == WordWrapping::Wrap) {
    pango_layout_set_width(m_layout, box);
    return;
  }
  // The natural width has to be measured with no width set, otherwise pango would already have
  // wrapped the lines.
  pango_layout_set_width(m_layout, -1);
  PangoRectangle logical;
  pango_layout_get_extents(m_layout, nullptr, &logical);
  const int width = std::max(box, logical.width);
  pango_layout_set_width(m_layout, width);
  const float factor = m_textAlignment == TextAlignment::Trailing ? 1.0f
                       : m_textAlignment == TextAlignment::Center ? 0.5f
                                                                  : 0.0f;
  // With a 100 px box and a longest line of 140 px, centred text is laid out 140 wide and shifted
  // by (100 - 140) * 0.5 = -20, so it sticks out equally on both sides. Trailing text shifts by
  // -40 and keeps its right edge on the box. If the text fits, the width is the box and the shift
  // is practically zero.
  m_xShift = (m_maxWidth - ToPx(width)) * factor;
}

float TextLayout::YShift() const {
  if (!(m_maxHeight < kUnlimited) || m_paragraphAlignment == ParagraphAlignment::Near)
    return 0;
  PangoRectangle logical;
  pango_layout_get_extents(m_layout, nullptr, &logical);
  // Text 40 px high in a 100 px box moves down 60 for Far and 30 for the centred case. Text taller
  // than the box gives a negative shift and so rises above the top edge.
  const float factor = m_paragraphAlignment == ParagraphAlignment::Far ? 1.0f : 0.5f;
  return (m_maxHeight - ToPx(logical.height)) * factor;
}

Result TextLayout::SetMaxWidth(float width) {
  if (!ValidSize(width))
    return Result::InvalidArg;
  m_maxWidth = width;
  Relayout();
  return Result::Ok;
}

Result TextLayout::SetMaxHeight(float height) {
  if (!ValidSize(height))
    return Result::InvalidArg;
  // No Relayout needed: the height is only used by YShift, which reads it on each call.
  m_maxHeight = height;
  return Result::Ok;
}

void TextLayout::SetTextAlignment(TextAlignment a) {
  m_textAlignment = a;
  Relayout();
}

void TextLayout::SetParagraphAlignment(ParagraphAlignment a) {
  m_paragraphAlignment = a;
}

void TextLayout::SetWordWrapping(WordWrapping w) {
  m_wrapping = w;
  Relayout();
}

Result TextLayout::SetUnderline(bool on, TextRange range) {
  return SetDecoration(true, on, range);
}

Result TextLayout::SetStrikethrough(bool on, TextRange range) {
  return SetDecoration(false, on, range);
}

Result TextLayout::SetDecoration(bool underline, bool on, TextRange range) {
  const std::uint32_t length = GetTextLength();
  if (range.startPosition > length)
    return Result::InvalidArg;
  // Comparing against the remaining length avoids wrap-around in the sum. With 10 units of text,
  // start 4 and length 0xFFFFFFFF, the end is clamped to 10. The check above guarantees that the
  // subtraction cannot go below zero.
  const std::uint32_t end =
      range.length > length - range.startPosition ? length : range.startPosition + range.length;
  // Switching off is an attribute too: an explicit "none" replaces what an earlier call set on
  // that part of the text.
  PangoAttribute *attr =
      underline ? pango_attr_underline_new(on ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE)
                : pango_attr_strikethrough_new(on);
  // A boundary in the middle of a surrogate pair maps to the pair's first byte, so a range
  // starting there includes the whole character and one ending there leaves it out.
  attr->start_index = guint(m_byteOfUnit[range.startPosition]);
  attr->end_index = guint(m_byteOfUnit[end]);
  PangoAttrList *old = pango_layout_get_attributes(m_layout);
  PangoAttrList *list = old ? pango_attr_list_copy(old) : pango_attr_list_new();
  // The list takes ownership of attr, so it is not freed here. The layout holds its own reference
  // to the list once it is set, which is why ours is dropped below.
  pango_attr_list_change(list, attr);
  pango_layout_set_attributes(m_layout, list);
  pango_attr_list_unref(list);
  return Result::Ok;
}

// Out-of-range offsets are clamped to the start or end of the text, and a byte inside a character
// gives that character's first unit.
std::uint32_t TextLayout::UnitOfByte(int index) const {
  if (index <= 0)
    return 0;
  return m_unitOfByte[std::min<std::size_t>(std::size_t(index), m_unitOfByte.size() - 1)];
}

// Gives 0 at the end of the text, which CharMetrics and HitTestPoint take as "no character here".
// A lone surrogate counts as one unit.
std::uint32_t TextLayout::UnitsOfCharAt(std::uint32_t position) const {
  if (position >= m_text.size())
    return 0;
  return IsHigh(m_text[position]) && position + 1 < m_text.size() && IsLow(m_text[position + 1])
             ? 2
             : 1;
}

TextMetrics TextLayout::GetMetrics() const {
  TextMetrics m;
  PangoRectangle logical;
  pango_layout_get_extents(m_layout, nullptr, &logical);
  m.left = m_xShift + ToPx(logical.x);
  m.top = YShift() + ToPx(logical.y);
  m.widthIncludingTrailingWhitespace = ToPx(logical.width);
  m.height = ToPx(logical.height);
  m.layoutWidth = m_maxWidth;
  m.layoutHeight = m_maxHeight;
  m.lineCount = std::uint32_t(pango_layout_get_line_count(m_layout));
  const char *text = pango_layout_get_text(m_layout);
  float widest = 0;
  for (GSList *l = pango_layout_get_lines_readonly(m_layout); l; l = l->next) {
    auto *line = static_cast<PangoLayoutLine *>(l->data);
    int end = line->start_index + line->length;
    // Steps back over whitespace one whole UTF-8 character at a time, so that width leaves out
    // what trails on each line.
    while (end > line->start_index) {
      const char *prev = g_utf8_find_prev_char(text + line->start_index, text + end);
      if (!prev || !g_unichar_isspace(g_utf8_get_char(prev)))
        break;
      end = int(prev - text);
    }
    int x0 = 0, x1 = 0;
    pango_layout_line_index_to_x(line, line->start_index, 0, &x0);
    pango_layout_line_index_to_x(line, end, 0, &x1);
    // In a right-to-left line the end lies left of the start, hence the absolute value.
    widest = std::max(widest, std::fabs(ToPx(x1 - x0)));
  }
  m.width = std::min(widest, m.widthIncludingTrailingWhitespace);
  return m;
}

std::vector<LineMetrics> TextLayout::GetLineMetrics() const {
  std::vector<LineMetrics> lines;
  const char *text = pango_layout_get_text(m_layout);
  const int textBytes = m_byteOfUnit.back();
  PangoLayoutIter *it = pango_layout_get_iter(m_layout);
  do {
    PangoLayoutLine *line = pango_layout_iter_get_line_readonly(it);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    const int baseline = pango_layout_iter_get_baseline(it);
    const int start = line->start_index;
    int next = textBytes;
    {
      // Looks ahead on a copy so that the main iterator stays on this line. The units up to the
      // next line's start belong to this one, line break included; the last line runs to the end
      // of the text.
      PangoLayoutIter *peek = pango_layout_iter_copy(it);
      if (pango_layout_iter_next_line(peek))
        next = pango_layout_iter_get_line_readonly(peek)->start_index;
      pango_layout_iter_free(peek);
    }
    LineMetrics lm;
    lm.length = UnitOfByte(next) - UnitOfByte(start);
    const int contentEnd = start + line->length;
    // Pango's line length leaves out the paragraph break. For the first line of "ab \ncd" the
    // content ends at 3 and the next line starts at 4: length 4, newline length 1, and trailing
    // whitespace 2, since the newline counts there as well.
    lm.newlineLength = UnitOfByte(next) - UnitOfByte(contentEnd);
    int end = contentEnd;
    while (end > start) {
      const char *prev = g_utf8_find_prev_char(text + start, text + end);
      if (!prev || !g_unichar_isspace(g_utf8_get_char(prev)))
        break;
      end = int(prev - text);
    }
    lm.trailingWhitespaceLength = UnitOfByte(next) - UnitOfByte(end);
    lm.height = ToPx(logical.height);
    // Pango measures the baseline from the top of the layout; subtracting the line's top makes it
    // relative to the line.
    lm.baseline = ToPx(baseline - logical.y);
    lines.push_back(lm);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return lines;
}

// Takes a byte offset, not a text position, and returns a box with both shifts already added.
HitTestMetrics TextLayout::CharMetrics(int index) const {
  PangoRectangle pos;
  pango_layout_index_to_pos(m_layout, index, &pos);
  HitTestMetrics m;
  m.textPosition = UnitOfByte(index);
  m.length = UnitsOfCharAt(m.textPosition);
  const float x = ToPx(pos.x), w = ToPx(pos.width);
  // Pango gives right-to-left characters a negative width measured from their right edge: x = 50
  // and width -8 become left 42 and width 8.
  m.left = m_xShift + std::min(x, x + w);
  m.top = YShift() + ToPx(pos.y);
  m.width = std::fabs(w);
  m.height = ToPx(pos.height);
  m.isText = m.length > 0;
  return m;
}

Result TextLayout::HitTestPoint(float x, float y, bool &isTrailingHit, bool &isInside,
                                HitTestMetrics &metrics) const {
  isTrailingHit = isInside = false;
  metrics = {};
  if (!std::isfinite(x) || !std::isfinite(y))
    return Result::InvalidArg;
  int index = 0, trailing = 0;
  // Pango picks the nearest character for points outside the text, so the metrics are filled in
  // for those as well and isInside tells the cases apart.
  pango_layout_xy_to_index(m_layout, pango_units_from_double(x - m_xShift),
                           pango_units_from_double(y - YShift()), &index, &trailing);
  isTrailingHit = trailing > 0;
  metrics = CharMetrics(index);
  // Pango counts the whole layout width as inside; the text's own boxes decide here.
  isInside = metrics.length > 0 && x >= metrics.left && x <= metrics.left + metrics.width &&
             y >= metrics.top && y <= metrics.top + metrics.height;
  return Result::Ok;
}

Result TextLayout::HitTestTextPosition(std::uint32_t position, bool isTrailingHit, float &x,
                                       float &y, HitTestMetrics &metrics) const {
  x = y = 0;
  metrics = {};
  if (position > GetTextLength())
    return Result::InvalidArg;
  // A position on the second half of a surrogate pair moves to the first, so the reported position
  // is always the start of a character. The end of the text is allowed and gives a box for the
  // caret there.
  if (position > 0 && position < m_text.size() && IsLow(m_text[position]) &&
      IsHigh(m_text[position - 1]))
    --position;
  metrics = CharMetrics(m_byteOfUnit[position]);
  metrics.textPosition = position;
  x = isTrailingHit ? metrics.left + metrics.width : metrics.left;
  y = metrics.top;
  return Result::Ok;
}

void TextLayout::Draw(cairo_t *cr, Point2F origin, TextAntialiasMode mode) const {
  // The layout has to be told that its context changed, or it would go on using glyphs laid out
  // with the old font options. The mode is remembered so that repeated draws skip this.
  if (mode != m_antialias) {
    m_antialias = mode;
    SetFontOptions(m_context, mode);
    pango_layout_context_changed(m_layout);
  }
  cairo_move_to(cr, origin.x + m_xShift, origin.y + YShift());
  pango_cairo_show_layout(cr, m_layout);
  // Drops the current point left by the move above, so it cannot become part of the caller's next
  // path.
  cairo_new_path(cr);
}

void TextLayout::AppendOutline(cairo_t *cr, Point2F origin) const {
  // Unlike Draw, this leaves the path in place, because the glyph outlines added to it are the
  // result.
  cairo_move_to(cr, origin.x + m_xShift, origin.y + YShift());
  pango_cairo_layout_path(cr, m_layout);
}

} // namespace qm::gfx
