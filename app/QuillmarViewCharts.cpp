// The chart and contour commands of an editor view: the parts, styling and dialogs of a trend
// chart, the series dialog of a 3D chart, and the contour chart's shape, draw type, elevations,
// presets, data window, layout and palette dialogs. The chart nodes are written while the
// worker, which draws them, is parked.
#include "app/CommandIds.h"
#include "app/QuillmarView.h"

#include "app/ChartPresets.h"
#include "app/DlgChartAddData.h"
#include "app/DlgChartEditData.h"
#include "app/DlgDataCtrl.h"
#include "app/DlgGui.h"
#include "app/DlgPalette.h"
#include "app/EditorViewHost.h"
#include "app/MainRibbon.h"
#include "app/ParkedWork.h"
#include "app/QuillmarDoc.h"
#include "app/RibbonHost.h"
#include "app/RibbonPalettes.h"

#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_ScatterChart.h"

namespace {

// The chart parts "Add Chart Element" toggles: the attribute, its shown state and the change
// flag that makes the renderer lay the part out again.
struct PartToggle {
  int id;
  const char16_t *attribute;
  // Read when the command runs, so the toggle starts from the part's present state rather than
  // from a state kept in the view.
  bool (CSvgNodePgTrend::*visible)() const;
  void (CSvgNodePgTrend::*changed)(bool);
};
// FindChartCommand's handlers keep a reference to their row, so these tables must outlive every
// handler; at namespace scope they do.
constexpr PartToggle kPartToggles[] = {
    {ID_CHART_TITLE, u"title-visible", &CSvgNodePgTrend::Get_TitleVisible,
     &CSvgNodePgTrend::Set_Titleflag},
    {ID_CHART_AXIS_X, u"xaxis-visible", &CSvgNodePgTrend::Get_XaxisVisible,
     &CSvgNodePgTrend::Set_Xaxisflag},
    {ID_CHART_AXIS_Y, u"yaxis-visible", &CSvgNodePgTrend::Get_YaxisVisible,
     &CSvgNodePgTrend::Set_Yaxisflag},
    {ID_CHART_GRID, u"graph-visible", &CSvgNodePgTrend::Get_GraphVisible,
     &CSvgNodePgTrend::Set_Graphflag},
    {ID_CHART_LEGEND, u"legend-visible", &CSvgNodePgTrend::Get_LegendVisible,
     &CSvgNodePgTrend::Set_Legendflag},
};

// The styling commands of the trend's frame and of its graph area.
enum class StyleAct { Fill, NoFill, Outline, NoLine, Weight, Dashes };
// graph picks the node to style: true for the trend's graph area, false for the trend itself.
struct StyleCommand {
  int id;
  bool graph;
  StyleAct act;
};
constexpr StyleCommand kStyleCommands[] = {
    {ID_GRAPH_FILL, true, StyleAct::Fill},
    {ID_GRAPH_NO_FILL, true, StyleAct::NoFill},
    {ID_GRAPH_OUTLINE, true, StyleAct::Outline},
    {ID_GRAPH_NO_LINE, true, StyleAct::NoLine},
    {ID_GRAPH_LINE_WEIGHT, true, StyleAct::Weight},
    {ID_GRAPH_LINE_DASHES, true, StyleAct::Dashes},
    {ID_TREND_FILL, false, StyleAct::Fill},
    {ID_TREND_NO_FILL, false, StyleAct::NoFill},
    {ID_TREND_OUTLINE, false, StyleAct::Outline},
    {ID_TREND_NO_LINE, false, StyleAct::NoLine},
    {ID_TREND_LINE_WEIGHT, false, StyleAct::Weight},
    {ID_TREND_LINE_DASHES, false, StyleAct::Dashes},
};
// "More Lines..." of the four line lists: nothing.
constexpr int kMoreLines[] = {ID_TREND_MORE_WEIGHTS, ID_TREND_MORE_DASHES, ID_GRAPH_MORE_WEIGHTS,
                              ID_GRAPH_MORE_DASHES};

// The single selected node of a 2D view when it is of that class and one of those codes. It
// is the one the properties pane and the chart's category show; the node of the last hit test
// may be another, as a chart just placed is selected without one.
template <typename Node> Node *SelectedAs(CQMRView *view, int code, int otherCode = -1) {
  // The pointer leaves the parked section, so a caller that writes to the node through it parks
  // the worker again.
  Node *selected = nullptr;
  RunWhileWorkerParked([&] {
    CSvgNodeBase *node = qmrGetSelectOnlyObject(view);
    // Both tests must hold: one of the codes here, then the class in the cast. If either fails,
    // the result is null, as it is with no single selection.
    if (node != nullptr && (node->Get_pg_type() == code || node->Get_pg_type() == otherCode))
      selected = dynamic_cast<Node *>(node);
  });
  return selected;
}

} // namespace

