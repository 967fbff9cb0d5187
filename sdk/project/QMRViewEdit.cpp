// The view's side of the C API's view families: zoom, canvas and colours, selection, the style
// of the selection, symbols and the editing commands. Changes of the page, the selection or
// the engine run on the project's worker, which draws the same view; reads are direct.
#include "sdk/project/QMRView.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

namespace {

constexpr float kDefaultFontSize = 10.0f;

// Null becomes an empty string, so the callers below can pass on an optional text without a test
// of their own.
CString TextOf(const char16_t *text) {
  return text != nullptr ? CString(text) : CString();
}

void Notice(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST);
}

} // namespace

// A non-null result means that both the window and its engine are there. Callers rely on this when
// they go on to use m_pDrawScrollView or the engine without testing them again.
IDrawScrollView *CQMRView::GetEditWindow() const {
  return GetRenderEngine() != nullptr ? m_pDrawScrollView.get() : nullptr;
}

// The request is addressed to the 2D window, and without project or engine it is dropped silently.
// The slot is untyped, so the code alone tells the receiver what first points to: a float for font
// size, line width and rotation, an int for align and flip, a bool for bold, italic and underline,
// and UTF-16 text for names, colours and opacities. Callers pass addresses of parameters, locals
// and temporary strings, so first is valid only during the call.
void CQMRView::PostToWindow(int code, const void *first) {
  if (m_pProject != nullptr && GetRenderEngine() != nullptr)
    m_pProject->PostRequest(code, first, nullptr, nullptr, m_pDrawScrollView.get());
}

// Goes through SendRequest where PostToWindow uses PostRequest, so the caller is held until the
// request is done. It has no value slot because the commands sent this way carry no argument.
void CQMRView::SendToWindow(int code) {
  if (m_pProject != nullptr && GetEditWindow() != nullptr)
    m_pProject->SendRequest(code, nullptr, nullptr, nullptr, m_pDrawScrollView.get());
}

// The caller gets a vector of its own, but the nodes in it still belong to the page.
std::vector<CSvgNodeBase *> CQMRView::GetSelectList() const {
  const IDirect2DHandler *engine = GetRenderEngine();
  return engine != nullptr ? engine->GetSelectList() : std::vector<CSvgNodeBase *>();
}

// Undo, redo and locking need the page's event handler, so a page without one counts here as no
// page. Callers may therefore use GetEventHandle() on the result untested.
CSvgHandler *CQMRView::GetPageWithEvents() const {
  CSvgHandler *page = GetSvgPageHandler();
  return page != nullptr && page->GetEventHandle() != nullptr ? page : nullptr;
}

// The type test is what makes the static_cast to CSvgNodeSvg valid in the canvas size methods. A
// root of another type gives null, which those methods treat as no canvas.
CSvgNodeBase *CQMRView::GetCanvasRoot() const {
  const CSvgHandler *page = GetSvgPageHandler();
  CSvgNodeBase *root = page != nullptr ? page->GetRootObject() : nullptr;
  return root != nullptr && root->Get_pg_type() == DEF_NODE_SVG ? root : nullptr;
}

// ---- Window state, zoom, canvas and colours.

void CQMRView::SetComponentMode(bool on) {
  IDrawScrollView *window = GetEditWindow();
  if (window == nullptr)
    return;
  IDirect2DHandler *engine = GetRenderEngine();
  // Window and engine each keep a component mode. Both are set in one piece of work so that no
  // other work of the worker comes between the two.
  OnWorker([=] {
    window->SetComponentMode(on);
    engine->SetComponentMode(on);
  });
}

