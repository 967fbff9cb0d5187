#include "app/DlgFind.h"

#include "app/WxText.h"

#include "sdk/project/QmrApi.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The list the running search fills: the library's callback carries no context of its own and
// is called on this thread before the search returns.
wxListBox *g_pSearchResults = nullptr;

// One hit: the file that holds the object and the object's path inside it.
void CollectHit(void *, int, const char16_t *file, const char16_t *path) {
  if (g_pSearchResults == nullptr)
    return;
  CString line(file != nullptr ? file : u"");
  line += u" : ";
  line += path != nullptr ? path : u"";
  g_pSearchResults->Append(ToWx(line));
}

} // namespace

CDlgFind::CDlgFind(wxWindow *parent)
    : wxDialog(parent, 355, "Find", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_pScope = new wxChoice(this, wxID_ANY);
  m_pText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1),
                           wxTE_PROCESS_ENTER);
  m_pMatchCase = new wxCheckBox(this, wxID_ANY, "Match case");
  m_pWholeText = new wxCheckBox(this, wxID_ANY, "Match whole text");
  auto *find = new wxButton(this, wxID_FIND, "Find");
  m_pResults = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 200));
  m_pCount = new wxStaticText(this, wxID_ANY, "0");

  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_pText, 1, wxEXPAND | wxRIGHT, 4);
  row->Add(find);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pScope, 0, wxEXPAND | wxALL, 4);
  sizer->Add(row, 0, wxEXPAND | wxALL, 4);
  sizer->Add(m_pMatchCase, 0, wxALL, 4);
  sizer->Add(m_pWholeText, 0, wxALL, 4);
  sizer->Add(m_pResults, 1, wxEXPAND | wxALL, 4);
  sizer->Add(m_pCount, 0, wxALL, 4);
  SetSizerAndFit(sizer);

  const auto search = [this](wxCommandEvent &) { SearchProject(FromWx(m_pText->GetValue())); };
  find->Bind(wxEVT_BUTTON, search);
  m_pText->Bind(wxEVT_TEXT_ENTER, search);
  FillScopeList(false);
}

void CDlgFind::FillScopeList(bool documentOpen) {
  m_pScope->Clear();
  if (documentOpen)
    m_pScope->Append("Current Picture");
  m_pScope->Append("Project Solution");
  m_pScope->SetSelection(0);
}

void CDlgFind::SearchProject(const CString &text) {
  m_pResults->Clear();
  m_pCount->SetLabel("0");
  m_pScope->SetStringSelection("Project Solution");
  m_pText->ChangeValue(ToWx(text));
  if (text.IsEmpty())
    return;
  g_pSearchResults = m_pResults;
  qmrSetFindObjectCallBack(CollectHit, text, !m_pMatchCase->GetValue(), m_pWholeText->GetValue());
  g_pSearchResults = nullptr;
  m_pCount->SetLabel(wxString::Format("%u", m_pResults->GetCount()));
}
