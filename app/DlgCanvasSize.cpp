/*
 * Lets the user set a page's width and height by typing them, by picking a paper size, or by
 * turning the page between portrait and landscape. Two pairs of numbers are kept apart: the stored
 * size, which comes from the constructor or the last preset, and the field size, which the getters
 * return. Picking from the list or an orientation button rewrites the fields from the stored size,
 * so typed numbers count only when OK is the next step. OK parses both fields, and copies them
 * into the field size before it closes the dialog.
 */
#include "app/DlgCanvasSize.h"

#include "platform/WxText.h"

#include "platform/Ui.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <system_error>

namespace {

// Sizes are listed wide side first, but ShowStoredSize sorts the two numbers itself, so the
// orientation shown does not depend on that order.
struct Preset {
  const char *name;
  float width, height;
};
constexpr Preset kPresets[] = {
    {"On-screen Show (16:9)", 960.0f, 540.0189f},
    {"On-screen Show (4:3)", 960.0f, 720.0f},
    {"Letter Paper (8.5x11 in)", 960.0f, 720.0f},
    {"Ledger Paper (11x17 in)", 1278.6521f, 959.0174f},
    {"A3 Paper (297x420 mm)", 1344.0001f, 1008.00006f},
    {"A4 Paper (210x297 mm)", 1040.0127f, 720.0f},
    {"B4(ISO) Paper (250x353 mm)", 1136.6552f, 852.51025f},
    {"B5(ISO) Paper (176x250 mm)", 752.65515f, 564.51025f},
};
// Must differ from the preset names: OnPresetChanged finds no match for it and so keeps the stored
// size.
constexpr const char *kCustom = "Custom";

// The shortest text that reads back as the same float.
wxString FloatText(float value) {
  // The shortest form of a float fits easily in 32 characters, so the error code needs no check.
  // 540.0189f comes out as "540.0189" and 960.0f as "960".
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return wxString::FromUTF8(buffer, std::size_t(result.ptr - buffer));
}

// The whole field as a number (blanks around it allowed); false for anything else.
bool ReadFloat(const wxString &text, float &value) {
  std::string digits = text.utf8_string();
  const auto first = digits.find_first_not_of(" \t");
  const auto last = digits.find_last_not_of(" \t");
  // An empty or blank field has no first character to keep; without this exit the substr below
  // would start at npos and throw.
  if (first == std::string::npos)
    return false;
  // " 1234.5 " has its first non-blank at 1 and its last at 6, so six characters from index 1
  // remain: "1234.5".
  digits = digits.substr(first, last - first + 1);
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character that cannot belong to the number. "12px" parses as 12
  // with the pointer left at "p", so the end test rejects it; "abc" fails through the error code.
  return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

} // namespace

// A square page counts as landscape, because portrait (0) needs the height to be strictly greater.
// 800 x 600 opens as 1, 1080 x 1920 as 0.
CDlgCanvasSize::CDlgCanvasSize(wxWindow *parent, float width, float height)
    : wxDialog(parent, 326, "Canvas Size"), m_fStoredWidth(width), m_fStoredHeight(height),
      m_fWidthField(width), m_fHeightField(height), m_nOrientation(height > width ? 0 : 1) {
  m_pPresets = new wxChoice(this, kIdPresets);
  m_pWidth = new wxTextCtrl(this, kIdWidth);
  m_pHeight = new wxTextCtrl(this, kIdHeight);
  auto *orientation = new wxStaticBoxSizer(wxVERTICAL, this, "Orientation");
  // wxRB_GROUP starts the pair; the landscape button, created next without it, joins the same
  // group.
  m_pPortrait = new wxRadioButton(orientation->GetStaticBox(), kIdPortrait, "Portrait",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_pLandscape = new wxRadioButton(orientation->GetStaticBox(), kIdLandscape, "Landscape");
  orientation->Add(m_pPortrait, 0, wxALL, 4);
  orientation->Add(m_pLandscape, 0, wxALL, 4);
  auto *ok = new wxButton(this, wxID_OK, wxString::FromUTF8("확인"));
  ok->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("취소"));

  auto *grid = new wxFlexGridSizer(3, wxSize(6, 6));
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Width :"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pWidth, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "DPI"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(this, wxID_ANY, "Height :"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pHeight, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "DPI"), 0, wxALIGN_CENTER_VERTICAL);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(ok);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, "Canvas sized for:"), 0, wxLEFT | wxTOP, 8);
  column->Add(m_pPresets, 0, wxEXPAND | wxALL, 8);
  column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(orientation, 0, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  for (const Preset &preset : kPresets)
    m_pPresets->Append(preset.name);
  m_pPresets->Append(kCustom);
  // "Custom" follows the presets, so its index equals their count. It is selected even when the
  // page happens to have a preset's size.
  m_pPresets->SetSelection(int(std::size(kPresets)));
  m_pPortrait->SetValue(m_nOrientation == 0);
  m_pLandscape->SetValue(m_nOrientation == 1);
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  m_pWidth->ChangeValue(FloatText(m_fWidthField));
  m_pHeight->ChangeValue(FloatText(m_fHeightField));

  m_pPresets->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnPresetChanged(); });
  m_pPortrait->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { OnOrientation(0); });
  m_pLandscape->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { OnOrientation(1); });
  // The handler does not skip the event, so wxDialog's own OK handling does not run and bad input
  // can keep the dialog open. Cancel is left to wxDialog.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
}

// Sorts the stored size into a long and a short side and gives the long one to the height in
// portrait. A stored 960 x 540.0189 shows as 540.0189 x 960 there. The stored size itself stays
// unsorted.
void CDlgCanvasSize::ShowStoredSize() {
  const float wide = std::max(m_fStoredWidth, m_fStoredHeight);
  const float narrow = std::min(m_fStoredWidth, m_fStoredHeight);
  m_fWidthField = m_nOrientation == 0 ? narrow : wide;
  m_fHeightField = m_nOrientation == 0 ? wide : narrow;
  m_pWidth->ChangeValue(FloatText(m_fWidthField));
  m_pHeight->ChangeValue(FloatText(m_fHeightField));
}

// The refresh at the end runs even without a match, so choosing "Custom" also discards typed
// numbers and brings the stored size back.
void CDlgCanvasSize::OnPresetChanged() {
  const wxString chosen = m_pPresets->GetStringSelection();
  for (const Preset &preset : kPresets)
    if (chosen == preset.name) {
      m_fStoredWidth = preset.width;
      m_fStoredHeight = preset.height;
    }
  ShowStoredSize();
}

void CDlgCanvasSize::OnOrientation(int orientation) {
  m_nOrientation = orientation;
  // Both buttons are set here so that a call from code leaves them as a click would.
  m_pPortrait->SetValue(orientation == 0);
  m_pLandscape->SetValue(orientation == 1);
  ShowStoredSize();
}

// Parses into locals first, so a bad height cannot leave a new width behind in the members. The
// orientation is not derived again from the typed numbers.
void CDlgCanvasSize::OnOK() {
  float width = 0.0f;
  float height = 0.0f;
  if (!ReadFloat(m_pWidth->GetValue(), width) || !ReadFloat(m_pHeight->GetValue(), height)) {
    qm::MessageBox(u"Please enter a number.", CString(), qm::MB_OK);
    return;
  }
  m_fWidthField = width;
  m_fHeightField = height;
  // EndDialog merely hides a dialog that is not modal, so the return code is set separately for
  // callers that read it then.
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
