/*
 * Checks how the variable exports turn a name into a descriptor of type, address, count and text,
 * and how an array reshape changes a pin. The first fixture uses an empty project and covers task
 * time steps, unknown names and missing pins. The second loads a project from disk with a page of
 * its own, so that globals, struct members, pins and task objects can be resolved for real.
 * Descriptors are mostly preset with an odd type before the call, which shows whether the lookup
 * wrote to them. The last test runs lookups from two threads while the active project is switched.
 */
#include "sdk/quillmar/QmrApi.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"

#include "platform/Utf.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

class QmrApiVariableTest : public ::testing::Test {
protected:
  // Creating the project also makes it the active one, which the exports in these tests depend on.
  QmrApiVariableTest() : project(qmrCreateProject(nullptr)) {}
  ~QmrApiVariableTest() override { qmrDestoryProject(project); }
  CQMRProject *project;
};

TEST_F(QmrApiVariableTest, TaskTimeStepIsADoubleDescriptor) {
  // The task is added with the text "4" and gets a time step of 0.25, that is 1/4. Its id "Pump"
  // is stored as "pump", hence the name "dt.pump" below.
  ASSERT_TRUE(project->GetTaskManager().AddTask(u"Pump", u"pump.so", u"4", -1, u""));
  VariableStruct var;
  qmrGetVariablePointer(nullptr, u"dt.pump", &var);
  EXPECT_EQ(var.type, 2);
  ASSERT_NE(var.pValue, nullptr);
  EXPECT_DOUBLE_EQ(*static_cast<double *>(var.pValue), 0.25);
  EXPECT_EQ(std::u16string(var.value), u"0.250000");

  // Ids are looked up exactly as given: the stored id is lower case.
  VariableStruct unknown;
  // The preset 7 shows that a "dt." name sets the type to 2 even when no such task exists; only
  // the null address tells the caller that nothing was found.
  unknown.type = 7;
  qmrGetVariablePointer(nullptr, u"dt.Pump", &unknown);
  EXPECT_EQ(unknown.type, 2);
  EXPECT_EQ(unknown.pValue, nullptr);
  EXPECT_EQ(std::u16string(unknown.value), u"0.000000");
}

TEST_F(QmrApiVariableTest, UnresolvedNamesLeaveTheDescriptor) {
  for (const char16_t *name : {u"@nosuch", u"nosuch", u"nosuch.member[2]", u".lead"}) {
    VariableStruct var;
    // The preset 9 is still there afterwards only if the lookup wrote no type. The names cover a
    // missing tag, a missing plain name, a missing member with an index and a name with nothing
    // before its dot.
    var.type = 9;
    qmrGetVariablePointer(nullptr, name, &var);
    // The length tells which name failed, since all four differ: 7, 6, 16 and 5.
    EXPECT_EQ(var.type, 9) << std::u16string(name).size();
    EXPECT_EQ(var.pValue, nullptr);
  }
  // Nothing is posted without an active project.
  CQMRProject *active = qmrGetActiveProject();
  // Passing null destroys no project but leaves none active. The fixture's project is still alive
  // and is made active again at the end.
  qmrDestoryProject(nullptr);
  VariableStruct var;
  qmrGetVariablePointer(nullptr, u"dt.pump", &var);
  EXPECT_EQ(var.type, VariableStruct().type);
  EXPECT_TRUE(qmrSetActiveProject(active));
}

TEST_F(QmrApiVariableTest, PinInterfaceOfAMissingPinIsReported) {
  int memory[4] = {};
  project->SetPinInterfaceVariable(u"tank[4]", memory, 0, 4);
  const auto reports = project->GetReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().message,
            CString(u"error : Could not set interface variable to pin (tank[4])"));
  // A reshape of a missing pin, or with a type outside 0 to 4, changes nothing and reports
  // nothing.
  const std::size_t before = project->GetReports().size();
  // Neither pin exists. This call also has a type code out of range, while the next one has a
  // valid code, so the missing pin alone must be enough to stop it.
  qmrSetReShapeArrayValue(u"tank[4]", memory, 5, 4);
  qmrSetReShapeArrayValue(u"t[2]", memory, 0, 2);
  EXPECT_EQ(project->GetReports().size(), before);
}

} // namespace

