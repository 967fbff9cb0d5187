#pragma once
// What the properties pane asks of the frame that owns it: the ribbon's font and colour boxes
// follow the node shown, a node's event row opens its script editor, whether a project is open,
// the explorer whose task branch follows a task's state, the page redrawn after an edit (and
// given back the keys a row's list took), and the
// views, explorer branches and symbol panes that follow a symbol's new id.
#include "platform/String.h"

class CDlgScriptEditor;
class CFileView;
class CObjectToolBar;
class CSvgNodeBase;
class CX3DNodeBase;
class wxColour;

class IPropertiesHost {
public:
  virtual ~IPropertiesHost() = default;

  virtual void SetRibbonFontName(const CString &name) = 0;
  virtual void SetRibbonFontSize(float size) = 0;
  // The colour on the ribbon's colour button of that command, and on "Shape Fill".
  virtual void SetRibbonColorButton(int id, const wxColour &colour) = 0;
  virtual void SetRibbonFillColor(const wxColour &colour) = 0;
  // The script editor of a node's event: one per node and event.
  virtual CDlgScriptEditor *OpenScriptEditor(CSvgNodeBase *node, const CString &event,
                                             const CString &id, const CString &function,
                                             const CString &language) = 0;
  virtual void OpenX3DScriptEditor(CX3DNodeBase *node, const CString &event, const CString &id,
                                   const CString &function, const CString &language) = 0;
  virtual bool IsProjectLoaded() const = 0;
  // The project explorer, or null.
  virtual CFileView *GetFileView() const = 0;
  // Redraws the active editor view's page.
  virtual void RefreshActiveView() = 0;
  // Gives the active editor view's page the keyboard.
  virtual void GiveKeysToActiveView() = 0;
  // A symbol renamed: the view showing it takes the new name; the library branches refill.
  virtual bool RenameSymbolView(const CString &oldName, const CString &newName) = 0;
  virtual void RefreshHmiBranch() = 0;
  virtual void RefreshLogicBranch() = 0;
  // The symbol pane of that window id (ID_VIEW_HMI_SYMBOLS, ID_VIEW_LOGIC_SYMBOLS), or null.
  virtual CObjectToolBar *GetSymbolPane(int paneId) const = 0;
};