void CQuillmarView::UpdateChartElementState(wxUpdateUIEvent &event) {
  // Without a library view or on a 3D page no state is set here, so the item keeps the one it has.
  if (m_pSdkView == nullptr || m_nPageFormat != 0)
    return;
  event.Enable(SelectedAs<CSvgNodePgTrend>(m_pSdkView, DEF_NODE_PG_TREND) != nullptr);
}

// Searches the four tables in turn and wraps the first row with that id in a handler. The lookup
// itself needs no view: page format and selection are tested only when the handler runs, which
// lets the static RunsChartCommand use the same search.
CQuillmarView::CommandHandler CQuillmarView::FindChartCommand(int id) {
  // The chart commands use no line list item.
  for (const PartToggle &row : kPartToggles)
    if (row.id == id)
      return [&row](CQuillmarView &view, int) {
        if (view.m_nPageFormat == 0)
          if (auto *trend = SelectedAs<CSvgNodePgTrend>(view.m_pSdkView, DEF_NODE_PG_TREND))
            RunWhileWorkerParked([&] {
              if (CSvgHandler *page = trend->GetSvgHandler()) {
                // The new value is the opposite of the state read: a visible title gets
                // title-visible="hidden", a hidden one "visible". The change flag is then set to
                // true in both directions, since it reports a change and not the visibility.
                page->UpdateAttribute(trend, row.attribute,
                                      (trend->*row.visible)() ? u"hidden" : u"visible", true,
                                      false);
                (trend->*row.changed)(true);
              }
            });
        // Runs even when no trend was selected and nothing was toggled.
        qmrUpdateScreen(view.m_pSdkView);
      };
  for (const StyleCommand &row : kStyleCommands)
    if (row.id == id)
      return [&row](CQuillmarView &view, int) {
        // The act travels as an int because StyleAct is local to this source file, while
        // StyleTrend is declared in the header.
        view.StyleTrend(row.graph, static_cast<int>(row.act), row.id);
      };
  // An empty handler still counts as a handler: RunChartCommand returns true for these ids, where
  // an id of no row gives false.
  for (int more : kMoreLines)
    if (more == id)
      return [](CQuillmarView &, int) {};
  for (const CommandRow &row : ChartCommandRows())
    if (row.id == id)
      return [&row](CQuillmarView &view, int) { row.run(view, row.id, -1); };
  // Converts to an empty std::function, which both callers test for.
  return nullptr;
}

// True means that the id has a row, not that something changed: ID_CONTOUR_RECT with no contour
// chart selected returns true as well. The handlers pass m_pSdkView on untested, so the library
// view must exist; OnCommand checks that before it runs a command.
bool CQuillmarView::RunChartCommand(int id) {
  const CommandHandler handler = FindChartCommand(id);
  if (!handler)
    return false;
  handler(*this, -1);
  return true;
}

// Builds the handler but does not call it, so asking has no effect on a page.
bool CQuillmarView::RunsChartCommand(int id) {
  return FindChartCommand(id) != nullptr;
}

