#pragma once
// The window of a 2D page view: a wx canvas with scroll bars on the host's window that carries
// mouse, keys and sizes to the view's render engine as project requests (or straight to the engine
// in widget mode, where the project has no worker) and shows the engine's last frame.
//
// Threads: the window lives on the user-interface thread; the engine draws on the project's
// worker into the canvas's front buffer (CCanvasView).
#include "sdk/project/ViewWindows.h"
#include "sdk/view/CanvasView.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

class CDataEventHandler;
class CDirect2DHandler;
class CQMRView;
class CSvgNodePgEditBox;
class CSvgNodeText;
class CSvgText;
class wxKeyEvent;
class wxMouseEvent;
class wxScrollWinEvent;
class wxWindow;

class CDrawScrollView : public IDrawScrollView, public CCanvasView {
public:
  // A window on the host's window (a wxWindow*; null makes a view without window), made on the
  // user-interface thread.
  explicit CDrawScrollView(wxWindow *parent);
  ~CDrawScrollView() override;

  void SetProject(CViewProjectServices *project) override { m_pProject = project; }
  // The engine at the window's client size, its frames handed to the window, and the render
  // timer; once.
  IDirect2DHandler *CreateRenderEngine() override;
  void DetachPage(CSvgHandler *page) override;
  CSvgHandler *GetPage() const override { return m_pPage.load(); }
  bool GetIsRuntimeView() const override { return m_bRuntimeView.load(); }
  IDirect2DHandler *GetRenderEngine() const override;
  void ShowPage(CSvgHandler *page) override;
  void RequestRender() override;
  void SetPage(CSvgHandler *page) override { m_pPage.store(page); }
  void SetIsRuntimeView(bool runtime) override { m_bRuntimeView.store(runtime); }
  bool GetComponentMode() const override { return m_bComponentMode.load(); }
  void SetComponentMode(bool on) override { m_bComponentMode.store(on); }
  void PlaceWindow(int x, int y, int width, int height) override;
  void SetParentWindow(void *window) override { ReparentCanvas(window); }
  void SetEditMode(bool edit) override { m_bEditOperationMode.store(edit); }
  bool GetEditMode() const override { return m_bEditOperationMode.load(); }
  void SetMouseCallBack(MouseSlot slot, MouseCallBack callback) override;
  void SetMouseWheelCallBack(MouseWheelCallBack callback) override { m_wheelCallBack = callback; }
  // Active: the timer draws, the table windows are shown and the window has the focus.
  void ActivateView() override;
  void DeActivateView() override;
  void OnMouseWheel(unsigned flags, short delta, int x, int y) override;
  void UpdateViewSymbol() override;
  // Asks whether to reload the page from its file (first whether to save it when modified),
  // reloads it on the worker, drops the engine's render objects and reports; nothing without
  // a page or when the answer says so.
  void ReloadPicture() override;
  void GetClientSize(int &width, int &height) const override;

  // Editing commands on the engine's selection (DrawScrollViewEdit.cpp), run where their
  // request runs.
  void OnEditDelete() override;
  void PostEditDelete() override;
  void ShowSelectionTable() override;
  void OnEditCut() override;
  void OnEditCopy() override;
  void OnEditPaste() override;
  void OnGroup() override;
  void OnUnGroup() override;
  void OnBringToFront() override;
  void OnBringToBack() override;
  void OnBringForward() override;
  void OnSendBackward() override;
  void MoveSelectionUp(SelectionMoveStep mode) override;
  void MoveSelectionDown(SelectionMoveStep mode) override;
  void MoveSelectionLeft(SelectionMoveStep mode) override;
  void MoveSelectionRight(SelectionMoveStep mode) override;
  void ApplyEditUndo() override;
  void ApplySelectRotation(float angle) override;
  void ApplySelectFlip(int kind) override;
  void ApplySelectAlign(int kind) override;
  // Fill and line of the edit targets, the canvas colour, and new nodes on the page
  // (DrawScrollViewStyle.cpp).
  void ApplySelectFillcolor(const CString &colour) override;
  void ApplySelectFillOpacity(const CString &opacity) override;
  void ApplySelectLinecolor(const CString &colour) override;
  void ApplySelectLineOpacity(const CString &opacity) override;
  void ApplySelectLineWidth(float width) override;
  void SetSelectLineDashes(const CString &dashes) override;
  void SetCanvasColor(int red, int green, int blue) override;
  CSvgNodeBase *CreateUse(float x, float y, const CString &href, const CString &type,
                          float xTranslate, float yTranslate) override;
  CSvgNodeBase *CreateImage(const CString &path) override;
  CSvgNodeBase *CreateTrend(float x, float y, float width, float height, float xTranslate,
                            float yTranslate, float rotation) override;
  // Fonts of the edit targets and the state of a single selected text
  // (DrawScrollViewFont.cpp).
  void ApplySelectFontname(const CString &name) override;
  void ApplySelectFontsize(float size) override;
  void ApplySelectFontcolor(const CString &colour) override;
  void ApplySelectFontIncrease() override;
  void ApplySelectFontDecrease() override;
  void ApplySelectFontBold(bool on) override;
  void ApplySelectFontItalic(bool on) override;
  void ApplySelectFontUnderline(bool on) override;
  void SetSelectFontStrikethough(bool on) override;
  FontState GetSelectFontState() override;
  FontState GetFontState() const override { return m_fontState; }
  // The selection and what an edit of it carries along (the lines on its pins, the instances
  // glued to it), each once, in selection order; empty without engine or page.
  std::vector<CSvgNodeBase *> CollectEditTargets() const;
  // The offset of the next paste.
  float GetPasteOffset() const { return m_fPasteOffset; }

