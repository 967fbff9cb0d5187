#pragma once
// The tag item form of the tag list: modal, in add mode (several tags one after another) or in
// modify mode for one row. It checks its fields and hands them to its owning tag list, which
// changes the database and its rows.
#include "platform/String.h"

#include <wx/dialog.h>

class CDlgDBTable;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class CDlgDBItemAdd : public wxDialog {
public:
  // Control ids of the fields.
  enum Field {
    kIdDescription = 1014,
    kIdVariable = 1020,
    kIdValue = 1021,
    kIdHistory = 1022,
    kIdSystem = 1023,
    kIdType = 1024,
    kIdTagId = 1025,
  };
  // What modify mode starts from: the row's texts (the tag id without its array suffix).
  struct Item {
    bool history = false;
    CString system, pageName, type, tagId, variable, value, description;
  };

  // Add mode: the system preset to the active project's name.
  explicit CDlgDBItemAdd(CDlgDBTable *owner);
  // Modify mode.
  CDlgDBItemAdd(CDlgDBTable *owner, const Item &item);

  // The form's OK: the first failing check is shown and the form stays; otherwise the owner
  // adds (the form stays for the next tag) or modifies (the form ends with OK on success).
  void OnOK();

  bool IsModifyMode() const { return m_modify; }
  wxTextCtrl *GetSystem() const { return m_pSystem; }
  wxTextCtrl *GetVariable() const { return m_pVariable; }
  wxComboBox *GetType() const { return m_pType; }
  wxTextCtrl *GetValue() const { return m_pValue; }
  wxCheckBox *GetHistory() const { return m_pHistory; }
  wxTextCtrl *GetDescription() const { return m_pDescription; }
  wxTextCtrl *GetTagId() const { return m_pTagId; }

private:
  void Build();
  void UpdateTagId();
  void OnTypeChosen();

  CDlgDBTable *m_pOwner;
  bool m_modify = false;
  Item m_item;
  wxTextCtrl *m_pSystem = nullptr;
  wxTextCtrl *m_pVariable = nullptr;
  wxComboBox *m_pType = nullptr;
  wxTextCtrl *m_pValue = nullptr;
  wxCheckBox *m_pHistory = nullptr;
  wxTextCtrl *m_pDescription = nullptr;
  wxTextCtrl *m_pTagId = nullptr;
};
