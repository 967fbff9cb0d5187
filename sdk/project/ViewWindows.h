#pragma once
// The windows of a project's views, as the project sees them. The view layer above the project
// implements these interfaces and registers a factory; the project makes and drives its
// windows only through them.
#include "platform/String.h"

#include <memory>

class CDBManager;
class CQMRProject;
class CSvgHandler;
class CX3DHandler;

// The 2D render engine that a page window draws its page with.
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
};

// The window of a 2D page view.
class IDrawScrollView : public IViewFrame {
public:
  virtual ~IDrawScrollView() = default;
  virtual void SetProject(CQMRProject *project) = 0;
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
};

// The window of a 3D view.
class IDraw3DView : public IViewFrame {
public:
  virtual ~IDraw3DView() = default;
  virtual void SetProject(CQMRProject *project) = 0;
  // Makes the window's renderer, which the window owns, and returns it.
  virtual IOpenGLHandler *CreateRenderer() = 0;
  // The 3D page the window shows; null when none.
  virtual CX3DHandler *GetX3DPage() const { return nullptr; }
  // Runs the page's view-task scripts and node events, then draws one frame.
  virtual void RunTaskViewEvents() {}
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
};

// A window's place on the screen.
struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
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
};

// The factory that the view layer registers (null: none, and views get no window); returns the
// previous one.
IViewWindowFactory *SetViewWindowFactory(IViewWindowFactory *factory);
IViewWindowFactory *GetViewWindowFactory();
