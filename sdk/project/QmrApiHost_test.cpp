/*
 * Drives the host exports through the C API and checks what the registered callbacks receive. Each
 * callback turns its arguments into one line of text and adds it to a shared list, which Heard
 * returns and empties, so a test compares exactly the lines since its last look. The fixture
 * creates a project for each test and destroys it afterwards; the last test runs without one, to
 * show that the exports then do nothing.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Utf.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What the callbacks heard, as "name:arguments".
std::mutex g_mutex;
std::vector<std::string> g_heard;
void Hear(const std::string &line) {
  std::lock_guard lock(g_mutex);
  g_heard.push_back(line);
}
// Takes and clears the list in one step under the lock, so no line is lost or seen twice between
// two calls.
std::vector<std::string> Heard() {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_heard, {});
}

// The project that ToolA should be handed; the fixture sets it before each test.
CQMRProject *g_expectedProject = nullptr;

// Logs the extra text after a bar, so an empty one leaves a trailing "|". MessageB omits it, and
// its prefix tells which of the two was registered.
void MessageA(const char16_t *text, const char16_t *extra) {
  Hear("A:" + qm::Utf16ToUtf8(text) + "|" + qm::Utf16ToUtf8(extra));
}
void MessageB(const char16_t *text, const char16_t *) {
  Hear("B:" + qm::Utf16ToUtf8(text));
}
void ToolA(int tool, CQMRProject *project) {
  Hear("toolA:" + std::to_string(tool) + (project == g_expectedProject ? ":project" : ":other"));
}
void ToolB(int tool, CQMRProject *) {
  Hear("toolB:" + std::to_string(tool));
}
void Tool3D(int tool) {
  Hear("tool3D:" + std::to_string(tool));
}
// Null is logged apart from a count, so a missing selection is not mistaken for an empty list.
void Selected(QmrPtrList *selection, CSvgNodeBase *node) {
  Hear("select:" + (selection != nullptr ? std::to_string(selection->count) : std::string("null")) +
       (node != nullptr ? ":node" : ":none"));
}
void Selected3D(void *reserved, CX3DNodeBase *node) {
  Hear(std::string("select3D:") + (reserved == nullptr ? "null" : "set") +
       (node != nullptr ? ":node" : ":none"));
}
void AddTable(CSvgNodeBase *node, const char16_t *path) {
  Hear("table:" + qm::Utf16ToUtf8(path) + (node != nullptr ? ":node" : ":none"));
}
// The last part shows whether an extra pointer arrived; the export is expected to pass null.
void Deleted(CSvgHandler *page, const char16_t *id, const char16_t *kind, void *extra) {
  Hear("deleted:" + qm::Utf16ToUtf8(id) + ":" + qm::Utf16ToUtf8(kind) +
       (page != nullptr ? ":page" : ":none") + (extra == nullptr ? ":null" : ":extra"));
}
void Found(void *, int kind, const char16_t *file, const char16_t *) {
  Hear("found:" + std::to_string(kind) + ":" + qm::Utf16ToUtf8(file));
}

class QmrApiHost : public ::testing::Test {
protected:
  void SetUp() override {
    m_project = qmrCreateProject(nullptr);
    g_expectedProject = m_project;
    // The list is global, so lines left by an earlier test or by creating the project are thrown
    // away here.
    Heard();
  }
  void TearDown() override { qmrDestoryProject(m_project); }
  CQMRProject *m_project = nullptr;
};

TEST_F(QmrApiHost, ALaterRegistrationReplacesTheEarlierAndNullStopsTheCalls) {
  qmrSetCallBackDebugMessage(&MessageA);
  m_project->ReportMessage(u"one", u"#obj");
  qmrSetCallBackDebugMessage(&MessageB);
  m_project->ReportMessage(u"two", u"");
  qmrSetCallBackDebugMessage(nullptr);
  m_project->ReportMessage(u"three", u"");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"A:one|#obj", "B:two"}));

  qmrSetCallBackSelectToolBar(&ToolA);
  // A reset calls the tool callback with -1 and the project, which makes it a simple way to
  // trigger a notice.
  m_project->ResetSelectTool();
  qmrSetCallBackSelectToolBar(&ToolB);
  m_project->ResetSelectTool();
  qmrSetCallBackSelectToolBar(nullptr);
  m_project->ResetSelectTool();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"toolA:-1:project", "toolB:-1"}));

  // Set while no 3D callback is registered; the single line expected below comes from the first
  // reset alone, as the second follows the null registration.
  qmrSetSelect3DToolBar(4);
  EXPECT_EQ(m_project->GetSelect3DTool(), 4);
  qmrSetCallBackSelect3DToolBar(&Tool3D);
  m_project->ResetSelect3DTool();
  EXPECT_EQ(m_project->GetSelect3DTool(), -1);
  qmrSetCallBackSelect3DToolBar(nullptr);
  m_project->ResetSelect3DTool();
  EXPECT_EQ(Heard(), std::vector<std::string>{"tool3D:-1"});
}

TEST_F(QmrApiHost, SelectionAndTableNoticesReachTheHost) {
  CSvgNodeBase *root = m_project->GetPageHandler().NewPageFile(u"picture\\S.svg")->GetRootObject();
  ASSERT_NE(root, nullptr);
  // The same node twice is enough, since the callback logs only the count: two entries give
  // "select:2".
  const std::vector<CSvgNodeBase *> selection = {root, root};
  // Sent before any registration, so it must leave no line. Of the six notices in this test, this
  // one and the last go unheard and four lines remain.
  m_project->NotifySelectEvent(&selection, nullptr);
  qmrSetCallBackSelectEvent(&Selected);
  m_project->NotifySelectEvent(&selection, nullptr);
  m_project->NotifySelectEvent(nullptr, root);
  qmrSetCallBackSelectEvent3D(&Selected3D);
  m_project->NotifySelectEvent3D(nullptr);
  qmrSetCallBackAddTable(&AddTable);
  m_project->NotifyAddTable(root, u"pump.level");
  qmrSetCallBackSelectEvent(nullptr);
  m_project->NotifySelectEvent(&selection, nullptr);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"select:2:none", "select:null:node",
                                               "select3D:null:none", "table:pump.level:node"}));
}

TEST_F(QmrApiHost, NullToolTextsAreStoredEmpty) {
  qmrSetSelectToolBar(3, u"library\\hmi\\Hmi.svg", u"Lamp");
  EXPECT_EQ(m_project->GetSelectTool(), 3);
  EXPECT_EQ(m_project->GetSelectToolSource(), CString(u"library\\hmi\\Hmi.svg"));
  EXPECT_EQ(m_project->GetSelectToolItem(), CString(u"Lamp"));
  // The second call also shows that null texts clear the earlier source and item instead of
  // leaving them in place.
  qmrSetSelectToolBar(5, nullptr, nullptr);
  EXPECT_EQ(m_project->GetSelectTool(), 5);
  EXPECT_TRUE(m_project->GetSelectToolSource().IsEmpty());
  EXPECT_TRUE(m_project->GetSelectToolItem().IsEmpty());
}

TEST_F(QmrApiHost, TheDeleteNoticeReachesTheHostWithoutExtra) {
  qmrSetCallBackNotifyDeleteObject(&Deleted);
  CSvgHandler *page = m_project->GetPageHandler().NewPageFile(u"picture\\P.svg");
  // The kind is passed on as given, so both "logic" and "hmi" appear in the log. The third call
  // has a null page and is turned away by the export, leaving two lines for three calls.
  qmrNotifyDeleteObject(page, u"lamp", u"logic");
  qmrNotifyDeleteObject(page, u"lamp", u"hmi");
  qmrNotifyDeleteObject(nullptr, u"lamp", u"hmi");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"deleted:lamp:logic:page:null",
                                               "deleted:lamp:hmi:page:null"}));
}

TEST_F(QmrApiHost, ModesOfTheProject) {
  EXPECT_FALSE(qmrGetScriptOperationMode());
  // Sets the flag on the project itself, without the worker, to show that the getter reads this
  // same flag.
  m_project->SetRuntimeFlag(true);
  EXPECT_TRUE(qmrGetScriptOperationMode());
  m_project->SetRuntimeFlag(false);
  qmrSetRuntimeMode(true);
  EXPECT_TRUE(m_project->GetRuntimeMode());
  qmrSetRuntimeMode(false);
  EXPECT_FALSE(m_project->GetRuntimeMode());
  // Without a window factory the debug window does not exist; showing it fails softly.
  qmrShowDebugMessage(true);
  qmrShowDebugMessage(false);
}

TEST_F(QmrApiHost, OnlyTheLowByteOfTheScriptModeCounts) {
  qmrSetScriptOperationMode(1);
  EXPECT_TRUE(qmrGetScriptOperationMode());
  // 256 is 0x100, whose low byte is 0, so a nonzero argument switches the mode off; 257 is 0x101
  // and switches it on again.
  qmrSetScriptOperationMode(256);
  EXPECT_FALSE(qmrGetScriptOperationMode());
  qmrSetScriptOperationMode(257);
  EXPECT_TRUE(qmrGetScriptOperationMode());
  qmrSetScriptOperationMode(0);
  EXPECT_FALSE(qmrGetScriptOperationMode());
}

TEST_F(QmrApiHost, ABlockedScriptModeChangeReportsItsText) {
  qmrSetCallBackDebugMessage(&MessageA);
  qm::Event started{true}, release{true};
  const std::function<void()> hold = [&] {
    started.Set();
    release.Wait();
  };
  m_project->PostRequest(kRequestDatabaseWork, &hold, nullptr, nullptr, nullptr);
  // Without this wait the worker might not yet be blocked, and the mode change below could succeed
  // instead of timing out.
  started.Wait();
  // The worker stays blocked until release is set, so the export is sure to run into this 30 ms
  // limit. The old limit is restored at once, because it is shared by the whole process.
  const std::uint32_t previous = qmr::SetBoundedWaitLimit(30);
  qmrSetScriptOperationMode(1);
  qmr::SetBoundedWaitLimit(previous);
  release.Set();
  // The worker is done with the events on this stack before they go.
  m_project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Heard(), std::vector<std::string>{"A:SetScript Operation mode function timeout.|"});
}

TEST_F(QmrApiHost, FindVisitsTheLoadedFiles) {
  const qm::test::ProjectFixture fixture;
  ASSERT_TRUE(qmrLoadProjectFile(qm::Utf8ToUtf16(fixture.File().string()).c_str()));
  // Case is ignored here, so the upper-case text finds matches; the same text with case respected,
  // further down, finds none.
  qmrSetFindObjectCallBack(&Found, u"LAMP", true, true);
  // Returns at the null check, before any file is visited.
  qmrSetFindObjectCallBack(nullptr, u"lamp", true, true);
  const std::vector<std::string> heard = Heard();
  ASSERT_FALSE(heard.empty());
  // Pages are reported first, with kind 0 and the file name in the project's own backslash form.
  EXPECT_EQ(heard[0], "found:0:picture\\Main.svg");
  qmrSetFindObjectCallBack(&Found, u"LAMP", false, true);
  EXPECT_TRUE(Heard().empty());
}

// Uses no fixture, so no project is active; the first check stops the test if an earlier one left
// its project behind. After that it is enough that the calls return and the mode reads false.
TEST(QmrApiHostWithoutProject, NothingHappens) {
  ASSERT_EQ(qmrGetActiveProject(), nullptr);
  qmrSetCallBackDebugMessage(&MessageA);
  qmrSetSelectToolBar(1, nullptr, nullptr);
  qmrSetScriptOperationMode(1);
  qmrSetRuntimeMode(true);
  qmrShowDebugMessage(true);
  EXPECT_FALSE(qmrGetScriptOperationMode());
}

} // namespace
