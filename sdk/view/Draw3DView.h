#pragma once
// The window of a 3D page view: a wx canvas on the host's window that turns size, mouse, wheel,
// key and timer events into requests for its renderer, which draws the page on the project's
// worker, and shows the renderer's last frame. It has no widget mode: a project without worker
// runs the requests when the window waits for them.
//
// Threads: the window lives on the user-interface thread; the renderer is used on the worker
// only, drawing into the canvas's front buffer (CCanvasView). The renderer goes on the worker,
// after every request queued for it.
#include "sdk/project/ViewWindows.h"
#include "sdk/view/CanvasView.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class COpenGLHandler;
class wxKeyEvent;
class wxMouseEvent;
class wxWindow;

class CDraw3DView : public IDraw3DView, public CCanvasView {
public:
  // A window on the host's window (a wxWindow*; null makes a view without window), made on the
  // user-interface thread.
  explicit CDraw3DView(wxWindow *parent);
  ~CDraw3DView() override;

  void SetProject(CViewProjectServices *project) override { m_pProject = project; }
  // The renderer at the window's client size, its frames handed to the window, and the
  // 400 ms timer; once.
  IOpenGLHandler *CreateRenderer() override;
  IOpenGLHandler *GetRenderer() const override;
  COpenGLHandler *GetOpenGLHandler() const { return m_pRenderer.get(); }
  CX3DHandler *GetX3DPage() const override { return m_pPage.load(); }
  void SetX3DPage(CX3DHandler *page) override { m_pPage.store(page); }
  // On the worker: the page's "_ontaskview" scripts and node events, then a frame.
  void RunTaskViewEvents() override;
  void SetParentWindow(void *window) override { ReparentCanvas(window); }
  void SetEditMode(bool edit) override { m_bEditOperationMode.store(edit); }
  bool GetEditMode() const override { return m_bEditOperationMode.load(); }
  void ActivateView() override;
  void DeActivateView() override { m_bActive.store(false); }
  bool GetActive() const { return m_bActive.load(); }
  void PlaceWindow(int x, int y, int width, int height) override;
  void ShowFrame(int x, int y, int width, int height) override;
  void MoveFrame(int x, int y) override { MoveCanvas(x, y); }
  // On the worker: the picked shape's Transform moves while editing, else the camera.
  void OnArrowLeft() override { OnArrow(-1, 0); }
  void OnArrowUp() override { OnArrow(0, -1); }
  void OnArrowRight() override { OnArrow(1, 0); }
  void OnArrowDown() override { OnArrow(0, 1); }

  // Timer ticks so far, and the frame requests they posted.
  int GetTimerTicks() const { return m_nTimerTicks; }
  int GetTimerFrames() const { return m_nTimerFrames; }
  // What the timer does at each tick.
  void OnTimer();
  // The key handling of the window procedure: a key down without Shift, Ctrl or Alt moves by
  // the arrows, a key up may delete, a character draws.
  void OnKey(wxKeyEvent &event);

private:
  void Bind();
  void OnUiThread(std::function<void(CDraw3DView &)> call) {
    CallOnUiThread(
        [call = std::move(call)](CCanvasView &view) { call(static_cast<CDraw3DView &>(view)); });
  }
  void OnSize();
  void OnMouse(wxMouseEvent &event);
  void OnArrow(int right, int down);
  // Posts the renderer's request; waits without limit when told.
  void Post(int code, const void *first, const void *second, const void *third, bool wait);

  CViewProjectServices *m_pProject = nullptr;
  std::unique_ptr<COpenGLHandler> m_pRenderer;
  std::atomic<CX3DHandler *> m_pPage{nullptr};
  std::atomic<bool> m_bEditOperationMode{true};
  std::atomic<bool> m_bActive{true};
  int m_nTimerTicks = 0;
  int m_nTimerFrames = 0;
};
