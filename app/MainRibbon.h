#pragma once
// CMainRibbon: the content of the main frame's ribbon bar, built from the command table: the
// categories with their panels and elements, the application button with its menu and recent
// files, undo and redo beside it (the quick access toolbar), about on the help button, the colour
// palettes, line lists and galleries.
//
// Every element sends its command as wxEVT_MENU with the command id to the ribbon bar's parent;
// a gallery or line list pick carries the item index in GetInt(); hovering list and gallery items
// sends wxEVT_RIBBON_LIST_HIGHLIGHT. The drawing gallery arms the project's tool 100 + item itself.
// Pointing at an element, or highlighting an item of one of the bar's menus, sends
// wxEVT_RIBBON_PROMPT with the command in GetInt(), and -1 when the pointer or the menu leaves.
#include "app/RibbonCommandTable.h"

#include <wx/bitmap.h>
#include <wx/filehistory.h>
#include <wx/ribbon/bar.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

wxDECLARE_EVENT(wxEVT_RIBBON_PROMPT, wxCommandEvent);

class CRibbonColourButton;
class CRibbonGalleryPopup;
class CRibbonListButton;
class wxBitmapButton;
class wxBoxSizer;
class wxComboBox;
class wxMenu;
class wxRibbonButtonBar;
class wxRibbonGallery;
class wxRibbonToolBar;
class wxTextCtrl;

// The drawing gallery's item pictures and names, given by the program (the ribbon draws
// stand-in pictures and no names without them).
struct ShapeGalleryArt {
  std::function<wxBitmap(int index, wxSize size)> picture;
  std::function<wxString(int index)> name;
};

class CMainRibbon {
public:
  explicit CMainRibbon(wxRibbonBar *bar, ShapeGalleryArt shapes = {});
  ~CMainRibbon();
  CMainRibbon(const CMainRibbon &) = delete;
  CMainRibbon &operator=(const CMainRibbon &) = delete;

  wxRibbonBar *GetBar() const { return m_bar; }
  // The category's page with its panels. Only the opening category is filled at once; the
  // others fill when first shown or first asked for, by this or by the accessors below.
  wxRibbonPage *GetCategory(ribbon::Category category);
  // The caller realises the bar once its categories are shown or hidden; true where the
  // category's showing changed (nothing else asks for a new layout).
  bool ShowCategory(ribbon::Category category, bool show);
  bool IsCategoryShown(ribbon::Category category) const;
  // Lays the bar out again for the categories shown. A minimised panel's open popup is closed
  // first: it holds the panel's windows, and the panel measured without them would keep the
  // size of an empty panel once they come back. A category hidden while active gives way to the
  // first one shown.
  void Realise();
  void ActivateCategory(ribbon::Category category);

  // The first element of that id, in category order (null when none).
  CRibbonColourButton *FindColourButton(int id);
  CRibbonListButton *FindListButton(int id);
  wxRibbonGallery *FindGallery(int id);
  wxRibbonGallery *FindGallery(ribbon::Category category, int id);
  wxComboBox *GetFontCombo() const { return m_fontCombo; }
  wxComboBox *GetFontSizeCombo() const { return m_sizeCombo; }
  // A contour category's elevation box (33208 minimum, 33209 maximum).
  wxTextCtrl *GetElevationEdit(ribbon::Category category, int id);

  wxBitmapButton *GetApplicationButton() const { return m_appButton; }
  wxBitmapButton *GetQuickAccessButton(int id) const;
  wxMenu *GetApplicationMenu() const { return m_appMenu.get(); }
  // Its recent-documents submenu follows the history as files are added.
  wxFileHistory &GetFileHistory() { return m_fileHistory; }
  // Opens the application menu below its button.
  void OpenApplicationMenu();

  // The index of the line weight or dash item last highlighted while an editor view was active
  // (-1 before any); the predicate says whether one is active.
  int GetHighlightedItem() const { return m_highlighted; }
  void SetEditorViewActive(std::function<bool()> active) { m_editorViewActive = std::move(active); }

  // The index of the gallery's selected item, -1 for none.
  static int SelectedItemOf(wxRibbonGallery *gallery);
  // The drawing gallery's command: arms the project's tool 100 + the selected item.
  void ArmSelectedShape();
  // Whether the ribbon answers the command itself (the drawing gallery's).
  static bool RunsCommand(int id) { return id == ID_DRAWING_GALLERY; }