namespace {

std::u16string PathText(const std::filesystem::path &path) {
  return qm::Utf8ToUtf16(path.string());
}

// The fixture project with a page of two reshapable int pins, "tank" and "t", and an
// instance "pump" of the HMI library's lamp, loaded into an active
// project with a worker.
class QmrApiVariableProject : public ::testing::Test {
protected:
  void SetUp() override {
    // The stream is a temporary and closes at the end of this statement, so the page is complete
    // on disk before it is loaded below.
    std::ofstream(m_fixture.Folder() / "picture" / "Pins.svg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg id=\"pins\" width=\"100\" height=\"100\">\n"
           "\t<pg-pin type=\"int\" variable=\"tank\" auto=\"true\" initial=\"5\"></pg-pin>\n"
           "\t<pg-pin type=\"int\" variable=\"t\" auto=\"true\" initial=\"6\"></pg-pin>\n"
           "\t<use id=\"pump\" type=\"hmi\" xlink:href=\"#Lamp\"></use>\n"
           "</svg>\n";
    m_project = qmrCreateProject(nullptr);
    ASSERT_TRUE(qmrLoadProjectFile(PathText(m_fixture.File()).c_str()));
    m_pins = qmrLoadSvgPageFile(u"picture\\Pins.svg");
    ASSERT_NE(m_pins, nullptr);
  }
  void TearDown() override { qmrDestoryProject(m_project); }

  // Starts from type 9, so a result that still has 9 and a null address means that the name was
  // not resolved. A null page asks without any page, which is enough for globals and task objects
  // but not for the pins.
  VariableStruct Lookup(CSvgHandler *page, const char16_t *name) {
    VariableStruct var;
    var.type = 9;
    qmrGetVariablePointer(page, name, &var);
    return var;
  }

  qm::test::ProjectFixture m_fixture;
  CQMRProject *m_project = nullptr;
  CSvgHandler *m_pins = nullptr;
};

TEST_F(QmrApiVariableProject, ATagNameAsksOnlyTheDatabase) {
  // "level" is a global of the fixture; "@level" names a tag, and there is none.
  const VariableStruct global = Lookup(nullptr, u"level");
  EXPECT_EQ(global.type, 0);
  ASSERT_NE(global.pValue, nullptr);
  EXPECT_EQ(*static_cast<const int *>(global.pValue), 7);
  const VariableStruct tag = Lookup(nullptr, u"@level");
  EXPECT_EQ(tag.type, 9);
  EXPECT_EQ(tag.pValue, nullptr);
}

TEST_F(QmrApiVariableProject, AStructMemberOfAGlobalIsFoundByItsBaseId) {
  // The braces fill the struct with zeros. The two copies below write exactly 5 and 8 characters
  // and no terminator, so the zeros behind them end the texts.
  StructMemberDeclaration member{};
  std::u16string(u"float").copy(member.typeName, 5);
  std::u16string(u"level[3]").copy(member.name, 8);
  void *items[] = {&member};
  const QmrPtrList members{1, items};
  ASSERT_TRUE(qmrAddGlobalStruct(u"global\\Global.svg", u"Tank", &members));
  ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"base", u"Tank", u"", u""));
  const VariableStruct whole = Lookup(nullptr, u"base.level");
  const VariableStruct element = Lookup(nullptr, u"base.level[2]");
  ASSERT_NE(whole.pValue, nullptr);
  ASSERT_NE(element.pValue, nullptr);
  EXPECT_EQ(element.type, 1);
  // Element 2 lies two floats behind the start of the array, so the index is applied to the
  // address and not just accepted.
  EXPECT_EQ(static_cast<char *>(element.pValue) - static_cast<char *>(whole.pValue),
            2 * static_cast<std::ptrdiff_t>(sizeof(float)));
  // The member exists but no global is called "other", so the part before the dot decides.
  EXPECT_EQ(Lookup(nullptr, u"other.level[2]").pValue, nullptr);
}

