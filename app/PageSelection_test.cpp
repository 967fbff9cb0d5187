#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/HostCallbacks.h"
#include "app/OutputWnd.h"
#include "app/PropertiesWnd.h"

#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>
#include <wx/aui/tabmdi.h>

#include <string>
#include <thread>

namespace qm::test {
namespace {

std::u16string Text(const std::string &utf8) {
  return std::u16string(qm::FromUtf8(utf8));
}

// A page with a trend chart (20,20 200x150) and a rectangle (300,50 100x80) in an editing page
// window of the library, inside an MDI child of the started program's frame.
class PageSelection : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_child = new wxAuiMDIChildFrame(&Frame(), wxID_ANY, "page");
    m_page = qmrLoadSvgPageFile(
        Text(std::string(QM_FIXTURES_DIR) + "/pages/trend_and_rect.svg").c_str());
    ASSERT_NE(m_page, nullptr);
    m_view = qmrCreateView(static_cast<wxWindow *>(m_child));
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(qmrSetSvgView(m_view, m_page));
    qmrSetEditOperationMode(m_view, true);
    qmrSetWindowPos(m_view, 0, 0, 640, 440);
    ASSERT_TRUE(
        PumpUntil([&] { return PageWindow() != nullptr && PageWindow()->IsShownOnScreen(); }));
  }
  void TearDown() override {
    if (m_view != nullptr)
      qmrDestoryView(m_view);
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  wxWindow *PageWindow() {
    for (wxWindow *child : m_child->GetChildren())
      if (child->IsShown())
        return child;
    return nullptr;
  }
  CSvgNodeBase *Shown() { return Frame().GetPropertiesWnd()->GetCurrentNode(); }
  std::string ShownId() { return Shown() != nullptr ? ToUtf8(CString(Shown()->Get_id())) : ""; }
  bool DesignActive() {
    wxRibbonBar &bar = *Frame().GetRibbonBar();
    return bar.GetActivePage() ==
           bar.GetPageNumber(Frame().GetMainRibbon()->GetCategory(ribbon::kDesign));
  }

  StartedProgram m_program;
  wxAuiMDIChildFrame *m_child = nullptr;
  CSvgHandler *m_page = nullptr;
  CQMRView *m_view = nullptr;
};

TEST_F(PageSelection, AClickOnTheTrendShowsItAndActivatesDesign) {
  ClickAt(PageWindow(), wxPoint(120, 95));
  ASSERT_TRUE(PumpUntil([&] { return ShownId() == "T1"; }));
  EXPECT_TRUE(DesignActive());
}

TEST_F(PageSelection, ABandAroundTrendAndRectangleChangesNothing) {
  ClickAt(PageWindow(), wxPoint(350, 90));
  ASSERT_TRUE(PumpUntil([&] { return ShownId() == "R1"; }));
  EXPECT_FALSE(DesignActive());
  DragWith(PageWindow(), wxPoint(5, 5), wxPoint(420, 200), wxMOUSE_BTN_LEFT, 8);
  // A report queued after the band's selection: once it is shown, the selection was handled.
  std::thread([] { DebugMessageCallBack(u"after the band", u""); }).join();
  COutputList &output = *Frame().GetOutputWnd()->GetList();
  ASSERT_TRUE(PumpUntil([&] { return output.GetLineCount() > 0; }));
  EXPECT_EQ(ShownId(), "R1");
  EXPECT_FALSE(DesignActive());
}

// An empty click clears the engine's selection, which the library reports with the page's root:
// the pane shows the page itself and the trend's Design category goes.
TEST_F(PageSelection, AClickOnEmptyPageShowsThePageAndHidesDesign) {
  ClickAt(PageWindow(), wxPoint(120, 95));
  ASSERT_TRUE(PumpUntil([&] { return ShownId() == "T1"; }));
  ASSERT_TRUE(DesignActive());
  ClickAt(PageWindow(), wxPoint(520, 330));
  ASSERT_TRUE(PumpUntil([&] { return Shown() == m_page->GetRootObject(); })) << ShownId();
  EXPECT_EQ(Shown()->Get_pg_type(), DEF_NODE_SVG);
  EXPECT_FALSE(Frame().GetMainRibbon()->IsCategoryShown(ribbon::kDesign));
  EXPECT_FALSE(qmrIsSelectObject(m_view));
}

// The page window is asked to show a page file that cannot be read: the library's report
// reaches the output pane as an orange line, and the window keeps its page.
TEST_F(PageSelection, APageThatFailsToLoadGivesAnOrangeLine) {
  qmrSetViewID(m_view, u"main");
  qmrChangePicture(u"main", u"picture\\Missing.svg");
  COutputList &output = *Frame().GetOutputWnd()->GetList();
  const std::string expected = "error - Could not load svg file. (picture\\Missing.svg)";
  const OutputLine *line = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    for (std::size_t i = 0; i < output.GetLineCount() && line == nullptr; ++i)
      if (ToUtf8(output.GetLine(i).text) == expected)
        line = &output.GetLine(i);
    return line != nullptr;
  }));
  EXPECT_EQ(line->colour, wxColour(255, 192, 0));
  EXPECT_EQ(qmrGetPageClass(u"picture\\Missing.svg"), nullptr);
  // The window still shows its page: a click on the trend selects it.
  ClickAt(PageWindow(), wxPoint(120, 95));
  EXPECT_TRUE(PumpUntil([&] { return ShownId() == "T1"; }));
}

} // namespace
} // namespace qm::test
