/*
 * Builds and drives the window in which a running project shows its pages. OnInitDialog turns
 * window records into child views, places the window, asks the worker to run and shows the result;
 * from then on size events, keys and menu commands rescale the children, while named operations
 * find one child and change its page or position. Design size, client size and the auto-scale flag
 * together decide each child's geometry. Child geometry and engine state are mostly changed with
 * the worker parked, and window calls made on other threads are posted through a weak handle that
 * goes dead with the view.
 */
#include "sdk/view/RuntimView.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// The task operation mode that starts the runtime, and its step count.
constexpr std::int32_t kRunMode = 3;
constexpr std::int32_t kRunStepCount = 24;

// The style is matched as a whole text, so a record is a pop-up or a 3D view but never both; any
// other style, the empty one included, gives a 2D child inside the window.
bool IsPopup(CSvgNodePgWindow &node) {
  return CString(node.Get_style()) == u"popup";
}

bool Is3D(CSvgNodePgWindow &node) {
  return CString(node.Get_style()) == u"3d view";
}

IDrawScrollView *Window2D(CQMRView *view) {
  return view->GetViewType() == 0 ? view->GetDrawScrollView() : nullptr;
}

// Null for a 3D child and for a 2D child without an engine, so callers use the result both as the
// type test and as the null check.
IDirect2DHandler *Engine2D(CQMRView *view) {
  IDrawScrollView *window = Window2D(view);
  return window != nullptr ? window->GetRenderEngine() : nullptr;
}

// The 3D page names end exactly so; any other name (".X3D" too) is an SVG page.
bool Is3DPageName(const CString &page) {
  // The length test keeps names shorter than the extension out of Right. "picture\Scene.x3d"
  // passes, "picture\Extra.X3D" does not, because the comparison is case-sensitive.
  return page.GetLength() >= 4 && page.Right(4) == u".x3d";
}

bool Accepts(CQMRView *view, bool page3D) {
  // True when page and child are of the same kind: view type 0 takes SVG pages, any other type
  // takes 3D pages.
  return (view->GetViewType() == 0) != page3D;
}

// The page's name in a window record's page text: "picture\\overview.svg" gives "overview".
CString PageNameOf(const CString &href) {
  // ReverseFind gives -1 when there is no separator, so the Mid below then starts at 0 and keeps
  // the whole text.
  const int slash = std::max(href.ReverseFind(u'\\'), href.ReverseFind(u'/'));
  CString name = href.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  // A dot in first place is part of the name, not the start of an extension: ".svg" stays ".svg".
  return dot > 0 ? name.Left(dot) : name;
}

// The menu's wx ids: the commands' own numbers are past the ids wx accepts.
constexpr int kFirstMenuId = wxID_HIGHEST + 1;

// Runs the part while the worker is parked (in place where it is already).
void WhileParked(CViewProjectServices &project, const std::function<void()> &part) {
  // A part that already runs under a rendezvous must not ask for a second one, so it is called
  // directly. Both ways return only after the part has run, which is why callers may capture their
  // locals by reference.
  if (project.HoldsWorker())
    part();
  else
    project.Rendezvous(kRequestSetWindowPos, part);
}

// The page among the project's pages; loaded (the project modified) when it is not there.
template <typename Document>
Document *FindOrLoad(CViewProjectServices &project, const CString &page,
                     Document *(CDataPageHandler::*find)(const char16_t *),
                     Document *(CDataPageHandler::*load)(const char16_t *)) {
  // The two member pointers choose the page kind, SVG or 3D, so that both share the same lookup
  // order: the loaded pages first, the file second. The result is null when the file cannot be
  // loaded, and callers must check it.
  CDataPageHandler &pages = project.GetPageHandler();
  Document *document = (pages.*find)(page);
  if (document == nullptr) {
    project.SetModifyProject(true);
    document = (pages.*load)(page);
  }
  return document;
}

void Report(CViewProjectServices &project, const char16_t *pattern, const CString &text) {
  CString message;
  message.Format(pattern, text.GetString());
  project.ReportMessage(message, CString());
}

} // namespace

