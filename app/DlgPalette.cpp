/*
 * Lets the user set the two ends of a colour ramp on a field with hue across and saturation or
 * lightness down. The ends hold the state: parsing a text or pressing and dragging on the field
 * changes them, and the markers, boxes and painted field are brought up to date from there. HSL
 * and alpha drive the markers and the written text, while red, green and blue are derived or
 * parsed alongside. The mode decides what the vertical axis means, and the reference value
 * supplies the component that the field holds constant. "Ok" turns the ends into the result text
 * before closing.
 */
#include "app/DlgPalette.h"

#include "platform/WxText.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/core/ColorParser.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tells the parser which colour space the arguments are in and whether a fourth one, alpha, is
// required. Single stands for the plain colour functions, whose arguments are not read.
enum class PaletteKind { Hsl, Hsla, Rgb, Rgba, Single };
struct FunctionRow {
  const char16_t *word;
  PaletteKind kind;
};
// Compared as whole words against lowercased input, so entries must be lower case and their order
// does not matter. The "_r" and "_l" forms are read alike.
constexpr FunctionRow kFunctions[] = {
    {u"hsl_elevation_r", PaletteKind::Hsl},
    {u"hsl_elevation_l", PaletteKind::Hsl},
    {u"hsla_elevation_r", PaletteKind::Hsla},
    {u"hsla_elevation_l", PaletteKind::Hsla},
    {u"rgb_elevation", PaletteKind::Rgb},
    {u"rgba_elevation", PaletteKind::Rgba},
    {u"rgb", PaletteKind::Single},
    {u"rgba", PaletteKind::Single},
    {u"hsl", PaletteKind::Single},
    {u"hsla", PaletteKind::Single},
};

// One image column per degree of hue and one row per percent; PaintField stretches the result to
// the panel.
constexpr int kFieldWidth = 360;
constexpr int kFieldHeight = 100;
constexpr int kMarkerRadius = 5;
constexpr double kArrowLength = 12.0;

// The two ends' texts of a value token: "a:b" or one value for both.
void SplitToken(const CString &token, CString &first, CString &second) {
  // Splits at the first colon: "0:240" gives "0" and "240", and a plain "50" goes to both ends.
  const int colon = token.Find(u':');
  if (colon < 0) {
    first = second = token;
    return;
  }
  first = token.Left(colon);
  second = token.Mid(colon + 1);
}

HslColor ToHsl(const DlgPalette::End &end) {
  return HslColor{end.hue, end.saturation, end.lightness, static_cast<unsigned char>(end.alpha)};
}

// Red, green and blue of the end's HSL.
void ConvertEndColour(DlgPalette::End &end) {
  // Alpha passes through a byte on the way in and out, so the end leaves here with alpha within 0
  // to 255.
  unsigned char rgba[4] = {};
  HslToRgb(rgba, ToHsl(end));
  end.red = rgba[0];
  end.green = rgba[1];
  end.blue = rgba[2];
  end.alpha = rgba[3];
}

// Works from HSL, not the stored red, green and blue, which the parser sets to 0 for a plain
// colour function. Inverting makes the marker stand out from the colour beneath it.
wxColour InvertedColour(const DlgPalette::End &end) {
  unsigned char rgba[4] = {};
  HslToRgb(rgba, HslColor{end.hue, end.saturation, end.lightness, 255});
  return wxColour(255 - rgba[0], 255 - rgba[1], 255 - rgba[2]);
}

CString IntText(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

} // namespace

