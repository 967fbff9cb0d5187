/*
 * Keeps a structure declaration's description through reading, cloning and saving; the base class
 * is asked first for each attribute, and only "desc" is added here.
 */
#include "sdk/svg/SvgNodePgStruct.h"

#include "sdk/core/FixedText.h"
#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

CSvgNodePgStruct::CSvgNodePgStruct() {
  Set_pg_type(DEF_NODE_PG_STRUCT);
  Set_pg_nodename(SharedText<u"pg-struct">());
}

CSvgNodePgStruct::~CSvgNodePgStruct() = default;

void CSvgNodePgStruct::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  // A source of another class gives null here, so only the base part is copied and this node keeps
  // its own description.
  if (auto *declaration = dynamic_cast<CSvgNodePgStruct *>(source))
    Set_desc(declaration->m_szDesc);
}

bool CSvgNodePgStruct::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (!IsAttributeName(name, u"desc"))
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
  CopyFixedText(m_szDesc, text);
}