// The Alive record is set before Bind, since each bound handler and posted call reaches the view
// through it. Without a parent the frame and the client area are two windows; on a host they are
// one and the same, so code must not assume that m_pWindow and m_pClient differ.
CRuntimView::CRuntimView(CViewProjectServices *project, wxWindow *parent)
    : m_pProject(project), m_alive(std::make_shared<Alive>()) {
  m_alive->view = this;
  if (parent == nullptr) {
    m_bTopLevel = true;
    m_pWindow = new wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(0, 0), wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE);
    // The frame's only child fills its client area: the child views are placed in it.
    m_pClient = new wxWindow(m_pWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
  } else {
    m_pWindow = m_pClient =
        new wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxWANTS_CHARS);
    m_pWindow->Hide();
  }
  Bind();
}

// Both window pointers stay null here. PlaceWindow, SetTitle, Show and the full-screen methods
// test for that and do nothing, while the child list and the named operations work as usual.
CRuntimView::CRuntimView(CViewProjectServices *project, Windowless)
    : m_pProject(project), m_alive(std::make_shared<Alive>()) {
  m_alive->view = this;
}

CRuntimView::~CRuntimView() {
  // Cleared first, so that events and posted calls arriving during or after destruction find no
  // view and leave it alone.
  m_alive->view = nullptr;
  std::vector<CQMRView *> children;
  {
    // The lists are emptied under the lock but the children are removed after it is released: the
    // mutex is not recursive, and a call back into GetChildViews during RemoveView would otherwise
    // block for good.
    std::lock_guard lock(m_childMutex);
    children.swap(m_children);
    m_windowNodes.clear();
  }
  // The project's active view and view list let go of each child, which is destroyed.
  if (m_pProject != nullptr)
    for (CQMRView *child : children)
      m_pProject->RemoveView(child);
  // The member is null before Destroy is called, so nothing can reach the window through the view
  // while it goes. The children have been removed by then.
  if (wxWindow *window = std::exchange(m_pWindow, nullptr)) {
    m_pClient = nullptr;
    window->Destroy();
  }
}

void CRuntimView::Bind() {
  std::weak_ptr<Alive> weak = m_alive;
  // Each handler reaches the view while it lives: a destroyed top-level frame goes at idle
  // time, after the view.
  const auto with = [weak](auto handle) {
    // Wraps a handler so that it gets the view itself instead of a captured pointer. With the view
    // gone, the event is skipped on to the toolkit's own handling.
    return [weak, handle](auto &event) {
      std::shared_ptr<Alive> alive = weak.lock();
      if (alive == nullptr || alive->view == nullptr) {
        event.Skip();
        return;
      }
      handle(*alive->view, event);
    };
  };
  wxWindow *window = m_pWindow;
  // Destroy events are command events and travel up from child windows, so the event's object is
  // compared with the window itself. Without that test, the end of any child canvas would clear
  // the pointers of a window that still exists.
  m_pWindow->Bind(wxEVT_DESTROY, with([window](CRuntimView &view, wxWindowDestroyEvent &event) {
                    // A parent destroyed first takes the window along: the view stays, windowless.
                    if (event.GetEventObject() == window && view.m_pWindow == window)
                      view.m_pWindow = view.m_pClient = nullptr;
                    event.Skip();
                  }));
  // The close event is not skipped, so the toolkit does not destroy the frame by itself; the frame
  // goes when Close leads to the view's destructor.
  if (m_bTopLevel)
    m_pWindow->Bind(wxEVT_CLOSE_WINDOW,
                    with([](CRuntimView &view, wxCloseEvent &) { view.Close(); }));
  // An empty handler that does not skip suppresses the default background painting, which would
  // otherwise flicker behind the children on each resize.
  m_pClient->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent &) {});
  m_pClient->Bind(wxEVT_SIZE, with([](CRuntimView &view, wxSizeEvent &event) {
                    event.Skip();
                    if (view.m_pClient == nullptr)
                      return;
                    const wxSize size = view.m_pClient->GetClientSize();
                    view.ScaleChildViews(size.x, size.y);
                  }));
  // The child views send Escape and Enter here first.
  m_pClient->Bind(wxEVT_KEY_DOWN, with([](CRuntimView &view, wxKeyEvent &event) {
                    const int key = event.GetKeyCode();
                    if (key == WXK_ESCAPE) {
                      view.RestoreFromFullScreen();
                    } else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
                      // Enter never reaches the window's default handling.
                      if (event.RawControlDown())
                        view.OnCommand(kCommandFullScreen);
                    } else {
                      event.Skip();
                    }
                  }));
  // The context-menu key (a click's menu event carries its point and is not ours).
  m_pClient->Bind(wxEVT_CONTEXT_MENU, with([](CRuntimView &view, wxContextMenuEvent &event) {
                    if (event.GetPosition() != wxDefaultPosition || view.m_pClient == nullptr) {
                      event.Skip();
                      return;
                    }
                    const std::unique_ptr<wxMenu> menu = view.CreateWindowMenu();
                    view.m_pClient->PopupMenu(menu.get());
                  }));
  m_pClient->Bind(wxEVT_MENU, with([](CRuntimView &view, wxCommandEvent &event) {
                    // The reverse of MenuIdOf. It works for the whole bound range because the
                    // three command numbers are consecutive, so a new command has to extend that
                    // run and the upper bound below.
                    view.OnCommand(event.GetId() - MenuIdOf(kCommandAutoScale) + kCommandAutoScale);
                  }),
                  MenuIdOf(kCommandAutoScale), MenuIdOf(kCommandFullScreen));
}

