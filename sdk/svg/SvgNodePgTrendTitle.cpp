/*
 * Holds the title and the legend of a trend chart as nodes whose attributes can be set, looked up,
 * cloned and saved. Both offer a request first to the graphic base, then to the shared box and
 * last to their own table of fields, and the first taker ends the search. Setting uses hyphenated
 * names and converts text at once. Looking up uses underscored names and hands out addresses of
 * members, so a text written through such an address becomes a code only when a getter next runs.
 * Saving writes a fixed sequence of names and words that setting can read back.
 */
#include "sdk/svg/SvgNodePgTrendTitle.h"

#include "sdk/core/LabelFormat.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeType.h"

#include <optional>
#include <string_view>

namespace {

// One row serves both directions, word to code and code to word. The word must view a complete
// string literal, because PositionText returns its data() as zero-terminated text.
struct PositionWord {
  std::u16string_view word;
  int code;
};

// Words of the title's positions; "bottom" is read too, since a title at the bottom is saved so.
constexpr PositionWord kTitlePositions[] = {{u"top", kTrendPositionTop},
                                            {u"bottom", kTrendPositionBottom},
                                            {u"default", kTrendPositionDefault},
                                            {u"custom", kTrendPositionCustom}};
// Words of the legend's positions; "custom" keeps a box placed by hand over a save.
constexpr PositionWord kLegendPositions[] = {
    {u"top", kTrendPositionTop},         {u"bottom", kTrendPositionBottom},
    {u"left", kTrendPositionLeft},       {u"right", kTrendPositionRight},
    {u"lefttop", kTrendPositionLeftTop}, {u"righttop", kTrendPositionRightTop},
    {u"custom", kTrendPositionCustom}};

// The match is exact, case included: "top" is found, while "Top" gives an empty result that the
// callers treat as no change.
template <size_t N>
std::optional<int> PositionCode(const PositionWord (&words)[N], std::u16string_view word) {
  for (const PositionWord &entry : words)
    if (entry.word == word)
      return entry.code;
  return std::nullopt;
}

// Null means that the table has no word for the code, and the save methods then leave the
// attribute out. The legend's table has no row for kTrendPositionDefault, for example.
template <size_t N> const char16_t *PositionText(const PositionWord (&words)[N], int code) {
  for (const PositionWord &entry : words)
    if (entry.code == code)
      return entry.word.data();
  return nullptr;
}

// A title position text written in place: the lower-case, capitalised or upper-case word.
std::optional<int> TitlePositionOfText(const CString &text) {
  // Each table word is tried in three spellings: "top", "Top" and "TOP" match, but "tOP" does not.
  for (const PositionWord &entry : kTitlePositions) {
    // "bottom" is understood only when it is set as an attribute. Written in place it finds no
    // code.
    if (entry.code == kTrendPositionBottom)
      continue;
    CString word(entry.word);
    CString capital = word.Left(1);
    capital.MakeUpper();
    capital += word.Mid(1);
    CString upper = word;
    upper.MakeUpper();
    if (text == word || text == capital || text == upper)
      return entry.code;
  }
  return std::nullopt;
}

// Turns null into an empty text, since building a string view from a null pointer is undefined.
const char16_t *Text(const char16_t *value) {
  return value != nullptr ? value : u"";
}

} // namespace

// ---- Title

CSvgNodePgTrendTitle::CSvgNodePgTrendTitle()
    : CSvgNodePgTrendBox(DEF_NODE_PG_TRENDTITLE, u"pg-trendtitle", 15, kTrendPositionTop, 2),
      m_strTitle(u"Title") {}

CSvgNodePgTrendTitle::~CSvgNodePgTrendTitle() = default;

std::optional<int> CSvgNodePgTrendTitle::MapPositionText(std::u16string_view text) const {
  return TitlePositionOfText(CString(text));
}

// The flag travels with the text, so Clone can pass on whether the source's title was given or is
// still the default.
void CSvgNodePgTrendTitle::Set_title(const char16_t *text, bool present) {
  StoreTrendValue(m_strTitle, m_bPresentTitle, CString(text), present);
}

