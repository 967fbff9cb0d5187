/*
 * Reads the project's name and server settings as text, lets the user edit them in a modal dialog
 * and writes them back. RunSystemConfigCommand drives the path: ReadSystemConfig fills a value
 * struct, the dialog works on its own copy of it, and SystemConfigWrites turns the accepted copy
 * into ordered key and value pairs. Controls are filled when the dialog is initialised, not when
 * it is constructed, so InitDialog has to run before Accept. Texts that can't be shown, such as a
 * short address or a database kind outside the list, are carried through unchanged.
 */
#include "app/DlgSystemConfig.h"

#include "platform/WxText.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

constexpr unsigned kBoxFlags = qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;
const wxColour kBackground(50, 50, 50);
const wxColour kText(255, 255, 255);

// The database kinds the dialog names by lower-cased text; only the first is an item.
struct DbKindRow {
  const char16_t *lower;
  const char16_t *item;
};
// The first row is also the fallback for an unknown kind. The other items match nothing in the
// combo box, which leaves it unselected for those kinds.
constexpr DbKindRow kDbKinds[] = {
    {u"sqlite", u"SQLite"}, {u"mongodb", u"MongoDB"}, {u"mssql", u"MSSql"}, {u"oracle", u"Oracle"}};

// Works on a by-value copy, since Trim changes the text in place.
CString Trimmed(CString text) {
  text.Trim();
  return text;
}

CString Config(const char16_t *key) {
  return CString(qmrGetConfiguration(key));
}

// Anything but 1 is written as "false", so a stored " TRUE " is read as 1 and goes back as plain
// "true", while "yes" is read as 0 and goes back as "false".
const char16_t *FlagText(int flag) {
  return flag == 1 ? u"true" : u"false";
}

// The combo box's selected item, or keep when nothing is selected (typed text clears it).
CString SelectedOr(const wxComboBox *box, const CString &keep) {
  const int selection = box->GetSelection();
  return selection == wxNOT_FOUND ? keep : FromWx(box->GetString(static_cast<unsigned>(selection)));
}

// Ok shows nothing, so the result of opening an address can be passed in directly.
void ShowIpProblem(IpParse result) {
  if (result == IpParse::Missing)
    qm::MessageBox(kTextMissedIp, CString(), kBoxFlags);
  else if (result == IpParse::OutOfRange)
    qm::MessageBox(kTextIpOutOfRange, CString(), kBoxFlags);
}

} // namespace

// The whole trimmed text has to match: " TRUE " becomes "true" and gives 1, while "1", "yes" and
// "truer" give 0.
int ConfigFlag(const CString &text) {
  CString lower = Trimmed(text);
  lower.MakeLower();
  return lower == u"true" ? 1 : 0;
}

SystemConfigValues ReadSystemConfig() {
  SystemConfigValues values;
  values.projectName = qmrGetProjectName();
  // Trimmed because the dialog later compares the whole text with its table of kinds. Addresses,
  // ports and the time mode are kept exactly as stored.
  values.dbKind = Trimmed(Config(u"DB"));
  values.webUse = ConfigFlag(Config(u"WebServerUse"));
  values.webIp = Config(u"WebServerIP");
  values.webPort = Config(u"WebServerPort");
  values.webStartup = ConfigFlag(Config(u"WebServerStartup"));
  values.timeMode = Config(u"TimeMode");
  values.linkUse = ConfigFlag(Config(u"qmrServerUse"));
  values.linkIp = Config(u"qmrServerIP");
  values.linkPort = Config(u"qmrServerPort");
  values.linkStartup = ConfigFlag(Config(u"qmrServerStartup"));
  return values;
}