// Auto scale is turned on only after the children exist. On a new view the flag is still false
// while they are made, so size events arriving meanwhile do not scale them against a design size
// that is still growing; Show then does the first scaling.
void CRuntimView::OnInitDialog() {
  m_fDesignWidth = 0.0f;
  m_fDesignHeight = 0.0f;
  InitRuntimeViews();
  m_bAutoScale = true;
  m_bMousePanWheel = true;
  Show();
}

void CRuntimView::InitRuntimeViews() {
  if (m_pProject == nullptr)
    return;
  // The record list is read on the worker and only plain pointers are brought back. They are good
  // as long as the project keeps those records.
  const auto records = [this] {
    std::vector<CSvgNodePgWindow *> nodes;
    qmr::RunOnWorker(m_pProject, [&] {
      for (const auto &node : m_pProject->GetRuntimeWindowList())
        nodes.push_back(node.get());
    });
    return nodes;
  };
  std::vector<CSvgNodePgWindow *> nodes = records();
  // The default window is made first, so that the window takes its size (the page's) at the
  // first opening as at every later one: placed at the default design size, a larger page
  // showed unscaled and cut off.
  if (nodes.empty()) {
    AddDefaultWindow();
    nodes = records();
  }
  // The design size is the far corner of the records placed in the window. Two records of 400 x
  // 300 at 0,0 and 400,0 give 800 x 300. Pop-ups are left out, as they take no room in the window.
  for (CSvgNodePgWindow *node : nodes) {
    if (IsPopup(*node))
      continue;
    m_fDesignWidth = std::max(m_fDesignWidth, node->Get_x() + node->Get_width());
    m_fDesignHeight = std::max(m_fDesignHeight, node->Get_y() + node->Get_height());
  }
  if (m_fDesignWidth == 0.0f)
    m_fDesignWidth = float(kDefaultDesignWidth);
  if (m_fDesignHeight == 0.0f)
    m_fDesignHeight = float(kDefaultDesignHeight);
  // Titled by the page it shows first, so that the window manager's lists name it.
  const auto shown = std::find_if(nodes.begin(), nodes.end(),
                                  [](CSvgNodePgWindow *node) { return !IsPopup(*node); });
  if (shown != nodes.end())
    SetTitle(PageNameOf((*shown)->Get_xlink_href()));
  // Placed before the children are made, since AddChildView also counts pop-ups into the design
  // size. With a 400 x 300 child and a pop-up reaching 800 x 600, the window opens at 400 x 300
  // while the design size ends at 800 x 600.
  PlaceWindow(int(m_fDesignWidth), int(m_fDesignHeight));
  for (CSvgNodePgWindow *node : nodes)
    AddChildView(*node);
  const std::int32_t mode = kRunMode;
  const std::int32_t stepCount = kRunStepCount;
  const bool wait = false;
  // Queued after the last child has been made, so the project is not asked to run before its views
  // exist.
  m_pProject->PostRequest(kRequestTaskOperationMode, &mode, &stepCount, &wait, nullptr);
}

