// The main ribbon's content.
#include "app/MainRibbon.h"
#include "app/CommandIds.h"

#include "app/FontFamilies.h"
#include "app/RibbonGalleryPopup.h"
#include "app/RibbonImages.h"
#include "app/RibbonListButton.h"
#include "app/RibbonPalettes.h"
#include "app/RibbonWindow.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/gallery.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/ribbon/toolbar.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

using ribbon::Kind;

// Fills a wxRibbonBar from the fixed tables in the ribbon namespace and turns what the user picks
// there into wxEVT_MENU events on the bar. The constructor makes a page for each category but
// builds just the opening one; the others are built when they are shown or when a lookup needs
// them. A build walks the element rows, groups neighbouring rows into panels, and hands each row
// to AddElement, which makes the control. m_commands ties such controls to their command ids, and
// SendCommand and SendPrompt carry picks and hover prompts out. Dump writes the finished content
// as lines of text.
wxDEFINE_EVENT(wxEVT_RIBBON_PROMPT, wxCommandEvent);

namespace {

// SendFoldableCommand takes this list before and after a command and compares the pointers, so a
// window that was hidden and is now on show counts as opened too.
std::vector<wxWindow *> ShownTopLevelWindows() {
  std::vector<wxWindow *> shown;
  for (wxWindow *window : wxTopLevelWindows)
    if (window->IsShown())
      shown.push_back(window);
  return shown;
}

// A minimised panel hides its windows, and a panel measures itself by its sizer each time it is
// realised (every layout of the bar, every closing of its popup): a sizer that skipped hidden
// items would measure it empty, lay it out as an empty sliver and size its next popup to nothing.
void ReserveSpaceOfHiddenItems(wxSizer *sizer) {
  for (wxSizerItem *item : sizer->GetChildren()) {
    // SetFlag replaces the whole flag word, so the old flags are or-ed in; without them the item
    // would lose its alignment and borders.
    item->SetFlag(item->GetFlag() | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    if (wxSizer *nested = item->GetSizer())
      ReserveSpaceOfHiddenItems(nested);
  }
}

constexpr const char *kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                      "20", "22", "24", "26", "28", "36", "48", "72"};
// An index into kFontSizes, not a size: entry 3 is "11". It has to follow when a size is added
// before it.
constexpr int kFontSizeSelected = 3;
// An index into the list from FontFamilyNames, whose length is not fixed here; the combo tests
// that the list has at least 11 entries before it uses this.
constexpr int kFontFaceSelected = 10;
constexpr int kQuickAccessSize = 22;
constexpr int kDrawingGalleryColumns = 6;
// The category shown as the ribbon opens: the only one whose pictures are drawn at once.
constexpr ribbon::Category kOpeningCategory = ribbon::kHome;

// Table labels hold the visible text and the key tip with a newline between them: "Paste\nV" gives
// "Paste" here and "V" from KeyTip. A label with no newline comes back whole here and gives an
// empty key tip.
wxString Text(const char *label) {
  return wxString::FromUTF8(label).BeforeFirst('\n');
}
wxString KeyTip(const char *label) {
  return wxString::FromUTF8(label).AfterFirst('\n');
}

wxString Tooltip(int id) {
  return wxString::FromUTF8(ribbon::TooltipTitle(id));
}

// The picture pair as the dump writes it, small before large: Images(5, -1) gives "5/-1".
wxString Images(int small, int large) {
  return wxString::Format("%d/%d", small, large);
}

// A fully transparent square picture.
wxBitmap BlankIcon(int size) {
  wxImage image(size, size);
  // A new image has no alpha channel and GetAlpha would return null; InitAlpha allocates it, and
  // the fill then sets each pixel's alpha to 0.
  image.InitAlpha();
  std::fill_n(image.GetAlpha(), size * size, static_cast<unsigned char>(0));
  return wxBitmap(image, 32);
}

wxString Rgb(unsigned red, unsigned green, unsigned blue) {
  return wxString::Format("%u,%u,%u", red, green, blue);
}
// Takes red from the high byte, as in 0xRRGGBB: 0x1F497D gives "31,73,125". A value from
// wxColour::GetRGB has the bytes the other way round and must not be passed here.
wxString Rgb(unsigned rgb) {
  return Rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A menu from a fixed table; submenus run to their closing row.
void FillMenu(wxMenu &menu, std::span<const ribbon::MenuRow> rows, size_t &at) {
  // The position is passed by reference and shared by all levels of the recursion, so when a
  // submenu returns, its parent goes on at the row after the closing one. Rows "Size" with id 0,
  // "Small" with id 5, the closing row and "Other" with id 6 give a submenu Size that holds Small,
  // followed by the item Other.
  while (at < rows.size()) {
    const ribbon::MenuRow &row = rows[at++];
    // With id 0 the label decides what the row is: null closes the submenu, an empty string is a
    // separator, and other text opens a submenu. The null test must stay first, because the tests
    // below read the label's first character.
    if (row.id == 0 && row.label == nullptr)
      return;
    if (row.id == 0 && *row.label == '\0') {
      menu.AppendSeparator();
    } else if (row.id == 0) {
      auto *sub = new wxMenu;
      // The position already stands on the row after the heading, so the nested call starts with
      // the submenu's first item.
      FillMenu(*sub, rows, at);
      menu.AppendSubMenu(sub, wxString::FromUTF8(row.label));
    } else {
      // The item gets a menu id made from the command id. The bar's wxEVT_MENU handler turns it
      // back with CommandOfMenuItem before the command is sent.
      menu.Append(ribbon::MenuItemId(row.id), wxString::FromUTF8(row.label), Tooltip(row.id));
    }
  }
}

// The caller owns the menu and must keep it until its popup has closed. An id that has no menu
// table gives an empty menu, not null.
std::unique_ptr<wxMenu> BuildMenu(int id) {
  auto menu = std::make_unique<wxMenu>();
  if (const ribbon::MenuTable *table = ribbon::FindMenu(id)) {
    size_t at = 0;
    FillMenu(*menu, table->rows, at);
  }
  return menu;
}

// Recurses into submenus with two more spaces of indent. An item that is disabled is written as a
// label and without its id, because the application menu makes its headings as disabled items.
void DumpMenu(const wxMenu &menu, const std::string &indent, std::vector<std::string> &out) {
  for (const wxMenuItem *item : menu.GetMenuItems()) {
    if (item->IsSeparator())
      out.push_back(indent + "separator");
    else if (item->IsSubMenu()) {
      out.push_back(
          indent + "submenu|" +
          std::to_string(item->GetId() < 0 ? 0 : ribbon::CommandOfMenuItem(item->GetId())) + "|" +
          item->GetItemLabel().utf8_string());
      DumpMenu(*item->GetSubMenu(), indent + "  ", out);
    } else if (!item->IsEnabled())
      out.push_back(indent + "label|" + item->GetItemLabel().utf8_string());
    else
      out.push_back(indent + "item|" + std::to_string(ribbon::CommandOfMenuItem(item->GetId())) +
                    "|" + item->GetItemLabel().utf8_string());
  }
}

// Quotes each label so that blank ones stay visible: two labels "1 pt" and "2 pt" give '1 pt','2
// pt'.
wxString LabelList(const wxArrayString &labels) {
  wxString text;
  for (size_t i = 0; i < labels.size(); ++i)
    text << (i > 0 ? "," : "") << "'" << labels[i] << "'";
  return text;
}

// One line for the button, its pictures and its labels, then a further field for each sub-item
// with its id, label and small picture. DumpPanel uses it both for list buttons in a panel and for
// those inside a colour palette.
std::string ListLine(const std::string &indent, const CRibbonListButton &list) {
  std::string line =
      indent + "list|" + std::to_string(list.GetId()) + "|" + list.GetLabel().utf8_string() + "|" +
      list.GetKeyTip().utf8_string() + "|" + std::to_string(list.GetSmallImage()) + "|" +
      std::to_string(list.GetBitmapResource()) + "|" + LabelList(list.GetLabels()).utf8_string();
  for (const CRibbonListButton::SubItem &sub : list.GetSubItems())
    line += "|" + std::to_string(sub.id) + " " + sub.label.utf8_string() + " " +
            std::to_string(sub.smallImage);
  return line;
}

} // namespace

CMainRibbon::CMainRibbon(wxRibbonBar *bar, ShapeGalleryArt shapes)
    : m_bar(bar), m_shapes(std::move(shapes)), m_blankIcon16(BlankIcon(16)),
      m_blankIcon32(BlankIcon(32)) {
  m_bar->SetWindowStyleFlag(m_bar->GetWindowStyleFlag() | wxRIBBON_BAR_SHOW_HELP_BUTTON);
  BuildApplicationButton();
  // Pages are added in category order, so on a bar that comes without pages the page index equals
  // the category. The HidePage loop below relies on that; later code asks GetPageNumber instead.
  for (int index = 0; index < ribbon::kCategoryCount; ++index) {
    const auto category = static_cast<ribbon::Category>(index);
    m_pages[category] = new CRibbonWindow<wxRibbonPage>(m_bar, wxID_ANY,
                                                        Text(ribbon::Categories()[category].label));
    // The opening category is filled below, before the first layout; the others as they show.
    if (category != kOpeningCategory)
      m_pages[category]->Bind(wxEVT_SHOW, Guarded([this, category](wxShowEvent &event) {
                                event.Skip();
                                if (!event.IsShown())
                                  return;
                                // Filling comes first because it is what queues the blank pictures
                                // that DrawDeferredIcons then replaces. On later shows both calls
                                // find nothing left to do. A category that a lookup had built
                                // earlier gets its pictures here, at its first show.
                                FillCategory(category);
                                DrawDeferredIcons(category);
                              }));
  }
  // Calls BuildCategory directly: FillCategory would realise the page as well, and the whole bar
  // is realised a few lines on.
  BuildCategory(kOpeningCategory);
  // The category update finds no view at this point: only the contextual ones are hidden.
  // They are hidden before the layout, which leaves hidden pages to the one that follows
  // their showing.
  for (int category = 0; category < ribbon::kCategoryCount; ++category)
    if (ribbon::Categories()[category].contextual)
      m_bar->HidePage(static_cast<size_t>(category));
  m_bar->Realize();
  m_bar->SetActivePage(m_pages[kOpeningCategory]);
  // A page lays a new width out from its panels' sizes at the old one, which can differ from
  // what a realise at that width gives, so panels moved when the frame realised the bar again
  // (a page opened, a shape selected): the bar is realised once it has a new width, and each
  // width has one layout.
  m_bar->Bind(wxEVT_SIZE, Guarded([this](wxSizeEvent &event) {
                event.Skip();
                if (event.GetSize().x == m_laidOutWidth)
                  return;
                // The width is stored before the call is queued, so further size events of the
                // same width, such as a change of height alone, queue no second layout.
                m_laidOutWidth = event.GetSize().x;
                // The ribbon may be gone before the bar that holds the call.
                m_bar->CallAfter([this, alive = std::weak_ptr<void>(m_alive)] {
                  // The weak pointer does not keep the ribbon alive. Once the ribbon is gone, lock
                  // gives null and the call does nothing.
                  if (alive.lock())
                    Realise();
                });
              }));

  m_bar->Bind(wxEVT_RIBBONBAR_HELP_CLICK,
              Guarded([this](wxRibbonBarEvent &) { SendCommand(ID_APP_ABOUT); }));
  m_bar->Bind(wxEVT_RIBBON_LIST_HIGHLIGHT, &CMainRibbon::OnHighlight, this);
  // The shape comes from the gallery's selection, not from the integer in the event. The handler
  // is bound for this one id, beside the general wxEVT_MENU handler that BuildApplicationButton
  // sets up.
  m_bar->Bind(wxEVT_MENU, Guarded([this](wxCommandEvent &) { ArmSelectedShape(); }),
              ID_DRAWING_GALLERY);
  TrackMenuPrompts(m_bar);
}

CMainRibbon::~CMainRibbon() {
  m_bar->Unbind(wxEVT_RIBBON_LIST_HIGHLIGHT, &CMainRibbon::OnHighlight, this);
}

void CMainRibbon::BuildApplicationButton() {
  m_appButton = new wxBitmapButton(m_bar, wxID_ANY, ribbon::CommandBitmap(0, "Quillmar", 16),
                                   wxPoint(2, 1), wxSize(kQuickAccessSize + 8, kQuickAccessSize),
                                   wxBORDER_NONE, wxDefaultValidator, "Main Button");
  m_appButton->SetToolTip("Click here to see everything you can do with your document, including "
                          "saving, printing or sharing it with others");
  m_appButton->Bind(wxEVT_BUTTON, Guarded([this](wxCommandEvent &) { OpenApplicationMenu(); }));

  // Positions are worked out by hand, as these buttons are not in a sizer. The main button starts
  // at 2 and is 22 + 8 = 30 wide, so its right edge is 31 and the first quick access button starts
  // at 35; each next one is 24 further on.
  int x = m_appButton->GetRect().GetRight() + 4;
  for (int id : ribbon::QuickAccess()) {
    auto *button =
        new wxBitmapButton(m_bar, wxID_ANY, ribbon::CommandBitmap(id, "", 16), wxPoint(x, 1),
                           wxSize(kQuickAccessSize, kQuickAccessSize), wxBORDER_NONE);
    // The command's enable rule reaches the button as it reaches the ribbon's own: asked under
    // the command's id from the bar.
    button->Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent &event) {
      wxUpdateUIEvent rule(id);
      rule.SetEventObject(m_bar);
      // GetSetEnabled is true just when a handler called Enable on the event. If no handler had a
      // say, the button keeps the state it has.
      if (m_bar->GetEventHandler()->ProcessEvent(rule) && rule.GetSetEnabled())
        event.Enable(rule.GetEnabled());
    });
    button->Bind(wxEVT_BUTTON, Guarded([this, id](wxCommandEvent &) { SendCommand(id); }));
    m_quickAccess.push_back(button);
    SetCommand(button, id);
    x += kQuickAccessSize + 2;
  }
  // Moves the tabs to the right of the buttons. With two quick access buttons x has reached 35 + 2
  // * 24 = 83, so the tabs start after a margin of 87.
  m_bar->SetTabCtrlMargins(x + 4, 0);

  m_appMenu = std::make_unique<wxMenu>();
  // Submenus made so far, by the id of their heading row. A heading must come before its children
  // in the table: a row whose parent is not found here goes into the top menu.
  std::vector<std::pair<int, wxMenu *>> submenus;
  for (const ribbon::AppMenuRow &row : ribbon::ApplicationMenu()) {
    wxMenu *menu = m_appMenu.get();
    for (auto &[id, sub] : submenus)
      if (id == row.parent)
        menu = sub;
    // Only a top-level button can become a submenu, so the menu is at most one level deep. The
    // whole table is searched for a child because the children come after the heading.
    const bool hasSubItems =
        row.parent == 0 && row.kind == Kind::Button &&
        std::any_of(ribbon::ApplicationMenu().begin(), ribbon::ApplicationMenu().end(),
                    [&](const auto &r) { return r.parent == row.id; });
    if (row.kind == Kind::Separator) {
      menu->AppendSeparator();
    } else if (row.kind == Kind::Label) {
      // Headings are plain items that are switched off; DumpMenu recognises them by that.
      menu->Append(wxID_ANY, wxString::FromUTF8(row.label))->Enable(false);
    } else if (hasSubItems) {
      // wxGTK makes an item with a picture only when it has one as it is appended; a picture
      // given later is set on a plain item each time the menu opens.
      auto *sub = new wxMenu;
      auto *item = new wxMenuItem(menu, ribbon::MenuItemId(row.id), wxString::FromUTF8(row.label),
                                  wxEmptyString, wxITEM_NORMAL, sub);
      item->SetBitmap(ribbon::CommandBitmap(row.id, row.label, 16));
      menu->Append(item);
      submenus.emplace_back(row.id, sub);
    } else {
      wxMenuItem *item =
          new wxMenuItem(menu, ribbon::MenuItemId(row.id), wxString::FromUTF8(row.label));
      item->SetBitmap(ribbon::CommandBitmap(row.id, row.label, 16));
      menu->Append(item);
    }
  }
  m_appMenu->AppendSeparator();
  auto *recent = new wxMenu;
  m_appMenu->AppendSubMenu(recent, "Recent Documents");
  // The recent documents are kept in this submenu by m_fileHistory, so it is made apart from the
  // table rows.
  m_fileHistory.UseMenu(recent);
  m_appMenu->AppendSeparator();
  m_appMenu->Append(ribbon::MenuItemId(ID_APP_EXIT), "E&xit");
  // Menu picks come back under their menu ids and go on under the commands'.
  m_bar->Bind(wxEVT_MENU, Guarded([this](wxCommandEvent &event) {
                const int command = ribbon::CommandOfMenuItem(event.GetId());
                // An id that the mapping leaves unchanged is not one of the ribbon's menu ids and
                // goes on to other handlers. This test also ends a loop: SendCommand raises
                // wxEVT_MENU on the same bar, which comes back here under the command's id and is
                // skipped.
                if (command == event.GetId()) {
                  event.Skip();
                  return;
                }
                SendCommand(command, event.GetInt());
              }));
}

