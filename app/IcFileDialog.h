#pragma once
// What the snapshot and reset dialogs share: the list of the project's initial-condition files
// (the ".ic" files of its "IC" folder, named without the extension, with their creation time)
// and a name edit that a click in the list fills. The name is returned without extension.
#include "platform/String.h"

#include <wx/dialog.h>

#include <ctime>

class wxListCtrl;
class wxTextCtrl;

class CIcFileDialog : public wxDialog {
public:
  enum : int { kIdFileList = 1103, kIdDelete = 1072 };
  enum Column : int { kColName, kColTime };

  // The name as typed, after IDOK.
  CString GetFileName() const { return m_strFileName; }

  // Refills the list from the project's "IC" folder.
  void FillFileList();
  // A click in the list: the clicked row's name comes into the edit (none empties it).
  void OnListClick();
  // OK: refuses an empty name and one that is no plain file name.
  void OnOK();

  // A listed time: "07/03/2024  09:05", in local time.
  static CString FormatFileTime(std::time_t time);
  // When the file was created (its birth time), else when it was last changed; 0 when it
  // cannot be read.
  static std::time_t FileCreationTime(const CString &path);
  // The refusal of a name that could leave the "IC" folder, or an empty text for a plain name.
  static CString NameFault(const CString &name);
  // "<project folder>IC\<name>.ic".
  static CString IcFilePath(const CString &name);

  wxTextCtrl *GetNameEdit() const { return m_pName; }
  wxListCtrl *GetFileList() const { return m_pList; }

protected:
  // nameId: the edit's id; label: its label; okLabel: the OK button's text; withDelete: a
  // "Delete" button (kIdDelete) before OK, for the subclass to bind.
  CIcFileDialog(wxWindow *parent, int templateId, const char *caption, int nameId,
                const char *label, const char *okLabel, bool withDelete);

  CString m_strFileName;

private:
  wxTextCtrl *m_pName;
  wxListCtrl *m_pList;
};
