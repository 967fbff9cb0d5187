#include "app/ChartProjectFixture.h"
#include "app/CommandIds.h"
#include "app/DlgChartAddData.h"
#include "app/DlgChartEditData.h"
#include "app/DlgDataCtrl.h"
#include "app/DlgGui.h"
#include "app/DlgPalette.h"
#include "app/MainRibbon.h"
#include "app/ParkedWork.h"
#include "app/RibbonListButton.h"
#include "app/RibbonPalettes.h"
#include "tests/support/TreePaths.h"

#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/WindowCapture.h"

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/ribbon/gallery.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The parts it toggles are a trend chart's: the drop-down is enabled only while one is the
// single selected object, as the ribbon asks while it idles.
TEST_F(ViewChartCommands, AddChartElementIsEnabledOnlyWhileATrendChartIsSelected) {
  const auto state = [&] {
    wxUpdateUIEvent event(ID_ADD_CHART_ELEMENT);
    Frame().GetRibbonBar()->GetEventHandler()->ProcessEvent(event);
    return std::string(!event.GetSetEnabled() ? "unchanged"
                       : event.GetEnabled()   ? "enabled"
                                              : "disabled");
  };
  Select(u"T1");
  EXPECT_EQ(state(), "enabled");
  Select(u"C1");
  EXPECT_EQ(state(), "disabled");
}

// A chart just placed with the Chart tool is the selection, which the properties pane and the
// Design category show: their commands act on it, not on the contour chart clicked before it,
// which is still the node the last hit test found.
TEST_F(ViewChartCommands, TheCommandsActOnTheChartJustPlacedNotOnTheShapeClickedBefore) {
  CQuillmarView *view = Select(u"C1");
  // The click's release, which the frame's selection follows, comes before the tool is chosen:
  // the release puts the select tool back.
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetSelectedNode() == Svg<CSvgNodeBase>(u"C1"); }));
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  {
    // The ribbon's Chart tool.
    wxCommandEvent chartTool(wxEVT_MENU, 32793);
    chartTool.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(chartTool);
  }
  DragWith(PageWindow(view), wxPoint(300, 210), wxPoint(560, 380), wxMOUSE_BTN_LEFT, 8);
  CSvgNodePgTrend *placed = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    CSvgNodeBase *shown = Frame().GetSelectedNode();
    placed = shown != nullptr && shown->Get_pg_type() == DEF_NODE_PG_TREND &&
                     shown != Svg<CSvgNodeBase>(u"T1") && shown != Svg<CSvgNodeBase>(u"T2")
                 ? dynamic_cast<CSvgNodePgTrend *>(shown)
                 : nullptr;
    return placed != nullptr && ribbon.IsCategoryShown(ribbon::kDesign);
  })) << "the placed chart is not shown with its Design category";
  ASSERT_EQ(qmrGetSelectSingleObject(view->GetSdkView()), Svg<CSvgNodeBase>(u"C1"));

  wxUpdateUIEvent state(ID_ADD_CHART_ELEMENT);
  Frame().GetRibbonBar()->GetEventHandler()->ProcessEvent(state);
  EXPECT_TRUE(state.GetSetEnabled() && state.GetEnabled()) << "Add Chart Element is disabled";

  std::vector<std::string> series;
  RunWhileWorkerParked([&] {
    for (CSvgNodeBase *child = qmrGetObjectFirstChild(placed); child != nullptr;
         child = qmrGetObjectNext(child))
      if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES)
        series.push_back(ToUtf8(CString(child->Get_id())));
  });
  ASSERT_FALSE(series.empty()) << "a new chart shows a first series";
  auto listed = [&](CDlgChartAddData *dialog) {
    std::vector<std::string> ids;
    for (long row = 0; row < dialog->GetSeriesList()->GetItemCount(); ++row)
      ids.push_back(dialog->GetSeriesList()->GetItemText(row).utf8_string());
    EXPECT_EQ(ids, series);
  };
  wxTEST_DIALOG(view->RunCommand(33054), DialogAnswer<CDlgChartAddData>(listed, wxID_CANCEL));
  wxTEST_DIALOG(view->RunCommand(33055),
                DialogAnswer<CDlgChartEditData>([](CDlgChartEditData *) {}, wxID_OK));

  bool before = false;
  RunWhileWorkerParked([&] { before = placed->Get_TitleVisible(); });
  ASSERT_TRUE(view->RunCommand(33049));
  bool after = before;
  RunWhileWorkerParked([&] { after = placed->Get_TitleVisible(); });
  EXPECT_NE(after, before) << "Title did not toggle on the placed chart";
}

