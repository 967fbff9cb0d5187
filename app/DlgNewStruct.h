#pragma once
// The struct declaration dialog: a struct name and an ordered list of members (type, name with
// optional dimensions, initial value, description) edited in memory. On IDOK the caller passes
// the name and GetMemberList() to the project while the dialog still lives.
#include "platform/String.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class wxButton;
class wxChoice;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

// One member as the dialog builds it: the library's member record, four fixed-size texts.
using StructMemberDecl = QmrStructMemberDeclaration;

class CDlgNewStruct : public wxDialog {
public:
  enum : int { kIdType = 1028, kIdName = 1038, kIdInitial = 1034, kIdDescription = 1035 };
  enum : int { kIdAdd = 1036, kIdModify = 1037, kIdDelete = 1039, kIdStructName = 1040 };
  enum : int { kIdMembers = 1041, kIdTarget = 1044 };
  enum Column : int { kColType, kColVariable, kColInitial, kColDescription };
  static constexpr int kItemHeaderFile = 4;

  // Add mode, "double" selected. headerFile: the global file, "global\<file name>".
  CDlgNewStruct(wxWindow *parent, int itemKind, const CString &headerFile);
  ~CDlgNewStruct() override;

  // Modify mode for the file's struct of that name: its members are listed.
  void SetModifyMode(const CString &structName);

  CString GetStructName() const { return m_strStructName; }
  // The members in display order, for qmrAddGlobalStruct and qmrModifyGlobalStruct; valid
  // while the dialog lives and its list is unchanged.
  const QmrPtrList *GetMemberList();
  const std::vector<std::unique_ptr<StructMemberDecl>> &GetMembers() const { return m_members; }

  void OnAdd();
  void OnModify();
  void OnDelete();
  // A click on a row: its cells come into the edits and it becomes the target.
  void OnRowClicked(int row);
  void OnOK();

  wxChoice *GetTypeList() const { return m_pType; }
  wxTextCtrl *GetNameEdit() const { return m_pName; }
  wxTextCtrl *GetInitialEdit() const { return m_pInitial; }
  wxTextCtrl *GetDescriptionEdit() const { return m_pDescription; }
  wxTextCtrl *GetStructNameEdit() const { return m_pStructName; }
  wxListCtrl *GetMemberRows() const { return m_pMembers; }
  wxStaticText *GetTarget() const { return m_pTarget; }

private:
  void ReadControls();
  void WriteControls();
  // The selected type entry, after the checks of ADD and Modify (type, name, an initial value
  // that fits a basic type); false when one failed.
  bool CheckTypeAndName(CString &type);
  void AppendRow(const StructMemberDecl &member);
  void ShowRow(long row, const StructMemberDecl &member);
  StructMemberDecl *FindMember(const CString &name);

  int m_nItemKind;
  CString m_strHeaderFile;
  bool m_bModify = false;
  CString m_strOldStructName;
  CString m_strTargetName;
  int m_nClickedRow = -1;
  CString m_strName;
  CString m_strInitial;
  CString m_strDescription;
  CString m_strStructName;
  std::vector<std::unique_ptr<StructMemberDecl>> m_members;
  std::vector<void *> m_memberPointers;
  QmrPtrList m_memberList{0, nullptr};
  wxChoice *m_pType;
  wxTextCtrl *m_pName;
  wxTextCtrl *m_pInitial;
  wxTextCtrl *m_pDescription;
  wxTextCtrl *m_pStructName;
  wxListCtrl *m_pMembers;
  wxStaticText *m_pTarget;
  wxButton *m_pOK;
};
