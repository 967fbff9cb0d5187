#pragma once
// The library's view-window factory: real wx windows for the project's views, made only while
// a wx application runs and only on its main (user-interface) thread; elsewhere it makes none,
// as a library without windows would. The shared library registers one when it loads.
#include "sdk/project/ViewWindows.h"

class CViewWindowFactory : public IViewWindowFactory {
public:
  // A page window on the host's wxWindow (null: a view without window).
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *window) override;
  // A 3D window on the host's wxWindow (null: a view without window).
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *window) override;
  // The project's runtime window on the host's wxWindow (null: a frame of its own), built and
  // shown.
  std::unique_ptr<IRuntimView> CreateRuntimeView(CQMRProject *project, void *parent) override;

  // Whether windows can be made on the calling thread now.
  static bool CanMakeWindows();
};
