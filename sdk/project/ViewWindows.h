#pragma once
// The windows of a project's views, as the project sees them. The view layer above the project
// implements these interfaces and registers a factory; the project makes and drives its
// windows only through them.
//
// The operations that a window cannot carry out (an engine without a page, a window without a
// selection) do nothing; the defaults below are that nothing, for windows that lack a feature.
#include "platform/String.h"
#include "sdk/core/WindowRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDBManager;
class CViewProjectServices;
class CQMRView;
class CSvgHandler;
class CSvgNodeBase;
class CX3DHandler;
class CX3DNodeBase;
class IDraw3DView;

// A 2D engine's view transform, the size of its page and the size of its drawing target,
// all of one moment: what the window's scroll bars show.
struct ViewExtent {
  float zoomX = 1.0f;
  float zoomY = 1.0f;
  float panX = 0.0f;
  float panY = 0.0f;
  // Page units; 0 without a page.
  float pageWidth = 0.0f;
  float pageHeight = 0.0f;
  // Target pixels, the units of the pan.
  float targetWidth = 0.0f;
  float targetHeight = 0.0f;
};

// The 2D render engine that a page window draws its page with. Points are view pixels.
class IDirect2DHandler {
public:
  virtual ~IDirect2DHandler() = default;
  // Draws the window's page once: 1 without a page, 0 when drawn, negative on failure.
  virtual int Render() { return 1; }
  // The view transform's zoom and pan, which scripts read and set by view id.
  virtual float GetZoomX() const { return 1.0f; }
  // Both zooms; false, with nothing changed, for a zoom the engine refuses.
  virtual bool SetZoomScale(float) { return false; }
  virtual float GetPanX() const { return 0.0f; }
  virtual float GetPanY() const { return 0.0f; }
  virtual void SetPan(float, float) {}
  virtual float GetZoomY() const { return 1.0f; }
  // The extent as the thread that drives the engine last left it; safe to ask on any thread.
  virtual ViewExtent GetViewExtent() const {
    return {GetZoomX(), GetZoomY(), GetPanX(), GetPanY()};
  }
  // Pans the page so that the window's left (horizontal) or top edge shows the page at
  // position target pixels from the page's own edge; the other axis stays.
  virtual void ScrollTo(bool, float) {}
  // The page the engine draws (null: nothing); attaching drops the selection and render objects.
  virtual void SetSvgHandler(CSvgHandler *) {}
  virtual CSvgHandler *GetSvgHandler() const { return nullptr; }
  // Drops the selection and every render object; they are made again at the next frame.
  virtual void SetRenderObjectReset() {}
  virtual void Resize(std::uint32_t, std::uint32_t) {}
  // Off: mouse events run the page's event handlers instead of selecting and moving.
  virtual void SetEditMode(bool) {}

  // Pointer and keys.
  virtual void OnLButtonDown(int, int) {}
  virtual void OnLButtonUp(int, int) {}
  virtual void OnMouseMove(int, int) {}
  virtual void OnLButtonDblClk(int, int) {}
  virtual void OnRButtonDown(int, int) {}
  // The mouse flags of the input request about to be handled (Shift is 4).
  virtual void SetInputFlags(int) {}
  virtual void OnKeyDown(int) {}
  virtual void OnKeyUp(int) {}
  virtual void OnChar(int) {}
  // An input-method composition message with its two parameters, and the composition state:
  // 0 while composing, -1 after.
  virtual void OnImeComposition(std::int32_t, std::int32_t) {}
  virtual void SetCompositionState(int) {}
  virtual int GetCompositionState() const { return -1; }
  // The cursor that the last button down or move asks the window for: 1 arrow, 2 hand, 3 move
  // (size-all), 4 cross; 0 or any other kind leaves it.
  virtual int GetCursorKind() const { return 0; }
  // The middle button pans the canvas from the point until EndPan.
  virtual void BeginPan(int, int) {}
  virtual void EndPan() {}
  virtual int OnMouseWheel(std::int16_t, int, int) { return 0; }