void CMainRibbon::OpenApplicationMenu() {
  // PopupMenu wants a position in the bar's client area, and the button's rectangle is already in
  // it because the button is a child of the bar.
  m_bar->PopupMenu(m_appMenu.get(), m_appButton->GetRect().GetBottomLeft());
}

// Safe to call again: a category that is already built returns at once. Lookups call this before
// they search, so they can be used for a category that was never shown.
void CMainRibbon::FillCategory(ribbon::Category category) {
  if (m_filled[category])
    return;
  BuildCategory(category);
  // The bar lays out the pages it shows, this one while it was empty.
  if (IsCategoryShown(category))
    m_pages[category]->Realize();
}

void CMainRibbon::BuildCategory(ribbon::Category category) {
  // Set before any control is made, so a lookup or show event that arrives during the build does
  // not start a second one. This method does not test the flag itself; callers other than the
  // constructor come through FillCategory.
  m_filled[category] = true;
  const auto elements = ribbon::Elements();
  // Neighbouring rows with the same category and panel name make one panel. The inner loop moves
  // the shared position past them, and it always takes at least the first row, since a newPanel
  // mark on that row is ignored. Two rows "Font" followed by a "Font" row with newPanel set give
  // two panels of that name.
  for (size_t at = 0; at < elements.size();) {
    if (elements[at].category != category) {
      ++at;
      continue;
    }
    const ribbon::ElementRow &first = elements[at];
    // The drawing tools stay in the bar at every width: a person draws with them all the time,
    // and the popup of a folded panel costs a click before each tool.
    const bool keepOpen = category == ribbon::kHome && std::string_view(first.panel) == "Object";
    PanelBuild build;
    build.category = category;
    // Pictures are drawn during the build for the opening category alone; elsewhere the buttons
    // get blank ones until the page is shown.
    build.drawIcons = category == kOpeningCategory;
    build.panel = new CRibbonWindow<wxRibbonPanel>(
        m_pages[category], wxID_ANY, Text(first.panel),
        ribbon::CommandBitmap(0, Text(first.panel), 16), wxDefaultPosition, wxDefaultSize,
        keepOpen ? wxRIBBON_PANEL_DEFAULT_STYLE | wxRIBBON_PANEL_NO_AUTO_MINIMISE
                 : wxRIBBON_PANEL_DEFAULT_STYLE);
    // A panel that starts with the font combo stacks its content, so that the row of combos stands
    // above the tool bar; other panels run from left to right.
    build.sizer = new wxBoxSizer(first.kind == Kind::FontCombo ? wxVERTICAL : wxHORIZONTAL);
    for (; at < elements.size(); ++at) {
      const ribbon::ElementRow &element = elements[at];
      if (element.category != category || std::string_view(element.panel) != first.panel ||
          (element.newPanel && &element != &first))
        break;
      AddElement(build, element);
    }
    // Must come after the last element is added, because it sets the flag on the items the sizer
    // holds at that moment.
    ReserveSpaceOfHiddenItems(build.sizer);
    build.panel->SetSizer(build.sizer);
  }
}