  // Table windows (DrawScrollViewTable.cpp), on the user-interface thread.
  bool HasTableWindow(CSvgNodeBase *node) const override;
  void CloseTableWindow(CSvgNodeBase *node) override;
  void PostTableWindowClosed(ISymbolTable *table) override;
  void SelectNode(CSvgNodeBase *node) override;
  void CallAddTableCallback(CSvgNodeBase *node, const CString &path) override;
  void CloseAllTable() override;
  void RemoveAllTable() override;
  // "Show Table": the open table window of the table target is brought to the front, else
  // one is made for the target.
  void OnShowTable();
  // The table window that the user closed last leaves the list and is destroyed.
  void OnTableWindowClosed();
  // F1: the help of the task module behind the table target; false when it is no task's.
  bool ShowTargetTaskHelp();
  // The table target and whether "Show Table" was asked for it.
  CSvgNodeBase *GetTableTarget() const override { return m_pTableTarget; }
  bool GetTableRequestPending() const { return m_bTableRequest; }
  std::size_t GetTableCount() const;
  // The engine's cursor kind on the window: 1 the arrow, 2 the hand, 3 the four-way move, 4 the
  // cross; other kinds change nothing.
  void SetCursorByKind(int kind);
  // The wx id of the runtime menu's "Show Table" (its command number is past wx's ids).
  static constexpr int kShowTableMenuId = 6100;

  // The view's own window stands for its frame.
  void ShowFrame(int x, int y, int width, int height) override;
  void MoveFrame(int x, int y) override { MoveCanvas(x, y); }

  CDirect2DHandler *GetEngine() const { return m_pEngine.get(); }
  bool GetActive() const { return m_bActive.load(); }
  // The render timer's ticks so far.
  std::uint64_t GetTimerTicks() const { return m_timerTicks; }
  // The render timer's period, in milliseconds.
  static constexpr int kTimerPeriod = 400;

  // One scroll bar of the window, in the engine's target pixels: the page's extent at its
  // zoom is the range, the visible part the thumb, the page position at the window's edge the
  // position. Shown only while the page is larger than the window.
  struct ScrollBar {
    bool shown = false;
    int position = 0;
    int thumb = 0;
    int range = 0;
  };
  // The bar of one axis for a page extent, its pan and the visible size (all target pixels).
  static ScrollBar LayOutScrollBar(float extent, float pan, float visible);
  // How far an arrow of the bar moves it.
  static int LineStep(const ScrollBar &bar);
  // The horizontal (true) or vertical bar as the window shows it.
  ScrollBar GetScrollBar(bool horizontal) const { return m_bars[horizontal ? 0 : 1].bar; }

protected:
  // One input request of the window to the worker: its code, the pointer's flags and point
  // (pointer codes), the wheel's turn, or the key message's two parameters (key codes, whose
  // third slot carries the flags); and how the window waits for it.
  enum class Wait { None, Infinite, Bounded };
  struct InputRequest {
    int code = 0;
    unsigned flags = 0;
    int x = 0, y = 0;
    short delta = 0;
    std::int32_t wParam = 0, lParam = 0;
    Wait wait = Wait::None;
  };
  // The clipboard's picture or text put on the page by the engine; true when pasted.
  virtual bool PasteFromClipboard();
  // Posts the request to the project (and waits as it says); nothing without an engine. Key
  // requests of a widget-mode window run at once, as nothing else runs its queue.
  virtual void PostInput(const InputRequest &request);
  // Shows the runtime menu ("Show Table") at the screen point until it is closed.
  virtual void TrackRuntimeMenu(int screenX, int screenY);

private:
  bool IsWidgetMode() const;
  void OnUiThread(std::function<void(CDrawScrollView &)> call) {
    CallOnUiThread([call = std::move(call)](CCanvasView &view) {
      call(static_cast<CDrawScrollView &>(view));
    });
  }
  void PostToView(std::function<void(CDrawScrollView &)> call) {
    PostCall([call = std::move(call)](CCanvasView &view) {
      call(static_cast<CDrawScrollView &>(view));
    });
  }
  // A bar that came or went first, else a repaint.
  void OnFrameFinished() override;
  void Bind();
  void OnPaint() override;
  void OnSize();
  // OnSize when the client size is not the one last seen.
  void FollowClientSize();
  void OnTimer();

