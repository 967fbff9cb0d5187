/*
 * Lays out and paints one text, edit box or missing-symbol notice from the values held by its SVG
 * node. Draw refreshes the brushes and the text format for the node's kind, lays the text out
 * again when an input differs from its cached copy, then paints and updates the corner points. The
 * order matters: a layout is built from the format, and the bounds of a text or notice come from
 * the layout's metrics. GetNodeText supplies the string that is laid out, and SetNodeText stores
 * an edit in the node or, for an edit box in a running view, in this object.
 */
#include "sdk/render2d/QmrText.h"

#include "sdk/core/ElementValue.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <cmath>

namespace {

constexpr char16_t kPlaceholderText[] = u"Input the Text.";
// Layout extent for text that has to be measured before its size is known; it also stands in for
// an edit box side of 0.
constexpr float kUnbounded = 10000;

// Any code other than 0 and 1 gives Oblique.
gfx::FontStyle StyleOf(int code) {
  return code == 0   ? gfx::FontStyle::Normal
         : code == 1 ? gfx::FontStyle::Italic
                     : gfx::FontStyle::Oblique;
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// One "●" per character of text (a surrogate pair is one character).
CString MaskedText(const CString &text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    out += u'\u25CF';
    // The bounds check lets a high surrogate at the very end count as a character of its own. The
    // three units of an emoji pair followed by "a" give two dots.
    if (IsHighSurrogate(text[i]) && i + 1 < text.GetLength())
      ++i;
  }
  return out;
}

// Reads three bytes, red, green and blue, and scales them so that 255 becomes 1.0 and 51 becomes
// 0.2. The alpha is passed on as it is, already a fraction.
gfx::ColorF ColourOf(const unsigned char *bytes, float alpha) {
  return {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, alpha};
}

// Keeps `brush` while its colour stays the same.
void CacheSolidBrush(gfx::RenderTarget *target, std::unique_ptr<gfx::SolidColorBrush> &brush,
                     float cached[4], const gfx::ColorF &colour) {
  const float wanted[4] = {colour.r, colour.g, colour.b, colour.a};
  // An equal colour is not enough: a brush that is null is made again even when the cached colour
  // matches.
  if (brush != nullptr && std::equal(wanted, wanted + 4, cached))
    return;
  brush = nullptr;
  // The colour is noted even without a target. The brush is still null then, so the next call
  // tries again.
  std::copy(wanted, wanted + 4, cached);
  if (target != nullptr)
    target->CreateSolidColorBrush(colour, 1, brush);
}

} // namespace

CQmrText::CQmrText(CSvgNodeBase *drawn, IRenderHost *handler) {
  // The kind passed here is DEF_NODE_TEXT whatever the node is; the later choices between text,
  // edit box and symbol instance ask the node for its own type.
  InitRenderObject(drawn, handler, DEF_NODE_TEXT);
  TakeEngineResources();
}

CQmrText::~CQmrText() = default;

// The type is checked before the static_cast, and null for other kinds lets callers use the result
// as their test of the kind.
CSvgNodeText *CQmrText::TextNode() const {
  return node->Get_pg_type() == DEF_NODE_TEXT ? static_cast<CSvgNodeText *>(node) : nullptr;
}

CSvgNodePgEditBox *CQmrText::EditBox() const {
  return node->Get_pg_type() == DEF_NODE_PG_EDITBOX ? static_cast<CSvgNodePgEditBox *>(node)
                                                    : nullptr;
}