// The build record carries the current button bar, tool bar and combo row from one row to the
// next, so the result for a row depends on the rows before it in the panel. It starts empty for
// each panel.
void CMainRibbon::AddElement(PanelBuild &build, const ribbon::ElementRow &element) {
  wxWindow *panel = build.panel;
  const wxString label = Text(element.label);
  switch (element.kind) {
  case Kind::Button:
  case Kind::MenuButton:
  case Kind::ColourButton:
  case Kind::ListButton:
    AddButton(build, element);
    break;
  case Kind::Separator:
    // Closes the current button bar so that the next button opens a new one to the right of this
    // line: Button, Button, Separator, Button gives a bar of two, the line and a bar of one.
    // Labels, galleries and edit boxes do the same.
    build.buttons = nullptr;
    build.sizer->Add(
        new wxStaticLine(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
        wxEXPAND | wxALL, 2);
    break;
  case Kind::Label:
    build.buttons = nullptr;
    build.sizer->Add(new wxStaticText(panel, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                     4);
    break;
  case Kind::Gallery:
    build.buttons = nullptr;
    AddGallery(build, element);
    break;
  case Kind::FontCombo: {
    // The size combo is added to this same row, so in the table the font combo has to come before
    // the size combo of its panel.
    build.comboRow = new wxBoxSizer(wxHORIZONTAL);
    build.sizer->Add(build.comboRow);
    const wxArrayString &faces = FontFamilyNames();
    m_fontCombo = new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(140, -1),
                                 faces, wxCB_READONLY);
    // With ten font families or fewer there is no entry 10, and the combo starts without a
    // selection.
    if (faces.size() > kFontFaceSelected)
      m_fontCombo->SetSelection(kFontFaceSelected);
    m_fontCombo->SetToolTip(Tooltip(element.id));
    SetCommand(m_fontCombo, element.id);
    build.comboRow->Add(m_fontCombo, 0, wxRIGHT, 2);
    break;
  }
  case Kind::SizeCombo: {
    wxArrayString sizes;
    for (const char *size : kFontSizes)
      sizes.Add(size);
    // Unlike the font combo this one is not read-only, so a size that is not in the list can be
    // typed.
    m_sizeCombo =
        new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(70, -1), sizes);
    m_sizeCombo->SetSelection(kFontSizeSelected);
    m_sizeCombo->SetToolTip(Tooltip(element.id));
    SetCommand(m_sizeCombo, element.id);
    build.comboRow->Add(m_sizeCombo);
    break;
  }
  case Kind::ToolButton:
  case Kind::ToolSpacer:
    // Made at the panel's first tool and kept until the panel is done, so a panel has at most one
    // tool bar. From then on AddButton puts its buttons there too.
    if (build.tools == nullptr)
      build.tools = NewToolBar(build);
    if (element.kind == Kind::ToolSpacer)
      build.tools->AddSeparator();
    else
      build.tools->AddTool(element.id, ribbon::CommandBitmap(element.id, Tooltip(element.id), 16),
                           Tooltip(element.id));
    break;
  case Kind::EditBox: {
    build.buttons = nullptr;
    auto *group = new wxBoxSizer(wxVERTICAL);
    group->Add(new wxStaticText(panel, wxID_ANY, label));
    auto *edit = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(65, -1));
    group->Add(edit);
    SetCommand(edit, element.id);
    // Kept by category because the same command id may stand in more than one; GetElevationEdit
    // searches the list of the category it is given.
    m_edits[build.category].push_back(edit);
    build.sizer->Add(group, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    break;
  }
  }
  // The button made above is just the visible part. The drop-down lists behind it are separate
  // objects that OnDropDown finds by id.
  if (element.kind == Kind::ListButton || element.kind == Kind::ColourButton)
    AddListButtons(build.category, element);
}

