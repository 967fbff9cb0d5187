#include "sdk/dialogs/DlgPlot.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/ObjectId.h"
#include "sdk/dialogs/PlotThread.h"
#include "sdk/dialogs/WorkerPause.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/RequestTable.h"
#include "sdk/svg/SvgHandler.h"

#include <memory>

namespace {

constexpr int kWidthDialogUnits = 367;
constexpr int kHeightDialogUnits = 188;

} // namespace

CDlgPlot::CDlgPlot(CPlotThread *thread, wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Plot Chart", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxCLOSE_BOX),
      m_pThread(thread), m_pProject(thread->GetProject()) {
  SetSize(ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  Bind(wxEVT_CLOSE_WINDOW, &CDlgPlot::OnClose, this);
  Bind(wxEVT_SIZE, &CDlgPlot::OnSize, this);
  // Escape acts as the close box. The window has no Cancel button for the dialog's own
  // Escape handling to press, so the key is taken before it.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close();
    else
      event.Skip();
  });
}

void CDlgPlot::OnInitDialog() {
  // Closed with the project before the event loop came here.
  if (m_pThread == nullptr)
    return;
  const wxSize client = GetClientSize();
  const int kind = m_pThread->GetKind();
  m_szPageName = CString(u"Plot_page") + MakeUniqueObjectId();
  bool unknownKind = false;
  RunParked(*m_pProject, kRequestCreateView, [&] {
    m_pView = m_pProject->CreateView(static_cast<wxWindow *>(this), 0);
    CSvgHandler *page = m_pProject->GetExternalPageHandler().NewPageFile(m_szPageName.GetString());
    if (page == nullptr)
      return;
    page->SetExternalSvgflag(true);
    m_pPage = page;
    if (m_pView->GetViewType() != 0 || !m_pView->SetSvgPageHandler(page))
      return;
    if (!CPlotChart::IsKnownKind(kind)) {
      unknownKind = true;
      return;
    }
    if (!m_chart.Build(*page, kind, m_pThread->GetValues(), m_pThread->GetStyles(), client.x,
                       client.y))
      return;
    m_pView->SetWindowPos(0, 0, client.x, client.y);
    m_pView->SetEditOperationMode(false);
  });
  if (unknownKind) {
    qm::MessageBox(u"Not support chart type.");
    return;
  }
  if (m_chart.GetTrend() != nullptr)
    SetTitle(wxString::FromUTF8(qm::ToUtf8(m_chart.GetCaption())));
  if (m_chart.HasChart() && m_pView->GetDrawScrollView() != nullptr)
    m_pView->GetDrawScrollView()->RequestRender();
}

void CDlgPlot::OnDestroy() {
  m_pThread = nullptr;
  if (m_pView == nullptr && m_pPage == nullptr)
    return;
  if (m_pView != nullptr) {
    // The frames still queued for the view would run before the worker parks, each a full
    // drawing of the chart: the view stops asking for frames and those queued are dropped, so
    // the close waits for the frame in progress at most.
    if (IsShown())
      Hide();
    m_pView->DeActivateView();
    if (m_pView->GetDrawScrollView() != nullptr)
      m_pProject->DropRequestsFor(m_pView->GetDrawScrollView());
  }
  RunParked(*m_pProject, kRequestDestroyView, [&] {
    if (m_pView != nullptr)
      m_pProject->RemoveView(m_pView);
    if (m_pPage != nullptr)
      m_pProject->GetExternalPageHandler().DeletePageFile(m_szPageName.GetString());
  });
  m_pView = nullptr;
  m_pPage = nullptr;
}

void CDlgPlot::OnClose(wxCloseEvent &event) {
  if (m_pThread == nullptr) {
    event.Skip();
    return;
  }
  // Destroyed from the event loop once this handler has returned: the teardown parks the
  // worker, which must not happen inside the wait of another rendezvous.
  if (std::shared_ptr<IWindowThread> closing = m_pProject->ClosePlotThread(m_pThread))
    CallAfter([closing] { closing->DestroyWindow(); });
}

void CDlgPlot::OnSize(wxSizeEvent &event) {
  event.Skip();
  if (!m_chart.HasChart() || m_pView == nullptr)
    return;
  const wxSize client = GetClientSize();
  RunParked(*m_pProject, kRequestSetWindowPos, [&] {
    m_chart.LayoutChart(client.x, client.y);
    m_pView->SetWindowPos(0, 0, client.x, client.y);
  });
  if (m_pView->GetDrawScrollView() != nullptr)
    m_pView->GetDrawScrollView()->RequestRender();
}