// Takes over the node's state. A symbol instance stops early, since its notice is laid out by
// DrawMissingSymbol. For the others the resources come before the geometry, because a layout can't
// be made without a text format.
bool CQmrText::SyncFromNode() {
  TakeEngineResources();
  synced = 1;
  if (node->Get_pg_type() == DEF_NODE_USE)
    return true;
  // Distance of an edit box's text from the left and top of the box; DrawEditBox adds it to the
  // origin of the text.
  inset = EditBox() != nullptr ? 5.0f : 0.0f;
  updateFlag = true;
  UpdateKindResources();
  savedText = GetNodeText();
  // DisplayedText reads this flag during the layout below, so it has to be set before
  // UpdateGeometry.
  placeholderAllowed = savedText.IsEmpty();
  UpdateGeometry();
  SetUpScrollBars();
  auto *g = NodeCast<CSvgNodeGbase>(node);
  savedRotation = g->Get_pg_rotation();
  savedCentre = {g->Get_pg_xcenter(), g->Get_pg_ycenter()};
  return true;
}

void CQmrText::UpdateKindResources() {
  if (target != nullptr) {
    // These colours are fixed, so a null check is all that decides whether a brush has to be made.
    if (caretBrush == nullptr)
      target->CreateSolidColorBrush({0.3f, 0.3f, 0.3f, 1}, 1, caretBrush);
    // Checking one brush covers both, as the two are made together.
    if (EditBox() != nullptr && disabledBackBrush == nullptr) {
      target->CreateSolidColorBrush({0.7f, 0.7f, 0.7f, 1}, 1, disabledBackBrush);
      target->CreateSolidColorBrush({0.3f, 0.3f, 0.3f, 1}, 1, disabledTextBrush);
    }
  }
  if (node->Get_pg_type() == DEF_NODE_USE)
    UpdateMissingSymbolResources();
  else if (EditBox() != nullptr)
    UpdateEditBoxResources();
  else
    UpdateTextResources();
}

void CQmrText::UpdateTextResources() {
  UpdateBrush();
  CSvgNodeText *t = TextNode();
  // The local style wins; the external class counts only when there is no local style, and without
  // either the text's own values apply.
  CSvgNodeResource *style = t->Get_pg_local_style();
  if (style == nullptr)
    style = t->Get_pg_external_class();
  // SVG paints a text's glyphs with its fill; the page's own texts draw with their stroke, and
  // with their fill where the stroke does not show.
  if (style != nullptr && !BySvgRules())
    CacheSolidBrush(target, textBrush, boxText,
                    ColourOf(style->Get_fill(), style->Get_fill_opacity()));
  else
    CacheSolidBrush(target, textBrush, boxText, ColourOf(t->Get_fill(), t->Get_fill_opacity()));
  // A drawing by SVG's rules had its styles cascaded into the text's own values when read.
  if (style != nullptr && !BySvgRules())
    UpdateTextFormat(CString(style->Get_font_family()), style->Get_font_size(),
                     style->Get_font_style(), CString(style->Get_font_weight()));
  else
    UpdateTextFormat(CString(t->Get_font_family()), t->Get_font_size(), t->Get_font_style(),
                     CString(t->Get_font_weight()));
}

void CQmrText::UpdateEditBoxResources() {
  UpdateBrush();
  CSvgNodePgEditBox *box = EditBox();
  CSvgNodeResource *style = box->Get_pg_local_style();
  if (style == nullptr)
    style = box->Get_pg_external_class();
  // With a style only the font is set here, and the box's own fill and text colour are not read.
  // While boxFillBrush is null, DrawEditBox paints the background with fillBrush instead.
  if (style != nullptr) {
    UpdateTextFormat(CString(style->Get_font_family()), style->Get_font_size(),
                     style->Get_font_style(), CString(style->Get_font_weight()));
    return;
  }
  CacheSolidBrush(target, boxFillBrush, boxFill,
                  ColourOf(box->Get_fill(), box->Get_fill_opacity()));
  // The text colour is used fully opaque; the fill opacity applies to the background alone.
  CacheSolidBrush(target, textBrush, boxText, ColourOf(box->Get_text_color(), 1));
  UpdateTextFormat(CString(box->Get_font_family()), box->Get_font_size(), box->Get_font_style(),
                   CString(box->Get_font_weight()));
}

