// The page window's font commands on the edit targets (the inner text of shapes that show one,
// text nodes and edit boxes) and the font state of a single selected text.
#include "sdk/view/DrawScrollView.h"

#include "sdk/core/ColorParser.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgText.h"

namespace {

// The inner text of a shape that shows one; null for every other node.
CSvgText *InnerTextOf(CSvgNodeBase *node) {
  switch (node->Get_pg_type()) {
  case DEF_NODE_POLYGON:
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
  case DEF_NODE_RECT:
  case DEF_NODE_PATH: {
    auto *text = dynamic_cast<CSvgText *>(node);
    return text != nullptr && text->Get_use_text() ? text : nullptr;
  }
  default:
    return nullptr;
  }
}

CSvgNodeText *TextNodeOf(CSvgNodeBase *node) {
  return node->Get_pg_type() == DEF_NODE_TEXT ? NodeCast<CSvgNodeText>(node) : nullptr;
}

const char16_t *WeightOf(bool bold) {
  return bold ? u"bold" : u"normal";
}

// Underline and line-through share the one decoration: switching either off writes "none".
const char16_t *DecorationOf(bool on, const char16_t *decoration) {
  return on ? decoration : u"none";
}

} // namespace

void CDrawScrollView::ModifyFonts(const std::function<void(CSvgText &)> &inner,
                                  const std::function<void(CSvgNodeText &)> &text,
                                  const std::function<void(CSvgNodePgEditBox &)> &box) {
  ModifyTargets([&](CSvgNodeBase *node) {
    if (CSvgText *shape = InnerTextOf(node)) {
      if (inner)
        inner(*shape);
    } else if (CSvgNodeText *textNode = TextNodeOf(node)) {
      if (text)
        text(*textNode);
    } else if (auto *editBox = NodeCast<CSvgNodePgEditBox>(node)) {
      if (box)
        box(*editBox);
    }
  });
}

void CDrawScrollView::ApplySelectFontname(const CString &name) {
  ModifyFonts([&](CSvgText &t) { t.Set_font_family(name); },
              [&](CSvgNodeText &t) { t.Set_font_family(name, true); },
              [&](CSvgNodePgEditBox &b) { b.Set_font_family(name); });
}

void CDrawScrollView::ApplySelectFontsize(float size) {
  // A shape's inner text takes the size as given; the text setters make 0 or less 10.
  ModifyFonts([size](CSvgText &t) { t.Set_font_size(size); },
              [size](CSvgNodeText &t) { t.Set_font_size(size, true); },
              [size](CSvgNodePgEditBox &b) { b.Set_font_size(size); });
}

void CDrawScrollView::ScaleSelectFont(float factor) {
  ModifyFonts([factor](CSvgText &t) { t.Set_font_size(t.Get_font_size() * factor); },
              [factor](CSvgNodeText &t) { t.Set_font_size(t.Get_font_size() * factor, true); },
              [factor](CSvgNodePgEditBox &b) { b.Set_font_size(b.Get_font_size() * factor); });
}

void CDrawScrollView::ApplySelectFontIncrease() {
  ScaleSelectFont(1.1f);
}

void CDrawScrollView::ApplySelectFontDecrease() {
  ScaleSelectFont(0.9f);
}

void CDrawScrollView::ApplySelectFontBold(bool on) {
  ModifyFonts([on](CSvgText &t) { t.Set_font_weight(WeightOf(on)); },
              [on](CSvgNodeText &t) { t.Set_font_weight(WeightOf(on), true); },
              [on](CSvgNodePgEditBox &b) { b.Set_font_weight(WeightOf(on)); });
}

void CDrawScrollView::ApplySelectFontItalic(bool on) {
  const int style = on ? 1 : 0;
  ModifyFonts([style](CSvgText &t) { t.Set_font_style(style); },
              [style](CSvgNodeText &t) { t.Set_font_style(style, true); },
              [style](CSvgNodePgEditBox &b) { b.Set_font_style(style); });
}

void CDrawScrollView::ApplySelectFontcolor(const CString &colour) {
  unsigned char rgb[4] = {0, 0, 0, 255};
  // A text that names no colour changes no font.
  if (ParseColorValue(colour, rgb) < 0)
    return;
  // A text node draws its text in its stroke colour.
  ModifyFonts([&](CSvgText &t) { t.Set_text_color(rgb[0], rgb[1], rgb[2]); },
              [&](CSvgNodeText &t) { t.Set_stroke(rgb[0], rgb[1], rgb[2], true); },
              [&](CSvgNodePgEditBox &b) { b.Set_text_color(rgb[0], rgb[1], rgb[2]); });
}

void CDrawScrollView::ApplySelectFontUnderline(bool on) {
  ModifyFonts(nullptr,
              [on](CSvgNodeText &t) { t.Set_text_decoration(DecorationOf(on, u"underline")); },
              nullptr);
}

void CDrawScrollView::SetSelectFontStrikethough(bool on) {
  // Called on the caller's thread: the page changes where the worker would change it.
  qmr::RunOnWorker(m_pProject, [&] {
    ModifyFonts(nullptr,
                [on](CSvgNodeText &t) { t.Set_text_decoration(DecorationOf(on, u"line-through")); },
                nullptr);
  });
}

IDrawScrollView::FontState CDrawScrollView::GetSelectFontState() {
  FontState state;
  qmr::RunOnWorker(m_pProject, [&] {
    const std::vector<CSvgNodeBase *> selection =
        m_pEngine ? m_pEngine->GetSelection() : std::vector<CSvgNodeBase *>();
    if (selection.size() != 1 || m_pPage.load() == nullptr)
      return;
    CSvgNodeBase *node = selection.front();
    if (CSvgText *shape = InnerTextOf(node)) {
      state.bold = CString(shape->Get_font_weight()) == u"bold";
      state.italic = shape->Get_font_style() == 1;
    } else if (CSvgNodeText *text = TextNodeOf(node)) {
      const CString decoration = text->Get_text_decoration();
      state.bold = CString(text->Get_font_weight()) == u"bold";
      state.italic = text->Get_font_style() == 1;
      state.underline = decoration == u"underline";
      state.lineThrough = decoration == u"line-through";
    } else if (auto *box = NodeCast<CSvgNodePgEditBox>(node)) {
      state.bold = CString(box->Get_font_weight()) == u"bold";
      state.italic = box->Get_font_style() == 1;
    }
  });
  m_fontState = state;
  return state;
}