void CQMRView::UpdateScreen() {
  if (m_pProject == nullptr)
    return;
  // A view with a 2D window takes this branch even when the window has no engine; the 3D renderer
  // is asked only when there is no 2D window.
  if (IDrawScrollView *window = m_pDrawScrollView.get()) {
    // Without a worker nobody would take up a posted redraw, so the frame is drawn here, before
    // the call returns.
    if (!m_pProject->HasWorker()) {
      if (IDirect2DHandler *engine = window->GetRenderEngine())
        engine->Render();
      return;
    }
    m_pProject->PostRequest(kRequestRender, nullptr, nullptr, nullptr, window);
  } else if (IOpenGLHandler *renderer = GetRenderer()) {
    // The receiver of a 3D request is the renderer itself, while 2D requests name the window.
    m_pProject->PostRequest(kRequest3DFrame, nullptr, nullptr, nullptr, renderer);
  }
}

void CQMRView::InvalidateView() {
  if (IDirect2DHandler *engine = GetRenderEngine())
    OnWorker([engine] { engine->DrawEmptyPass(); });
}

void CQMRView::UpdateViewSymbol() {
  if (IDrawScrollView *window = GetEditWindow())
    OnWorker([window] { window->UpdateViewSymbol(); });
}

void CQMRView::SetWindowCenter() {
  IDirect2DHandler *engine = GetRenderEngine();
  if (engine == nullptr)
    return;
  int width = 0;
  int height = 0;
  // The size is read on the calling thread and copied into the work. Converting to float before
  // halving keeps the half pixel: a client area of 801 by 600 gives the centre (400.5, 300).
  m_pDrawScrollView->GetClientSize(width, height);
  OnWorker([=] {
    engine->SetCenter(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f);
  });
}

void CQMRView::SetZoomScale(float scale) {
  IDirect2DHandler *engine = GetRenderEngine();
  if (engine == nullptr)
    return;
  // The zoom is set before the redraw is asked for, so that the new frame already shows it. A view
  // without project gets no redraw, because UpdateScreen returns at once.
  OnWorker([=] { engine->SetZoomScale(scale); });
  UpdateScreen();
}

float CQMRView::GetZoomScale() const {
  // The worker may be changing the zoom: its handed-over copy is read.
  const IDirect2DHandler *engine = GetRenderEngine();
  return engine != nullptr ? engine->GetViewExtent().zoomX : 1.0f;
}

float CQMRView::GetCanvasWidth() const {
  const CSvgNodeBase *root = GetCanvasRoot();
  return root != nullptr ? static_cast<const CSvgNodeSvg *>(root)->Get_width() : 0.0f;
}

float CQMRView::GetCanvasHeight() const {
  const CSvgNodeBase *root = GetCanvasRoot();
  return root != nullptr ? static_cast<const CSvgNodeSvg *>(root)->Get_height() : 0.0f;
}

void CQMRView::SetCanvasSize(float width, float height) {
  if (GetCanvasRoot() == nullptr)
    return;
  // Width and height are captured by value, but the root is not, since the one tested above only
  // tells whether the call is worth handing over.
  OnWorker([this, width, height] {
    // Looked up again: the page may have changed before the worker came to it.
    CSvgNodeBase *root = GetCanvasRoot();
    if (root == nullptr)
      return;
    // One undo step, which also marks the page modified.
    CSvgHandler *page = GetPageWithEvents();
    if (page != nullptr)
      page->GetEventHandle()->BeginModifyEvent({root});
    // Both setters stand between BeginModifyEvent and EndModifyEvent with the same node list, so
    // one undo takes back width and height together.
    static_cast<CSvgNodeSvg *>(root)->Set_width(width, true);
    static_cast<CSvgNodeSvg *>(root)->Set_height(height, true);
    // A page without event handler records no undo step, so nothing would mark it modified; the
    // flag is then set directly.
    if (page != nullptr)
      page->GetEventHandle()->EndModifyEvent({root});
    else if (CSvgHandler *unrecorded = GetSvgPageHandler())
      unrecorded->SetModify(true);
  });
}

void CQMRView::SetMoveCanvas(float x, float y) {
  // Only the offset changes here. Unlike SetZoomScale this asks for no redraw, so a caller who
  // wants to see it at once follows with UpdateScreen.
  if (IDirect2DHandler *engine = GetRenderEngine())
    OnWorker([=] { engine->SetPan(x, y); });
}

