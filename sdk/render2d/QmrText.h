#pragma once
// The render object of texts, edit boxes and symbol instances whose symbol is missing: one
// text format and one layout, drawn with the node's style; a text node writes its measured
// line count, line height and top back into the node.
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/QmrScrollBar.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CSvgNodePgEditBox;
class CSvgNodeText;

class CQmrText : public CQmrObject {
public:
  CQmrText(CSvgNodeBase *node, IRenderHost *engine);
  ~CQmrText() override;

  bool SyncFromNode() override;
  // False without a text format or a layout; an edit box still draws its box then.
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  bool UpdateGeometry() override;
  // Also drops the scroll bars' brushes; they are made again at the next draw.
  void ReleaseResources() override;

  // The placeholder "Symbol "%s" not found." of a symbol instance without its symbol.
  void DrawMissingSymbol(const gfx::Matrix3x2 &parentTransform);
  // Corner points top-left, top-right, bottom-right, bottom-left of a resize, page space.
  void ResizeToRect(const gfx::Point2F corners[4]);
  // The node's text: an edit box's, a text node's own, or the value of a text's or an edit
  // box's bound variable. An edit box that took input in a running view shows that input.
  CString GetNodeText();
  // Writes the text into the node and marks the page and project modified; a password box
  // keeps the text to itself and marks nothing. In a running view an edit box keeps the text
  // as its own input, and a bound box writes it into its variable: what an operator types is
  // no edit of the page.
  void SetNodeText(const CString &text);
  // Whether the engine shows the page running (not being edited).
  bool InRunningView() const;

  // Scroll bars of an edit box. Made, sized and drawn (or deleted when the node no longer
  // asks for them) as the box is drawn.
  void UpdateScrollBars();
  // The hit code of a view point on the horizontal bar, else on the vertical one; 0 for none.
  int HitTestScrollBars(int x, int y);
  // Steps the bar that the last hit test found on an arrow or page area.
  void OnScrollBarClick();
  // The vertical bar moves up by a fifth of the wheel delta.
  void OnMouseWheel(std::int16_t delta);

  // In-place editing. Positions are UTF-16 units of the node text; none falls between the
  // two halves of a surrogate pair.
  enum MoveCaretCommand {
    kCaretUp = 2,
    kCaretDown = 3,
    kCaretLeft = 4,
    kCaretRight = 5,
    kCaretHome = 8,
    kCaretEnd = 9,
    kCaretPageUp = 15,
    kCaretPageDown = 16,
  };
  // The caret at the text position under a view point; the anchor follows unless extending.
  void SetCaretFromPoint(int x, int y, bool extend);
  // The caret geometry of the caret (or the anchor, which then keeps a copy), scrolling the
  // box so that it shows unless scroll is false.
  void GetCaretRect(bool caretEnd, bool scroll = true);
  void MoveCaret(int command, bool extend);
  // Replaces the selection by the text; a read-only box, or a line feed that the box does
  // not take, changes nothing.
  void InsertText(const CString &text);
  // Removes count characters after (forward) or before the caret; the caret.
  int DeleteChars(int count, bool forward);
  // Replaces the selection by the text as one undo step; false for a read-only box.
  bool PasteString(const CString &text);
  // The selection as UTF-8 on the clipboard; a password box gives nothing. A cut removes it,
  // except in a read-only box.
  void CopyToClipboard();
  void CutToClipboard();
  void SaveOriginalText();
  // The text at the start of editing or at the last commit.
  const CString &GetText() const { return savedText; }
  void UpdateCaretColumn();
  // The caret line and the selection band of the edited node, drawn by Draw.
  void DrawCaret();
  void DrawSelection();