TEST_F(ViewChartCommands, TogglingAChartPartTwiceRestoresItAndMarksItChangedEachTime) {
  CQuillmarView *view = Select(u"T1");
  auto *trend = Svg<CSvgNodePgTrend>(u"T1");
  struct Row {
    int id;
    bool (CSvgNodePgTrend::*visible)() const;
    bool (CSvgNodePgTrend::*changed)() const;
    void (CSvgNodePgTrend::*setChanged)(bool);
  };
  const Row rows[] = {
      {33049, &CSvgNodePgTrend::Get_TitleVisible, &CSvgNodePgTrend::Get_Titleflag,
       &CSvgNodePgTrend::Set_Titleflag},
      {33050, &CSvgNodePgTrend::Get_XaxisVisible, &CSvgNodePgTrend::Get_Xaxisflag,
       &CSvgNodePgTrend::Set_Xaxisflag},
      {33051, &CSvgNodePgTrend::Get_YaxisVisible, &CSvgNodePgTrend::Get_Yaxisflag,
       &CSvgNodePgTrend::Set_Yaxisflag},
      {33052, &CSvgNodePgTrend::Get_GraphVisible, &CSvgNodePgTrend::Get_Graphflag,
       &CSvgNodePgTrend::Set_Graphflag},
      {33053, &CSvgNodePgTrend::Get_LegendVisible, &CSvgNodePgTrend::Get_Legendflag,
       &CSvgNodePgTrend::Set_Legendflag},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.id);
    bool before = false;
    RunWhileWorkerParked([&] { before = (trend->*row.visible)(); });
    for (bool expected : {!before, before}) {
      RunWhileWorkerParked([&] { (trend->*row.setChanged)(false); });
      ASSERT_TRUE(view->RunCommand(row.id));
      bool visible = false;
      bool changed = false;
      RunWhileWorkerParked([&] {
        visible = (trend->*row.visible)();
        changed = (trend->*row.changed)();
      });
      EXPECT_EQ(visible, expected);
      EXPECT_TRUE(changed);
    }
  }
  // With a contour chart selected the trend keeps its title.
  bool before = false;
  RunWhileWorkerParked([&] { before = trend->Get_TitleVisible(); });
  Select(u"C1");
  EXPECT_TRUE(view->RunCommand(33049));
  bool after = !before;
  RunWhileWorkerParked([&] { after = trend->Get_TitleVisible(); });
  EXPECT_EQ(after, before);
}