std::span<const CQuillmarView::CommandRow> CQuillmarView::ChartCommandRows() {
  // Shared by the six style and elevation rows; the id passed through tells SetContourStyle which
  // one was meant. Capturing nothing, it converts to the plain function pointer a CommandRow
  // holds.
  constexpr auto contourStyle = [](CQuillmarView &view, int id, int) {
    if (view.m_nPageFormat == 0)
      if (auto *chart = SelectedAs<CSvgNodePgTrendContour>(view.m_pSdkView, DEF_NODE_PG_CONTOUR,
                                                           DEF_NODE_PG_CONTOUR2))
        view.SetContourStyle(*chart, id);
  };
  constexpr auto contourWindow = [](CQuillmarView &view, int id, int) {
    if (view.m_nPageFormat == 0)
      if (auto *chart = SelectedAs<CSvgNodePgTrendContour>(view.m_pSdkView, DEF_NODE_PG_CONTOUR,
                                                           DEF_NODE_PG_CONTOUR2)) {
        // The last branch takes whatever id is left, today ID_CONTOUR_PALETTE alone. Another row
        // given this function would open the palette dialog unless it gets a branch of its own.
        if (id == ID_CONTOUR_DATA)
          view.OpenContourDataWindow(chart);
        else if (id == ID_CONTOUR_LAYOUT)
          view.EditContourLayout(chart);
        else
          view.EditContourPalette(chart);
      }
  };
  // Static, because the returned span and the row references kept in handlers point into this
  // array after the function has returned.
  static constexpr CommandRow kRows[] = {
      {ID_ADD_CHART_ELEMENT,
       [](CQuillmarView &view, int, int) { qmrUpdateScreen(view.m_pSdkView); }},
      {ID_CONTOUR_RECT, contourStyle},
      {ID_CONTOUR_CIRCLE, contourStyle},
      {ID_CONTOUR_SOLID, contourStyle},
      {ID_CONTOUR_CONTOUR, contourStyle},
      {ID_MIN_ELEVATION, contourStyle},
      {ID_MAX_ELEVATION, contourStyle},
      {ID_ADD_CHART_SERIES,
       [](CQuillmarView &view, int, int) {
         if (view.m_nPageFormat == 0)
           if (auto *trend = SelectedAs<CSvgNodePgTrend>(view.m_pSdkView, DEF_NODE_PG_TREND)) {
             CDlgChartAddData dialog(view.GetFrame());
             dialog.SetTrend(trend);
             dialog.ShowModal();
           }
       }},
      {ID_EDIT_CHART_DATA,
       [](CQuillmarView &view, int, int) {
         if (view.m_nPageFormat == 0)
           if (auto *trend = SelectedAs<CSvgNodePgTrend>(view.m_pSdkView, DEF_NODE_PG_TREND)) {
             CDlgChartEditData dialog(view.GetFrame(), trend);
             dialog.ShowModal();
           }
       }},
      {ID_OBJECT_PROPERTY,
       [](CQuillmarView &view, int, int) {
         // The format test must come before the cast: the selection call returns an untyped node,
         // which on a 2D page is an SVG node, as SelectedLink reads it. X3DNodeCast then leaves
         // out 3D nodes that are no scatter chart.
         if (view.m_nPageFormat == 1)
           if (auto *chart = X3DNodeCast<CX3D_ScatterChart>(
                   static_cast<CX3DNodeBase *>(qmrGetSelectSingleObject(view.m_pSdkView)))) {
             CDlgChartAddData dialog(view.GetFrame());
             dialog.SetChart3D(chart);
             dialog.ShowModal();
           }
       }},
      // The contour galleries' presets are applied while the gallery is browsed (the frame's
      // highlight handler); a click has nothing more to do.
      {ID_CONTOUR_LAYOUT_GALLERY, [](CQuillmarView &, int, int) {}},
      {ID_CONTOUR_STYLE_GALLERY, [](CQuillmarView &, int, int) {}},
      {ID_CONTOUR_DATA, contourWindow},
      {ID_CONTOUR_LAYOUT, contourWindow},
      {ID_CONTOUR_PALETTE, contourWindow},
  };
  return kRows;
}

