#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TickTest : public ::testing::Test {
protected:
  TickTest() {
    InstallRecordingEngines(project, log);
    SetActiveProject(&project);
    first = project.GetPageHandler().NewPageFile(u"picture\\P1.svg");
    second = project.GetPageHandler().NewPageFile(u"picture\\P2.svg");
    library = project.GetHmiHandler().NewHmiFile(u"library\\hmi\\H.svg");
    for (CSvgHandler *page : {first, second, library})
      page->SetEventScript(nullptr, u"_ontaskview", u"function _ontaskview()\nend\n", u"text/lua");
  }
  ~TickTest() override { SetActiveProject(nullptr); }

  FakeWindows::Window &View2D(CSvgHandler *page, bool runtime) {
    CQMRView *view = project.CreateView(nullptr, 0);
    auto &window = *static_cast<FakeWindows::Window *>(view->GetDrawScrollView());
    window.page = page;
    window.runtime = runtime;
    return window;
  }
  // The pages whose view-task scripts the ticks posted, once the queue has run.
  std::vector<std::string> Walked() {
    project.ExecutePendingRequests();
    std::vector<std::string> pages;
    for (const EngineCall &call : log.Only("execute")) {
      EXPECT_EQ(call.function, "_ontaskview");
      pages.push_back(call.page);
    }
    log.calls.clear();
    return pages;
  }

  qm::ScriptedAnswerer answers;
  FakeWindows windows;
  EngineLog log;
  CQMRProject project;
  CSvgHandler *first, *second, *library;
};

TEST_F(TickTest, WalksAndRendersOnlyTheVisiblePicturePages) {
  View2D(first, false); // an editor view, not active: left alone
  CQMRView *active = project.CreateView(nullptr, 0);
  static_cast<FakeWindows::Window *>(active->GetDrawScrollView())->page = second;
  project.SetActiveView(active);
  View2D(first, true);                // a runtime view
  View2D(first, true).engine = false; // the same page again, without render engine
  View2D(second, true);               // the active view's page again: walked once
  View2D(library, true);              // a symbol library is never walked
  View2D(nullptr, true);              // no page
  int scene = 0;
  auto *with3D =
      static_cast<FakeWindows::Window3D *>(project.CreateView(nullptr, 1)->GetDraw3DView());
  // A page the fake never reads; only whether there is one counts.
  with3D->page = reinterpret_cast<CX3DHandler *>(&scene);
  project.CreateView(nullptr, 1); // a 3D view without page
  project.CreateView(nullptr, 2); // no such view type

  project.RuntimeTick();
  EXPECT_EQ(windows.events, (std::vector<std::string>{"render", "render", "render", "3d"}));
  EXPECT_EQ(Walked(), (std::vector<std::string>{"P2", "P1"}));

  // An active library page is not walked either.
  static_cast<FakeWindows::Window *>(active->GetDrawScrollView())->page = library;
  windows.events.clear();
  project.RuntimeTick();
  EXPECT_EQ(windows.events, (std::vector<std::string>{"render", "render", "3d"}));
  EXPECT_EQ(Walked(), (std::vector<std::string>{"P1", "P2"}));
}

// The editor tab and the runtime window show one page: its view-task script runs once a tick,
// and each view draws its frame. Two 3D views of one scene alike.
TEST_F(TickTest, APageInTwoViewsRunsItsTickWorkOncePerTick) {
  CQMRView *editor = project.CreateView(nullptr, 0);
  static_cast<FakeWindows::Window *>(editor->GetDrawScrollView())->page = first;
  project.SetActiveView(editor);
  View2D(first, true);
  int scene = 0;
  for (int i = 0; i < 2; ++i) {
    auto *window =
        static_cast<FakeWindows::Window3D *>(project.CreateView(nullptr, 1)->GetDraw3DView());
    window->page = reinterpret_cast<CX3DHandler *>(&scene);
    window->renderer = true;
  }
  for (int tick = 0; tick < 3; ++tick) {
    project.RuntimeTick();
    EXPECT_EQ(Walked(), std::vector<std::string>{"P1"}) << "tick " << tick;
    EXPECT_EQ(windows.events, (std::vector<std::string>{"render", "render", "3d", "3d frame"}))
        << "tick " << tick;
    windows.events.clear();
  }
}

TEST_F(TickTest, TheRequestTicksOnceAndTheWorkerTicksWhileTheRuntimeRuns) {
  project.SetActiveView(project.CreateView(nullptr, 0));
  static_cast<FakeWindows::Window *>(project.GetActiveView()->GetDrawScrollView())->page = first;
  ASSERT_FALSE(project.GetRuntimeFlag());
  EXPECT_EQ(project.SendRequest(kRequestRuntimeTick, nullptr, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  EXPECT_EQ(Walked(), std::vector<std::string>{"P1"});

  project.SetUpdatePeriod(-1);
  EXPECT_FALSE(project.RunWorkerPass(0).ticked);
  EXPECT_TRUE(Walked().empty());
  project.SetRuntimeFlag(true);
  EXPECT_TRUE(project.RunWorkerPass(0).ticked);
  EXPECT_EQ(Walked(), std::vector<std::string>{"P1"});
  EXPECT_EQ(windows.events, (std::vector<std::string>{"render", "render"}));
}

} // namespace
