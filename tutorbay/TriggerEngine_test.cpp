/*
 * Drives the trigger engine by hand, one RunPass call at a time, against a test project's database
 * and live variables. Each case stores rows, loads them, activates triggers by name and then
 * checks the variables written or the flags and counts in a copy of the table. The thread is never
 * started, so the number of passes is exact and stands in for elapsed seconds.
 */
#include "tutorbay/TriggerEngine.h"

#include "tutorbay/InstructorTestProject.h"
#include "tutorbay/ValueText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tutorbay {
namespace {

// Holds bare pointers, so a text built at run time must outlive the Store call, which copies it
// into the query's values.
struct Row {
  const char16_t *name;
  const char16_t *left;
  const char16_t *symbol;
  const char16_t *right;
  const char16_t *type;
  const char16_t *variable;
  const char16_t *delay;
  const char16_t *duration;
  const char16_t *initial;
  const char16_t *finalValue;
};

class TriggerPasses : public test::InstructorProject {
protected:
  void SetUp() override {
    InstructorProject::SetUp();
    // Fixes the separator so that texts such as ".5" and the "%g" results do not depend on an
    // earlier setting.
    SetDecimalSeparator('.');
  }
  void Store(const Row &row) {
    RunInstructorQuery(u"INSERT INTO trigger_list (Name, condition_left, condition_symbol, "
                       u"condition_right, command_type, variable, delay, duration, initial, "
                       u"final) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {CString(row.name), CString(row.left), CString(row.symbol),
                        CString(row.right), CString(row.type), CString(row.variable),
                        CString(row.delay), CString(row.duration), CString(row.initial),
                        CString(row.finalValue)});
  }
  std::string Text(const char16_t *name) {
    const VariableStruct v = Live(name);
    // Converted to UTF-8 so that a failed comparison prints readable text.
    return qm::Utf16ToUtf8(FormatElementValue(v.pValue, v.type).View());
  }

  TriggerEngine m_engine;
};

TEST(TriggerConditions, RightTextsAndSymbolsAreClassified) {
  struct Case {
    const char16_t *text;
    bool number;
  };
  // An exponent is not accepted as a number, so "1e3" is later taken for a variable name.
  const Case cases[] = {{u"12", true},    {u"-3", true},   {u".5", true},  {u"+2.5", true},
                        {u"1.2.3", true}, {u"1e3", false}, {u"1-", false}, {u"--1", false},
                        {u"true", false}, {u"", false}};
  for (const Case &c : cases)
    EXPECT_EQ(IsConditionNumber(c.text), c.number) << qm::Utf16ToUtf8(c.text);
  // The last symbol is unknown and falls back to 1, the same as ">".
  const char16_t *symbols[] = {u">", u">=", u"<", u"<=", u"==", u"!=", u"=>"};
  const int ops[] = {1, 2, 3, 4, 5, 6, 1};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(ConditionOperator(symbols[i]), ops[i]);
  SetDecimalSeparator('.');
  TriggerRecord record;
  record.conditionRight = u"1.2.3";
  TriggerEngine::ClassifyRight(record);
  EXPECT_FALSE(record.rightIsVariable);
  // The check lets "1.2.3" through as a number, and reading it stops at the second point.
  EXPECT_DOUBLE_EQ(ReadNumber(record.conditionRight), 1.2);
  record.conditionRight = u"1e3";
  TriggerEngine::ClassifyRight(record);
  EXPECT_TRUE(record.rightIsVariable);
  EXPECT_EQ(record.conditionRight, CString(u"1E3"));
}

TEST_F(TriggerPasses, EachSymbolFiresOnItsComparisonWithLevelSeven) {
  struct Case {
    const char16_t *symbol;
    const char16_t *right;
    bool fires;
  };
  const Case cases[] = {{u">", u"6", true},   {u">", u"7", false}, {u">=", u"7", true},
                        {u"<", u"7", false},  {u"<=", u"7", true}, {u"==", u"7", true},
                        {u"!=", u"7", false}, {u"??", u"6", true}, {u"<", u".5", false},
                        {u">", u"-3", true}};
  int n = 0;
  for (const Case &c : cases) {
    CString name;
    name.Format(u"t%d", n++);
    Store(
        {name, u"level", c.symbol, c.right, u"set value digital", u"amount", u"0", u"", u"", u"1"});
  }
  m_engine.Load();
  for (int i = 0; i < n; ++i) {
    CString name;
    name.Format(u"t%d", i);
    m_engine.Activate(name);
  }
  // One pass is enough: with a delay of 0 a conditional trigger fires, writes and finishes in the
  // same pass, so its count is already 1.
  ASSERT_TRUE(m_engine.RunPass());
  const auto records = m_engine.Records();
  for (int i = 0; i < n; ++i) {
    CString name;
    name.Format(u"t%d", i);
    EXPECT_EQ(records.at(name).activateCount, cases[i].fires ? 1 : 0)
        << qm::Utf16ToUtf8(cases[i].symbol) << " " << qm::Utf16ToUtf8(cases[i].right);
  }
}

