#pragma once
// What the 2D and 3D page views share of their window: the wx canvas on the host's window, the
// front buffer whose finished frames post one coalesced refresh, the paint that blits it, the
// view's timer, and calls carried to the user-interface thread that skip a view gone by then.
//
// Threads: the canvas, its timer and the paint live on the user-interface thread; the front
// buffer's listener runs on whatever thread finished the frame (the project's worker). A parent
// destroyed first takes the canvas with it and leaves the view windowless.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace qm::gfx {
class FrontBuffer;
}
class wxPaintDC;
class wxTimer;
class wxWindow;

class CCanvasView {
public:
  CCanvasView(const CCanvasView &) = delete;
  CCanvasView &operator=(const CCanvasView &) = delete;

  // The canvas; null without window or after its parent destroyed it.
  wxWindow *GetWindow() const { return m_pCanvas; }
  const std::shared_ptr<qm::gfx::FrontBuffer> &GetFrontBuffer() const { return m_frontBuffer; }
  // Frames the renderer finished, and the last of them that a paint blitted: equal once the
  // screen shows the newest frame.
  std::uint64_t GetFinishedFrames() const { return m_link->frames.load(); }
  std::uint64_t GetPaintedFrame() const { return m_paintedFrame; }

protected:
  // A canvas of the given wx style on the parent (a null parent makes a view without window),
  // made on the user-interface thread, its paint, erase and destroy events bound.
  CCanvasView(wxWindow *parent, long style);
  // The derived view ends the canvas (DestroyCanvas) while it is whole: the canvas's events
  // call into it.
  virtual ~CCanvasView();

  // The first size of a canvas on its host's window.
  static constexpr int kInitialWidth = 700;
  static constexpr int kInitialHeight = 600;

  // On the user-interface thread, once per posted refresh of finished frames: a repaint.
  virtual void OnFrameFinished();
  // The paint event: the front buffer blitted.
  virtual void OnPaint();
  // Blits the front buffer into the paint; the finished frames then count as painted.
  void PaintFrontBuffer(wxPaintDC &dc);
  // Runs the pass with the front buffer's hand-overs not counted as new frames (a pass that
  // hands the shown frame over again).
  void WithoutNewFrames(const std::function<void()> &pass);

  // The timer that calls tick every period milliseconds; once, and only with a canvas.
  void StartTimer(int period, std::function<void()> tick);

  // Runs the call on the user-interface thread: at once there, else posted, skipped when the
  // view has gone by then.
  void CallOnUiThread(std::function<void(CCanvasView &)> call);
  // Posts the call to the user-interface thread even from there (to run after what the
  // toolkit does now); skipped when the view has gone by then.
  void PostCall(std::function<void(CCanvasView &)> call);
  // True once ReleaseCanvas has run: the view is going.
  bool IsReleased() const { return m_link->view == nullptr; }
  // The canvas moved or put on another host window, on the user-interface thread.
  void MoveCanvas(int x, int y);
  void ReparentCanvas(void *window);

  // Stops the timer, lets the mouse go and ends the frame listener and the posted calls: no
  // call reaches the view after it. Then DestroyCanvas takes the canvas down. Both idempotent.
  void ReleaseCanvas();
  void DestroyCanvas();

private:
  // What posted calls and the frame listener hold: the view while it lives.
  struct Link {
    CCanvasView *view = nullptr;
    std::atomic<bool> refreshPending{false};
    std::atomic<std::uint64_t> frames{0};
    // Set while a pass's hand-overs are not new frames.
    std::atomic<bool> quiet{false};
  };

  void Bind();

  std::shared_ptr<Link> m_link;
  std::shared_ptr<qm::gfx::FrontBuffer> m_frontBuffer;
  std::uint64_t m_paintedFrame = 0;
  std::unique_ptr<wxTimer> m_pTimer;

protected:
  // Cleared when the canvas is destroyed.
  wxWindow *m_pCanvas = nullptr;
};