void CQmrText::UpdateMissingSymbolResources() {
  if (strokeBrush == nullptr && target != nullptr)
    target->CreateSolidColorBrush({0.5f, 0.5f, 0.5f, 1}, 1, strokeBrush);
  UpdateTextFormat(CString(u"Arial"), 20, 0, CString(u"bold"));
  strokeWidth = 10;
  visible = true;
  // UpdateTextFormat may just have raised this flag. It can be cleared because LayoutMissingSymbol
  // goes by updateFlag alone.
  relayout = false;
}

void CQmrText::UpdateTextFormat(const CString &family, float size, int style,
                                const CString &weight) {
  // The format is kept only if all four inputs are unchanged and it exists. A size of 0 leaves it
  // null, so each call with that size gets past this test and sets relayout again.
  if (textFormat != nullptr && size == formatSize && style == formatStyle &&
      family.View() == formatFamily.View() && weight.View() == formatWeight.View())
    return;
  // Makes the layout functions drop a layout built with the old format, even when text and
  // position are the same.
  relayout = true;
  formatFamily = family;
  formatWeight = weight;
  formatSize = size;
  formatStyle = style;
  textFormat = nullptr;
  // A size of 0 (or one that is not finite) makes no format: the text is skipped.
  if (writeFactory != nullptr && size > 0 && std::isfinite(size))
    writeFactory->CreateTextFormat(family.View(), FontWeightFromText(weight.View()), StyleOf(style),
                                   size, u"ko", textFormat);
}

CString CQmrText::DisplayedText(const CString &nodeText) const {
  const CRenderProjectServices *project = engine != nullptr ? engine->GetProject() : nullptr;
  const bool componentMode = engine != nullptr && engine->GetComponentMode();
  // A missing project counts as not running, and a missing engine as not in component mode. The
  // placeholder goes into the layout only; the node's text stays empty.
  if (!componentMode && nodeText.IsEmpty() && placeholderAllowed &&
      !(project != nullptr && project->GetRuntimeFlag()) && newlyCreated)
    return CString(kPlaceholderText);
  return nodeText;
}

bool CQmrText::UpdateGeometry() {
  // This flag is the coarse gate; the layout functions then compare each input with its cached
  // copy. A symbol instance passes through without a layout.
  if (!updateFlag)
    return true;
  if (TextNode() != nullptr)
    LayoutTextNode();
  else if (EditBox() != nullptr)
    LayoutEditBox();
  return true;
}

void CQmrText::SetHitRectangle() {
  // Dropped first, so that a failed creation leaves no geometry rather than the rectangle of an
  // earlier layout. Draw also fills this shape with the hidden brush.
  shapeGeometry = nullptr;
  std::shared_ptr<gfx::RoundedRectangleGeometry> hit;
  if (factory != nullptr &&
      factory->CreateRoundedRectangleGeometry({localBounds, 0, 0}, hit) == gfx::Result::Ok)
    shapeGeometry = hit;
}

// Gives a side of zero length 20 units so that the rectangle has an area to hit: bounds from 50 to
// 50 become 50 to 70. The layout's maximum follows. A side that already has a length is left
// alone, so calling this again changes nothing.
void CQmrText::ApplyEmptyRectangleRule() {
  if (localBounds.left == localBounds.right) {
    localBounds.right += 20;
    if (textLayout != nullptr)
      textLayout->SetMaxWidth(20);
  }
  if (localBounds.top == localBounds.bottom) {
    localBounds.bottom += 20;
    if (textLayout != nullptr)
      textLayout->SetMaxHeight(20);
  }
}

