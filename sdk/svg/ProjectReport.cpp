/*
 * Chooses the receiver anew on each call and passes it to ReportTo even when both lookups give
 * null.
 */
#include "sdk/svg/ProjectReport.h"

#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgHandler.h"

void ReportToProject(const CSvgHandler *page, const CString &message, const CString &object) {
  CPageProjectServices *project = page != nullptr ? page->GetProjectClass() : nullptr;
  ReportTo(project != nullptr ? project : GetActivePageProject(), message, object);
}