  // Scroll bars (DrawScrollViewScroll.cpp), on the user-interface thread: laid out from the
  // engine's extent after each frame; a move asks the worker for the pan. True when a bar came
  // or went.
  bool UpdateScrollBars();
  void OnScroll(wxScrollWinEvent &event);
  // The newest position asked of a bar is kept until a frame shows it: frames of earlier
  // pans must not pull the bar back.
  void ForgetAwaitedScrolls();

  // Input (DrawScrollViewInput.cpp).
  void OnMouse(wxMouseEvent &event);
  void OnLButtonDown(unsigned flags, int x, int y);
  void OnLButtonUp(unsigned flags, int x, int y);
  void OnMouseMove(unsigned flags, int x, int y);
  void OnLButtonDblClk(unsigned flags, int x, int y);
  void OnMButtonDown(unsigned flags, int x, int y);
  void OnMButtonUp(unsigned flags, int x, int y);
  void OnRButtonDown(int x, int y);
  void OnWheel(unsigned flags, short delta, int clientX, int clientY, bool &handled);
  void OnKey(wxKeyEvent &event);
  void OnChar(wxKeyEvent &event);
  // Escape and Enter of a key or char event go to the parent window first.
  void SendKeyToParent(const wxKeyEvent &event);
  void CallBack(MouseSlot slot, int x, int y) const;
  void PostPointer(int code, unsigned flags, int x, int y, Wait wait = Wait::None);
  void PostKey(int code, std::int32_t first, std::int32_t second, unsigned flags);
  CQMRView *FindFacade() const;
  // The engine's selection, read on the worker.
  std::vector<CSvgNodeBase *> ReadSelection() const;
  // After a left button down: a single selected instance (not an HMI one) or a polyline's link
  // becomes the table target.
  void UpdateTableTarget();
  // The first table window that which picks, out of the list; null when none.
  std::unique_ptr<ISymbolTable> TakeTable(const std::function<bool(const ISymbolTable &)> &which);
  // Right button down: the runtime menu over a single selected logic instance.
  bool WantsRuntimeMenu() const;

  // Editing (DrawScrollViewEdit.cpp).
  static CDataEventHandler *EventsOf(CSvgHandler *page);
  // The change on every edit target inside one undo record, then a frame asked for.
  void ModifyTargets(const std::function<void(CSvgNodeBase *)> &change);
  void ZOrder(void (CSvgHandler::*move)(const std::vector<CSvgNodeBase *> &));
  void CopySelection();
  void MoveSelection(float dx, float dy, SelectionMoveStep mode);
  void SetTargetsAttributes(std::initializer_list<std::pair<const char16_t *, CString>> values);
  // One font change on every edit target by its kind: a shape's shown inner text, a text node
  // or an edit box (a null change skips that kind); other nodes are skipped.
  void ModifyFonts(const std::function<void(CSvgText &)> &inner,
                   const std::function<void(CSvgNodeText &)> &text,
                   const std::function<void(CSvgNodePgEditBox &)> &box);
  void ScaleSelectFont(float factor);
  // Where a new node goes: the page root (null) or, on a library page, the edited symbol;
  // false (after the failure's message box) when a library page edits none, or without page.
  bool FindCreationParent(const char16_t *failure, CSvgNodeBase *&parent) const;
  // The new node (or null) becomes the selection; returned.
  CSvgNodeBase *SelectCreated(CSvgNodeBase *node);

  CViewProjectServices *m_pProject = nullptr;
  std::atomic<bool> m_bComponentMode{false};
  std::atomic<bool> m_bEditOperationMode{true};
  std::atomic<CSvgHandler *> m_pPage{nullptr};
  std::unique_ptr<CDirect2DHandler> m_pEngine;
  std::atomic<bool> m_bActive{true};
  std::atomic<bool> m_bRuntimeView{false};
  std::array<MouseCallBack, 8> m_mouseCallBacks{};
  MouseWheelCallBack m_wheelCallBack = nullptr;
  float m_fPasteOffset = 15.0f;
  // The clipboard letter (C, V or X) last pressed here while Control was down, until its
  // release: a hand that lets Control go a moment before the letter still means the chord.
  int m_nClipboardChordKey = 0;
  FontState m_fontState;
  // Changed on the user-interface thread; the lock lets the deleting thread ask about them.
  mutable std::mutex m_tableMutex;
  std::vector<std::unique_ptr<ISymbolTable>> m_tables;
  bool m_bTableRequest = false;
  CSvgNodeBase *m_pTableTarget = nullptr;
  ISymbolTable *m_pClosingTable = nullptr;
  // The client size, kept for the worker (UpdateViewSymbol), which may not ask the window.
  std::atomic<int> m_nClientWidth{0};
  std::atomic<int> m_nClientHeight{0};

  std::uint64_t m_timerTicks = 0;
  struct BarState {
    ScrollBar bar;
    bool awaiting = false;
    int awaited = 0;
  };
  std::array<BarState, 2> m_bars;
};