void CQmrText::LayoutTextNode() {
  CSvgNodeText *t = TextNode();
  const CString text = GetNodeText();
  const int shift = t->Get_baseline_shift();
  const int anchor = t->Get_text_anchor();
  // A new text is laid out on each call, because whether it shows the placeholder depends on state
  // that is not among the cached values. cachedW and cachedH are compared with dx and dy here.
  if (cachedKind == DEF_NODE_TEXT && text.View() == cachedText.View() && textLayout != nullptr &&
      !newlyCreated && shift == cachedShift && anchor == cachedAnchor && t->Get_x() == cachedX &&
      t->Get_y() == cachedY && t->Get_dx() == cachedW && t->Get_dy() == cachedH && !relayout)
    return;
  relayout = false;
  textLayout = nullptr;
  caretRelaid = true;
  // Leaves updateFlag set and the layout null, so the next call tries again.
  if (textFormat == nullptr || writeFactory == nullptr)
    return;
  const CString shown = DisplayedText(text);
  if (writeFactory->CreateTextLayout(shown.View(), *textFormat, kUnbounded, kUnbounded,
                                     textLayout) != gfx::Result::Ok)
    return;
  const gfx::TextMetrics m = textLayout->GetMetrics();
  // The first layout is unbounded to learn the natural size; the limits are then drawn in to it.
  // Trailing spaces count towards the width.
  textLayout->SetMaxWidth(m.widthIncludingTrailingWhitespace);
  textLayout->SetMaxHeight(m.height);
  const float w = m.widthIncludingTrailingWhitespace, h = m.height;
  lineTable = textLayout->GetLineMetrics();
  // At least one line, so that the division below is defined.
  const int lines = std::max<int>(1, int(lineTable.size()));
  const float lineHeight = h / float(lines);
  // SVG puts the first line's baseline on y; the page's own texts end their line box there.
  const float above = BySvgRules() && !lineTable.empty() ? lineTable.front().baseline : lineHeight;
  // With y 100, dy 0 and two lines of height 20, a page text gets top 80 and its first line spans
  // 80 to 100. By SVG's rules with a baseline 16 below the line's top, top is 84.
  float top = (t->Get_y() + t->Get_dy()) - above;
  if (shift != 0) {
    // The shift is a percentage of the line height, positive upwards: 50 at line height 20 raises
    // the text by 10. onelineHeight then holds this offset instead of the line height, and the
    // node receives it below.
    onelineHeight = float(shift) * 0.01f * lineHeight;
    top -= onelineHeight;
  } else {
    onelineHeight = lineHeight;
  }
  textTop = top;
  t->Set_baseline_height(top);
  t->Set_pg_textLineCount(lines);
  t->Set_pg_Oneline_height(onelineHeight);
  const float x = t->Get_x() + t->Get_dx();
  // For x 100 and width 40 the pen stands at 140 for anchor 0, at 120 for anchor 1 and at 100 for
  // anchor 2, which is the right edge of the bounds chosen below.
  runPen = {x + (anchor == 1 ? w / 2 : anchor == 2 ? 0 : w), t->Get_y() + t->Get_dy()};
  // Anchor 0 starts the text at x, 1 centres it on x and 2 ends it there: with x 100 and width 40
  // the bounds are 100 to 140, 80 to 120 or 60 to 100.
  switch (anchor) {
  case 0:
    localBounds = {x, top, x + w, top + h};
    break;
  case 1:
    localBounds = {x - w / 2, top, x + w / 2, top + h};
    break;
  case 2:
    localBounds = {x - w, top, x, top + h};
    break;
  default:
    break;
  }
  // Has to come before the hit rectangle, which is built from localBounds.
  ApplyEmptyRectangleRule();
  SetHitRectangle();
  // The cache is written only after a layout was made, so these values describe the layout that is
  // kept.
  cachedX = t->Get_x();
  cachedY = t->Get_y();
  cachedW = t->Get_dx();
  cachedH = t->Get_dy();
  cachedKind = DEF_NODE_TEXT;
  cachedText = text;
  cachedShift = shift;
  cachedAnchor = anchor;
  updateFlag = false;
}

