#include "sdk/project/DataHmiHandler.h"

#include "sdk/project/PageFileRecords.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

CSvgNodeBase *FindLibrarySymbol(CSvgHandler &page, const CString &id) {
  CSvgNodeBase *root = page.GetRootObject();
  if (root == nullptr)
    return nullptr;
  CSvgNodeBase *defs = root->Get_pg_type() == DEF_NODE_DEFS ? root : nullptr;
  for (CSvgNodeBase *child = root->GetFirstChild(); defs == nullptr && child != nullptr;
       child = child->GetNextSibling())
    defs = page.GetDefsNode(child);
  if (defs == nullptr)
    return nullptr;
  if (defs->Get_pg_type() == DEF_NODE_SYMBOL && id == defs->Get_id())
    return defs;
  for (CSvgNodeBase *child = defs->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeSymbol *symbol = page.GetDefsSymbolNode(child, id))
      return symbol;
  return nullptr;
}

CDataHmiHandler::CDataHmiHandler(CQMRProject *project) : m_pProject(project) {}

CDataHmiHandler::~CDataHmiHandler() = default;

void CDataHmiHandler::AddHmiFile(const char16_t *attribute, const char16_t *fileName) {
  AppendFileRecord(m_files, m_pProject, attribute, fileName);
}

CSvgHandler *CDataHmiHandler::GetHmiClass(const char16_t *fileName) {
  return FindFileRecordPage(m_files, fileName);
}

CSvgNodeBase *CDataHmiHandler::FindSymbolNode(const CString &id) {
  for (const auto &record : m_files)
    if (CSvgNodeBase *symbol = FindLibrarySymbol(record->svgHandler, id))
      return symbol;
  return nullptr;
}
