#pragma once
// The remove dialog: take an item out of the project, delete its file for good, or do nothing.
// It always ends with IDOK; the choice tells what the user picked.
#include "platform/String.h"

#include <wx/dialog.h>

class CDlgRemoveFile : public wxDialog {
public:
  enum : int { kIdMessage = 1018, kIdRemove = 1019, kIdDelete = 3 };
  enum Choice : int { kRemove = 0, kDelete = 1, kNothing = 2 };

  CDlgRemoveFile(wxWindow *parent, const CString &itemName);

  int GetChoice() const { return m_nChoice; }
  // The message shown, the item's name in both places.
  CString GetMessage() const { return m_strMessage; }

private:
  void Choose(int choice);

  int m_nChoice = kNothing;
  CString m_strMessage;
};