TEST_F(TriggerPasses, ABoolComparesWithTrueAndARampRunsOnItsPasses) {
  Store({u"b", u"valve", u"==", u"true", u"set value digital", u"amount", u"0", u"", u"", u"4"});
  Store({u"ramp", u"level", u">", u"5", u"set value analog", u"flow", u"2", u"3", u"0", u"30"});
  m_engine.Load();
  const VariableStruct valve = Live(u"valve");
  WriteVariable(valve, u"true");
  // A start value outside the ramp shows that the two waiting passes write nothing.
  WriteVariable(Live(u"flow"), u"99");
  m_engine.Activate(u"b");
  m_engine.Activate(u"ramp");
  std::vector<std::string> flow;
  for (int pass = 1; pass <= 7; ++pass) {
    ASSERT_TRUE(m_engine.RunPass());
    flow.push_back(Text(u"flow"));
  }
  EXPECT_EQ(Text(u"amount"), "4");
  // Passes 1 and 2 use up the delay of 2, pass 3 writes the initial 0, and passes 4 to 6 add 30 /
  // 3 = 10 each. On pass 7 the condition still holds, but the trigger does not fire again.
  EXPECT_EQ(flow, (std::vector<std::string>{"99", "99", "0", "10", "20", "30", "30"}));
  EXPECT_EQ(m_engine.Records().at(u"ramp").activateCount, 1);
}

// Seconds whose milliseconds pass the range of int still count down, and a text beyond int
// holds at the longest delay instead of wrapping.
TEST_F(TriggerPasses, DelaysAndDurationsBeyondTheRangeOfIntMillisecondsStillWait) {
  // 2147484 s is 2147484000 ms, 353 above the largest int; wrapped to a negative number it would
  // count as already over.
  Store({u"set", u"", u"", u"", u"set value digital", u"amount", u"2147484", u"", u"", u"4"});
  // 4294967297 is 2^32 + 1; cut to 32 bits it would be a delay of 1 second and write 6 on the
  // third pass.
  Store({u"wrap", u"", u"", u"", u"set value digital", u"amount", u"4294967297", u"", u"", u"6"});
  Store({u"ramp", u"", u"", u"", u"set value analog", u"flow", u"0", u"2147484", u"0", u"1"});
  m_engine.Load();
  WriteVariable(Live(u"amount"), u"1");
  WriteVariable(Live(u"flow"), u"9");
  m_engine.Activate(u"set");
  m_engine.Activate(u"wrap");
  m_engine.Activate(u"ramp");
  // The first pass only marks the start, which leaves three steps: enough for a wrapped delay or
  // duration to show itself.
  for (int pass = 0; pass < 4; ++pass)
    ASSERT_TRUE(m_engine.RunPass());
  EXPECT_EQ(Text(u"amount"), "1");
  EXPECT_NE(Text(u"flow"), "1");
  const auto records = m_engine.Records();
  EXPECT_FALSE(records.at(u"set").command.rampStarted);
  EXPECT_FALSE(records.at(u"wrap").command.rampStarted);
  EXPECT_EQ(records.at(u"wrap").command.delay, 2147483647);
  // Finishing resets rampStarted, so finding it still set proves that the ramp is under way.
  EXPECT_TRUE(records.at(u"ramp").command.rampStarted);
  EXPECT_FALSE(records.at(u"ramp").command.finished);
}

TEST_F(TriggerPasses, ATriggerFiresAgainOnlyAfterItsConditionWasFalse) {
  Store({u"again", u"level", u">", u"5", u"set value digital", u"amount", u"0", u"", u"", u"9"});
  m_engine.Load();
  m_engine.Activate(u"again");
  const VariableStruct level = Live(u"level");
  // The level stays above 5 for three passes, yet the trigger counts one run.
  for (int pass = 0; pass < 3; ++pass)
    ASSERT_TRUE(m_engine.RunPass());
  EXPECT_EQ(m_engine.Records().at(u"again").activateCount, 1);
  WriteVariable(level, u"0");
  // A pass has to see the false condition; going to 0 and back between two passes would leave the
  // trigger spent.
  ASSERT_TRUE(m_engine.RunPass());
  WriteVariable(level, u"7");
  ASSERT_TRUE(m_engine.RunPass());
  EXPECT_EQ(m_engine.Records().at(u"again").activateCount, 2);
}

TEST_F(TriggerPasses, WithoutConditionATriggerRunsOnceAndEjectsItself) {
  Store({u"once", u"", u"", u"", u"set value digital", u"amount", u"0", u"", u"", u"3"});
  m_engine.Load();
  m_engine.Activate(u"once");
  ASSERT_TRUE(m_engine.RunPass());
  // The first pass leaves the amount alone; the write comes with the second.
  EXPECT_EQ(Text(u"amount"), "0");
  ASSERT_TRUE(m_engine.RunPass());
  EXPECT_EQ(Text(u"amount"), "3");
  const TriggerRecord record = m_engine.Records().at(u"once");
  EXPECT_FALSE(record.inserted);
  EXPECT_EQ(record.activateCount, 1);
}

} // namespace
} // namespace tutorbay
