#pragma once
// The modal "Contour Layout" dialog: the grid lines, outline, axis labels and value labels of a
// contour chart switched on or off, with their line widths or font sizes and colours. The
// caller fills it from the chart and applies it after "Accept"; "Preview" applies it to the
// view's selected chart at once.
#include <wx/colour.h>
#include <wx/dialog.h>

class CQMRView;
class CSvgNodePgTrendContour;
class wxColourPickerCtrl;
class wxRadioButton;
class wxTextCtrl;

class DlgGui : public wxDialog {
public:
  // The decorations in their order on the dialog.
  enum Group { Grid, Outline, Label, Value, kGroupCount };
  enum {
    ID_FIRST_RADIO = 1120,  // On, Off of each group in turn: 1120 to 1127
    ID_FIRST_SIZE = 1032,   // 1032 to 1035
    ID_FIRST_COLOUR = 1128, // 1128 to 1131
    ID_PREVIEW = 1072,
  };

  DlgGui(wxWindow *parent, CQMRView *view);

  // The caller's fill from the chart, before the dialog is shown.
  void FillFromChart(CSvgNodePgTrendContour *chart);
  // Writes the flags, sizes and colours into the chart.
  void ApplyToChart(CSvgNodePgTrendContour *chart) const;

  // Takes the group's On (true) or Off radio.
  void OnVisibilityRadio(Group group, bool on);
  // Takes the box's number when it is above 0, else shows the size it had.
  void OnSizeChanged(Group group);
  // Applies the values to the view's selected contour chart and redraws the page.
  void OnPreview();

  bool IsVisible(Group group) const { return m_bVisible[group]; }
  float GetSize(Group group) const { return m_fSize[group]; }
  const wxColour &GetColour(Group group) const { return m_colour[group]; }
  wxTextCtrl *GetSizeBox(Group group) const { return m_pSize[group]; }
  wxColourPickerCtrl *GetColourButton(Group group) const { return m_pColour[group]; }
  wxRadioButton *GetRadio(Group group, bool on) const { return m_pRadio[group][on ? 0 : 1]; }

private:
  void UpdateControlStates();
  void ShowFields();
  void TakeColours();

  CQMRView *m_pView;
  bool m_bVisible[kGroupCount] = {};
  float m_fSize[kGroupCount] = {};
  wxColour m_colour[kGroupCount];
  wxRadioButton *m_pRadio[kGroupCount][2];
  wxTextCtrl *m_pSize[kGroupCount];
  wxColourPickerCtrl *m_pColour[kGroupCount];
};
