/*
 * Calls the library callbacks from a second thread and checks what the started frame then shows:
 * its property pane, output lines, ribbon pages, script editors and watcher windows. The test body
 * runs on the user-interface thread, so queued work waits until the test pumps events; several
 * tests use that gap to delete a node between the call and its handling. DrainQueue closes the gap
 * by sending a marker report and pumping until its line appears.
 */
#include "app/AppTestSupport.h"

#include "app/DlgFind.h"
#include "app/DlgScriptEditor.h"
#include "app/HostCallbacks.h"
#include "app/OutputWnd.h"
#include "app/PropertiesWnd.h"

#include "platform/Sync.h"
#include "platform/Ui.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {
namespace {

// The node is on no page and belongs to the test, which ends its life by resetting the pointer.
std::unique_ptr<CSvgNodeBase> MakeNode(const char16_t *id, int type = 1) {
  auto node = std::make_unique<CSvgNodeBase>();
  node->Set_id(id);
  node->Set_pg_type(type);
  return node;
}

// Runs the call on a thread of its own, as the library's worker would, and waits for it.
void OnOtherThread(const std::function<void()> &call) {
  std::thread thread(call);
  thread.join();
}

class HostCallbacks : public testing::Test {
protected:
  // Every test gets a fresh program, so the output starts without lines and the tests can compare
  // exact line counts.
  void SetUp() override { ASSERT_TRUE(m_program.Start()); }

  CMainFrame &Frame() { return m_program.Frame(); }
  COutputList &Output() { return *Frame().GetOutputWnd()->GetList(); }

  bool HasLine(const std::string &text) {
    for (std::size_t i = 0; i < Output().GetLineCount(); ++i)
      if (ToUtf8(Output().GetLine(i).text) == text)
        return true;
    return false;
  }
  // A report queued behind everything queued so far: once it is shown, so is all before it.
  bool DrainQueue() {
    // The counter makes each text new ("marker 1", "marker 2"), so the line of an earlier drain
    // cannot end a later wait too soon.
    const std::string marker = "marker " + std::to_string(++m_markers);
    const std::u16string text(marker.begin(), marker.end());
    // The marker takes the normal report path, so the frame must be accepting reports or the wait
    // would run out.
    OnOtherThread([&] { DebugMessageCallBack(text.c_str(), u""); });
    return PumpUntil([&] { return HasLine(marker); });
  }

