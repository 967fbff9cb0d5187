/*
 * Holds one style rule, a class and a name with a set of CSS properties, and turns it into text.
 * Each property is a value plus a present mark: setters store both, and GetStyleValue writes only
 * what is marked. Fill, stroke and color are kept as three bytes, an editable text and the text
 * last parsed; the getters compare the two texts and refresh the bytes when they differ.
 * SaveAttribute goes through GetSavedStyleValue, which can hold back properties already cascaded
 * when the rule was read. Changes of class or name are reported to the handler through NoteRename.
 */
#include "sdk/svg/SvgNodeResource.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// Does not touch the parsed copy, so the next getter may read this text back; it yields the same
// three bytes.
template <size_t N> void WriteColorText(char16_t (&target)[N], const unsigned char *bytes) {
  CString text;
  text.Format(u"rgb(%d,%d,%d)", bytes[0], bytes[1], bytes[2]);
  CopyFixedText(target, text);
}

// Parses text into the three bytes; false, leaving them, when the colour parser rejects it.
bool ReadColor(const CString &text, unsigned char *bytes) {
  // The parser writes a fourth byte for rgba texts.
  unsigned char parsed[4] = {bytes[0], bytes[1], bytes[2], 255};
  // Parsing into a local array keeps the caller's three bytes whole on failure and leaves room for
  // the alpha byte, which is then dropped.
  if (ParseColorValue(text, parsed) < 0)
    return false;
  std::copy_n(parsed, 3, bytes);
  return true;
}

// Re-reads the colour text into the bytes when it differs from the copy last parsed.
template <size_t N>
unsigned char *RefreshColor(char16_t (&text)[N], char16_t (&parsed)[N], unsigned char *bytes) {
  if (std::u16string_view(text) != std::u16string_view(parsed)) {
    // The text is marked as parsed before it is read, so a text the parser rejects is tried once
    // and the old colour stays until the text changes again.
    std::copy(std::begin(text), std::end(text), std::begin(parsed));
    ReadColor(CString(parsed), bytes);
  }
  return bytes;
}

// The number truncated toward zero, held inside the int range (NaN gives 0).
int TruncateToInt(double value) {
  // NaN has to be caught first: clamp would pass it through, and casting it to int is undefined.
  if (std::isnan(value))
    return 0;
  constexpr double low = std::numeric_limits<int>::min();
  constexpr double high = std::numeric_limits<int>::max();
  // For example 2.9 gives 2, -2.9 gives -2 and 1e12 gives the largest int. Clamping before the
  // cast matters because converting an out-of-range double is undefined.
  return static_cast<int>(std::clamp(std::trunc(value), low, high));
}

// A code that is not known falls back to "butt", the CSS initial value; the three functions below
// fall back to their initial values in the same way.
CString LineCapText(int code) {
  if (code == kLineCapRound)
    return u"round";
  return code == kLineCapSquare ? u"square" : u"butt";
}

CString LineJoinText(int code) {
  if (code == kLineJoinRound)
    return u"round";
  return code == kLineJoinBevel ? u"bevel" : u"miter";
}

CString TextAnchorText(int code) {
  if (code == 1)
    return u"middle";
  return code == 2 ? u"end" : u"start";
}

CString FontStyleText(int code) {
  if (code == 1)
    return u"italic";
  return code == 2 ? u"oblique" : u"normal";
}

} // namespace

CSvgNodeResource::CSvgNodeResource() {
  Set_pg_type(DEF_NODE_STYLE_ITEM);
  Set_pg_nodename(SharedText<u"style_item">());
}

CSvgNodeResource::~CSvgNodeResource() = default;