void CMainRibbon::AddButton(PanelBuild &build, const ribbon::ElementRow &element) {
  const ribbon::Category category = build.category;
  if (element.kind == Kind::ColourButton)
    m_colourButtons[category].push_back(
        std::make_unique<CRibbonColourButton>(*ribbon::FindColourButton(element.id)));
  // In a panel that has a tool bar the element becomes a drop-down tool with its picture drawn at
  // once. The return skips the size classes and the deferred pictures, which belong to button
  // bars.
  if (build.tools != nullptr) {
    build.tools->AddDropdownTool(element.id,
                                 ribbon::CommandBitmap(element.id, Tooltip(element.id), 16),
                                 Tooltip(element.id));
    return;
  }
  if (build.buttons == nullptr)
    build.buttons = NewButtonBar(build);
  wxRibbonButtonBar *buttons = build.buttons;
  const wxString label = Text(element.label);
  const wxRibbonButtonKind kind =
      element.kind == Kind::Button ? wxRIBBON_BUTTON_NORMAL : wxRIBBON_BUTTON_DROPDOWN;
  if (build.drawIcons) {
    buttons->AddButton(element.id, label, ribbon::CommandBitmap(element.id, label, 32),
                       ribbon::CommandBitmap(element.id, label, 16), wxNullBitmap, wxNullBitmap,
                       kind, Tooltip(element.id));
  } else {
    // The blanks have the sizes of the real pictures, so the layout stays right when these are put
    // in. Blank disabled pictures are passed as well, since wx makes a disabled picture from the
    // normal one when it gets none.
    buttons->AddButton(element.id, label, m_blankIcon32, m_blankIcon16, m_blankIcon32,
                       m_blankIcon16, kind, Tooltip(element.id));
    m_deferredIcons[category].push_back({buttons, element.id, label});
  }
  // A negative image number means that size has no picture. Without a large one the button never
  // grows beyond medium; with a large one but no small one it never shrinks below large. If both
  // are missing, the first rule applies.
  if (element.largeImage < 0)
    buttons->SetButtonMaxSizeClass(element.id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
  else if (element.smallImage < 0)
    buttons->SetButtonMinSizeClass(element.id, wxRIBBON_BUTTONBAR_BUTTON_LARGE);
}

wxRibbonButtonBar *CMainRibbon::NewButtonBar(PanelBuild &build) {
  const ribbon::Category category = build.category;
  auto *buttons = new CRibbonWindow<wxRibbonButtonBar>(build.panel);
  build.sizer->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);
  buttons->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, Guarded([this](wxRibbonButtonBarEvent &event) {
                  SendFoldableCommand(event.GetId());
                }));
  // The bar reports no hovered button itself, so the rectangles are searched at each mouse move. A
  // point between the buttons gives -1, which clears the prompt.
  TrackPrompts(buttons, [buttons](wxPoint point) {
    for (size_t i = 0; i < buttons->GetButtonCount(); ++i) {
      const int id = buttons->GetItemId(buttons->GetItem(i));
      if (buttons->GetItemRect(id).Contains(point))
        return id;
    }
    return -1;
  });
  TrackMenuPrompts(buttons);
  buttons->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED,
                Guarded([this, buttons, category](wxRibbonButtonBarEvent &event) {
                  // The category is part of the search because the same command id may have a
                  // different row, and so a different menu, in another category.
                  const ribbon::ElementRow *row = FindRow(category, event.GetId());
                  if (row != nullptr && row->kind == Kind::MenuButton) {
                    // The menu is built for each click and owned by this scope; PopupMenu returns
                    // after the menu has closed, so it lives long enough.
                    std::unique_ptr<wxMenu> menu = BuildMenu(row->menu);
                    event.PopupMenu(menu.get());
                    return;
                  }
                  // What is left is a colour or list button; OnDropDown tells them apart by
                  // looking the id up.
                  OnDropDown(event.GetId(), buttons, buttons->GetItemRect(event.GetId()));
                }));
  return buttons;
}

