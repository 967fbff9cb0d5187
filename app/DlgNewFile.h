#pragma once
// The kind and name of a new file. The project form offers the five kinds of a project's files
// with a name; the short form, without a project, offers pictures and the two libraries only
// and asks no name.
#include "platform/String.h"

#include <wx/dialog.h>

class wxChoice;
class wxTextCtrl;

class CDlgNewFile : public wxDialog {
public:
  CDlgNewFile(wxWindow *parent, bool projectForm);

  // 0 picture, 1 HMI library, 2 logic library, 3 style, 4 global definitions.
  int GetKind() const;
  void SetKind(int kind);
  // The entered name with the kind's extension; empty in the short form or without a name.
  CString GetFileName() const;
  void SetEnteredName(const CString &name);
  bool IsProjectForm() const { return m_pName != nullptr; }

private:
  wxChoice *m_pKind = nullptr;
  wxTextCtrl *m_pName = nullptr;
};
