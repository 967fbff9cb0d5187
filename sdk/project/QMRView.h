#pragma once
// One view of a project: a 2D page window or a 3D window on a window of the host, with its id
// and, for a runtime window, its window node and pop-up dialog.
#include "sdk/project/ViewWindows.h"
#include "sdk/quillmar/QmrApi.h"

#include <functional>
#include <memory>
#include <vector>

class CQMRProject;
class CSvgHandler;
class CSvgNodeBase;
class CSvgNodeImage;
class CSvgNodePgTrend;
class CSvgNodePgWindow;
class CSvgNodeUse;
class CX3DHandler;
class CX3DNodeBase;

class CQMRView {
public:
  // A view without window.
  CQMRView();
  // Type 0 is a 2D page view, any other a 3D view, on the host's parent window. The window is
  // made by the registered factory; without one there is none.
  CQMRView(void *parent, int type);
  CQMRView(const CQMRView &) = delete;
  CQMRView &operator=(const CQMRView &) = delete;
  ~CQMRView();

  // Gives the view and its window the project and lets the window make its renderer.
  void Attach(CQMRProject *project);
  // The two halves of Attach: the project of the view and its window; the window's renderer,
  // made once.
  void SetProjectClass(CQMRProject *project);
  void ViewInitialize();

  // The host window the view was made on or moved to; a 2D page window becomes its child.
  void SetParent(void *window);
  void *GetParent() const { return m_pParent; }
  // Names the view (at most 63 characters; a longer id is refused with a message box). A view
  // named after a project window of style "popup" gets its popup frame, once; any other named
  // project window only becomes its window node.
  void SetViewId(const char16_t *id);
  // The popup frame's border: "Dialog Frame", "None" or "Resizing"; other texts, or a view
  // without frame, do nothing.
  void SetBorder(const CString &border);
  // The popup frame's style: "popup" makes it a top-level frame with caption, thick frame,
  // minimize and maximize boxes; other texts do nothing.
  void SetStyle(const CString &style);
  // Shows or hides the popup frame; nothing without one.
  void ShowWindow(int command);
  // Places and shows the page window on the calling thread.
  void SetWindowPos(int x, int y, int width, int height);
  // The page the window shows, by kind; null for the other kind or without window.
  CSvgHandler *GetSvgPageHandler() const;
  CX3DHandler *GetX3DPageHandler() const;
  // The edit mode of the window and its engine or renderer; read back for 2D views only.
  void SetEditOperationMode(bool edit);
  // The selected nodes of a 2D view; empty without its engine. Read on the worker.
  std::vector<CSvgNodeBase *> GetSelectList() const;
  bool GetEditOperationMode() const;
  // The host's mouse callbacks of a 2D window; nothing for a 3D view.
  void SetMouseCallBack(IDrawScrollView::MouseSlot slot, IDrawScrollView::MouseCallBack callback);
  void SetMouseWhellCallBack(IDrawScrollView::MouseWheelCallBack callback);
  // A 2D view's table windows are destroyed; nothing for a 3D view.
  void SetRenderObjectPreReset();
  // A 2D view's engine drops its selection and render objects; nothing for a 3D view.
  void SetRenderObjectReset();
  // Shows the window's tables (2D) and marks it active with the focus; the project's active
  // view is not changed.
  void ActivateView();
  void DeActivateView();
  // Hands a wheel turn at a screen point to a 2D window as if it had received it.
  void OnMouseWheel(unsigned flags, short delta, int x, int y);

  IDrawScrollView *GetDrawScrollView() const { return m_pDrawScrollView.get(); }
  IDraw3DView *GetDraw3DView() const { return m_pDraw3DView.get(); }
  CQMRProject *GetProject() const { return m_pProject; }
  char16_t *GetViewId() { return m_szViewId; }
  int GetViewType() const { return m_nViewType; }
  void SetWindowNode(CSvgNodePgWindow *node) { m_pWindowNode = node; }
  CSvgNodePgWindow *GetWindowNode() const { return m_pWindowNode; }
  // The view owns its popup frame.
  void SetPopupDialog(std::unique_ptr<IPopupDialog> dialog) { m_pPopupDialog = std::move(dialog); }
  IPopupDialog *GetPopupDialog() const { return m_pPopupDialog.get(); }

  // ---- Steps the project takes on its views.
  // Nodes of the document were deleted (node, or null for any number): a 2D view showing the
  // page drops its render objects and selection; a 3D view showing the 3D page forgets the
  // node's render object, or for null makes them all again.
  void DeleteMessage(CSvgHandler *document, CSvgNodeBase *node);
  void DeleteMessage(CX3DHandler *document, CX3DNodeBase *node);
  // Makes the page the 2D window's page and gives it to its engine; false for a 3D view or a
  // view without render engine.
  bool SetSvgPageHandler(CSvgHandler *document);
  // Moves the view's frame (its popup frame when it has one) keeping its size.
  void MoveWindow(int x, int y);
  // Marks a 2D view as a runtime view (runtime menu and runtime tick).
  void SetIsRuntimeView(bool runtime);
  bool GetIsRuntimeView() const;

