// The ribbon's line list and its drop-down.
#include "app/RibbonListButton.h"

#include "app/RibbonImages.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

// Keeps a list of strip pictures with labels and shows it as a popup menu. ShowDropDown measures
// the labels, then builds the popup, which takes its row sizes from the button once and paints its
// items through the button's DrawItem. Pointer moves and clicks go through the same row lookup: a
// move updates the hot row and reports highlight changes, a click closes the popup and sends a
// command to the target. The popup refers to the button instead of copying it, so the button must
// outlive the popup. The largest label size doubles as the "measured" flag, with 0 by 0 meaning
// not yet.
wxDEFINE_EVENT(wxEVT_RIBBON_LIST_HIGHLIGHT, wxCommandEvent);

namespace {

// Drops the key tip after the newline and the mnemonic marks: "&More\nm" becomes "More".
wxString MenuText(const wxString &label) {
  wxString text = label.BeforeFirst('\n');
  text.Replace("&", "");
  return text;
}

// The drop-down: the items, one per row, then the sub-items as plain menu rows.
class CRibbonListPopup : public wxPopupTransientWindow {
public:
  CRibbonListPopup(wxWindow *owner, const CRibbonListButton &button, wxEvtHandler *target)
      : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_button(button), m_target(target) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The item width includes the largest label, so the labels must be measured before the popup
    // is constructed.
    m_item = button.GetItemSize();
    m_row = GetCharHeight() + 8;
    // With the text beside, an item is already 111 wider than the largest label and wins. With the
    // text below it is only as wide as the picture, 96, so labels wider than 56 make the second
    // term win.
    const int width = std::max(m_item.x, button.GetLargestLabel().x + 40);
    SetClientSize(width, m_item.y * static_cast<int>(button.GetCount()) +
                             m_row * static_cast<int>(button.GetSubItems().size()));
    Bind(wxEVT_PAINT, &CRibbonListPopup::OnPaint, this);
    Bind(wxEVT_MOTION, &CRibbonListPopup::OnMotion, this);
    // Leaving the window counts as pointing at no row, which also ends a highlight.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent &) { SetHot(-1); });
    Bind(wxEVT_LEFT_UP, &CRibbonListPopup::OnClick, this);
  }

