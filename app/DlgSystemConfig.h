#pragma once
// The project's name and server settings (ID_SYSTEM_CONFIG): read through the library, edited in
// the modal dialog and written back on Accept, in a fixed order.
#include "platform/String.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <array>
#include <utility>
#include <vector>

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

// The dialog's control ids.
enum : int {
  IDC_CONFIG_DB = 1074,
  IDC_CONFIG_PROJECT = 1084,
  IDC_CONFIG_QMR_IP = 1085,
  IDC_CONFIG_QMR_PORT = 1086,
  IDC_CONFIG_QMR_STARTUP = 1089,
  IDC_CONFIG_WEB_IP = 1090,
  IDC_CONFIG_WEB_PORT = 1091,
  IDC_CONFIG_WEB_USE = 1092,
  IDC_CONFIG_QMR_USE = 1093,
  IDC_CONFIG_WEB_STARTUP = 1094,
  IDC_CONFIG_TIME = 1105,
};

inline constexpr char16_t kTextMissedIp[] = u"error : missed ip data.";
inline constexpr char16_t kTextIpOutOfRange[] = u"error : ip data out of range.";

// The values the dialog edits. A flag is 1 or 0.
struct SystemConfigValues {
  CString projectName;
  CString dbKind;
  CString timeMode;
  int linkUse = 0, linkStartup = 0;
  CString linkIp, linkPort;
  int webUse = 0, webStartup = 0;
  CString webIp, webPort;
};

// A configuration flag's text as a flag: 1 for "true" in any case and with blanks around it.
int ConfigFlag(const CString &text);
// The active project's values (empty texts and 0 flags without one).
SystemConfigValues ReadSystemConfig();
// The configuration keys and their values, in the order they are written.
std::vector<std::pair<CString, CString>> SystemConfigWrites(const SystemConfigValues &values);

// The parts of a dotted address ("10.0.0.1"; "." and " " separate, empty parts skipped).
enum class IpParse { Ok, Missing, OutOfRange };
IpParse ParseIpAddress(const CString &text, std::array<int, 4> &fields);

// Four fields of 0 to 255. Filled from a text, it gives back "%d.%d.%d.%d"; never filled nor
// typed into, it gives back the text it was opened with.
class CIpAddressCtrl : public wxPanel {
public:
  CIpAddressCtrl(wxWindow *parent, int id);

  // Keeps the text; fills the fields from it when it parses (its result).
  IpParse Open(const CString &text);
  // Whether every field holds 0 to 255 (an empty one counts as 0).
  bool FieldsValid() const;
  CString Text() const;
  bool IsFilled() const { return m_filled; }
  wxTextCtrl *Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

private:
  std::array<wxTextCtrl *, 4> m_fields{};
  CString m_openText;
  bool m_filled = false;
  bool m_typed = false;
};

class CDlgSystemConfig : public wxDialog {
public:
  CDlgSystemConfig(wxWindow *parent, const SystemConfigValues &values);

  // The values as Accept left them.
  const SystemConfigValues &Values() const { return m_values; }

  wxComboBox *DbBox() const { return m_db; }
  wxComboBox *TimeBox() const { return m_time; }
  CIpAddressCtrl *LinkAddress() const { return m_linkIp; }
  CIpAddressCtrl *WebAddress() const { return m_webIp; }
  wxCheckBox *Check(int id) const;
  wxTextCtrl *Text(int id) const;

private:
  void OnInitDialog(wxInitDialogEvent &event);
  void OnAccept(wxCommandEvent &event);
  void Fill();

  SystemConfigValues m_values;
  wxTextCtrl *m_project = nullptr;
  wxComboBox *m_db = nullptr;
  wxComboBox *m_time = nullptr;
  wxCheckBox *m_linkUse = nullptr, *m_linkStartup = nullptr;
  wxCheckBox *m_webUse = nullptr, *m_webStartup = nullptr;
  CIpAddressCtrl *m_linkIp = nullptr, *m_webIp = nullptr;
  wxTextCtrl *m_linkPort = nullptr, *m_webPort = nullptr;
};

// ID_SYSTEM_CONFIG: the dialog on the active project's values; on Accept the name and the nine
// keys are written and true comes back (the frame's clock then takes the time mode the library
// kept).
bool RunSystemConfigCommand(wxWindow *parent);