DlgPalette::DlgPalette(wxWindow *parent) : wxDialog(parent, 408, "Custom Color") {
  m_pField = new wxPanel(this, ID_FIELD, wxDefaultPosition, ConvertDialogToPixels(wxSize(323, 156)),
                         wxBORDER_SIMPLE);
  // wxAutoBufferedPaintDC requires this background style on the window it paints.
  m_pField->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_pField->SetCursor(wxCursor(wxCURSOR_CROSS));
  m_pMode[0] = new wxRadioButton(this, ID_SATURATION_MODE, "on", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
  m_pMode[1] = new wxRadioButton(this, ID_LIGHT_MODE, "off");
  m_pReference = new wxTextCtrl(this, ID_REFERENCE, wxEmptyString, wxDefaultPosition,
                                wxSize(60, -1), 0, wxTextValidator(wxFILTER_DIGITS));
  // A new wxRB_GROUP starts here, so choosing an end does not clear the chosen mode.
  m_pEnd[0] =
      new wxRadioButton(this, ID_FROM, "From", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_pEnd[1] = new wxRadioButton(this, ID_TO, "To");
  const char *names[] = {"H", "S", "L", "A"};
  auto *side = new wxFlexGridSizer(2, 4, 6);
  side->Add(new wxStaticText(this, wxID_ANY, "Saturation Mode"), 0, wxALIGN_CENTER_VERTICAL);
  side->Add(m_pMode[0]);
  side->Add(new wxStaticText(this, wxID_ANY, "Light Mode"), 0, wxALIGN_CENTER_VERTICAL);
  side->Add(m_pMode[1]);
  side->Add(new wxStaticText(this, wxID_ANY, "Reference value"), 0, wxALIGN_CENTER_VERTICAL);
  side->Add(m_pReference);
  side->Add(m_pEnd[0]);
  side->Add(m_pEnd[1]);
  for (int i = 0; i < 4; ++i) {
    // Relies on the four box ids being consecutive in the order H, S, L, A; GetEndBox uses the
    // same offset.
    m_pBoxes[i] = new wxTextCtrl(this, ID_HUE + i, wxEmptyString, wxDefaultPosition, wxSize(60, -1),
                                 wxTE_READONLY);
    side->Add(new wxStaticText(this, wxID_ANY, names[i]), 0, wxALIGN_CENTER_VERTICAL);
    side->Add(m_pBoxes[i]);
  }
  auto *ok = new wxButton(this, wxID_OK, "Ok");
  ok->SetDefault();
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  auto *right = new wxBoxSizer(wxVERTICAL);
  right->Add(side);
  right->AddStretchSpacer();
  right->Add(buttons, 0, wxALIGN_RIGHT | wxTOP, 8);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_pField, 0, wxALL, 6);
  row->Add(right, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(row);

  m_pField->Bind(wxEVT_PAINT, [this](wxPaintEvent &) { PaintField(); });
  m_pField->Bind(wxEVT_LEFT_DOWN, &DlgPalette::OnFieldMouse, this);
  m_pField->Bind(wxEVT_MOTION, &DlgPalette::OnFieldMouse, this);
  m_pField->Bind(wxEVT_LEFT_UP, &DlgPalette::OnFieldMouse, this);
  // The capture is already gone when this arrives, so just the flag is cleared; releasing the
  // mouse here would be an error.
  m_pField->Bind(wxEVT_MOUSE_CAPTURE_LOST,
                 [this](wxMouseCaptureLostEvent &) { m_bDragging = false; });
  for (int i = 0; i < 2; ++i) {
    m_pMode[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent &) { OnModeRadio(i); });
    m_pEnd[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent &) { OnEndRadio(i); });
  }
  m_pReference->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { OnReferenceChanged(); });
  // The event is not skipped, so wxDialog's own OK handling does not run and OnPaletteOk does the
  // closing.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnPaletteOk(); });
  // Comes after the layout because markers are scaled by the field's client size.
  PlaceMarkers();
  FillControls();
}

wxTextCtrl *DlgPalette::GetEndBox(int id) const {
  return id >= ID_HUE && id <= ID_ALPHA ? m_pBoxes[id - ID_HUE] : nullptr;
}