void CQMRView::GetMoveCanvas(float *x, float *y) const {
  const IDirect2DHandler *engine = GetRenderEngine();
  if (engine == nullptr)
    return;
  // Both offsets come from one copy of the extent, so x and y belong together. Either pointer may
  // be null when the caller wants just one of them.
  const ViewExtent extent = engine->GetViewExtent();
  if (x != nullptr)
    *x = extent.panX;
  if (y != nullptr)
    *y = extent.panY;
}

void CQMRView::SetMove3DCanvas(float x, float y, float z) {
  if (IOpenGLHandler *renderer = GetRenderer())
    OnWorker([=] { renderer->SetSceneOffset(x, y, z); });
}

void CQMRView::SetCanvasColor(unsigned char red, unsigned char green, unsigned char blue) {
  if (IDrawScrollView *window = GetEditWindow())
    OnWorker([=] { window->SetCanvasColor(red, green, blue); });
}

void CQMRView::SetWindowColor(unsigned char red, unsigned char green, unsigned char blue) {
  // The engine and the renderer take components from 0 to 1: 255 becomes 1.0, 51 becomes 0.2 and 0
  // stays 0.
  const float r = static_cast<float>(red) / 255.0f;
  const float g = static_cast<float>(green) / 255.0f;
  const float b = static_cast<float>(blue) / 255.0f;
  if (IDirect2DHandler *engine = GetRenderEngine())
    OnWorker([=] { engine->SetBackgroundColor(r, g, b); });
  else if (IOpenGLHandler *renderer = GetRenderer())
    OnWorker([=] { renderer->SetClearColor(r, g, b); });
}

void CQMRView::SetDefaultWheelControl(bool on) {
  if (IDirect2DHandler *engine = GetRenderEngine())
    OnWorker([=] { engine->SetDefaultWheelControl(on); });
}

// ---- Selection.

bool CQMRView::IsSelectObject() const {
  // A 2D window settles the answer alone: without engine its list is empty and the result is
  // false, and no renderer is asked.
  if (m_pDrawScrollView != nullptr)
    return !GetSelectList().empty();
  const IOpenGLHandler *renderer = GetRenderer();
  return renderer != nullptr && renderer->GetPickedShape() != nullptr;
}

// The result has lost its type: it is the engine's hit node for a 2D view and the renderer's
// picked shape for a 3D view. The caller must know the view type before casting it back.
void *CQMRView::GetSelectSingleObject() const {
  if (m_pDrawScrollView != nullptr) {
    const IDirect2DHandler *engine = GetRenderEngine();
    return engine != nullptr ? engine->GetHitNode() : nullptr;
  }
  return GetSelectRootObject();
}

// A 2D view has no root object of its selection to give.
void *CQMRView::GetSelectRootObject() const {
  const IOpenGLHandler *renderer = m_pDrawScrollView == nullptr ? GetRenderer() : nullptr;
  return renderer != nullptr ? renderer->GetPickedShape() : nullptr;
}

void CQMRView::SetSelectAll() {
  IDirect2DHandler *engine = GetRenderEngine();
  if (engine == nullptr || GetSvgPageHandler() == nullptr)
    return;
  OnWorker([engine] { engine->SetSelectAll(); });
  UpdateScreen();
}

bool CQMRView::SetSelectObject(const char16_t *id) {
  IDirect2DHandler *engine = GetRenderEngine();
  if (engine == nullptr || GetSvgPageHandler() == nullptr)
    return false;
  // Stays false when the work does not run or the engine does not select the id. The work writes
  // it through a reference, which holds only because OnWorker returns after the work is finished;
  // the same goes for the other captures by reference in these methods.
  bool selected = false;
  const CString text = TextOf(id);
  OnWorker([&] { selected = engine->SetSelectObject(text); });
  UpdateScreen();
  return selected;
}

