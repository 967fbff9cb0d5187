#include "app/ChartProjectFixture.h"
#include "app/DlgChartEditData.h"
#include "app/DlgDataCtrl.h"
#include "app/DlgGui.h"
#include "app/DlgPalette.h"

#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include <functional>

namespace qm::test {
namespace {

// Runs the check on the modal dialog of that class, then presses the button, whose id ends it.
template <typename Dialog> class DialogAnswer : public wxExpectModalBase<Dialog> {
public:
  DialogAnswer(std::function<void(Dialog *)> check, int button)
      : m_check(std::move(check)), m_button(button) {}

protected:
  int OnInvoked(Dialog *dialog) const override {
    m_check(dialog);
    PressDialogButton(dialog, m_button);
    return m_button;
  }

private:
  std::function<void(Dialog *)> m_check;
  int m_button;
};

class ViewChartCommands : public ChartProject {
protected:
  // The trend T1 or the contour chart C1 clicked in the page's view.
  CQuillmarView *Select(const char16_t *id) {
    CQuillmarView *view = OpenView(u"Second.svg");
    const wxPoint centre = CString(id) == u"T1" ? wxPoint(140, 100) : wxPoint(120, 275);
    EXPECT_TRUE(SelectByClick(view, centre, Svg<CSvgNodeBase>(id)));
    return view;
  }
};

TEST_F(ViewChartCommands, EditChartDataOpensTheDataTableOfTheSelectedTrend) {
  CQuillmarView *view = Select(u"T1");
  auto rows = [](CDlgChartEditData *dialog) {
    EXPECT_EQ(dialog->GetTable()->GetColumnCount(), 7);
    EXPECT_EQ(dialog->GetTable()->GetItemCount(), 2);
  };
  wxTEST_DIALOG(view->RunCommand(33055), DialogAnswer<CDlgChartEditData>(rows, wxID_OK));
  // A contour chart is no trend: nothing opens.
  Select(u"C1");
  wxTestingModalHook noDialog;
  EXPECT_TRUE(view->RunCommand(33055));
  noDialog.CheckUnmetExpectations();
}

TEST_F(ViewChartCommands, EditDataOpensOneDataWindowWhichItsCloseTakesFromTheView) {
  CQuillmarView *view = Select(u"C1");
  EXPECT_EQ(view->CloseDataWindow(), -1) << "no window yet";
  ASSERT_TRUE(view->RunCommand(33199));
  DlgDataCtrl *window = view->GetDataWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->GetGrid()->GetNumberRows(), 3);
  // A second Edit Data reloads the same window.
  window->GetRowsBox()->ChangeValue("5");
  window->ApplyRowsText();
  ASSERT_TRUE(view->RunCommand(33199));
  EXPECT_EQ(view->GetDataWindow(), window);
  EXPECT_EQ(window->GetGrid()->GetNumberRows(), 5);

  // Its close sends 33212 to the view, which destroys and forgets it.
  bool destroyed = false;
  window->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent &event) {
    destroyed = destroyed || event.GetEventObject() == window;
    event.Skip();
  });
  window->Close();
  ASSERT_TRUE(PumpUntil([&] { return view->GetDataWindow() == nullptr && destroyed; }));
  EXPECT_EQ(view->CloseDataWindow(), -1);
}

TEST_F(ViewChartCommands, CustomGuiAppliesTheAcceptedLayoutAndKeepsItsFlags) {
  CQuillmarView *view = Select(u"C1");
  auto *chart = Svg<CSvgNodePgTrendContour>(u"C1");
  // Cancel changes nothing.
  auto on = [](DlgGui *dialog) { dialog->OnVisibilityRadio(DlgGui::Value, true); };
  wxTEST_DIALOG(view->RunCommand(33206), DialogAnswer<DlgGui>(on, wxID_CANCEL));
  EXPECT_FALSE(chart->Get_value_visible());
  EXPECT_FALSE(view->GetCustomContourFlag(DlgGui::Value));

  auto layout = [](DlgGui *dialog) {
    dialog->OnVisibilityRadio(DlgGui::Grid, true);
    dialog->OnVisibilityRadio(DlgGui::Outline, false);
    dialog->OnVisibilityRadio(DlgGui::Label, true);
    dialog->OnVisibilityRadio(DlgGui::Value, false);
    dialog->GetSizeBox(DlgGui::Grid)->ChangeValue("4");
    dialog->OnSizeChanged(DlgGui::Grid);
  };
  wxTEST_DIALOG(view->RunCommand(33206), DialogAnswer<DlgGui>(layout, wxID_OK));
  EXPECT_TRUE(chart->Get_grid_visible());
  EXPECT_FALSE(chart->Get_outline_visible());
  EXPECT_TRUE(chart->Get_xaxis_visible() && chart->Get_yaxis_visible());
  EXPECT_FALSE(chart->Get_value_visible());
  EXPECT_FLOAT_EQ(chart->Get_grid_stroke_width(), 4.0f);
  const bool flags[] = {true, false, true, false};
  for (int group = 0; group < DlgGui::kGroupCount; ++group)
    EXPECT_EQ(view->GetCustomContourFlag(group), flags[group]) << group;
}

TEST_F(ViewChartCommands, CustomColorStoresTheAcceptedPaletteInTheChartAndTheView) {
  CQuillmarView *view = Select(u"C1");
  auto *chart = Svg<CSvgNodePgTrendContour>(u"C1");
  chart->Set_colorElevation(u"hsla_elevation_r(0:240,100:100,50:50,255:255)");
  const CString before = chart->Get_colorElevation();
  auto started = [](DlgPalette *dialog) { EXPECT_EQ(dialog->GetEnd(1).hue, 240); };
  wxTEST_DIALOG(view->RunCommand(33207), DialogAnswer<DlgPalette>(started, wxID_CANCEL));
  EXPECT_EQ(CString(chart->Get_colorElevation()), before);

  CString built;
  auto pick = [&](DlgPalette *dialog) {
    dialog->OnModeRadio(1);
    built = dialog->BuildPaletteText();
  };
  wxTEST_DIALOG(view->RunCommand(33207), DialogAnswer<DlgPalette>(pick, wxID_OK));
  EXPECT_FALSE(built.IsEmpty());
  EXPECT_EQ(view->GetCustomPaletteText(), built);
  EXPECT_EQ(CString(chart->Get_colorElevation()), built);
  // The frame selected the chart for the properties pane.
  EXPECT_EQ(qmrGetSelectSingleObject(view->GetSdkView()), static_cast<void *>(chart));
}

} // namespace
} // namespace qm::test
