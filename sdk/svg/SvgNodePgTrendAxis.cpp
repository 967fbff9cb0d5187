/*
 * Keeps the settings of a trend chart's x and y axis and moves them between text attributes and
 * typed fields. SetAttribute takes hyphenated names, GetAttribute hands out field addresses under
 * underscored names, and SaveAttribute writes the hyphenated names so that a saved page can be
 * read back. The shared class does this work and asks the concrete axis, through ReadPosition,
 * PositionWord and HasLabelFormat, which words and codes it accepts. Because callers can write
 * into a field in place, the label format is re-read from its text before it is used.
 */
#include "sdk/svg/SvgNodePgTrendAxis.h"

#include "sdk/core/LabelFormat.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

namespace {

// Gives string_view a real pointer to work on, since building one from null is undefined.
const char16_t *Text(const char16_t *value) {
  return value != nullptr ? value : u"";
}

// The label format code of a word, 0 for a word that is no label format.
int LabelFormatOfWord(std::u16string_view word) {
  // No match ends in 0, which HasLabelFormat refuses on both axes, so an unknown word leaves the
  // format as it was.
  for (int code = 1; code <= 15; ++code)
    if (word == LabelFormatWord(code))
      return code;
  return 0;
}

} // namespace

// ---- Both axes

CSvgNodePgTrendAxis::CSvgNodePgTrendAxis(int code, const char16_t *elementName, int position,
                                         int labelFormat)
    : CSvgNodePgTrendPart(code, elementName, 12, position), m_nLabelFormat(labelFormat) {
  // The width of 1 is a default and not a setting, so it is stored with its presence flag off.
  Set_stroke_width(1, false);
}

CSvgNodePgTrendAxis::~CSvgNodePgTrendAxis() = default;

int CSvgNodePgTrendAxis::Get_label_format() {
  // A text edited in place wins over a code stored by Set_label_format before this call, because
  // that setter leaves the text alone. With no pending edit the stored code stands.
  if (m_labelFormatText.Changed())
    m_nLabelFormat = ParseLabelFormat(m_labelFormatText.text);
  return m_nLabelFormat;
}

void CSvgNodePgTrendAxis::Set_unit(const char16_t *text, bool present) {
  StoreTrendValue(m_strUnit, m_bPresentUnit, CString(text), present);
}

void CSvgNodePgTrendAxis::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgTrendAxis *>(source);
  // The axes use different position codes, such as 5 for bottom and 0 for left, so an x axis takes
  // no axis members from a y axis.
  if (other == nullptr || other->Get_pg_type() != Get_pg_type())
    return;
  ClonePart(*other);
  // Each presence flag travels with its value. The measured font width and height are left out, so
  // the copy keeps its own.
  Set_mainscale(other->m_bMainscale, other->m_bPresentMainscale);
  Set_scale_length(other->m_fScaleLength, other->m_bPresentScaleLength);
  Set_subscale(other->m_bSubscale, other->m_bPresentSubscale);
  Set_subscale_length(other->m_fSubscaleLength, other->m_bPresentSubscaleLength);
  Set_tick(other->m_fTick, other->m_bPresentTick);
  Set_label_visible(other->m_bLabelVisible, other->m_bPresentLabelVisible);
  // Read through the getter so that a pending edit of the source's text is parsed before its code
  // is copied.
  Set_label_format(other->Get_label_format(), other->m_bPresentLabelFormat);
  Set_decimal_point(other->m_nDecimalPoint, other->m_bPresentDecimalPoint);
  Set_unit_visible(other->m_bUnitVisible, other->m_bPresentUnitVisible);
  Set_unit(other->m_strUnit, other->m_bPresentUnit);
}

