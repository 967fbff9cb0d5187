#include "sdk/project/DataGlobalHandler.h"

#include "sdk/core/TextConvert.h"
#include "sdk/project/PageFileRecords.h"

CDataGlobalHandler::CDataGlobalHandler(CQMRProject *project) : m_pProject(project) {}

CDataGlobalHandler::~CDataGlobalHandler() = default;

void CDataGlobalHandler::AddGlobalFile(const char16_t *attribute, const char16_t *fileName) {
  AppendFileRecord(m_files, m_pProject, attribute, fileName);
}

CSvgHandler *CDataGlobalHandler::GetGlobalClass(const char16_t *fileName) {
  return FindFileRecordPage(m_files, fileName);
}

CSvgNodeBase *CDataGlobalHandler::GetGlobalVariableNode(const char16_t *path) {
  const CString base = GetVariableBaseName(path);
  for (const auto &record : m_files)
    if (CSvgNodeBase *node = record->svgHandler.GetVariableFromMapList(base))
      return node;
  return nullptr;
}
