#include "sdk/svg/ProjectReport.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"

void ReportToProject(const CSvgHandler *page, const CString &message, const CString &object) {
  CQMRProject *project = page != nullptr ? page->GetProjectClass() : nullptr;
  if (project == nullptr)
    project = GetActiveProject();
  if (project != nullptr)
    project->ReportMessage(message, object);
}