void CRuntimView::AddDefaultWindow() {
  bool added = false;
  qmr::RunOnWorker(m_pProject, [&] {
    CDataPageHandler &pages = m_pProject->GetPageHandler();
    CSvgHandler *first = nullptr;
    {
      // The page list lock is held only for the search. Records without an SVG handler are passed
      // over, and without any SVG page no window is added and nothing is reported.
      qm::ScopedLock lock(pages.GetLock());
      for (const auto &record : pages.GetPageList())
        if (record->pSvgHandler != nullptr) {
          first = record->pSvgHandler.get();
          break;
        }
    }
    if (first == nullptr)
      return;
    CString fileName;
    fileName.Format(u"picture\\%s.svg", first->GetPageName());
    const float width = first->GetSvgWidth();
    const float height = first->GetSvgHeight();
    // Each side falls back on its own: a page 800 wide with no height gives a window of 800 x
    // 1024.
    m_pProject->AddRuntimeWindow(fileName, width != 0.0f ? width : float(kDefaultDesignWidth),
                                 height != 0.0f ? height : float(kDefaultDesignHeight));
    added = true;
  });
  if (added)
    m_pProject->ReportMessage(
        u"info : Window setting is empty. So, Default window created. (name : window) ", CString());
}

// Takes one record through a fixed order: parent window, view, pop-up frame, registration,
// geometry, page. Later steps read what earlier ones set, for example the page request needs the
// view, and the final Hide needs the frame that the view owns by then.
void CRuntimView::AddChildView(CSvgNodePgWindow &node) {
  const bool popup = IsPopup(node);
  const int type = Is3D(node) ? 1 : 0;
  // A pop-up child lives in a frame of its own, when the factory makes one.
  std::unique_ptr<IPopupDialog> dialog;
  if (popup)
    if (IViewWindowFactory *factory = GetViewWindowFactory())
      dialog = factory->CreatePopupDialog(nullptr);
  void *parent = popup ? (dialog != nullptr ? dialog->GetWindow() : nullptr) : m_pClient;
  CQMRView *view = nullptr;
  // The view is made with the worker parked. The call waits for that, so the captured local is
  // filled when the next line reads it.
  m_pProject->Rendezvous(type == 0 ? kRequestCreateView : kRequestCreate3DView,
                         [&] { view = m_pProject->CreateView(parent, type); });
  // The record gets no child then, and a dialog already made is released with its unique_ptr.
  if (view == nullptr)
    return;
  // Conversion cuts the fraction off: 20.9 becomes 20.
  const int x = int(node.Get_x());
  const int y = int(node.Get_y());
  const int width = int(node.Get_width());
  const int height = int(node.Get_height());
  if (dialog != nullptr) {
    // The plain pointer is taken before ownership moves to the view, because dialog is empty after
    // the move.
    IPopupDialog *frame = dialog.get();
    view->SetPopupDialog(std::move(dialog));
    frame->SetTitle(node.Get_id());
    frame->SetView(view);
    frame->PlaceWindow(x, y, width, height);
  }
  if (type == 0)
    view->SetIsRuntimeView(true);
  view->SetViewId(node.Get_id());
  view->SetWindowNode(&node);
  {
    // Both lists grow under one lock, so SetWindowSize cannot see them half changed.
    std::lock_guard lock(m_childMutex);
    m_children.push_back(view);
    m_windowNodes.push_back(&node);
  }
  WhileParked(*m_pProject, [&] { view->SetWindowPos(x, y, width, height); });
  // Only 2D children have this engine; its setting is changed on the worker. The value matches the
  // m_bMousePanWheel that OnInitDialog sets afterwards.
  if (IDirect2DHandler *engine = Engine2D(view))
    qmr::RunOnWorker(m_pProject, [engine] { engine->SetDefaultWheelControl(true); });
  // Unlike the loop in InitRuntimeViews this includes pop-ups, so one lying beyond the other
  // windows makes every scale factor smaller.
  m_fDesignWidth = std::max(m_fDesignWidth, float(x + width));
  m_fDesignHeight = std::max(m_fDesignHeight, float(y + height));
  view->SetBorder(node.Get_border());
  view->SetStyle(node.Get_style());
  if (IPopupDialog *frame = view->GetPopupDialog())
    frame->Hide();
  const CString href = node.Get_xlink_href();
  // The request is sent, not posted, because its result and the page handler it leaves in the view
  // are examined right after.
  bool attached = qmr::ResultOf<bool>(
      m_pProject->SendRequest(type == 0 ? kRequestSetSvgPageView : kRequestSetX3dPageView,
                              href.GetString(), nullptr, nullptr, view));
  // A page that is not among the project's pages leaves the child without one.
  if (attached)
    attached =
        type == 0 ? view->GetSvgPageHandler() != nullptr : view->GetX3DPageHandler() != nullptr;
  // The child stays in the list without a page, so ChangePicture or OpenWindow can still give it
  // one by name.
  if (!attached) {
    CString text;
    text.Format(u"Cannot find link page: %s", href.GetString());
    qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  }
  view->SetEditOperationMode(false);
}