  // Shows one symbol of the page's defs alone; false when there is none of that name.
  virtual bool SetDrawComponent(const CString &) { return false; }
  // Selects exactly these nodes; an empty list leaves the selection.
  virtual void SelectNodeList(const std::vector<CSvgNodeBase *> &) {}
  // Puts the clipboard's picture (or text) on the page; true when something was pasted.
  virtual bool PasteFromClipboard() { return false; }
  // Writes the page's image to the file in the format ("png", else BMP); false when it could
  // not.
  virtual bool SaveImageToFile(const CString &, const CString &) { return false; }
  // Aligns or spaces the selection by the mode (0 to 7); other modes do nothing.
  virtual void SetSelectAlign(int) {}
  // Deletes the node's render object (with parts: its descendants' too); false without one.
  virtual bool DeleteRenderObject(CSvgNodeBase *, bool) { return false; }

  // A text edited in place: whether one is, its selected characters [start, end), and their
  // copy (and cut) to the clipboard.
  virtual bool GetTextEditing() const { return false; }
  virtual int GetTextSelectionStart() const { return 0; }
  virtual int GetTextSelectionEnd() const { return 0; }
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}

  // What the view exports set and read on the engine.
  // The colour around the page, each component 0.0 to 1.0.
  virtual void SetBackgroundColor(float, float, float) {}
  // While not editing, the wheel zooms as well as running the page's wheel event.
  virtual void SetDefaultWheelControl(bool) {}
  // Armed, the next click picks a connection pin.
  virtual void SetSelConnectionPin(bool) {}
  virtual bool GetSelConnectionPin() const { return false; }
  // The engine shows one symbol for editing.
  virtual void SetComponentMode(bool) {}
  // The selected nodes in selection order; the node under the pointer at the last hit test.
  virtual std::vector<CSvgNodeBase *> GetSelectList() const { return {}; }
  virtual CSvgNodeBase *GetHitNode() const { return nullptr; }
  // Selects every drawable child of the current root; the object of that id under it (false
  // when none); empties the selection; appends a node to it.
  virtual void SetSelectAll() {}
  virtual bool SetSelectObject(const CString &) { return false; }
  virtual void SelectObjectListClear() {}
  virtual void AddSelectObject(CSvgNodeBase *) {}
  // The centre of the view transform, in view pixels.
  virtual void SetCenter(float, float) {}
  // A view point in page coordinates (the inverse view transform); false without a transform.
  virtual bool GetLocalPosition(int, int, float &, float &) const { return false; }
  // An empty draw pass (begin and end) on the render target when there is one.
  virtual void DrawEmptyPass() {}
};

// The window in which a view shows at run time: its pop-up frame when it has one, else the
// view's own window. Positions are screen pixels; the window is placed asynchronously on the
// user-interface thread, so the caller never waits for it.
class IViewFrame {
public:
  virtual ~IViewFrame() = default;
  // Places the frame at (x, y) with that size and shows it.
  virtual void ShowFrame(int, int, int, int) {}
  // Hides (moves, keeping its size) the pop-up frame; a window without one stays.
  virtual void HideFrame() {}
  virtual void MoveFrame(int, int) {}
};

// The 3D renderer of a 3D window.
class IOpenGLHandler {
public:
  virtual ~IOpenGLHandler() = default;
  // Draws one frame of the window's page.
  virtual void RenderFrame() {}
  virtual void Resize(int, int) {}
  // Off: clicks run the page's scripts and the Delete key deletes nothing.
  virtual void SetEditMode(bool) {}
  virtual bool GetEditMode() const { return true; }
  virtual void OnLButtonDown(int, int) {}
  virtual void OnLButtonUp(int, int) {}
  virtual void OnMouseMove(int, int) {}
  // The camera's distance from its target.
  virtual float GetCameraDistance() const { return 0.0f; }
  virtual void SetCameraDistance(float) {}
  // The shape node picked by the last click; null when none.
  virtual CX3DNodeBase *GetPickedShape() const { return nullptr; }
  // Forgets what the renderer drew of the node.
  virtual void RemoveRenderObject(CX3DNodeBase *) {}
  // Forgets what the renderer drew of the node and of every node under it.
  virtual void RemoveRenderObjects(CX3DNodeBase *) {}
  // The page the renderer draws.
  virtual void SetX3DHandler(CX3DHandler *) {}
  virtual CX3DHandler *GetX3DHandler() const { return nullptr; }
  // Deletes the selected shapes from the page.
  virtual void DeleteSelectedShape() {}
  // The 3D window the renderer draws into.
  virtual IDraw3DView *GetView3D() const { return nullptr; }
  // The clear colour, each component 0.0 to 1.0, and the scene's offset, applied after the
  // camera's rotations.
  virtual void SetClearColor(float, float, float) {}
  virtual void SetSceneOffset(float, float, float) {}
};

