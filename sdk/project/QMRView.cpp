/*
 * Gives the project and its host one interface to a window that is either a 2D drawing window or a
 * 3D one. The constructor picks the kind by view type and gets the window from a factory shared by
 * the whole process, which must be set before a view is made. Attach then links the project and
 * makes the engine or renderer, and SetViewId ties the view to a runtime window definition, adding
 * a popup frame if its style asks for one. Most other calls pass through to the window behind null
 * checks. Rendering, image saving, scripts and node creation go through OnWorker.
 */
#include "sdk/project/QMRView.h"

#include "platform/Ui.h"
#include "sdk/core/FixedText.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/x3d/X3DHandler.h"

#include <atomic>
#include <functional>
#include <string_view>

namespace {

// Borrowed: nothing here frees the factory, so it must stay alive as long as views may ask it for
// windows or dialogs. Null until one is set.
std::atomic<IViewWindowFactory *> g_viewWindowFactory{nullptr};

} // namespace

// Returns the factory that was in place, so that a caller can put it back later. Views that
// already exist keep the windows they got from the old one.
IViewWindowFactory *SetViewWindowFactory(IViewWindowFactory *factory) {
  return g_viewWindowFactory.exchange(factory);
}

IViewWindowFactory *GetViewWindowFactory() {
  return g_viewWindowFactory.load();
}

// Makes no window, so calls on such a view end at their null checks.
CQMRView::CQMRView() = default;

// Type 0 gets a 2D window and any other type a 3D one, so a view never has both. Without a factory
// it gets neither, and a factory set later does not make up for it.
CQMRView::CQMRView(void *parent, int type) : m_pParent(parent), m_nViewType(type) {
  if (IViewWindowFactory *factory = GetViewWindowFactory()) {
    if (type == 0)
      m_pDrawScrollView = factory->CreateDrawScrollView(parent);
    else
      m_pDraw3DView = factory->CreateDraw3DView(parent);
  }
}

// The drawing windows go before the popup dialog, because SetViewId may have made them children of
// it. The explicit order keeps this true however the members are declared.
CQMRView::~CQMRView() {
  m_pDrawScrollView.reset();
  m_pDraw3DView.reset();
  m_pPopupDialog.reset();
}

// The project comes first, so that the window already has it when its engine or renderer is
// created.
void CQMRView::Attach(CQMRProject *project) {
  SetProjectClass(project);
  ViewInitialize();
}

// The project is borrowed and also handed to the window, which keeps the two in step. SetViewId
// and the requests to the project depend on it.
void CQMRView::SetProjectClass(CQMRProject *project) {
  m_pProject = project;
  if (m_pDrawScrollView)
    m_pDrawScrollView->SetProject(project);
  else if (m_pDraw3DView)
    m_pDraw3DView->SetProject(project);
}

// Creates only what is missing, so a second call keeps the existing engine or renderer and what it
// holds.
void CQMRView::ViewInitialize() {
  if (m_pDrawScrollView && m_pDrawScrollView->GetRenderEngine() == nullptr)
    m_pDrawScrollView->CreateRenderEngine();
  else if (m_pDraw3DView && m_pDraw3DView->GetRenderer() == nullptr)
    m_pDraw3DView->CreateRenderer();
}

// The stored parent is also the one that SetViewId gives to a popup dialog, so it should be set
// before the id.
void CQMRView::SetParent(void *window) {
  m_pParent = window;
  if (m_pDrawScrollView)
    m_pDrawScrollView->SetParentWindow(window);
}

