/*
 * Gives trend nodes their shared attribute handling in two layers: a part with position, fill and
 * font, and a box that adds a rectangle and four gaps. The box methods look in their own table
 * first and pass names they don't know to the part. Position and font style exist both as a number
 * and as a text that can be edited in place; their getters bring the number up to date, so code
 * that needs the current value must go through them.
 */
#include "sdk/svg/SvgNodePgTrendPart.h"

#include "sdk/core/AttributeEnums.h"
#include "sdk/core/VariableStruct.h"

#include <optional>

// ---- Fill and font

CSvgNodePgTrendPart::CSvgNodePgTrendPart(int code, const char16_t *elementName, float fontSize,
                                         int position)
    : m_nPosition(position), m_strFontFamily(u"arial"), m_fFontSize(fontSize),
      m_strFontWeight(u"normal") {
  // The derived node supplies its type code, element name, font size and position; the family
  // "arial", the weight "normal" and the white fill are common to all parts.
  Set_pg_type(code);
  Set_pg_nodename(elementName);
  m_fill.rgb[0] = m_fill.rgb[1] = m_fill.rgb[2] = 255;
}

CSvgNodePgTrendPart::~CSvgNodePgTrendPart() = default;

void CSvgNodePgTrendPart::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                                   bool present) {
  m_fill.Set(red, green, blue);
  m_bPresentFill = present;
}

void CSvgNodePgTrendPart::Set_font_color(unsigned char red, unsigned char green, unsigned char blue,
                                         bool present) {
  m_fontColor.Set(red, green, blue);
  m_bPresentFontColor = present;
}

void CSvgNodePgTrendPart::Set_font_family(const char16_t *text, bool present) {
  StoreTrendValue(m_strFontFamily, m_bPresentFontFamily, CString(text), present);
}

void CSvgNodePgTrendPart::Set_font_weight(const char16_t *text, bool present) {
  StoreTrendValue(m_strFontWeight, m_bPresentFontWeight, CString(text), present);
}

// The text is parsed only after it has changed. A word the map doesn't know gives no code, so the
// previous position stays in force.
int CSvgNodePgTrendPart::Get_position() {
  if (m_positionText.Changed())
    if (std::optional<int> code = MapPositionText(m_positionText.text.View()))
      m_nPosition = *code;
  return m_nPosition;
}

// Unlike the position, the parse result is stored unconditionally, so whatever ParseFontStyle
// returns for an unknown word replaces the old style.
int CSvgNodePgTrendPart::Get_font_style() {
  if (m_fontStyleText.Changed())
    m_nFontStyle = ParseFontStyle(m_fontStyleText.text);
  return m_nFontStyle;
}

// There is no row for "position" here, so that name returns false and is left to the caller.
bool CSvgNodePgTrendPart::SetPartAttribute(std::u16string_view name, const char16_t *value) {
  if (name == u"font-style") {
    // Only the three words are taken; any other leaves the style.
    if (std::optional<int> code = MatchFontStyle(CString(value != nullptr ? value : u"")))
      Set_font_style(*code, true);
    // True even when the word was rejected, because the name itself was recognised. A null value
    // was matched as empty text.
    return true;
  }
  return SetTrendField({{u"fill", nullptr, &m_fill, &m_bPresentFill},
                        {u"fill-opacity", nullptr, &m_fFillOpacity, &m_bPresentFillOpacity},
                        {u"font-color", nullptr, &m_fontColor, &m_bPresentFontColor},
                        {u"font-family", nullptr, &m_strFontFamily, &m_bPresentFontFamily},
                        {u"font-size", nullptr, &m_fFontSize, &m_bPresentFontSize},
                        {u"font-weight", nullptr, &m_strFontWeight, &m_bPresentFontWeight}},
                       name, value);
}

// Position and font style hand out their text, not the number. A write to that text takes effect
// at the next Get_position or Get_font_style, and the present flags are not touched.
bool CSvgNodePgTrendPart::DescribePartAttribute(std::u16string_view name, VariableStruct *var) {
  return DescribeTrendField({{nullptr, u"position", &m_positionText.text},
                             {nullptr, u"fill", &m_fill},
                             {nullptr, u"fill_opacity", &m_fFillOpacity},
                             {nullptr, u"font_color", &m_fontColor},
                             {nullptr, u"font_family", &m_strFontFamily},
                             {nullptr, u"font_size", &m_fFontSize},
                             {nullptr, u"font_weight", &m_strFontWeight},
                             {nullptr, u"font_style", &m_fontStyleText.text}},
                            name, var);
}

