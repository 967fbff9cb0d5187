#pragma once
// The one way page code reports to the user: through the project the page belongs to, or the
// active project for a page without one.
#include "platform/String.h"

class CPageProjectServices;
class CSvgHandler;

// Hands message and object (an id, "#" and an id, or empty) to page's project; to the active
// project when page is null or bound to no project; nowhere without either.
void ReportToProject(const CSvgHandler *page, const CString &message,
                     const CString &object = CString());
// The same to that project alone; nowhere when it is null.
void ReportTo(CPageProjectServices *project, const CString &message,
              const CString &object = CString());
