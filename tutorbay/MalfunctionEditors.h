#pragma once
// The category window's editors: the definition editor and the analog and digital insertion
// dialogs. Each keeps its key in its window's editor set and a copy of the record it works on;
// its closing message lets the window destroy it.
#include "platform/String.h"
#include "tutorbay/MalfunctionEngine.h"

#include <wx/dialog.h>

class wxComboBox;
class wxTextCtrl;

namespace tutorbay {

class CDlgMalFunction;

// Creates a definition, or in modify mode changes the definition it was given.
class CDlgMalFunctionInfo : public wxDialog {
public:
  CDlgMalFunctionInfo(CDlgMalFunction *owner, const CString &key);
  const CString &Key() const { return m_key; }
  void SetModify(MalfunctionRecord record);
  int Mode() const { return m_mode; }

private:
  void OnTypeChosen(wxCommandEvent &event);
  void OnOk(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);
  void SendClosed();

  CDlgMalFunction *m_owner;
  CString m_key;
  MalfunctionRecord m_record;
  int m_mode = 0; // 0 create, 1 modify
};

// Adjusts an analog malfunction's timing and values within its range, then inserts it.
class CDlgMalfunctionInsert : public wxDialog {
public:
  CDlgMalfunctionInsert(CDlgMalFunction *owner, const CString &key);
  const CString &Key() const { return m_key; }
  void SetRecord(MalfunctionRecord record);

private:
  void OnOk(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);
  void SendClosed();

  CDlgMalFunction *m_owner;
  CString m_key;
  MalfunctionRecord m_record;
};

// Chooses a digital malfunction's display value and delay, then inserts it.
class CDlgMalfunctionboolinsert : public wxDialog {
public:
  CDlgMalfunctionboolinsert(CDlgMalFunction *owner, const CString &key);
  const CString &Key() const { return m_key; }
  void SetRecord(MalfunctionRecord record);

private:
  void OnOk(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);
  void SendClosed();

  CDlgMalFunction *m_owner;
  CString m_key;
  MalfunctionRecord m_record;
};

} // namespace tutorbay