// A source of another type, or null, gives nothing beyond what the base copies. The measured text
// height is not among the fields handed over here.
void CSvgNodePgTrendTitle::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgTrendTitle *>(source);
  if (other == nullptr)
    return;
  CloneBox(*other);
  Set_title(other->m_strTitle, other->m_bPresentTitle);
}

// The descriptor receives the address of a member, not a copy, so it must not be used after the
// node is gone. An unknown name resets it to type -1 and a null pointer, so no earlier address is
// left in it.
bool CSvgNodePgTrendTitle::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeBoxAttribute(key, var) ||
      DescribeTrendField({{nullptr, u"title", &m_strTitle}}, key, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodePgTrendTitle::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // The position is caught before the box sees it. An unknown word such as "left" still counts as
  // handled: the method returns true and the position stays as it was.
  if (key == u"position") {
    if (std::optional<int> code = PositionCode(kTitlePositions, Text(value)))
      Set_position(*code, true);
    return true;
  }
  // In these rows the first name is the one for setting and the second, for lookup, stays null. A
  // row without a flag, like the text height, does not record whether the value was given.
  return SetBoxAttribute(key, value) ||
         SetTrendField({{u"title", nullptr, &m_strTitle, &m_bPresentTitle},
                        // The last measurement, kept until the renderer lays the chart out.
                        {u"text-height", nullptr, &m_fTextHeight}},
                       key, value);
}

// Base and box attributes come first, followed by the title's own in a fixed order. Changing a
// name here without changing the matching one in SetAttribute would lose the value on reload.
void CSvgNodePgTrendTitle::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  SaveBox(file, prefix);
  if (const char16_t *word = PositionText(kTitlePositions, Get_position()))
    WriteAttribute(file, prefix, u"position", word);
  WriteAttribute(file, prefix, u"fill", FillText());
  WriteAttribute(file, prefix, u"fill-opacity", FillOpacityText());
  WriteAttribute(file, prefix, u"title", m_strTitle);
  WriteAttribute(file, prefix, u"font-color", FontColorText());
  WriteAttribute(file, prefix, u"font-family", Get_font_family());
  WriteAttribute(file, prefix, u"font-size", FontSizeText());
  WriteAttribute(file, prefix, u"font-weight", Get_font_weight());
  WriteAttribute(file, prefix, u"font-style", FontStyleText());
  SaveGaps(file, prefix);
  // The %f form writes six decimals, so 12.5 is saved as 12.500000.
  WriteAttribute(file, prefix, u"text-height", TrendNumberText(u"%f", m_fTextHeight));
}

// ---- Legend

CSvgNodePgTrendLegend::CSvgNodePgTrendLegend()
    : CSvgNodePgTrendBox(DEF_NODE_PG_TRENDLEGEND, u"pg-trendlegend", 12, kTrendPositionRightTop,
                         5) {
  // The stroke width belongs to a base class, so it is set in the body once that part exists. The
  // false flag marks it as a default and not as a given attribute.
  Set_stroke_width(1, false);
}

CSvgNodePgTrendLegend::~CSvgNodePgTrendLegend() = default;

// A "custom" written in place is turned into no result, while SetAttribute accepts it through the
// table. An unknown word is already empty at the comparison, compares unequal and is returned as
// it is. Unlike the title, the legend takes only the exact lower-case words here.
std::optional<int> CSvgNodePgTrendLegend::MapPositionText(std::u16string_view text) const {
  std::optional<int> code = PositionCode(kLegendPositions, text);
  return code == kTrendPositionCustom ? std::nullopt : code;
}

// The text is looked at only when it reports a change; otherwise the stored flag stands. A changed
// text other than "on" or "off" leaves the flag alone, so after "on" a text such as "yes" still
// shows the values.
bool CSvgNodePgTrendLegend::Get_current_value_display() {
  if (m_currentValueDisplayText.Changed()) {
    if (m_currentValueDisplayText.text == u"on")
      m_bCurrentValueDisplay = true;
    else if (m_currentValueDisplayText.text == u"off")
      m_bCurrentValueDisplay = false;
  }
  return m_bCurrentValueDisplay;
}

