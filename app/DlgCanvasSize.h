#pragma once
// The canvas size dialog: the page's width and height, typed or taken from a preset in one of
// two orientations: "Portrait" the taller shape, "Landscape" the wider one, the page's own
// checked at opening. The caller reads GetWidth and GetHeight after IDOK.
#include <wx/dialog.h>

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class CDlgCanvasSize : public wxDialog {
public:
  enum : int { kIdWidth = 1032, kIdHeight = 1033, kIdPortrait = 1049, kIdLandscape = 1050 };
  enum : int { kIdPresets = 1051 };

  // width, height: the page's current size.
  CDlgCanvasSize(wxWindow *parent, float width, float height);

  // The fields, after IDOK.
  float GetWidth() const { return m_fWidthField; }
  float GetHeight() const { return m_fHeightField; }
  int GetOrientation() const { return m_nOrientation; }

  // A preset chosen in the list: the stored size becomes it ("Custom" keeps it).
  void OnPresetChanged();
  // A radio button: 0 (Portrait) shows the stored size taller than wide, 1 (Landscape) wider
  // than high; typed values give way.
  void OnOrientation(int orientation);
  // OK: both fields must be numbers; the dialog stays open otherwise.
  void OnOK();

  wxChoice *GetPresetList() const { return m_pPresets; }
  wxTextCtrl *GetWidthEdit() const { return m_pWidth; }
  wxTextCtrl *GetHeightEdit() const { return m_pHeight; }
  wxRadioButton *GetPortrait() const { return m_pPortrait; }
  wxRadioButton *GetLandscape() const { return m_pLandscape; }

private:
  void ShowStoredSize();

  float m_fStoredWidth;
  float m_fStoredHeight;
  float m_fWidthField;
  float m_fHeightField;
  int m_nOrientation;
  wxChoice *m_pPresets;
  wxTextCtrl *m_pWidth;
  wxTextCtrl *m_pHeight;
  wxRadioButton *m_pPortrait;
  wxRadioButton *m_pLandscape;
};