// The tool bar's counterpart of NewButtonBar. It has no branch for menu buttons: a drop-down here
// opens a colour palette or a line list, or nothing if the id has neither.
wxRibbonToolBar *CMainRibbon::NewToolBar(PanelBuild &build) {
  auto *tools = new CRibbonWindow<wxRibbonToolBar>(build.panel);
  build.sizer->Add(tools, 0, wxTOP, 2);
  tools->Bind(wxEVT_RIBBONTOOLBAR_CLICKED,
              Guarded([this](wxRibbonToolBarEvent &event) { SendFoldableCommand(event.GetId()); }));
  TrackPrompts(tools, [tools](wxPoint point) {
    const wxRibbonToolBarToolBase *tool = tools->GetToolByPos(point.x, point.y);
    return tool != nullptr ? tools->GetToolId(tool) : -1;
  });
  tools->Bind(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED,
              Guarded([this, tools](wxRibbonToolBarEvent &event) {
                OnDropDown(event.GetId(), tools, tools->GetToolRect(event.GetId()));
              }));
  return tools;
}

void CMainRibbon::AddGallery(PanelBuild &build, const ribbon::ElementRow &element) {
  // Found by id and menu number together, and dereferenced without a test, so each gallery row
  // needs an entry for that pair.
  const ribbon::GalleryRow &table = *ribbon::FindGallery(element.id, element.menu);
  auto *gallery = new CRibbonWindow<wxRibbonGallery>(build.panel);
  // Written directly, not through SetCommand, which would also bind mouse tracking; the hover
  // handler below sends the gallery's prompts.
  m_commands[gallery] = element.id;
  // The item's index travels as its client data, stored in the pointer value itself. It points to
  // nothing, is never freed, and is cast back to an integer when an item is picked or hovered.
  for (int i = 0; i < table.count; ++i)
    gallery->Append(GalleryPicture(table, i), wxID_ANY,
                    reinterpret_cast<void *>(static_cast<std::intptr_t>(i)));
  gallery->Bind(wxEVT_RIBBONGALLERY_SELECTED, Guarded([this, gallery](wxRibbonGalleryEvent &event) {
                  SendCommand(CommandOf(gallery),
                              static_cast<int>(reinterpret_cast<std::intptr_t>(
                                  gallery->GetItemClientData(event.GetGalleryItem()))));
                }));
  // The lambda holds its own copy of the table row. When the pointer leaves the items, the event
  // has no item: the highlight then carries -1, the tooltip is emptied and the prompt is cleared.
  gallery->Bind(wxEVT_RIBBONGALLERY_HOVER_CHANGED,
                Guarded([this, gallery, table](wxRibbonGalleryEvent &event) {
                  wxCommandEvent highlight(wxEVT_RIBBON_LIST_HIGHLIGHT, CommandOf(gallery));
                  const int item = event.GetGalleryItem() == nullptr
                                       ? -1
                                       : static_cast<int>(reinterpret_cast<std::intptr_t>(
                                             gallery->GetItemClientData(event.GetGalleryItem())));
                  highlight.SetInt(item);
                  gallery->SetToolTip(item < 0 ? wxString() : GalleryItemName(table, item));
                  m_bar->GetEventHandler()->ProcessEvent(highlight);
                  SendPrompt(event.GetGalleryItem() == nullptr ? -1 : CommandOf(gallery));
                }));
  // A wxRibbonGallery sends wxEVT_BUTTON when its extension button is pressed; for the drawing
  // gallery this opens the popup with all shapes.
  if (element.id == ID_DRAWING_GALLERY)
    gallery->Bind(wxEVT_BUTTON, Guarded([this, gallery, table](wxCommandEvent &) {
                    OpenGalleryDropDown(gallery, table);
                  }));
  m_galleries[build.category].push_back(gallery);
  build.sizer->Add(gallery, 0, wxALIGN_CENTER_VERTICAL);
}

// Makes the line lists a row needs, either the row's own or those among the extras of a colour
// button's palette. FindListButton finds both kinds in the same place.
void CMainRibbon::AddListButtons(ribbon::Category category, const ribbon::ElementRow &element) {
  // The line lists of the row and of the button's palette.
  std::vector<int> lists;
  if (element.kind == Kind::ListButton)
    lists.push_back(element.id);
  else
    for (const ribbon::ExtraRow &extra : ribbon::FindColourButton(element.id)->extras)
      if (extra.kind == Kind::ListButton)
        lists.push_back(extra.id);
  for (int id : lists) {
    const ribbon::ListRow &list = *ribbon::FindListButton(id);
    wxArrayString labels;
    // Seven entries in either case. The weights strip gets "1 pt" to "7 pt"; for other strips the
    // label is a single space, so that just the picture tells the entries apart.
    for (int i = 1; i <= 7; ++i)
      labels.Add(list.strip == ribbon::kStripLineWeights ? wxString::Format("%d pt", i)
                                                         : wxString(" "));
    auto button = std::make_unique<CRibbonListButton>(list.id, wxString::FromUTF8(list.label),
                                                      list.smallImage, -1, list.strip, 96, labels);
    button->AddSubItem(list.moreId, "More &Lines...", list.smallImage);
    m_listButtons[category].push_back(std::move(button));
  }
}

void CMainRibbon::DrawDeferredIcons(ribbon::Category category) {
  for (const DeferredIcon &icon : m_deferredIcons[category])
    icon.buttons->SetButtonIcon(icon.id, ribbon::CommandBitmap(icon.id, icon.label, 32),
                                ribbon::CommandBitmap(icon.id, icon.label, 16));
  // Emptied so that each picture is drawn once; later shows of the page loop over nothing.
  m_deferredIcons[category].clear();
}

CRibbonGalleryPopup *CMainRibbon::OpenGalleryDropDown(wxRibbonGallery *gallery,
                                                      const ribbon::GalleryRow &table) {
  std::vector<wxBitmap> pictures;
  std::vector<wxString> names;
  for (int i = 0; i < table.count; ++i) {
    pictures.push_back(GalleryPicture(table, i));
    names.push_back(GalleryItemName(table, i));
  }
  const int id = CommandOf(gallery);
  auto *popup =
      new CRibbonGalleryPopup(m_bar, gallery, kDrawingGalleryColumns, std::move(pictures),
                              std::move(names), [this, id](int index) { SendCommand(id, index); });
  // The origin is in screen coordinates and already includes the gallery's height, so the size
  // passed is zero, or the popup would be moved down twice. A gallery at (100, 50) that is 60 high
  // opens its popup at (100, 110).
  popup->Position(gallery->GetScreenPosition() + wxPoint(0, gallery->GetSize().y), wxSize(0, 0));
  popup->Popup();
  return popup;
}

wxBitmap CMainRibbon::GalleryPicture(const ribbon::GalleryRow &table, int index) const {
  // The shape pictures come from a callback given to the constructor. If it is not set, the
  // drawing gallery falls back to the picture strip like the other galleries.
  if (table.id == ID_DRAWING_GALLERY && m_shapes.picture)
    return m_shapes.picture(index, wxSize(table.itemWidth, table.itemHeight));
  return ribbon::GalleryBitmap(table.strip, index, table.itemWidth, table.itemHeight);
}