void DlgPalette::ParsePaletteText(const CString &text) {
  int pos = 0;
  // Each Tokenize call moves the position on; -1 afterwards means that no token was found, and the
  // loop below drops that result.
  CString word = text.Tokenize(u", ()", pos);
  word.MakeLower();
  const FunctionRow *row = nullptr;
  for (const FunctionRow &candidate : kFunctions)
    if (word == candidate.word)
      row = &candidate;
  if (row == nullptr)
    return;
  // The arguments are ignored: both ends become hue 0, saturation 100, lightness 50 whatever the
  // colour given. Alpha keeps its value.
  if (row->kind == PaletteKind::Single) {
    for (End &end : m_end) {
      end.hue = 0;
      end.saturation = 100;
      end.lightness = 50;
      end.red = end.green = end.blue = 0;
    }
  } else {
    const bool hsl = row->kind == PaletteKind::Hsl || row->kind == PaletteKind::Hsla;
    const bool alpha = row->kind == PaletteKind::Hsla || row->kind == PaletteKind::Rgba;
    const int count = alpha ? 4 : 3;
    std::vector<CString> tokens;
    for (int i = 0; i < count && pos != -1; ++i) {
      CString token = text.Tokenize(u", ()", pos);
      if (pos == -1)
        break;
      tokens.push_back(token);
    }
    // Too few arguments are not filled in from defaults. "hsl_elevation_r(30,60)" has two of
    // three, so both ends get 0 for hue, saturation, lightness and alpha.
    if (static_cast<int>(tokens.size()) < count) {
      for (End &end : m_end) {
        if (hsl) {
          end.hue = 0;
          end.saturation = end.lightness = 0;
        } else {
          end.red = end.green = end.blue = 0;
        }
        end.alpha = 0;
      }
    } else {
      // A token holds one component for both ends, so the tokens are regrouped here into one set
      // of components per end.
      CString first[4];
      CString second[4];
      for (int i = 0; i < count; ++i)
        SplitToken(tokens[static_cast<std::size_t>(i)], first[i], second[i]);
      for (int e = 0; e < 2; ++e) {
        const CString *parts = e == 0 ? first : second;
        End &end = m_end[e];
        if (hsl) {
          end.hue = qm::ReadInt(parts[0]);
          end.saturation = static_cast<float>(qm::ReadDouble(parts[1]));
          end.lightness = static_cast<float>(qm::ReadDouble(parts[2]));
          if (alpha)
            end.alpha = qm::ReadInt(parts[3]);
          ConvertEndColour(end);
        } else {
          end.red = qm::ReadInt(parts[0]);
          end.green = static_cast<int>(qm::ReadDouble(parts[1]));
          end.blue = static_cast<int>(qm::ReadDouble(parts[2]));
          if (alpha)
            end.alpha = qm::ReadInt(parts[3]);
          // The components wrap to a byte for the conversion, but the end keeps red, green and
          // blue as read: 300 stays in end.red and counts as 44 for the HSL. Alpha is replaced by
          // the wrapped value.
          const unsigned char rgba[4] = {static_cast<unsigned char>(end.red & 0xFF),
                                         static_cast<unsigned char>(end.green & 0xFF),
                                         static_cast<unsigned char>(end.blue & 0xFF),
                                         static_cast<unsigned char>(end.alpha & 0xFF)};
          const HslColor hslColour = RgbToHsl(rgba);
          end.hue = hslColour.hue;
          end.saturation = hslColour.saturation;
          end.lightness = hslColour.lightness;
          end.alpha = hslColour.alpha;
        }
      }
    }
  }
  PlaceMarkers();
  FillControls();
  m_pField->Refresh();
}

CString DlgPalette::BuildPaletteText() const {
  CString text;
  // The function word is fixed, so text read as RGB or as an "_l" form is written back in this
  // form. Pairs go component by component, first end before second. The casts cut fractions, so a
  // lightness of 8.6 is written as 8.
  text.Format(u"hsla_elevation_r(%d:%d,%d:%d,%d:%d,%d:%d)", m_end[0].hue, m_end[1].hue,
              static_cast<int>(m_end[0].saturation), static_cast<int>(m_end[1].saturation),
              static_cast<int>(m_end[0].lightness), static_cast<int>(m_end[1].lightness),
              m_end[0].alpha, m_end[1].alpha);
  return text;
}