// A symbol-table window of a page window: modeless, showing the variables of one use node or
// pg-link node. The page window that made it owns it; it lives on the user-interface thread.
class ISymbolTable {
public:
  virtual ~ISymbolTable() = default;
  // The use node or link node shown; null once the window let go of it.
  virtual CSvgNodeBase *GetNode() const = 0;
  virtual void ClearNode() = 0;
  // Brings the window to the front.
  virtual void Activate() {}
  // Shows or hides the window and the windows it opened.
  virtual void ShowWindows(bool) {}
};

// The part a one-step selection move plays in its undo step: Begin opens the undo step of an
// arrow key held down and moves nothing, Finish moves and closes it, Whole opens, moves and
// closes at once.
enum class SelectionMoveStep { Begin = 1, Finish = 2, Whole = 3 };

// The window of a 2D page view.
class IDrawScrollView : public IViewFrame {
public:
  virtual ~IDrawScrollView() = default;
  virtual void SetProject(CViewProjectServices *project) = 0;
  // Makes the window's render engine, which the window owns, and returns it.
  virtual IDirect2DHandler *CreateRenderEngine() = 0;
  // Lets go of the page (and whatever it drew of it) when the window shows it.
  virtual void DetachPage(CSvgHandler *page) = 0;
  // The page the window shows; null when none.
  virtual CSvgHandler *GetPage() const { return nullptr; }
  // Set for the windows that show a page at run time (runtime views and their pop-ups).
  virtual bool GetIsRuntimeView() const { return false; }
  // The render engine made by CreateRenderEngine; null before.
  virtual IDirect2DHandler *GetRenderEngine() const { return nullptr; }
  // The window and its engine show the page (null: none) and draw a frame at once.
  virtual void ShowPage(CSvgHandler *) {}
  // Asks for a frame: drawn at once in widget mode, else a render request is posted.
  virtual void RequestRender() {}
  // Makes the page the window's page (null: none); the caller hands it to the engine.
  virtual void SetPage(CSvgHandler *) {}
  virtual void SetIsRuntimeView(bool) {}
  // Set while the window edits one symbol of its page.
  virtual bool GetComponentMode() const { return false; }
  // Places the window inside its parent at the rectangle, without waiting for it.
  virtual void PlaceWindow(int, int, int, int) {}
  // Asks the user, saves or discards changes, reads the page again and reports.
  virtual void ReloadPicture() {}
  // Makes the window a child of that native window.
  virtual void SetParentWindow(void *) {}
  // The window's edit-mode byte (true: editing; false: running).
  virtual void SetEditMode(bool) {}
  virtual bool GetEditMode() const { return true; }
  // The host's mouse callbacks, called after the window has handled the event with the point
  // in client pixels (and the wheel's delta); null stops one.
  enum class MouseSlot {
    LButtonDown,
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MButtonDown,
    MButtonUp,
    MouseMove,
    LButtonDblClk
  };
  using MouseCallBack = void (*)(float x, float y);
  using MouseWheelCallBack = void (*)(float delta, float x, float y);
  virtual void SetMouseCallBack(MouseSlot, MouseCallBack) {}
  virtual void SetMouseWheelCallBack(MouseWheelCallBack) {}
  // Destroys every table window and empties the list.
  virtual void RemoveAllTable() {}
  // Shows (hides) every table window and marks the window active (not), giving it the focus.
  virtual void ActivateView() {}
  virtual void DeActivateView() {}
  // The window's own wheel handler, the point in screen pixels.
  virtual void OnMouseWheel(unsigned, short, int, int) {}

