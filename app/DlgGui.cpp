/*
 * Builds and runs a dialog that edits four groups of a contour chart's decorations. The values
 * live in member arrays indexed by Group: FillFromChart loads them from a chart, ShowFields puts
 * them into the controls, the handlers store edits, and ApplyToChart writes them to a chart. A
 * radio click stores visibility at once and a size is stored on Enter or loss of focus, but
 * colours stay in the pickers until Preview or Accept calls TakeColours. Editing a control changes
 * only the dialog's own state; the chart changes when ApplyToChart runs.
 */
#include "app/DlgGui.h"

#include "app/ParkedWork.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

struct GroupRow {
  const char *title;
  const char *label;
};
// Indexed by DlgGui::Group, so the rows must keep the order of that enum; the fixed length does
// not catch two rows that are swapped.
constexpr GroupRow kGroups[DlgGui::kGroupCount] = {
    {"Grid Property", "Stroke :"},
    {"Outline Property", "Stroke :"},
    {"Label Property", "Font :"},
    {"Value Property", "Font :"},
};

// Takes three bytes in the order red, green, blue; a null pointer gives black.
wxColour FromBytes(const unsigned char *rgb) {
  return rgb != nullptr ? wxColour(rgb[0], rgb[1], rgb[2]) : *wxBLACK;
}

// Shortest form with up to six significant digits.
wxString SizeText(float value) {
  CString text;
  text.Format(u"%g", static_cast<double>(value));
  return ToWx(text);
}

// Skips blanks at both ends and expects a decimal point whatever the user's locale: " 2.25 " gives
// 2.25. Text that is not a number, such as "abc", gives false and leaves value as it was.
bool ReadNumber(const wxString &text, double &value) {
  double number = 0;
  if (!text.Strip(wxString::both).ToCDouble(&number))
    return false;
  value = number;
  return true;
}

} // namespace

DlgGui::DlgGui(wxWindow *parent, CQMRView *view)
    : wxDialog(parent, 409, "Contour Layout"), m_pView(view) {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  for (int g = 0; g < kGroupCount; ++g) {
    auto *box = new wxStaticBoxSizer(wxVERTICAL, this, kGroups[g].title);
    wxWindow *parentBox = box->GetStaticBox();
    auto *radios = new wxBoxSizer(wxHORIZONTAL);
    // The ids run in pairs: Label, group 2, has On at 1120 + 2 * 2 = 1124 and Off at 1125.
    // wxRB_GROUP on each On button starts a new set, so choosing in one group leaves the others
    // alone.
    m_pRadio[g][0] = new wxRadioButton(parentBox, ID_FIRST_RADIO + 2 * g, "On", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
    m_pRadio[g][1] = new wxRadioButton(parentBox, ID_FIRST_RADIO + 2 * g + 1, "Off");
    radios->Add(m_pRadio[g][0], 0, wxRIGHT, 12);
    radios->Add(m_pRadio[g][1]);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parentBox, wxID_ANY, kGroups[g].label), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pSize[g] = new wxTextCtrl(parentBox, ID_FIRST_SIZE + g, wxEmptyString, wxDefaultPosition,
                                wxSize(70, -1), wxTE_PROCESS_ENTER);
    m_pColour[g] = new wxColourPickerCtrl(parentBox, ID_FIRST_COLOUR + g);
    row->Add(m_pSize[g], 0, wxRIGHT, 6);
    row->Add(m_pColour[g]);
    box->Add(radios, 0, wxALL, 4);
    box->Add(row, 0, wxALL, 4);
    sizer->Add(box, 0, wxEXPAND | wxALL, 4);

    // The handlers copy this value, because g moves on with the loop and is gone when they run.
    const Group group = static_cast<Group>(g);
    m_pRadio[g][0]->Bind(wxEVT_RADIOBUTTON,
                         [this, group](wxCommandEvent &) { OnVisibilityRadio(group, true); });
    m_pRadio[g][1]->Bind(wxEVT_RADIOBUTTON,
                         [this, group](wxCommandEvent &) { OnVisibilityRadio(group, false); });
    m_pSize[g]->Bind(wxEVT_TEXT_ENTER, [this, group](wxCommandEvent &) { OnSizeChanged(group); });
    m_pSize[g]->Bind(wxEVT_KILL_FOCUS, [this, group](wxFocusEvent &event) {
      OnSizeChanged(group);
      // The focus event has to go on to the text control, which does its own work when it loses
      // focus.
      event.Skip();
    });
  }
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *preview = new wxButton(this, ID_PREVIEW, "Preview");
  auto *accept = new wxButton(this, wxID_OK, "Accept");
  accept->SetDefault();
  buttons->Add(preview, 0, wxRIGHT, 6);
  buttons->Add(accept, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizerAndFit(sizer);

  preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnPreview(); });
  // The colours are stored first; Skip then lets wxDialog's own OK handling end the dialog, after
  // which ApplyToChart has the picked colours to write.
  accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent &event) {
    TakeColours();
    event.Skip();
  });
  // Until FillFromChart runs this shows the member defaults: every group Off with size 0.
  ShowFields();
}

