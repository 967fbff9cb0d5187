#pragma once
// Identifiers given to elements created without one.
#include "platform/String.h"

// A new identifier: "ID_" and the current time in seconds as six base-62 digits; identifiers
// made within one second get a decimal counter appended from the second one on (0, 1, ...).
// Safe to call from any thread.
CString MakeUniqueObjectId();