  // Editing commands on the selection.
  virtual void OnEditDelete() {}
  // Posts the deletion of the selection (request 31) to the window's own queue.
  virtual void PostEditDelete() {}
  // Offers the table of the single selected instance; runtime views offer none.
  virtual void ShowSelectionTable() {}
  virtual void OnEditCut() {}
  virtual void OnEditCopy() {}
  virtual void OnEditPaste() {}
  virtual void OnGroup() {}
  virtual void OnUnGroup() {}
  virtual void OnBringToFront() {}
  virtual void OnBringToBack() {}
  virtual void OnBringForward() {}
  virtual void OnSendBackward() {}
  // Moves the selection one step (or, for Begin, only opens its undo step).
  virtual void MoveSelectionUp(SelectionMoveStep) {}
  virtual void MoveSelectionDown(SelectionMoveStep) {}
  virtual void MoveSelectionLeft(SelectionMoveStep) {}
  virtual void MoveSelectionRight(SelectionMoveStep) {}
  virtual void ApplyEditUndo() {}

  // Styling of the selection.
  virtual void ApplySelectAlign(int) {}
  virtual void ApplySelectRotation(float) {}
  virtual void ApplySelectFlip(int) {}
  virtual void ApplySelectFontname(const CString &) {}
  virtual void ApplySelectFontsize(float) {}
  virtual void ApplySelectFontcolor(const CString &) {}
  virtual void ApplySelectFontIncrease() {}
  virtual void ApplySelectFontDecrease() {}
  virtual void ApplySelectFontBold(bool) {}
  virtual void ApplySelectFontItalic(bool) {}
  virtual void ApplySelectFontUnderline(bool) {}
  // Line-through of the selected text nodes, called directly (not through a request).
  virtual void SetSelectFontStrikethough(bool) {}
  virtual void ApplySelectFillcolor(const CString &) {}
  virtual void ApplySelectFillOpacity(const CString &) {}
  virtual void ApplySelectLinecolor(const CString &) {}
  virtual void ApplySelectLineOpacity(const CString &) {}
  virtual void ApplySelectLineWidth(float) {}
  // The dash text of every edit target, called directly (not through a request).
  virtual void SetSelectLineDashes(const CString &) {}

  // New nodes on the window's page, borrowed from its tree; null when none was made.
  // A use at (x, y) of the symbol href with its type text and translations.
  virtual CSvgNodeBase *CreateUse(float, float, const CString &, const CString &, float, float) {
    return nullptr;
  }
  virtual CSvgNodeBase *CreateImage(const CString &) { return nullptr; }
  // A pg-trend in the box (x, y, width, height) with its translation and rotation.
  virtual CSvgNodeBase *CreateTrend(float, float, float, float, float, float, float) {
    return nullptr;
  }

  // Table windows bound to a node (as their use node or link node): whether one is, and the
  // closing of the first (the window's message 32793).
  virtual bool HasTableWindow(CSvgNodeBase *) const { return false; }
  virtual void CloseTableWindow(CSvgNodeBase *) {}
  // A table window that the user closed asks its owner to remove and destroy it, after the
  // caller has returned.
  virtual void PostTableWindowClosed(ISymbolTable *) {}
  // The node (a pin's graphic, a trend part's chart) becomes the engine's selection once every
  // request posted before has run, and the table target; null leaves the selection.
  virtual void SelectNode(CSvgNodeBase *) {}
  // The use node or link node that "Show Table" would show; null when none.
  virtual CSvgNodeBase *GetTableTarget() const { return nullptr; }
  // A table window's variable (its path text) of the node handed to the host's add-table
  // callback, when one is registered.
  virtual void CallAddTableCallback(CSvgNodeBase *, const CString &) {}

