// The colour buttons' palette.
#include "app/RibbonPalettes.h"

#include "app/RibbonListButton.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

// Lays out, paints and runs the colour popup. PartRect is the one source of the layout: the
// constructor takes the window height from it, hit testing searches its rectangles and painting
// draws into them, so a change there moves all of these together. A PaletteHit value names a part
// on the way from the pointer to the highlight or the choice. A click closes the palette, then
// stores a colour in the button and sends its command, sends an item's own command, or opens a
// line list or the colour dialog. The palette holds a reference to its button, which must outlive
// it.
constexpr int kMargin = 4;
constexpr int kGap = 2;
// The height of a separator row; its line is drawn 3 pixels below the row's top.
constexpr int kSeparator = 7;

// Takes red from the high byte: 0xF79646 becomes 247, 150, 70.
wxColour FromRgb(unsigned rgb) {
  return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Anything other than 0 or 1 gives the standard colours, so callers keep to 0, 1 and 2.
std::span<const ribbon::NamedColour> Group(int group) {
  return group == 0   ? ribbon::ThemeColours()
         : group == 1 ? ribbon::AdditionalColours()
                      : ribbon::StandardColours();
}

wxString MenuText(const char *label) {
  wxString text = wxString::FromUTF8(label).BeforeFirst('\n');
  text.Replace("&", "");
  return text;
}

} // namespace

// The row is kept by reference and must outlive the button.
CRibbonColourButton::CRibbonColourButton(const ribbon::ColourButtonRow &row) : m_row(row) {
  // A negative value means no colour and leaves m_colour invalid; 0 cannot serve for that, since
  // it is black.
  if (row.initial >= 0)
    m_colour = FromRgb(static_cast<unsigned>(row.initial));
}

wxColour CRibbonColourButton::GetAutomaticColour() const {
  return FromRgb(m_row.automatic);
}

wxPopupTransientWindow *
CRibbonColourButton::ShowPalette(wxWindow *owner, wxPoint screen, wxEvtHandler *target,
                                 std::function<CRibbonListButton *(int)> lists) {
  auto *palette = new CRibbonColourPalette(owner, *this, target, std::move(lists));
  palette->PopupAt(screen);
  return palette;
}

void CRibbonColourPalette::PopupAt(wxPoint screen) {
  // Position may move the window to keep it on the screen, so the requested point is stored
  // instead of being read back from the window later.
  m_origin = screen;
  Position(screen, wxSize(0, 0));
  Popup();
}

CRibbonColourPalette::CRibbonColourPalette(wxWindow *owner, CRibbonColourButton &button,
                                           wxEvtHandler *target,
                                           std::function<CRibbonListButton *(int)> lists)
    : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_button(button), m_target(target),
      m_lists(std::move(lists)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The row and title heights and the width must be set before PartRect is called below, as it
  // computes with them.
  m_row = GetCharHeight() + 8;
  m_title = GetCharHeight() + 4;
  // 2 * 4 + 10 * (17 + 2) = 198, which includes a gap after the last column.
  m_width = 2 * kMargin + kColumns * (kBox + kGap);
  const PaletteHit more{PaletteHit::More};
  // The further colours row is the lowest part, so its bottom edge sets the height. GetBottom is
  // the last line inside it, hence the 1.
  SetClientSize(m_width, PartRect(more).GetBottom() + 1 + kMargin);
  Bind(wxEVT_PAINT, &CRibbonColourPalette::OnPaint, this);
  Bind(wxEVT_MOTION, &CRibbonColourPalette::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CRibbonColourPalette::OnClick, this);
}