void CQuillmarView::OpenContourDataWindow(CSvgNodeBase *node) {
  // A view has at most one data window: a second request points the open one at the chart now
  // selected.
  if (m_pDataWindow != nullptr) {
    UpdateContourDataWindow(node);
    return;
  }
  // The cast relies on the caller: contourWindow passes only a node that SelectedAs has already
  // found to be a contour chart. The frame, as parent, owns the window and may destroy it before
  // the view asks for that.
  m_pDataWindow = new DlgDataCtrl(GetFrame(), static_cast<CSvgNodePgTrendContour *>(node));
  // The window tells its parent when it closes; the view forgets it when it is gone.
  GetFrame()->Bind(wxEVT_THREAD, &CQuillmarView::OnDataWindowClosed, this,
                   WM_VIEW_CLOSE_DATA_WINDOW);
  m_pDataWindow->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent &event) {
    // Destroy events travel up from child controls, so without this test the end of a control
    // inside the window would make the view forget a window that is still there.
    if (event.GetEventObject() == m_pDataWindow)
      m_pDataWindow = nullptr;
    event.Skip();
  });
  m_pDataWindow->Show();
}

// Accepts any node, null included; without a data window, or for a node that is not a contour
// chart, nothing happens.
void CQuillmarView::UpdateContourDataWindow(CSvgNodeBase *node) {
  auto *chart = dynamic_cast<CSvgNodePgTrendContour *>(node);
  if (m_pDataWindow == nullptr || chart == nullptr ||
      (chart->Get_pg_type() != DEF_NODE_PG_CONTOUR && chart->Get_pg_type() != DEF_NODE_PG_CONTOUR2))
    return;
  m_pDataWindow->Show();
  // The chart must be set before the load, which takes no chart as an argument.
  m_pDataWindow->SetContour(chart);
  m_pDataWindow->LoadContourData();
  m_pDataWindow->Refresh();
}

void CQuillmarView::OnDataWindowClosed(wxThreadEvent &) {
  CloseDataWindow();
}

// Reached from the window's own close message and from OnClose of the view; the second call finds
// no window and returns -1.
int CQuillmarView::CloseDataWindow() {
  if (m_pDataWindow == nullptr)
    return -1;
  // Each opening binds this handler anew, so it is taken off here; otherwise, after a reopening,
  // one message would run it twice. The arguments must match those of the Bind for it to be found.
  GetFrame()->Unbind(wxEVT_THREAD, &CQuillmarView::OnDataWindowClosed, this,
                     WM_VIEW_CLOSE_DATA_WINDOW);
  m_pDataWindow->Destroy();
  // Cleared at once, as Destroy may put off the actual deletion and the view must not use the
  // window in between.
  m_pDataWindow = nullptr;
  return 0;
}

void CQuillmarView::EditContourLayout(CSvgNodeBase *node) {
  auto *chart = static_cast<CSvgNodePgTrendContour *>(node);
  DlgGui dialog(GetFrame(), m_pSdkView);
  dialog.FillFromChart(chart);
  // Cancel leaves both the chart and the remembered custom layout as they were.
  if (dialog.ShowModal() != wxID_OK)
    return;
  // The array is indexed by DlgGui::Group and has four entries, so the dialog cannot gain a group
  // without the array growing too. The flags kept here are what GetCustomContourLayout later hands
  // to the layout presets.
  for (int group = 0; group < DlgGui::kGroupCount; ++group)
    m_bCustomContour[group] = dialog.IsVisible(static_cast<DlgGui::Group>(group));
  dialog.ApplyToChart(chart);
  qmrUpdateScreen(m_pSdkView);
}

void CQuillmarView::EditContourPalette(CSvgNodeBase *node) {
  auto *chart = static_cast<CSvgNodePgTrendContour *>(node);
  DlgPalette dialog(GetFrame());
  CString text;
  // The worker is parked only for this read and for the write below, so it goes on drawing while
  // the dialog is open.
  RunWhileWorkerParked([&] { text = chart->Get_colorElevation(); });
  dialog.ParsePaletteText(text);
  if (dialog.ShowModal() != wxID_OK)
    return;
  // Kept in the view so that ApplyContourPalettePreset can pass it on as the custom palette later.
  m_strCustomPalette = dialog.GetResultText();
  RunWhileWorkerParked([&] { chart->Set_colorElevation(m_strCustomPalette); });
  // Comes after the write, so whatever the host reads from the chart is already the new palette.
  if (IEditorViewHost *host = CQuillmarDocManager::ViewHost())
    host->SelectNode(chart);
  qmrUpdateScreen(m_pSdkView);
}