void CQmrText::LayoutEditBox() {
  CSvgNodePgEditBox *box = EditBox();
  const CString text = GetNodeText();
  const bool upper = box->Get_uppercase(), lower = box->Get_lowercase();
  const bool password = box->Get_password();
  const int hAlign = box->Get_horizontal_align(), vAlign = box->Get_vertical_align();
  if (cachedKind == DEF_NODE_PG_EDITBOX && text.View() == cachedText.View() &&
      textLayout != nullptr && !newlyCreated && box->Get_x() == cachedX &&
      box->Get_y() == cachedY && box->Get_width() == cachedW && box->Get_height() == cachedH &&
      upper == cachedUpper && lower == cachedLower && password == cachedPassword &&
      hAlign == cachedHAlign && vAlign == cachedVAlign && !relayout)
    return;
  relayout = false;
  textLayout = nullptr;
  caretRelaid = true;
  // A negative extent turns into a positive one on the other side of x (or y).
  if (box->Get_width() < 0) {
    // x has to move before the width changes sign: x 100 with width -30 becomes x 70 with width
    // 30. The node itself is changed, not just the bounds.
    box->Set_x(box->Get_x() + box->Get_width());
    box->Set_width(-box->Get_width());
  }
  if (box->Get_height() < 0) {
    box->Set_y(box->Get_y() + box->Get_height());
    box->Set_height(-box->Get_height());
  }
  gfx::Point2F size{box->Get_width(), box->Get_height()};
  // Only the layout's size is converted for a box inside a symbol instance; localBounds below
  // keeps the box's own width and height.
  if (containerNode != nullptr && containerNode->Get_pg_type() == DEF_NODE_USE)
    size = ScreenToLocal(size.x, size.y);
  if (size.x == 0)
    size.x = kUnbounded;
  if (size.y == 0)
    size.y = kUnbounded;
  CString shown = DisplayedText(text);
  // Masking can shorten the string, as a surrogate pair becomes a single unit, so positions in the
  // layout may differ from positions in the node text.
  if (password)
    shown = MaskedText(shown);
  if (upper)
    shown.MakeUpper();
  // Runs after the upper-case step, so with both flags set the text ends up in lower case.
  if (lower)
    shown.MakeLower();
  if (textFormat != nullptr && writeFactory != nullptr &&
      writeFactory->CreateTextLayout(shown.View(), *textFormat, size.x, size.y, textLayout) ==
          gfx::Result::Ok)
    lineTable = textLayout->GetLineMetrics();
  // Caret, selection and scroll belong to the old alignment and start over. The pair begins at -1,
  // -1, so a first layout with alignments from 0 up comes here too.
  if (hAlign != alignPair[0] || vAlign != alignPair[1]) {
    alignPair[0] = hAlign;
    alignPair[1] = vAlign;
    selectionAnchor = caret = 0;
    scrollX = scrollY = 0;
  }
  // Unlike a text node, an edit box takes its bounds from the node's rectangle and not from the
  // measured text, so they exist even without a layout.
  localBounds = {box->Get_x(), box->Get_y(), box->Get_x() + box->Get_width(),
                 box->Get_y() + box->Get_height()};
  SetHitRectangle();
  cachedKind = DEF_NODE_PG_EDITBOX;
  cachedText = text;
  cachedX = box->Get_x();
  cachedY = box->Get_y();
  cachedW = box->Get_width();
  cachedH = box->Get_height();
  cachedUpper = upper;
  cachedLower = lower;
  cachedPassword = password;
  cachedHAlign = hAlign;
  cachedVAlign = vAlign;
  // Without a layout the flag stays up, so that the next UpdateGeometry tries again.
  if (textLayout != nullptr)
    updateFlag = false;
}

void CQmrText::LayoutMissingSymbol() {
  // DrawMissingSymbol raises this flag before each call, so the notice is laid out anew for every
  // draw.
  if (!updateFlag)
    return;
  relayout = false;
  auto *use = NodeCast<CSvgNodeUse>(node);
  CString text;
  text.Format(u"Symbol \"%s\" not found.", use != nullptr ? use->Get_href() : CString());
  missingSymbol = true;
  textLayout = nullptr;
  if (textFormat == nullptr || writeFactory == nullptr ||
      writeFactory->CreateTextLayout(text.View(), *textFormat, kUnbounded, kUnbounded,
                                     textLayout) != gfx::Result::Ok)
    return;
  const gfx::TextMetrics m = textLayout->GetMetrics();
  textLayout->SetMaxWidth(m.widthIncludingTrailingWhitespace);
  textLayout->SetMaxHeight(m.height);
  textTop = 0;
  // The notice sits at the local origin, matching the {0, 0} at which it is drawn; the transform
  // alone places it on the page.
  localBounds = {0, 0, m.widthIncludingTrailingWhitespace, m.height};
  ApplyEmptyRectangleRule();
  SetHitRectangle();
  updateFlag = false;
}

