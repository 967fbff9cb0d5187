#pragma once
// The main ribbon's command table: one row per category, element, hidden command, colour button,
// line list, gallery and prompt. The ribbon is built from these rows and keeps them beside its
// widgets, so key tips and hidden commands (which wx has no place for) stay with their ids.
#include "app/CommandIds.h"
#include "sdk/render2d/DrawingTool.h"

#include <span>
#include <string>

namespace ribbon {

enum class Kind {
  Button,       // a command button; large when it has a large image
  MenuButton,   // a button whose drop-down is a fixed menu
  Label,        // a text between elements
  Separator,    // a vertical line between elements
  FontCombo,    // the font face box
  SizeCombo,    // the font size box
  ToolButton,   // a small button of the font tool bar
  ToolSpacer,   // a gap between pairs of tool buttons
  ColourButton, // opens the colour palette
  Gallery,      // a strip of pictures
  ListButton,   // opens a line list
  EditBox,      // a labelled number box
};

// Category indices, in creation order.
enum Category {
  kHome,
  kHome3D,
  kSystemDatabase,
  kPageLayout,
  kDesign,
  kContourRect,
  kContourCircle,
  kInstructor,
  kCategoryCount
};

struct CategoryRow {
  const char *label; // "Text\nkey"
  int smallStrip, largeStrip;
  bool contextual; // hidden at creation, shown by the selection
};

struct ElementRow {
  Category category;
  const char *panel; // "Text\nkey"
  Kind kind;
  int id;            // 0: none
  const char *label; // "Text\nkey"
  int smallImage, largeImage;
  int menu;              // MenuButton: the menu's id; Gallery: its strip; 0 otherwise
  bool newPanel = false; // starts a panel of the same name as the one before
};

// A command available to the quick access toolbar and customisation, not shown in a panel.
struct HiddenRow {
  Category category;
  int id;
  const char *label;
  int smallImage;
};

// An entry of a fixed menu: id 0 with a label opens a submenu that ends at the next row whose
// label is null and id 0; id 0 with an empty label is a separator.
struct MenuRow {
  int id;
  const char *label;
};

struct MenuTable {
  int id;
  std::span<const MenuRow> rows;
};

// The application button's menu.
struct AppMenuRow {
  Kind kind; // Button, Label or Separator
  int id;
  const char *label;
  int smallImage, largeImage;
  int parent; // 0: top level; else the id of the button it drops down from
};

// What a colour button holds below its colours.
struct ExtraRow {
  Kind kind; // Button, Separator or ListButton
  int id;
  const char *label;
  int smallImage;
};

struct ColourButtonRow {
  int id;
  unsigned automatic; // 0xRRGGBB
  const char *moreLabel, *moreTooltip;
  std::span<const ExtraRow> extras;
  long initial; // 0xRRGGBB or -1 for none
};

struct ListRow {
  int id;
  const char *label;
  int smallImage;
  int strip; // 333 weights, 334 dashes
  int moreId;
};

struct GalleryRow {
  int id;
  int strip;
  int itemWidth, itemHeight;
  int count;
};

struct NamedColour {
  unsigned rgb;
  const char *name;
};

struct PromptRow {
  int id;
  const char *text; // "status prompt\ntooltip"
};

inline constexpr int kStripLineWeights = 333;
inline constexpr int kStripLineDashes = 334;
inline constexpr int kFirstGalleryTool = DrawingTool::kFirstPreset;

std::span<const CategoryRow> Categories();
std::span<const ElementRow> Elements();
std::span<const HiddenRow> HiddenElements();
std::span<const MenuTable> Menus();
std::span<const AppMenuRow> ApplicationMenu();
std::span<const int> QuickAccess();
std::span<const ColourButtonRow> ColourButtons();
std::span<const ListRow> ListButtons();
std::span<const GalleryRow> Galleries();
std::span<const NamedColour> ThemeColours();
std::span<const NamedColour> AdditionalColours();
std::span<const NamedColour> StandardColours();
std::span<const PromptRow> Prompts();

// wx menu items take ids below 0x7FFF only: a command above travels in a menu under its menu
// id (the wx id of the same meaning for the framework's commands, else 20000 less), and back.
int MenuItemId(int command);
int CommandOfMenuItem(int menuId);

// Null when the id has none.
const ColourButtonRow *FindColourButton(int id);
const ListRow *FindListButton(int id);
const GalleryRow *FindGallery(int id, int strip);
const MenuTable *FindMenu(int id);
const char *FindPrompt(int id);
// The status-bar prompt of a command (its text before the first line break) and its tooltip
// title (after the last one; the whole text when it has none); empty without a prompt.
std::string StatusPrompt(int id);
std::string TooltipTitle(int id);

} // namespace ribbon
