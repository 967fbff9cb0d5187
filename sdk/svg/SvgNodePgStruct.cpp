#include "sdk/svg/SvgNodePgStruct.h"

#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <iterator>
#include <string_view>

CSvgNodePgStruct::CSvgNodePgStruct() {
  Set_pg_type(DEF_NODE_PG_STRUCT);
  Set_pg_nodename(u"pg-struct");
}

CSvgNodePgStruct::~CSvgNodePgStruct() = default;

void CSvgNodePgStruct::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  if (auto *declaration = dynamic_cast<CSvgNodePgStruct *>(source))
    Set_desc(declaration->m_szDesc);
}

bool CSvgNodePgStruct::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"desc")
    return false;
  Set_desc(value);
  return true;
}

void CSvgNodePgStruct::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  const CString type(Get_type());
  if (!type.IsEmpty())
    WriteAttribute(file, prefix, u"type", type);
  WriteAttribute(file, prefix, u"desc", CString(m_szDesc));
}

void CSvgNodePgStruct::Set_desc(const char16_t *text) {
  const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
  const size_t n = std::min(view.size(), std::size(m_szDesc) - 1);
  std::copy_n(view.data(), n, m_szDesc);
  m_szDesc[n] = u'\0';
}
