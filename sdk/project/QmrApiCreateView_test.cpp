#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class CreateViewApiTest : public ::testing::Test {
protected:
  // The members are complete when this body runs, so the project is whole before it becomes the
  // active one; the destructor clears the pointer before the project is destroyed.
  CreateViewApiTest() { SetActiveProject(&project); }
  ~CreateViewApiTest() override { SetActiveProject(nullptr); }

  // Declared before the project so that it is destroyed after it.
  RecordingWindows windows;
  CQMRProject project;
};

// The number in a widget page's name "Widget_<n>".
int WidgetNumber(CQMRView *view) {
  // Gives -1 for a view without a page or with a page named otherwise. "Widget_" has 7 characters,
  // so "Widget_12" is cut at 7 and yields 12.
  CSvgHandler *page = view->GetSvgPageHandler();
  if (page == nullptr)
    return -1;
  const CString name = page->GetPageName();
  if (name.Left(7) != u"Widget_")
    return -1;
  return std::stoi(qm::ToUtf8(name.Mid(7)));
}

TEST_F(CreateViewApiTest, WidgetsGetPagesOfTheirOwnNumberedWithoutReuse) {
  CQMRView *first = qmrCreateWidget(nullptr);
  CQMRView *second = qmrCreateWidget(nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The counter is static and lasts for the whole process, so the first number depends on what ran
  // earlier; the test compares relative to n instead of expecting 1.
  const int n = WidgetNumber(first);
  ASSERT_GT(n, 0);
  EXPECT_EQ(WidgetNumber(second), n + 1);

  CSvgHandler *page = second->GetSvgPageHandler();
  EXPECT_TRUE(page->GetExternalSvgflag());
  auto *root = dynamic_cast<CSvgNodeGbase *>(page->GetRootObject());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Get_pg_local_style(), nullptr) << "the new page's style is taken off";
  // A page straight from the same handler still has its style, which shows that the null style
  // above comes from qmrCreateWidget and not from NewPageFile.
  CSvgHandler *plain = project.GetExternalPageHandler().NewPageFile(u"plain");
  EXPECT_NE(dynamic_cast<CSvgNodeGbase &>(*plain->GetRootObject()).Get_pg_local_style(), nullptr);
  EXPECT_EQ(RecordingWindows::WindowOf(second).engine.page, page) << "the engine draws it";
  EXPECT_EQ(project.GetExternalPageHandler().GetPageClass(page->GetPageName()), page);
  EXPECT_TRUE(project.GetPageHandler().GetPageClass(page->GetPageName()) == nullptr)
      << "a widget page is no page of the project file";

  // Taken while the view lives, because destroying the widget destroys its page too.
  const CString firstName = first->GetSvgPageHandler()->GetPageName();
  qmrDestoryWidget(first);
  EXPECT_EQ(project.GetViews(), std::vector<CQMRView *>{second});
  EXPECT_EQ(project.GetExternalPageHandler().GetPageClass(firstName), nullptr);
  CQMRView *third = qmrCreateWidget(nullptr);
  EXPECT_EQ(WidgetNumber(third), n + 2) << "numbers are never reused";

  qmrDestoryWidget(nullptr);
  SetActiveProject(nullptr);
  EXPECT_EQ(qmrCreateWidget(nullptr), nullptr);
}

TEST_F(CreateViewApiTest, WidgetSizePlacesTheViewsWindowWithoutWaiting) {
  CQMRView *flat = project.CreateView(nullptr);
  CQMRView *deep = project.CreateView(nullptr, 1);
  windows.Take();
  EXPECT_FALSE(qmrSetWidgetSize(nullptr, 1, 2, 3, 4));
  EXPECT_TRUE(qmrSetWidgetSize(flat, 1, 2, 30, 40));
  EXPECT_EQ(windows.Take(), Calls{"window.PlaceWindow 1 2 30 40"});
  // Only a null view is refused: the size call never looks at the view type, so the 3D view is
  // accepted as well.
  EXPECT_TRUE(qmrSetWidgetSize(deep, 5, 6, 70, 80));
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
}

TEST_F(CreateViewApiTest, WidgetCreatorsCallThe2DWindowDirectly) {
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\w.svg");
  CQMRView *flat = project.CreateView(nullptr);
  CQMRView *deep = project.CreateView(nullptr, 1);
  auto &window = RecordingWindows::WindowOf(flat);
  CSvgNodeBase *trend = page.CreateTrend(nullptr, u"tr", 0, 0, 10, 10, 0, 0, 0, nullptr, 1, nullptr,
                                         0, 512, 8192, nullptr);
  window.created = trend;
  windows.Take();

  EXPECT_EQ(qmrCreateUseWidget(flat, 5, 6, u"#pump", u"hmi"), trend);
  EXPECT_EQ(qmrCreateImageWidget(flat, u"image\\a.png"), trend);
  EXPECT_EQ(qmrCreateTrendWidget(flat, 1, 2, 300, 200, 7, 8, 45), trend);
  EXPECT_EQ(windows.Take(),
            (Calls{"window.CreateUse 0 0 #pump hmi 5 6", "window.CreateImage image\\a.png",
                   "window.CreateTrend 1 2 300 200 7 8 45"}));
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u) << "no request";

  // The root is no trend, so the creator returns null although the window was called; that call is
  // then dropped from the log.
  window.created = page.GetRootObject();
  EXPECT_EQ(qmrCreateTrendWidget(flat, 1, 2, 3, 4, 0, 0, 0), nullptr) << "not a trend";
  windows.Take();
  EXPECT_EQ(qmrCreateUseWidget(deep, 5, 6, u"#pump", u"hmi"), nullptr);
  EXPECT_EQ(qmrCreateImageWidget(deep, u"a.png"), nullptr);
  EXPECT_EQ(qmrCreateTrendWidget(nullptr, 1, 2, 3, 4, 0, 0, 0), nullptr);
  EXPECT_EQ(windows.Take(), Calls{}) << "refused before the window";
}

TEST_F(CreateViewApiTest, ObjectsAtAViewAreMadeByItsWindowOnTheWorker) {
  CQMRView *flat = project.CreateView(nullptr);
  CQMRView *deep = project.CreateView(nullptr, 1);
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\v.svg");
  RecordingWindows::WindowOf(flat).created = page.GetRootObject();
  windows.Take();
  EXPECT_EQ(qmrCreateUseAtView(flat, 5, 6, u"#pump", u"hmi"), page.GetRootObject());
  EXPECT_EQ(qmrCreateImageAtView(flat, u"i1", 1, 2, 3, 4, u"image\\a.png", 7, 8),
            page.GetRootObject());
  EXPECT_EQ(windows.Take(),
            (Calls{"window.CreateUse 0 0 #pump hmi 5 6", "window.CreateImage image\\a.png"}));
  // The 3D view passes the null check and gets its null as the result of the request, while the
  // null view is turned away before a record is built.
  EXPECT_EQ(qmrCreateUseAtView(deep, 5, 6, u"#pump", u"hmi"), nullptr);
  EXPECT_EQ(qmrCreateUseAtView(nullptr, 5, 6, u"#pump", u"hmi"), nullptr);
  EXPECT_TRUE(windows.Take().empty());
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
}

} // namespace