void CQMRView::SelectObjectListClear() {
  IDirect2DHandler *engine = GetRenderEngine();
  // No redraw follows here or in AddSelectObject, so several changes of the selection can be made
  // before one UpdateScreen.
  if (engine != nullptr && GetSvgPageHandler() != nullptr)
    OnWorker([engine] { engine->SelectObjectListClear(); });
}

void CQMRView::AddSelectObject(CSvgNodeBase *node) {
  IDirect2DHandler *engine = GetRenderEngine();
  if (engine != nullptr && GetSvgPageHandler() != nullptr)
    OnWorker([engine, node] { engine->AddSelectObject(node); });
}

bool CQMRView::SelConnectionPin(const char16_t *, const char16_t *) {
  IDirect2DHandler *engine = GetRenderEngine();
  if (engine == nullptr)
    return false;
  // This only switches the mode on. The result tells that an engine was there to arm, not that a
  // pin was selected.
  OnWorker([engine] { engine->SetSelConnectionPin(true); });
  return true;
}

bool CQMRView::IsEnableConnectionPin() const {
  const IDirect2DHandler *engine = GetRenderEngine();
  return engine != nullptr && engine->GetSelConnectionPin();
}

// ---- Style of the selection.

void CQMRView::SetSelectFontname(const char16_t *family) {
  PostToWindow(kRequestFontname, TextOf(family).GetString());
}
void CQMRView::SetSelectFontsize(float size) {
  // Zero and negative sizes fall back to the default: 0 and -3 both become 10, while 12.5 is
  // passed on unchanged.
  const float shown = size <= 0.0f ? kDefaultFontSize : size;
  PostToWindow(kRequestFontsize, &shown);
}
void CQMRView::SetSelectFontcolor(const char16_t *colour) {
  PostToWindow(kRequestFontcolor, TextOf(colour).GetString());
}
void CQMRView::SetSelectFontIncrease() {
  PostToWindow(kRequestFontIncrease);
}
void CQMRView::SetSelectFontDecrease() {
  PostToWindow(kRequestFontDecrease);
}
void CQMRView::SetSelectFontBold(bool on) {
  PostToWindow(kRequestFontBold, &on);
}
void CQMRView::SetSelectFontItalic(bool on) {
  PostToWindow(kRequestFontItalic, &on);
}
void CQMRView::SetSelectFontUnderline(bool on) {
  PostToWindow(kRequestFontUnderline, &on);
}
void CQMRView::SetSelectFillcolor(const char16_t *colour) {
  PostToWindow(kRequestFillcolor, TextOf(colour).GetString());
}
void CQMRView::SetSelectFillOpacity(const char16_t *opacity) {
  PostToWindow(kRequestFillOpacity, TextOf(opacity).GetString());
}
void CQMRView::SetSelectLinecolor(const char16_t *colour) {
  PostToWindow(kRequestLinecolor, TextOf(colour).GetString());
}
void CQMRView::SetSelectLineOpacity(const char16_t *opacity) {
  PostToWindow(kRequestLineOpacity, TextOf(opacity).GetString());
}
void CQMRView::SetSelectLineWidth(float width) {
  PostToWindow(kRequestLineWidth, &width);
}
void CQMRView::SetSelectAlign(int kind) {
  PostToWindow(kRequestAlign, &kind);
}
void CQMRView::SetSelectRotation(float angle) {
  PostToWindow(kRequestRotation, &angle);
}
void CQMRView::SetSelectFlip(int kind) {
  PostToWindow(kRequestFlip, &kind);
}

void CQMRView::SetSelectFontStrikethough(bool on) {
  // Called on the window directly, not as a request like the setters above, so this and the dashes
  // do not pass through PostToWindow.
  if (IDrawScrollView *window = GetEditWindow())
    window->SetSelectFontStrikethough(on);
}

void CQMRView::SetSelectLineDashes(const char16_t *dashes) {
  if (IDrawScrollView *window = GetEditWindow())
    window->SetSelectLineDashes(TextOf(dashes));
}