TEST_F(ViewChartCommands, StylingActsOnTheGraphOrFrameOfTheSelectedTrendAndNeedsBoth) {
  CQuillmarView *view = Select(u"T1");
  // A page of its own holds a trend with a graph area; the frame's selection names the target.
  CSvgHandler styled;
  ASSERT_TRUE(styled.LoadSvgFile(FromUtf8(std::string(QM_FIXTURES_DIR) + "/pane/trends.svg"),
                                 ProjectFileKind::Picture));
  auto *trend =
      dynamic_cast<CSvgNodePgTrend *>(styled.GetObjectById(styled.GetRootObject(), u"T1", 0));
  auto *graph = dynamic_cast<CSvgNodePgTrendGraph *>(
      styled.GetObjectById(styled.GetRootObject(), u"graph", 0));
  ASSERT_TRUE(trend != nullptr && graph != nullptr);
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  const auto highlight = [&](int id, int index) {
    wxCommandEvent event(wxEVT_RIBBON_LIST_HIGHLIGHT, id);
    event.SetInt(index);
    ribbon.GetBar()->GetEventHandler()->ProcessEvent(event);
  };
  // The graph selected: its own fill, dashes; the trend's weight through the graph's parent.
  Frame().SelectNode(graph);
  Frame().SetRibbonColorButton(33185, wxColour(10, 128, 255));
  view->RunCommand(33185);
  highlight(33191, 1);
  view->RunCommand(33191);
  highlight(33181, 2);
  view->RunCommand(33181);
  view->RunCommand(33187);
  EXPECT_EQ(graph->Get_fill()[0], 10);
  EXPECT_EQ(graph->Get_fill()[2], 255);
  EXPECT_EQ(qm::ToUtf8(CString(graph->Get_stroke_dasharray())), "1,1,1");
  EXPECT_DOUBLE_EQ(graph->Get_fill_opacity(), 0.0);
  EXPECT_FLOAT_EQ(trend->Get_stroke_width(), 3.0f);
  EXPECT_FLOAT_EQ(graph->Get_stroke_width(), 1.0f);
  // The trend selected: its outline gone; T2 has no graph area, so nothing changes on it.
  Frame().SelectNode(trend);
  view->RunCommand(33180);
  EXPECT_FLOAT_EQ(trend->Get_stroke_opacity(), 0.0f);
  auto *bare =
      dynamic_cast<CSvgNodePgTrend *>(styled.GetObjectById(styled.GetRootObject(), u"T2", 0));
  Frame().SelectNode(bare);
  view->RunCommand(33181);
  EXPECT_FLOAT_EQ(bare->Get_stroke_width(), 1.0f);
  Frame().SelectNode(nullptr);
}

TEST_F(ViewChartCommands, TheCategoryOfTheContoursShapeShowsItAndTheGalleriesPreviewPresets) {
  CQuillmarView *view = Select(u"C1");
  auto *chart = Svg<CSvgNodePgTrendContour>(u"C1");
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  RunWhileWorkerParked([&] {
    chart->Set_minElevation(10.9f);
    chart->Set_maxElevation(-3.5f);
    chart->Set_colorElevation(u"hsl_elevation_r(0:70,100,50))");
  });
  view->ApplyContourLayoutPreset(6);
  ASSERT_TRUE(view->RunCommand(33201));
  EXPECT_EQ(view->GetContourShapeCheck(), 0);
  Frame().SelectNode(chart);
  EXPECT_TRUE(ribbon.IsCategoryShown(ribbon::kContourCircle));
  EXPECT_FALSE(ribbon.IsCategoryShown(ribbon::kContourRect));
  EXPECT_FALSE(ribbon.IsCategoryShown(ribbon::kDesign));
  EXPECT_EQ(ribbon.GetElevationEdit(ribbon::kContourCircle, 33208)->GetValue(), "10");
  EXPECT_EQ(ribbon.GetElevationEdit(ribbon::kContourCircle, 33209)->GetValue(), "-3");
  EXPECT_EQ(view->GetDrawTypeCheck(), 0);
  wxRibbonGallery *layouts = ribbon.FindGallery(ribbon::kContourCircle, 33204);
  wxRibbonGallery *palettes = ribbon.FindGallery(ribbon::kContourCircle, 33205);
  ASSERT_TRUE(layouts->GetSelection() != nullptr && palettes->GetSelection() != nullptr);
  EXPECT_EQ(layouts->GetSelection(), layouts->GetItem(6));
  EXPECT_EQ(palettes->GetSelection(), palettes->GetItem(6));

  // Hovering an item previews its preset; leaving the items brings the selected one back.
  const auto hover = [&](int id, int index) {
    wxCommandEvent event(wxEVT_RIBBON_LIST_HIGHLIGHT, id);
    event.SetInt(index);
    ribbon.GetBar()->GetEventHandler()->ProcessEvent(event);
    int found = -2;
    RunWhileWorkerParked([&] {
      found = id == 33204 ? FindContourLayoutPreset(*chart) : FindContourPalettePreset(*chart);
    });
    return found;
  };
  EXPECT_EQ(hover(33204, 10), 10);
  EXPECT_EQ(hover(33204, -1), 6);
  EXPECT_EQ(hover(33205, 20), 20);
  EXPECT_EQ(hover(33205, -1), 6);

  // The elevation boxes write back; the rect shape returns to the rectangle's category.
  ribbon.GetElevationEdit(ribbon::kContourCircle, 33208)->ChangeValue("2.5");
  ASSERT_TRUE(view->RunCommand(33208));
  ASSERT_TRUE(view->RunCommand(33200));
  ASSERT_TRUE(view->RunCommand(33202));
  float minimum = 0;
  CString shape;
  CString drawType;
  RunWhileWorkerParked([&] {
    minimum = chart->Get_minElevation();
    shape = chart->Get_draw_shape();
    drawType = chart->Get_DrawType();
  });
  EXPECT_FLOAT_EQ(minimum, 2.5f);
  EXPECT_EQ(ToUtf8(shape), "rect");
  EXPECT_EQ(ToUtf8(drawType), "solid");
  EXPECT_EQ(view->GetContourShapeCheck(), 1);
  EXPECT_EQ(view->GetDrawTypeCheck(), 1);
  Frame().SelectNode(chart);
  EXPECT_TRUE(ribbon.IsCategoryShown(ribbon::kContourRect));
  EXPECT_FALSE(ribbon.IsCategoryShown(ribbon::kContourCircle));
  EXPECT_EQ(ribbon.GetElevationEdit(ribbon::kContourRect, 33208)->GetValue(), "2");
  // A layout no preset matches becomes the view's custom one.
  RunWhileWorkerParked([&] { chart->Set_outline_visible(false); });
  view->ApplyContourLayoutPreset(5);
  RunWhileWorkerParked([&] { chart->Set_outline_visible(false); });
  Frame().SelectNode(chart);
  EXPECT_EQ(ribbon.FindGallery(ribbon::kContourRect, 33204)->GetSelection(), nullptr);
  const ContourLayout custom = view->GetCustomContourLayout();
  EXPECT_TRUE(custom.grid && !custom.outline && custom.axes && custom.values);
}

