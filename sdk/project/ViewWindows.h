#pragma once
// The windows of a project's views, as the project sees them. The view layer above the project
// implements these interfaces and registers a factory; the project makes and drives its
// windows only through them.
#include <memory>

class CQMRProject;
class CSvgHandler;

// The 2D render engine that a page window draws its page with.
class IDirect2DHandler {
public:
  virtual ~IDirect2DHandler() = default;
};

// The 3D renderer of a 3D window.
class IOpenGLHandler {
public:
  virtual ~IOpenGLHandler() = default;
};

// The window of a 2D page view.
class IDrawScrollView {
public:
  virtual ~IDrawScrollView() = default;
  virtual void SetProject(CQMRProject *project) = 0;
  // Makes the window's render engine, which the window owns, and returns it.
  virtual IDirect2DHandler *CreateRenderEngine() = 0;
  // Lets go of the page (and whatever it drew of it) when the window shows it.
  virtual void DetachPage(CSvgHandler *page) = 0;
};

// The window of a 3D view.
class IDraw3DView {
public:
  virtual ~IDraw3DView() = default;
  virtual void SetProject(CQMRProject *project) = 0;
  // Makes the window's renderer, which the window owns, and returns it.
  virtual IOpenGLHandler *CreateRenderer() = 0;
};

// The runtime pop-up window with its child views.
class IRuntimView {
public:
  virtual ~IRuntimView() = default;
  // Every child view that shows the page lets go of it.
  virtual void DetachPage(CSvgHandler *page) = 0;
};

// Makes the windows of new views on the host's window handles.
class IViewWindowFactory {
public:
  virtual ~IViewWindowFactory() = default;
  virtual std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *window) = 0;
  virtual std::unique_ptr<IDraw3DView> CreateDraw3DView(void *window) = 0;
};

// The factory that the view layer registers (null: none, and views get no window); returns the
// previous one.
IViewWindowFactory *SetViewWindowFactory(IViewWindowFactory *factory);
IViewWindowFactory *GetViewWindowFactory();
