/*
 * Asks whether to remove an item, delete it permanently or do nothing. Each button passes its
 * answer to Choose, which records it and ends the dialog with wxID_OK, cancel included, so the
 * answer has to be read from the recorded choice and not from the return code.
 */
#include "app/DlgRemoveFile.h"

#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgRemoveFile::CDlgRemoveFile(wxWindow *parent, const CString &itemName)
    : wxDialog(parent, 320, "REMOVE ITEM") {
  m_strMessage.Format(u"%s(을)를 제거하려면 [REMOVE]를 선택하세요. \n%s(을)를 영구적으로 "
                      u"삭제하려면 [DELETE]를 선택하십시요.",
                      itemName.GetString(), itemName.GetString());
  auto *message = new wxStaticText(this, kIdMessage, ToWx(m_strMessage));
  auto *remove = new wxButton(this, kIdRemove, "REMOVE");
  auto *erase = new wxButton(this, kIdDelete, "DELETE");
  // Escape and the close box press this button.
  auto *cancel = new wxButton(this, wxID_CANCEL, "CANCEL");
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(remove);
  buttons->Add(erase, 0, wxLEFT, 6);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(message, 0, wxALL, 10);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
  // Return picks removal, not the permanent deletion.
  remove->SetDefault();
  remove->SetFocus();

  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Choose(kRemove); });
  erase->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Choose(kDelete); });
  // Handling the press here without skipping it keeps wxDialog from ending with wxID_CANCEL.
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Choose(kNothing); });
}

void CDlgRemoveFile::Choose(int choice) {
  m_nChoice = choice;
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