TEST_F(ViewChartCommands, ThePointerOverALayoutItemPreviewsItAndLeavingTheItemsRestores) {
  CQuillmarView *view = Select(u"C1");
  auto *chart = Svg<CSvgNodePgTrendContour>(u"C1");
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  view->ApplyContourLayoutPreset(6);
  Frame().SelectNode(chart);
  const ribbon::Category category =
      ribbon.IsCategoryShown(ribbon::kContourRect) ? ribbon::kContourRect : ribbon::kContourCircle;
  ASSERT_TRUE(ribbon.IsCategoryShown(category));
  ribbon.ActivateCategory(category);
  wxRibbonGallery *layouts = ribbon.FindGallery(category, 33204);
  ASSERT_NE(layouts, nullptr);
  ASSERT_EQ(layouts->GetSelection(), layouts->GetItem(6));
  ASSERT_TRUE(PumpUntil([&] { return layouts->IsShownOnScreen() && layouts->GetSize().x > 64; }));
  const auto layoutNow = [&] {
    int found = -2;
    RunWhileWorkerParked([&] { found = FindContourLayoutPreset(*chart); });
    return found;
  };

  // What the gallery itself takes from the pointer: each move it saw, and the item it hovers.
  int moves = 0;
  int hovered = -1;
  bool left = false;
  const auto onMove = [&](wxMouseEvent &event) {
    ++moves;
    event.Skip();
  };
  const auto onHover = [&](wxRibbonGalleryEvent &event) {
    event.Skip();
    if (event.GetGalleryItem() == nullptr) {
      left = true;
      return;
    }
    hovered = static_cast<int>(
        reinterpret_cast<std::intptr_t>(layouts->GetItemClientData(event.GetGalleryItem())));
  };
  layouts->Bind(wxEVT_MOTION, onMove);
  layouts->Bind(wxEVT_RIBBONGALLERY_HOVER_CHANGED, onHover);
  // Across the gallery's visible row until the pointer rests on an item other than the chosen.
  const wxSize size = layouts->GetClientSize();
  for (int x = 4; x < size.x && (hovered < 0 || hovered == 6); x += 8) {
    const int seen = moves;
    MoveMouseTo(layouts, wxPoint(x, size.y / 2));
    ASSERT_TRUE(PumpUntil([&] { return moves > seen; }));
  }
  ASSERT_GE(hovered, 0) << "no gallery item under the pointer";
  ASSERT_NE(hovered, 6);
  EXPECT_EQ(layoutNow(), hovered);

  ParkPointer();
  ASSERT_TRUE(PumpUntil([&] { return left; }));
  EXPECT_EQ(layoutNow(), 6);
  layouts->Unbind(wxEVT_MOTION, onMove);
  layouts->Unbind(wxEVT_RIBBONGALLERY_HOVER_CHANGED, onHover);
}