// Here a changed text replaces the type with whatever ParseLabelFormat returns, with no word left
// out as in the switch above.
int CSvgNodePgTrendLegend::Get_current_value_type() {
  if (m_currentValueTypeText.Changed())
    m_nCurrentValueType = ParseLabelFormat(m_currentValueTypeText.text);
  return m_nCurrentValueType;
}

// Copies the base, then the box, then the legend's own fields with their flags. The custom
// coordinates have no flag, and the three font measurements are not handed over here.
void CSvgNodePgTrendLegend::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgTrendLegend *>(source);
  if (other == nullptr)
    return;
  CloneBox(*other);
  Set_gap_row(other->m_fGapRow, other->m_bPresentGapRow);
  Set_gap_symbol_text(other->m_fGapSymbolText, other->m_bPresentGapSymbolText);
  Set_gap_text_currentvalue(other->m_fGapTextCurrentValue, other->m_bPresentGapTextCurrentValue);
  Set_gap_series(other->m_fGapSeries, other->m_bPresentGapSeries);
  Set_symbol_size(other->m_fSymbolSize, other->m_bPresentSymbolSize);
  Set_angle(other->m_fAngle, other->m_bPresentAngle);
  // The display switch and the value type are read through the source's getters, so a text written
  // in place but not yet converted is taken into account. Reading the members directly could copy
  // an outdated value.
  Set_current_value_display(other->Get_current_value_display(),
                            other->m_bPresentCurrentValueDisplay);
  Set_current_value_type(other->Get_current_value_type(), other->m_bPresentCurrentValueType);
  Set_current_value_decimal_point(other->m_nCurrentValueDecimalPoint,
                                  other->m_bPresentCurrentValueDecimalPoint);
  Set_custom_x(other->m_fCustomX);
  Set_custom_y(other->m_fCustomY);
}