// A source of another class passes on only its base part. Values and present marks are copied
// separately, so a property without a mark still brings its value along. m_szStyle is left out
// because each GetStyleValue call rebuilds it.
void CSvgNodeResource::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  auto *res = dynamic_cast<CSvgNodeResource *>(source);
  if (res == nullptr)
    return;
  m_bCascadedOnRead = res->m_bCascadedOnRead;
  // Goes through the setters, so that the handler hears about it when this node is a rule in a
  // sheet.
  Set_res_class(res->m_szResClass);
  Set_res_name(res->m_szResName);
  m_bVisibility = res->m_bVisibility;
  // The source's getter is used rather than its bytes, so that a text edited but not yet parsed is
  // taken into account. The background has no text and is copied directly.
  std::copy_n(res->Get_fill(), 3, m_fill);
  m_fFillOpacity = res->m_fFillOpacity;
  std::copy_n(res->Get_stroke(), 3, m_stroke);
  m_fStrokeOpacity = res->m_fStrokeOpacity;
  CopyFixedText(m_szFontFamily, res->m_szFontFamily);
  m_fFontSize = res->m_fFontSize;
  m_nTextAnchor = res->m_nTextAnchor;
  m_nBaselineShift = res->m_nBaselineShift;
  m_nFontStyle = res->m_nFontStyle;
  CopyFixedText(m_szFontWeight, res->m_szFontWeight);
  CopyFixedText(m_szAlignmentBaseline, res->m_szAlignmentBaseline);
  std::copy_n(res->Get_color(), 3, m_color);
  std::copy_n(res->m_background, 3, m_background);
  m_fStrokeWidth = res->m_fStrokeWidth;
  m_nStrokeLinecap = res->m_nStrokeLinecap;
  m_nStrokeLinejoin = res->m_nStrokeLinejoin;
  CopyFixedText(m_szStrokeDasharray, res->m_szStrokeDasharray);
  m_bVisibilityPresent = res->m_bVisibilityPresent;
  m_bFillPresent = res->m_bFillPresent;
  m_bFillOpacityPresent = res->m_bFillOpacityPresent;
  m_bStrokePresent = res->m_bStrokePresent;
  m_bStrokeOpacityPresent = res->m_bStrokeOpacityPresent;
  m_bFontFamilyPresent = res->m_bFontFamilyPresent;
  m_bFontSizePresent = res->m_bFontSizePresent;
  m_bTextAnchorPresent = res->m_bTextAnchorPresent;
  m_bBaselineShiftPresent = res->m_bBaselineShiftPresent;
  m_bFontStylePresent = res->m_bFontStylePresent;
  m_bFontWeightPresent = res->m_bFontWeightPresent;
  m_bAlignmentBaselinePresent = res->m_bAlignmentBaselinePresent;
  m_bColorPresent = res->m_bColorPresent;
  m_bStrokeWidthPresent = res->m_bStrokeWidthPresent;
  m_bStrokeLinecapPresent = res->m_bStrokeLinecapPresent;
  m_bStrokeLinejoinPresent = res->m_bStrokeLinejoinPresent;
  m_bStrokeDasharrayPresent = res->m_bStrokeDasharrayPresent;
  m_bBackgroundColorPresent = res->m_bBackgroundColorPresent;
  // This node's own colour texts stay, but count as parsed, so they do not overwrite the
  // cloned bytes at the next read.
  CopyFixedText(m_szFillParsed, m_szFillText);
  CopyFixedText(m_szStrokeParsed, m_szStrokeText);
  CopyFixedText(m_szColorParsed, m_szColorText);
}

// Returns true for every name handled here, even when the value is not usable. In that case a
// colour or keyword property keeps its old value and mark; stroke-linecap="abc", for instance,
// changes nothing. Numbers and free texts are stored as read.
bool CSvgNodeResource::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  const CString text(value);
  unsigned char bytes[3];
  if (key == u"fill") {
    // The bytes start from the current colour because ReadColor reads its argument before it
    // parses.
    std::copy_n(m_fill, 3, bytes);
    if (ReadColor(text, bytes))
      Set_fill(bytes[0], bytes[1], bytes[2], true);
  } else if (key == u"stroke") {
    std::copy_n(m_stroke, 3, bytes);
    if (ReadColor(text, bytes))
      Set_stroke(bytes[0], bytes[1], bytes[2], true);
  } else if (key == u"color") {
    std::copy_n(m_color, 3, bytes);
    if (ReadColor(text, bytes))
      Set_color(bytes[0], bytes[1], bytes[2], true);
  } else if (key == u"stroke-width") {
    // "none" becomes a width of 0 that is marked present, so the rule still writes it out.
    Set_stroke_width(text == u"none" ? 0.0f : static_cast<float>(qm::ReadFloat(text)), true);
  } else if (key == u"stroke-linecap") {
    if (const auto code = MatchLineCap(text))
      Set_stroke_linecap(*code, true);
  } else if (key == u"stroke-linejoin") {
    if (const auto code = MatchLineJoin(text))
      Set_stroke_linejoin(*code, true);
  } else if (key == u"visibility") {
    // "collapse" is folded into visible, so it is later saved as "visible"; other words are
    // ignored.
    if (text == u"visible" || text == u"collapse")
      Set_visibility(true, true);
    else if (text == u"hidden")
      Set_visibility(false, true);
  } else if (key == u"fill-opacity") {
    Set_fill_opacity(static_cast<float>(qm::ReadFloat(text)), true);
  } else if (key == u"stroke-opacity") {
    Set_stroke_opacity(static_cast<float>(qm::ReadFloat(text)), true);
  } else if (key == u"font-size") {
    Set_font_size(static_cast<float>(qm::ReadFloat(text)), true);
  } else if (key == u"font-family") {
    Set_font_family(text, true);
  } else if (key == u"font-weight") {
    Set_font_weight(text, true);
  } else if (key == u"alignment-baseline") {
    Set_alignment_baseline(text, true);
  } else if (key == u"text-anchor") {
    if (const auto code = MatchTextAnchor(text))
      Set_text_anchor(*code, true);
  } else if (key == u"baseline-shift") {
    CString number = text;
    // "-25%" becomes -25 and "33.3%" becomes 33, because the shift is kept as a whole number
    // without its unit.
    number.Remove(u'%');
    Set_baseline_shift(TruncateToInt(qm::ReadFloat(number)), true);
  } else if (key == u"font-style") {
    // Only the plain style is taken from an attribute; style sheets give the others.
    if (text == u"normal")
      Set_font_style(0, true);
  } else {
    return false;
  }
  return true;
}

