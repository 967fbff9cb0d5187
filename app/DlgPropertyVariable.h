#pragma once
// The attribute variable dialog of the properties pane: adds a page variable to the node, or
// changes one, through the node's document; it closes only when the document accepts.
#include "platform/String.h"

#include <wx/dialog.h>

class CSvgNodeBase;
class wxChoice;
class wxTextCtrl;

class CDlgPropertyVariable : public wxDialog {
public:
  enum : int { kIdType = 1028, kIdVariable = 1038, kIdInitial = 1034, kIdDescription = 1035 };

  // Placed at the mouse. In modify mode type and name are the variable's; adding, both empty.
  CDlgPropertyVariable(wxWindow *parent, CSvgNodeBase *node, bool modify, const CString &type,
                       const CString &previousName, const CString &initial = CString(),
                       const CString &description = CString());

  // Accept: applies the add or change; the dialog ends when it was made (or there is nothing
  // to apply it to) and stays open when the document refused it.
  void OnAccept();

  CString GetType() const { return m_strType; }
  wxChoice *GetTypeList() const { return m_pType; }
  wxTextCtrl *GetVariableEdit() const { return m_pVariable; }
  wxTextCtrl *GetInitialEdit() const { return m_pInitial; }
  wxTextCtrl *GetDescriptionEdit() const { return m_pDescription; }

private:
  void PlaceAtMouse();
  void End();

  bool m_bModify;
  CSvgNodeBase *m_pNode;
  CString m_strType;
  CString m_strPreviousName;
  wxChoice *m_pType;
  wxTextCtrl *m_pVariable;
  wxTextCtrl *m_pInitial;
  wxTextCtrl *m_pDescription;
};