bool CSvgNodePgTrendLegend::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  // For the display switch and the value type the address is that of the text, not of the flag or
  // code. A write there takes effect when the matching getter runs. The other rows point straight
  // at the number that is used.
  if (DescribeBoxAttribute(key, var) ||
      DescribeTrendField({{nullptr, u"gap_row", &m_fGapRow},
                          {nullptr, u"gap_symbol_text", &m_fGapSymbolText},
                          {nullptr, u"gap_text_currentvalue", &m_fGapTextCurrentValue},
                          {nullptr, u"gap_series", &m_fGapSeries},
                          {nullptr, u"symbol_size", &m_fSymbolSize},
                          {nullptr, u"angle", &m_fAngle},
                          {nullptr, u"current_value_decimal_point", &m_nCurrentValueDecimalPoint},
                          {nullptr, u"custom_x", &m_fCustomX},
                          {nullptr, u"custom_y", &m_fCustomY},
                          {nullptr, u"current_value_display", &m_currentValueDisplayText.text},
                          {nullptr, u"current_value_type", &m_currentValueTypeText.text}},
                         key, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodePgTrendLegend::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // As with the title, an unknown word is consumed without changing the position. "custom" is
  // accepted here, so a saved legend placed by hand gets its position back.
  if (key == u"position") {
    if (std::optional<int> code = PositionCode(kLegendPositions, Text(value)))
      Set_position(*code, true);
    return true;
  }
  // Only two words are taken, "number" as 2 and "engineering unit" as 15. Any other is consumed
  // and leaves the type unchanged, which is why SaveAttribute writes just these two.
  if (key == u"current-value-type") {
    const std::u16string_view word(Text(value));
    if (word == u"number")
      Set_current_value_type(2, true);
    else if (word == u"engineering unit")
      Set_current_value_type(15, true);
    return true;
  }
  // Here the display switch is written straight to its flag, past the text that GetAttribute hands
  // out. The custom coordinates and the measurements have no flag to raise.
  return SetBoxAttribute(key, value) ||
         SetTrendField({{u"gap-row", nullptr, &m_fGapRow, &m_bPresentGapRow},
                        {u"gap-symbol-text", nullptr, &m_fGapSymbolText, &m_bPresentGapSymbolText},
                        {u"gap-text-currentvalue", nullptr, &m_fGapTextCurrentValue,
                         &m_bPresentGapTextCurrentValue},
                        {u"gap-series", nullptr, &m_fGapSeries, &m_bPresentGapSeries},
                        {u"symbol-size", nullptr, &m_fSymbolSize, &m_bPresentSymbolSize},
                        {u"angle", nullptr, &m_fAngle, &m_bPresentAngle},
                        {u"current-value-decimal-point", nullptr, &m_nCurrentValueDecimalPoint,
                         &m_bPresentCurrentValueDecimalPoint},
                        {u"current-value-display", nullptr, &m_bCurrentValueDisplay,
                         &m_bPresentCurrentValueDisplay},
                        {u"custom-x", nullptr, &m_fCustomX},
                        {u"custom-y", nullptr, &m_fCustomY},
                        // The last measurements, kept until the renderer lays the chart out.
                        {u"font-height", nullptr, &m_fFontHeight},
                        {u"font-highest-width", nullptr, &m_fFontHighestWidth},
                        {u"font-highest-height", nullptr, &m_fFontHighestHeight}},
                       key, value);
}

// Own attributes follow those of the base and the box. Because the display switch and value type
// are read through their getters, texts written in place are converted before they are saved.
void CSvgNodePgTrendLegend::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  SaveBox(file, prefix);
  // A custom position is saved as a word here, and the coordinates that belong to it follow
  // further down as custom-x and custom-y.
  if (const char16_t *word = PositionText(kLegendPositions, Get_position()))
    WriteAttribute(file, prefix, u"position", word);
  SaveGaps(file, prefix);
  WriteAttribute(file, prefix, u"gap-row", TrendNumberText(u"%f", m_fGapRow));
  WriteAttribute(file, prefix, u"gap-symbol-text", TrendNumberText(u"%f", m_fGapSymbolText));
  WriteAttribute(file, prefix, u"gap-text-currentvalue",
                 TrendNumberText(u"%f", m_fGapTextCurrentValue));
  WriteAttribute(file, prefix, u"gap-series", TrendNumberText(u"%f", m_fGapSeries));
  WriteAttribute(file, prefix, u"fill", FillText());
  WriteAttribute(file, prefix, u"fill-opacity", FillOpacityText());
  WriteAttribute(file, prefix, u"symbol-size", TrendNumberText(u"%f", m_fSymbolSize));
  WriteAttribute(file, prefix, u"font-color", FontColorText());
  WriteAttribute(file, prefix, u"font-family", Get_font_family());
  WriteAttribute(file, prefix, u"font-size", FontSizeText());
  WriteAttribute(file, prefix, u"angle", TrendNumberText(u"%f", m_fAngle));
  WriteAttribute(file, prefix, u"font-style", FontStyleText());
  WriteAttribute(file, prefix, u"font-weight", Get_font_weight());
  WriteAttribute(file, prefix, u"font-height", TrendNumberText(u"%f", m_fFontHeight));
  WriteAttribute(file, prefix, u"font-highest-width", TrendNumberText(u"%f", m_fFontHighestWidth));
  WriteAttribute(file, prefix, u"font-highest-height",
                 TrendNumberText(u"%f", m_fFontHighestHeight));
  // The decimal point count is an integer and needs %d, while the neighbouring measurements use
  // %f.
  WriteAttribute(file, prefix, u"current-value-decimal-point",
                 TrendNumberText(u"%d", m_nCurrentValueDecimalPoint));
  WriteAttribute(file, prefix, u"custom-x", TrendNumberText(u"%f", m_fCustomX));
  WriteAttribute(file, prefix, u"custom-y", TrendNumberText(u"%f", m_fCustomY));
  // The value display is saved too, so a reloaded legend keeps showing the current values.
  WriteAttribute(file, prefix, u"current-value-display",
                 Get_current_value_display() ? u"on" : u"off");
  // Another type, such as 10, is left out of the save, because SetAttribute would ignore its word.
  // A reloaded legend then starts with its default type.
  if (const int type = Get_current_value_type(); type == 2 || type == 15)
    WriteAttribute(file, prefix, u"current-value-type", LabelFormatWord(type));
}
