/*
 * Converts between file times and their date-time text by way of calendar fields. Formatting
 * writes seven numbers, and parsing reads up to seven back in the same order, so a text made here
 * reads back to the same millisecond.
 */
#include "sdk/core/DateTimeText.h"

#include "platform/StringNumber.h"

CString FileTimeToDateTimeText(qm::FileTime time) {
  const std::optional<qm::SystemTime> fields = qm::FileTimeToSystemTime(time);
  if (!fields)
    return CString();
  CString text;
  text.Format(u"%04d-%02d-%02d %02d:%02d:%02d.%03d", fields->year, fields->month, fields->day,
              fields->hour, fields->minute, fields->second, fields->milliseconds);
  return text;
}

qm::FileTime DateTimeTextToFileTime(const CString &text) {
  // Starting from zeros makes a bare date mean midnight.
  int values[7] = {0, 0, 0, 0, 0, 0, 0};
  int pos = 0;
  for (int &value : values) {
    const CString token = text.Tokenize(u". -:", pos);
    // The position turns negative once no token is left, and the remaining fields keep their
    // zeros.
    if (pos < 0)
      break;
    value = qm::ReadInt(token);
  }
  qm::SystemTime fields;
  fields.year = values[0];
  fields.month = values[1];
  fields.day = values[2];
  fields.hour = values[3];
  fields.minute = values[4];
  fields.second = values[5];
  fields.milliseconds = values[6];
  // 0 is also the count of 1601-01-01 00:00:00.000, so the result alone does not tell that time
  // from an invalid text.
  return qm::SystemTimeToFileTime(fields).value_or(0);
}