// Walks down the palette, adding up heights until it reaches the part. With rows of 23, titles of
// 19 and groups of 10, 50 and 10 colours, the theme boxes start at y = 48, the shades at 69 and
// the standard colours at 175. Shade 11 is in column 1 of the second row, at x = 23 and y = 86.
wxRect CRibbonColourPalette::PartRect(const PaletteHit &part) const {
  const int inner = m_width - 2 * kMargin;
  int y = kMargin;
  if (part.kind == PaletteHit::Automatic)
    return wxRect(kMargin, y, inner, m_row);
  y += m_row + kGap;
  for (int group = 0; group < 3; ++group) {
    // The shades have no title and follow directly under the theme colours.
    if (group != 1)
      y += m_title;
    const int count = static_cast<int>(Group(group).size());
    if (part.kind == PaletteHit::Colour && part.group == group) {
      if (part.index < 0 || part.index >= count)
        return wxRect();
      // The shades stand in contiguous columns; the other groups keep a gap between rows.
      const int rowGap = group == 1 ? 0 : kGap;
      return wxRect(kMargin + (part.index % kColumns) * (kBox + kGap),
                    y + (part.index / kColumns) * (kBox + rowGap), kBox, kBox);
    }
    // Rounds up, so 50 colours take 5 rows and 51 would take 6.
    const int rows = (count + kColumns - 1) / kColumns;
    y += rows * (kBox + (group == 1 ? 0 : kGap)) + kGap;
  }
  const auto extras = m_button.GetRow().extras;
  for (size_t i = 0; i < extras.size(); ++i) {
    const int height = extras[i].kind == ribbon::Kind::Separator ? kSeparator : m_row;
    if (part.kind == PaletteHit::Extra && part.index == static_cast<int>(i))
      return wxRect(kMargin, y, inner, height);
    y += height;
  }
  if (part.kind == PaletteHit::More)
    return wxRect(kMargin, y + kGap, inner, m_row);
  // Reached for None and for an extra index outside the list; the empty rectangle contains no
  // point.
  return wxRect();
}

// Tries every part that can be chosen. The rectangles do not overlap, so the order of the list
// does not matter. Gaps, titles and separators give None.
PaletteHit CRibbonColourPalette::HitTest(wxPoint client) const {
  std::vector<PaletteHit> parts = {{PaletteHit::Automatic}, {PaletteHit::More}};
  for (int group = 0; group < 3; ++group)
    for (int i = 0; i < static_cast<int>(Group(group).size()); ++i)
      parts.push_back({PaletteHit::Colour, group, i});
  for (int i = 0; i < static_cast<int>(m_button.GetRow().extras.size()); ++i)
    if (m_button.GetRow().extras[i].kind != ribbon::Kind::Separator)
      parts.push_back({PaletteHit::Extra, -1, i});
  for (const PaletteHit &part : parts)
    if (PartRect(part).Contains(client))
      return part;
  return {};
}

// Indexes the tables directly, so a colour or extra part must have a valid index, as those from
// HitTest do.
wxString CRibbonColourPalette::PartText(const PaletteHit &part) const {
  switch (part.kind) {
  case PaletteHit::Automatic:
    return "Automatic";
  case PaletteHit::Colour:
    return wxString::FromUTF8(Group(part.group)[part.index].name);
  case PaletteHit::Extra:
    return MenuText(m_button.GetRow().extras[part.index].label);
  case PaletteHit::More:
    return MenuText(m_button.GetRow().moreLabel);
  case PaletteHit::None:
    break;
  }
  return {};
}

