/*
 * Hands library messages to whichever project is active at the call.
 */
#include "sdk/varix/VarixReport.h"

#include "sdk/project/VarixProjectServices.h"

void ReportVarixMessage(const CString &text) {
  if (CVarixProjectServices *project = GetActiveVarixProject())
    project->ReportMessage(text, CString());
}