  StartedProgram m_program;
  int m_markers = 0;
};

TEST_F(HostCallbacks, ASelectionListShowsItsOnlyNodeAndClearsWhenEmptyOrSeveral) {
  auto before = MakeNode(u"before");
  auto first = MakeNode(u"first");
  auto second = MakeNode(u"second");
  auto single = MakeNode(u"single");
  void *one[] = {first.get()};
  void *two[] = {first.get(), second.get()};
  QmrPtrList listOne{1, one};
  QmrPtrList listTwo{2, two};
  QmrPtrList listEmpty{0, nullptr};
  struct Row {
    const char *name;
    QmrPtrList *list;
    CSvgNodeBase *node;
    CSvgNodeBase *shown;
  };
  // The one-entry row passes a different node beside the list, which shows that the list decides
  // and not the second argument.
  const Row rows[] = {
      {"no list: the node", nullptr, single.get(), single.get()},
      {"empty list: cleared", &listEmpty, single.get(), nullptr},
      {"one entry: that entry", &listOne, single.get(), first.get()},
      // The node shown before may be the group that several came out of, deleted now.
      {"two entries: cleared", &listTwo, single.get(), nullptr},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts with a node shown, so a cleared pane is the work of the callback and not
    // left over from the row before.
    Frame().SelectNode(before.get());
    OnOtherThread([&] { SelectEventCallBack(row.list, row.node); });
    ASSERT_TRUE(DrainQueue());
    EXPECT_EQ(Frame().GetPropertiesWnd()->GetCurrentNode(), row.shown);
    EXPECT_EQ(Frame().GetSelectedNode(), row.shown);
  }
}

TEST_F(HostCallbacks, A3DSelectionShowsTheNodeOnlyWithoutAList) {
  CX3DNodeBase node;
  CX3DNodeBase other;
  // Only its address is used: the callback tests the list pointer for null and does not read
  // through it.
  int reserved = 0;
  Frame().ShowX3DNodeProperties(&other);
  OnOtherThread([&] { SelectEvent3DCallBack(&reserved, &node); });
  // Nothing should have been queued; the drain proves it, as a wrongly queued selection would be
  // handled before the marker.
  ASSERT_TRUE(DrainQueue());
  EXPECT_EQ(Frame().GetPropertiesWnd()->GetCurrentX3DNode(), &other);
  OnOtherThread([&] { SelectEvent3DCallBack(nullptr, &node); });
  ASSERT_TRUE(DrainQueue());
  EXPECT_EQ(Frame().GetPropertiesWnd()->GetCurrentX3DNode(), &node);
}

// A pick queued while its page's tab was open can arrive after the tab closed.
TEST_F(HostCallbacks, A3DSelectionOfAPageNoTabShowsLeavesThePaneAsItIs) {
  CX3DHandler page;
  CX3DNodeBase picked;
  // With a page set, the record carries it and the frame looks for a tab that shows it. The node
  // in the test above has no page and is shown without that search.
  picked.SetX3DHandler(&page);
  CX3DNodeBase shown;
  Frame().ShowX3DNodeProperties(&shown);
  OnOtherThread([&] { SelectEvent3DCallBack(nullptr, &picked); });
  ASSERT_TRUE(DrainQueue());
  EXPECT_EQ(Frame().GetPropertiesWnd()->GetCurrentX3DNode(), &shown);
}

TEST_F(HostCallbacks, ReportTextsOutliveTheCallersBuffer) {
  OnOtherThread([] {
    std::u16string message = u"warning : level high";
    std::u16string source = u"#tank";
    DebugMessageCallBack(message.c_str(), source.c_str());
    // Overwrites the characters in place, so a record that had kept only the pointers would show x
    // and y instead of the report.
    message.assign(message.size(), u'x');
    source.assign(source.size(), u'y');
  });
  ASSERT_TRUE(PumpUntil([&] { return Output().GetLineCount() == 1; }));
  // The pane puts a sign before the text of this warning, while the source arrives unchanged.
  EXPECT_EQ(ToUtf8(Output().GetLine(0).text), "\u2749warning : level high");
  EXPECT_EQ(ToUtf8(Output().GetLine(0).source), "#tank");
}

TEST_F(HostCallbacks, ReportsAreDroppedWhileTheFrameRefusesThem) {
  // The refusal counts at the moment of the call. Reports are accepted again before anything is
  // pumped, so a record queued in between would still appear.
  Frame().SetAcceptReports(false);
  OnOtherThread([] { DebugMessageCallBack(u"info : refused", u""); });
  Frame().SetAcceptReports(true);
  ASSERT_TRUE(DrainQueue());
  EXPECT_FALSE(HasLine("info : refused"));
  // The one line is the drain's own marker.
  EXPECT_EQ(Output().GetLineCount(), 1u);
}

TEST_F(HostCallbacks, ANodeDeletedBeforeItsSelectionIsHandledShowsNothing) {
  auto before = MakeNode(u"before");
  Frame().SelectNode(before.get());
  auto doomed = MakeNode(u"doomed");
  // The callback reads the serial here, while the node is still alive.
  OnOtherThread([&] { SelectEventCallBack(nullptr, doomed.get()); });
  // Gone while the record waits; a node made now may take its address.
  doomed.reset();
  // The result does not depend on the allocator: at a new address the old node is no longer live,
  // and at the same address the serial differs.
  auto successor = MakeNode(u"successor");
  ASSERT_TRUE(DrainQueue());
  // A stale selection is ignored and not treated as a null one, so the earlier node stays
  // selected.
  EXPECT_EQ(Frame().GetPropertiesWnd()->GetCurrentNode(), before.get());
  EXPECT_EQ(Frame().GetSelectedNode(), before.get());
}

TEST_F(HostCallbacks, ToolCallbacksStoreTheirNumbers) {
  EXPECT_EQ(Frame().GetCurrentTool(), -1);
  EXPECT_EQ(Frame().GetCurrent3DTool(), -1);
  // No drain is needed: the callbacks store the numbers themselves, and the thread is joined
  // before they are read.
  OnOtherThread([] {
    SelectToolBarCallBack(108, nullptr);
    Select3DToolBarCallBack(7);
  });
  EXPECT_EQ(Frame().GetCurrentTool(), 108);
  EXPECT_EQ(Frame().GetCurrent3DTool(), 7);
}

TEST_F(HostCallbacks, ATrendSelectionActivatesDesignAndOtherNodesHideIt) {
  wxRibbonBar &bar = *Frame().GetRibbonBar();
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  const auto designShown = [&] { return ribbon.IsCategoryShown(ribbon::kDesign); };
  EXPECT_FALSE(designShown());
  auto trend = MakeNode(u"trend", DEF_NODE_PG_TREND);
  auto rect = MakeNode(u"rect", 1);
  OnOtherThread([&] { SelectEventCallBack(nullptr, trend.get()); });
  ASSERT_TRUE(DrainQueue());
  EXPECT_TRUE(designShown());
  // The bar reports its active page as a number, so the category's page is turned into its number
  // for the comparison.
  EXPECT_EQ(bar.GetActivePage(), bar.GetPageNumber(ribbon.GetCategory(ribbon::kDesign)));
  OnOtherThread([&] { SelectEventCallBack(nullptr, rect.get()); });
  ASSERT_TRUE(DrainQueue());
  EXPECT_FALSE(designShown());
}

TEST_F(HostCallbacks, ADeletionClosesItsNodesEditorWhileTheUiThreadWaits) {
  auto node = MakeNode(u"pump");
  auto other = MakeNode(u"valve");
  CDlgScriptEditor *doomed =
      Frame().OpenScriptEditor(node.get(), u"onclick", u"pump", u"<New>", u"text/lua");
  Frame().OpenScriptEditor(other.get(), u"onclick", u"valve", u"<New>", u"text/lua");
  // The weak reference turns null when the window is really destroyed, which for a top-level
  // window happens later than the call to Destroy.
  wxWeakRef<wxWindow> doomedWindow(doomed);
  ASSERT_EQ(Frame().GetScriptEditors().size(), 2u);
  wxRibbonBar &bar = *Frame().GetRibbonBar();
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  // Leaves Home first, so that the return to Home at the end can be seen.
  ribbon.ActivateCategory(ribbon::kDesign);

  // The deleting thread reports while the user-interface thread waits for that thread.
  qm::Event reported(true);
  std::thread deleting([&] {
    NotifyDeleteObjectCallBack(nullptr, u"pump", u"hmi", node.get());
    reported.Set();
  });
  // The callback only posts an event, so the deleting thread can reach Set while this thread is
  // still waiting for it.
  EXPECT_EQ(qm::PumpingWait(reported, 60000), qm::WaitResult::Signalled);
  deleting.join();

  ASSERT_TRUE(PumpUntil([&] { return !doomedWindow; }));
  ASSERT_EQ(Frame().GetScriptEditors().size(), 1u);
  // The valve's editor has the same event name but another node, so it stays open.
  EXPECT_EQ(Frame().GetScriptEditors().front()->GetNode(), other.get());
  EXPECT_EQ(bar.GetActivePage(), bar.GetPageNumber(ribbon.GetCategory(ribbon::kHome)));
  // No error line means that the frame found the closed editor in its list.
  EXPECT_EQ(Output().GetLineCount(), 0u);
}

TEST_F(HostCallbacks, ANodeAndEventAskedTwiceKeepOneEditor) {
  auto node = MakeNode(u"pump");
  CDlgScriptEditor *first =
      Frame().OpenScriptEditor(node.get(), u"onclick", u"pump", u"<New>", u"text/lua");
  // Node and event name together identify an editor: the same pair returns the open window, and
  // "onload" on the same node gets one of its own.
  CDlgScriptEditor *again =
      Frame().OpenScriptEditor(node.get(), u"onclick", u"pump", u"<New>", u"text/lua");
  CDlgScriptEditor *otherEvent =
      Frame().OpenScriptEditor(node.get(), u"onload", u"pump", u"<New>", u"text/lua");
  EXPECT_EQ(first, again);
  EXPECT_NE(first, otherEvent);
  EXPECT_EQ(Frame().GetScriptEditors().size(), 2u);
  // Closing one takes it out of the list without an error line.
  first->Close();
  EXPECT_TRUE(PumpUntil([&] { return Frame().GetScriptEditors().size() == 1u; }));
  EXPECT_EQ(Output().GetLineCount(), 0u);
}

TEST_F(HostCallbacks, AnEditorTheFrameDoesNotKnowIsReportedAndDestroyed) {
  auto node = MakeNode(u"pump");
  // Built directly and not through OpenScriptEditor, so it never enters the frame's list. The
  // frame still destroys it, and the test must not delete it.
  auto *stray =
      new CDlgScriptEditor(&Frame(), node.get(), false, u"onclick", u"pump", u"<New>", u"text/lua");
  wxWeakRef<wxWindow> strayWindow(stray);
  Frame().OnScriptEditorClosed(stray);
  ASSERT_TRUE(PumpUntil([&] { return !strayWindow; }));
  ASSERT_EQ(Output().GetLineCount(), 1u);
  EXPECT_EQ(ToUtf8(Output().GetLine(0).text), "error : Cound not find Script Editor handle.");
}

TEST_F(HostCallbacks, AFailedLoadOfTheRealLibraryReachesTheOutputInOrange) {
  const std::filesystem::path missing = m_program.Folder() / "Missing.qmrp";
  const std::string path = missing.string();
  // No callback is called by hand here: the library raises the report itself, through the
  // registration made when the program started.
  EXPECT_FALSE(qmrLoadProjectFile(std::u16string(path.begin(), path.end()).c_str()));
  ASSERT_TRUE(PumpUntil([&] { return Output().GetLineCount() > 0; }));
  const OutputLine &line = Output().GetLine(0);
  // A reverse search limited to position 0 tests whether the text begins with "error".
  EXPECT_EQ(ToUtf8(line.text).rfind("error", 0), 0u) << ToUtf8(line.text);
  EXPECT_EQ(line.colour, wxColour(255, 192, 0));
}

TEST_F(HostCallbacks, ClosingTheFrameStopsTheWorkerAndDestroysTheProject) {
  // Kept in a local because the frame cannot be asked after the close; later it is only compared.
  CQMRProject *project = Frame().GetProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(qmrGetActiveProject(), project);
  EXPECT_TRUE(Frame().Notifications().IsRunning());
  // The frame's destructor stops the clock and the queue, takes the callbacks back and then
  // destroys the project.
  m_program.Close();
  EXPECT_EQ(CMainFrame::Instance(), nullptr);
  EXPECT_EQ(qmrGetActiveProject(), nullptr);
  // A late report finds no frame and does nothing.
  OnOtherThread([] { DebugMessageCallBack(u"late", u""); });
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

// The frame's top-level children that are not in known.
std::vector<wxWindow *> NewWindows(CMainFrame &frame, const std::vector<wxWindow *> &known) {
  // With an empty known list the result is every top-level child the frame has now, which later
  // calls take as the state to compare with.
  std::vector<wxWindow *> found;
  for (wxWindow *child : frame.GetChildren())
    if (child->IsTopLevel() && std::find(known.begin(), known.end(), child) == known.end())
      found.push_back(child);
  return found;
}

TEST_F(HostCallbacks, AWatchRequestFromAWorkerOpensTheWatcherOnTheUiThread) {
  const std::vector<wxWindow *> known = NewWindows(Frame(), {});
  auto doomed = MakeNode(u"doomed");
  bool passed = false;
  OnOtherThread([&] {
    AddTableCallBack(doomed.get(), u"@sys.level");
    // Posted after the watch request from the same thread, so once this has run the request has
    // been dealt with and the absence of a window means something.
    qm::PostToUiThread([&] { passed = true; });
  });
  // Deleted before the user-interface thread came to it: no watcher for a dead node.
  doomed.reset();
  ASSERT_TRUE(PumpUntil([&] { return passed; }));
  EXPECT_TRUE(NewWindows(Frame(), known).empty());

  auto node = MakeNode(u"level");
  OnOtherThread([&] { AddTableCallBack(node.get(), u"@sys.level"); });
  // The node is on no page, so the watcher finds no variable behind it and says so, on the
  // user-interface thread, before it shows itself.
  bool opened = false;
  // The message box is modal and opens while events are pumped, so the pumping has to happen
  // inside the macro that answers it. The result leaves through opened, to be tested afterwards.
  wxTEST_DIALOG(
      opened = PumpUntil([&] { return NewWindows(Frame(), known).size() == 1; }),
      ExpectMessageBox("변수를 찾을 수 없습니다. ID 또는 변수이름을 확인해 주세요. ", wxID_OK));
  ASSERT_TRUE(opened);
  EXPECT_TRUE(NewWindows(Frame(), known).front()->IsShown());
}

} // namespace
} // namespace qm::test