// Stores the id and then looks for a runtime window definition with the same id. Without a project
// or a match the id alone is kept, so the project must be set first for the view to find its
// window. A definition that is no popup is only remembered; a popup one also gets a dialog that
// becomes the parent of the drawing window. A null id counts as empty text.
void CQMRView::SetViewId(const char16_t *id) {
  const std::u16string_view text = id != nullptr ? std::u16string_view(id) : std::u16string_view();
  // Equal length is refused too, as the array needs a place for the closing null: an array of n
  // holds at most n - 1 characters. The old id stays in force after a refusal.
  if (text.size() >= std::size(m_szViewId)) {
    // The host hears of the refusal too: a box alone leaves a host without windows unaware.
    if (m_pProject != nullptr)
      m_pProject->ReportMessage(u"View ID Text length too long.", CString());
    qm::MessageBox(u"View ID Text length too long.", CString(), qm::MB_OK | qm::MB_TOPMOST);
    return;
  }
  CopyFixedText(m_szViewId, id);
  if (m_pProject == nullptr)
    return;
  CSvgNodePgWindow *window = m_pProject->FindRuntimeWindow(m_szViewId);
  if (window == nullptr)
    return;
  if (CString(window->Get_style()) != u"popup") {
    m_pWindowNode = window;
    return;
  }
  // A view has one popup dialog at most. Once it exists, a further call changes the stored id and
  // goes no further.
  if (m_pPopupDialog != nullptr)
    return;
  IViewWindowFactory *factory = GetViewWindowFactory();
  std::unique_ptr<IPopupDialog> frame =
      factory != nullptr ? factory->CreatePopupDialog(m_pParent) : nullptr;
  // The node is not remembered in this case, so the view goes on as one without a window
  // definition.
  if (frame == nullptr)
    return;
  m_pPopupDialog = std::move(frame);
  const int width = static_cast<int>(window->Get_width());
  const int height = static_cast<int>(window->Get_height());
  // The drawing window moves into the dialog and fills it from its corner, hence 0, 0. The
  // position in the definition applies to the dialog itself, placed below.
  if (m_pDrawScrollView) {
    m_pDrawScrollView->SetParentWindow(m_pPopupDialog->GetWindow());
    m_pDrawScrollView->PlaceWindow(0, 0, width, height);
  } else if (m_pDraw3DView) {
    m_pDraw3DView->SetParentWindow(m_pPopupDialog->GetWindow());
    m_pDraw3DView->PlaceWindow(0, 0, width, height);
  }
  m_pPopupDialog->SetTitle(window->Get_id());
  m_pPopupDialog->SetView(this);
  m_pPopupDialog->PlaceWindow(static_cast<int>(window->Get_x()), static_cast<int>(window->Get_y()),
                              width, height);
  SetBorder(window->Get_border());
  SetStyle(window->Get_style());
  m_pWindowNode = window;
}

// Starts from the dialog's present style and changes only the bits that the border is about, so
// the others survive. An unknown border name leaves the style as it is, and a view without a popup
// dialog ignores the call.
void CQMRView::SetBorder(const CString &border) {
  if (m_pPopupDialog == nullptr)
    return;
  std::uint32_t style = m_pPopupDialog->GetStyle();
  if (border == u"Dialog Frame")
    style = (style & ~kStyleThickFrame) | kStyleDialogFrame;
  else if (border == u"None")
    style &= ~(kStyleCaption | kStyleThickFrame);
  else if (border == u"Resizing")
    style |= kStyleCaption | kStyleThickFrame;
  else
    return;
  m_pPopupDialog->SetStyle(style);
}

// A window cannot be a child and a popup at once, so the child bit is cleared as the popup bit is
// set. SetTopLevel follows when the new bits are in place. Other style names are ignored.
void CQMRView::SetStyle(const CString &style) {
  if (m_pPopupDialog == nullptr || style != u"popup")
    return;
  const std::uint32_t bits = (m_pPopupDialog->GetStyle() & ~kStyleChild) | kStylePopup |
                             kStyleCaption | kStyleThickFrame | kStyleMinimizeBox |
                             kStyleMaximizeBox;
  m_pPopupDialog->SetStyle(bits);
  m_pPopupDialog->SetTopLevel();
}

// Only a popup view reacts; an embedded one is shown by its own frame.
void CQMRView::ShowWindow(int command) {
  if (m_pPopupDialog != nullptr)
    m_pPopupDialog->ShowWindow(command);
}

void CQMRView::SetWindowPos(int x, int y, int width, int height) {
  if (m_pDrawScrollView)
    m_pDrawScrollView->PlaceWindow(x, y, width, height);
  else if (m_pDraw3DView)
    m_pDraw3DView->PlaceWindow(x, y, width, height);
}

CSvgHandler *CQMRView::GetSvgPageHandler() const {
  return m_pDrawScrollView ? m_pDrawScrollView->GetPage() : nullptr;
}

CX3DHandler *CQMRView::GetX3DPageHandler() const {
  return m_pDraw3DView ? m_pDraw3DView->GetX3DPage() : nullptr;
}

// The window's flag changes at once on the calling thread, while the one in the engine or renderer
// is set through the worker.
void CQMRView::SetEditOperationMode(bool edit) {
  // The engine's copy is read by the worker as it handles input: it is written there.
  if (m_pDrawScrollView) {
    m_pDrawScrollView->SetEditMode(edit);
    if (IDirect2DHandler *engine = m_pDrawScrollView->GetRenderEngine())
      OnWorker([engine, edit] { engine->SetEditMode(edit); });
  } else if (m_pDraw3DView) {
    m_pDraw3DView->SetEditMode(edit);
    if (IOpenGLHandler *renderer = m_pDraw3DView->GetRenderer())
      OnWorker([renderer, edit] { renderer->SetEditMode(edit); });
  }
}

