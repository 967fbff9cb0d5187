// Page functions bound to the memory of a real page and run in a real Lua state.
#include "sdk/script/ScriptParsing.h"

#include "sdk/core/TypedMemory.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/ScriptBindingTestSupport.h"
#include "tests/support/ScriptFormsTable.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// main.svg besides the binding page: int level, double temp[10], bool alarm, string label and
// the rect lamp that holds the script.
class LuaBindingTest : public BindingTestPage {
protected:
  LuaBindingTest() {
    level = page.Variable(nullptr, u"int", u"level", u"0");
    temp = page.Variable(nullptr, u"double", u"temp[10]");
    alarm = page.Variable(nullptr, u"bool", u"alarm");
    label = page.Variable(nullptr, u"string", u"label");
    lamp = page.Add(nullptr, DEF_NODE_RECT, u"lamp");
    Finish(lamp);
    engine.Initialize(&project);
  }

  CScriptParsing engine{&project};
  CSvgNodePgAttribute *level = nullptr, *temp = nullptr, *alarm = nullptr, *label = nullptr;
  CSvgNodeBase *lamp = nullptr;
};

constexpr const char16_t *kOnClick = u"function _onclick(x)\n"
                                     u"  local i\n"
                                     u"  i = 2\n"
                                     u"  -- comments go, the line stays\n"
                                     u"  level = level + x\n"
                                     u"  temp[i] = level * 1.5\n"
                                     u"  if temp[ i ] > 5 then\n"
                                     u"    alarm = true\n"
                                     u"  end\n"
                                     u"  label = 'hot--' .. level\n"
                                     u"  u1.in = g + 1\n"
                                     u"  return level, temp[i]\n"
                                     u"end\n";

TEST_F(LuaBindingTest, OnClickRunsAndTheValueBytesChange) {
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick", kOnClick))
      << Reports().back();
  EXPECT_EQ(engine.GetObjectReturnCounts().at(u"main.lamp._onclick"), 2u);
  EXPECT_EQ(Utf8(engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"4")), "4,6");
  EXPECT_EQ(Read<std::int32_t>(level), 4);
  EXPECT_EQ(Read<double>(temp, 2), 6.0);
  EXPECT_TRUE(Read<bool>(alarm));
  EXPECT_EQ(Utf8(GetStringSlot(label->GetValuePointer())), "hot--4");
  double in = 0;
  std::memcpy(&in, pin->GetValuePointer(), sizeof(in));
  EXPECT_EQ(in, 10.0);
  EXPECT_EQ(Utf8(engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"1")), "5,7.5");
  for (const std::string &report : Reports())
    EXPECT_EQ(report.find("lamp"), std::string::npos) << report;
}

// A handler written on one line binds and runs as its multi-line forms do.
TEST_F(LuaBindingTest, AHandlerOnOneLineRunsAsOnSeveral) {
  const char16_t *const forms[] = {
      u"function _ontaskview() level = level + 1 end",
      u"function _ontaskview() level = level + 1 end\n",
      u"function _ontaskview()\n  level = level + 1 end",
      u"function _ontaskview()\n  level = level + 1\nend\n",
  };
  int expected = 0;
  for (const char16_t *form : forms) {
    ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_ontaskview", form))
        << Utf8(form) << ": " << Reports().back();
    engine.ExecuteFunction(u"main", u"lamp", u"_ontaskview", u"");
    EXPECT_EQ(Read<std::int32_t>(level), ++expected) << Utf8(form);
  }
  // An error of a one-line handler names the line the user wrote.
  const char16_t *broken =
      u"function blink()\n  return 1\nend\nfunction _ontask() level = level + end";
  EXPECT_FALSE(engine.RegisterScript(cdata, u"main", u"lamp", u"_ontask", broken));
  const std::string report = Reports().back();
  EXPECT_EQ(report.rfind("error : lamp::_ontask syntax error in line 4 : ", 0), 0u) << report;
  const std::string line = "\nfunction _ontask() level = level + end";
  ASSERT_GE(report.size(), line.size());
  EXPECT_EQ(report.substr(report.size() - line.size()), line) << report;
}