void CQMRView::SetSelectFontSubscript(bool) {
  if (GetEditWindow() != nullptr)
    Notice(u"Subscript Event - quillmar");
}
void CQMRView::SetSelectFontSuperscript(bool) {
  if (GetEditWindow() != nullptr)
    Notice(u"Superscript Event - quillmar");
}
void CQMRView::SetSelectFontHilight(bool) {
  if (GetEditWindow() != nullptr)
    Notice(u"FontHilight Event - quillmar");
}

bool CQMRView::IsSelectFontBold() const {
  // The test of the edit window comes first because m_pDrawScrollView is null for a 3D view; the
  // short circuit keeps it from being used.
  return GetEditWindow() != nullptr && m_pDrawScrollView->GetSelectFontState().bold;
}
bool CQMRView::IsSelectFontItalic() const {
  return GetEditWindow() != nullptr && m_pDrawScrollView->GetSelectFontState().italic;
}
bool CQMRView::IsSelectFontUnderline() const {
  return GetEditWindow() != nullptr && m_pDrawScrollView->GetSelectFontState().underline;
}
bool CQMRView::IsSelectFontStrikethough() const {
  return GetEditWindow() != nullptr && m_pDrawScrollView->GetSelectFontState().lineThrough;
}
bool CQMRView::IsSelectFontSubscript() const {
  // Subscript and superscript come from GetFontState, the window's own state, not from
  // GetSelectFontState, which the four reads above use.
  return GetEditWindow() != nullptr && m_pDrawScrollView->GetFontState().subscript;
}
bool CQMRView::IsSelectFontSuperscript() const {
  return GetEditWindow() != nullptr && m_pDrawScrollView->GetFontState().superscript;
}

// A null value leaves the material alone, whereas an empty text is passed on as the new attribute
// value.
void CQMRView::SetPickedMaterial(const char16_t *name, const char16_t *value) {
  IOpenGLHandler *renderer = GetRenderer();
  CX3DHandler *page = GetX3DPageHandler();
  if (renderer == nullptr || page == nullptr || value == nullptr)
    return;
  const CString text = value;
  OnWorker([&] {
    // The pick is read on the worker, not before, so the material changed is that of the shape
    // picked when the work runs.
    CX3DNodeBase *picked = renderer->GetPickedShape();
    if (picked == nullptr)
      return;
    // The pick can be the Shape node or a geometry. From a Shape the way to the material leads
    // down through its appearance; for another node the page looks the material up from the
    // geometry.
    CX3DNodeBase *material =
        picked->Get_pg_type() == DEF_X3D_SHAPE
            ? page->GetMaterialFromAppearance(page->GetAppearanceFromShape(picked))
            : page->GetMaterialFromGeometry(picked);
    if (material != nullptr)
      page->UpdateAttribute(material, name, text.GetString(), false, false);
  });
}

void CQMRView::SetSelectDiffuseColor(const char16_t *colour) {
  SetPickedMaterial(u"diffuseColor", colour);
}
void CQMRView::SetSelectEmissiveColor(const char16_t *colour) {
  SetPickedMaterial(u"emissiveColor", colour);
}
void CQMRView::SetSelectSpecularColor(const char16_t *colour) {
  SetPickedMaterial(u"specularColor", colour);
}

// ---- Symbols.

float CQMRView::GetSymbolWidth(const char16_t *name) const {
  CSvgHandler *page = GetSvgPageHandler();
  return page != nullptr && name != nullptr ? page->GetSymbolWidth(name) : 0.0f;
}

float CQMRView::GetSymbolHeight(const char16_t *name) const {
  CSvgHandler *page = GetSvgPageHandler();
  return page != nullptr && name != nullptr ? page->GetSymbolHeight(name) : 0.0f;
}

void CQMRView::SetSymbolSize(const char16_t *name, float width, float height) {
  CSvgHandler *page = GetSvgPageHandler();
  if (page == nullptr || name == nullptr)
    return;
  // The name is copied into a string of its own, which outlives the work because the call waits
  // for it.
  const CString symbol = name;
  OnWorker([&] { page->SetSymbolSize(symbol, width, height); });
}

// ---- Editing commands.