  // What the view exports ask of the window.
  // Closes every table window, letting go of its node first, and empties the list.
  virtual void CloseAllTable() {}
  virtual void SetComponentMode(bool) {}
  // Zoom 1.0, offset 0, a frame, the render target fitted to the window, a frame again.
  virtual void UpdateViewSymbol() {}
  // The page background: through the root's style resource when it has one, else the root's
  // "style" attribute.
  virtual void SetCanvasColor(int, int, int) {}
  // The client area in pixels.
  virtual void GetClientSize(int &width, int &height) const { width = height = 0; }
  // The font state of the selection: GetSelectFontState reads it from a single selected text
  // into the window first; GetFontState is what the window holds.
  struct FontState {
    bool bold = false, italic = false, underline = false, lineThrough = false, subscript = false,
         superscript = false;
  };
  virtual FontState GetSelectFontState() { return {}; }
  virtual FontState GetFontState() const { return {}; }
};

// The window of a 3D view.
class IDraw3DView : public IViewFrame {
public:
  virtual ~IDraw3DView() = default;
  virtual void SetProject(CViewProjectServices *project) = 0;
  // Makes the window's renderer, which the window owns, and returns it.
  virtual IOpenGLHandler *CreateRenderer() = 0;
  // The 3D page the window shows; null when none.
  virtual CX3DHandler *GetX3DPage() const { return nullptr; }
  // Runs the page's view-task scripts and node events, then draws one frame.
  virtual void RunTaskViewEvents() {}
  // The renderer made by CreateRenderer; null before.
  virtual IOpenGLHandler *GetRenderer() const { return nullptr; }
  // Makes the 3D page the window's page.
  virtual void SetX3DPage(CX3DHandler *) {}
  virtual void SetParentWindow(void *) {}
  virtual void SetEditMode(bool) {}
  virtual bool GetEditMode() const { return true; }
  // Marks the window active (not), giving it the focus.
  virtual void ActivateView() {}
  virtual void DeActivateView() {}
  // Places the window at the rectangle, on top and shown, without waiting for it.
  virtual void PlaceWindow(int, int, int, int) {}
  // The arrow keys turn or move the camera.
  virtual void OnArrowLeft() {}
  virtual void OnArrowUp() {}
  virtual void OnArrowRight() {}
  virtual void OnArrowDown() {}
};

// The pop-up frame of a runtime window's view.
// Its window style bits.
inline constexpr std::uint32_t kStylePopup = 0x80000000u;
inline constexpr std::uint32_t kStyleChild = 0x40000000u;
inline constexpr std::uint32_t kStyleCaption = 0x00C00000u;
inline constexpr std::uint32_t kStyleDialogFrame = 0x00400000u;
inline constexpr std::uint32_t kStyleThickFrame = 0x00040000u;
inline constexpr std::uint32_t kStyleMinimizeBox = 0x00020000u;
inline constexpr std::uint32_t kStyleMaximizeBox = 0x00010000u;
class IPopupDialog {
public:
  virtual ~IPopupDialog() = default;
  // Places the frame at the rectangle, on top and shown, without waiting for it.
  virtual void PlaceWindow(int, int, int, int) {}
  virtual void Hide() {}
  // Moves the frame keeping its size.
  virtual void MoveWindow(int, int) {}
  // The native window that page windows become children of.
  virtual void *GetWindow() const { return nullptr; }
  virtual void SetTitle(const CString &) {}
  // The view the frame shows, told back to it.
  virtual void SetView(CQMRView *) {}
  // The frame's window style bits (kStyle* below) and its taking no parent.
  virtual std::uint32_t GetStyle() const { return 0; }
  virtual void SetStyle(std::uint32_t) {}
  virtual void SetTopLevel() {}
  // Shows or hides the frame with a show command (0 hide, 5 show).
  virtual void ShowWindow(int) {}
};