// Hue across; saturation (from the top) or lightness (from the top) down.
void DlgPalette::PlaceMarkers() {
  const wxSize size = m_pField->GetClientSize();
  const double w = size.x;
  const double h = size.y;
  for (int e = 0; e < 2; ++e) {
    const End &end = m_end[e];
    // On a field 720 by 200, hue 240 lands at x 480. Saturation 75 and lightness 25 both land at y
    // 50, since saturation falls from 100 at the top and lightness rises from 0.
    m_marker[e].x = static_cast<int>(end.hue * (w / 360.0));
    m_marker[e].y = m_nMode == 0 ? static_cast<int>((100.0 - end.saturation) * (h / 100.0))
                                 : static_cast<int>((h / 100.0) * end.lightness);
  }
}

void DlgPalette::FillControls() {
  const End &end = m_end[m_nEditedEnd];
  // ChangeValue sends no text event; with SetValue, filling the reference box would run
  // OnReferenceChanged.
  m_pBoxes[0]->ChangeValue(ToWx(IntText(end.hue)));
  m_pBoxes[1]->ChangeValue(ToWx(IntText(static_cast<int>(end.saturation))));
  m_pBoxes[2]->ChangeValue(ToWx(IntText(static_cast<int>(end.lightness))));
  m_pBoxes[3]->ChangeValue(ToWx(IntText(end.alpha)));
  m_pReference->ChangeValue(ToWx(IntText(static_cast<int>(m_fReference))));
  m_pEnd[m_nEditedEnd]->SetValue(true);
  m_pMode[m_nMode]->SetValue(true);
}

void DlgPalette::OnModeRadio(int mode) {
  m_nMode = mode;
  m_pMode[mode]->SetLabel("on");
  m_pMode[1 - mode]->SetLabel("off");
  // The reference is the lightness in saturation mode and the saturation in light mode, so it
  // restarts at 50 or 100. The ends keep their values and just their markers move, as the vertical
  // axis has changed meaning.
  m_fReference = mode == 0 ? 50.0f : 100.0f;
  PlaceMarkers();
  FillControls();
  m_pField->Refresh();
}

// Neither the markers nor the field depend on which end is edited, so no repaint is needed.
void DlgPalette::OnEndRadio(int end) {
  m_nEditedEnd = end;
  FillControls();
}

void DlgPalette::OnReferenceChanged() {
  const wxString text = m_pReference->GetValue();
  // Clearing the box before typing a new number also lands here: the message appears and the field
  // is painted with reference 0. The ends are untouched by the reference.
  if (text.IsEmpty()) {
    qm::MessageBox(u"숫자를 입력하십시오.");
    m_fReference = 0;
  } else {
    m_fReference = static_cast<float>(qm::ReadInt(FromWx(text)));
  }
  m_pField->Refresh();
}

