/*
 * The windows hold a reference to their factory and write into its public lists and counters, so a
 * test can still read the record after a window is gone. The factory must therefore outlive every
 * window it made. Drawing calls of 2D and 3D windows go into one shared list, which keeps their
 * order relative to each other.
 */
#pragma once
// Test helper: a view-window factory, registered while it lives, whose windows record what the
// project asks of them.
#include "sdk/project/ViewWindows.h"

#include <memory>
#include <string>
#include <vector>

class FakeWindows : public IViewWindowFactory {
public:
  struct Window : IDrawScrollView, IDirect2DHandler {
    explicit Window(FakeWindows &owner) : owner(owner) {}
    // Only this window type counts its end; 3D and debug windows leave the counter alone.
    ~Window() override { ++owner.destroyed; }
    void SetProject(CViewProjectServices *p) override { project = p; }
    IDirect2DHandler *CreateRenderEngine() override {
      engine = true;
      return this;
    }
    void DetachPage(CSvgHandler *page) override { owner.detached.push_back(page); }
    CSvgHandler *GetPage() const override { return page; }
    bool GetIsRuntimeView() const override { return runtime; }
    IDirect2DHandler *GetRenderEngine() const override {
      // The window is its own engine, and answers null until CreateRenderEngine has run. The cast
      // is needed because a const getter hands out a mutable pointer.
      return engine ? const_cast<Window *>(this) : nullptr;
    }
    int Render() override {
      owner.events.push_back("render");
      return 0;
    }
    FakeWindows &owner;
    CViewProjectServices *project = nullptr;
    bool engine = false;
    CSvgHandler *page = nullptr;
    bool runtime = false;
  };
  struct Window3D : IDraw3DView, IOpenGLHandler {
    explicit Window3D(FakeWindows &owner) : owner(owner) {}
    void SetProject(CViewProjectServices *p) override { project = p; }
    IOpenGLHandler *CreateRenderer() override { return this; }
    CX3DHandler *GetX3DPage() const override { return page; }
    void RunTaskViewEvents() override { owner.events.push_back("3d"); }
    IOpenGLHandler *GetRenderer() const override {
      // CreateRenderer does not set the flag, so this stays null after it until a test sets
      // renderer.
      return renderer ? const_cast<Window3D *>(this) : nullptr;
    }
    void RenderFrame() override { owner.events.push_back("3d frame"); }
    FakeWindows &owner;
    CViewProjectServices *project = nullptr;
    CX3DHandler *page = nullptr;
    // Set: the window answers with its renderer.
    bool renderer = false;
  };
  struct Runtime : IRuntimView {
    explicit Runtime(FakeWindows &owner) : owner(owner) {}
    // Kept in a list apart from Window's, so a test can tell which kind of view let the page go.
    void DetachPage(CSvgHandler *page) override { owner.runtimeDetached.push_back(page); }
    FakeWindows &owner;
  };

  struct Debug : IDlgRuntimeDebug {
    explicit Debug(FakeWindows &owner) : owner(owner) {}
    void Show(bool show) override { shown = show; }
    bool GetShown() const override { return shown; }
    void QueueText(const CString &text) override { owner.debugTexts.push_back(text); }
    FakeWindows &owner;
    bool shown = false;
  };

  FakeWindows() : m_previous(SetViewWindowFactory(this)) {}
  // Puts back the factory found at construction, so nested fakes must end in reverse order.
  ~FakeWindows() override { SetViewWindowFactory(m_previous); }
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *) override {
    return std::make_unique<Window>(*this);
  }
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *) override {
    return std::make_unique<Window3D>(*this);
  }

  std::unique_ptr<IDlgRuntimeDebug> CreateRuntimeDebug() override {
    // Counts windows made, not windows alive: closing one and making another gives 2.
    ++debugWindows;
    return std::make_unique<Debug>(*this);
  }

  int destroyed = 0;
  int debugWindows = 0;
  std::vector<CString> debugTexts;
  std::vector<CSvgHandler *> detached;
  std::vector<CSvgHandler *> runtimeDetached;
  // What the windows were asked to draw, in order.
  std::vector<std::string> events;

private:
  IViewWindowFactory *m_previous;
};
