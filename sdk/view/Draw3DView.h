#pragma once
// The window of a 3D page view: a wx canvas on the host's window that turns size, mouse, wheel,
// key and timer events into requests for its renderer, which draws the page on the project's
// worker, and shows the renderer's last frame. It has no widget mode: a project without worker
// runs the requests when the window waits for them.
//
// Threads: the window lives on the user-interface thread; the renderer is used on the worker
// only. A finished frame goes to the window's front buffer, whose listener posts one coalesced
// refresh; the paint handler blits it. Posted calls hold a weak reference and skip a window
// that is gone. The renderer goes on the worker, after every request queued for it.
#include "sdk/project/ViewWindows.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace qm::gfx {
class FrontBuffer;
}
class COpenGLHandler;
class wxKeyEvent;
class wxMouseEvent;
class wxTimer;
class wxWindow;

class CDraw3DView : public IDraw3DView {
public:
  // A window on the host's window (a wxWindow*; null makes a view without window), made on the
  // user-interface thread.
  explicit CDraw3DView(wxWindow *parent);
  ~CDraw3DView() override;
  CDraw3DView(const CDraw3DView &) = delete;
  CDraw3DView &operator=(const CDraw3DView &) = delete;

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
  void SetParentWindow(void *window) override;
  void SetEditMode(bool edit) override { m_bEditOperationMode.store(edit); }
  bool GetEditMode() const override { return m_bEditOperationMode.load(); }
  void ActivateView() override;
  void DeActivateView() override { m_bActive.store(false); }
  bool GetActive() const { return m_bActive.load(); }
  void PlaceWindow(int x, int y, int width, int height) override;
  void ShowFrame(int x, int y, int width, int height) override;
  void MoveFrame(int x, int y) override;
  // On the worker: the picked shape's Transform moves while editing, else the camera.
  void OnArrowLeft() override { OnArrow(-1, 0); }
  void OnArrowUp() override { OnArrow(0, -1); }
  void OnArrowRight() override { OnArrow(1, 0); }
  void OnArrowDown() override { OnArrow(0, 1); }

  wxWindow *GetWindow() const { return m_pCanvas; }
  const std::shared_ptr<qm::gfx::FrontBuffer> &GetFrontBuffer() const { return m_frontBuffer; }
  // Frames the renderer finished, and the last of them that a paint blitted.
  std::uint64_t GetFinishedFrames() const;
  std::uint64_t GetPaintedFrame() const { return m_paintedFrame; }
  // Timer ticks so far, and the frame requests they posted.
  int GetTimerTicks() const { return m_nTimerTicks; }
  int GetTimerFrames() const { return m_nTimerFrames; }
  // What the timer does at each tick.
  void OnTimer();
  // The key handling of the window procedure: a key down without Shift, Ctrl or Alt moves by
  // the arrows, a key up may delete, a character draws.
  void OnKey(wxKeyEvent &event);

private:
  struct Link {
    CDraw3DView *view = nullptr;
    std::atomic<bool> refreshPending{false};
    std::atomic<std::uint64_t> frames{0};
  };

  void Bind();
  void OnUiThread(std::function<void(CDraw3DView &)> call);
  void OnPaint();
  void OnSize();
  void OnMouse(wxMouseEvent &event);
  void OnArrow(int right, int down);
  // Posts the renderer's request; waits without limit when told.
  void Post(int code, const void *first, const void *second, const void *third, bool wait);

  std::shared_ptr<Link> m_link;
  std::shared_ptr<qm::gfx::FrontBuffer> m_frontBuffer;
  CViewProjectServices *m_pProject = nullptr;
  std::unique_ptr<COpenGLHandler> m_pRenderer;
  std::atomic<CX3DHandler *> m_pPage{nullptr};
  std::atomic<bool> m_bEditOperationMode{true};
  std::atomic<bool> m_bActive{true};
  wxWindow *m_pCanvas = nullptr;
  std::unique_ptr<wxTimer> m_pTimer;
  std::uint64_t m_paintedFrame = 0;
  int m_nTimerTicks = 0;
  int m_nTimerFrames = 0;
};
