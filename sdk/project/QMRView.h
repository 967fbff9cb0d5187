#pragma once
// One view of a project: a 2D page window or a 3D window on a window of the host, with its id
// and, for a runtime window, its window node and pop-up dialog.
#include "sdk/project/ViewWindows.h"

#include <memory>

class CQMRProject;
class CSvgHandler;
class CSvgNodeBase;
class CSvgNodePgWindow;
class CX3DHandler;
class CX3DNodeBase;

class CQMRView {
public:
  // Type 0 is a 2D page view, 1 a 3D view. The window is made by the registered factory.
  CQMRView(void *window, int type);
  CQMRView(const CQMRView &) = delete;
  CQMRView &operator=(const CQMRView &) = delete;
  ~CQMRView();

  // Gives the view and its window the project and lets the window make its renderer.
  void Attach(CQMRProject *project);

  IDrawScrollView *GetDrawScrollView() const { return m_pDrawScrollView.get(); }
  IDraw3DView *GetDraw3DView() const { return m_pDraw3DView.get(); }
  CQMRProject *GetProject() const { return m_pProject; }
  char16_t *GetViewId() { return m_szViewId; }
  int GetViewType() const { return m_nViewType; }
  void SetWindowNode(CSvgNodePgWindow *node) { m_pWindowNode = node; }
  CSvgNodePgWindow *GetWindowNode() const { return m_pWindowNode; }
  void SetPopupDialog(void *dialog) { m_pPopupDialog = dialog; }
  void *GetPopupDialog() const { return m_pPopupDialog; }

  // ---- Steps the project takes on its views.
  // Nodes of the document were deleted (node, or null for any number): a 2D view showing the
  // page drops its render objects and selection; a 3D view showing the 3D page forgets the
  // node's render object, or for null makes them all again.
  void DeleteMessage(CSvgHandler *document, CSvgNodeBase *node);
  void DeleteMessage(CX3DHandler *document, CX3DNodeBase *node);
  // Makes the page the 2D window's page and gives it to its engine; false for a 3D view or a
  // view without render engine.
  bool SetSvgPageHandler(CSvgHandler *document);
  // Moves the view's frame (its popup frame when it has one) keeping its size.
  void MoveWindow(int x, int y);
  // Marks a 2D view as a runtime view (runtime menu and runtime tick).
  void SetIsRuntimeView(bool runtime);

private:
  std::unique_ptr<IDrawScrollView> m_pDrawScrollView;
  std::unique_ptr<IDraw3DView> m_pDraw3DView;
  char16_t m_szViewId[64] = {};
  CQMRProject *m_pProject = nullptr;
  CSvgNodePgWindow *m_pWindowNode = nullptr;
  void *m_pPopupDialog = nullptr;
  int m_nViewType;
};
