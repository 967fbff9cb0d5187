#include "app/DlgRemoveFile.h"

#include "app/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgRemoveFile::CDlgRemoveFile(wxWindow *parent, const CString &fileName)
    : wxDialog(parent, wxID_ANY, "Remove File") {
  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(
      new wxStaticText(this, wxID_ANY,
                       ToWx(fileName) + wxString::FromUTF8("\n\nREMOVE: 프로젝트에서 제외합니다."
                                                           "\nDELETE: 파일을 삭제합니다.")),
      0, wxALL, 10);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  for (const auto &[id, label] :
       {std::pair{kRemoveFileRemove, "REMOVE"}, std::pair{kRemoveFileDelete, "DELETE"},
        std::pair{static_cast<int>(wxID_CANCEL), "CANCEL"}}) {
    auto *button = new wxButton(this, id, label);
    button->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent &) { EndModal(id); });
    buttons->Add(button, 0, wxALL, 5);
  }
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
  SetEscapeId(wxID_CANCEL);
  SetSizerAndFit(top);
}
