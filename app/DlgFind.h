#pragma once
// The modeless find dialog: a text searched in the current picture or in the whole project;
// the hits are listed, one per found id, attribute or script text.
#include "platform/String.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class CDlgFind : public wxDialog {
public:
  explicit CDlgFind(wxWindow *parent);

  // Empties the scope list, offers "Current Picture" when a document is open, then
  // "Project Solution", and selects the first.
  void FillScopeList(bool documentOpen);
  // Searches the project for text: the results, the count and the search box show it.
  void SearchProject(const CString &text);

  wxChoice *GetScopeList() const { return m_pScope; }
  wxTextCtrl *GetSearchBox() const { return m_pText; }
  wxListBox *GetResultList() const { return m_pResults; }

private:
  wxChoice *m_pScope;
  wxTextCtrl *m_pText;
  wxCheckBox *m_pMatchCase;
  wxCheckBox *m_pWholeText;
  wxListBox *m_pResults;
  wxStaticText *m_pCount;
};