bool CQMRView::GetEditOperationMode() const {
  return m_pDrawScrollView != nullptr && m_pDrawScrollView->GetEditMode();
}

// Ignored unless the document is the page shown here. The node is left unnamed because the render
// objects are reset as a whole, whichever node was deleted.
void CQMRView::DeleteMessage(CSvgHandler *document, CSvgNodeBase *) {
  if (m_pDrawScrollView == nullptr || document == nullptr ||
      m_pDrawScrollView->GetPage() != document)
    return;
  if (IDirect2DHandler *engine = m_pDrawScrollView->GetRenderEngine())
    engine->SetRenderObjectReset();
}

// With a node, only that node's render objects are removed. A null node stands for the document as
// a whole, which is then handed to the renderer again.
void CQMRView::DeleteMessage(CX3DHandler *document, CX3DNodeBase *node) {
  if (m_pDraw3DView == nullptr || document == nullptr || m_pDraw3DView->GetX3DPage() != document)
    return;
  IOpenGLHandler *renderer = m_pDraw3DView->GetRenderer();
  if (renderer == nullptr)
    return;
  if (node != nullptr)
    renderer->RemoveRenderObjects(node);
  else
    renderer->SetX3DHandler(document);
}

// Fails without changing anything when the view is not 2D or has no engine yet, so Attach or
// ViewInitialize must come first. Window and engine are given the same document, since each holds
// its own pointer to it.
bool CQMRView::SetSvgPageHandler(CSvgHandler *document) {
  if (m_nViewType != 0 || m_pDrawScrollView == nullptr)
    return false;
  IDirect2DHandler *engine = m_pDrawScrollView->GetRenderEngine();
  if (engine == nullptr)
    return false;
  m_pDrawScrollView->SetPage(document);
  engine->SetSvgHandler(document);
  return true;
}

void CQMRView::MoveWindow(int x, int y) {
  if (m_pDrawScrollView != nullptr)
    m_pDrawScrollView->MoveFrame(x, y);
  else if (m_pDraw3DView != nullptr)
    m_pDraw3DView->MoveFrame(x, y);
}

void CQMRView::SetIsRuntimeView(bool runtime) {
  if (m_pDrawScrollView != nullptr)
    m_pDrawScrollView->SetIsRuntimeView(runtime);
}

void CQMRView::SetMouseCallBack(IDrawScrollView::MouseSlot slot,
                                IDrawScrollView::MouseCallBack callback) {
  if (m_pDrawScrollView)
    m_pDrawScrollView->SetMouseCallBack(slot, callback);
}

void CQMRView::SetMouseWhellCallBack(IDrawScrollView::MouseWheelCallBack callback) {
  if (m_pDrawScrollView)
    m_pDrawScrollView->SetMouseWheelCallBack(callback);
}

// Removes the table windows only; the render objects are left to SetRenderObjectReset.
void CQMRView::SetRenderObjectPreReset() {
  RemoveAllTable();
}

void CQMRView::RemoveAllTable() {
  if (m_pDrawScrollView)
    m_pDrawScrollView->RemoveAllTable();
}

void CQMRView::SetRenderObjectReset() {
  if (m_pDrawScrollView)
    if (IDirect2DHandler *engine = m_pDrawScrollView->GetRenderEngine())
      engine->SetRenderObjectReset();
}

void CQMRView::ActivateView() {
  if (m_pDrawScrollView)
    m_pDrawScrollView->ActivateView();
  else if (m_pDraw3DView)
    m_pDraw3DView->ActivateView();
}

void CQMRView::DeActivateView() {
  if (m_pDrawScrollView)
    m_pDrawScrollView->DeActivateView();
  else if (m_pDraw3DView)
    m_pDraw3DView->DeActivateView();
}

void CQMRView::OnMouseWheel(unsigned flags, short delta, int x, int y) {
  if (m_pDrawScrollView)
    m_pDrawScrollView->OnMouseWheel(flags, delta, x, y);
}

bool CQMRView::GetIsRuntimeView() const {
  return m_pDrawScrollView != nullptr && m_pDrawScrollView->GetIsRuntimeView();
}