void SendCommand(wxWindow &frame, int id, int item = -1) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetInt(item);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
}

// The element of that id in the saved page text, up to its closing '>'.
std::string ElementOf(const std::string &page, const char *id) {
  const std::size_t at = page.find(std::string("id=\"") + id + "\"");
  if (at == std::string::npos)
    return std::string();
  const std::size_t start = page.rfind('<', at);
  return page.substr(start, page.find('>', at) - start);
}

// The chart page of tests/fixtures/chart/Running.svg (trend T1 with its graph area, contour C1
// on a 600 x 400 page) in its view, with the runtime started as the Run button starts it: the
// project's worker ticks and draws the page while the commands style it from this thread.
class ChartStylingWhileRunning : public ChartProject {
protected:
  ChartStylingWhileRunning() { m_secondPage = "Running.svg"; }
  void SetUp() override {
    ChartProject::SetUp();
    if (HasFatalFailure())
      return;
    m_view = OpenView(u"Second.svg");
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      for (wxWindow *child : m_view->GetCanvas()->GetChildren())
        if (child->IsShownOnScreen())
          m_page = child;
      return m_page != nullptr;
    }));
    // The page drawn as the file gives it: the graph area blue.
    ASSERT_TRUE(Shows({180, 120}, {0, 0, 255, 255}));
    SendCommand(Frame(), 32949);
    ASSERT_TRUE(PumpUntil([] { return qmrGetTaskOperationMode() == 3; }));
    // Two ticks seen: the scheduler runs the worker's ticks.
    for (int tick = 0; tick < 2; ++tick) {
      const std::uint64_t now = qmrGetCurrentTime();
      ASSERT_TRUE(PumpUntil([&] { return qmrGetCurrentTime() > now; }));
    }
  }
  void TearDown() override {
    if (m_view == nullptr)
      return;
    SendCommand(Frame(), 32946);
    EXPECT_TRUE(PumpUntil([] { return qmrGetTaskOperationMode() == 0; }));
  }

  // The page window's pixel at the page point as the screen shows it (transparent when it
  // cannot be read); one pixel read back is cheap enough to poll.
  Rgba PixelAt(wxPoint point) {
    if (!m_page->IsShownOnScreen())
      return {};
    const wxPoint screen = m_page->ClientToScreen(point);
    return CaptureScreen(screen.x, screen.y, 1, 1).At(0, 0);
  }
  // Until the page window on the screen shows the colour at the page point.
  bool Shows(wxPoint point, Rgba colour) {
    return PumpUntil([&] { return Near(PixelAt(point), colour); });
  }
  // Clicks the chart and waits until the frame has it as its selected node.
  void SelectChart(wxPoint point, CSvgNodeBase *chart) {
    ASSERT_TRUE(SelectByClick(m_view, point, chart));
    ASSERT_TRUE(PumpUntil([&] { return Frame().GetSelectedNode() == chart; }));
  }
  // The ribbon's list or gallery item under the pointer, as its highlight event tells it.
  void Highlight(int id, int index) {
    wxCommandEvent event(wxEVT_RIBBON_LIST_HIGHLIGHT, id);
    event.SetInt(index);
    Frame().GetMainRibbon()->GetBar()->GetEventHandler()->ProcessEvent(event);
  }
  std::string SavedPage() {
    SendCommand(Frame(), ID_SAVE_FILE);
    return Saved("Second.svg");
  }

  CQuillmarView *m_view = nullptr;
  wxWindow *m_page = nullptr;
};

