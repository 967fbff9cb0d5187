/*
 * Tests the dialog against a real chart on a page loaded into a view of a started program. The
 * fixture writes the page to disk, loads it, shows it and finds the chart by its id; Open then
 * makes a dialog filled from that chart and shows it without a modal loop, so a test can go on
 * clicking the page. The tests call the dialog's handlers directly or send key, mouse and button
 * events, then compare the controls with the chart's getters.
 */
#include "app/DlgGui.h"

#include "app/AppTestSupport.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <gtest/gtest.h>
#include <wx/aui/tabmdi.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/windowptr.h>

#include <fstream>

namespace qm::test {
namespace {

// The chart's values are picked to tell the groups and axes apart: x is visible at size 10 while y
// is hidden at 12, and the outline is hidden but still has a width and a colour. The rectangle
// lies clear of the chart, so that a click can select something that is no chart.
constexpr const char *kPage = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg id="page" width="600" height="400">
	<pg-trend-contour id="C1" x="20" y="20" width="200" height="150" stroke="rgb(0,0,255)" stroke-width="3" grid_visible="visible" outline_visible="hidden" xaxis_visible="visible" yaxis_visible="hidden" value_visible="visible" grid-stroke="rgb(10,20,30)" grid-stroke-width="1.5" xaxis-font-size="10" yaxis-font-size="12" yaxis-font-color="rgb(200,0,0)" value-font-size="8" value-font-color="rgb(0,128,0)" subdivision_x="3" subdivision_y="3"></pg-trend-contour>
	<rect id="R1" x="300" y="50" width="100" height="80"></rect>
</svg>
)svg";

// The page in an editing view of the library inside an MDI child of the started program.
class ContourLayout : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    const std::filesystem::path path = m_program.Folder() / "contour.svg";
    // The temporary stream closes at the end of this statement, so the page is fully written
    // before it is loaded.
    std::ofstream(path) << kPage;
    m_child = new wxAuiMDIChildFrame(&m_program.Frame(), wxID_ANY, "page");
    m_page = qmrLoadSvgPageFile(FromUtf8(path.string()));
    ASSERT_NE(m_page, nullptr);
    m_view = qmrCreateView(static_cast<wxWindow *>(m_child));
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(qmrSetSvgView(m_view, m_page));
    qmrSetEditOperationMode(m_view, true);
    qmrSetWindowPos(m_view, 0, 0, 640, 440);
    // The tests click in the page window, so the set-up waits until it is really on the screen.
    ASSERT_TRUE(
        PumpUntil([&] { return PageWindow() != nullptr && PageWindow()->IsShownOnScreen(); }));
    m_chart = dynamic_cast<CSvgNodePgTrendContour *>(qmrGetObjectById(m_page, u"C1"));
    ASSERT_NE(m_chart, nullptr);
  }
  void TearDown() override {
    // The dialog keeps a pointer to the view, so it goes first. m_view is still null if SetUp
    // stopped early.
    m_dialog.reset();
    if (m_view != nullptr)
      qmrDestoryView(m_view);
  }
  // Gives the first visible child of the MDI frame, or null while there is none, which SetUp
  // relies on when it polls.
  wxWindow *PageWindow() {
    for (wxWindow *child : m_child->GetChildren())
      if (child->IsShown())
        return child;
    return nullptr;
  }
  DlgGui *Open() {
    m_dialog = new DlgGui(&m_program.Frame(), m_view);
    m_dialog->FillFromChart(m_chart);
    m_dialog->Show();
    return m_dialog.get();
  }

  // Declared first and so destroyed last, after the dialog pointer below.
  StartedProgram m_program;
  wxAuiMDIChildFrame *m_child = nullptr;
  CSvgHandler *m_page = nullptr;
  CQMRView *m_view = nullptr;
  CSvgNodePgTrendContour *m_chart = nullptr;
  wxWindowPtr<DlgGui> m_dialog;
};