void DlgPalette::OnPaletteOk() {
  m_strResult = BuildPaletteText();
  // EndModal is valid only while a modal loop runs; a modeless dialog gets its return code set and
  // is hidden instead.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}

void DlgPalette::OnFieldMouse(wxMouseEvent &event) {
  if (event.LeftDown()) {
    // Capturing keeps motion events coming when the pointer leaves the field. The check avoids
    // capturing twice, which wxWidgets asserts on.
    if (!m_pField->HasCapture())
      m_pField->CaptureMouse();
    m_bDragging = true;
    EditAt(event.GetPosition(), false);
  } else if (event.Dragging() && m_bDragging) {
    EditAt(event.GetPosition(), true);
  } else if (event.LeftUp() && m_bDragging) {
    m_bDragging = false;
    if (m_pField->HasCapture())
      m_pField->ReleaseMouse();
  }
  event.Skip();
}

// The edited end takes the hue and the saturation (or lightness) under the point; a drag keeps
// them in range and the marker on the field.
void DlgPalette::EditAt(wxPoint point, bool clamp) {
  const wxSize size = m_pField->GetClientSize();
  // Keeps the divisions below from dividing by zero on a field without area.
  const int w = std::max(size.x, 1);
  const int h = std::max(size.y, 1);
  End &end = m_end[m_nEditedEnd];
  int hue = point.x * 360 / w;
  int level = m_nMode == 0 ? (h - point.y) * 100 / h : point.y * 100 / h;
  if (clamp) {
    // Out-of-range hue goes to 0 on either side instead of the nearer bound. A drag past the right
    // edge therefore gives hue 0 with the marker at the right edge, while the level stops at 0 or
    // 100.
    if (hue < 0 || hue > 360)
      hue = 0;
    level = std::clamp(level, 0, 100);
    point.x = std::clamp(point.x, 0, size.x);
    point.y = std::clamp(point.y, 0, size.y);
  }
  end.hue = hue;
  if (m_nMode == 0)
    end.saturation = static_cast<float>(level);
  else
    end.lightness = static_cast<float>(level);
  // Takes the point itself, since a position recomputed from the rounded hue and level could slip
  // away from the pointer.
  m_marker[m_nEditedEnd] = point;
  ConvertEndColour(end);
  FillControls();
  m_pField->Refresh();
}

void DlgPalette::PaintField() {
  wxAutoBufferedPaintDC dc(m_pField);
  wxImage image(kFieldWidth, kFieldHeight);
  const int reference = static_cast<int>(m_fReference);
  for (int row = 0; row < kFieldHeight; ++row)
    for (int x = 0; x < kFieldWidth; ++x) {
      // Row 0 is saturation 100 or lightness 0, the same direction as in PlaceMarkers, so a marker
      // sits on its own hue and level.
      const HslColor hsl =
          m_nMode == 0
              ? HslColor{x, static_cast<float>(100 - row), static_cast<float>(reference), 255}
              : HslColor{x, static_cast<float>(reference), static_cast<float>(row), 255};
      unsigned char rgba[4] = {};
      HslToRgb(rgba, hsl);
      image.SetRGB(x, row, rgba[0], rgba[1], rgba[2]);
    }
  const wxSize size = m_pField->GetClientSize();
  // wxImage::Scale needs a positive width and height.
  if (size.x > 0 && size.y > 0)
    dc.DrawBitmap(wxBitmap(image.Scale(size.x, size.y)), 0, 0);

  const wxPoint from = m_marker[0];
  const wxPoint to = m_marker[1];
  const wxColour fromColour = InvertedColour(m_end[0]);
  dc.SetPen(wxPen(fromColour, 1));
  dc.SetBrush(wxBrush(fromColour));
  dc.DrawCircle(from, kMarkerRadius);
  dc.SetPen(wxPen(*wxBLACK, 1));
  dc.DrawLine(from, to);
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  double angle = 0;
  // A vertical line would divide by zero, and coinciding markers get an arrow pointing down.
  // Otherwise atan covers just the right half plane, so half a turn is added for a line running
  // left: from (100,50) to (50,50) the angle is pi.
  if (dx == 0)
    angle = dy >= 0 ? M_PI / 2 : -M_PI / 2;
  else
    angle = std::atan(dy / dx) + (dx < 0 ? M_PI : 0.0);
  const double baseX = to.x - kArrowLength * std::cos(angle);
  const double baseY = to.y - kArrowLength * std::sin(angle);
  // Half the width of the arrow's base, 15 degrees to either side of the line. With the tip at
  // (100,50) and angle 0, the base centre is (88,50) and the corners are (88,53) and (88,46).
  const double side = std::tan(15.0 * M_PI / 180.0) * kArrowLength;
  const wxPoint head[3] = {wxPoint(static_cast<int>(baseX - side * std::sin(angle)),
                                   static_cast<int>(baseY + side * std::cos(angle))),
                           wxPoint(static_cast<int>(baseX + side * std::sin(angle)),
                                   static_cast<int>(baseY - side * std::cos(angle))),
                           to};
  const wxColour toColour = InvertedColour(m_end[1]);
  dc.SetPen(wxPen(toColour, 1));
  dc.SetBrush(wxBrush(toColour));
  dc.DrawPolygon(3, head);
}
