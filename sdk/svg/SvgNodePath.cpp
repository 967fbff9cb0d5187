/*
 * Reads, describes and saves a path node: its outline text d, its fill, a shape type and an
 * optional text. Names go to CSvgNodeGbase first, then to the fill, then to the path's own
 * attributes and last to the text part. The shape type is held as a code and as a text, and saving
 * writes the text.
 */
#include "sdk/svg/SvgNodePath.h"

#include "platform/StringNumber.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

CSvgNodePath::CSvgNodePath() {
  Set_pg_type(DEF_NODE_PATH);
  Set_pg_nodename(SharedText<u"path">());
  Set_stroke_width(2, false);
}

CSvgNodePath::~CSvgNodePath() = default;

void CSvgNodePath::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePath *>(source);
  if (other == nullptr)
    return;
  CopyFill(*other);
  SetExtType(other->m_nExtType);
  // Must follow SetExtType, which may write the standard name of the code; the source's own text
  // then replaces it.
  std::copy(std::begin(other->m_szExtType), std::end(other->m_szExtType), std::begin(m_szExtType));
  m_strD = other->m_strD;
  // A copied outline counts as given, whatever the flag of the source.
  m_bPresentD = true;
  // When the source has its text switched off, this node keeps its own text settings.
  if (other->Get_use_text()) {
    const unsigned char *color = other->Get_text_color();
    const unsigned char red = color[0], green = color[1], blue = color[2];
    static_cast<CSvgText &>(*this) = static_cast<const CSvgText &>(*other);
    Set_text_color(red, green, blue);
  }
}

bool CSvgNodePath::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeFill(key, var))
    return true;
  if (key == u"d"sv) {
    DescribeValue(var, &m_strD);
    return true;
  }
  if (GetTextAttribute(name, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodePath::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // A view of the value; a text is made only where one is kept.
  const char16_t *text = value != nullptr ? value : u"";
  if (ReadFill(*this, key, text, false))
    return true;
  if (key == u"d"sv) {
    Set_d(text, true);
    return true;
  }
  if (key == u"data-type"sv) {
    SetParsingExtType(CString(text));
    return true;
  }
  if (key == u"use-text"sv) {
    CString lower = text;
    // Only "true", in any letter case, switches the text on; "1" or an empty value switches it
    // off.
    Set_use_text(lower.MakeLower() == u"true");
    return true;
  }
  return SetTextAttribute(name, value);
}

void CSvgNodePath::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"d", m_strD);
  for (const auto &[key, text] : SavedFill(*this, u"%4.2f", false))
    WriteAttribute(file, prefix, key, text);
  WriteAttribute(file, prefix, u"data-type", CString(m_szExtType));
  SaveTextAttribute(file, prefix);
}

void CSvgNodePath::SetExtType(int code) {
  m_nExtType = code;
  // A code without a name changes the code alone and leaves the former text.
  if (const char16_t *name = ExtShapeTypeName(code))
    SetExtTypeString(name);
}

void CSvgNodePath::SetExtTypeString(const char16_t *text) {
  CopyText(m_szExtType, kExtTypeTextSize, text);
}

void CSvgNodePath::SetParsingExtType(CString text) {
  const int code = ExtShapeTypeCode(text.View());
  // An unknown word empties the text but keeps the former code.
  if (code == 0) {
    m_szExtType[0] = u'\0';
    return;
  }
  m_nExtType = code;
  SetExtTypeString(text);
}
