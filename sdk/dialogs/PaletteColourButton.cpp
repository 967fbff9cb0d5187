/*
 * Offers a button that shows one colour and opens a popup grid of its palette. The popup keeps a
 * reference to the button and reads the palette, column count and current colour from it, so the
 * button must outlive it. A click is turned into an index by HitTest, the popup is dismissed, and
 * Choose then sets the colour and sends the event.
 */
#include "sdk/dialogs/PaletteColourButton.h"

#include <wx/bitmap.h>
#include <wx/clrpicker.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

namespace {

constexpr int kCubeSteps = 6;
constexpr int kCubeStep = 51;
constexpr int kGreysBetween = 4;
constexpr int kSwatchWidth = 24, kSwatchHeight = 14;

wxBitmap Swatch(const wxColour &colour) {
  wxBitmap bitmap(kSwatchWidth, kSwatchHeight);
  wxMemoryDC dc(bitmap);
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(colour));
  dc.DrawRectangle(0, 0, kSwatchWidth, kSwatchHeight);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

} // namespace

std::vector<wxColour> HalftonePalette() {
  std::vector<wxColour> colours;
  for (int r = 0; r < kCubeSteps; ++r)
    for (int g = 0; g < kCubeSteps; ++g)
      for (int b = 0; b < kCubeSteps; ++b)
        colours.emplace_back(r * kCubeStep, g * kCubeStep, b * kCubeStep);
  for (int step = 0; step + 1 < kCubeSteps; ++step)
    for (int i = 1; i <= kGreysBetween; ++i) {
      // Integer division gives 10, 20, 30 and 40 above each cube grey: the first four are 10 to
      // 40, the next 61 to 91, and the last is 245.
      const auto grey =
          static_cast<unsigned char>(step * kCubeStep + i * kCubeStep / (kGreysBetween + 1));
      colours.emplace_back(grey, grey, grey);
    }
  return colours;
}

// A column count below 1 becomes 1, since the popup divides by it.
CPaletteColourButton::CPaletteColourButton(wxWindow *parent, int id, const wxColour &colour,
                                           std::vector<wxColour> palette, int columns,
                                           const wxPoint &position)
    : wxButton(parent, id, wxEmptyString, position, wxDefaultSize, wxBU_EXACTFIT),
      m_palette(std::move(palette)), m_columns(columns > 0 ? columns : 1) {
  SetColour(colour);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { ShowPalette(); });
}

// Sends no event, so code can set the colour without appearing as the user's choice.
void CPaletteColourButton::SetColour(const wxColour &colour) {
  m_colour = colour;
  SetBitmap(Swatch(colour));
}

CColourPalettePopup *CPaletteColourButton::ShowPalette() {
  auto *popup = new CColourPalettePopup(*this);
  popup->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, GetSize().y));
  popup->Popup();
  return popup;
}

// An index outside the palette changes nothing and sends nothing.
void CPaletteColourButton::Choose(int index) {
  if (index < 0 || index >= int(m_palette.size()))
    return;
  SetColour(m_palette[std::size_t(index)]);
  wxColourPickerEvent changed(this, GetId(), m_colour);
  ProcessWindowEvent(changed);
}

CColourPalettePopup::CColourPalettePopup(CPaletteColourButton &button)
    : wxPopupTransientWindow(&button, wxBORDER_SIMPLE), m_button(button) {
  // wxAutoBufferedPaintDC needs this background style, as OnPaint fills the whole window.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const int count = int(button.GetPalette().size());
  // Rounds up, so a partly filled last row has room: 236 colours in 20 columns need 12 rows.
  const int rows = (count + button.GetColumns() - 1) / button.GetColumns();
  SetClientSize(2 * kMargin + button.GetColumns() * kCell, 2 * kMargin + rows * kCell);
  Bind(wxEVT_PAINT, &CColourPalettePopup::OnPaint, this);
  Bind(wxEVT_LEFT_UP, &CColourPalettePopup::OnClick, this);
}

wxRect CColourPalettePopup::CellRect(int index) const {
  if (index < 0 || index >= int(m_button.GetPalette().size()))
    return {};
  const int columns = m_button.GetColumns();
  return wxRect(kMargin + (index % columns) * kCell, kMargin + (index / columns) * kCell, kCell,
                kCell);
}

// Negative offsets are refused before dividing, because -3 / 14 is 0 and would hit the first cell.
// With 20 columns, point (20, 20) gives column 1, row 1 and index 21.
int CColourPalettePopup::HitTest(wxPoint client) const {
  const int x = client.x - kMargin, y = client.y - kMargin;
  if (x < 0 || y < 0 || x >= m_button.GetColumns() * kCell)
    return -1;
  const int index = (y / kCell) * m_button.GetColumns() + x / kCell;
  return index < int(m_button.GetPalette().size()) ? index : -1;
}

void CColourPalettePopup::OnPaint(wxPaintEvent &) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  const std::vector<wxColour> &colours = m_button.GetPalette();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const bool current = colours[i] == m_button.GetColour();
    dc.SetPen(current ? *wxWHITE_PEN : *wxGREY_PEN);
    dc.SetBrush(wxBrush(colours[i]));
    dc.DrawRectangle(CellRect(int(i)).Deflate(1));
  }
}

// Dismissed first: the change's handlers may run a modal loop, in which the popup may go.
void CColourPalettePopup::OnClick(wxMouseEvent &event) {
  const int index = HitTest(event.GetPosition());
  if (index < 0)
    return;
  // Taken before Dismiss, so that nothing is read through the popup afterwards.
  CPaletteColourButton &button = m_button;
  Dismiss();
  button.Choose(index);
}

void CColourPalettePopup::Dismiss() {
  wxPopupTransientWindow::Dismiss();
  // Dismiss can come more than once, and from the popup's own handlers, so destruction is queued
  // once and happens after they return.
  if (!m_ending) {
    m_ending = true;
    CallAfter([this] { Destroy(); });
  }
}
