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

void CQMRView::DeleteMessage(CSvgHandler *document, CSvgNodeBase *) {
  if (m_pDrawScrollView == nullptr || document == nullptr ||
      m_pDrawScrollView->GetPage() != document)
    return;
  if (IDirect2DHandler *engine = m_pDrawScrollView->GetRenderEngine())
    engine->SetRenderObjectReset();
}

void CQMRView::DeleteMessage(CX3DHandler *document, CX3DNodeBase *node) {
  if (m_pDraw3DView == nullptr || document == nullptr || m_pDraw3DView->GetX3DPage() != document)
    return;
  IOpenGLHandler *renderer = m_pDraw3DView->GetRenderer();
  if (renderer == nullptr)
    return;
  if (node != nullptr)
    renderer->RemoveRenderObject(node);
  else
    renderer->SetX3DHandler(document);
}

bool CQMRView::SetSvgPageHandler(CSvgHandler *document) {
  if (m_nViewType != 0 || m_pDrawScrollView == nullptr)
    return false;
  IDirect2DHandler *engine = m_pDrawScrollView->GetRenderEngine();
  if (engine == nullptr)
    return false;
  m_pDrawScrollView->SetPage(document);
  engine->SetSvgHandler(document);
  return true;
}

void CQMRView::MoveWindow(int x, int y) {
  if (m_pDrawScrollView != nullptr)
    m_pDrawScrollView->MoveFrame(x, y);
  else if (m_pDraw3DView != nullptr)
    m_pDraw3DView->MoveFrame(x, y);
}

void CQMRView::SetIsRuntimeView(bool runtime) {
  if (m_pDrawScrollView != nullptr)
    m_pDrawScrollView->SetIsRuntimeView(runtime);
}
