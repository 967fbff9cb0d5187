// What binding page functions to page memory does alike in Lua and JavaScript: calls between
// functions, the names that resolve to nothing, structure copies, engines driven from several
// threads and a script stopped from outside. Each case runs once per language.
#include "sdk/core/TypedMemory.h"
#include "tests/support/ScriptBindingTestSupport.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/HeardMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// The script texts and expected messages in Lua. JavaScript below has the same member names, which
// lets one test body read either through TypeParam.
struct Lua {
  using Engine = CScriptParsing;
  static constexpr const char16_t *kTwice = u"function twice(n)\n  return n * 2\nend\n";
  static constexpr const char16_t *kCallTwice = u"function _onclick()\n  level = twice(21)\nend\n";
  static constexpr const char16_t *kMissing = u"function _onclick()\n  missing = 1\nend\n";
  static constexpr const char16_t *kNowhere = u"function _onclick()\n  nowhere(1)\nend\n";
  // Lua words an unknown called name as a function, JavaScript as a variable, so this text belongs
  // to the language; for an assignment such as missing = 1 both say variable.
  static constexpr const char *kNowhereReport =
      "error : tank1::_onclick nowhere function can not be found.";
  // Both members of m1 are set before m2 = m1, so the values the test finds in m2 came through the
  // copy.
  static constexpr const char16_t *kCopy =
      u"function _onclick()\n  m1.speed = 7\n  m1.label = 'fan'\n  m2 = m1\nend\n";
  static constexpr const char16_t *kClick = u"function _onclick()\n  level = level + 1\nend\n";
  static constexpr const char16_t *kTask = u"function _ontask()\n  flow[1] = flow[1] + 1\nend\n";
  static constexpr const char16_t *kOther = u"function _ontask()\n  flow[2] = flow[2] + 1\nend\n";
  // The message before the loop tells the test that the script is running.
  static constexpr const char16_t *kSpin =
      u"function _onclick()\n  PrintMessage('spinning')\n  while true do end\nend\n";
  static constexpr const char *kStopped = "interrupted";
};

struct JavaScript {
  using Engine = CScriptParsingJS;
  static constexpr const char16_t *kTwice = u"function twice(n) { return n * 2; }";
  static constexpr const char16_t *kCallTwice = u"function _onclick() { level = twice(21); }";
  static constexpr const char16_t *kMissing = u"function _onclick() { missing = 1; }";
  static constexpr const char16_t *kNowhere = u"function _onclick() { nowhere(1); }";
  static constexpr const char *kNowhereReport =
      "error : tank1::_onclick nowhere variable can not be found.";
  static constexpr const char16_t *kCopy =
      u"function _onclick() {\n  m1.speed = 7; m1.label = \"fan\";\n  m2 = m1;\n}";
  static constexpr const char16_t *kClick = u"function _onclick() { level = level + 1; }";
  static constexpr const char16_t *kTask = u"function _ontask() { flow[1] = flow[1] + 1; }";
  static constexpr const char16_t *kOther = u"function _ontask() { flow[2] = flow[2] + 1; }";
  static constexpr const char16_t *kSpin =
      u"function _onclick() { PrintMessage('spinning'); while (true) {} }";
  static constexpr const char *kStopped = "the script was stopped";
};

// main.svg besides the binding page: double level, double flow[4], the Motor variables m1 and
// m2, and the rect tank1 that holds the script; two engines of the language on the project.
template <typename Language> class ScriptBindingTest : public BindingTestPage {
protected:
  // The order matters: the Motor structure is there before the variables that name it, and the
  // engines are initialised before a test registers a script, because an unloaded front only keeps
  // the text and binds nothing.
  ScriptBindingTest() {
    AddMotorStructure();
    level = page.Variable(nullptr, u"double", u"level", u"0");
    flow = page.Variable(nullptr, u"double", u"flow[4]");
    m1 = page.Variable(nullptr, u"Motor", u"m1");
    m2 = page.Variable(nullptr, u"Motor", u"m2");
    Finish(page.Add(nullptr, DEF_NODE_RECT, u"tank1"));
    engine.Initialize(&project);
    task.Initialize(&project);
  }

  bool Register(typename Language::Engine &front, const char16_t *function, const char16_t *text) {
    return front.RegisterScript(cdata, u"main", u"tank1", function, text);
  }
  // The empty argument text is read as a list of no values.
  CString Run(typename Language::Engine &front, const char16_t *function) {
    return front.ExecuteFunction(u"main", u"tank1", function, u"");
  }

  // project belongs to the base class, so it is built before the engines that take its address and
  // outlives them.
  typename Language::Engine engine{&project};
  typename Language::Engine task{&project};
  CSvgNodePgAttribute *level = nullptr, *flow = nullptr, *m1 = nullptr, *m2 = nullptr;
};

using Languages = ::testing::Types<Lua, JavaScript>;
TYPED_TEST_SUITE(ScriptBindingTest, Languages);

