/*
 * Builds the shared dialog, fills its list from the project's "IC" folder and keeps the name edit
 * in step with the selected row. On OK the typed name, not the row, counts: it is checked for
 * being empty and for path characters before the dialog closes. The static helpers turn a name
 * into its path and a file into the time shown beside it.
 */
#include "app/IcFileDialog.h"

#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kNameWidth = 210;
constexpr int kTimeWidth = 110;

} // namespace

CIcFileDialog::CIcFileDialog(wxWindow *parent, int templateId, const char *caption, int nameId,
                             const char *label, const char *okLabel, bool withDelete)
    : wxDialog(parent, templateId, caption) {
  m_pName = new wxTextCtrl(this, nameId, wxString(), wxDefaultPosition, wxSize(200, -1));
  m_pList = new wxListCtrl(this, kIdFileList, wxDefaultPosition, wxSize(340, 220),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  m_pList->InsertColumn(kColName, "IC FILENAME", wxLIST_FORMAT_LEFT, kNameWidth);
  m_pList->InsertColumn(kColTime, "DATE/TIME", wxLIST_FORMAT_LEFT, kTimeWidth);
  auto *ok = new wxButton(this, wxID_OK, okLabel);
  ok->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  row->Add(m_pName, 1, wxEXPAND | wxRIGHT, 4);
  row->Add(new wxStaticText(this, wxID_ANY, ".ic"), 0, wxALIGN_CENTER_VERTICAL);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  if (withDelete)
    buttons->Add(new wxButton(this, kIdDelete, "Delete"), 0, wxRIGHT, 6);
  buttons->Add(ok);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 0, wxEXPAND | wxALL, 8);
  column->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  // Filled before the handlers are bound, so this first fill cannot trigger them.
  FillFileList();
  m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent &) { OnListClick(); });
  // Losing the selection is handled as well, so that the edit is emptied when no row is left
  // selected.
  m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent &) { OnListClick(); });
  // The event is not skipped, so the dialog's standard OK handling does not run and a refused name
  // leaves the dialog open.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
}

CString CIcFileDialog::FormatFileTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  CString text;
  // tm_mon counts from 0 and tm_year from 1900: 6 and 124 give 07 and 2024.
  text.Format(u"%02d/%02d/%d  %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
              local.tm_hour, local.tm_min);
  return text;
}

std::time_t CIcFileDialog::FileCreationTime(const CString &path) {
  const std::string native = qm::NativePath(path).string();
  struct statx info {};
  if (statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
    return 0;
  // The call can succeed on a file system that records no birth time; the mask tells whether the
  // field was filled.
  if ((info.stx_mask & STATX_BTIME) != 0)
    return std::time_t(info.stx_btime.tv_sec);
  return std::time_t(info.stx_mtime.tv_sec);
}

CString CIcFileDialog::IcFilePath(const CString &name) {
  CString path;
  // The project path must end with its separator, as "IC" is joined straight to it.
  path.Format(u"%sIC\\%s.ic", qmrGetProjectPath(), name.GetString());
  return path;
}

CString CIcFileDialog::NameFault(const CString &name) {
  // The loop stops at the first bad character, so "a\b" fails at index 1. A null character is
  // refused because it would cut the path short. An empty name counts as plain here; OnOK turns it
  // away before.
  bool plain = name != u"." && name != u"..";
  for (int i = 0; plain && i < name.GetLength(); ++i)
    plain = name[i] != u'\\' && name[i] != u'/' && name[i] != u'\0';
  if (plain)
    return CString();
  CString text;
  text.Format(u"error : invalid ic file name (%s)", name.GetString());
  return text;
}

void CIcFileDialog::FillFileList() {
  m_pList->DeleteAllItems();
  CString folder;
  folder.Format(u"%sIC\\", qmrGetProjectPath());
  for (const CString &file : qm::FindFiles(folder + u"*.ic")) {
    // Drops the three characters of ".ic": "start.ic" is listed as "start".
    const long row =
        m_pList->InsertItem(m_pList->GetItemCount(), ToWx(file.Left(file.GetLength() - 3)));
    m_pList->SetItem(row, kColTime, ToWx(FormatFileTime(FileCreationTime(folder + file))));
  }
}

void CIcFileDialog::OnListClick() {
  // The search starts before the first row and gives -1 when nothing is selected.
  const long row = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  m_strFileName = row < 0 ? CString() : FromWx(m_pList->GetItemText(row, kColName));
  // ChangeValue sets the text without sending a text event.
  m_pName->ChangeValue(ToWx(m_strFileName));
}

void CIcFileDialog::OnOK() {
  m_strFileName = FromWx(m_pName->GetValue());
  // Trimmed only to find a name of nothing but blanks; the name returned keeps its spaces as
  // typed.
  CString trimmed = m_strFileName;
  trimmed.Trim(u" \t");
  if (trimmed.IsEmpty()) {
    qm::MessageBox(u"입력된 파일정보가 없습니다.", CString(), qm::MB_OK);
    return;
  }
  const CString fault = NameFault(m_strFileName);
  if (!fault.IsEmpty()) {
    qm::MessageBox(fault, CString(), qm::MB_OK);
    return;
  }
  // EndDialog merely hides a dialog that is not modal, so the return code is set separately.
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
