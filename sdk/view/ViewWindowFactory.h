#pragma once
// The library's view-window factory: real wx windows for the project's views, made only while
// a wx application runs and only on its main (user-interface) thread. Elsewhere (a host that
// runs no wx application) a view is windowless but still a view: the worker draws its frames
// off screen, its page ticks and its scripts run. The shared library registers one when it
// loads.
#include "sdk/project/ViewWindows.h"

class CViewWindowFactory : public IViewWindowFactory {
public:
  // A page window on the host's wxWindow (null: a view without window).
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *window) override;
  // A 3D window on the host's wxWindow (null: a view without window).
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *window) override;
  // The project's runtime window on the host's wxWindow (null: a frame of its own), built and
  // shown; without windows, the runtime view alone with its windowless child views.
  std::unique_ptr<IRuntimView> CreateRuntimeView(CViewProjectServices *project,
                                                 void *parent) override;

  // Whether windows can be made on the calling thread now.
  static bool CanMakeWindows();
};