// Goes clockwise from the top-left corner. It reads localBounds and renderTransform, so both must
// be up to date before the call.
void CQmrText::SetCornersFromRectangle() {
  nodeCorners[0] = {localBounds.left, localBounds.top};
  nodeCorners[1] = {localBounds.right, localBounds.top};
  nodeCorners[2] = {localBounds.right, localBounds.bottom};
  nodeCorners[3] = {localBounds.left, localBounds.bottom};
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
}

void CQmrText::DrawMissingSymbol(const gfx::Matrix3x2 &parentTransform) {
  TakeEngineResources();
  objectTransform = GetLocalTransform() * parentTransform;
  updateFlag = true;
  UpdateMissingSymbolResources();
  LayoutMissingSymbol();
  // The transform is worked out again here because the layout has just replaced localBounds.
  renderTransform = UpdateCenter() * parentTransform;
  if (target == nullptr || textLayout == nullptr || strokeBrush == nullptr)
    return;
  target->SetTransform(renderTransform);
  SetCornersFromRectangle();
  target->DrawTextLayout({0, 0}, *textLayout, *strokeBrush);
}

bool CQmrText::Draw(const gfx::Matrix3x2 &parentTransform) {
  if (node->Get_pg_type() == DEF_NODE_USE) {
    DrawMissingSymbol(parentTransform);
    return textLayout != nullptr;
  }
  TakeEngineResources();
  SetRenderTransform(parentTransform);
  // Raised for each frame so that the layout functions compare their inputs. A bound variable that
  // changed is noticed this way, while an unchanged text costs only the comparison.
  updateFlag = true;
  UpdateKindResources();
  UpdateGeometry();
  const bool editBox = EditBox() != nullptr;
  const bool ready = textFormat != nullptr && textLayout != nullptr;
  if (target != nullptr && (ready || editBox)) {
    const auto drawBody = [this, editBox] {
      if (editBox)
        DrawEditBox();
      else
        DrawTextNode();
    };
    if (IsEffectivelyVisible()) {
      // An object that is not visible is painted only in edit mode, with the hidden brush laid
      // over its shape.
      drawBody();
    } else if (engine != nullptr && engine->GetEditOperationMode()) {
      drawBody();
      if (engine->GetHiddenBrush() != nullptr && shapeGeometry != nullptr)
        target->FillGeometry(*shapeGeometry, *engine->GetHiddenBrush());
    }
    // The editing marks need a layout to be placed on, and they are not tied to the visibility
    // test above.
    if (ready)
      DrawEditing();
  }
  // Done even when nothing was painted, so that the corners follow the node's position.
  SetCornersFromRectangle();
  return ready;
}

