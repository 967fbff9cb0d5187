#include "app/DlgNewFile.h"

#include "app/WxText.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

struct KindRow {
  const char *label;
  const char16_t *extension;
};
constexpr KindRow kKinds[] = {{"Picture File(svg)", u".svg"},
                              {"HMI Library File(svg)", u".svg"},
                              {"Logic Library File(svg)", u".svg"},
                              {"Style File(qmrr)", u".qmrr"},
                              {"Global File(svg)", u".svg"}};

} // namespace

CDlgNewFile::CDlgNewFile(wxWindow *parent, bool projectForm)
    : wxDialog(parent, wxID_ANY, "New File") {
  auto *top = new wxBoxSizer(wxVERTICAL);
  m_pKind = new wxChoice(this, wxID_ANY);
  for (int i = 0; i < (projectForm ? 5 : 3); ++i)
    m_pKind->Append(kKinds[i].label);
  m_pKind->SetSelection(0);
  top->Add(m_pKind, 0, wxEXPAND | wxALL, 10);
  if (projectForm) {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Name :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pName = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, -1));
    row->Add(m_pName, 1, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  }
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
}

int CDlgNewFile::GetKind() const {
  return m_pKind->GetSelection();
}

void CDlgNewFile::SetKind(int kind) {
  if (kind >= 0 && kind < static_cast<int>(m_pKind->GetCount()))
    m_pKind->SetSelection(kind);
}

CString CDlgNewFile::GetFileName() const {
  if (m_pName == nullptr)
    return CString();
  CString name = FromWx(m_pName->GetValue());
  name.Trim();
  const int kind = GetKind();
  if (name.IsEmpty() || kind < 0)
    return CString();
  name.Replace(u' ', u'_');
  name.Replace(u'\t', u'_');
  CString extension(kKinds[kind].extension);
  if (name.GetLength() < extension.GetLength() ||
      name.Right(extension.GetLength()).CompareNoCase(extension) != 0)
    name += extension;
  return name;
}

void CDlgNewFile::SetEnteredName(const CString &name) {
  if (m_pName != nullptr)
    m_pName->SetValue(ToWx(name));
}