wxString CMainRibbon::GalleryItemName(const ribbon::GalleryRow &table, int index) const {
  return table.id == ID_DRAWING_GALLERY && m_shapes.name ? m_shapes.name(index) : wxString();
}

// The common way out for picks from buttons, galleries and menus. The event is handled before this
// returns, so the command has run by then; index is the item picked from a gallery, and handlers
// read it with GetInt.
void CMainRibbon::SendCommand(int id, int index) {
  wxCommandEvent command(wxEVT_MENU, id);
  command.SetInt(index);
  command.SetEventObject(m_bar);
  m_bar->GetEventHandler()->ProcessEvent(command);
}

// The rectangle is in the client coordinates of the window given, so its lower left corner is
// converted to the screen first. Both lookups may build a category that was not shown yet. An id
// found by neither opens nothing.
void CMainRibbon::OnDropDown(int id, wxWindow *window, wxRect rect) {
  const wxPoint below = window->ClientToScreen(rect.GetBottomLeft());
  if (CRibbonColourButton *colour = FindColourButton(id))
    colour->ShowPalette(m_bar, below, m_bar->GetEventHandler(),
                        [this](int list) { return FindListButton(list); });
  else if (CRibbonListButton *list = FindListButton(id))
    list->ShowDropDown(m_bar, below, m_bar->GetEventHandler());
}

void CMainRibbon::OnHighlight(wxCommandEvent &event) {
  event.Skip();
  const int id = event.GetId();
  const bool lineList = id == ID_LINE_WEIGHT || id == ID_LINE_DASHES ||
                        id == ID_TREND_LINE_WEIGHT || id == ID_TREND_LINE_DASHES ||
                        id == ID_GRAPH_LINE_WEIGHT || id == ID_GRAPH_LINE_DASHES;
  // Leaving the list sends -1, which is ignored here, so m_highlighted keeps the last entry that
  // was pointed at. The callback may be unset and is tested before it is called.
  if (lineList && event.GetInt() != -1 && m_editorViewActive && m_editorViewActive())
    m_highlighted = event.GetInt();
}

void CMainRibbon::SendPrompt(int command) {
  if (command < 0)
    command = -1; // separators and the bar's own parts
  // Mouse moves ask for the same prompt many times over. Positions over 5, 5, 5 and then a gap
  // send two events, 5 and -1.
  if (command == m_promptCommand)
    return;
  m_promptCommand = command;
  wxCommandEvent prompt(wxEVT_RIBBON_PROMPT, m_bar->GetId());
  prompt.SetInt(command);
  prompt.SetEventObject(m_bar);
  m_bar->GetEventHandler()->ProcessEvent(prompt);
}

// The callback gets the position in the window's client area and returns a command id, or a
// negative number for none. Both handlers skip their event, because the control needs the same
// events for its own hover drawing.
void CMainRibbon::TrackPrompts(wxWindow *window, std::function<int(wxPoint)> commandAt) {
  window->Bind(wxEVT_MOTION, Guarded([this, commandAt = std::move(commandAt)](wxMouseEvent &event) {
                 event.Skip();
                 SendPrompt(commandAt(event.GetPosition()));
               }));
  window->Bind(wxEVT_LEAVE_WINDOW, Guarded([this](wxMouseEvent &event) {
                 event.Skip();
                 SendPrompt(-1);
               }));
}

void CMainRibbon::TrackMenuPrompts(wxWindow *window) {
  window->Bind(wxEVT_MENU_HIGHLIGHT, Guarded([this](wxMenuEvent &event) {
                 event.Skip();
                 // Menu ids are turned back into command ids, so a prompt is the same whether the
                 // command is hovered in a menu or on a button. Submenus without an id and
                 // separators have no positive id and clear the prompt.
                 SendPrompt(event.GetMenuId() > 0 ? ribbon::CommandOfMenuItem(event.GetMenuId())
                                                  : -1);
               }));
  window->Bind(wxEVT_MENU_CLOSE, Guarded([this](wxMenuEvent &event) {
                 event.Skip();
                 SendPrompt(-1);
               }));
}

// Returns the index stored as client data in AddGallery, or -1 when nothing is selected. Null is
// accepted, so the result of FindGallery can be passed straight in.
int CMainRibbon::SelectedItemOf(wxRibbonGallery *gallery) {
  if (gallery == nullptr || gallery->GetSelection() == nullptr)
    return -1;
  return static_cast<int>(
      reinterpret_cast<std::intptr_t>(gallery->GetItemClientData(gallery->GetSelection())));
}

void CMainRibbon::ArmSelectedShape() {
  const int item = SelectedItemOf(FindGallery(ID_DRAWING_GALLERY));
  // Gallery tools are numbered on from kFirstGalleryTool in item order: item 3 selects
  // kFirstGalleryTool + 3. Without a selection the call is left out and the current tool stays.
  if (item >= 0)
    qmrSetSelectToolBar(ribbon::kFirstGalleryTool + item, u"", u"");
}

// Returns whether anything changed. It does not lay the bar out; wx needs a realise after a page
// is shown or hidden, and leaving that to the caller lets several categories change before one
// layout.
bool CMainRibbon::ShowCategory(ribbon::Category category, bool show) {
  if (IsCategoryShown(category) == show)
    return false;
  m_bar->ShowPage(static_cast<size_t>(m_bar->GetPageNumber(m_pages[category])), show);
  return true;
}

void CMainRibbon::CloseFoldedPopups(bool keyboardToFrame) {
  bool keyboardInPopup = false;
  for (wxRibbonPage *page : m_pages)
    for (wxWindow *child : page->GetChildren())
      if (auto *panel = wxDynamicCast(child, wxRibbonPanel); panel && panel->GetExpandedPanel()) {
        // Has to be read before HideExpanded, since a popup that is closed is no longer the active
        // window.
        if (auto *popup = dynamic_cast<wxTopLevelWindow *>(panel->GetExpandedPanel()->GetParent()))
          keyboardInPopup = keyboardInPopup || popup->IsActive();
        panel->HideExpanded();
      }
  // The keyboard the popup had goes back to the frame: the window manager handed it to no
  // window, and the frame's keys (Ctrl+S, the page's Delete) did nothing.
  if (keyboardInPopup && keyboardToFrame)
    if (auto *frame = dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(m_bar)))
      frame->Raise();
}

// Used for clicks on button bars and tool bars, which may sit in the popup of a folded panel. It
// runs the command, then closes such popups.
void CMainRibbon::SendFoldableCommand(int id) {
  const std::vector<wxWindow *> before = ShownTopLevelWindows();
  SendCommand(id);
  // A window the command opened (the runtime window, a modeless dialog) is on its way to
  // the keyboard: raising the frame then would cover it.
  bool opened = false;
  // A window that is on show now but was not in the first list was opened by the command. In that
  // case the popups close but the frame is not raised.
  for (wxWindow *window : ShownTopLevelWindows())
    opened = opened || std::find(before.begin(), before.end(), window) == before.end();
  // The popup is closed once the click that chose its command is handled: closing it takes
  // the clicked bar back into the folded panel. The ribbon may be gone by then.
  m_bar->CallAfter([this, alive = std::weak_ptr<void>(m_alive), opened] {
    if (alive.lock())
      CloseFoldedPopups(!opened);
  });
}