void CQmrText::DrawTextNode() {
  const bool svgRules = BySvgRules();
  // A stroke with alpha 0 counts as none, and a page text then falls back to its fill brush.
  const bool strokeShows = strokeBrush != nullptr && strokeBrush->GetColor().a > 0;
  const gfx::SolidColorBrush *pen = svgRules || !strokeShows ? textBrush.get() : strokeBrush.get();
  if (textLayout == nullptr || pen == nullptr)
    return;
  gfx::Point2F origin{localBounds.left, localBounds.top};
  gfx::RectF textBox{};
  if (svgRules) {
    // The runs are laid out first, because the text box measured next covers them and the origin
    // needs their shift.
    LayoutSpanRuns();
    textBox = SvgTextBox();
    origin.x += firstChunkShift;
    PaintSvgLayout(*TextNode(), *textLayout, origin, pen, strokeBrush.get(), strokeWidth,
                   strokeStyle.get(), textBox);
  } else {
    target->DrawTextLayout(origin, *textLayout, *pen);
  }
  // The decoration is set after drawing, so it shows from the next frame.
  const std::u16string_view decoration(TextNode()->Get_text_decoration());
  // The range goes by the node's text, limited to what the layout holds. For the placeholder the
  // node's length is 0, so the range is empty and the placeholder gets no line.
  const gfx::TextRange all{0, std::min<std::uint32_t>(std::uint32_t(GetNodeText().GetLength()),
                                                      textLayout->GetTextLength())};
  // Both are set each time, so a decoration that was taken off the node is switched off in a
  // layout that is kept.
  textLayout->SetUnderline(decoration == u"underline", all);
  textLayout->SetStrikethrough(decoration == u"line-through", all);
  ApplyEmptyRectangleRule();
  if (svgRules)
    DrawSpanRuns(textBox);
}

void CQmrText::DrawEditBox() {
  CSvgNodePgEditBox *box = EditBox();
  // Read from the node again, since LayoutEditBox may have returned early.
  localBounds = {box->Get_x(), box->Get_y(), box->Get_x() + box->Get_width(),
                 box->Get_y() + box->Get_height()};
  SetHitRectangle();
  if (textLayout != nullptr) {
    ApplyTextAlignment(*textLayout, box->Get_horizontal_align(), box->Get_vertical_align());
    // Long lines run on past the edge of the box instead of wrapping; the clip below cuts them off
    // and scrollX brings them into view.
    textLayout->SetWordWrapping(gfx::WordWrapping::NoWrap);
  }
  const bool disabled = box->Get_disabled();
  const gfx::SolidColorBrush *back =
      disabled ? disabledBackBrush.get()
               : (boxFillBrush != nullptr ? boxFillBrush.get() : fillBrush.get());
  const gfx::SolidColorBrush *pen = disabled ? disabledTextBrush.get() : textBrush.get();
  const gfx::RoundedRect area{localBounds, 0, 0};
  if (back != nullptr)
    target->FillRoundedRectangle(area, *back);
  if (box->Get_border() && strokeBrush != nullptr)
    target->DrawRoundedRectangle(area, *strokeBrush, strokeWidth);
  if (textLayout != nullptr && pen != nullptr) {
    // The layer holds a pointer to this local geometry, so it has to live until PopLayer. Each
    // push needs its pop.
    const gfx::RectangleGeometry clip(localBounds);
    gfx::LayerParameters layer;
    layer.geometricMask = &clip;
    target->PushLayer(layer);
    // Scrolling moves the text against the box: with left 100, scrollX 30 and inset 5 the text
    // starts at 75.
    target->DrawTextLayout({localBounds.left - scrollX + inset, localBounds.top - scrollY + inset},
                           *textLayout, *pen);
    target->PopLayer();
  }
  // Comes after PopLayer, so the bars are not clipped with the text and lie over it.
  UpdateScrollBars();
  if (box->Get_static_edge() && strokeBrush != nullptr) {
    const gfx::Point2F corner{localBounds.left + 2, localBounds.top + 2};
    target->DrawLine(corner, {localBounds.right - 2, corner.y}, *strokeBrush, 0.5f);
    target->DrawLine(corner, {corner.x, localBounds.bottom - 2}, *strokeBrush, 0.5f);
  }
}

void CQmrText::ResizeToRect(const gfx::Point2F corners[4]) {
  for (int i = 0; i < 4; ++i)
    nodeCorners[i] = corners[i];
  // The smaller coordinate is taken because a drag past the opposite side swaps the corners.
  const float minX = std::min(corners[0].x, corners[1].x);
  const float minY = std::min(corners[0].y, corners[3].y);
  if (CSvgNodePgEditBox *box = EditBox()) {
    box->Set_x(minX);
    box->Set_y(minY);
    // The side's length is measured between its corners, so it is never negative and also holds
    // for a slanted side: from (0, 0) to (30, 40) it is 50.
    box->Set_width(std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y));
    box->Set_height(std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y));
  } else if (CSvgNodeText *t = TextNode()) {
    t->Set_x(minX, false);
    // A text has no size of its own to set, so a resize only moves it. For a page text without
    // shift or dy this undoes the subtraction in LayoutTextNode: top 80 and line height 20 give y
    // 100.
    t->Set_y(minY + onelineHeight, false);
  }
  updateFlag = true;
}