// Each form of the table binds and runs as Lua reads it: the variables hold what the script
// wrote, and nothing is reported.
TEST_F(LuaBindingTest, EveryFormOfTheTableRunsAsWritten) {
  for (const ScriptForm &form : kScriptForms) {
    SCOPED_TRACE(form.form);
    const std::int32_t zero = 0;
    std::memcpy(level->GetValuePointer(), &zero, sizeof(zero));
    std::memset(temp->GetValuePointer(), 0, 10 * sizeof(double));
    std::memset(alarm->GetValuePointer(), 0, 1);
    SetStringSlot(label->GetValuePointer(), CString());
    const CString text = CString(u"function _onclick()\n  ") + form.lua + u"\nend\n";
    const size_t before = Reports().size();
    ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick", text))
        << Reports().back();
    engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
    const std::vector<std::string> all = Reports();
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()),
              std::vector<std::string>{});
    EXPECT_EQ(Read<std::int32_t>(level), form.level);
    EXPECT_EQ(Read<bool>(alarm), form.alarm);
    EXPECT_EQ(Utf8(GetStringSlot(label->GetValuePointer())), form.label);
    if (form.index >= 0) {
      EXPECT_EQ(Read<double>(temp, form.index), form.element);
    }
  }
}

// Several targets take their values as Lua assigns them: every value first, so two variables
// swap.
TEST_F(LuaBindingTest, SeveralTargetsTakeTheirValuesTogether) {
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n"
                                    u"  level, temp[3] = 4, 5\n"
                                    u"  local a = 1\n"
                                    u"  level, a = a,\n    level\n"
                                    u"  temp[0] = a\n"
                                    u"end\n"))
      << Reports().back();
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  EXPECT_EQ(Read<std::int32_t>(level), 1);
  EXPECT_EQ(Read<double>(temp, 3), 5.0);
  EXPECT_EQ(Read<double>(temp, 0), 4.0);
}

TEST_F(LuaBindingTest, ErrorsNameTheFunctionAndItsLine) {
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n\n  error('stop')\nend\n"));
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  EXPECT_EQ(Reports().back(), "error : exec function (main, lamp, _onclick) - "
                              "main.lamp._onclick:3: stop");
}

TEST_F(LuaBindingTest, ASyntaxErrorIsToldOnceInTheUsersWords) {
  const char16_t *text = u"function blink()\n  return 1 -- one\nend\n"
                         u"function _ontask()\n  --[[ two\n lines ]]\n  level = level +\nend\n";
  const size_t before = Reports().size();
  EXPECT_FALSE(engine.RegisterScript(cdata, u"main", u"lamp", u"_ontask", text));
  const std::vector<std::string> all = Reports();
  const std::vector<std::string> reports(all.begin() + before, all.end());
  ASSERT_EQ(reports.size(), 1u) << reports.back();
  const std::string &report = reports[0];
  // Told as Lua tells it of the text as written: the line and the token it stopped at.
  EXPECT_EQ(report.rfind("error : lamp::_ontask syntax error in line 8 : unexpected symbol near "
                         "'end'\nend",
                         0),
            0u)
      << report;
  // The other function is loaded; the broken one runs nothing, and a call hears that it does
  // not exist.
  EXPECT_EQ(Utf8(engine.ExecuteFunction(u"main", u"lamp", u"blink", u"")), "1");
  EXPECT_EQ(Reports().size(), before + 1);
  EXPECT_EQ(Utf8(engine.ExecuteFunction(u"main", u"lamp", u"_ontask", u"")), "");
  ASSERT_EQ(Reports().size(), before + 2);
  EXPECT_EQ(Reports().back(), "warning : function main_lamp__ontask does not exist\n");
}

TEST_F(LuaBindingTest, NamesThatAreNoLuaNamesStayStrings) {
  CSvgNodeBase *odd = page.Add(nullptr, DEF_NODE_RECT, u"odd-id");
  page.MapAll();
  auto *script = static_cast<CSvgNodeCdata *>(page.Add(odd, DEF_NODE_CDATA, u""));
  engine.UpdateFunctionList(u"main", u"odd-id", u"helper", true);
  ASSERT_TRUE(engine.RegisterScript(script, u"main", u"odd-id", u"helper",
                                    u"function helper() return 5 end"));
  ASSERT_TRUE(engine.RegisterScript(script, u"main", u"odd-id", u"_onclick",
                                    u"function _onclick()\n  level = helper()\nend"))
      << Reports().back();
  engine.ExecuteFunction(u"main", u"odd-id", u"_onclick", u"");
  EXPECT_EQ(Read<std::int32_t>(level), 5);
}