  bool relayout = false;
  float onelineHeight = 0;
  float textTop = 0;
  bool missingSymbol = false;
  bool placeholderAllowed = false;
  // What the last layout was made from.
  int cachedKind = 0;
  float cachedX = 0, cachedY = 0, cachedW = 0, cachedH = 0; // dx, dy for a text node
  bool cachedUpper = false, cachedLower = false, cachedPassword = false;
  int cachedHAlign = -1, cachedVAlign = -1;
  int cachedShift = 0, cachedAnchor = 0;
  CString cachedText;
  int selectionAnchor = -1;
  int caret = -1;
  int lineCount = 0;
  // x and y of the top end, then of the bottom end, of a vertical caret line; local, unscrolled.
  float anchorGeometry[4] = {};
  float caretGeometry[4] = {};
  bool caretRefresh = false;
  bool extendRefresh = false;
  // The text was laid out again (a new font, size or box): both ends are placed again on the
  // new layout where they stand, the box keeping its scroll.
  bool caretRelaid = false;
  int caretColumn = 0;
  std::vector<gfx::LineMetrics> lineTable;
  bool newlyCreated = false;
  std::unique_ptr<gfx::SolidColorBrush> caretBrush;
  std::unique_ptr<gfx::SolidColorBrush> disabledBackBrush;
  std::unique_ptr<gfx::SolidColorBrush> disabledTextBrush;
  float scrollX = 0, scrollY = 0;
  std::unique_ptr<CQmrScrollBar> verticalBar;
  std::unique_ptr<CQmrScrollBar> horizontalBar;
  float inset = 0;
  int alignPair[2] = {-1, -1};
  CString savedText;
  // An edit box's input typed in a running view; the node keeps its designed text. A bound
  // box writes the input into its variable, which then held runValue.
  std::optional<CString> runText;
  CString runValue;
  // The text format's inputs.
  CString formatFamily;
  CString formatWeight;
  float formatSize = 0;
  int formatStyle = 0;
  // Where a run after the text's own characters starts: the end of their baseline.
  gfx::Point2F runPen{};

private:
  // A "tspan" run of a text drawn by SVG's rules: its own layout at its own place.
  struct SpanRun {
    std::unique_ptr<gfx::TextFormat> format;
    std::unique_ptr<gfx::TextLayout> layout;
    std::unique_ptr<gfx::SolidColorBrush> brush;
    std::unique_ptr<gfx::SolidColorBrush> strokeBrush;
    float strokeWidth = 0;
    gfx::Point2F origin{}; // the layout box's top-left
  };
  CSvgNodeText *TextNode() const;
  CSvgNodePgEditBox *EditBox() const;
  void UpdateTextResources();
  void UpdateEditBoxResources();
  void UpdateMissingSymbolResources();
  void UpdateKindResources();
  void UpdateTextFormat(const CString &family, float size, int style, const CString &weight);
  // The text shown: the placeholder "Input the Text." for a new empty text in edit mode.
  CString DisplayedText(const CString &nodeText) const;
  void LayoutTextNode();
  void LayoutEditBox();
  void LayoutMissingSymbol();
  void ApplyEmptyRectangleRule();
  void DrawTextNode();
  // Lays out the runs below the text, each from its own x and y or from the end of the run
  // before it, again only when one of their inputs changed.
  void LayoutSpanRuns();
  // The box of the text's own characters and of its runs, what their gradients span.
  gfx::RectF SvgTextBox() const;
  void DrawSpanRuns(const gfx::RectF &textBox);
  // Paints a layout of the text or one of its runs by SVG's rules: its fill by the node's
  // gradient or the brush, then its stroke likewise.
  void PaintSvgLayout(CSvgNodeText &paintedBy, const gfx::TextLayout &layout, gfx::Point2F origin,
                      const gfx::SolidColorBrush *fill, const gfx::SolidColorBrush *stroke,
                      float width, const gfx::StrokeStyle *style, const gfx::RectF &textBox);
  void DrawEditBox();
  // The bars a new edit box asks for, at position 0 in the range of its text.
  void SetUpScrollBars();
  // Takes the selection out of the node text before an insertion.
  void DeleteSelection();
  // The caret refresh of a frame, the selection band and the caret while the node is edited.
  void DrawEditing();
  bool IsEditedNode() const;
  void SetHitRectangle();
  void SetCornersFromRectangle();
  // The last bound-value format that the checked formatter refused, reported once.
  CString refusedFormat;
  std::unique_ptr<gfx::SolidColorBrush> boxFillBrush;
  float boxFill[4] = {-1, -1, -1, -1};
  float boxText[4] = {-1, -1, -1, -1};
  std::vector<SpanRun> spanRuns;
  // How far the text's own characters move along with the runs that go on from them, which
  // the text's anchor places together with them.
  float firstChunkShift = 0;
  // What the runs were laid out from.
  CString spanInputs;
};