// Without an engine the view counts as not running.
bool CQmrText::InRunningView() const {
  return engine != nullptr && !engine->GetEditOperationMode();
}

CString CQmrText::GetNodeText() {
  if (CSvgNodePgEditBox *box = EditBox()) {
    const bool typed = runText && InRunningView();
    if (!box->Get_interface())
      return typed ? *runText : box->Get_text();
    const VariableStruct &bound = box->GetBoundVariable();
    // A box that is bound but has no value pointer shows as empty, not with its designed text.
    const CString value =
        bound.pValue != nullptr ? FormatValueAtOffset(bound.pValue, 0, bound.type) : CString();
    // The typed text shows as typed while the variable holds what it made of it; once the run
    // changes the variable, the box shows the new value.
    return typed && value == runValue ? *runText : value;
  }
  CSvgNodeText *t = TextNode();
  if (t == nullptr)
    return CString();
  // By SVG's rules only the leading text belongs to this layout; the runs after it are laid out
  // and drawn separately.
  if (!t->Get_interface())
    return BySvgRules() ? t->Get_leading_text() : t->Get_text();
  const VariableStruct &bound = t->GetBoundVariable();
  if (bound.pValue == nullptr)
    return CString();
  const CString format(t->Get_variable_format());
  if (format.IsEmpty())
    return FormatValueAtOffset(bound.pValue, 0, bound.type);
  CString reason;
  CString value = FormatValueWithPattern(bound.pValue, bound.type, format, &reason);
  // This function runs for every frame, so the refused format is remembered to keep the same
  // report from repeating. A different format that is refused is reported again, and the
  // formatter's value is returned either way.
  if (!reason.IsEmpty() && format.View() != refusedFormat.View()) {
    refusedFormat = format;
    CString message;
    message.Format(u"error : variable-format \"%s\" does not fit the bound value: %s",
                   format.GetString(), reason.GetString());
    ReportToProject(node->GetSvgHandler(), message, CString(node->Get_id()));
  }
  return value;
}

void CQmrText::SetNodeText(const CString &text) {
  CSvgHandler *page = node->GetSvgHandler();
  if (CSvgNodePgEditBox *box = EditBox()) {
    if (InRunningView()) {
      runText = text;
      const VariableStruct &bound = box->GetBoundVariable();
      if (box->Get_interface() && bound.pValue != nullptr) {
        // The element count is at least 1, so a plain variable with count 0 is parsed as a single
        // element.
        ParseElementValue(bound.pValue, bound.type, text, 0, {bound.count > 1 ? bound.count : 1});
        // Read back after parsing, because the variable's own form may differ from what was typed.
        // If "1.50" is typed and the variable formats as "1.5", GetNodeText finds the two values
        // equal and goes on showing "1.50".
        runValue = FormatValueAtOffset(bound.pValue, 0, bound.type);
      }
      // Leaves before the node and the modified marks are touched.
      return;
    }
    box->Set_text(text);
    // A password stays in memory: nothing is marked for saving.
    if (box->Get_password())
      return;
  } else if (CSvgNodeText *t = TextNode()) {
    t->Set_text(text, false);
  } else {
    return;
  }
  // Reached only after the node's own text was changed; a node that is neither a text nor an edit
  // box has returned above.
  if (page != nullptr) {
    page->SetModify(true);
    page->NoteTypedText();
    if (CPageProjectServices *project = page->GetProjectClass())
      project->SetModifyProject(true);
  }
}