// Off the user-interface thread the method posts itself and returns at once, so a caller there
// cannot rely on the new size yet. The weak handle makes the posted call do nothing if the view is
// gone by then.
void CRuntimView::PlaceWindow(int width, int height) {
  if (!qm::IsUiThread()) {
    std::weak_ptr<Alive> weak = m_alive;
    qm::PostToUiThread([weak, width, height] {
      if (std::shared_ptr<Alive> alive = weak.lock(); alive != nullptr && alive->view != nullptr)
        alive->view->PlaceWindow(width, height);
    });
    return;
  }
  if (m_pWindow == nullptr)
    return;
  if (m_bTopLevel) {
    // The frame stays within the screen's work area, its title bar and close box reachable;
    // the views scale to the client area that leaves.
    const wxRect area = wxDisplay(m_pWindow).GetClientArea();
    // The difference is what the title bar and borders take. With 10 x 40 of decoration, a client
    // size of 800 x 600 asks for an outer size of 810 x 640, which the work area may then reduce.
    const wxSize frame = m_pWindow->GetSize() - m_pWindow->GetClientSize();
    const int outerWidth = std::min(width + frame.x, area.width);
    const int outerHeight = std::min(height + frame.y, area.height);
    m_pWindow->SetSize(area.x, area.y, outerWidth, outerHeight);
  } else {
    m_pWindow->SetSize(0, 0, width, height);
  }
}

void CRuntimView::SetTitle(const CString &title) {
  if (!qm::IsUiThread()) {
    std::weak_ptr<Alive> weak = m_alive;
    // The title is captured by value, since the caller's string may be gone when the posted call
    // runs.
    qm::PostToUiThread([weak, title] {
      if (std::shared_ptr<Alive> alive = weak.lock(); alive != nullptr && alive->view != nullptr)
        alive->view->SetTitle(title);
    });
    return;
  }
  if (m_pWindow != nullptr && m_bTopLevel)
    m_pWindow->SetLabel(ToWx(title));
}

// Shows the window and then scales explicitly, because a window that already has its final size
// may send no further size event.
void CRuntimView::Show() {
  if (!qm::IsUiThread()) {
    std::weak_ptr<Alive> weak = m_alive;
    qm::PostToUiThread([weak] {
      if (std::shared_ptr<Alive> alive = weak.lock(); alive != nullptr && alive->view != nullptr)
        alive->view->Show();
    });
    return;
  }
  if (m_pWindow == nullptr)
    return;
  m_pWindow->Show();
  if (m_bTopLevel)
    m_pWindow->Raise();
  // The window may have been given less than the design size before its children were made:
  // they take the client area it has.
  if (m_pClient != nullptr) {
    const wxSize size = m_pClient->GetClientSize();
    ScaleChildViews(size.x, size.y);
  }
}

