#pragma once
// The report path of the array library: every message goes to the active project's message
// report (the host's debug callback and the runtime debug window); with no active project it
// is dropped.
#include "platform/String.h"

void ReportVarixMessage(const CString &text);
