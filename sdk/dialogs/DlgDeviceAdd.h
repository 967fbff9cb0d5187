#pragma once
// The form of a new master device: id, type (one of the listed kinds), IP address as four
// fields of 0 to 255, port and description. OK checks the fields and ends the modal run.
#include "platform/String.h"

#include <wx/dialog.h>

#include <array>

class wxComboBox;
class wxSpinCtrl;
class wxTextCtrl;

class CDlgDeviceAdd : public wxDialog {
public:
  static constexpr int kDialogId = 1030;
  enum Control {
    kIdType = 1010,
    kIdDeviceId = 1011,
    kIdIp = 1012,
    kIdPort = 1013,
    kIdDescription = 1014
  };

  explicit CDlgDeviceAdd(wxWindow *parent);

  // The OK button: the first failing check shows its message and keeps the form open; true
  // (and the run ends with OK) when every check passed.
  bool OnOK();
  // The texts, valid once OnOK passed.
  const CString &GetDeviceId() const { return m_strId; }
  const CString &GetDeviceType() const { return m_strType; }
  const CString &GetIp() const { return m_strIp; }
  const CString &GetPort() const { return m_strPort; }
  const CString &GetDescription() const { return m_strDescription; }

  wxComboBox *GetTypeBox() const { return m_pType; }
  wxSpinCtrl *GetIpField(int index) const { return m_ip[static_cast<size_t>(index)]; }

private:
  wxTextCtrl *m_pId;
  wxComboBox *m_pType;
  std::array<wxSpinCtrl *, 4> m_ip{};
  wxTextCtrl *m_pPort;
  wxTextCtrl *m_pDescription;
  CString m_strId, m_strType, m_strIp, m_strPort, m_strDescription;
};
