#pragma once
// The global-variable dialog: type, name (with optional dimensions), initial value and
// description of a variable to add to a global file, or of one to change. A struct type shows
// its declaration as text. The caller passes the texts to the project on IDOK.
#include "platform/String.h"

#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxTextCtrl;

class CDlgNewVariable : public wxDialog {
public:
  enum : int { kIdType = 1028, kIdName = 1038, kIdInitial = 1039, kIdDescription = 1035 };
  enum : int { kIdDeclaration = 1043 };
  // The item kind of a header or global file: its struct types are offered too.
  static constexpr int kItemHeaderFile = 4;

  // Add mode, "double" selected. headerFile: the global file, "global\<file name>".
  CDlgNewVariable(wxWindow *parent, int itemKind, const CString &headerFile);

  // Modify mode for the variable named name (as the explorer shows it) of that type.
  void SetModifyMode(const CString &type, const CString &name);

  // The name's fault message, or an empty text when the name may be used (empty passes).
  static CString CheckVariableName(const CString &name);
  // The name a variable is looked up by: no blanks, dimensions cut off.
  static CString LookupName(const CString &name);

  CString GetType() const { return m_strType; }
  CString GetVariableName() const { return m_strName; }
  CString GetInitialValue() const { return m_strInitial; }
  CString GetDescription() const { return m_strDescription; }
  CString GetPreviousName() const { return m_strPreviousName; }
  bool IsModify() const { return m_bModify; }
  // The declaration shown for the selected type (lines end with "\r\n").
  CString GetDeclaration() const { return m_strDeclaration; }

  // A type chosen in the list: the declaration follows it.
  void OnTypeChanged();
  // OK: the name is checked and looked up; the dialog ends only when both pass.
  void OnOK();

  wxChoice *GetTypeList() const { return m_pType; }
  wxTextCtrl *GetNameEdit() const { return m_pName; }
  wxTextCtrl *GetInitialEdit() const { return m_pInitial; }
  wxTextCtrl *GetDescriptionEdit() const { return m_pDescription; }
  wxTextCtrl *GetDeclarationBox() const { return m_pDeclaration; }

private:
  void ReadControls();
  void WriteControls();

  CString m_strType;
  bool m_bModify = false;
  int m_nItemKind;
  CString m_strHeaderFile;
  CString m_strPreviousName;
  CString m_strName;
  CString m_strInitial;
  CString m_strDescription;
  CString m_strDeclaration;
  wxChoice *m_pType;
  wxTextCtrl *m_pName;
  wxTextCtrl *m_pInitial;
  wxTextCtrl *m_pDescription;
  wxTextCtrl *m_pDeclaration;
  wxButton *m_pOK;
};
