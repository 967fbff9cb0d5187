#include "sdk/project/DataLogicHandler.h"

#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/PageFileRecords.h"

CDataLogicHandler::CDataLogicHandler(CQMRProject *project) : m_pProject(project) {}

CDataLogicHandler::~CDataLogicHandler() = default;

void CDataLogicHandler::AddLogicFile(const char16_t *attribute, const char16_t *fileName) {
  AppendFileRecord(m_files, m_pProject, attribute, fileName);
}

CSvgHandler *CDataLogicHandler::GetLogicClass(const char16_t *fileName) {
  return FindFileRecordPage(m_files, fileName);
}

CSvgNodeBase *CDataLogicHandler::FindSymbolNode(const CString &id, const CString &taskName) {
  for (const auto &record : m_files) {
    if (!taskName.IsEmpty() && taskName != record->szTaskName)
      continue;
    if (CSvgNodeBase *symbol = FindLibrarySymbol(record->svgHandler, id))
      return symbol;
  }
  return nullptr;
}