// A vector keeps the writing order, which a map would sort away. The project name isn't here
// because it has its own setter, and the database kind is left out, so the stored one stays as it
// is.
std::vector<std::pair<CString, CString>> SystemConfigWrites(const SystemConfigValues &values) {
  return {{u"WebServerIP", values.webIp},
          {u"WebServerPort", values.webPort},
          {u"WebServerUse", FlagText(values.webUse)},
          {u"WebServerStartup", FlagText(values.webStartup)},
          {u"qmrServerIP", values.linkIp},
          {u"qmrServerPort", values.linkPort},
          {u"qmrServerUse", FlagText(values.linkUse)},
          {u"qmrServerStartup", FlagText(values.linkStartup)},
          {u"TimeMode", values.timeMode}};
}

IpParse ParseIpAddress(const CString &text, std::array<int, 4> &fields) {
  std::vector<CString> parts;
  int position = 0;
  // Tokenize skips empty parts and makes the position negative once nothing is left, so the
  // position, not the returned text, ends the loop. "1..2.3.4" gives four parts.
  for (CString part = text.Tokenize(u". ", position); position >= 0;
       part = text.Tokenize(u". ", position))
    parts.push_back(part);
  if (parts.size() < fields.size())
    return IpParse::Missing;
  if (parts.size() > fields.size())
    return IpParse::OutOfRange;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The range is checked on the 64-bit value, before it is narrowed to int.
    const std::int64_t value = qm::ReadInt64(parts[i]);
    if (value < 0 || value > 255)
      return IpParse::OutOfRange;
    fields[i] = static_cast<int>(value);
  }
  return IpParse::Ok;
}

CIpAddressCtrl::CIpAddressCtrl(wxWindow *parent, int id) : wxPanel(parent, id) {
  auto *sizer = new wxBoxSizer(wxHORIZONTAL);
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (i > 0)
      sizer->Add(new wxStaticText(this, wxID_ANY, "."), 0, wxALIGN_CENTER_VERTICAL);
    auto *field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(48, -1),
                                 0, wxTextValidator(wxFILTER_DIGITS));
    // Three digits still allow up to 999, so the length limit doesn't replace the check in
    // FieldsValid.
    field->SetMaxLength(3);
    // Marks the control as edited, which decides what Text() returns. Skip() lets the event travel
    // on to other handlers.
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
      m_typed = true;
      event.Skip();
    });
    m_fields[i] = field;
    sizer->Add(field, 1);
  }
  SetSizer(sizer);
}

IpParse CIpAddressCtrl::Open(const CString &text) {
  m_openText = text;
  std::array<int, 4> fields{};
  const IpParse result = ParseIpAddress(text, fields);
  m_filled = result == IpParse::Ok;
  // ChangeValue sends no text event, so filling doesn't count as typing. A text that fails to
  // parse clears all four fields, even if some of its parts were read.
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    m_fields[i]->ChangeValue(m_filled ? wxString::Format("%d", fields[i]) : wxString());
  // Typing done before this opening no longer counts.
  m_typed = false;
  return result;
}

// Only the upper bound needs a check, as the digit filter keeps a minus sign from being typed and
// an empty field reads as 0.
bool CIpAddressCtrl::FieldsValid() const {
  for (const wxTextCtrl *field : m_fields)
    if (qm::ReadInt64(FromWx(field->GetValue())) > 255)
      return false;
  return true;
}

CString CIpAddressCtrl::Text() const {
  if (!m_filled && !m_typed)
    return m_openText;
  CString text;
  // A filled address is rebuilt from its fields, so "192 168 1 20" is returned with dots even when
  // nothing was edited.
  text.Format(u"%d.%d.%d.%d", static_cast<int>(qm::ReadInt64(FromWx(m_fields[0]->GetValue()))),
              static_cast<int>(qm::ReadInt64(FromWx(m_fields[1]->GetValue()))),
              static_cast<int>(qm::ReadInt64(FromWx(m_fields[2]->GetValue()))),
              static_cast<int>(qm::ReadInt64(FromWx(m_fields[3]->GetValue()))));
  return text;
}

