// The editor view's context menus, from tables of their items.
#include "app/ViewContextMenu.h"

#include "app/CommandIds.h"
#include "app/RibbonCommandTable.h"

#include <wx/menu.h>

#include <span>

namespace {

// An item, or with id 0 a submenu of the items that follow up to the next row of id 0 and no
// label.
struct Row {
  int id;
  const char *label;
};

// In a label, & marks the access key and the text after the tab is the shortcut. Each submenu
// needs its closing row, or the rows after it would land inside it.
constexpr Row kPictureMenu[] = {
    {ID_EDIT_CUT, "Cut (&T)\tCtrl+X"},
    {ID_EDIT_COPY, "Copy (&C)\tCtrl+C"},
    {ID_EDIT_PASTE, "Paste (&P)\tCtrl+V"},
    {0, "Group"},
    {ID_GROUP, "Group"},
    {ID_UNGROUP, "UnGroup"},
    {0, nullptr},
    {0, "Bring to Front"},
    {ID_BRING_TO_FRONT, "Bring to Front"},
    {ID_BRING_FORWARD, "Bring Forward"},
    {0, nullptr},
    {0, "Send to Back"},
    {ID_SEND_TO_BACK, "Send to Back"},
    {ID_SEND_BACKWARD, "Send Backward"},
    {0, nullptr},
    {0, "Align"},
    {ID_ALIGN_LEFT, "Align Left"},
    {ID_ALIGN_CENTER, "Align Center"},
    {ID_ALIGN_RIGHT, "Align Right"},
    {ID_ALIGN_TOP, "Align Top"},
    {ID_ALIGN_MIDDLE, "Align Middle"},
    {ID_ALIGN_BOTTOM, "Align Bottom"},
    {ID_DISTRIBUTE_HORIZONTALLY, "Distribute Horizontally"},
    {ID_DISTRIBUTE_VERTICALLY, "Distribute Vertically"},
    {0, nullptr},
    {0, "Rotate"},
    {ID_ROTATE_RIGHT_90, "Rotate Right 90"},
    {ID_ROTATE_LEFT_90, "Rotate Left 90"},
    {ID_FLIP_VERTICAL, "Flip Vertical"},
    {ID_FLIP_HORIZONTAL, "Flip Horizontal"},
    {0, nullptr},
    {ID_SET_HIDDEN_TRANSFER, "Set Hidden Transfer"},
    {ID_TRANSFER_PROPERTY, "Transfer Property"},
};

constexpr Row kSceneMenu[] = {
    {ID_OBJECT_PROPERTY, "Object Property"},
};

// The position is shared by reference, so a nested call leaves it where the outer one must go on.
// In kPictureMenu, row 3 opens "Group"; the nested call appends rows 4 and 5, reads the closing
// row 6 and returns with at = 7, the "Bring to Front" submenu.
void Fill(wxMenu &menu, std::span<const Row> rows, std::size_t &at) {
  while (at < rows.size()) {
    const Row &row = rows[at++];
    // Tested before the submenu case, because both rows have id 0 and only the null label tells
    // them apart.
    if (row.id == 0 && row.label == nullptr)
      return;
    if (row.id == 0) {
      // The parent menu takes ownership in AppendSubMenu, hence the plain new.
      auto *sub = new wxMenu;
      Fill(*sub, rows, at);
      menu.AppendSubMenu(sub, wxString::FromUTF8(row.label));
    } else {
      menu.Append(ribbon::MenuItemId(row.id), wxString::FromUTF8(row.label));
    }
  }
}

} // namespace

std::unique_ptr<wxMenu> NewViewContextMenu(int pageFormat) {
  auto menu = std::make_unique<wxMenu>();
  std::size_t at = 0;
  // Any value other than 1 gets the picture menu.
  if (pageFormat == 1)
    Fill(*menu, kSceneMenu, at);
  else
    Fill(*menu, kPictureMenu, at);
  return menu;
}