void CSvgNodeResource::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CString line(prefix);
  line += u' ';
  // Family names, weights and class names are stored as given and may hold characters such as & or
  // <, so the whole rule is escaped before it goes into the XML.
  line += EscapeXml(GetSavedStyleValue(false));
  line += u'\n';
  WriteText(file, line);
}

// The inline form is the bare declarations, the other wraps them in "class.name { ... }". With
// class a, name b and a fill of 1,2,3 at full opacity, the inline form is
// "fill:rgb(1,2,3);fill-opacity:1.00;". The result lives in the node's own buffer and is
// overwritten by the next call, so copy it if it has to last.
const char16_t *CSvgNodeResource::GetStyleValue(bool inlineForm) {
  // Both forms end each declaration with ';', so any CSS reader takes the declarations apart; the
  // rule form keeps a blank after each one.
  const char16_t *separator = inlineForm ? u";" : u"; ";
  CString text;
  if (!inlineForm)
    text.Format(u"%s.%s { ", m_szResClass, m_szResName);
  auto add = [&](const CString &declaration) {
    text += declaration;
    text += separator;
  };
  CString piece;
  if (m_bVisibilityPresent)
    add(m_bVisibility ? u"visibility:visible" : u"visibility:hidden");
  // Colour and opacity go out as a pair under the colour's mark; the stroke below works the same
  // way.
  if (m_bFillPresent) {
    // The getter is called before formatting so that an edited colour text is parsed first.
    const unsigned char *fill = Get_fill();
    piece.Format(u"fill:rgb(%d,%d,%d)", fill[0], fill[1], fill[2]);
    add(piece);
    piece.Format(u"fill-opacity:%4.2f", m_fFillOpacity);
    add(piece);
  }
  if (m_bStrokePresent) {
    const unsigned char *stroke = Get_stroke();
    piece.Format(u"stroke:rgb(%d,%d,%d)", stroke[0], stroke[1], stroke[2]);
    add(piece);
    piece.Format(u"stroke-opacity:%4.2f", m_fStrokeOpacity);
    add(piece);
  }
  if (m_bStrokeWidthPresent) {
    piece.Format(u"stroke-width:%4.2f", m_fStrokeWidth);
    add(piece);
  }
  if (m_bStrokeLinecapPresent)
    add(u"stroke-linecap:" + LineCapText(m_nStrokeLinecap));
  if (m_bStrokeLinejoinPresent)
    add(u"stroke-linejoin:" + LineJoinText(m_nStrokeLinejoin));
  if (m_bStrokeDasharrayPresent)
    add(u"stroke-dasharray:" + CString(m_szStrokeDasharray));
  if (m_bColorPresent) {
    const unsigned char *color = Get_color();
    piece.Format(u"color:rgb(%d,%d,%d)", color[0], color[1], color[2]);
    add(piece);
  }
  if (m_bFontFamilyPresent)
    add(u"font-family:" + CString(m_szFontFamily));
  if (m_bFontWeightPresent)
    add(u"font-weight:" + CString(m_szFontWeight));
  if (m_bAlignmentBaselinePresent)
    add(u"alignment-baseline:" + CString(m_szAlignmentBaseline));
  if (m_bFontSizePresent) {
    // This format always writes six decimals: a size of 12 becomes "font-size:12.000000".
    piece.Format(u"font-size:%f", m_fFontSize);
    add(piece);
  }
  if (m_bTextAnchorPresent)
    add(u"text-anchor:" + TextAnchorText(m_nTextAnchor));
  if (m_bBaselineShiftPresent) {
    piece.Format(u"baseline-shift:%d", m_nBaselineShift);
    add(piece);
  }
  if (m_bFontStylePresent)
    add(u"font-style:" + FontStyleText(m_nFontStyle));
  if (m_bBackgroundColorPresent) {
    piece.Format(u"background-color:rgb(%d,%d,%d)", m_background[0], m_background[1],
                 m_background[2]);
    add(piece);
  }
  if (!inlineForm)
    text += u" }";
  // The text is built completely before the buffer is replaced.
  CopyFixedText(m_szStyle, text);
  return m_szStyle;
}