void CMainRibbon::Realise() {
  CloseFoldedPopups();
  m_bar->Realise();
  // The bar keeps a page whose tab went as its active page, with its panels on show under no
  // tab; a click on the tab that seems chosen then changed nothing. The first category shown
  // (the home one of the page's format) takes its place.
  const int active = m_bar->GetActivePage();
  // A negative number means the bar has no active page; the search below then picks one, as it
  // does when the active page's tab is hidden.
  if (active >= 0 && m_bar->IsPageShown(static_cast<size_t>(active)))
    return;
  // Goes in category order and stops at the first page with a tab. If no tab is shown, the active
  // page is left as it is.
  for (wxRibbonPage *page : m_pages)
    if (m_bar->IsPageShown(static_cast<size_t>(m_bar->GetPageNumber(page)))) {
      m_bar->SetActivePage(page);
      return;
    }
}

// Tells whether the category has a tab on the bar, not whether it is the page in front.
bool CMainRibbon::IsCategoryShown(ribbon::Category category) const {
  return m_bar->IsPageShown(static_cast<size_t>(m_bar->GetPageNumber(m_pages[category])));
}

void CMainRibbon::ActivateCategory(ribbon::Category category) {
  m_bar->SetActivePage(m_pages[category]);
}

// Builds the category first, so the caller does not get a page without panels.
wxRibbonPage *CMainRibbon::GetCategory(ribbon::Category category) {
  FillCategory(category);
  return m_pages[category];
}

// Answers from the tables alone, so FindFirst can learn whether a category is worth building. It
// knows the ids of rows and of palette extras, but not those of menu rows or of a list's "More
// Lines" entry.
bool CMainRibbon::Holds(ribbon::Category category, int id) {
  for (const ribbon::ElementRow &row : ribbon::Elements()) {
    if (row.category != category)
      continue;
    if (row.id == id)
      return true;
    if (row.kind == Kind::ColourButton)
      for (const ribbon::ExtraRow &extra : ribbon::FindColourButton(row.id)->extras)
        if (extra.id == id)
          return true;
  }
  return false;
}

// Tries the categories in order and builds an unfilled one only if the tables say it holds the id.
// An id that stands in two categories is found in the first, and the later one is not built for
// it. The find function must return a pointer, null for no match.
template <class Find>
auto CMainRibbon::FindFirst(int id, Find find) -> decltype(find(ribbon::kHome)) {
  for (int index = 0; index < ribbon::kCategoryCount; ++index) {
    const auto category = static_cast<ribbon::Category>(index);
    if (!m_filled[category] && Holds(category, id))
      FillCategory(category);
    if (auto *found = find(category))
      return found;
  }
  return nullptr;
}

CRibbonColourButton *CMainRibbon::FindColourButton(int id) {
  // The lambda names its return type because it returns both a pointer and nullptr, from which the
  // compiler could not deduce one type. The other two searches do the same.
  return FindFirst(id, [this, id](ribbon::Category category) -> CRibbonColourButton * {
    for (const auto &button : m_colourButtons[category])
      if (button->GetId() == id)
        return button.get();
    return nullptr;
  });
}

CRibbonListButton *CMainRibbon::FindListButton(int id) {
  return FindFirst(id, [this, id](ribbon::Category category) -> CRibbonListButton * {
    for (const auto &button : m_listButtons[category])
      if (button->GetId() == id)
        return button.get();
    return nullptr;
  });
}

wxRibbonGallery *CMainRibbon::FindGallery(int id) {
  return FindFirst(id, [this, id](ribbon::Category category) -> wxRibbonGallery * {
    for (wxRibbonGallery *gallery : m_galleries[category])
      if (CommandOf(gallery) == id)
        return gallery;
    return nullptr;
  });
}

// For an id that stands in several categories: the overload without a category would give the
// first one's gallery. This one builds and searches just the category asked for.
wxRibbonGallery *CMainRibbon::FindGallery(ribbon::Category category, int id) {
  FillCategory(category);
  for (wxRibbonGallery *gallery : m_galleries[category])
    if (CommandOf(gallery) == id)
      return gallery;
  return nullptr;
}

// Returns null when the category has no edit box for the id, so callers have to test the result.
wxTextCtrl *CMainRibbon::GetElevationEdit(ribbon::Category category, int id) {
  FillCategory(category);
  for (wxTextCtrl *edit : m_edits[category])
    if (CommandOf(edit) == id)
      return edit;
  return nullptr;
}

wxBitmapButton *CMainRibbon::GetQuickAccessButton(int id) const {
  for (wxBitmapButton *button : m_quickAccess)
    if (CommandOf(button) == id)
      return button;
  return nullptr;
}

// For controls that stand for one command as a whole: wherever the mouse is in them, the prompt is
// that command. Button bars and tool bars hold several commands and bind their own hit tests.
void CMainRibbon::SetCommand(wxWindow *window, int command) {
  m_commands[window] = command;
  TrackPrompts(window, [command](wxPoint) { return command; });
}

// Gives 0 for a window that was never registered; the lookups in this class compare it with the id
// they want.
int CMainRibbon::CommandOf(const wxWindow *window) const {
  const auto found = m_commands.find(window);
  return found != m_commands.end() ? found->second : 0;
}

// The result points into the element table. If an id appears twice in the category, the first row
// is returned.
const ribbon::ElementRow *CMainRibbon::FindRow(ribbon::Category category, int id) const {
  for (const ribbon::ElementRow &row : ribbon::Elements())
    if (row.category == category && row.id == id)
      return &row;
  return nullptr;
}