// Takes the host's selected node instead of using SelectedAs, because the selection may be the
// trend or its graph. All ribbon values are read first, and only then is the worker parked for the
// write.
void CQuillmarView::StyleTrend(bool graphTarget, int act, int id) {
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  CSvgNodeBase *selected = host != nullptr ? host->GetSelectedNode() : nullptr;
  if (selected == nullptr)
    return;
  // The pair is the selected trend with its graph, or the selected graph with its trend.
  CSvgNodeBase *trendNode = selected;
  if (selected->Get_pg_type() == DEF_NODE_PG_TRENDGRAPH)
    trendNode = selected->GetParent();
  auto *trend = trendNode != nullptr && trendNode->Get_pg_type() == DEF_NODE_PG_TREND
                    ? dynamic_cast<CSvgNodePgTrend *>(trendNode)
                    : nullptr;
  CSvgNodePgTrendGraph *graph = trend != nullptr ? TrendGraphOf(*trend) : nullptr;
  // Both nodes are required, even though only one of them is styled.
  if (trend == nullptr || graph == nullptr)
    return;
  // The stroke setters are reached through this common base; the fill setters below are called on
  // the concrete node instead.
  CSvgNodeGbase &target = graphTarget ? static_cast<CSvgNodeGbase &>(*graph) : *trend;
  IRibbonHost *ribbonHost = CQuillmarDocManager::RibbonHost();
  CMainRibbon *ribbon = ribbonHost != nullptr ? ribbonHost->GetMainRibbon() : nullptr;
  wxColour colour;
  // Only these two acts need a colour. Without a button or a valid colour they end here, before
  // anything is written.
  if (static_cast<StyleAct>(act) == StyleAct::Fill ||
      static_cast<StyleAct>(act) == StyleAct::Outline) {
    CRibbonColourButton *button = ribbon != nullptr ? ribbon->FindColourButton(id) : nullptr;
    if (button == nullptr || !button->GetColour().IsOk())
      return;
    colour = button->GetColour();
  }
  // The line lists apply the item last under the mouse, which is the one clicked.
  const int item = ribbon != nullptr ? ribbon->GetHighlightedItem() : -1;
  RunWhileWorkerParked([&] {
    switch (static_cast<StyleAct>(act)) {
    case StyleAct::Fill:
      if (graphTarget)
        graph->Set_fill(colour.Red(), colour.Green(), colour.Blue(), false);
      else
        trend->Set_fill(colour.Red(), colour.Green(), colour.Blue(), false);
      break;
    // Only the opacity changes, so the fill colour itself is not overwritten; NoLine does the same
    // for the stroke.
    case StyleAct::NoFill:
      if (graphTarget)
        graph->Set_fill_opacity(0.0, false);
      else
        trend->Set_fill_opacity(0.0f, false);
      break;
    case StyleAct::Outline:
      target.Set_stroke(colour.Red(), colour.Green(), colour.Blue(), false);
      break;
    case StyleAct::NoLine:
      target.Set_stroke_opacity(0.0f, false);
      break;
    case StyleAct::Weight:
      // List items count from 0 and widths from 1: the first item gives 1, the fourth (item 3)
      // gives 4.
      target.Set_stroke_width(static_cast<float>(item + 1), false);
      break;
    case StyleAct::Dashes:
      // The same shift by one: item 2 asks for pattern 3.
      target.Set_stroke_dasharray(DashPatternText(item + 1), false);
      break;
    }
  });
  qmrUpdateScreen(m_pSdkView);
}

