#pragma once
// A 2D page's reports: through the project the page belongs to, or the active project for a
// page without one.
#include "platform/String.h"
#include "sdk/page/ProjectReport.h"

class CSvgHandler;

// Hands message and object (an id, "#" and an id, or empty) to page's project; to the active
// project when page is null or bound to no project; nowhere without either.
void ReportToProject(const CSvgHandler *page, const CString &message,
                     const CString &object = CString());
