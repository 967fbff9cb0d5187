#pragma once
// The one way page code reports to the user: through the project the page belongs to.
#include "platform/String.h"

class CPageProjectServices;

// Hands message and object (an id, "#" and an id, or empty) to that project; nowhere when it
// is null.
void ReportTo(CPageProjectServices *project, const CString &message,
              const CString &object = CString());