// The source is not const because its getters may first have to parse an edited text. Position,
// colours and font style are read through those getters so that a pending edit is copied too; the
// other fields have no second form and are read directly.
void CSvgNodePgTrendPart::ClonePart(CSvgNodePgTrendPart &source) {
  Set_position(source.Get_position(), source.m_bPresentPosition);
  const unsigned char *fill = source.Get_fill();
  Set_fill(fill[0], fill[1], fill[2], source.m_bPresentFill);
  Set_fill_opacity(source.m_fFillOpacity, source.m_bPresentFillOpacity);
  const unsigned char *fontColor = source.Get_font_color();
  Set_font_color(fontColor[0], fontColor[1], fontColor[2], source.m_bPresentFontColor);
  Set_font_family(source.m_strFontFamily, source.m_bPresentFontFamily);
  Set_font_size(source.m_fFontSize, source.m_bPresentFontSize);
  Set_font_weight(source.m_strFontWeight, source.m_bPresentFontWeight);
  Set_font_style(source.Get_font_style(), source.m_bPresentFontStyle);
}

// ---- Box and gaps

CSvgNodePgTrendBox::CSvgNodePgTrendBox(int code, const char16_t *elementName, float fontSize,
                                       int position, float gap)
    : CSvgNodePgTrendPart(code, elementName, fontSize, position), m_gap{gap, gap, gap, gap} {}

CSvgNodePgTrendBox::~CSvgNodePgTrendBox() = default;

// All four gap rows share m_bPresentGap, so setting only "gap-left" marks the gaps as a whole as
// present while the other three sides keep their values.
bool CSvgNodePgTrendBox::SetBoxAttribute(std::u16string_view name, const char16_t *value) {
  return SetTrendField({{u"x", nullptr, &m_fX, &m_bPresentX},
                        {u"y", nullptr, &m_fY, &m_bPresentY},
                        {u"width", nullptr, &m_fWidth, &m_bPresentWidth},
                        {u"height", nullptr, &m_fHeight, &m_bPresentHeight},
                        {u"gap-left", nullptr, &m_gap.left, &m_bPresentGap},
                        {u"gap-right", nullptr, &m_gap.right, &m_bPresentGap},
                        {u"gap-top", nullptr, &m_gap.top, &m_bPresentGap},
                        {u"gap-bottom", nullptr, &m_gap.bottom, &m_bPresentGap}},
                       name, value) ||
         SetPartAttribute(name, value);
}

// The gap rows give out the address of one side each, so a write through the pointer changes that
// side alone. A name missing from this table is looked up among the fill, font and position names.
bool CSvgNodePgTrendBox::DescribeBoxAttribute(std::u16string_view name, VariableStruct *var) {
  return DescribeTrendField({{nullptr, u"x", &m_fX},
                             {nullptr, u"y", &m_fY},
                             {nullptr, u"width", &m_fWidth},
                             {nullptr, u"height", &m_fHeight},
                             {nullptr, u"gap_left", &m_gap.left},
                             {nullptr, u"gap_right", &m_gap.right},
                             {nullptr, u"gap_top", &m_gap.top},
                             {nullptr, u"gap_bottom", &m_gap.bottom}},
                            name, var) ||
         DescribePartAttribute(name, var);
}

void CSvgNodePgTrendBox::CloneBox(CSvgNodePgTrendBox &source) {
  Set_x(source.m_fX, source.m_bPresentX);
  Set_y(source.m_fY, source.m_bPresentY);
  Set_width(source.m_fWidth, source.m_bPresentWidth);
  Set_height(source.m_fHeight, source.m_bPresentHeight);
  // The sides are copied as one value together with their single flag, so the copy cannot end up
  // with gaps from one node and a flag from another.
  m_gap = source.m_gap;
  m_bPresentGap = source.m_bPresentGap;
  ClonePart(source);
}

// Writes only the rectangle. The gaps have their own method, and fill, font and position are not
// written by either, so a derived node has to save those itself and can choose the order.
void CSvgNodePgTrendBox::SaveBox(qm::Writer *file, const char16_t *prefix) {
  WriteAttribute(file, prefix, u"x", TrendNumberText(u"%f", m_fX));
  WriteAttribute(file, prefix, u"y", TrendNumberText(u"%f", m_fY));
  WriteAttribute(file, prefix, u"width", TrendNumberText(u"%f", m_fWidth));
  WriteAttribute(file, prefix, u"height", TrendNumberText(u"%f", m_fHeight));
}

// The four sides are written even if m_bPresentGap is false, so default gaps from the constructor
// reach the output too; a gap of 2.5 is written as "2.500000".
void CSvgNodePgTrendBox::SaveGaps(qm::Writer *file, const char16_t *prefix) {
  WriteAttribute(file, prefix, u"gap-left", TrendNumberText(u"%f", m_gap.left));
  WriteAttribute(file, prefix, u"gap-right", TrendNumberText(u"%f", m_gap.right));
  WriteAttribute(file, prefix, u"gap-top", TrendNumberText(u"%f", m_gap.top));
  WriteAttribute(file, prefix, u"gap-bottom", TrendNumberText(u"%f", m_gap.bottom));
}
