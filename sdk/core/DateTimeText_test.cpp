/*
 * Checks that file times survive the trip to text and back, and how incomplete or impossible texts
 * are read. The round-trip cases build the expected time from separate fields, so neither
 * direction is tested only against the other.
 */
#include "sdk/core/DateTimeText.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
  int year, month, day, hour, minute, second, ms;
  const char16_t *text;
};

TEST(DateTimeText, FileTimesRoundTripToTheMillisecond) {
  // The cases take in the start of the count, a leap day, numbers that need zero padding and a
  // five-digit year, which shows that %04d sets a minimum width.
  const TimeCase cases[] = {
      {1601, 1, 1, 0, 0, 0, 0, u"1601-01-01 00:00:00.000"},
      {2024, 2, 29, 23, 59, 59, 999, u"2024-02-29 23:59:59.999"},
      {1999, 12, 31, 7, 5, 3, 42, u"1999-12-31 07:05:03.042"},
      {30827, 12, 31, 23, 59, 59, 999, u"30827-12-31 23:59:59.999"},
  };
  for (const TimeCase &c : cases) {
    qm::SystemTime fields;
    fields.year = c.year;
    fields.month = c.month;
    fields.day = c.day;
    fields.hour = c.hour;
    fields.minute = c.minute;
    fields.second = c.second;
    fields.milliseconds = c.ms;
    const qm::FileTime time = qm::SystemTimeToFileTime(fields).value();
    EXPECT_EQ(FileTimeToDateTimeText(time), c.text);
    EXPECT_EQ(DateTimeTextToFileTime(c.text), time);
  }
}

TEST(DateTimeText, MissingAndInvalidFields) {
  EXPECT_EQ(DateTimeTextToFileTime(u"2024-03-01"),
            DateTimeTextToFileTime(u"2024-03-01 00:00:00.000"));
  EXPECT_EQ(FileTimeToDateTimeText(DateTimeTextToFileTime(u"2024-03-01 8:5")),
            u"2024-03-01 08:05:00.000");
  // A run of separators counts as one, so no empty field slips in between.
  EXPECT_EQ(FileTimeToDateTimeText(DateTimeTextToFileTime(u"2024--03::01  12")),
            u"2024-03-01 12:00:00.000");
  // Month 0 is no valid date, 1500 lies before the count starts, and an empty text leaves every
  // field 0.
  EXPECT_EQ(DateTimeTextToFileTime(u"2024-00-01"), 0);
  EXPECT_EQ(DateTimeTextToFileTime(u"1500-01-01"), 0);
  EXPECT_EQ(DateTimeTextToFileTime(u""), 0);
  EXPECT_EQ(FileTimeToDateTimeText(-1), u"");
}

} // namespace
