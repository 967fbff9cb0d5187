// A gallery's drop-down.
#include "app/RibbonGalleryPopup.h"

#include <wx/dcbuffer.h>
#include <wx/ribbon/gallery.h>
#include <wx/settings.h>

#include <cassert>

namespace {
// Margin in pixels on each side of a picture; the selection frame is drawn at the cell's edge, so
// it stays clear of the picture.
constexpr int kPadding = 3;
}

// The gallery is held by plain pointer and read on each paint and hit test, so it must outlive the
// popup. The column count is a divisor here and in ItemRect and must be positive.
CRibbonGalleryPopup::CRibbonGalleryPopup(wxWindow *owner, wxRibbonGallery *gallery, int columns,
                                         std::vector<wxBitmap> pictures,
                                         std::vector<wxString> names, std::function<void(int)> pick)
    : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_gallery(gallery),
      m_pictures(std::move(pictures)), m_names(std::move(names)), m_columns(columns),
      m_pick(std::move(pick)) {
  // OnPaint and OnMotion index these vectors by the gallery's item numbers, so the item count must
  // not grow while the popup is open.
  assert(m_pictures.size() == gallery->GetCount() && m_names.size() == m_pictures.size());
  // The first picture sets the cell size for all of them, so the pictures are expected to be
  // equally large.
  const wxSize item = m_pictures.empty() ? wxSize(0, 0) : m_pictures.front().GetSize();
  m_cell = item + wxSize(2 * kPadding, 2 * kPadding);
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Rounded up so that a partly filled last row gets its height: 10 items in 4 columns give (10 +
  // 3) / 4 = 3 rows.
  const int rows = (static_cast<int>(gallery->GetCount()) + columns - 1) / columns;
  SetClientSize(columns * m_cell.x, rows * m_cell.y);
  Bind(wxEVT_PAINT, &CRibbonGalleryPopup::OnPaint, this);
  Bind(wxEVT_LEFT_UP, &CRibbonGalleryPopup::OnClick, this);
  Bind(wxEVT_MOTION, &CRibbonGalleryPopup::OnMotion, this);
}

wxRect CRibbonGalleryPopup::ItemRect(int index) const {
  if (index < 0 || index >= static_cast<int>(m_gallery->GetCount()))
    return wxRect();
  return wxRect((index % m_columns) * m_cell.x, (index / m_columns) * m_cell.y, m_cell.x, m_cell.y);
}

// The inverse of ItemRect. The padding keeps the cell size above zero even without pictures, so
// the divisions hold.
int CRibbonGalleryPopup::HitItem(wxPoint client) const {
  // Without the right-hand limit, a point past the last column would count as the first item of
  // the next row.
  if (client.x < 0 || client.y < 0 || client.x >= m_columns * m_cell.x)
    return -1;
  const int index = (client.y / m_cell.y) * m_columns + client.x / m_cell.x;
  return index < static_cast<int>(m_gallery->GetCount()) ? index : -1;
}

void CRibbonGalleryPopup::OnPaint(wxPaintEvent &) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
  dc.Clear();
  const wxRibbonGalleryItem *selected = m_gallery->GetSelection();
  for (unsigned i = 0; i < m_gallery->GetCount(); ++i) {
    const wxRect cell = ItemRect(static_cast<int>(i));
    if (m_gallery->GetItem(i) == selected) {
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(cell);
    }
    dc.DrawBitmap(m_pictures[i], cell.x + kPadding, cell.y + kPadding, true);
  }
}

void CRibbonGalleryPopup::OnMotion(wxMouseEvent &event) {
  event.Skip();
  const int index = HitItem(event.GetPosition());
  // The tooltip is touched only when the pointer enters another cell, not on each move within one.
  if (index == m_pointed)
    return;
  m_pointed = index;
  if (index < 0 || m_names[static_cast<std::size_t>(index)].empty())
    UnsetToolTip();
  else
    SetToolTip(m_names[static_cast<std::size_t>(index)]);
}

// Dismissed first: the pick may open windows of its own.
void CRibbonGalleryPopup::OnClick(wxMouseEvent &event) {
  const int index = HitItem(event.GetPosition());
  if (index < 0)
    return;
  // Dismiss queues the popup's deletion, and a pick that runs an event loop can let it happen
  // before returning. The gallery and the pick are therefore copied to locals, and no member is
  // used after Dismiss.
  wxRibbonGallery *gallery = m_gallery;
  const auto pick = m_pick;
  Dismiss();
  gallery->SetSelection(gallery->GetItem(static_cast<unsigned>(index)));
  gallery->EnsureVisible(gallery->GetItem(static_cast<unsigned>(index)));
  pick(index);
}

void CRibbonGalleryPopup::Dismiss() {
  wxPopupTransientWindow::Dismiss();
  // Dismiss can be called more than once, but only the first call may queue Destroy. CallAfter
  // delays the deletion until the handler now running, such as OnClick, has returned.
  if (!m_ending) {
    m_ending = true;
    CallAfter([this] { Destroy(); });
  }
}
