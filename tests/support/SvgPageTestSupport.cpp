/*
 * Builds the bare in-memory page that tests fill with nodes, and copies out a project's report
 * messages.
 */
#include "tests/support/SvgPageTestSupport.h"

#include "sdk/project/QMRProject.h"

TestPage::TestPage(CQMRProject *project, ProjectFileKind fileType, const char16_t *relativeName) {
  SetActiveProject(project);
  SetProjectClass(project);
  SetRelativeFileName(relativeName);
  m_nSvgFileType = fileType;
  // Add falls back to this root when given a null parent.
  m_pRootObject = CreateSvgObjectType(DEF_NODE_SVG, nullptr);
}

std::vector<CString> ReportTexts(const CQMRProject &project) {
  std::vector<CString> texts;
  for (const auto &report : project.GetReports())
    texts.push_back(report.message);
  return texts;
}
