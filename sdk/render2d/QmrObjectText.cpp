// The inner text of a shape: a text layout in the shape's box, kept between frames and rebuilt
// only when the font, the box or the text change.
#include "platform/StringNumber.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/svg/SvgText.h"

#include <cmath>

namespace {

// Codes other than 0 and 1 give Oblique.
gfx::FontStyle FontStyleOf(int code) {
  if (code == 0)
    return gfx::FontStyle::Normal;
  if (code == 1)
    return gfx::FontStyle::Italic;
  return gfx::FontStyle::Oblique;
}

} // namespace

// The words match in all lower or all upper case; other texts are read as a number. "600" gives
// 600, "1200" is cut to 999, and "0" or a negative number gives 300.
int FontWeightFromText(std::u16string_view text) {
  // A text that leaves its weight out draws at the normal weight.
  if (text.empty() || text == u"normal" || text == u"NORMAL")
    return 400;
  if (text == u"bold" || text == u"BOLD")
    return 700;
  if (text == u"bolder" || text == u"BOLDER")
    return 800;
  if (text == u"lighter" || text == u"LIGHTER")
    return 300;
  const CString copy(text);
  const int value = int(qm::ReadDouble(copy.GetString()));
  // gfx takes weights up to 999.
  return value > 0 ? std::min(value, 999) : 300;
}

// The two codes use separate ranges, 0 to 2 across and 3 to 5 down. A code outside its range
// leaves the layout's own default in place.
void ApplyTextAlignment(gfx::TextLayout &layout, int horizontal, int vertical) {
  switch (horizontal) {
  case 0:
    layout.SetTextAlignment(gfx::TextAlignment::Leading);
    break;
  case 1:
    layout.SetTextAlignment(gfx::TextAlignment::Center);
    break;
  case 2:
    layout.SetTextAlignment(gfx::TextAlignment::Trailing);
    break;
  default:
    break;
  }
  switch (vertical) {
  case 3:
    layout.SetParagraphAlignment(gfx::ParagraphAlignment::Near);
    break;
  case 4:
    layout.SetParagraphAlignment(gfx::ParagraphAlignment::Center);
    break;
  case 5:
    layout.SetParagraphAlignment(gfx::ParagraphAlignment::Far);
    break;
  default:
    break;
  }
}

// Corners 0 and 2 are opposite each other; fabs keeps the size positive whichever of them has the
// larger coordinates.
void CQmrObject::DrawShapeText(ShapeTextCache &cache, CSvgText &text) {
  DrawShapeTextInBox(cache, text, nodeCorners[0], std::fabs(nodeCorners[0].x - nodeCorners[2].x),
                     std::fabs(nodeCorners[2].y - nodeCorners[0].y));
}

// The cache holds the inputs that are compared to decide whether the object's text format and
// layout can be kept. A new format leads to a new layout.
void CQmrObject::DrawShapeTextInBox(ShapeTextCache &cache, CSvgText &text, gfx::Point2F origin,
                                    float width, float height) {
  const CString content(text.Get_text());
  if (content.GetLength() == 0 || !text.Get_use_text()) {
    cache.text = content;
    return;
  }
  if (target == nullptr || writeFactory == nullptr)
    return;
  const unsigned char *colour = text.Get_text_color();
  const gfx::ColorF textColour{colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f,
                               text.Get_text_opacity()};
  // Made once and kept; its colour is set again before each draw, so a colour change needs no new
  // brush or layout.
  if (textBrush == nullptr)
    target->CreateSolidColorBrush(textColour, 1, textBrush);
  const CString family(text.Get_font_family());
  const CString weight(text.Get_font_weight());
  bool formatMade = false;
  // A missing format also leads in here, so a failed creation is tried again on the next draw.
  if (textFormat == nullptr || family.View() != cache.fontFamily.View() ||
      weight.View() != cache.fontWeight.View() || text.Get_font_style() != cache.fontStyle ||
      text.Get_font_size() != cache.fontSize) {
    cache.fontFamily = family;
    cache.fontWeight = weight;
    cache.fontStyle = text.Get_font_style();
    cache.fontSize = text.Get_font_size();
    textFormat = nullptr;
    writeFactory->CreateTextFormat(family.View(), FontWeightFromText(weight.View()),
                                   FontStyleOf(cache.fontStyle), cache.fontSize, u"ko", textFormat);
    formatMade = true;
  }
  if (textFormat == nullptr)
    return;
  // The layout is built from the format, so a new format forces a new layout even when text and
  // box are unchanged.
  if (formatMade || textLayout == nullptr || width != cache.boxWidth || height != cache.boxHeight ||
      content.View() != cache.text.View()) {
    cache.boxWidth = width;
    cache.boxHeight = height;
    cache.text = content;
    textLayout = nullptr;
    if (writeFactory->CreateTextLayout(content.View(), *textFormat, width, height, textLayout) ==
        gfx::Result::Ok) {
      ApplyTextAlignment(*textLayout, text.Get_horizontal_align(), text.Get_vertical_align());
      textLayout->SetWordWrapping(gfx::WordWrapping::Wrap);
    }
  }
  if (textLayout == nullptr || textBrush == nullptr)
    return;
  // The opacity goes into the brush's opacity and the colour's own alpha is set to 1. The brush
  // was created with the opacity in its colour, and leaving it in both would apply it twice: 0.5
  // would draw as 0.25.
  textBrush->SetColor({textColour.r, textColour.g, textColour.b, 1});
  textBrush->SetOpacity(textColour.a);
  target->DrawTextLayout(origin, *textLayout, *textBrush);
}