// The base class depends on the template parameter, so its members are found only through this->.
TYPED_TEST(ScriptBindingTest, CallsOfOtherFunctionsAndNamesThatResolveToNothing) {
  // Calls resolve through the listed names, so twice is listed before the function that calls it
  // is bound.
  this->engine.UpdateFunctionList(u"main", u"tank1", u"_onclick", true);
  this->engine.UpdateFunctionList(u"main", u"tank1", u"twice", true);
  ASSERT_TRUE(this->Register(this->engine, u"twice", TypeParam::kTwice));
  ASSERT_TRUE(this->Register(this->engine, u"_onclick", TypeParam::kCallTwice))
      << this->Reports().back();
  this->Run(this->engine, u"_onclick");
  EXPECT_EQ(Read<double>(this->level), 42.0);

  // An unresolved name is refused at registration, before any run, and the reason is the latest
  // report.
  EXPECT_FALSE(this->Register(this->engine, u"_onclick", TypeParam::kNowhere));
  EXPECT_EQ(this->Reports().back(), TypeParam::kNowhereReport);
  EXPECT_FALSE(this->Register(this->engine, u"_onclick", TypeParam::kMissing));
  EXPECT_EQ(this->Reports().back(), "error : tank1::_onclick missing variable can not be found.");
}

TYPED_TEST(ScriptBindingTest, StructureMembersAndWholeCopies) {
  ASSERT_TRUE(this->Register(this->engine, u"_onclick", TypeParam::kCopy))
      << this->Reports().back();
  this->Run(this->engine, u"_onclick");
  // speed is a 32-bit integer at the start of the structure and label is a string slot at byte 4,
  // hence the raw offset below.
  EXPECT_EQ(Read<std::int32_t>(this->m2), 7);
  const auto *second = static_cast<const char *>(this->m2->GetValuePointer());
  EXPECT_EQ(Utf8(GetStringSlot(second + 4)), "fan");
  // The copy holds its own text: changing the first leaves the second.
  SetStringSlot(static_cast<char *>(this->m1->GetValuePointer()) + 4, u"pump");
  EXPECT_EQ(Utf8(GetStringSlot(second + 4)), "fan");
  for (const std::string &report : this->Reports()) {
    EXPECT_EQ(report.find("tank1::"), std::string::npos) << report;
    EXPECT_EQ(report.find("exec function"), std::string::npos) << report;
    EXPECT_EQ(report.find("not a live"), std::string::npos) << report;
  }
}

// The worker, a task thread and a host thread call two functions of one engine and one of a
// second engine at once; no update is lost. The engines lock apart, so they write apart.
TYPED_TEST(ScriptBindingTest, ThreadsDriveTheEnginesAtOnce) {
  // Both engines get a tank1::_ontask. Each front has a registry of its own, so the second does
  // not replace the first.
  ASSERT_TRUE(this->Register(this->engine, u"_onclick", TypeParam::kClick));
  ASSERT_TRUE(this->Register(this->engine, u"_ontask", TypeParam::kTask));
  ASSERT_TRUE(this->Register(this->task, u"_ontask", TypeParam::kOther));
  constexpr int kRounds = 100;
  // Each script reads a value, adds one and writes it back. If two threads interleaved inside
  // that, one addition would vanish; with 3 threads of 100 rounds each counter must end at exactly
  // 300.
  const auto drive = [&] {
    for (int k = 0; k < kRounds; ++k) {
      this->Run(this->engine, u"_onclick");
      this->Run(this->engine, u"_ontask");
      this->Run(this->task, u"_ontask");
    }
  };
  std::thread worker(drive), taskThread(drive), host(drive);
  worker.join();
  taskThread.join();
  host.join();
  EXPECT_EQ(Read<double>(this->level), 3.0 * kRounds);
  EXPECT_EQ(Read<double>(this->flow, 1), 3.0 * kRounds);
  EXPECT_EQ(Read<double>(this->flow, 2), 3.0 * kRounds);
}

TYPED_TEST(ScriptBindingTest, InterruptStopsAnEndlessLoop) {
  ASSERT_TRUE(this->Register(this->engine, u"_onclick", TypeParam::kSpin))
      << this->Reports().back();
  // What was heard is shared between the cases, and both languages print the same word: an old
  // "spinning" would satisfy Await before this script has started.
  qm::test::HeardMessages::Clear();
  this->project.SetCallBackDebugMessage(qm::test::HeardMessages::Hear);
  // The call returns only once it is stopped, so it needs a thread of its own.
  std::thread runner([&] { this->Run(this->engine, u"_onclick"); });
  // An interrupt that comes before the script runs has nothing to stop.
  EXPECT_TRUE(qm::test::HeardMessages::Await("spinning"));
  // join waits for the endless loop to end, so interrupt and join run together under a limit of 60
  // seconds.
  qm::test::FinishWithin(std::chrono::seconds(60), "the interrupted call", [&] {
    this->engine.Interrupt();
    runner.join();
  });
  // Taken after the join, when the runner can add no more reports.
  const std::vector<std::string> reports = this->Reports();
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().find(TypeParam::kStopped), std::string::npos) << reports.back();
}

} // namespace