  // ---- Drawing and page work. Outside a widget project these run on the project's worker,
  // which draws the same view, and the caller waits for them.
  // One frame of a 2D view with render engine.
  void OnRender();
  // The page image of a 2D view with render engine written to the path, as PNG when the format
  // text is "png" and as BMP for any other (or none). Whether it was written.
  bool SaveImageToFile(const char16_t *path, const char16_t *format);
  // A 2D view showing a picture page runs the page root's view events and draws a frame; a
  // 3D view runs its page's view-task scripts and draws.
  void ExecHmiEvent();
  // The symbol of that name in the page's definitions becomes the 2D view's root for
  // component editing; false when there is none or for a 3D view.
  bool SetDrawComponent(const char16_t *name);
  // New nodes on a 2D view's page (null for a 3D view or when none was made): a symbol
  // instance at (x, y) with its type text and translations, an image of the file, a trend in
  // the box with its three settings.
  CSvgNodeUse *CreateUse(float x, float y, const char16_t *href, const char16_t *id, float width,
                         float height);
  CSvgNodeImage *CreateImage(const char16_t *file);
  CSvgNodePgTrend *CreateTrend(float x, float y, float width, float height, float first,
                               float second, float third);

  // ---- Tables, reloading and the page's state.
  // A 2D view outside component mode closes the table window that belongs to the node.
  void CloseTable(CSvgNodeBase *node);
  // A 2D view outside component mode closes and deletes every table window.
  void CloseAllTable();
  // Destroys every table window of a 2D view and empties the list.
  void RemoveAllTable();
  // Asks whether to reload the changed page file of a 2D view and reloads it.
  void ReloadPicture();
  // The modified flag of the page the view shows; false without page.
  bool IsModifyPage() const;
  // A view point in page coordinates for a 2D view with render engine; (0, 0) otherwise.
  QmrPointF GetLocalPosition(QmrPoint point) const;
  // Runs the link property dialog of a pg-link node for a 2D view, modally.
  void ShowTransferProperty(CSvgNodeBase *link);
  // Makes the 3D page the 3D window's page and its renderer's; false for a 2D view or a
  // window without renderer.
  bool SetX3dPageHandler(CX3DHandler *document);

  // ---- The view families of the C API, which forward here. What changes the page, its
  // selection or the engine runs on the project's worker (in place in a widget project); the
  // reads are direct. Methods for the other view type do nothing and give the failure value.
  // Window state of a 2D view.
  void SetComponentMode(bool on);
  // A frame: a 2D view posts a redraw (a widget project draws at once); a 3D view with
  // renderer posts one frame.
  void UpdateScreen();
  // An empty draw pass on a 2D view's render target.
  void InvalidateView();
  // Zoom 1.0 and offset 0 again, with the render target fitted to the window.
  void UpdateViewSymbol();
  // The engine's centre becomes the middle of the window.
  void SetWindowCenter();
  // Zoom (both axes, then a redraw), the page's canvas size, the canvas offset; the reads give
  // 1.0, 0.0 or leave the outputs for a view without engine or page.
  void SetZoomScale(float scale);
  float GetZoomScale() const;
  float GetCanvasWidth() const;
  float GetCanvasHeight() const;
  void SetCanvasSize(float width, float height);
  void SetMoveCanvas(float x, float y);
  void GetMoveCanvas(float *x, float *y) const;
  // A 3D view's scene offset (no redraw).
  void SetMove3DCanvas(float x, float y, float z);
  // The page background (2D) and the colour around the page (2D engine or 3D renderer), each
  // component 0 to 255.
  void SetCanvasColor(unsigned char red, unsigned char green, unsigned char blue);
  void SetWindowColor(unsigned char red, unsigned char green, unsigned char blue);
  void SetDefaultWheelControl(bool on);

  // Selection: a 2D engine's list and hit node, a 3D renderer's picked object.
  bool IsSelectObject() const;
  void *GetSelectSingleObject() const;
  void *GetSelectRootObject() const;
  void SetSelectAll();
  bool SetSelectObject(const char16_t *id);
  void SelectObjectListClear();
  void AddSelectObject(CSvgNodeBase *node);
  // Arms pin selection; both texts have no effect. False for a view without 2D engine.
  bool SelConnectionPin(const char16_t *first = nullptr, const char16_t *second = nullptr);
  bool IsEnableConnectionPin() const;