TEST_F(QmrApiVariableProject, AReshapeGivesARealPinItsNewArray) {
  const int data[4] = {1, 2, 3, 4};
  // The part before the bracket names the pin: "tank[4]" reshapes tank, which then has a count of
  // 4 and the value 4 in its last element.
  qmrSetReShapeArrayValue(u"tank[4]", data, 0, 4);
  const VariableStruct tank = Lookup(m_pins, u"tank");
  EXPECT_EQ(tank.count, 4);
  ASSERT_NE(tank.pValue, nullptr);
  EXPECT_EQ(static_cast<const int *>(tank.pValue)[3], 4);

  // "[" as the second character: the whole text names the pin, and there is none.
  qmrSetReShapeArrayValue(u"t[4]", data, 0, 4);
  const VariableStruct t = Lookup(m_pins, u"t");
  EXPECT_EQ(t.count, 1);
  // Type code 5 has no name: nothing changes.
  qmrSetReShapeArrayValue(u"tank[2]", data, 5, 2);
  // The count is still 4 from the first reshape and not the 2 asked for with the unknown type
  // code.
  EXPECT_EQ(Lookup(m_pins, u"tank").count, 4);
}

TEST_F(QmrApiVariableProject, AMemberOfATaskObjectIsFoundThroughTheTaskManager) {
  CSvgNodeBase *pump = m_pins->GetObjectById(m_pins->GetRootObject(), u"pump", 0);
  ASSERT_NE(pump, nullptr);
  // Not a task object yet: nothing resolves the name.
  EXPECT_EQ(Lookup(nullptr, u"pump.color").pValue, nullptr);
  CTaskManager &tasks = m_project->GetTaskManager();
  ASSERT_TRUE(tasks.AddTask(u"Pump", u"", u"10", 0, u""));
  // Registering the node under "pump" is what lets the name resolve without a page. The lookup
  // before it, with the same name, found nothing.
  ASSERT_TRUE(tasks.AddTaskObject(u"pump", pump));
  const VariableStruct color = Lookup(nullptr, u"pump.color");
  ASSERT_NE(color.pValue, nullptr);
  EXPECT_EQ(color.type, 0);
  EXPECT_EQ(color.count, 2);
  // The same memory as the instance's own variable.
  EXPECT_EQ(color.pValue, Lookup(m_pins, u"pump.color").pValue);
  EXPECT_TRUE(tasks.DeleteTaskObject(u"pump", pump));
}

TEST_F(QmrApiVariableProject, TwoHostThreadsAskWhileTheActiveProjectChanges) {
  CQMRProject *second = qmrCreateProject(nullptr);
  std::atomic<bool> stop{false};
  // The answers are not checked, because either project may be active at the moment of a call. The
  // test is about the calls running to their end while the active project changes under them.
  auto ask = [&stop] {
    while (!stop.load()) {
      VariableStruct var;
      qmrGetVariablePointer(nullptr, u"dt.none", &var);
      qmrGetModifyProject();
      qmrGetProjectName();
    }
  };
  std::thread first(ask), other(ask);
  for (int i = 0; i < 200; ++i) {
    // Even rounds activate the second project and odd rounds the first. The last round is 199, so
    // the fixture's project is active again when the second one is destroyed.
    EXPECT_TRUE(qmrSetActiveProject(i % 2 == 0 ? second : m_project));
    std::this_thread::yield();
  }
  stop.store(true);
  // Both threads have to end before the second project is destroyed, since a call already under
  // way may still be using it.
  first.join();
  other.join();
  qmrDestoryProject(second);
}

} // namespace