IDirect2DHandler *CQMRView::GetRenderEngine() const {
  return m_pDrawScrollView != nullptr ? m_pDrawScrollView->GetRenderEngine() : nullptr;
}

IOpenGLHandler *CQMRView::GetRenderer() const {
  return m_pDraw3DView != nullptr ? m_pDraw3DView->GetRenderer() : nullptr;
}

// Callers such as SaveImageToFile and CreateUse capture locals by reference and read them right
// after this call. They depend on the work being finished by the time it returns.
bool CQMRView::OnWorker(const std::function<void()> &work) const {
  return qmr::RunOnWorker(m_pProject, work);
}

void CQMRView::OnRender() {
  if (IDirect2DHandler *engine = GetRenderEngine())
    OnWorker([engine] { engine->Render(); });
}

// The flag starts as false, so work that does not run counts as a failed save. A null path is
// refused, while a null format is passed on as empty text.
bool CQMRView::SaveImageToFile(const char16_t *path, const char16_t *format) {
  IDirect2DHandler *engine = GetRenderEngine();
  if (engine == nullptr || path == nullptr)
    return false;
  bool saved = false;
  OnWorker(
      [&] { saved = engine->SaveImageToFile(path, CString(format != nullptr ? format : u"")); });
  return saved;
}

// Runs the page's task-view scripts and then draws, in one piece of work, so the picture shows
// what the scripts changed. A 3D window does its own part in RunTaskViewEvents.
void CQMRView::ExecHmiEvent() {
  if (m_pDrawScrollView != nullptr) {
    IDrawScrollView *window = m_pDrawScrollView.get();
    OnWorker([window] {
      // The page is fetched inside the work and not before it, so it is the one shown when the
      // work runs. A page that is not a picture is neither run nor drawn.
      CSvgHandler *page = window->GetPage();
      if (page == nullptr || page->GetSvgFileType() != ProjectFileKind::Picture)
        return;
      page->ExecScriptEvent(page->GetRootObject(), TaskEvent::TaskView);
      if (IDirect2DHandler *engine = window->GetRenderEngine())
        engine->Render();
    });
  } else if (m_pDraw3DView != nullptr) {
    IDraw3DView *window = m_pDraw3DView.get();
    OnWorker([window] { window->RunTaskViewEvents(); });
  }
}

// Does not draw by itself: it sends the project a request with the symbol name and the drawing
// window, and turns the reply into a bool. A null name is sent as empty text.
bool CQMRView::SetDrawComponent(const char16_t *name) {
  if (m_pDrawScrollView == nullptr || m_pProject == nullptr)
    return false;
  const CString symbol = name != nullptr ? CString(name) : CString();
  return qmr::ResultOf<bool>(m_pProject->SendRequest(kRequestDrawComponent, symbol.GetString(),
                                                     nullptr, nullptr, m_pDrawScrollView.get()));
}

// The window makes the node through the worker, and the pointer starts as null in case nothing is
// made. The caller gets the node only if its type matches.
CSvgNodeUse *CQMRView::CreateUse(float x, float y, const char16_t *href, const char16_t *id,
                                 float width, float height) {
  if (m_pDrawScrollView == nullptr)
    return nullptr;
  CSvgNodeBase *made = nullptr;
  OnWorker([&] {
    made = m_pDrawScrollView->CreateUse(x, y, href != nullptr ? CString(href) : CString(),
                                        id != nullptr ? CString(id) : CString(), width, height);
  });
  // The window returns the base type, so the type is checked before the static cast; another kind
  // of node gives null.
  return made != nullptr && made->Get_pg_type() == DEF_NODE_USE ? static_cast<CSvgNodeUse *>(made)
                                                                : nullptr;
}

// Works like CreateUse: made through the worker, then checked to be an image before the cast. A
// null file name becomes empty text.
CSvgNodeImage *CQMRView::CreateImage(const char16_t *file) {
  if (m_pDrawScrollView == nullptr)
    return nullptr;
  CSvgNodeBase *made = nullptr;
  OnWorker(
      [&] { made = m_pDrawScrollView->CreateImage(file != nullptr ? CString(file) : CString()); });
  return made != nullptr && made->Get_pg_type() == DEF_NODE_IMAGE
             ? static_cast<CSvgNodeImage *>(made)
             : nullptr;
}

