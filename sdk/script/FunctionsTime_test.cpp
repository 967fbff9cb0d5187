/*
 * Runs GetTime and GetDateTimeString through a Lua and a JavaScript engine that share one project,
 * and expects the same text from both. One test freezes the system clock to check the format
 * names; the other drives the elapsed time counter to tell calls that take a new time from calls
 * that repeat the stored one. In the second test the order of calls matters, because each fresh
 * reading becomes the stored time of later calls.
 */
#include "sdk/script/FunctionsTime.h"

#include "platform/Time.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/InterfaceLua.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TimeFunctionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(lua.Initialize(&project));
    js.Initialize(&project);
  }
  // Calls through the Lua state as a page script does, page and object first.
  std::string Eval(const std::u16string &expression) {
    return qm::ToUtf8(lua.ExecuteLuaScript(
        expression.c_str(), {{u"GetTime", 1}, {u"GetDateTimeString", 1}, {u"string.format", 1}}));
  }
  std::string Text(const std::u16string &format) {
    return Eval(u"GetDateTimeString('p', 'o', '" + format + u"')");
  }
  // The same through the JavaScript context.
  std::string JsEval(const std::u16string &expression) {
    return qm::ToUtf8(js.ExecuteText(expression.c_str()));
  }
  std::string JsText(const std::u16string &format) {
    return JsEval(u"GetDateTimeString('p', 'o', '" + format + u"')");
  }

  // Declared before the engines, so it is destroyed after them; both were initialized with its
  // address.
  CQMRProject project;
  CInterfaceLua lua;
  CInterfaceJS js;
};

// The date is fixed at 2026-12-14, so the cases differ in the time of day alone.
qm::FileTime At(int hour, int minute, int second, int milliseconds) {
  qm::SystemTime fields;
  fields.year = 2026;
  fields.month = 12;
  fields.day = 14;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  fields.milliseconds = milliseconds;
  return qm::SystemTimeToFileTime(fields).value();
}

TEST_F(TimeFunctionsTest, FormatNamesCutTheSystemTimeInUtc) {
  qm::ManualClock clock(At(3, 58, 1, 123));
  project.SetTimeMode(ProjectTimeMode::System);
  const struct {
    const char16_t *format;
    const char *text;
  } cases[] = {
      {u"yyyy-mm-dd", "2026-12-14"},
      {u"yyyy-mm", "2026-12"},
      {u"yyyy", "2026"},
      {u"yy-mm-dd", "26-12-14"},
      {u"yy-mm", "26-12"},
      {u"yy", "26"},
      {u"hh:mm:ss.ms", "03:58:01.123"},
      {u"hh:mm:ss", "03:58:01"},
      {u"yyyy-mm-dd hh:mm:ss.ms", "2026-12-14 03:58:01.123"},
      {u"yyyy-mm-dd hh:mm:ss", "2026-12-14 03:58:01"},
      {u"yy-mm-dd hh:mm:ss.ms", "26-12-14 03:58:01.12"},
      {u"yy-mm-dd hh:mm:ss", "26-12-14 03:58:01"},
      {u"YY", "2026-12-14 03:58:01.123"}, // names compare with letter case
      {u"nonsense", "2026-12-14 03:58:01.123"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Text(c.format), c.text) << qm::ToUtf8(c.format);
    EXPECT_EQ(JsText(c.format), c.text) << qm::ToUtf8(c.format);
  }
  // "number" is the whole count, the one GetTime gives.
  const std::string number = Text(u"number");
  // Digits alone rule out a decimal point or an exponent in the text.
  EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
  // Lua's default text of so large a float has an exponent; '%.0f' writes the whole count.
  EXPECT_EQ(number, Eval(u"string.format('%.0f', GetTime())"));
  EXPECT_EQ(JsText(u"number"), number);
  EXPECT_EQ(JsEval(u"GetTime('p', 'o').toFixed(0)"), number);
  // 987 tells a cut from rounding: the cut gives .98, rounding would give .99.
  clock.SetSystemNow(At(12, 0, 0, 987));
  EXPECT_EQ(Text(u"yy-mm-dd hh:mm:ss.ms"), "26-12-14 12:00:00.98");
  EXPECT_EQ(JsText(u"yy-mm-dd hh:mm:ss.ms"), "26-12-14 12:00:00.98");
}

TEST_F(TimeFunctionsTest, RunTimeCountsFrom1601AndOtherCountsReadTheLastTime) {
  project.SetTimeMode(ProjectTimeMode::Elapsed);
  // 90500 milliseconds are 1 minute 30.5 seconds.
  project.SetProjectTimeCounter(90500);
  EXPECT_EQ(Text(u"yyyy-mm-dd hh:mm:ss.ms"), "1601-01-01 00:01:30.500");
  EXPECT_EQ(Text(u"hh:mm:ss"), "00:01:30");
  // 90500 ms times 10,000 units of 100 ns gives 905000000. This call also stores the time that the
  // next checks read back.
  EXPECT_EQ(Eval(u"string.format('%.0f', GetTime())"), "905000000");
  // No format and two values both read the stored time without taking a new one.
  project.SetProjectTimeCounter(1000);
  EXPECT_EQ(Eval(u"GetDateTimeString('p', 'o')"), "1601-01-01 00:01:30.500");
  EXPECT_EQ(Eval(u"GetDateTimeString('p', 'o', 'yy', 'x')"), "1601-01-01 00:01:30.500");
  EXPECT_EQ(Eval(u"GetDateTimeString('p', 'o', 5)"), "1601-01-01 00:00:01.000")
      << "a number is a name of no format: a fresh standard text";
  project.SetProjectTimeCounter(90500);
  EXPECT_EQ(JsText(u"hh:mm:ss"), "00:01:30");
  EXPECT_EQ(JsEval(u"GetTime('p', 'o')"), "905000000");
  project.SetProjectTimeCounter(2000);
  // The counter stands at 2 seconds, yet the text shows the 90.5 seconds that the GetTime call
  // above stored.
  EXPECT_EQ(JsEval(u"GetDateTimeString('p', 'o')"), "1601-01-01 00:01:30.500");
  EXPECT_EQ(JsEval(u"GetDateTimeString('p', 'o', 'yy', 'x')"), "1601-01-01 00:01:30.500");
  // The wrong letter case matches no format, but three arguments still take a new time, hence 2
  // seconds.
  EXPECT_EQ(JsEval(u"GetDateTimeString('p', 'o', 'YY')"), "1601-01-01 00:00:02.000");
}

} // namespace