void CRuntimView::ScaleChildViews(int clientWidth, int clientHeight) {
  // A client area without extent (a minimised window) has nothing to scale to.
  if (!m_bAutoScale || m_fDesignWidth == 0.0f || m_fDesignHeight == 0.0f || clientWidth <= 0 ||
      clientHeight <= 0 || m_pProject == nullptr)
    return;
  // Places and sizes stretch by each axis's own factor, while the page inside gets one zoom, the
  // smaller, so it keeps its proportions and fits. Design 800 x 300 in a client of 1200 x 600
  // gives sx 1.5 and sy 2.0; 0.67 is greater than 0.5, so the zoom is 1.5.
  const float sx = float(clientWidth) / m_fDesignWidth;
  const float sy = float(clientHeight) / m_fDesignHeight;
  // The smaller of the two scales.
  const float zoom =
      m_fDesignWidth / float(clientWidth) > m_fDesignHeight / float(clientHeight) ? sx : sy;
  // Copied before parking, so the list's lock is not held while waiting for the worker.
  const std::vector<CQMRView *> children = GetChildViews();
  WhileParked(*m_pProject, [&] {
    for (CQMRView *child : children) {
      CSvgNodePgWindow *node = child->GetWindowNode();
      if (node == nullptr || child->GetPopupDialog() != nullptr)
        continue;
      // Computed from the record's design values, never from the last shown ones, so repeated
      // resizing adds up no rounding. The results go to the separate v fields, leaving the design
      // geometry as it was.
      const int x = int(sx * node->Get_x());
      const int y = int(sy * node->Get_y());
      const int width = int(sx * node->Get_width());
      const int height = int(sy * node->Get_height());
      node->Set_vx(float(x));
      node->Set_vy(float(y));
      node->Set_vwidth(float(width));
      node->Set_vheight(float(height));
      child->SetWindowPos(x, y, width, height);
      if (IDirect2DHandler *engine = Engine2D(child)) {
        engine->SetZoomScale(zoom);
        Window2D(child)->RequestRender();
        engine->SetPan(0.0f, 0.0f);
      }
    }
  });
}

// Does no parking of its own: both callers in OnCommand run it inside WhileParked, and a new
// caller has to do the same.
void CRuntimView::ResetChildZoom() {
  for (CQMRView *child : GetChildViews())
    if (IDirect2DHandler *engine = Engine2D(child)) {
      engine->SetZoomScale(1.0f);
      Window2D(child)->RequestRender();
      engine->SetPan(0.0f, 0.0f);
    }
}

void CRuntimView::OnCommand(int id) {
  if (m_pProject == nullptr)
    return;
  switch (id) {
  case kCommandAutoScale:
    // Flipped before anything else, as ScaleChildViews tests the flag and would do nothing if it
    // were still off.
    m_bAutoScale = !m_bAutoScale;
    if (m_bAutoScale) {
      if (m_pClient != nullptr) {
        const wxSize size = m_pClient->GetClientSize();
        ScaleChildViews(size.x, size.y);
      }
      return;
    }
    // Turning the scaling off puts the children back at their design places and sizes with zoom
    // 1.0.
    WhileParked(*m_pProject, [this] {
      ResetChildZoom();
      for (CQMRView *child : GetChildViews())
        if (CSvgNodePgWindow *node = child->GetWindowNode())
          child->SetWindowPos(int(node->Get_x()), int(node->Get_y()), int(node->Get_width()),
                              int(node->Get_height()));
    });
    // The size event this causes scales nothing, the flag being off already.
    PlaceWindow(int(m_fDesignWidth), int(m_fDesignHeight));
    return;
  case kCommandMousePanWheel:
    m_bMousePanWheel = !m_bMousePanWheel;
    WhileParked(*m_pProject, [this] {
      for (CQMRView *child : GetChildViews())
        if (IDirect2DHandler *engine = Engine2D(child))
          engine->SetDefaultWheelControl(m_bMousePanWheel);
      // Without pan and wheel a user could not undo an offset or zoom by hand, so both are reset.
      // This also replaces an auto-scale zoom, such as 2.0, until the window is next scaled.
      if (!m_bMousePanWheel)
        ResetChildZoom();
    });
    return;
  case kCommandFullScreen:
    EnterFullScreen();
    return;
  default:
    return;
  }
}

// Built anew for each opening, so the check marks come straight from the flags and need no
// updating elsewhere. The doubled ampersand shows as a single one instead of marking a shortcut
// letter.
std::unique_ptr<wxMenu> CRuntimView::CreateWindowMenu() const {
  auto menu = std::make_unique<wxMenu>();
  menu->AppendCheckItem(MenuIdOf(kCommandAutoScale), "Window Auto Scale")->Check(m_bAutoScale);
  menu->AppendCheckItem(MenuIdOf(kCommandMousePanWheel), "Mouse Span&&Wheel")
      ->Check(m_bMousePanWheel);
  menu->AppendSeparator();
  menu->Append(MenuIdOf(kCommandFullScreen), "Full Screen");
  return menu;
}

