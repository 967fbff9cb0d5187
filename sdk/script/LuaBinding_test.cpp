// Page functions bound to the memory of a real page and run in a real Lua state.
#include "sdk/script/ScriptParsing.h"

#include "sdk/core/TypedMemory.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/HeardMessages.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string Utf8(const CString &text) {
  return qm::ToUtf8(text);
}

template <typename T> T Read(CSvgNodePgAttribute *variable, int index = 0) {
  T value;
  std::memcpy(&value, static_cast<char *>(variable->GetValuePointer()) + index * sizeof(T),
              sizeof(T));
  return value;
}

// main.svg: int level, double temp[10], bool alarm, string label, rect lamp with the script,
// use u1 whose instance has the double pin "in"; a global page with int g = 9.
class LuaBindingTest : public ::testing::Test {
protected:
  LuaBindingTest() {
    level = page.Variable(nullptr, u"int", u"level", u"0");
    temp = page.Variable(nullptr, u"double", u"temp[10]");
    alarm = page.Variable(nullptr, u"bool", u"alarm");
    label = page.Variable(nullptr, u"string", u"label");
    lamp = page.Add(nullptr, DEF_NODE_RECT, u"lamp");
    use = page.Use(nullptr, u"u1");
    pin = page.Pin(TestPage::Instance(use), u"double", u"in");
    page.MapAll();
    globals.AddGlobalFile(u"xlink:href", u"global\\global.svg");
    CSvgHandler &global = globals.GetFileList().front()->svgHandler;
    EXPECT_TRUE(LoadEmptyPage(global, 4));
    EXPECT_TRUE(global.AddGlobalVariable(u"int", u"g", u"9", u""));
    page.SetGlobalClass(&globals);
    cdata = static_cast<CSvgNodeCdata *>(page.Add(lamp, DEF_NODE_CDATA, u""));
    engine.Initialize(&project);
    task.Initialize(&project);
  }

  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto &report : project.GetReports())
      out.push_back(Utf8(report.message));
    return out;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, 0, u"picture\\main.svg"};
  CDataGlobalHandler globals{&project};
  CScriptParsing engine{&project};
  CScriptParsing task{&project};
  CSvgNodePgAttribute *level = nullptr, *temp = nullptr, *alarm = nullptr, *label = nullptr;
  CSvgNodeBase *lamp = nullptr;
  CSvgNodeUse *use = nullptr;
  CSvgNodePgPin *pin = nullptr;
  CSvgNodeCdata *cdata = nullptr;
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
  EXPECT_EQ(report.rfind("error : lamp::_ontask syntax error in line 7 : ", 0), 0u) << report;
  const std::string line = "\n  level = level +";
  ASSERT_GE(report.size(), line.size());
  EXPECT_EQ(report.substr(report.size() - line.size()), line) << report;
  EXPECT_EQ(report.find("near"), std::string::npos) << report;
  // The other function is loaded; the broken one runs nothing and says nothing more.
  EXPECT_EQ(Utf8(engine.ExecuteFunction(u"main", u"lamp", u"blink", u"")), "1");
  EXPECT_EQ(Utf8(engine.ExecuteFunction(u"main", u"lamp", u"_ontask", u"")), "");
  EXPECT_EQ(Reports().size(), before + 1);
}

TEST_F(LuaBindingTest, CallsOfOtherFunctionsAndUnknownNames) {
  engine.UpdateFunctionList(u"main", u"lamp", u"_onclick", true);
  engine.UpdateFunctionList(u"main", u"lamp", u"blink", true);
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"blink",
                                    u"function blink(n)\n  return n * 2\nend\n"));
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n  level = blink(21)\nend\n"))
      << Reports().back();
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  EXPECT_EQ(Read<std::int32_t>(level), 42);
  EXPECT_FALSE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                     u"function _onclick()\n  nowhere(1)\nend\n"));
  EXPECT_EQ(Reports().back(), "error : lamp::_onclick nowhere function can not be found.");
  EXPECT_FALSE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                     u"function _onclick()\n  missing = 1\nend\n"));
  EXPECT_EQ(Reports().back(), "error : lamp::_onclick missing variable can not be found.");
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

// The worker, a task thread and a host thread drive both engines at once.
TEST_F(LuaBindingTest, ThreadsDriveBothEnginesAtOnce) {
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n  level = level + 1\nend\n"));
  ASSERT_TRUE(task.RegisterScript(cdata, u"main", u"lamp", u"_ontask",
                                  u"function _ontask()\n  temp[1] = temp[1] + 1\nend\n"));
  constexpr int kRounds = 200;
  const auto drive = [&] {
    for (int k = 0; k < kRounds; ++k) {
      engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
      task.ExecuteFunction(u"main", u"lamp", u"_ontask", u"");
    }
  };
  std::thread worker(drive), taskThread(drive), host(drive);
  worker.join();
  taskThread.join();
  host.join();
  EXPECT_EQ(Read<std::int32_t>(level), 3 * kRounds);
  EXPECT_EQ(Read<double>(temp, 1), 3.0 * kRounds);
}

TEST_F(LuaBindingTest, InterruptStopsAnEndlessLoop) {
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n  PrintMessage('spinning')\n  "
                                    u"while true do end\nend\n"));
  qm::test::HeardMessages::Clear();
  project.SetCallBackDebugMessage(qm::test::HeardMessages::Hear);
  std::thread runner([&] { engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u""); });
  // An interrupt that comes before the script runs has nothing to stop.
  EXPECT_TRUE(qm::test::HeardMessages::Await("spinning"));
  qm::test::FinishWithin(std::chrono::seconds(60), "the interrupted call", [&] {
    engine.Interrupt();
    runner.join();
  });
  EXPECT_NE(Reports().back().find("interrupted"), std::string::npos);
}

TEST_F(LuaBindingTest, StructureMembersAndWholeCopies) {
  StructItem motor;
  motor.name = u"Motor";
  motor.file = u"task\\test\\test.h";
  for (const StructMemberItem &member :
       {ValueMember(DEF_INT, u"int", u"speed"), ValueMember(DEF_STRING, u"string", u"label")}) {
    motor.members.push_back(member);
    motor.size += member.size;
  }
  ASSERT_TRUE(project.GetStructRegistry().AddStruct(motor));
  CSvgNodePgAttribute *m1 = page.Variable(nullptr, u"Motor", u"m1");
  CSvgNodePgAttribute *m2 = page.Variable(nullptr, u"Motor", u"m2");
  page.MapAll();
  ASSERT_TRUE(engine.RegisterScript(cdata, u"main", u"lamp", u"_onclick",
                                    u"function _onclick()\n  m1.speed = 7\n"
                                    u"  m1.label = 'fan'\n  m2 = m1\nend\n"))
      << Reports().back();
  engine.ExecuteFunction(u"main", u"lamp", u"_onclick", u"");
  EXPECT_EQ(Read<std::int32_t>(m2), 7);
  const auto *second = static_cast<const char *>(m2->GetValuePointer());
  EXPECT_EQ(Utf8(GetStringSlot(second + 4)), "fan");
  // The copy holds its own text: changing the first leaves the second.
  SetStringSlot(static_cast<char *>(m1->GetValuePointer()) + 4, u"pump");
  EXPECT_EQ(Utf8(GetStringSlot(second + 4)), "fan");
  for (const std::string &report : Reports()) {
    EXPECT_EQ(report.find("lamp::"), std::string::npos) << report;
    EXPECT_EQ(report.find("exec function"), std::string::npos) << report;
    EXPECT_EQ(report.find("not a live"), std::string::npos) << report;
  }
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