bool CSvgNodePgTrendAxis::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  // Each entry hands out the member's own address, so a caller's write changes the node without
  // passing a setter. label_format exposes the text and not the code, which is why
  // Get_label_format has to look for changes.
  if (DescribePartAttribute(key, var) ||
      DescribeTrendField({{nullptr, u"mainscale", &m_bMainscale},
                          {nullptr, u"scale_length", &m_fScaleLength},
                          {nullptr, u"subscale", &m_bSubscale},
                          {nullptr, u"subscale_length", &m_fSubscaleLength},
                          {nullptr, u"tick", &m_fTick},
                          {nullptr, u"label_visible", &m_bLabelVisible},
                          {nullptr, u"label_format", &m_labelFormatText.text},
                          {nullptr, u"decimal_point", &m_nDecimalPoint},
                          {nullptr, u"unit_visible", &m_bUnitVisible},
                          {nullptr, u"unit", &m_strUnit}},
                         key, var))
    return true;
  // An unknown name leaves a defined result rather than whatever the caller had in var.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodePgTrendAxis::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // A known name counts as handled even when its word is refused: "left" on an x axis returns true
  // and keeps the current position.
  if (key == u"position") {
    if (std::optional<int> code = ReadPosition(Text(value)))
      Set_position(*code, true);
    return true;
  }
  if (key == u"label-format") {
    // The word is looked up among all codes first and then checked for this axis. "engineering
    // unit" is 15, which an x axis refuses, so a fresh one stays at 10.
    if (const int code = LabelFormatOfWord(Text(value)); HasLabelFormat(code))
      Set_label_format(code, true);
    return true;
  }
  return SetPartAttribute(key, value) ||
         SetTrendField(
             {{u"mainscale", nullptr, &m_bMainscale, &m_bPresentMainscale},
              {u"scale-length", nullptr, &m_fScaleLength, &m_bPresentScaleLength},
              {u"subscale", nullptr, &m_bSubscale, &m_bPresentSubscale},
              {u"subscale-length", nullptr, &m_fSubscaleLength, &m_bPresentSubscaleLength},
              {u"tick", nullptr, &m_fTick, &m_bPresentTick},
              {u"label-visible", nullptr, &m_bLabelVisible, &m_bPresentLabelVisible},
              {u"decimal-point", nullptr, &m_nDecimalPoint, &m_bPresentDecimalPoint},
              {u"unit-visible", nullptr, &m_bUnitVisible, &m_bPresentUnitVisible},
              {u"unit", nullptr, &m_strUnit, &m_bPresentUnit},
              // The last measurements, kept until the renderer lays the chart out.
              {u"font-width", nullptr, &m_fFontWidth},
              {u"font-height", nullptr, &m_fFontHeight}},
             key, value);
}

void CSvgNodePgTrendAxis::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  if (const char16_t *word = PositionWord(Get_position()))
    WriteAttribute(file, prefix, u"position", word);
  // The tests compare the whole saved text, so the order of these writes matters to them.
  WriteAttribute(file, prefix, u"mainscale", m_bMainscale ? u"on" : u"off");
  WriteAttribute(file, prefix, u"scale-length", TrendNumberText(u"%f", m_fScaleLength));
  WriteAttribute(file, prefix, u"subscale", m_bSubscale ? u"on" : u"off");
  WriteAttribute(file, prefix, u"subscale-length", TrendNumberText(u"%f", m_fSubscaleLength));
  WriteAttribute(file, prefix, u"tick", TrendNumberText(u"%f", m_fTick));
  WriteAttribute(file, prefix, u"fill", FillText());
  WriteAttribute(file, prefix, u"fill-opacity", FillOpacityText());
  WriteAttribute(file, prefix, u"label-visible", m_bLabelVisible ? u"on" : u"off");
  WriteAttribute(file, prefix, u"font-family", Get_font_family());
  // A code the axis could not read back is not written: 15 on an x axis leaves the attribute out,
  // and a fresh node then starts from its default 10.
  if (const int code = Get_label_format(); HasLabelFormat(code))
    WriteAttribute(file, prefix, u"label-format", LabelFormatWord(code));
  WriteAttribute(file, prefix, u"font-color", FontColorText());
  WriteAttribute(file, prefix, u"font-size", FontSizeText());
  WriteAttribute(file, prefix, u"font-style", FontStyleText());
  WriteAttribute(file, prefix, u"font-weight", Get_font_weight());
  WriteAttribute(file, prefix, u"decimal-point", TrendNumberText(u"%d", m_nDecimalPoint));
  WriteAttribute(file, prefix, u"unit-visible", m_bUnitVisible ? u"on" : u"off");
  WriteAttribute(file, prefix, u"unit", m_strUnit);
  WriteAttribute(file, prefix, u"font-width", TrendNumberText(u"%f", m_fFontWidth));
  WriteAttribute(file, prefix, u"font-height", TrendNumberText(u"%f", m_fFontHeight));
}