// Follows the same path as CreateUse, with the type check for a trend. The last three values are
// passed to the window in the order given.
CSvgNodePgTrend *CQMRView::CreateTrend(float x, float y, float width, float height, float first,
                                       float second, float third) {
  if (m_pDrawScrollView == nullptr)
    return nullptr;
  CSvgNodeBase *made = nullptr;
  OnWorker(
      [&] { made = m_pDrawScrollView->CreateTrend(x, y, width, height, first, second, third); });
  return made != nullptr && made->Get_pg_type() == DEF_NODE_PG_TREND
             ? static_cast<CSvgNodePgTrend *>(made)
             : nullptr;
}

// Does nothing in component mode, nor for a node without an open table window. CloseAllTable keeps
// to the same rule, while RemoveAllTable acts in either mode.
void CQMRView::CloseTable(CSvgNodeBase *node) {
  if (m_pDrawScrollView == nullptr || node == nullptr || m_pDrawScrollView->GetComponentMode())
    return;
  if (m_pDrawScrollView->HasTableWindow(node))
    m_pDrawScrollView->CloseTableWindow(node);
}

void CQMRView::CloseAllTable() {
  if (m_pDrawScrollView != nullptr && !m_pDrawScrollView->GetComponentMode())
    m_pDrawScrollView->CloseAllTable();
}

void CQMRView::ReloadPicture() {
  if (m_pDrawScrollView != nullptr)
    m_pDrawScrollView->ReloadPicture();
}

// Asks the window that the view has for its page. No window or no page counts as not modified.
bool CQMRView::IsModifyPage() const {
  if (m_pDrawScrollView != nullptr) {
    const CSvgHandler *page = m_pDrawScrollView->GetPage();
    return page != nullptr && page->GetModify();
  }
  if (m_pDraw3DView != nullptr) {
    const CX3DHandler *page = m_pDraw3DView->GetX3DPage();
    return page != nullptr && page->GetModify();
  }
  return false;
}

// A failed conversion gives 0, 0 whatever the engine may have written to the result, and so does a
// view without a 2D engine. Callers cannot tell this from a real hit on the origin.
QmrPointF CQMRView::GetLocalPosition(QmrPoint point) const {
  QmrPointF local{0.0f, 0.0f};
  if (const IDirect2DHandler *engine = GetRenderEngine())
    if (!engine->GetLocalPosition(point.x, point.y, local.x, local.y))
      local = {0.0f, 0.0f};
  return local;
}

// Only a link node opens the dialog. The factory is asked at the time of the call, so without one
// nothing is shown.
void CQMRView::ShowTransferProperty(CSvgNodeBase *link) {
  if (m_pDrawScrollView == nullptr || link == nullptr || link->Get_pg_type() != DEF_NODE_PG_LINK)
    return;
  if (IViewWindowFactory *factory = GetViewWindowFactory())
    factory->ShowTransferPropertyDialog(link);
}

// Needs a 3D view whose renderer exists, so Attach or ViewInitialize must come first. A renderer
// also proves that the 3D window is there, which is why that pointer is used unchecked. Both get
// the document in one piece of work, so no drawing on the worker falls between the two changes.
bool CQMRView::SetX3dPageHandler(CX3DHandler *document) {
  IOpenGLHandler *renderer = GetRenderer();
  if (m_nViewType == 0 || renderer == nullptr)
    return false;
  // The renderer's objects and GL lists belong to the worker, which may be drawing.
  IDraw3DView *window = m_pDraw3DView.get();
  qmr::RunOnWorker(m_pProject, [window, renderer, document] {
    window->SetX3DPage(document);
    renderer->SetX3DHandler(document);
  });
  return true;
}

// This and the setters below each fix one slot of SetMouseCallBack, so they share its rule:
// without a 2D window the callback is dropped, not kept for later.
void CQMRView::SetLButtonDownCallBack(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::LButtonDown, callback);
}
void CQMRView::SetLButtonUpCallBack(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::LButtonUp, callback);
}
void CQMRView::SetRButtonDownCallBack(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::RButtonDown, callback);
}
void CQMRView::SetRButtonUpCallBack(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::RButtonUp, callback);
}
void CQMRView::SetMButtonDownCallBack(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::MButtonDown, callback);
}
void CQMRView::SetMButtonUpCallBack(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::MButtonUp, callback);
}
void CQMRView::SetMouseMoveCallBack(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::MouseMove, callback);
}
// Fills the slot of the left button, which the name does not say.
void CQMRView::SetMouseDblClick(IDrawScrollView::MouseCallBack callback) {
  SetMouseCallBack(IDrawScrollView::MouseSlot::LButtonDblClk, callback);
}