// Builds and lays out the controls only; the values wait in m_values for OnInitDialog. The
// controls are children of the dialog, which deletes them.
CDlgSystemConfig::CDlgSystemConfig(wxWindow *parent, const SystemConfigValues &values)
    : wxDialog(parent, wxID_ANY, "System Configuration"), m_values(values) {
  SetBackgroundColour(kBackground);
  const auto label = [this](const char *text) {
    // Decoded as UTF-8 because the hint text below begins with a non-ASCII sign.
    auto *label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
    label->SetForegroundColour(kText);
    return label;
  };
  const auto check = [this](int id, const char *text) {
    auto *box = new wxCheckBox(this, id, text);
    box->SetForegroundColour(kText);
    return box;
  };
  m_project = new wxTextCtrl(this, IDC_CONFIG_PROJECT);
  // Without wxCB_READONLY the user can type any text here, which clears the selection; SelectedOr
  // covers that case on Accept.
  m_db = new wxComboBox(this, IDC_CONFIG_DB, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                        nullptr, wxCB_DROPDOWN);
  m_db->Append("SQLite");
  // The list is sorted, so its entries are looked up by text and not by a fixed index.
  m_time = new wxComboBox(this, IDC_CONFIG_TIME, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                          nullptr, wxCB_DROPDOWN | wxCB_SORT);
  m_time->Append("Simulation Time");
  m_time->Append("System Time");
  m_linkUse = check(IDC_CONFIG_QMR_USE, "QMR Server Use");
  m_linkStartup = check(IDC_CONFIG_QMR_STARTUP, "Auto Connect");
  m_linkIp = new CIpAddressCtrl(this, IDC_CONFIG_QMR_IP);
  m_linkPort = new wxTextCtrl(this, IDC_CONFIG_QMR_PORT);
  m_webUse = check(IDC_CONFIG_WEB_USE, "Web Server Use");
  m_webStartup = check(IDC_CONFIG_WEB_STARTUP, "Auto Connect");
  m_webIp = new CIpAddressCtrl(this, IDC_CONFIG_WEB_IP);
  m_webPort = new wxTextCtrl(this, IDC_CONFIG_WEB_PORT);

  auto *grid = new wxFlexGridSizer(4, wxSize(8, 6));
  grid->AddGrowableCol(1, 1);
  grid->AddGrowableCol(3, 1);
  // A null cell still takes a spacer, as the sizer fills its four columns in sequence and a
  // skipped cell would shift all that follow.
  const auto row = [&](wxWindow *a, wxWindow *b, wxWindow *c, wxWindow *d) {
    for (wxWindow *window : {a, b, c, d})
      if (window != nullptr)
        grid->Add(window, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
      else
        grid->AddSpacer(0);
  };
  row(label("Project :"), m_project, label("DB :"), m_db);
  row(label("Time :"), m_time, nullptr, nullptr);
  row(m_linkUse, m_linkStartup, nullptr, nullptr);
  row(label("QMR Server :"), m_linkIp, label("Port :"), m_linkPort);
  row(m_webUse, m_webStartup, nullptr, nullptr);
  row(label("Web Server :"), m_webIp, label("Port :"), m_webPort);
  row(nullptr, label("\u203b Do not set same qmr server ip"), nullptr, nullptr);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "Accept"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(buttons, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);
  // The size in dialog units follows the font; it is raised to the layout's minimum where that is
  // larger.
  wxSize size = ConvertDialogToPixels(wxSize(347, 198));
  size.IncTo(top->GetMinSize());
  SetSize(size);

  Bind(wxEVT_INIT_DIALOG, &CDlgSystemConfig::OnInitDialog, this);
  // Accept is handled here in place of wxDialog's own OK handling. Cancel has no binding and keeps
  // the default one.
  Bind(wxEVT_BUTTON, &CDlgSystemConfig::OnAccept, this, wxID_OK);
}

// Null when no child has the id or when it is not a check box.
wxCheckBox *CDlgSystemConfig::Check(int id) const {
  return wxDynamicCast(FindWindow(id), wxCheckBox);
}

wxTextCtrl *CDlgSystemConfig::Text(int id) const {
  return wxDynamicCast(FindWindow(id), wxTextCtrl);
}

// Covers the plain controls; the combo boxes and addresses need a lookup or parsing and are set in
// OnInitDialog.
void CDlgSystemConfig::Fill() {
  m_project->ChangeValue(ToWx(m_values.projectName));
  m_linkUse->SetValue(m_values.linkUse == 1);
  m_linkStartup->SetValue(m_values.linkStartup == 1);
  m_linkPort->ChangeValue(ToWx(m_values.linkPort));
  m_webUse->SetValue(m_values.webUse == 1);
  m_webStartup->SetValue(m_values.webStartup == 1);
  m_webPort->ChangeValue(ToWx(m_values.webPort));
}

void CDlgSystemConfig::OnInitDialog(wxInitDialogEvent &event) {
  // Lets the default initialisation of wxDialog run too.
  event.Skip();
  Fill();
  CString lower = m_values.dbKind;
  lower.MakeLower();
  const char16_t *item = kDbKinds[0].item;
  for (const DbKindRow &row : kDbKinds)
    if (lower == row.lower)
      item = row.item;
  // The search is case-sensitive against the table's spelling. "mssql" maps to "MSSql", which is
  // not in the list, so the selection is cleared and Accept keeps the stored kind; "other" falls
  // back to SQLite and is replaced by it.
  m_db->SetSelection(m_db->FindString(ToWx(item), true));
  // Any mode other than exactly "System Time", an empty one included, selects "Simulation Time",
  // and Accept then returns that text.
  m_time->SetSelection(
      m_time->FindString(m_values.timeMode == u"System Time" ? "System Time" : "Simulation Time"));
  // Each address fills on its own: a faulty one is reported and keeps its text.
  if (!m_values.webIp.IsEmpty())
    ShowIpProblem(m_webIp->Open(m_values.webIp));
  if (!m_values.linkIp.IsEmpty())
    ShowIpProblem(m_linkIp->Open(m_values.linkIp));
}

void CDlgSystemConfig::OnAccept(wxCommandEvent &) {
  // Both addresses are checked before m_values is touched, so a refused Accept leaves the dialog
  // open and the values as they were.
  if (!m_linkIp->FieldsValid() || !m_webIp->FieldsValid()) {
    qm::MessageBox(kTextIpOutOfRange, CString(), kBoxFlags);
    return;
  }
  m_values.projectName = FromWx(m_project->GetValue());
  m_values.linkUse = m_linkUse->GetValue() ? 1 : 0;
  m_values.linkStartup = m_linkStartup->GetValue() ? 1 : 0;
  m_values.linkPort = FromWx(m_linkPort->GetValue());
  m_values.webUse = m_webUse->GetValue() ? 1 : 0;
  m_values.webStartup = m_webStartup->GetValue() ? 1 : 0;
  m_values.webPort = FromWx(m_webPort->GetValue());
  m_values.dbKind = SelectedOr(m_db, m_values.dbKind);
  m_values.linkIp = m_linkIp->Text();
  m_values.webIp = m_webIp->Text();
  m_values.timeMode = SelectedOr(m_time, m_values.timeMode);
  // EndModal may only be called on a dialog that is running modally; otherwise the return code
  // alone records the acceptance.
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
}

bool RunSystemConfigCommand(wxWindow *parent) {
  CDlgSystemConfig dialog(parent, ReadSystemConfig());
  if (dialog.ShowModal() != wxID_OK)
    return false;
  const SystemConfigValues &values = dialog.Values();
  qmrSetProjectName(values.projectName);
  // The setter's result is not looked at, so one refused key doesn't stop the rest. True therefore
  // means that the user accepted, not that each value was taken over; the time mode has to be read
  // back from the library.
  for (const auto &[key, value] : SystemConfigWrites(values))
    qmrSetConfiguration(key, value);
  return true;
}
