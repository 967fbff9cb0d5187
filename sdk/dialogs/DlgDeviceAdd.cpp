/*
 * Builds the form's controls and turns their contents into texts for the caller. The constructor
 * lays out label and field pairs and routes the OK button to OnOK, which reads the controls,
 * stores the texts and runs its checks in a fixed order. The modal run ends with wxID_OK only
 * after OnOK returned true, so the getters are to be read after that result.
 */
#include "sdk/dialogs/DlgDeviceAdd.h"

#include "platform/Ui.h"
#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgDeviceAdd::CDlgDeviceAdd(wxWindow *parent)
    : wxDialog(parent, kDialogId, "Device Add", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU) {
  SetBackgroundColour(wxColour(50, 50, 50));
  // Two columns fill from left to right, so each label must be followed by exactly one item; the
  // four address fields share one box sizer for that reason.
  auto *grid = new wxFlexGridSizer(2, wxSize(8, 8));
  const auto label = [&](const char *text) {
    auto *shown = new wxStaticText(this, wxID_ANY, text);
    shown->SetForegroundColour(*wxWHITE);
    grid->Add(shown, 0, wxALIGN_CENTER_VERTICAL);
  };
  label("Device ID : ");
  m_pId = new wxTextCtrl(this, kIdDeviceId);
  grid->Add(m_pId, 1, wxEXPAND);
  label("Device Type : ");
  const wxString types[] = {"Quillmar", "IoT", "PLC"};
  m_pType = new wxComboBox(this, kIdType, wxString(), wxDefaultPosition, wxDefaultSize, 3, types,
                           wxCB_DROPDOWN | wxCB_SORT);
  grid->Add(m_pType, 1, wxEXPAND);
  label("IP : ");
  auto *ip = new wxBoxSizer(wxHORIZONTAL);
  for (size_t i = 0; i < m_ip.size(); ++i) {
    // The ids step by 100 (1012, 1112, 1212, 1312), which keeps them off kIdPort at 1013 and
    // kIdDescription at 1014.
    m_ip[i] = new wxSpinCtrl(this, kIdIp + static_cast<int>(i) * 100, wxString(), wxDefaultPosition,
                             FromDIP(wxSize(150, -1)), wxSP_ARROW_KEYS, 0, 255, 0);
    ip->Add(m_ip[i], 0, wxRIGHT, 2);
  }
  grid->Add(ip);
  label("PORT : ");
  m_pPort = new wxTextCtrl(this, kIdPort);
  grid->Add(m_pPort, 0);
  label("Description : ");
  m_pDescription =
      new wxTextCtrl(this, kIdDescription, wxString(), wxDefaultPosition, FromDIP(wxSize(300, -1)));
  grid->Add(m_pDescription, 1, wxEXPAND);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL | wxEXPAND, 16);
  top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 12);
  SetSizerAndFit(top);
  // The handler does not skip the event, so wxDialog's own OK handling, which would close the
  // form, does not run after a refusal.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent &) {
        if (OnOK())
          EndModal(wxID_OK);
      },
      wxID_OK);
}

bool CDlgDeviceAdd::OnOK() {
  const char16_t *refusal = nullptr;
  // Only a listed kind counts: a typed text is no type.
  const int chosen = m_pType->GetSelection();
  if (chosen == wxNOT_FOUND || m_pType->GetValue() != m_pType->GetString(chosen)) {
    refusal = u"Device Type is not set.";
  } else {
    // The box sorts its entries, so the index follows the sorted order: 0 is IoT, not Quillmar.
    // The text is therefore read from the box.
    m_strType = FromWx(m_pType->GetString(chosen));
    m_strIp.Format(u"%d.%d.%d.%d", m_ip[0]->GetValue(), m_ip[1]->GetValue(), m_ip[2]->GetValue(),
                   m_ip[3]->GetValue());
    m_strId = FromWx(m_pId->GetValue());
    m_strPort = FromWx(m_pPort->GetValue());
    m_strDescription = FromWx(m_pDescription->GetValue());
    bool noIp = true;
    for (const wxSpinCtrl *field : m_ip)
      noIp = noIp && field->GetValue() == 0;
    if (m_strId.IsEmpty())
      refusal = u"Device ID is empty.";
    else if (noIp)
      refusal = u"Device Ip is empty.";
    else if (m_strPort.IsEmpty())
      refusal = u"Device port number is empty.";
  }
  if (refusal == nullptr)
    return true;
  qm::MessageBox(refusal, CString(), qm::MB_OK);
  return false;
}