void CQuillmarView::SetContourStyle(CSvgNodePgTrendContour &chart, int id) {
  float elevation = 0;
  // Only the elevation commands need the ribbon; without its host they change nothing, while shape
  // and draw type still work.
  if (id == ID_MIN_ELEVATION || id == ID_MAX_ELEVATION) {
    IRibbonHost *host = CQuillmarDocManager::RibbonHost();
    if (host == nullptr)
      return;
    elevation =
        id == ID_MIN_ELEVATION ? host->GetRibbonMinElevation() : host->GetRibbonMaxElevation();
  }
  RunWhileWorkerParked([&] {
    switch (id) {
    case ID_CONTOUR_RECT:
    case ID_CONTOUR_CIRCLE:
      chart.Set_draw_shape(id == ID_CONTOUR_RECT ? u"rect" : u"circle");
      break;
    case ID_CONTOUR_SOLID:
    case ID_CONTOUR_CONTOUR:
      chart.Set_DrawType(id == ID_CONTOUR_SOLID ? u"solid" : u"contour");
      break;
    case ID_MIN_ELEVATION:
      chart.Set_minElevation(elevation);
      break;
    // Only ID_MAX_ELEVATION is left here, as the rows that lead to this method carry six ids and
    // five are handled above.
    default:
      chart.Set_maxElevation(elevation);
      break;
    }
  });
  // An elevation command matches neither test and leaves both button states alone.
  if (id == ID_CONTOUR_RECT || id == ID_CONTOUR_CIRCLE)
    m_nContourShapeCheck = id == ID_CONTOUR_RECT ? 1 : 0;
  else if (id == ID_CONTOUR_SOLID || id == ID_CONTOUR_CONTOUR)
    m_nDrawTypeCheck = id == ID_CONTOUR_SOLID ? 1 : 0;
  qmrUpdateScreen(m_pSdkView);
}

ContourLayout CQuillmarView::GetCustomContourLayout() const {
  // Filled by position, so this order depends on the field order of ContourLayout; the Label group
  // stands for its axes.
  return {m_bCustomContour[DlgGui::Grid], m_bCustomContour[DlgGui::Outline],
          m_bCustomContour[DlgGui::Label], m_bCustomContour[DlgGui::Value]};
}

// Only stores the flags: the chart does not change until a layout is applied to it.
void CQuillmarView::SetCustomContourLayout(const ContourLayout &layout) {
  m_bCustomContour[DlgGui::Grid] = layout.grid;
  m_bCustomContour[DlgGui::Outline] = layout.outline;
  m_bCustomContour[DlgGui::Label] = layout.axes;
  m_bCustomContour[DlgGui::Value] = layout.values;
}

void CQuillmarView::ApplyContourLayoutPreset(int preset) {
  if (m_nPageFormat == 0)
    if (auto *chart = SelectedAs<CSvgNodePgTrendContour>(m_pSdkView, DEF_NODE_PG_CONTOUR,
                                                         DEF_NODE_PG_CONTOUR2)) {
      const ContourLayout custom = GetCustomContourLayout();
      // The leading :: is needed, since the member of the same name would otherwise hide the free
      // function that does the work.
      RunWhileWorkerParked([&] { ::ApplyContourLayoutPreset(*chart, preset, custom); });
    }
  qmrUpdateScreen(m_pSdkView);
}

void CQuillmarView::ApplyContourPalettePreset(int preset) {
  // Valid numbers run from -1 to the count less one; -2, or the count itself, skips the chart and
  // leads straight to the redraw.
  if (m_nPageFormat == 0 && preset >= -1 && preset < kContourPalettePresetCount)
    if (auto *chart = SelectedAs<CSvgNodePgTrendContour>(m_pSdkView, DEF_NODE_PG_CONTOUR,
                                                         DEF_NODE_PG_CONTOUR2)) {
      // The text is made before the worker is parked, which keeps the pause down to the single
      // write.
      const CString text = ContourPaletteText(preset, m_strCustomPalette);
      RunWhileWorkerParked([&] { chart->Set_colorElevation(text); });
    }
  qmrUpdateScreen(m_pSdkView);
}