  // One line per part of the bar, every category filled: categories, panels, elements with id,
  // label, key tip and images, their items, the hidden commands, the quick access toolbar and
  // the menu.
  std::vector<std::string> Dump();

private:
  void BuildApplicationButton();
  void BuildCategory(ribbon::Category category);
  // A panel being filled: where its next element goes, and the bar of buttons or tools that
  // the next button joins (a separator, label, gallery or edit box starts a new bar of buttons).
  struct PanelBuild {
    ribbon::Category category{};
    // The opening category's pictures are drawn at once, the others' when first shown.
    bool drawIcons = false;
    wxWindow *panel = nullptr;
    wxBoxSizer *sizer = nullptr;
    wxBoxSizer *comboRow = nullptr;
    wxRibbonButtonBar *buttons = nullptr;
    wxRibbonToolBar *tools = nullptr;
  };
  void AddElement(PanelBuild &build, const ribbon::ElementRow &element);
  void AddButton(PanelBuild &build, const ribbon::ElementRow &element);
  wxRibbonButtonBar *NewButtonBar(PanelBuild &build);
  wxRibbonToolBar *NewToolBar(PanelBuild &build);
  void AddGallery(PanelBuild &build, const ribbon::ElementRow &element);
  // The line-list buttons of a list button or of a colour button's palette.
  void AddListButtons(ribbon::Category category, const ribbon::ElementRow &element);
  // Fills the category's page unless done; a page the bar has laid out lays out its panels.
  void FillCategory(ribbon::Category category);
  // Whether the category's table holds an element of that id (or a palette's element).
  static bool Holds(ribbon::Category category, int id);
  // The first find(category) that is not null, in category order, filling the categories that
  // hold the id before they are searched.
  template <class Find> auto FindFirst(int id, Find find) -> decltype(find(ribbon::kHome));
  // The category's button pictures, drawn when its page first shows: until then its buttons
  // hold blank pictures of their sizes (nothing else about a button depends on its picture).
  void DrawDeferredIcons(ribbon::Category category);
  void SendCommand(int id, int index = -1);
  // A folded panel's popup closes once one of its commands is chosen, as a menu does: left
  // open, it kept the keyboard (the frame's Ctrl+S and Ctrl+Q went to it) and covered the page.
  // The keyboard goes back to the frame unless told otherwise.
  void CloseFoldedPopups(bool keyboardToFrame = true);
  // Sends a command of the bar, then closes the popup it may have come from.
  void SendFoldableCommand(int id);
  // A handler bound to a window of the bar runs only while this object lives: the bar's
  // windows go on sending events (the pointer leaving, a page hidden) after it is gone, and
  // those pass on untouched.
  template <class Handler> auto Guarded(Handler handler) {
    return [alive = std::weak_ptr<void>(m_alive), handler = std::move(handler)](auto &event) {
      if (alive.expired())
        event.Skip();
      else
        handler(event);
    };
  }
  void OnDropDown(int id, wxWindow *window, wxRect rect);
  // The drawing gallery's drop-down of all its shapes, six to a row.
  CRibbonGalleryPopup *OpenGalleryDropDown(wxRibbonGallery *gallery,
                                           const ribbon::GalleryRow &table);
  // Item index of the gallery's picture and name (the drawing gallery's from the program's
  // art when given).
  wxBitmap GalleryPicture(const ribbon::GalleryRow &table, int index) const;
  wxString GalleryItemName(const ribbon::GalleryRow &table, int index) const;
  void OnHighlight(wxCommandEvent &event);
  // Sends the prompt event when the command pointed at changes (-1: none).
  void SendPrompt(int command);
  // The window sends the prompt of the command under the pointer as it moves, and none when
  // the pointer leaves it.
  void TrackPrompts(wxWindow *window, std::function<int(wxPoint)> commandAt);
  // The menus popped up from the window send the prompts of their items.
  void TrackMenuPrompts(wxWindow *window);
  const ribbon::ElementRow *FindRow(ribbon::Category category, int id) const;
  // The command of a window of the bar (wx window ids stop below the framework's commands).
  int CommandOf(const wxWindow *window) const;
  // The window sends the command's prompt while the pointer is over it.
  void SetCommand(wxWindow *window, int command);
  void DumpPanel(ribbon::Category category, wxWindow *panel, std::vector<std::string> &out);

  wxRibbonBar *m_bar;
  ShapeGalleryArt m_shapes;
  wxRibbonPage *m_pages[ribbon::kCategoryCount] = {};
  bool m_filled[ribbon::kCategoryCount] = {};
  struct DeferredIcon {
    wxRibbonButtonBar *buttons;
    int id;
    wxString label;
  };
  std::vector<DeferredIcon> m_deferredIcons[ribbon::kCategoryCount];
  wxBitmap m_blankIcon16, m_blankIcon32;
  // Each category's, in their order in the category.
  std::vector<std::unique_ptr<CRibbonColourButton>> m_colourButtons[ribbon::kCategoryCount];
  std::vector<std::unique_ptr<CRibbonListButton>> m_listButtons[ribbon::kCategoryCount];
  std::vector<wxRibbonGallery *> m_galleries[ribbon::kCategoryCount];
  std::vector<wxTextCtrl *> m_edits[ribbon::kCategoryCount];
  wxComboBox *m_fontCombo = nullptr;
  wxComboBox *m_sizeCombo = nullptr;
  wxBitmapButton *m_appButton = nullptr;
  std::vector<wxBitmapButton *> m_quickAccess;
  std::map<const wxWindow *, int> m_commands;
  std::unique_ptr<wxMenu> m_appMenu;
  wxFileHistory m_fileHistory{4};
  int m_highlighted = -1;
  // The bar's width at its last realise after a change of size.
  int m_laidOutWidth = -1;
  int m_promptCommand = -1;
  std::function<bool()> m_editorViewActive;
  std::shared_ptr<void> m_alive = std::make_shared<int>(0);
};

// Fills the bar (created by the frame, empty) with the main ribbon; the frame keeps the result.
std::unique_ptr<CMainRibbon> FillMainRibbon(wxRibbonBar *bar, ShapeGalleryArt shapes = {});
