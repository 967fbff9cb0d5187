/*
 * Reads, describes and saves the text attributes of a shape. All three ways in stop at once while
 * m_bUseText is false, so Set_use_text has to come before SetTextAttribute, which does not take
 * "use-text" itself. Reading and saving share the alignment tables, which keeps word and code
 * paired both ways, while GetTextAttribute gives out the fields themselves.
 */
#include "sdk/svg/SvgText.h"

#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/core/XmlEscape.h"
#include "sdk/svg/SvgFieldTable.h"

#include <algorithm>
#include <string_view>

namespace {

// Pairs an attribute word with its stored code. The words must view whole string literals, since
// KeywordOf returns word.data() as zero-terminated text.
struct Keyword {
  std::u16string_view word;
  int code;
};

constexpr Keyword kFontStyles[] = {{u"normal", 0}, {u"italic", 1}, {u"oblique", 2}};
constexpr Keyword kHorizontalAligns[] = {{u"left", 0}, {u"center", 1}, {u"right", 2}};
// The vertical codes carry on from the horizontal ones instead of starting at 0. A vertical field
// set to 0, 1 or 2 matches no entry and is saved as the fallback, "top".
constexpr Keyword kVerticalAligns[] = {{u"top", 3}, {u"middle", 4}, {u"bottom", 5}};

// Stores the code of the word when it is in the table; leaves the field otherwise.
template <std::size_t N>
void MatchKeyword(const Keyword (&table)[N], const CString &word, int &field) {
  // An unknown word such as "justify" matches nothing, so an alignment of 1 stays 1.
  for (const Keyword &keyword : table)
    if (keyword.word == word.View())
      field = keyword.code;
}

// The keyword of a code, or the table's fallback word for any other code.
template <std::size_t N>
const char16_t *KeywordOf(const Keyword (&table)[N], int code, const char16_t *fallback) {
  for (const Keyword &keyword : table)
    if (keyword.code == code)
      return keyword.word.data();
  return fallback;
}

CString EscapeAttribute(const CString &value) {
  // Of the control characters only the line feed becomes a reference here, as page files
  // have always had it.
  CString text = EscapeXmlText(value);
  // The quote and the line feed are replaced after the general escaping, which would otherwise
  // turn the ampersand of these new references into "&amp;".
  text.Replace(u"\"", u"&quot;");
  text.Replace(u"\n", u"&#10;");
  return text;
}

// Writes one attribute with the prefix and a space before it, so the prefix is repeated for each
// attribute. A null prefix counts as empty, and a null file makes the call do nothing.
void Write(qm::Writer *file, const char16_t *prefix, const char16_t *name, const CString &value) {
  if (file == nullptr)
    return;
  CString piece;
  piece.Format(u"%s %s=\"%s\"", prefix ? prefix : u"", name, EscapeAttribute(value));
  file->WriteText(piece);
}

} // namespace

CSvgText::CSvgText() : m_strFontFamily(u"Arial") {}

CSvgText::~CSvgText() = default;

bool CSvgText::SetTextAttribute(const char16_t *name, const char16_t *value) {
  if (!m_bUseText || name == nullptr)
    return false;
  // Names are compared exactly, so "Text" is refused.
  const std::u16string_view key(name);
  const CString text(value);
  if (key == u"font-family")
    m_strFontFamily = text;
  else if (key == u"font-weight")
    m_strFontWeight = text;
  else if (key == u"text")
    m_strText = text;
  else if (key == u"font-size")
    m_fFontSize = static_cast<float>(qm::ReadFloat(text));
  else if (key == u"text-opacity")
    m_fTextOpacity = static_cast<float>(qm::ReadFloat(text));
  else if (key == u"font-style")
    MatchKeyword(kFontStyles, text, m_nFontStyle);
  else if (key == u"horizontal-align")
    MatchKeyword(kHorizontalAligns, text, m_nHorizontalAlign);
  else if (key == u"vertical-align")
    MatchKeyword(kVerticalAligns, text, m_nVerticalAlign);
  else if (key == u"text-color")
    m_textColor.Read(text);
  else
    return false;
  return true;
}

bool CSvgText::GetTextAttribute(const char16_t *name, VariableStruct *var) {
  if (!m_bUseText || name == nullptr || var == nullptr)
    return false;
  // Each entry pairs a name with the field's address, so a caller may write through var without a
  // setter. For the colour that changes the text, and Get_text_color brings the bytes up to date
  // later.
  return DescribeField({{u"font_family", &m_strFontFamily},
                        {u"font_weight", &m_strFontWeight},
                        {u"text", &m_strText},
                        {u"textContent", &m_strText},
                        {u"text_color", &m_textColor},
                        {u"font_size", &m_fFontSize},
                        {u"text_opacity", &m_fTextOpacity},
                        {u"font_style", &m_nFontStyle},
                        {u"horizontal_align", &m_nHorizontalAlign},
                        {u"vertical_align", &m_nVerticalAlign}},
                       name, var);
}

void CSvgText::SaveTextAttribute(qm::Writer *file, const char16_t *prefix) {
  if (!m_bUseText)
    return;
  // This goes out first because a reader that takes the attributes in order must switch the text
  // on before SetTextAttribute accepts the others.
  Write(file, prefix, u"use-text", u"true");
  Write(file, prefix, u"text", m_strText);
  Write(file, prefix, u"font-family", m_strFontFamily);
  CString number;
  // The width of 4 pads short numbers with a space, so 0 is written as " 0.0". One decimal is
  // kept: a size of 12.25 does not survive a save exactly.
  number.Format(u"%4.1f", m_fFontSize);
  Write(file, prefix, u"font-size", number);
  // An empty weight is left out, and a new text reading the result keeps its own empty weight.
  if (!m_strFontWeight.IsEmpty())
    Write(file, prefix, u"font-weight", m_strFontWeight);
  Write(file, prefix, u"font-style",
        m_nFontStyle == 1   ? u"italic"
        : m_nFontStyle == 2 ? u"oblique"
                            : u"normal");
  // The colour is written from its bytes, so a colour given as a name is saved in the rgb form.
  Write(file, prefix, u"text-color", ColorToRgbText(Get_text_color()));
  number.Format(u"%4.2f", m_fTextOpacity);
  Write(file, prefix, u"text-opacity", number);
  // Both are always written: a text read without them is centred and middle, so leaving out
  // left or top lost it at the next read.
  Write(file, prefix, u"horizontal-align",
        KeywordOf(kHorizontalAligns, m_nHorizontalAlign, u"left"));
  Write(file, prefix, u"vertical-align", KeywordOf(kVerticalAligns, m_nVerticalAlign, u"top"));
}

unsigned char *CSvgText::Get_text_color() {
  return m_textColor.Get();
}

void CSvgText::Set_text_color(unsigned char red, unsigned char green, unsigned char blue) {
  m_textColor.Set(red, green, blue);
}