void CQMRView::SetEditDelete() {
  // The 2D window decides the route, as in SetEditDeleteAsync: with one, a missing engine means
  // nothing is deleted. Only a view without it sends the request to its 3D renderer.
  if (m_pDrawScrollView != nullptr)
    SendToWindow(kRequestDelete);
  else if (IOpenGLHandler *renderer = GetRenderer(); renderer != nullptr && m_pProject != nullptr)
    m_pProject->SendRequest(kRequest3DDelete, nullptr, nullptr, nullptr, renderer);
}

void CQMRView::SetEditDeleteAsync() {
  if (m_pDrawScrollView != nullptr)
    PostToWindow(kRequestDeleteAsync);
  else if (IOpenGLHandler *renderer = GetRenderer(); renderer != nullptr && m_pProject != nullptr)
    m_pProject->PostRequest(kRequest3DDeleteAsync, nullptr, nullptr, nullptr, renderer);
}

void CQMRView::SetEditCopy() {
  // Copy, cut, paste, undo and redo have no 3D counterpart here: without an edit window
  // SendToWindow drops them.
  SendToWindow(kRequestCopy);
}
void CQMRView::SetEditCut() {
  SendToWindow(kRequestCut);
}
void CQMRView::SetEditPaste() {
  SendToWindow(kRequestPaste);
}
void CQMRView::SetSelectGroup() {
  PostToWindow(kRequestGroup);
}
void CQMRView::SetSelectUnGroup() {
  PostToWindow(kRequestUnGroup);
}

void CQMRView::SetSelectZOrder(int order) {
  // The position in the table is the order value of the API, so entries must keep their places: 0
  // picks kRequestBringToFront and 3 picks kRequestSendBackward.
  static constexpr int kOrders[] = {kRequestBringToFront, kRequestBringToBack, kRequestBringForward,
                                    kRequestSendBackward};
  // The upper bound must follow the length of the table. Orders such as -1 or 4 end here, before
  // the table is read.
  if (order >= 0 && order <= 3)
    PostToWindow(kOrders[order]);
}

void CQMRView::MoveObjectUp() {
  PostToWindow(kRequestMoveUp);
}
void CQMRView::MoveObjectDown() {
  PostToWindow(kRequestMoveDown);
}
void CQMRView::MoveObjectLeft() {
  PostToWindow(kRequestMoveLeft);
}
void CQMRView::MoveObjectRight() {
  PostToWindow(kRequestMoveRight);
}

void CQMRView::SetEditLock(bool lock) {
  CSvgHandler *page = GetPageWithEvents();
  if (page == nullptr || GetRenderEngine() == nullptr)
    return;
  OnWorker([&] {
    // One undo step, which also marks the page modified.
    const std::vector<CSvgNodeBase *> selection = GetSelectList();
    // Begin and end get the same copy of the selection, taken on the worker, so the recorded step
    // covers the same nodes before and after.
    page->GetEventHandle()->BeginModifyEvent(selection);
    // Selected nodes that are not CSvgNodeGbase have no lock to set and are passed over, though
    // they stay in the list of the undo step.
    for (CSvgNodeBase *node : selection)
      if (auto *shape = dynamic_cast<CSvgNodeGbase *>(node))
        shape->SetLock(lock);
    page->GetEventHandle()->EndModifyEvent(selection);
  });
}

void CQMRView::SetEditUndo() {
  SendToWindow(kRequestUndo);
}
void CQMRView::SetEditRedo() {
  SendToWindow(kRequestRedo);
}

bool CQMRView::IsEditUndo() const {
  // Read directly from the event handler without waiting for the worker, so a command still queued
  // there is not yet reflected in the answer.
  const CSvgHandler *page = GetPageWithEvents();
  return page != nullptr && page->GetEventHandle()->GetCanUndo();
}

bool CQMRView::IsEditRedo() const {
  const CSvgHandler *page = GetPageWithEvents();
  return page != nullptr && page->GetEventHandle()->GetCanRedo();
}
