#include "sdk/project/DataPageHandler.h"

#include "sdk/core/FixedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"

namespace {

CString Key(const char16_t *fileName) {
  CString key = fileName;
  key.MakeLower();
  return key;
}

} // namespace

PageFileStruct::PageFileStruct() = default;

PageFileStruct::~PageFileStruct() = default;

CDataPageHandler::CDataPageHandler(CQMRProject *project) : m_pProject(project) {}

CDataPageHandler::~CDataPageHandler() = default;

void CDataPageHandler::AddPageFile(const char16_t *attribute, const char16_t *fileName) {
  auto record = std::make_unique<PageFileStruct>();
  CopyFixedText(record->szAttributeName, attribute);
  CopyFixedText(record->szFileName, fileName);
  record->pSvgHandler = std::make_unique<CSvgHandler>();
  CSvgHandler &page = *record->pSvgHandler;
  page.SetProjectClass(m_pProject);
  page.SetRelativeFileName(record->szFileName);
  page.SetGlobalClass(m_pGlobalClass);
  page.SetPageClass(this);
  qm::ScopedLock lock(m_lock);
  m_nameMap[Key(record->szFileName)] = record.get();
  m_pages.push_back(std::move(record));
}

CSvgHandler *CDataPageHandler::GetPageClass(const char16_t *fileName) {
  qm::ScopedLock lock(m_lock);
  const auto found = m_nameMap.find(Key(fileName));
  if (found == m_nameMap.end() || found->second->nKind != 0)
    return nullptr;
  return found->second->pSvgHandler.get();
}

CSvgNodeBase *CDataPageHandler::GetPageVariableNode(const char16_t *name) {
  qm::ScopedLock lock(m_lock);
  for (const auto &[key, record] : m_nameMap) {
    if (key.IsEmpty() || record->pSvgHandler == nullptr)
      continue;
    if (CSvgNodeBase *node = record->pSvgHandler->GetPageVariableNode(name))
      return node;
  }
  return nullptr;
}

bool CDataPageHandler::GetSymbolPinPointer(const CString &useId, const CString &pinName,
                                           VariableStruct *var) {
  qm::ScopedLock lock(m_lock);
  for (const auto &[key, record] : m_nameMap) {
    CSvgHandler *page = record->pSvgHandler.get();
    if (key.IsEmpty() || page == nullptr || page->GetRootObject() == nullptr)
      continue;
    page->GetSymbolLocalPinPointer(page->GetRootObject(), useId, pinName, var);
    if (var->pValue != nullptr)
      return true;
  }
  return false;
}