void CRibbonColourPalette::OnPaint(wxPaintEvent &) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
  dc.Clear();
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
  // Draws a full-width row, with a colour box before the text if a swatch is given.
  auto row = [&](const PaletteHit &part, const wxColour *swatch) {
    const wxRect rect = PartRect(part);
    // The group is left out because it is -1 for every part drawn by this lambda.
    if (m_hot.kind == part.kind && m_hot.index == part.index)
      wxRendererNative::Get().DrawItemSelectionRect(this, dc, rect, wxCONTROL_SELECTED);
    int x = rect.x + 4;
    if (swatch != nullptr) {
      dc.SetPen(*wxGREY_PEN);
      dc.SetBrush(wxBrush(*swatch));
      // The box is 13 by 13 and centred: in a row of 23 it starts 5 pixels down.
      dc.DrawRectangle(x, rect.y + (rect.height - kBox + 4) / 2, kBox - 4, kBox - 4);
      x += kBox + 2;
    }
    dc.DrawLabel(PartText(part), wxRect(x, rect.y, rect.GetRight() - x, rect.height),
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  };
  const wxColour automatic = m_button.GetAutomaticColour();
  row({PaletteHit::Automatic}, &automatic);
  for (int group = 0; group < 3; ++group) {
    const auto colours = Group(group);
    if (group != 1) {
      // The title is placed upwards from the group's first box, so it follows whatever PartRect
      // decides.
      const wxRect first = PartRect({PaletteHit::Colour, group, 0});
      dc.DrawLabel(group == 0 ? "Theme Colors" : "Standard Colors",
                   wxRect(kMargin, first.y - m_title, m_width - 2 * kMargin, m_title),
                   wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
      const PaletteHit part{PaletteHit::Colour, group, i};
      const wxRect box = PartRect(part);
      const bool hot = m_hot.kind == PaletteHit::Colour && m_hot.group == group && m_hot.index == i;
      dc.SetPen(hot ? wxPen(*wxRED, 2) : *wxGREY_PEN);
      dc.SetBrush(wxBrush(FromRgb(colours[i].rgb)));
      dc.DrawRectangle(box);
    }
  }
  const auto extras = m_button.GetRow().extras;
  for (int i = 0; i < static_cast<int>(extras.size()); ++i) {
    const PaletteHit part{PaletteHit::Extra, -1, i};
    if (extras[i].kind == ribbon::Kind::Separator) {
      const wxRect rect = PartRect(part);
      dc.SetPen(*wxGREY_PEN);
      dc.DrawLine(rect.x, rect.y + rect.height / 2, rect.GetRight(), rect.y + rect.height / 2);
    } else {
      row(part, nullptr);
    }
  }
  row({PaletteHit::More}, nullptr);
}

void CRibbonColourPalette::OnMotion(wxMouseEvent &event) {
  const PaletteHit hit = HitTest(event.GetPosition());
  // Without this test each pointer move inside one part would repaint the whole palette.
  if (hit.kind == m_hot.kind && hit.group == m_hot.group && hit.index == m_hot.index)
    return;
  m_hot = hit;
  // Only colour boxes need a tooltip, since the rows show their text already.
  SetToolTip(hit.kind == PaletteHit::Colour ? PartText(hit) : wxString());
  Refresh();
}

// The palette is dismissed first: from then on it may be destroyed (a modal dialog runs the
// posted calls), so the choice uses only what it copied.
void CRibbonColourPalette::OnClick(wxMouseEvent &event) {
  const PaletteHit hit = HitTest(event.GetPosition());
  // A click on a gap, title or separator leaves the palette open.
  if (hit.kind == PaletteHit::None)
    return;
  // The button, target and owner are separate objects and can be used through a reference or
  // pointer, but the lists function is a member of the palette and has to be copied by value.
  CRibbonColourButton &button = m_button;
  wxEvtHandler *target = m_target;
  wxWindow *owner = GetParent();
  const auto lists = m_lists;
  const wxPoint origin = m_origin;
  Dismiss();
  // The colour is stored before the command goes out, so a handler that asks the button gets the
  // new one.
  auto choose = [&](const wxColour &colour) {
    button.SetColour(colour);
    wxCommandEvent command(wxEVT_MENU, button.GetId());
    target->ProcessEvent(command);
  };
  switch (hit.kind) {
  case PaletteHit::Automatic:
    choose(button.GetAutomaticColour());
    break;
  case PaletteHit::Colour:
    choose(FromRgb(Group(hit.group)[hit.index].rgb));
    break;
  case PaletteHit::Extra: {
    const ribbon::ExtraRow &extra = button.GetRow().extras[hit.index];
    if (extra.kind == ribbon::Kind::ListButton) {
      // An empty function would throw when called, so it is tested first. If no list is found, the
      // click only closes the palette.
      if (CRibbonListButton *list = lists ? lists(extra.id) : nullptr)
        list->ShowDropDown(owner, origin, target);
    } else {
      wxCommandEvent command(wxEVT_MENU, extra.id);
      target->ProcessEvent(command);
    }
    break;
  }
  case PaletteHit::More: {
    wxColourData data;
    // The dialog needs a valid colour to start from, so a button without one offers its automatic
    // colour.
    data.SetColour(button.GetColour().IsOk() ? button.GetColour() : button.GetAutomaticColour());
    // The parent is the palette's owner, because the palette itself may be deleted while the
    // dialog is open.
    wxColourDialog dialog(owner, &data);
    dialog.SetTitle(MenuText(button.GetRow().moreTooltip));
    // Cancelling keeps the button's colour and sends no command.
    if (dialog.ShowModal() == wxID_OK)
      choose(dialog.GetColourData().GetColour());
    break;
  }
  case PaletteHit::None:
    break;
  }
}

void CRibbonColourPalette::Dismiss() {
  wxPopupTransientWindow::Dismiss();
  // Dismiss can run more than once before the posted call does, and the flag keeps a second
  // deletion from being queued. The deletion is posted because OnClick goes on after calling
  // Dismiss.
  if (!m_ending) {
    m_ending = true;
    CallAfter([this] { Destroy(); });
  }
}
