#pragma once
// The modal "Custom Color" dialog: the two end colours of a contour chart's colour elevation,
// picked with the mouse on a hue field, read from and written back as colour elevation text
// ("hsla_elevation_r(h:h,s:s,l:l,a:a)").
#include "platform/String.h"

#include <wx/dialog.h>
#include <wx/gdicmn.h>

class wxMouseEvent;
class wxPanel;
class wxRadioButton;
class wxTextCtrl;

class DlgPalette : public wxDialog {
public:
  enum {
    ID_FIELD = 1138,
    ID_SATURATION_MODE = 1144,
    ID_LIGHT_MODE = 1145,
    ID_REFERENCE = 1146,
    ID_FROM = 1120,
    ID_TO = 1121,
    ID_HUE = 1140,
    ID_SATURATION = 1141,
    ID_LIGHTNESS = 1142,
    ID_ALPHA = 1143,
  };
  // One end of the ramp.
  struct End {
    int hue = 0;
    float saturation = 0;
    float lightness = 0;
    int alpha = 255;
    int red = 0;
    int green = 0;
    int blue = 0;
  };

  explicit DlgPalette(wxWindow *parent);

  // Reads a colour elevation text into the ends; an unknown function word changes nothing.
  void ParsePaletteText(const CString &text);
  // The text of the ends, also what "Ok" leaves as the result.
  CString BuildPaletteText() const;
  const CString &GetResultText() const { return m_strResult; }

  const End &GetEnd(int end) const { return m_end[end]; }
  wxPoint GetMarker(int end) const { return m_marker[end]; }
  float GetReference() const { return m_fReference; }
  int GetMode() const { return m_nMode; }
  int GetEditedEnd() const { return m_nEditedEnd; }
  wxPanel *GetField() const { return m_pField; }
  wxTextCtrl *GetEndBox(int id) const;

  // 0 saturation mode, 1 light mode.
  void OnModeRadio(int mode);
  void OnEndRadio(int end);
  void OnReferenceChanged();
  void OnPaletteOk();

private:
  void PlaceMarkers();
  void FillControls();
  void OnFieldMouse(wxMouseEvent &event);
  void EditAt(wxPoint point, bool clamp);
  void PaintField();

  End m_end[2];
  float m_fReference = 50;
  wxPoint m_marker[2];
  bool m_bDragging = false;
  int m_nMode = 0;
  int m_nEditedEnd = 0;
  CString m_strResult;
  wxPanel *m_pField;
  wxRadioButton *m_pMode[2];
  wxRadioButton *m_pEnd[2];
  wxTextCtrl *m_pReference;
  wxTextCtrl *m_pBoxes[4];
};
