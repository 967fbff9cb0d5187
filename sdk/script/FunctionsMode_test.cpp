/*
 * Drives the mode functions through real Lua and JavaScript interfaces bound to one project, then
 * checks the project's mode, runtime flag, reports and request queue. Because both engines share
 * that project, a mode set from JavaScript can be read back through Lua. Failures inside the
 * functions show up as report texts, compared word for word. Tests of event scripts pop the posted
 * requests and read their raw pointers.
 */
#include "sdk/script/FunctionsMode.h"

#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/InterfaceLua.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ModeFunctionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(lua.Initialize(&project));
    js.Initialize(&project);
  }
  // A failed assertion here returns from the helper only; the calling test records the failure and
  // goes on.
  void Run(const char16_t *chunk) { ASSERT_TRUE(lua.RunChunk(chunk, u"test")); }
  // Reads the mode by running the script function, so the getter is tested along with the setter.
  std::string Mode() {
    return qm::ToUtf8(
        lua.ExecuteLuaScript(u"GetTaskOperationMode('p', 'o')", {{u"GetTaskOperationMode", 1}}));
  }
  std::string LastReport() {
    const auto reports = project.GetReports();
    // With no reports yet this gives an empty text, which lets a test compare before anything has
    // been reported.
    return reports.empty() ? std::string() : qm::ToUtf8(reports.back().message);
  }

  // Declared first so that it is destroyed last, after the two interfaces that were given its
  // address.
  CQMRProject project;
  CInterfaceLua lua;
  CInterfaceJS js;
};

// Must equal the message built in TaskModeOf letter for letter.
constexpr const char *kBadMode = "error : SetTaskOperationMode() first parameter must "
                                 "DEF_MODE_EDIT, DEF_MODE_FREEZE, DEF_MODE_STEP, DEF_MODE_RUN";

TEST_F(ModeFunctionsTest, TaskModesTrimButKeepLetterCase) {
  EXPECT_EQ(Mode(), "EDIT");
  Run(u"SetTaskOperationMode('p', 'o', ' RUN ')");
  EXPECT_EQ(Mode(), "RUN");
  // Choosing RUN also turns the runtime flag on, and the fall back to EDIT below turns it off
  // again.
  EXPECT_TRUE(project.GetRuntimeFlag());
  EXPECT_NE(LastReport(), kBadMode);
  Run(u"SetTaskOperationMode('p', 'o', 'run')");
  EXPECT_EQ(LastReport(), kBadMode);
  EXPECT_EQ(Mode(), "EDIT") << "an unknown text selects EDIT";
  EXPECT_FALSE(project.GetRuntimeFlag());
  // EDIT cannot go to FREEZE; the runtime flag still follows the asked mode.
  Run(u"SetTaskOperationMode('p', 'o', 'FREEZE')");
  EXPECT_EQ(Mode(), "EDIT");
  // The value 7 lies outside the four modes, 0 to 3.
  EXPECT_EQ(qm::ToUtf8(TaskModeText(static_cast<QmrTaskMode>(7))), "");
}

TEST_F(ModeFunctionsTest, ScriptOperationModeTakesLuaTruth) {
  const struct {
    const char16_t *chunk;
    bool on;
  } cases[] = {{u"SetScriptOperationMode('p', 'o', 0)", true},
               {u"SetScriptOperationMode('p', 'o', nil)", false},
               {u"SetScriptOperationMode('p', 'o', 'false')", true},
               {u"SetScriptOperationMode('p', 'o', false)", false}};
  // The expected values alternate, so from the second row on a call that did nothing would fail.
  for (const auto &c : cases) {
    Run(c.chunk);
    EXPECT_EQ(project.GetRuntimeFlag(), c.on) << qm::ToUtf8(c.chunk);
  }
}

TEST_F(ModeFunctionsTest, TaskFunctionsReportMissingTasksAndExports) {
  Run(u"ExecuteTaskFunction('p', 'o', ' none ', 'go')");
  // The report shows the name without its blanks, so trimming happens before the task is looked
  // up.
  EXPECT_EQ(LastReport(), "error : Could not call Task(none) Function(go).");
  // The task now exists but has no function to call, which must give a different message from an
  // unknown task.
  ASSERT_TRUE(project.GetTaskManager().AddTask(u"pump", u"pump.so", u"100", 0, u"normal"));
  Run(u"ExecuteTaskFunction('p', 'o', 'pump', 'go')");
  EXPECT_EQ(LastReport(),
            "error : Could not call Task(pump) Function(go) function pointer missed.");
  // Static because the lambda below captures nothing and so could not reach an ordinary local.
  static std::u16string received;
  project.GetTaskManager().GetTask(u"pump")->ExecuteFunction = [](const char16_t *argument) {
    received = argument;
  };
  // Counted just before the call, so that the comparison at the end proves a successful call
  // reports nothing.
  const std::size_t reports = project.GetReports().size();
  Run(u"ExecuteTaskFunction('p', 'o', 'pump', ' a b ')");
  EXPECT_EQ(qm::ToUtf8(received.c_str()), " a b ") << "the argument passes unchanged";
  EXPECT_EQ(project.GetReports().size(), reports);
}

