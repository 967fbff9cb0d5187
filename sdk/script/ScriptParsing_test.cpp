#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"

#include "sdk/project/QMRProject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> Names(const std::set<CString> &names) {
  std::set<std::string> out;
  for (const CString &name : names)
    out.insert(qm::ToUtf8(name));
  return out;
}

std::vector<std::string> Messages(const CQMRProject &project) {
  std::vector<std::string> out;
  for (const CQMRProject::Report &report : project.GetReports())
    out.push_back(qm::ToUtf8(report.message));
  return out;
}

// Stands in for the Lua state: what the front hands the engine's call.
class EngineCallSpy : public CScriptParsing {
public:
  using CScriptParsing::CScriptParsing;
  struct Call {
    std::string function;
    std::vector<ScriptValue> values;
  };
  std::vector<Call> calls;

protected:
  CString CallFunction(const CString &, const CString &, const CString &function,
                       const std::vector<ScriptValue> &values) override {
    calls.push_back({qm::ToUtf8(function), values});
    return u"done";
  }
};

class ScriptParsingTest : public ::testing::Test {
protected:
  // Registers and lists the functions of two pages.
  void Fill(CScriptParsing &engine) {
    for (const auto &[page, object, function] :
         std::vector<std::tuple<const char16_t *, const char16_t *, const char16_t *>>{
             {u"p1", u"u1.r1", u"_onclick"},
             {u"p1", u"u1.r1", u"blink"},
             {u"p1", u"u2", u"_onclick"},
             {u"p1", u"", u"start"},
             {u"p2", u"u1.r1", u"_onclick"}}) {
      ASSERT_TRUE(engine.RegisterScript(nullptr, page, object, function, u"function f() end"));
      engine.UpdateFunctionList(page, object, function, true);
    }
  }
  CQMRProject project;
};

TEST_F(ScriptParsingTest, ListsDottedNamesOncePerName) {
  CScriptParsing engine(&project);
  Fill(engine);
  EXPECT_EQ(
      Names(engine.GetFunctionNames()),
      (std::set<std::string>{"p1", "p1.u1.r1", "p1.u1.r1._onclick", "p1.u1.r1.blink", "p1.u2",
                             "p1.u2._onclick", "p1.start", "p2", "p2.u1.r1", "p2.u1.r1._onclick"}));
  engine.UpdateFunctionList(u"p1", u"u1.r1", u"blink", false);
  EXPECT_EQ(Names(engine.GetFunctionNames()).count("p1.u1.r1.blink"), 0u);
  EXPECT_EQ(Names(engine.GetFunctionNames()).count("p1.u1.r1"), 1u);
}

TEST_F(ScriptParsingTest, RemoveScriptHasThreeScopes) {
  CScriptParsing engine(&project);
  Fill(engine);
  engine.RemoveScript(u"p1", u"u1.r1", u"blink");
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"u1.r1", u"blink"), nullptr);
  EXPECT_NE(engine.GetFunctionText(u"p1", u"u1.r1", u"_onclick"), nullptr);

  engine.RemoveScript(u"p1", u"u1.r1", u"");
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"u1.r1", u"_onclick"), nullptr);
  EXPECT_NE(engine.GetFunctionText(u"p1", u"u2", u"_onclick"), nullptr);
  EXPECT_EQ(Names(engine.GetFunctionNames()).count("p1.u1.r1"), 0u);

  engine.RemoveScript(u"p1", u"", u"");
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"u2", u"_onclick"), nullptr);
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"", u"start"), nullptr);
  EXPECT_NE(engine.GetFunctionText(u"p2", u"u1.r1", u"_onclick"), nullptr);
  EXPECT_EQ(Names(engine.GetFunctionNames()),
            (std::set<std::string>{"p2", "p2.u1.r1", "p2.u1.r1._onclick"}));
}

TEST_F(ScriptParsingTest, RegisterRefusesEmptyNameOrText) {
  CScriptParsingJS engine(&project);
  EXPECT_FALSE(engine.RegisterScript(nullptr, u"p", u"o", u"", u"function f() {}"));
  EXPECT_FALSE(engine.RegisterScript(nullptr, u"p", u"o", u"f", u""));
  EXPECT_TRUE(engine.RegisterScript(nullptr, u"p", u"o", u"f", u"function f() {}"));
  EXPECT_EQ(qm::ToUtf8(*engine.GetFunctionText(u"p", u"o", u"f")), "function f() {}");
}

TEST_F(ScriptParsingTest, ExecuteFunctionWithoutEngineReportsAndAnswersEmpty) {
  CScriptParsing engine(&project);
  Fill(engine);
  EXPECT_TRUE(engine.ExecuteFunction(u"p1", u"u1.r1", u"blink", u"3").IsEmpty());
  EXPECT_EQ(Messages(project),
            (std::vector<std::string>{"error : Lua engine is not loaded. Page Name:p1, Object "
                                      "Name:u1.r1, Function Name:blink"}));
  EXPECT_EQ(qm::ToUtf8(project.GetReports()[0].object), "#u1.r1");
}

TEST_F(ScriptParsingTest, ArgumentsReachTheEngineAsValuesOnly) {
  EngineCallSpy engine(&project);
  Fill(engine);
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p1", u"u1.r1", u"blink", u"3, 'x);y'")), "done");
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].function, "blink");
  ASSERT_EQ(engine.calls[0].values.size(), 2u);
  EXPECT_EQ(engine.calls[0].values[0].number, 3.0);
  EXPECT_EQ(qm::ToUtf8(engine.calls[0].values[1].text), "x);y");

  // Script source in the argument text never reaches the engine.
  EXPECT_TRUE(engine.ExecuteFunction(u"p1", u"u1.r1", u"blink", u"3); os.exit(").IsEmpty());
  EXPECT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(Messages(project).back(), "error : Lua function arguments must be literal values. "
                                      "Page Name:p1, Object Name:u1.r1, Function Name:blink");
}

TEST_F(ScriptParsingTest, UnknownFunctionIsReportedNotCalled) {
  EngineCallSpy engine(&project);
  Fill(engine);
  EXPECT_TRUE(engine.ExecuteFunction(u"p1", u"u1.r1", u"x=1;blink", u"").IsEmpty());
  EXPECT_TRUE(engine.ExecuteFunction(u"p9", u"u1.r1", u"blink", u"").IsEmpty());
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(Messages(project).size(), 2u);
  EXPECT_EQ(Messages(project)[1], "error : Lua function not found. Page Name:p9, Object "
                                  "Name:u1.r1, Function Name:blink");
}

TEST_F(ScriptParsingTest, JavaScriptReadsItsOwnEmptyValue) {
  CScriptParsingJS engine(&project);
  ASSERT_TRUE(engine.RegisterScript(nullptr, u"p", u"", u"f", u"function f() {}"));
  engine.ExecuteFunction(u"p", u"", u"f", u"null");
  engine.ExecuteFunction(u"p", u"", u"f", u"nil");
  EXPECT_EQ(Messages(project),
            (std::vector<std::string>{
                "error : JavaScript engine is not loaded. Page Name:p, Object Name:, Function "
                "Name:f",
                "error : JavaScript function arguments must be literal values. Page Name:p, "
                "Object Name:, Function Name:f"}));
}

} // namespace