std::vector<std::string> CMainRibbon::Dump() {
  // Builds all categories first, so a dump has a lasting effect on the ribbon. Their pictures stay
  // blank until their pages are shown.
  for (int category = 0; category < ribbon::kCategoryCount; ++category)
    FillCategory(static_cast<ribbon::Category>(category));
  std::vector<std::string> out;
  out.push_back("appbutton|" + m_appButton->GetName().utf8_string());
  DumpMenu(*m_appMenu, "  ", out);
  std::string qat = "qat";
  for (const wxBitmapButton *button : m_quickAccess)
    qat += "|" + std::to_string(CommandOf(button)) + (button->IsShown() ? "" : " hidden");
  out.push_back(qat);
  out.push_back((m_bar->GetWindowStyleFlag() & wxRIBBON_BAR_SHOW_HELP_BUTTON) != 0
                    ? "help|" + std::to_string(ID_APP_ABOUT)
                    : "help|none");
  for (size_t n = 0; n < m_bar->GetPageCount(); ++n) {
    wxRibbonPage *page = m_bar->GetPage(static_cast<int>(n));
    // Pages on the bar that this class did not make are left out. For its own, the position in
    // m_pages is the category.
    const auto found = std::find(std::begin(m_pages), std::end(m_pages), page);
    if (found == std::end(m_pages))
      continue;
    const auto category = static_cast<ribbon::Category>(found - std::begin(m_pages));
    out.push_back("category|" + page->GetLabel().utf8_string() + "|" +
                  KeyTip(ribbon::Categories()[category].label).utf8_string() + "|" +
                  (m_bar->IsPageShown(n) ? "shown" : "hidden"));
    for (wxWindow *child : page->GetChildren()) {
      auto *panel = wxDynamicCast(child, wxRibbonPanel);
      if (panel == nullptr)
        continue;
      wxString key;
      // A panel keeps no key tip, so it is looked up in the table by the panel's visible name. Two
      // panels of the same name in a category both get the key tip of the first.
      for (const ribbon::ElementRow &row : ribbon::Elements())
        if (row.category == category && Text(row.panel) == panel->GetLabel()) {
          key = KeyTip(row.panel);
          break;
        }
      out.push_back("  panel|" + panel->GetLabel().utf8_string() + "|" + key.utf8_string());
      DumpPanel(category, panel, out);
    }
    // These rows have no control on the page and come straight from the table.
    for (const ribbon::HiddenRow &row : ribbon::HiddenElements())
      if (row.category == category)
        out.push_back("  hidden|" + std::to_string(row.id) + "|" + row.label + "|" +
                      std::to_string(row.smallImage));
  }
  return out;
}

// Writes the panel's child windows in the order they were created. What a control cannot tell,
// such as key tips, image numbers and menu numbers, is taken from its table row.
void CMainRibbon::DumpPanel(ribbon::Category category, wxWindow *panel,
                            std::vector<std::string> &out) {
  const std::string indent = "    ";
  auto head = [&](const char *kind, const ribbon::ElementRow &row) {
    return indent + kind + "|" + std::to_string(row.id) + "|" + Text(row.label).utf8_string() +
           "|" + KeyTip(row.label).utf8_string() + "|" +
           Images(row.smallImage, row.largeImage).utf8_string();
  };
  auto colour = [&](const ribbon::ElementRow &row) {
    const CRibbonColourButton &button = *FindColourButton(row.id);
    const ribbon::ColourButtonRow &table = button.GetRow();
    const wxColour now = button.GetColour();
    out.push_back(
        head("colour", row) + "|" + Rgb(table.automatic).utf8_string() + "|" +
        (now.IsOk() ? Rgb(now.GetRGB() & 0xFF, now.GetRGB() >> 8 & 0xFF, now.GetRGB() >> 16 & 0xFF)
                    : wxString("none"))
            .utf8_string() +
        "|" + table.moreLabel + "|" + table.moreTooltip);
    for (const ribbon::ExtraRow &extra : table.extras) {
      if (extra.kind == Kind::Separator)
        out.push_back(indent + "  separator");
      else if (extra.kind == Kind::ListButton)
        out.push_back(ListLine(indent + "  ", *FindListButton(extra.id)));
      else
        out.push_back(indent + "  item|" + std::to_string(extra.id) + "|" +
                      Text(extra.label).utf8_string() + "|" + KeyTip(extra.label).utf8_string() +
                      "|" + std::to_string(extra.smallImage));
    }
  };
  for (wxWindow *child : panel->GetChildren()) {
    if (auto *buttons = wxDynamicCast(child, wxRibbonButtonBar)) {
      for (size_t n = 0; n < buttons->GetButtonCount(); ++n) {
        const ribbon::ElementRow *row = FindRow(category, buttons->GetItemId(buttons->GetItem(n)));
        // A button whose id has no row in this category is still written, so that it shows up in
        // the dump.
        if (row == nullptr) {
          out.push_back(indent + "unknown|" +
                        std::to_string(buttons->GetItemId(buttons->GetItem(n))));
        } else if (row->kind == Kind::ColourButton) {
          colour(*row);
        } else if (row->kind == Kind::ListButton) {
          out.push_back(ListLine(indent, *FindListButton(row->id)));
        } else if (row->kind == Kind::MenuButton) {
          out.push_back(head("menu", *row) + "|" + std::to_string(row->menu));
          DumpMenu(*BuildMenu(row->menu), indent + "  ", out);
        } else {
          out.push_back(head("button", *row));
        }
      }
    } else if (auto *tools = wxDynamicCast(child, wxRibbonToolBar)) {
      // wx does not list a tool bar's separators: the rows give the order, the bar each tool.
      for (const ribbon::ElementRow &row : ribbon::Elements()) {
        if (row.category != category || Text(row.panel) != panel->GetLabel())
          continue;
        if (row.kind == Kind::ToolSpacer)
          out.push_back(indent + "toolseparator");
        else if (tools->FindById(row.id) == nullptr)
          continue;
        else if (row.kind == Kind::ColourButton)
          colour(row);
        else
          out.push_back(indent + "tool|" + std::to_string(row.id) + "|" +
                        tools->GetToolHelpString(row.id).utf8_string() + "|" +
                        std::to_string(row.smallImage) + "|" +
                        std::to_string(tools->GetToolPos(row.id)));
      }
    } else if (auto *gallery = wxDynamicCast(child, wxRibbonGallery)) {
      const ribbon::ElementRow &row = *FindRow(category, CommandOf(gallery));
      out.push_back(head("gallery", row) + "|" + std::to_string(row.menu) + "|" +
                    std::to_string(gallery->GetCount()));
    } else if (auto *combo = wxDynamicCast(child, wxComboBox)) {
      // Both boxes are wxComboBox, so they are told apart by pointer; whatever is not the size
      // combo is written as the font combo.
      if (combo == m_sizeCombo)
        out.push_back(indent + "sizecombo|" + std::to_string(CommandOf(combo)) + "|" +
                      wxJoin(combo->GetStrings(), ',').utf8_string() + "|" +
                      combo->GetValue().utf8_string());
      else
        out.push_back(indent + "fontcombo|" + std::to_string(CommandOf(combo)) + "|" +
                      std::to_string(combo->GetSelection()));
    } else if (auto *text = wxDynamicCast(child, wxStaticText)) {
      // Includes the caption of an edit box, which is a child of the panel like any other text and
      // comes just before its "edit" line.
      out.push_back(indent + "label|" + text->GetLabel().utf8_string());
    } else if (wxDynamicCast(child, wxStaticLine) != nullptr) {
      out.push_back(indent + "separator");
    } else if (auto *edit = wxDynamicCast(child, wxTextCtrl)) {
      out.push_back(indent + "edit|" + std::to_string(CommandOf(edit)));
    }
  }
}

// The caller has to keep the returned object: the handlers bound to the bar and its controls call
// into it.
std::unique_ptr<CMainRibbon> FillMainRibbon(wxRibbonBar *bar, ShapeGalleryArt shapes) {
  return std::make_unique<CMainRibbon>(bar, std::move(shapes));
}
