#pragma once
// What an editor view, its document and its tab ask of the frame that shows them: the tabbed
// frame the tabs open in, the request the next document shows, which view is active, the panes
// that follow the page shown, and the status bar's zoom. The frame hands it to the document
// manager, which makes the views.
#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

class CFileView;
class CPropertiesWnd;
class CQuillmarView;
class CSvgNodeBase;
class CX3DNodeBase;
class wxAuiMDIParentFrame;
struct OpenRequest;

class IEditorViewHost {
public:
  virtual ~IEditorViewHost() = default;

  // The frame the views' tabs open in; also the parent of their dialogs.
  virtual wxAuiMDIParentFrame *GetTabFrame() = 0;
  // What the next new document shows.
  virtual OpenRequest &GetOpenRequest() = 0;
  // The project folder with a separator at its end; empty without a project path.
  virtual CString ProjectFolder() const = 0;

  // The last active editor view is borrowed; the view clears it when it goes.
  virtual CQuillmarView *GetLastActiveEditorView() const = 0;
  virtual void SetLastActiveEditorView(CQuillmarView *view) = 0;
  virtual void SetActivePagePath(const CString &path) = 0;
  // The explorer's item of the page (or library symbol) now shown.
  virtual void SelectExplorerItem(ProjectFileKind kind, const CString &pagePath,
                                  const CString &symbolName) = 0;
  virtual void UpdateRibbonCategories() = 0;
  // The banner covers the client area while no tab is open.
  virtual void UpdateBanner() = 0;

  // The properties pane shows a node (and comes to the front).
  virtual void SelectNode(CSvgNodeBase *node) = 0;
  virtual void ShowX3DNodeProperties(CX3DNodeBase *node) = 0;
  virtual CSvgNodeBase *GetSelectedNode() const = 0;
  virtual CPropertiesWnd *GetPropertiesWnd() const = 0;
  // The project explorer, or null.
  virtual CFileView *GetFileView() const = 0;
  // A library was saved: the symbol pane of its kind (HMI or logic) renders its icons anew.
  virtual void ShowSymbolLibrary(ProjectFileKind kind, const CString &libraryPath) = 0;
  // A file was saved in place.
  virtual void OnFileSaved() = 0;
  // The status bar's zoom follows the active view's zoom.
  virtual void UpdateZoomIndicator() = 0;
};