void DlgGui::FillFromChart(CSvgNodePgTrendContour *chart) {
  RunWhileWorkerParked([&] {
    m_bVisible[Grid] = chart->Get_grid_visible();
    m_bVisible[Outline] = chart->Get_outline_visible();
    // One group stands for both axes. It is on only if both are visible, and takes the larger font
    // size and the y axis's colour: x visible at 10 with y hidden at 12 shows as Off and 12.
    m_bVisible[Label] = chart->Get_xaxis_visible() && chart->Get_yaxis_visible();
    m_bVisible[Value] = chart->Get_value_visible();
    m_fSize[Grid] = chart->Get_grid_stroke_width();
    m_fSize[Outline] = chart->Get_stroke_width();
    m_fSize[Label] = std::max(chart->Get_xaxis_font_size(), chart->Get_yaxis_font_size());
    m_fSize[Value] = chart->Get_value_font_size();
    m_colour[Grid] = FromBytes(chart->Get_grid_stroke());
    m_colour[Outline] = FromBytes(chart->Get_stroke());
    m_colour[Label] = FromBytes(chart->Get_yaxis_font_color());
    m_colour[Value] = FromBytes(chart->Get_value_font_color());
  });
  ShowFields();
}

void DlgGui::ApplyToChart(CSvgNodePgTrendContour *chart) const {
  RunWhileWorkerParked([&] {
    chart->Set_grid_visible(m_bVisible[Grid]);
    chart->Set_outline_visible(m_bVisible[Outline]);
    // Both axes receive the group's single flag, and below its single size and colour, so axes
    // that differed before are alike afterwards.
    chart->Set_xaxis_visible(m_bVisible[Label]);
    chart->Set_yaxis_visible(m_bVisible[Label]);
    chart->Set_value_visible(m_bVisible[Value]);
    chart->Set_grid_stroke_width(m_fSize[Grid]);
    chart->Set_stroke_width(m_fSize[Outline], false);
    chart->Set_xaxis_font_size(m_fSize[Label]);
    chart->Set_yaxis_font_size(m_fSize[Label]);
    chart->Set_value_font_size(m_fSize[Value]);
    const wxColour &grid = m_colour[Grid];
    const wxColour &outline = m_colour[Outline];
    const wxColour &label = m_colour[Label];
    const wxColour &value = m_colour[Value];
    chart->Set_grid_stroke(grid.Red(), grid.Green(), grid.Blue());
    chart->Set_stroke(outline.Red(), outline.Green(), outline.Blue(), false);
    chart->Set_xaxis_font_color(label.Red(), label.Green(), label.Blue());
    chart->Set_yaxis_font_color(label.Red(), label.Green(), label.Blue());
    chart->Set_value_font_color(value.Red(), value.Green(), value.Blue());
  });
}

// Radios follow the flags; a group's box and colour button are enabled only while it is on.
void DlgGui::UpdateControlStates() {
  for (int g = 0; g < kGroupCount; ++g) {
    // SetValue sends no radio event, so OnVisibilityRadio can call this without being called
    // again.
    m_pRadio[g][m_bVisible[g] ? 0 : 1]->SetValue(true);
    m_pSize[g]->Enable(m_bVisible[g]);
    m_pColour[g]->Enable(m_bVisible[g]);
  }
}

void DlgGui::ShowFields() {
  for (int g = 0; g < kGroupCount; ++g) {
    m_pSize[g]->ChangeValue(SizeText(m_fSize[g]));
    m_pColour[g]->SetColour(m_colour[g]);
  }
  UpdateControlStates();
}

// The pickers have no change handler, so m_colour lags behind them until this runs; ApplyToChart
// without it writes the colours stored before.
void DlgGui::TakeColours() {
  for (int g = 0; g < kGroupCount; ++g)
    m_colour[g] = m_pColour[g]->GetColour();
}

void DlgGui::OnVisibilityRadio(Group group, bool on) {
  m_bVisible[group] = on;
  UpdateControlStates();
}

// Text that is no number brings up a message, while a number of 0 or less is dropped without one.
// In both cases m_fSize keeps its old value.
void DlgGui::OnSizeChanged(Group group) {
  double value = 0;
  if (!ReadNumber(m_pSize[group]->GetValue(), value))
    qm::MessageBox(u"숫자를 입력하십시오.");
  else if (value > 0)
    m_fSize[group] = static_cast<float>(value);
  // Rewriting the boxes from the stored sizes is what undoes a refused entry: with 8 stored, "-1"
  // turns back into "8", while an accepted "2.250" becomes "2.25".
  for (int g = 0; g < kGroupCount; ++g)
    m_pSize[g]->ChangeValue(SizeText(m_fSize[g]));
}

void DlgGui::OnPreview() {
  TakeColours();
  // The chart the view's selection holds, as the command that opened the dialog took it.
  CSvgNodePgTrendContour *chart = nullptr;
  // The lookup finishes before ApplyToChart makes its own RunWhileWorkerParked call, so the two
  // calls do not nest.
  RunWhileWorkerParked([&] {
    CSvgNodeBase *node = qmrGetSelectOnlyObject(m_pView);
    if (node != nullptr &&
        (node->Get_pg_type() == DEF_NODE_PG_CONTOUR || node->Get_pg_type() == DEF_NODE_PG_CONTOUR2))
      chart = dynamic_cast<CSvgNodePgTrendContour *>(node);
  });
  // Stays null when nothing is selected or the selected node is not a contour chart; Preview then
  // changes nothing and does not redraw.
  if (chart != nullptr) {
    ApplyToChart(chart);
    qmrUpdateScreen(m_pView);
  }
}