void CRuntimView::EnterFullScreen() {
  if (m_pWindow == nullptr)
    return;
  const wxRect screen = wxDisplay(m_pWindow).GetGeometry();
  m_bFullScreen = true;
  // Only a window made without a parent is a wxFrame, so the cast depends on this test. On a host
  // the window just takes the screen's size at the host's origin.
  if (m_bTopLevel)
    static_cast<wxFrame *>(m_pWindow)->ShowFullScreen(true, wxFULLSCREEN_ALL);
  else
    m_pWindow->SetSize(0, 0, screen.width, screen.height);
  // Scales to the screen at once instead of waiting for the window manager; a later size event
  // scales again to the client area really given.
  ScaleChildViews(screen.width, screen.height);
}

void CRuntimView::RestoreFromFullScreen() {
  if (m_pWindow == nullptr)
    return;
  m_bFullScreen = false;
  if (m_bTopLevel)
    static_cast<wxFrame *>(m_pWindow)->ShowFullScreen(false);
  PlaceWindow(int(m_fDesignWidth), int(m_fDesignHeight));
  // Scaling to the design size itself gives factors of 1.0. If the work area cut the window
  // smaller, its size event corrects the children afterwards.
  ScaleChildViews(int(m_fDesignWidth), int(m_fDesignHeight));
}

void CRuntimView::Close() {
  // The worker stops while the runtime window and its children go.
  CViewProjectServices *project = m_pProject;
  // A view that is no longer the project's runtime view has nothing to close, so a repeated close
  // request ends here.
  if (project == nullptr || project->GetRuntimeView() != this)
    return;
  // Clearing the runtime view destroys this object, so the lambda captures the local project
  // pointer and no member may be touched after this call.
  project->Rendezvous(kRequestDestroyRuntimeView, [project] { project->SetRuntimeView(nullptr); });
}

int CRuntimView::MenuIdOf(int command) {
  return kFirstMenuId + command - kCommandAutoScale;
}

std::vector<CQMRView *> CRuntimView::GetChildViews() const {
  // Callers get a copy and loop over it without the lock, so they may call methods that take the
  // lock themselves.
  std::lock_guard lock(m_childMutex);
  return m_children;
}

// With duplicate ids the child added first wins, following the order of the window records.
CQMRView *CRuntimView::FindChild(const CString &name) const {
  for (CQMRView *child : GetChildViews())
    if (name == child->GetViewId())
      return child;
  return nullptr;
}

void CRuntimView::DetachPage(CSvgHandler *page) {
  for (CQMRView *child : GetChildViews())
    if (IDrawScrollView *window = Window2D(child))
      window->DetachPage(page);
}

// Picks the child first and loads the page second, so a name that matches no suitable child
// neither loads a file nor marks the project modified. A named child must suit the page's kind;
// with an empty name the first suitable child takes it.
void CRuntimView::ChangePicture(const CString &name, const CString &page) {
  if (m_pProject == nullptr)
    return;
  const bool page3D = Is3DPageName(page);
  const std::vector<CQMRView *> children = GetChildViews();
  CQMRView *chosen = nullptr;
  if (!name.IsEmpty()) {
    chosen = FindChild(name);
    if (chosen != nullptr && !Accepts(chosen, page3D))
      chosen = nullptr;
  } else if (children.empty()) {
    m_pProject->ReportMessage(u"error : Change Picture Event. Window name is empyt.", CString());
  } else {
    for (CQMRView *child : children)
      if (Accepts(child, page3D)) {
        chosen = child;
        break;
      }
  }
  if (chosen == nullptr)
    return;
  if (page3D) {
    CX3DHandler *document = FindOrLoad(*m_pProject, page, &CDataPageHandler::GetX3dPageClass,
                                       &CDataPageHandler::LoadX3dPageFile);
    if (document == nullptr) {
      Report(*m_pProject, u"error - Could not load x3d file. (%s)", page);
      return;
    }
    m_pProject->ReportMessage(u"Change Picture Event", CString());
    if (IDraw3DView *window = chosen->GetDraw3DView())
      if (IOpenGLHandler *renderer = window->GetRenderer()) {
        // The window and its renderer each hold the page, so both are set together, and neither is
        // when there is no renderer.
        window->SetX3DPage(document);
        renderer->SetX3DHandler(document);
      }
  } else {
    CSvgHandler *document = FindOrLoad(*m_pProject, page, &CDataPageHandler::GetPageClass,
                                       &CDataPageHandler::LoadSvgPageFile);
    if (document == nullptr) {
      Report(*m_pProject, u"error - Could not load svg file. (%s)", page);
      return;
    }
    m_pProject->ReportMessage(u"Change Picture Event", CString());
    chosen->SetSvgPageHandler(document);
  }
  chosen->OnRender();
}

