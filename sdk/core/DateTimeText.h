#pragma once
// The date-time text of database dialogs and chart labels, "%04d-%02d-%02d %02d:%02d:%02d.%03d",
// for a FILETIME count (100 ns units since 1601-01-01); no time zone is applied either way.
#include "platform/String.h"
#include "platform/Time.h"

// The text of a file time; empty for a negative count.
CString FileTimeToDateTimeText(qm::FileTime time);
// The file time of a text split at '.', ' ', '-' and ':' into year, month, day, hour, minute,
// second and milliseconds (missing fields read 0); 0 when the fields form no valid time.
qm::FileTime DateTimeTextToFileTime(const CString &text);