TEST_F(LuaBindingTest, MovedMemoryIsRefusedUntilBoundAgain) {
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n  temp[3] = 1\nend\n"));
  // Reshaping the array frees the memory the bound text names.
  temp->Set_variable(u"temp[4000]");
  temp->CreateVariable();
  page.MapAll();
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  EXPECT_NE(Reports().back().find("not a live variable address"), std::string::npos)
      << Reports().back();
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n  temp[3] = 1\nend\n"));
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  EXPECT_EQ(Read<double>(temp, 3), 1.0);
}

// A function called once keeps a reference to what it found; every change of the script after
// that reaches the next call, which gives, writes and reports what a call that kept nothing
// gives: an edited text runs, a new state runs only what was registered again, and a removed
// function runs nothing.
TEST_F(LuaBindingTest, KeptFunctionReferencesFollowTheScript) {
  const auto text = [](int n) {
    CString t;
    t.Format(u"function _onclick()\n  level = %d\n  return %d\nend\n", n, n);
    return t;
  };
  const auto registerText = [&](int n) {
    ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick", text(n)))
        << Reports().back();
  };
  const struct {
    const char *change;
    std::function<void()> make;
    std::string result;
    std::int32_t level;
  } cases[] = {
      {"the text is edited", [&] { registerText(2); }, "2", 2},
      {"the engine is reloaded and the text registered again",
       [&] {
         engine.Initialize(&project);
         registerText(3);
       },
       "3", 3},
      {"the engine is reloaded without the text", [&] { engine.Initialize(&project); }, "", 0},
      {"the function is removed", [&] { engine.RemoveScript(u"main", u"lamp", u"_onclick"); }, "",
       0},
  };
  struct Outcome {
    std::string result;
    std::int32_t level;
    std::vector<std::string> reports;
  };
  const auto run = [&](const auto &c, bool keep) {
    registerText(1);
    if (keep) {
      EXPECT_EQ(Utf8(engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"")), "1");
    }
    const std::int32_t zero = 0;
    std::memcpy(level->GetValuePointer(), &zero, sizeof(zero));
    c.make();
    const std::size_t before = Reports().size();
    Outcome outcome{Utf8(engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"")),
                    Read<std::int32_t>(level),
                    {}};
    const std::vector<std::string> all = Reports();
    outcome.reports.assign(all.begin() + before, all.end());
    return outcome;
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    const Outcome kept = run(c, true);
    EXPECT_EQ(kept.result, c.result);
    EXPECT_EQ(kept.level, c.level);
    const Outcome fresh = run(c, false);
    EXPECT_EQ(kept.result, fresh.result);
    EXPECT_EQ(kept.level, fresh.level);
    EXPECT_EQ(kept.reports, fresh.reports);
  }
}

// A node attribute written by a script lives with its node: once the node is gone the bound
// address is refused, not written.
TEST_F(LuaBindingTest, NodeAttributesLiveWithTheirNode) {
  CSvgNodeBase *box = page.Add(nullptr, DEF_NODE_RECT, u"box");
  page.MapAll();
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n  box.x = 12.5\nend\n"))
      << Reports().back();
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  EXPECT_EQ(static_cast<CSvgNodeRect *>(box)->Get_x(), 12.5f);
  const std::size_t before = Reports().size();
  ASSERT_TRUE(page.DeleteObjectWithChild(box));
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  ASSERT_GT(Reports().size(), before);
  EXPECT_NE(Reports().back().find("not a live variable address"), std::string::npos)
      << Reports().back();
}

// A 3D page's function binds its names through its own document.
TEST_F(LuaBindingTest, ThreeDPageFunctionsResolveThroughTheirDocument) {
  X3DTestPage scene{&project};
  CX3DNodeBase *shape = scene.AddBoxObject(scene.Scene(), u"box1")->GetParent();
  CX3D_Cdata *script = scene.AddScript(shape, u"function f()\nend\n");
  EXPECT_TRUE(engine.RegisterScript(script, u"page3d", u"box1", u"_onclick",
                                    u"function _onclick()\n  local s = size_x\nend\n"))
      << Reports().back();
  EXPECT_FALSE(engine.RegisterScript(script, u"page3d", u"box1", u"_onclick",
                                     u"function _onclick()\n  local s = nothing\nend\n"));
  EXPECT_EQ(Reports().back(), "error : box1::_onclick nothing variable can not be found.");
}

} // namespace