// A rule whose cascaded properties were already handed on when it was read must not save them a
// second time. The method clears those marks, lets GetStyleValue build what is left, and puts the
// marks back. Visibility, alignment-baseline, baseline-shift and background-color are not in the
// list and are still written.
CString CSvgNodeResource::GetSavedStyleValue(bool inlineForm) {
  if (!m_bCascadedOnRead)
    return CString(GetStyleValue(inlineForm));
  // A new property that is cascaded on reading has to be added here, or it is saved with the rule
  // as well.
  bool *const cascaded[] = {
      &m_bFillPresent,           &m_bFillOpacityPresent,     &m_bStrokePresent,
      &m_bStrokeOpacityPresent,  &m_bStrokeWidthPresent,     &m_bStrokeLinecapPresent,
      &m_bStrokeLinejoinPresent, &m_bStrokeDasharrayPresent, &m_bColorPresent,
      &m_bFontFamilyPresent,     &m_bFontSizePresent,        &m_bFontWeightPresent,
      &m_bFontStylePresent,      &m_bTextAnchorPresent};
  bool kept[std::size(cascaded)];
  // The marks are false only between this loop and the restoring one, so no return may be placed
  // between them.
  for (std::size_t i = 0; i < std::size(cascaded); ++i)
    kept[i] = std::exchange(*cascaded[i], false);
  // The inline form is built even for a rule, because it is empty when nothing is left, whereas
  // the rule form would still hold the name and braces. The copy is needed since the pointer leads
  // into the shared style buffer.
  const CString rest(GetStyleValue(true));
  for (std::size_t i = 0; i < std::size(cascaded); ++i)
    *cascaded[i] = kept[i];
  // An empty rest gives an empty text, not a rule with empty braces. With only visibility left,
  // the code below makes "a.b { visibility:visible; }".
  if (inlineForm || rest.IsEmpty())
    return rest;
  return CString(m_szResClass) + u"." + CString(m_szResName) + u" { " + rest + u" }";
}

// The caller receives a writable buffer and may rename the rule through it unseen, so each call is
// reported as a possible rename. Code in this class that only reads uses the member directly and
// avoids the report.
char16_t *CSvgNodeResource::Get_res_class() {
  NoteRename();
  return m_szResClass;
}

char16_t *CSvgNodeResource::Get_res_name() {
  NoteRename();
  return m_szResName;
}

// Runs before the new text is stored, so the handler must not expect to find the new name yet.
void CSvgNodeResource::NoteRename() {
  // A rule of a sheet sits under the sheet's text node; a local style sits under no node.
  CSvgNodeBase *text = GetParent();
  if (GetSvgHandler() != nullptr && text != nullptr && text->Get_pg_type() == DEF_NODE_SHARP_TEXT)
    GetSvgHandler()->NoteStyleSheetChanged();
}

// Reports even when the new text equals the old one.
void CSvgNodeResource::Set_res_class(const char16_t *text) {
  NoteRename();
  CopyFixedText(m_szResClass, text);
}

void CSvgNodeResource::Set_res_name(const char16_t *text) {
  NoteRename();
  CopyFixedText(m_szResName, text);
}

// Like the other setters, this stores the value whatever the mark says. With present false the
// value is kept, but GetStyleValue leaves the property out.
void CSvgNodeResource::Set_visibility(bool visible, bool present) {
  m_bVisibility = visible;
  m_bVisibilityPresent = present;
}

// Returns the live bytes. A colour written into the fill text takes effect here, at the next read,
// if it can be parsed.
unsigned char *CSvgNodeResource::Get_fill() {
  return RefreshColor(m_szFillText, m_szFillParsed, m_fill);
}