TEST_F(ChartStylingWhileRunning, TrendStylingReachesTheChartTheSavedFileAndTheNextFrame) {
  auto *trend = Svg<CSvgNodePgTrend>(u"T1");
  auto *graph = Svg<CSvgNodePgTrendGraph>(u"graph");
  ASSERT_TRUE(trend != nullptr && graph != nullptr);
  SelectChart({300, 205}, trend);

  // The graph's fill, then its border five wide from the weight list's fifth item.
  Frame().SetRibbonColorButton(33185, wxColour(10, 128, 255));
  SendCommand(Frame(), 33185);
  EXPECT_TRUE(Shows({180, 120}, {10, 128, 255, 255}));
  Highlight(33189, 4);
  SendCommand(Frame(), 33189);
  EXPECT_TRUE(Shows({180, 61}, {0, 255, 0, 255})) << "a border of 1 covers the edge's row only";
  // The frame's fill around the graph.
  Frame().SetRibbonColorButton(33177, wxColour(255, 200, 0));
  SendCommand(Frame(), 33177);
  EXPECT_TRUE(Shows({300, 205}, {255, 200, 0, 255}));
  // The title hidden: its band holds no dark text pixel any more.
  const auto titleInk = [&] {
    if (!m_page->IsShownOnScreen())
      return -1;
    const wxPoint band = m_page->ClientToScreen(wxPoint(27, 21));
    const qm::test::Frame shot = CaptureScreen(band.x, band.y, 43, 4);
    int dark = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 43; ++x)
        dark += shot.At(x, y).r + shot.At(x, y).g + shot.At(x, y).b < 300;
    return dark;
  };
  ASSERT_GT(titleInk(), 0);
  SendCommand(Frame(), 33049);
  EXPECT_TRUE(PumpUntil([&] { return titleInk() == 0; }));
  // No fill: the frame's fill shows through the graph.
  SendCommand(Frame(), 33187);
  EXPECT_TRUE(Shows({180, 120}, {255, 200, 0, 255}));

  bool title = true;
  RunWhileWorkerParked([&] {
    EXPECT_EQ(graph->Get_fill()[0], 10);
    EXPECT_EQ(graph->Get_fill()[1], 128);
    EXPECT_EQ(graph->Get_fill()[2], 255);
    EXPECT_DOUBLE_EQ(graph->Get_fill_opacity(), 0.0);
    EXPECT_FLOAT_EQ(graph->Get_stroke_width(), 5.0f);
    EXPECT_EQ(trend->Get_fill()[1], 200);
    title = trend->Get_TitleVisible();
  });
  EXPECT_FALSE(title);
  // Saved while the runtime draws.
  const std::string page = SavedPage();
  const std::string saved = ElementOf(page, "graph");
  EXPECT_NE(saved.find("fill=\"rgb(10,128,255)\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("fill-opacity=\"0.000000\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("stroke-width=\"5\""), std::string::npos) << saved;
  const std::string chart = ElementOf(page, "T1");
  EXPECT_NE(chart.find("fill=\"rgb(255,200,0)\""), std::string::npos) << chart;
  EXPECT_NE(chart.find("title-visible=\"hidden\""), std::string::npos) << chart;
}

