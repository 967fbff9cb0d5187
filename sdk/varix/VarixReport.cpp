#include "sdk/varix/VarixReport.h"

#include "sdk/project/QMRProject.h"

void ReportVarixMessage(const CString &text) {
  if (CQMRProject *project = GetActiveProject())
    project->ReportMessage(text, CString());
}