// Places the child first and looks for the page afterwards, so a page that fails to load still
// leaves the window at its new position with its former page. The size comes from the record's
// design values, not from the scaled ones.
void CRuntimView::OpenWindow(const CString &name, float x, float y, const CString &page) {
  if (m_pProject == nullptr)
    return;
  CQMRView *child = FindChild(name);
  if (child == nullptr) {
    Report(*m_pProject, u"error - Could not get window (%s)", name);
    return;
  }
  const CSvgNodePgWindow *node = child->GetWindowNode();
  const int width = node != nullptr ? int(node->Get_width()) : 0;
  const int height = node != nullptr ? int(node->Get_height()) : 0;
  if (IPopupDialog *frame = child->GetPopupDialog())
    frame->PlaceWindow(int(x), int(y), width, height);
  else if (IDrawScrollView *window = Window2D(child))
    window->ShowFrame(int(x), int(y), width, height);
  else if (IDraw3DView *window3D = child->GetDraw3DView())
    window3D->ShowFrame(int(x), int(y), width, height);
  CSvgHandler *document = FindOrLoad(*m_pProject, page, &CDataPageHandler::GetPageClass,
                                     &CDataPageHandler::LoadSvgPageFile);
  if (document == nullptr) {
    Report(*m_pProject, u"error - OpenWindow Event, Could not load svg file. (%s)", page);
    return;
  }
  m_pProject->ReportMessage(u"info - OpenWindow Event (Load Picture.)", CString());
  // The page is looked up as an SVG page whatever the child is, and only a 2D child shows it; a 3D
  // child is just placed.
  if (IDrawScrollView *window = Window2D(child))
    window->ShowPage(document);
}

// Hides a pop-up's frame and takes the page from a 2D child, but keeps the child in the list so
// that OpenWindow can find it again.
void CRuntimView::CloseWindow(const CString &name) {
  CQMRView *child = FindChild(name);
  if (child == nullptr)
    return;
  if (IPopupDialog *frame = child->GetPopupDialog())
    frame->Hide();
  if (IDrawScrollView *window = Window2D(child))
    if (CSvgHandler *shown = window->GetPage())
      window->DetachPage(shown);
}

void CRuntimView::MoveWindow(const CString &name, float x, float y) {
  if (CQMRView *child = FindChild(name))
    child->MoveWindow(int(x), int(y));
}

void CRuntimView::SetWindowSize(const CString &id, int x, int y, int width, int height) {
  float right = 0.0f;
  float bottom = 0.0f;
  {
    // The lock ends with this block, because FindChild below takes the same non-recursive mutex.
    std::lock_guard lock(m_childMutex);
    for (CSvgNodePgWindow *node : m_windowNodes) {
      if (IsPopup(*node))
        continue;
      // The extent comes from the records as they stand; the geometry passed in is not written to
      // them here. A record at 10,20 of 500 x 250 gives a window of 510 x 270.
      right = std::max(right, node->Get_x() + node->Get_width());
      bottom = std::max(bottom, node->Get_y() + node->Get_height());
    }
  }
  PlaceWindow(int(right), int(bottom));
  CQMRView *child = FindChild(id);
  if (child == nullptr)
    return;
  if (IDrawScrollView *window = Window2D(child))
    window->ShowFrame(x, y, width, height);
  else if (IDraw3DView *window3D = child->GetDraw3DView())
    window3D->ShowFrame(x, y, width, height);
}