// The runtime pop-up window with its child views.
class IRuntimView {
public:
  virtual ~IRuntimView() = default;
  // Every child view that shows the page lets go of it.
  virtual void DetachPage(CSvgHandler *page) = 0;
  // The window operations of scripts on the child views by window id: open at (x, y)
  // showing the page file, close, move.
  virtual void OpenWindow(const CString &, float, float, const CString &) {}
  virtual void CloseWindow(const CString &) {}
  virtual void MoveWindow(const CString &, float, float) {}
  // The picture of a child view by view id, and the rectangle of a child window by window id.
  virtual void ChangePicture(const CString &, const CString &) {}
  virtual void SetWindowSize(const CString &, int, int, int, int) {}
  // The child views, in order; the runtime view owns them.
  virtual std::vector<CQMRView *> GetChildViews() const { return {}; }
  virtual void Show() {}
};

// A popup trend window of the project (the dialogs above the project make them).
class IDlgDBTrend {
public:
  virtual ~IDlgDBTrend() = default;
  virtual WindowRect GetScreenRect() const = 0;
  // The variable list text the window was made with.
  virtual CString GetVariables() const = 0;
  // Places the window at the rectangle (screen pixels), on top, and shows it.
  virtual void PlaceWindow(int, int, int, int) {}
};

// The runtime debug window: a shown window queues the texts it is given.
class IDlgRuntimeDebug {
public:
  virtual ~IDlgRuntimeDebug() = default;
  virtual void Show(bool show) = 0;
  virtual bool GetShown() const = 0;
  // Keeps a copy of the text for the window (at most 5000 pending; further ones dropped).
  virtual void QueueText(const CString &text) = 0;
};

// The project's equation editor window (modeless); the project keeps it once made.
class IDlgEquationEditor {
public:
  virtual ~IDlgEquationEditor() = default;
  virtual void Show() = 0;
};

// A plot or math-table window with the work of the thread that runs it: it lives on the
// user-interface thread, where every call comes, and owns copies of the arrays it shows. The
// layer that makes it hands it to the project's lists (CQMRProject::CreatePlotThread).
class IWindowThread {
public:
  virtual ~IWindowThread() = default;
  // Opens the window.
  virtual void Open() = 0;
  // Destroys the window when it is open.
  virtual void DestroyWindow() {}
};

// Makes the windows of new views on the host's window handles.
class IViewWindowFactory {
public:
  virtual ~IViewWindowFactory() = default;
  // A pop-up trend window on the host's window parent: kind 0 shows the database history of
  // the variables, any other kind their logic values; null where there is none.
  virtual std::unique_ptr<IDlgDBTrend> CreateDBTrend(void *, int, const CString &, CDBManager *) {
    return nullptr;
  }
  virtual std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *window) = 0;
  virtual std::unique_ptr<IDraw3DView> CreateDraw3DView(void *window) = 0;
  // The project's runtime debug window; null where there is none.
  virtual std::unique_ptr<IDlgRuntimeDebug> CreateRuntimeDebug() { return nullptr; }
  // The project's runtime view, made and shown: a child of parent when given, else a pop-up
  // window with a caption. Null where there is none.
  virtual std::unique_ptr<IRuntimView> CreateRuntimeView(CViewProjectServices *, void *) {
    return nullptr;
  }
  // The pop-up frame (dialog 1004) of a view, not shown yet; null where there is none.
  virtual std::unique_ptr<IPopupDialog> CreatePopupDialog(void *) { return nullptr; }
  // The project's equation editor on the host's window parent, not shown yet; null where
  // there is none.
  virtual std::unique_ptr<IDlgEquationEditor> CreateEquationEditor(void *) { return nullptr; }
  // A table window of the page window (owner, on its native window) showing a use node
  // (kind 24) or a link node (kind 35), shown; null where there is none.
  virtual std::unique_ptr<ISymbolTable> CreateSymbolTable(IDrawScrollView *, void *, CSvgNodeBase *,
                                                          int) {
    return nullptr;
  }
  // Runs the transfer property dialog of a pg-link node modally; true on OK.
  virtual bool ShowTransferPropertyDialog(CSvgNodeBase *) { return false; }
};

// The factory that the view layer registers (null: none, and views get no window); returns the
// previous one.
IViewWindowFactory *SetViewWindowFactory(IViewWindowFactory *factory);
IViewWindowFactory *GetViewWindowFactory();