// ---- X axis

CSvgNodePgTrendXaxis::CSvgNodePgTrendXaxis()
    : CSvgNodePgTrendAxis(DEF_NODE_PG_TRENDXAXIS, u"pg-trendxaxis", kTrendPositionBottom, 10) {}

const char16_t *CSvgNodePgTrendXaxis::Get_label_format_text() {
  const int code = Get_label_format();
  // Code 2 needs no case of its own, since its word is "number" too; 15 can get here through a
  // text written in place.
  return code == 1 || (code >= 3 && code <= 14) ? LabelFormatWord(code) : u"number";
}

std::optional<int> CSvgNodePgTrendXaxis::ReadPosition(std::u16string_view word) const {
  if (word == u"top")
    return kTrendPositionTop;
  if (word == u"bottom")
    return kTrendPositionBottom;
  return std::nullopt;
}

std::optional<int> CSvgNodePgTrendXaxis::MapPositionText(std::u16string_view text) const {
  // Applies to a position text written in place and is wider than ReadPosition, but only these
  // three spellings count: "tOP" gives no position.
  if (text == u"top" || text == u"TOP" || text == u"Top")
    return kTrendPositionTop;
  if (text == u"bottom" || text == u"BOTTOM" || text == u"Bottom")
    return kTrendPositionBottom;
  return std::nullopt;
}

const char16_t *CSvgNodePgTrendXaxis::PositionWord(int code) const {
  return code == kTrendPositionTop ? u"top" : code == kTrendPositionBottom ? u"bottom" : nullptr;
}

bool CSvgNodePgTrendXaxis::HasLabelFormat(int code) const {
  return code >= 1 && code <= 14;
}

// ---- Y axis

CSvgNodePgTrendYaxis::CSvgNodePgTrendYaxis()
    : CSvgNodePgTrendAxis(DEF_NODE_PG_TRENDYAXIS, u"pg-trendyaxis", kTrendPositionLeft, 2) {}

const char16_t *CSvgNodePgTrendYaxis::Get_label_format_text() {
  const int code = Get_label_format();
  return code == 2 || code == 15 ? LabelFormatWord(code) : u"";
}

std::optional<int> CSvgNodePgTrendYaxis::ReadPosition(std::u16string_view word) const {
  // Both paths share one strict mapping here, so "RIGHT" is refused from SetAttribute and from an
  // in-place edit alike.
  return MapPositionText(word);
}

std::optional<int> CSvgNodePgTrendYaxis::MapPositionText(std::u16string_view text) const {
  if (text == u"left")
    return kTrendPositionLeft;
  if (text == u"right")
    return kTrendPositionRight;
  return std::nullopt;
}

const char16_t *CSvgNodePgTrendYaxis::PositionWord(int code) const {
  return code == kTrendPositionLeft ? u"left" : code == kTrendPositionRight ? u"right" : nullptr;
}

bool CSvgNodePgTrendYaxis::HasLabelFormat(int code) const {
  // Also decides what is saved: a code of 10 set on a y axis stays in the node but is not written.
  return code == 2 || code == 15;
}