TEST_F(ContourLayout, IsFilledFromTheChartAndAcceptedBackIntoIt) {
  DlgGui *dialog = Open();
  // Label expects Off because only the x axis is visible, 12 as the larger of 10 and 12, and the y
  // axis's red. Outline expects its size and colour to be filled in even though its controls are
  // disabled.
  const struct {
    DlgGui::Group group;
    bool on;
    const char *size;
    wxColour colour;
  } cases[] = {
      {DlgGui::Grid, true, "1.5", wxColour(10, 20, 30)},
      {DlgGui::Outline, false, "3", wxColour(0, 0, 255)},
      {DlgGui::Label, false, "12", wxColour(200, 0, 0)},
      {DlgGui::Value, true, "8", wxColour(0, 128, 0)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.group));
    EXPECT_EQ(dialog->GetRadio(c.group, true)->GetValue(), c.on);
    EXPECT_EQ(dialog->GetRadio(c.group, false)->GetValue(), !c.on);
    EXPECT_EQ(dialog->GetSizeBox(c.group)->GetValue(), c.size);
    EXPECT_EQ(dialog->GetSizeBox(c.group)->IsEnabled(), c.on);
    EXPECT_EQ(dialog->GetColourButton(c.group)->IsEnabled(), c.on);
    EXPECT_EQ(dialog->GetColourButton(c.group)->GetColour(), c.colour);
  }
  dialog->OnVisibilityRadio(DlgGui::Label, true);
  EXPECT_TRUE(dialog->GetSizeBox(DlgGui::Label)->IsEnabled());
  dialog->OnVisibilityRadio(DlgGui::Grid, false);
  EXPECT_FALSE(dialog->GetSizeBox(DlgGui::Grid)->IsEnabled());
  EXPECT_FALSE(dialog->GetColourButton(DlgGui::Grid)->IsEnabled());
  dialog->GetColourButton(DlgGui::Value)->SetColour(wxColour(255, 128, 0));
  dialog->ApplyToChart(m_chart);
  // The chart had only its x axis visible; turning Label on shows both, and x takes over y's size
  // 12 and red 200.
  EXPECT_FALSE(m_chart->Get_grid_visible());
  EXPECT_TRUE(m_chart->Get_xaxis_visible());
  EXPECT_TRUE(m_chart->Get_yaxis_visible());
  EXPECT_FLOAT_EQ(m_chart->Get_xaxis_font_size(), 12.0f);
  EXPECT_FLOAT_EQ(m_chart->Get_yaxis_font_size(), 12.0f);
  EXPECT_EQ(m_chart->Get_xaxis_font_color()[0], 200);
  // Turning a group off does not clear its size: the hidden outline keeps its width of 3.
  EXPECT_FLOAT_EQ(m_chart->Get_stroke_width(), 3.0f);
}

TEST_F(ContourLayout, ASizeAtOrBelowZeroOrNotANumberKeepsThePreviousOne) {
  DlgGui *dialog = Open();
  wxTextCtrl *box = dialog->GetSizeBox(DlgGui::Value);
  // The rows build on each other. The first three must leave the stored 8 in place, so the
  // accepted 2.25 comes last; only "abc" is no number and brings up a message.
  const struct {
    const char *typed;
    const char *shown;
    bool message;
  } cases[] = {{"-1", "8", false}, {"0", "8", false}, {"abc", "8", true}, {"2.25", "2.25", false}};
  for (const auto &c : cases) {
    // Made anew for each row, so the message count starts from zero.
    ScriptedAnswerer answers;
    box->ChangeValue(c.typed);
    dialog->OnSizeChanged(DlgGui::Value);
    EXPECT_EQ(box->GetValue(), c.shown) << c.typed;
    EXPECT_EQ(answers.Messages().size(), c.message ? 1u : 0u) << c.typed;
  }
  // Enter in the box applies it.
  box->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == box; }));
  box->ChangeValue("4");
  PressKey(WXK_RETURN);
  // Checks the stored size and not the box, since ChangeValue has already put "4" there without
  // applying it.
  ASSERT_TRUE(PumpUntil([&] { return dialog->GetSize(DlgGui::Value) == 4.0f; }));
}

// Preview applies to the chart the view has selected; a Cancel afterwards keeps it.
TEST_F(ContourLayout, PreviewOnTheSelectedChartOutlivesCancel) {
  // The middle of the rectangle: 300 + 100 / 2 and 50 + 80 / 2.
  ClickAt(PageWindow(), wxPoint(300 + 50, 50 + 40));
  ASSERT_TRUE(PumpUntil([&] {
    auto *node = static_cast<CSvgNodeBase *>(qmrGetSelectSingleObject(m_view));
    return node != nullptr && CString(node->Get_id()) == u"R1";
  }));
  DlgGui *dialog = Open();
  // Only the dialog's flag changes here; the chart's values stay visible until a Preview finds the
  // chart selected.
  dialog->OnVisibilityRadio(DlgGui::Value, false);
  dialog->OnPreview();
  EXPECT_TRUE(m_chart->Get_value_visible()) << "a rectangle is selected";

  // The middle of the chart, at 120, 95. The dialog still holds Value as Off, so the next Preview
  // applies it without another edit.
  ClickAt(PageWindow(), wxPoint(20 + 100, 20 + 75));
  ASSERT_TRUE(PumpUntil([&] { return qmrGetSelectSingleObject(m_view) == m_chart; }));
  dialog->OnPreview();
  EXPECT_FALSE(m_chart->Get_value_visible());
  // Sent through the button's own handler, so that it travels up to the dialog as a click would.
  // Cancel hides the dialog but does not restore the chart.
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  cancel.SetEventObject(dialog->FindWindow(wxID_CANCEL));
  dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(m_chart->Get_value_visible());
}

} // namespace
} // namespace qm::test
