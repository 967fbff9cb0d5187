#include "sdk/project/QMRView.h"

#include <atomic>

namespace {

std::atomic<IViewWindowFactory *> g_viewWindowFactory{nullptr};

} // namespace

IViewWindowFactory *SetViewWindowFactory(IViewWindowFactory *factory) {
  return g_viewWindowFactory.exchange(factory);
}

IViewWindowFactory *GetViewWindowFactory() {
  return g_viewWindowFactory.load();
}

CQMRView::CQMRView(void *window, int type) : m_nViewType(type) {
  if (IViewWindowFactory *factory = GetViewWindowFactory()) {
    if (type == 0)
      m_pDrawScrollView = factory->CreateDrawScrollView(window);
    else
      m_pDraw3DView = factory->CreateDraw3DView(window);
  }
}

CQMRView::~CQMRView() = default;

void CQMRView::Attach(CQMRProject *project) {
  m_pProject = project;
  if (m_pDrawScrollView) {
    m_pDrawScrollView->SetProject(project);
    m_pDrawScrollView->CreateRenderEngine();
  } else if (m_pDraw3DView) {
    m_pDraw3DView->SetProject(project);
    m_pDraw3DView->CreateRenderer();
  }
}
