#pragma once
// Test helper: a view-window factory, registered while it lives, whose windows record what the
// project asks of them.
#include "sdk/project/ViewWindows.h"

#include <memory>
#include <vector>

class FakeWindows : public IViewWindowFactory {
public:
  struct Window : IDrawScrollView, IDirect2DHandler {
    explicit Window(FakeWindows &owner) : owner(owner) {}
    ~Window() override { ++owner.destroyed; }
    void SetProject(CQMRProject *p) override { project = p; }
    IDirect2DHandler *CreateRenderEngine() override {
      engine = true;
      return this;
    }
    void DetachPage(CSvgHandler *page) override { owner.detached.push_back(page); }
    FakeWindows &owner;
    CQMRProject *project = nullptr;
    bool engine = false;
  };
  struct Window3D : IDraw3DView, IOpenGLHandler {
    void SetProject(CQMRProject *p) override { project = p; }
    IOpenGLHandler *CreateRenderer() override { return this; }
    CQMRProject *project = nullptr;
  };
  struct Runtime : IRuntimView {
    explicit Runtime(FakeWindows &owner) : owner(owner) {}
    void DetachPage(CSvgHandler *page) override { owner.runtimeDetached.push_back(page); }
    FakeWindows &owner;
  };

  FakeWindows() : m_previous(SetViewWindowFactory(this)) {}
  ~FakeWindows() override { SetViewWindowFactory(m_previous); }
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *) override {
    return std::make_unique<Window>(*this);
  }
  std::unique_ptr<IDraw3DView> CreateDraw3DView(void *) override {
    return std::make_unique<Window3D>();
  }

  int destroyed = 0;
  std::vector<CSvgHandler *> detached;
  std::vector<CSvgHandler *> runtimeDetached;

private:
  IViewWindowFactory *m_previous;
};
