// The chart and contour commands of an editor view that open a dialog on the single selected
// chart: the series and data dialogs of a trend or 3D chart, and the contour chart's data
// window, layout and palette dialogs.
#include "app/QuillmarView.h"

#include "app/DlgChartAddData.h"
#include "app/DlgChartEditData.h"
#include "app/DlgDataCtrl.h"
#include "app/DlgGui.h"
#include "app/DlgPalette.h"
#include "app/MainFrame.h"
#include "app/ParkedWork.h"

#include "sdk/project/QmrApi.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_ScatterChart.h"

namespace {

constexpr int ID_ADD_CHART_SERIES = 33054;
constexpr int ID_EDIT_CHART_DATA = 33055;
constexpr int ID_OBJECT_PROPERTY = 33161;
constexpr int ID_CONTOUR_DATA = 33199;
constexpr int ID_CONTOUR_LAYOUT = 33206;
constexpr int ID_CONTOUR_PALETTE = 33207;

// The single selected node of a 2D view when it is of that class and one of those codes.
template <typename Node> Node *SelectedAs(CQMRView *view, int code, int otherCode = -1) {
  auto *node = static_cast<CSvgNodeBase *>(qmrGetSelectSingleObject(view));
  if (node == nullptr || (node->Get_pg_type() != code && node->Get_pg_type() != otherCode))
    return nullptr;
  return dynamic_cast<Node *>(node);
}

} // namespace

bool CQuillmarView::RunChartCommand(int id) {
  switch (id) {
  case ID_ADD_CHART_SERIES:
    if (m_nPageFormat == 0)
      if (auto *trend = SelectedAs<CSvgNodePgTrend>(m_pSdkView, DEF_NODE_PG_TREND)) {
        CDlgChartAddData dialog(GetFrame());
        dialog.SetTrend(trend);
        dialog.ShowModal();
      }
    return true;
  case ID_EDIT_CHART_DATA:
    if (m_nPageFormat == 0)
      if (auto *trend = SelectedAs<CSvgNodePgTrend>(m_pSdkView, DEF_NODE_PG_TREND)) {
        CDlgChartEditData dialog(GetFrame(), trend);
        dialog.ShowModal();
      }
    return true;
  case ID_OBJECT_PROPERTY:
    if (m_nPageFormat == 1)
      if (auto *chart = X3DNodeCast<CX3D_ScatterChart>(
              static_cast<CX3DNodeBase *>(qmrGetSelectSingleObject(m_pSdkView)))) {
        CDlgChartAddData dialog(GetFrame());
        dialog.SetChart3D(chart);
        dialog.ShowModal();
      }
    return true;
  case ID_CONTOUR_DATA:
  case ID_CONTOUR_LAYOUT:
  case ID_CONTOUR_PALETTE:
    if (m_nPageFormat == 0)
      if (auto *chart = SelectedAs<CSvgNodePgTrendContour>(m_pSdkView, DEF_NODE_PG_CONTOUR,
                                                           DEF_NODE_PG_CONTOUR2)) {
        if (id == ID_CONTOUR_DATA)
          OpenContourDataWindow(chart);
        else if (id == ID_CONTOUR_LAYOUT)
          EditContourLayout(chart);
        else
          EditContourPalette(chart);
      }
    return true;
  default:
    return false;
  }
}

void CQuillmarView::OpenContourDataWindow(CSvgNodeBase *node) {
  if (m_pDataWindow != nullptr) {
    UpdateContourDataWindow(node);
    return;
  }
  m_pDataWindow = new DlgDataCtrl(GetFrame(), static_cast<CSvgNodePgTrendContour *>(node));
  // The window tells its parent when it closes; the view forgets it when it is gone.
  GetFrame()->Bind(wxEVT_THREAD, &CQuillmarView::OnDataWindowClosed, this,
                   WM_VIEW_CLOSE_DATA_WINDOW);
  m_pDataWindow->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent &event) {
    if (event.GetEventObject() == m_pDataWindow)
      m_pDataWindow = nullptr;
    event.Skip();
  });
  m_pDataWindow->Show();
}

void CQuillmarView::UpdateContourDataWindow(CSvgNodeBase *node) {
  auto *chart = dynamic_cast<CSvgNodePgTrendContour *>(node);
  if (m_pDataWindow == nullptr || chart == nullptr ||
      (chart->Get_pg_type() != DEF_NODE_PG_CONTOUR && chart->Get_pg_type() != DEF_NODE_PG_CONTOUR2))
    return;
  m_pDataWindow->Show();
  m_pDataWindow->SetContour(chart);
  m_pDataWindow->LoadContourData();
  m_pDataWindow->Refresh();
}

void CQuillmarView::OnDataWindowClosed(wxThreadEvent &) {
  CloseDataWindow();
}

int CQuillmarView::CloseDataWindow() {
  if (m_pDataWindow == nullptr)
    return -1;
  GetFrame()->Unbind(wxEVT_THREAD, &CQuillmarView::OnDataWindowClosed, this,
                     WM_VIEW_CLOSE_DATA_WINDOW);
  m_pDataWindow->Destroy();
  m_pDataWindow = nullptr;
  return 0;
}

void CQuillmarView::EditContourLayout(CSvgNodeBase *node) {
  auto *chart = static_cast<CSvgNodePgTrendContour *>(node);
  DlgGui dialog(GetFrame(), m_pSdkView);
  dialog.FillFromChart(chart);
  if (dialog.ShowModal() != wxID_OK)
    return;
  for (int group = 0; group < DlgGui::kGroupCount; ++group)
    m_bCustomContour[group] = dialog.IsVisible(static_cast<DlgGui::Group>(group));
  dialog.ApplyToChart(chart);
  qmrUpdateScreen(m_pSdkView);
}

void CQuillmarView::EditContourPalette(CSvgNodeBase *node) {
  auto *chart = static_cast<CSvgNodePgTrendContour *>(node);
  DlgPalette dialog(GetFrame());
  CString text;
  RunWhileWorkerParked([&] { text = chart->Get_colorElevation(); });
  dialog.ParsePaletteText(text);
  if (dialog.ShowModal() != wxID_OK)
    return;
  m_strCustomPalette = dialog.GetResultText();
  RunWhileWorkerParked([&] { chart->Set_colorElevation(m_strCustomPalette); });
  if (CMainFrame *frame = CMainFrame::Instance())
    frame->SelectNode(chart);
  qmrUpdateScreen(m_pSdkView);
}