TEST_F(ModeFunctionsTest, ScriptsByIdPostCopiedTextsAndAMissingArgumentPostsNothing) {
  // Clearing t and forcing a collection lets Lua discard the script text, so the posted request
  // must hold a copy of its own.
  Run(u"local t = 'function _onclick() end' "
      u"RegisterLuaScriptById('main', 'o', 'btn', '_onclick', t) "
      u"RegisterJavaScriptById('main', 'o', 'btn', '_onclick', 'js') t = nil "
      u"collectgarbage()");
  // Requests leave in posting order, the Lua one first.
  std::unique_ptr<ProjectRequest> lua102 = project.PopRequest();
  std::unique_ptr<ProjectRequest> js101 = project.PopRequest();
  ASSERT_TRUE(lua102 && js101);
  EXPECT_EQ(lua102->nCode, 102);
  EXPECT_EQ(js101->nCode, 101);
  EXPECT_EQ(std::u16string(static_cast<const char16_t *>(lua102->pFirst)), u"main");
  EXPECT_EQ(std::u16string(static_cast<const char16_t *>(lua102->pSecond)), u"btn");
  EXPECT_EQ(std::u16string(static_cast<const char16_t *>(lua102->pThird)), u"_onclick");
  // In these requests pTarget carries the script text and not a page object.
  EXPECT_EQ(std::u16string(static_cast<const char16_t *>(lua102->pTarget)),
            u"function _onclick() end");
  EXPECT_EQ(std::u16string(static_cast<const char16_t *>(js101->pTarget)), u"js");
  // The script, the fifth argument, is missing, so the chunk fails and the queue stays empty.
  EXPECT_FALSE(lua.RunChunk(u"RegisterLuaScriptById('main', 'o', 'btn', '_onclick')", u"test"));
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
  // The request for a page no one has runs and changes nothing.
  project.ExecuteRequest(std::move(lua102));
}

TEST_F(ModeFunctionsTest, JavaScriptModesTakeTheirArgumentsAsText) {
  js.ExecuteText(u"SetTaskOperationMode('p', 'o', ' RUN ')");
  EXPECT_EQ(qm::ToUtf8(js.ExecuteText(u"GetTaskOperationMode('p', 'o')")), "RUN");
  EXPECT_TRUE(project.GetRuntimeFlag());
  js.ExecuteText(u"SetTaskOperationMode('p', 'o', 'run')");
  EXPECT_EQ(LastReport(), kBadMode);
  EXPECT_EQ(qm::ToUtf8(js.ExecuteText(u"typeof GetTaskOperationMode('p', 'o')")), "string");
  // Read through Lua, this shows that the bad JavaScript text really changed the shared project.
  EXPECT_EQ(Mode(), "EDIT");
  // Off for exactly "false" or "0" once trimmed, whatever the value's kind.
  const struct {
    // Source text pasted in as the third argument. The number 0.0 turns into "0" and is off, while
    // the string '0.0' keeps its text and is on. The empty row leaves only a trailing comma, so
    // the argument is missing and reads "undefined", which is on.
    const char16_t *argument;
    bool on;
  } cases[] = {{u"false", false}, {u"true", true},  {u"0", false},       {u"1", true},
               {u"' 0 '", false}, {u"'no'", true},  {u"'false'", false}, {u"''", true},
               {u"0.0", false},   {u"'0.0'", true}, {u"", true}};
  for (const auto &c : cases) {
    // Starting from the opposite value makes a row fail if the call leaves the flag untouched.
    project.SetRuntimeFlag(!c.on);
    js.ExecuteText(u"SetScriptOperationMode('p', 'o', " + CString(c.argument) + u")");
    EXPECT_EQ(project.GetRuntimeFlag(), c.on) << qm::ToUtf8(c.argument);
  }
  js.ExecuteText(u"ExecuteTaskFunction('p', 'o', ' none ', 'go')");
  EXPECT_EQ(LastReport(), "error : Could not call Task(none) Function(go).");
  // The missing last argument appears in the report as "undefined" instead of stopping the call.
  js.ExecuteText(u"ExecuteTaskFunction('p', 'o', 'pump')");
  EXPECT_EQ(LastReport(), "error : Could not call Task(pump) Function(undefined).");
  EXPECT_EQ(qm::ToUtf8(js.ExecuteText(u"typeof RegisterLuaScriptById")), "undefined");
}

} // namespace