  // Style of the selection: posted to the 2D window (the worker records it for undo and
  // redraws), except strikethrough and dashes, which change the selected nodes.
  void SetSelectFontname(const char16_t *family);
  // A size of 0 or less becomes 10.
  void SetSelectFontsize(float size);
  void SetSelectFontcolor(const char16_t *colour);
  void SetSelectFontIncrease();
  void SetSelectFontDecrease();
  void SetSelectFontBold(bool on);
  void SetSelectFontItalic(bool on);
  void SetSelectFontUnderline(bool on);
  void SetSelectFontStrikethough(bool on);
  // Notices only ("Subscript Event - quillmar" and its kin); the flag has no effect.
  void SetSelectFontSubscript(bool unused = false);
  void SetSelectFontSuperscript(bool unused = false);
  void SetSelectFontHilight(bool unused = false);
  // The font state of a single selected text; subscript and superscript as the window holds
  // them.
  bool IsSelectFontBold() const;
  bool IsSelectFontItalic() const;
  bool IsSelectFontUnderline() const;
  bool IsSelectFontStrikethough() const;
  bool IsSelectFontSubscript() const;
  bool IsSelectFontSuperscript() const;
  void SetSelectFillcolor(const char16_t *colour);
  void SetSelectFillOpacity(const char16_t *opacity);
  void SetSelectLinecolor(const char16_t *colour);
  void SetSelectLineOpacity(const char16_t *opacity);
  void SetSelectLineWidth(float width);
  void SetSelectLineDashes(const char16_t *dashes);
  void SetSelectAlign(int kind);
  void SetSelectRotation(float angle);
  void SetSelectFlip(int kind);
  // A 3D view's picked geometry: the material of its Shape's appearance.
  void SetSelectDiffuseColor(const char16_t *colour);
  void SetSelectEmissiveColor(const char16_t *colour);
  void SetSelectSpecularColor(const char16_t *colour);

  // Symbols of the 2D view's page.
  float GetSymbolWidth(const char16_t *name) const;
  float GetSymbolHeight(const char16_t *name) const;
  void SetSymbolSize(const char16_t *name, float width, float height);

  // Editing commands. Delete, copy, cut, paste, undo and redo wait for the worker; the others
  // return at once.
  void SetEditDelete();
  void SetEditDeleteAsync();
  void SetEditCopy();
  void SetEditCut();
  void SetEditPaste();
  void SetSelectGroup();
  void SetSelectUnGroup();
  // 0 to front, 1 to back, 2 forward, 3 backward; other orders do nothing.
  void SetSelectZOrder(int order);
  void MoveObjectUp();
  void MoveObjectDown();
  void MoveObjectLeft();
  void MoveObjectRight();
  // One undo entry for the selection whose before and after are equal.
  // Lock or unlock the selected shapes: a locked shape can be selected by a click but is not
  // moved, resized or taken by a band or Select All.
  void SetEditLock(bool lock = true);
  void SetEditUnLock() { SetEditLock(false); }
  void SetEditUndo();
  void SetEditRedo();
  bool IsEditUndo() const;
  bool IsEditRedo() const;

  // The mouse callback setters by name.
  void SetLButtonDownCallBack(IDrawScrollView::MouseCallBack callback);
  void SetLButtonUpCallBack(IDrawScrollView::MouseCallBack callback);
  void SetRButtonDownCallBack(IDrawScrollView::MouseCallBack callback);
  void SetRButtonUpCallBack(IDrawScrollView::MouseCallBack callback);
  void SetMButtonDownCallBack(IDrawScrollView::MouseCallBack callback);
  void SetMButtonUpCallBack(IDrawScrollView::MouseCallBack callback);
  void SetMouseMoveCallBack(IDrawScrollView::MouseCallBack callback);
  void SetMouseDblClick(IDrawScrollView::MouseCallBack callback);

private:
  IDirect2DHandler *GetRenderEngine() const;
  IOpenGLHandler *GetRenderer() const;
  // Runs the work on the project's worker (qmr::RunOnWorker); whether it ran.
  bool OnWorker(const std::function<void()> &work) const;
  // The 2D window when it has its render engine: the window the 2D exports act on.
  IDrawScrollView *GetEditWindow() const;
  // A request to the 2D window with render engine, posted to the view's project (first slot
  // the value); nothing for other views.
  void PostToWindow(int code, const void *first = nullptr);
  // The same for requests that wait, needing a 2D window only.
  void SendToWindow(int code);
  CSvgHandler *GetPageWithEvents() const;
  // Sets one attribute of the material of a 3D view's picked geometry, on the worker.
  void SetPickedMaterial(const char16_t *name, const char16_t *value);
  CSvgNodeBase *GetCanvasRoot() const;

  void *m_pParent = nullptr;
  // Declared first: the page windows, its children, go before it.
  std::unique_ptr<IPopupDialog> m_pPopupDialog;
  std::unique_ptr<IDrawScrollView> m_pDrawScrollView;
  std::unique_ptr<IDraw3DView> m_pDraw3DView;
  char16_t m_szViewId[64] = {};
  CQMRProject *m_pProject = nullptr;
  CSvgNodePgWindow *m_pWindowNode = nullptr;
  int m_nViewType = 0;
};