void CSvgNodeResource::Set_fill(unsigned char r, unsigned char g, unsigned char b, bool present) {
  m_fill[0] = r;
  m_fill[1] = g;
  m_fill[2] = b;
  m_bFillPresent = present;
  // The text has to follow the bytes. Otherwise an older text still waiting to be parsed would
  // overwrite the new colour at the next Get_fill.
  WriteColorText(m_szFillText, m_fill);
}

void CSvgNodeResource::Set_fill_opacity(float value, bool present) {
  m_fFillOpacity = value;
  m_bFillOpacityPresent = present;
}

// Works as Get_fill does, with the stroke's own pair of texts.
unsigned char *CSvgNodeResource::Get_stroke() {
  return RefreshColor(m_szStrokeText, m_szStrokeParsed, m_stroke);
}

void CSvgNodeResource::Set_stroke(unsigned char r, unsigned char g, unsigned char b, bool present) {
  m_stroke[0] = r;
  m_stroke[1] = g;
  m_stroke[2] = b;
  m_bStrokePresent = present;
  // Keeps the stroke text in step for the same reason as in Set_fill.
  WriteColorText(m_szStrokeText, m_stroke);
}

void CSvgNodeResource::Set_stroke_opacity(float value, bool present) {
  m_fStrokeOpacity = value;
  m_bStrokeOpacityPresent = present;
}

void CSvgNodeResource::Set_font_family(const char16_t *text, bool present) {
  CopyFixedText(m_szFontFamily, text);
  m_bFontFamilyPresent = present;
}

void CSvgNodeResource::Set_font_size(float value, bool present) {
  m_fFontSize = value;
  m_bFontSizePresent = present;
}

// Codes are 0 for start, 1 for middle and 2 for end; the value is not checked, and any other is
// written as "start".
void CSvgNodeResource::Set_text_anchor(int value, bool present) {
  m_nTextAnchor = value;
  m_bTextAnchorPresent = present;
}

// Whole number written without a unit, so a percent sign in the source text does not come back on
// saving.
void CSvgNodeResource::Set_baseline_shift(int value, bool present) {
  m_nBaselineShift = value;
  m_bBaselineShiftPresent = present;
}

// Codes are 0 for normal, 1 for italic and 2 for oblique; SetAttribute here passes only 0.
void CSvgNodeResource::Set_font_style(int value, bool present) {
  m_nFontStyle = value;
  m_bFontStylePresent = present;
}

void CSvgNodeResource::Set_font_weight(const char16_t *text, bool present) {
  CopyFixedText(m_szFontWeight, text);
  m_bFontWeightPresent = present;
}

void CSvgNodeResource::Set_alignment_baseline(const char16_t *text, bool present) {
  CopyFixedText(m_szAlignmentBaseline, text);
  m_bAlignmentBaselinePresent = present;
}

unsigned char *CSvgNodeResource::Get_color() {
  return RefreshColor(m_szColorText, m_szColorParsed, m_color);
}

void CSvgNodeResource::Set_color(unsigned char r, unsigned char g, unsigned char b, bool present) {
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  m_bColorPresent = present;
  WriteColorText(m_szColorText, m_color);
}

// The background has no text copy beside its bytes, so nothing has to be parsed or kept in step,
// and GetStyleValue reads the bytes directly.
void CSvgNodeResource::Set_background_color(unsigned char r, unsigned char g, unsigned char b,
                                            bool present) {
  m_background[0] = r;
  m_background[1] = g;
  m_background[2] = b;
  m_bBackgroundColorPresent = present;
}

void CSvgNodeResource::Set_stroke_width(float value, bool present) {
  m_fStrokeWidth = value;
  m_bStrokeWidthPresent = present;
}

// Expects one of the line cap codes that MatchLineCap yields; an unknown code is stored but
// written as "butt".
void CSvgNodeResource::Set_stroke_linecap(int value, bool present) {
  m_nStrokeLinecap = value;
  m_bStrokeLinecapPresent = present;
}

void CSvgNodeResource::Set_stroke_linejoin(int value, bool present) {
  m_nStrokeLinejoin = value;
  m_bStrokeLinejoinPresent = present;
}

// The dash list is kept as text and not parsed, so it goes back out as it was stored.
void CSvgNodeResource::Set_stroke_dasharray(const char16_t *text, bool present) {
  CopyFixedText(m_szStrokeDasharray, text);
  m_bStrokeDasharrayPresent = present;
}