TEST_F(ChartStylingWhileRunning, ContourStylingReachesTheChartTheSavedFileAndTheNextFrame) {
  auto *chart = Svg<CSvgNodePgTrendContour>(u"C1");
  ASSERT_NE(chart, nullptr);
  SelectChart({420, 240}, chart);
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  ASSERT_TRUE(ribbon.IsCategoryShown(ribbon::kContourRect));

  // The rectangle drawn with its grid.
  ASSERT_FALSE(Near(PixelAt({375, 215}), {255, 255, 255, 255}));
  const Rgba grid = PixelAt({460, 240});
  ASSERT_FALSE(Near(grid, PixelAt({430, 240})));
  // A circle leaves the box's corner to the page.
  SendCommand(Frame(), 33201);
  EXPECT_TRUE(Shows({375, 215}, {255, 255, 255, 255}));
  // Layout preset 0 has no grid: the grid line takes the colour beside it.
  Highlight(33204, 0);
  EXPECT_TRUE(PumpUntil([&] {
    const Rgba line = PixelAt({460, 240});
    return !Near(line, grid) && Near(line, PixelAt({430, 240}));
  }));
  // Another palette colours the chart anew.
  const Rgba before = PixelAt({430, 240});
  Highlight(33205, 20);
  EXPECT_TRUE(PumpUntil([&] { return !Near(PixelAt({430, 240}), before, 8); }));
  // The minimum elevation from its box, and the contour draw type.
  ribbon.GetElevationEdit(ribbon::kContourRect, 33208)->ChangeValue("2.5");
  SendCommand(Frame(), 33208);
  SendCommand(Frame(), 33203);

  CString shape;
  CString drawType;
  float minimum = 0;
  int palette = -1;
  ContourLayout layout{};
  RunWhileWorkerParked([&] {
    shape = chart->Get_draw_shape();
    drawType = chart->Get_DrawType();
    minimum = chart->Get_minElevation();
    palette = FindContourPalettePreset(*chart);
    layout = {chart->Get_grid_visible(), chart->Get_outline_visible(),
              chart->Get_xaxis_visible() && chart->Get_yaxis_visible(), chart->Get_value_visible()};
  });
  EXPECT_EQ(ToUtf8(shape), "circle");
  EXPECT_EQ(ToUtf8(drawType), "contour");
  EXPECT_FLOAT_EQ(minimum, 2.5f);
  EXPECT_EQ(palette, 20);
  EXPECT_TRUE(!layout.grid && !layout.outline && layout.axes && !layout.values);
  const std::string saved = ElementOf(SavedPage(), "C1");
  for (const char *attribute : {"draw-shape=\"circle\"", "DrawType=\"contour\"",
                                "minElevation=\"2.500000\"", "grid_visible=\"hidden\""})
    EXPECT_NE(saved.find(attribute), std::string::npos) << attribute << " in " << saved;
}

TEST_F(ChartStylingWhileRunning, PageStyleReachesThePageTheSavedFileAndTheNextFrame) {
  // The border colour, then five wide from the weight list's fifth item: the page's edge.
  Frame().GetMainRibbon()->FindColourButton(33042)->SetColour(wxColour(200, 30, 60));
  SendCommand(Frame(), 33042);
  SendCommand(Frame(), 33044, 4);
  EXPECT_TRUE(Shows({1, 300}, {200, 30, 60, 255}));
  // A page point between the charts: a border leaves the page white.
  const wxPoint inside{340, 300};
  EXPECT_TRUE(Near(PixelAt(inside), {255, 255, 255, 255})) << PixelAt(inside);
  Frame().GetMainRibbon()->FindColourButton(33040)->SetColour(wxColour(10, 128, 255));
  SendCommand(Frame(), 33040);
  EXPECT_TRUE(Shows(inside, {10, 128, 255, 255})) << PixelAt(inside);
  SendCommand(Frame(), 33046, 1);

  CSvgHandler *page = Page();
  unsigned char stroke[3] = {};
  float width = 0;
  RunWhileWorkerParked([&] {
    auto *root = dynamic_cast<CSvgNodeGbase *>(page->GetRootObject());
    CSvgNodeResource *style = root != nullptr ? root->Get_pg_local_style() : nullptr;
    ASSERT_NE(style, nullptr);
    std::copy_n(style->Get_stroke(), 3, stroke);
    width = style->Get_stroke_width();
  });
  EXPECT_EQ(stroke[0], 200);
  EXPECT_EQ(stroke[1], 30);
  EXPECT_EQ(stroke[2], 60);
  EXPECT_FLOAT_EQ(width, 5.0f);
  const std::string saved = ElementOf(SavedPage(), "page");
  EXPECT_NE(saved.find("style=\"stroke:rgb(200,30,60);stroke-opacity:1.00;stroke-width:5.00;"
                       "stroke-dasharray:1,1,1;"
                       "background-color:rgb(10,128,255);\""),
            std::string::npos)
      << saved;
  // No line: the border's colour leaves the page's edge.
  SendCommand(Frame(), 33043);
  EXPECT_TRUE(PumpUntil([&] { return !Near(PixelAt({1, 300}), {200, 30, 60, 255}, 40); }));
  // No fill: the page is white again.
  SendCommand(Frame(), 33041);
  EXPECT_TRUE(Shows(inside, {255, 255, 255, 255})) << PixelAt(inside);
}

} // namespace
} // namespace qm::test
