#pragma once
// The new-file dialog: the kind of page file to make and, with a project open, its file name.
// Without a project it offers the picture and the two library kinds; with one, all five.
#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

#include <wx/dialog.h>

#include <memory>
#include <optional>

class wxButton;
class wxImageList;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

class CDlgNewFile : public wxDialog {
public:
  enum : int { kIdTypeList = 1007, kIdDescription = 1008, kIdTypeLabel = 1009 };
  enum : int { kIdFileName = 1015, kIdFileNameLabel = 1016 };
  enum class Mode { NoProject, ProjectOpen };

  CDlgNewFile(wxWindow *parent, Mode mode);
  ~CDlgNewFile() override;

  // After IDOK: the kind of file chosen; none before.
  std::optional<ProjectFileKind> GetSelectedType() const { return m_nSelectedType; }
  // After IDOK with a project open: the file name text.
  CString GetFileName() const { return m_strFileName; }

  // OK: the selected type is read; with none the dialog stays open.
  void OnOK();

  wxListCtrl *GetTypeList() const { return m_pTypeList; }
  wxTextCtrl *GetFileNameEdit() const { return m_pFileName; }
  wxStaticText *GetTypeLabel() const { return m_pTypeLabel; }
  wxStaticText *GetDescription() const { return m_pDescription; }
  wxButton *GetOKButton() const { return m_pOK; }

private:
  int SelectedItem() const;
  void OnTypeChanged();
  void OnFileNameEdited();

  Mode m_nMode;
  std::optional<ProjectFileKind> m_nSelectedType;
  CString m_strFileName;
  std::unique_ptr<wxImageList> m_pIcons;
  wxListCtrl *m_pTypeList;
  wxStaticText *m_pTypeLabel;
  wxStaticText *m_pDescription;
  wxTextCtrl *m_pFileName;
  wxButton *m_pOK;
};