  // Row index under the point: items first, then sub-items; -1 outside.
  int HitRow(wxPoint point) const {
    const int items = static_cast<int>(m_button.GetCount());
    // Negative coordinates are refused before the division, which rounds towards zero and would
    // turn y = -3 into row 0.
    if (point.y < 0 || point.x < 0 || point.x >= GetClientSize().x)
      return -1;
    if (point.y < items * m_item.y)
      return point.y / m_item.y;
    // With 7 items of 13 pixels the sub-items start at y = 91, so y = 95 gives sub-item 0 and row
    // 7.
    const int sub = (point.y - items * m_item.y) / m_row;
    return sub < static_cast<int>(m_button.GetSubItems().size()) ? items + sub : -1;
  }

private:
  void OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
    dc.Clear();
    dc.SetFont(GetFont());
    const int items = static_cast<int>(m_button.GetCount());
    const int width = GetClientSize().x;
    for (int i = 0; i < items; ++i)
      m_button.DrawItem(dc, wxRect(0, i * m_item.y, width, m_item.y), i, i == m_hot,
                        wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
    int y = items * m_item.y;
    for (size_t k = 0; k < m_button.GetSubItems().size(); ++k, y += m_row) {
      const wxRect rect(0, y, width, m_row);
      // Sub-items continue the numbering of the items, so one m_hot serves both kinds of row.
      if (items + static_cast<int>(k) == m_hot)
        wxRendererNative::Get().DrawItemSelectionRect(this, dc, rect, wxCONTROL_SELECTED);
      dc.DrawLabel(MenuText(m_button.GetSubItems()[k].label), rect.Deflate(8, 0),
                   wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
  }

  // Repaints on every change of row but reports only changes of item. Going from the last item to
  // a sub-item sends -1; going on to the next sub-item sends nothing, as the reported index stays
  // -1.
  void SetHot(int row) {
    if (row == m_hot)
      return;
    m_hot = row;
    Refresh();
    const int items = static_cast<int>(m_button.GetCount());
    const int index = row >= 0 && row < items ? row : -1;
    if (index == m_highlighted)
      return;
    m_highlighted = index;
    wxCommandEvent event(wxEVT_RIBBON_LIST_HIGHLIGHT, m_button.GetId());
    event.SetInt(index);
    m_target->ProcessEvent(event);
  }

  void OnMotion(wxMouseEvent &event) { SetHot(HitRow(event.GetPosition())); }

  void OnClick(wxMouseEvent &event) {
    const int row = HitRow(event.GetPosition());
    if (row < 0)
      return;
    const int items = static_cast<int>(m_button.GetCount());
    // An item sends the button's own id with its index; a sub-item sends its own id with -1. With
    // 7 items, row 7 is sub-item 0.
    wxCommandEvent command(wxEVT_MENU,
                           row < items ? m_button.GetId() : m_button.GetSubItems()[row - items].id);
    command.SetInt(row < items ? row : -1);
    // The target is copied out because the popup's deletion is already queued when the command
    // runs, and a handler may run an event loop that carries it out.
    wxEvtHandler *target = m_target;
    // Ends the highlight first, so the target hears -1 before the command.
    SetHot(-1);
    Dismiss();
    target->ProcessEvent(command);
  }

  // However it goes (a pick, a click outside, the owner), the popup ends its highlight and
  // deletes itself once.
  void Dismiss() override {
    wxPopupTransientWindow::Dismiss();
    SetHot(-1);
    if (!m_ending) {
      m_ending = true;
      // Deletion waits for the event loop because callers such as OnClick are still running in
      // this object when Dismiss returns.
      CallAfter([this] { Destroy(); });
    }
  }

  // Read live for counts and labels while the window size and row heights are fixed at
  // construction, so the button's items must not change while the popup is open.
  const CRibbonListButton &m_button;
  wxEvtHandler *m_target;
  wxSize m_item;
  int m_row = 0;
  int m_hot = -1;
  // The item index last reported to the target, -1 for none; it differs from m_hot on sub-item
  // rows.
  int m_highlighted = -1;
  bool m_ending = false;
};

} // namespace

CRibbonListButton::CRibbonListButton(int id, const wxString &text, int smallImage, int largeImage,
                                     int bitmapResource, int /*imageWidth*/,
                                     const wxArrayString &labels)
    : m_id(id), m_text(text), m_smallImage(smallImage), m_largeImage(largeImage),
      m_bitmapResource(bitmapResource), m_labels(labels) {
  // Picture i of the strip belongs to label i, so both lists have the same length.
  for (size_t i = 0; i < labels.size(); ++i)
    m_images.push_back(ribbon::LineStripBitmap(bitmapResource, static_cast<int>(i)));
  // All items use the first picture's height; without pictures the default of 13 stays.
  if (!m_images.empty())
    m_imageHeight = m_images.front().GetHeight();
}

void CRibbonListButton::AddSubItem(int id, const wxString &label, int smallImage) {
  m_subItems.push_back({id, label, smallImage});
}

// The sub-items and the picture height stay. Clearing the size is what makes the next
// MeasureLabels work again.
void CRibbonListButton::RemoveAll() {
  m_images.clear();
  m_labels.clear();
  m_largestLabel = wxSize(0, 0);
}

// The id, the texts and the sub-items stay this button's own, so its commands do not change. An
// unmeasured source also resets the measured size here.
void CRibbonListButton::CopyFrom(const CRibbonListButton &other) {
  m_images = other.m_images;
  m_imageHeight = other.m_imageHeight;
  m_labels = other.m_labels;
  m_leftMargin = other.m_leftMargin;
  m_rightMargin = other.m_rightMargin;
  m_textBeside = other.m_textBeside;
  m_largestLabel = other.m_largestLabel;
}

void CRibbonListButton::MeasureLabels(wxWindow *ribbon) {
  // A measured size is kept, so a later font change or added sub-item has no effect on it until
  // the size is reset.
  if (m_largestLabel != wxSize(0, 0))
    return;
  wxClientDC dc(ribbon);
  dc.SetFont(ribbon->GetFont());
  for (const wxString &label : m_labels) {
    const wxSize extent = dc.GetTextExtent(label);
    m_largestLabel.x = std::max(m_largestLabel.x, extent.x);
    m_largestLabel.y = std::max(m_largestLabel.y, extent.y);
  }
  // A sub-item's text may also use the width of the picture column, so only what exceeds 96
  // counts: a text of 150 asks for a label width of 54.
  for (const SubItem &item : m_subItems)
    m_largestLabel.x =
        std::max(m_largestLabel.x, dc.GetTextExtent(MenuText(item.label)).x - kImageWidth);
}

// With a largest label of 30 by 13 and margins of 2, a base of 96 by 13 gives 141 by 13 beside the
// picture and 96 by 28 below it. A base of 0 by 0 with the text beside sizes the item from the
// label alone, 60 by 17.
wxSize CRibbonListButton::GetItemSize(wxSize base) const {
  if (!m_textBeside)
    return wxSize(base.x, base.y + m_largestLabel.y + 2);
  const int width = base.x < 1 ? m_largestLabel.x + 2 * m_rightMargin + 26
                               : base.x + m_largestLabel.x + 2 * m_leftMargin + 11;
  const int height =
      base.y < 1 ? m_largestLabel.y + 2 * m_rightMargin : base.y + 2 * m_rightMargin - 4;
  return wxSize(width, height);
}

void CRibbonListButton::DrawItem(wxDC &dc, wxRect rect, int index, bool highlighted,
                                 const wxColour &text, bool noMargins) const {
  const wxColour previous = dc.GetTextForeground();
  // An invalid colour means the label keeps the DC's current one.
  if (text.IsOk())
    dc.SetTextForeground(text);
  // An index outside the lists draws no picture and an empty label instead of reading past the
  // end.
  const bool hasImage = index >= 0 && index < static_cast<int>(m_images.size());
  const wxString label =
      index >= 0 && index < static_cast<int>(m_labels.size()) ? m_labels[index] : wxString();
  if (m_textBeside) {
    if (!noMargins) {
      rect.x += 2;
      rect.y += 2;
      rect.width -= 2 + 4;
      rect.height -= 2 + 2;
    }
    const wxRect cell(rect.x, rect.y, kImageWidth + 2 * m_leftMargin, rect.height);
    // The native renderer needs a window, so a DC without one draws the item without its
    // highlight.
    if (highlighted && dc.GetWindow() != nullptr)
      wxRendererNative::Get().DrawItemSelectionRect(dc.GetWindow(), dc, rect, wxCONTROL_SELECTED);
    if (hasImage)
      dc.DrawBitmap(m_images[index], cell.x + m_leftMargin,
                    cell.y + (cell.height - m_imageHeight) / 2, true);
    else if (highlighted && dc.GetWindow() != nullptr)
      wxRendererNative::Get().DrawPushButton(dc.GetWindow(), dc, cell, wxCONTROL_CURRENT);
    // GetRight is the last column inside the cell, so 1 steps out of it and 11 is the gap. In an
    // item 200 wide the cell ends at 101, and the label starts at 113 and is 83 wide, ending with
    // the rect at 195.
    const wxRect labelRect(cell.GetRight() + 1 + 11, rect.y, rect.GetRight() - cell.GetRight() - 11,
                           rect.height);
    dc.DrawLabel(label, labelRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  } else {
    if (!noMargins)
      rect.Deflate(4);
    if (highlighted && dc.GetWindow() != nullptr)
      wxRendererNative::Get().DrawItemSelectionRect(dc.GetWindow(), dc, rect, wxCONTROL_SELECTED);
    const wxRect cell(rect.x, rect.y, rect.width, m_imageHeight);
    if (hasImage)
      dc.DrawBitmap(m_images[index], cell.x + (cell.width - kImageWidth) / 2, cell.y, true);
    const wxRect labelRect(rect.x, cell.GetBottom() + 1 + 2, rect.width,
                           rect.GetBottom() - cell.GetBottom() - 2);
    // Below the picture the item is no wider than its base size, so a long label has to be
    // shortened to fit.
    const wxString shown = wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, labelRect.width);
    dc.DrawLabel(shown, labelRect, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
  }
  if (text.IsOk())
    dc.SetTextForeground(previous);
}

wxPopupTransientWindow *CRibbonListButton::ShowDropDown(wxWindow *owner, wxPoint screen,
                                                        wxEvtHandler *target) {
  // Must come before the popup is created, as its constructor reads the measured size.
  MeasureLabels(owner);
  auto *popup = new CRibbonListPopup(owner, *this, target);
  // The empty size means there is no button area to keep clear of, so the popup opens at the point
  // itself.
  popup->Position(screen, wxSize(0, 0));
  popup->Popup();
  return popup;
}
