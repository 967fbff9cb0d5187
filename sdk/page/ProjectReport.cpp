/*
 * Passes a message on to a project, or drops it without one.
 */
#include "sdk/page/ProjectReport.h"

#include "sdk/page/PageProjectServices.h"

void ReportTo(CPageProjectServices *project, const CString &message, const CString &object) {
  if (project != nullptr)
    project->ReportMessage(message, object);
}
