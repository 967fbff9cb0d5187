#pragma once
// The editor view's context menus: the edit menu of a picture page and the object menu of a 3D
// page. Their items carry the commands the ribbon sends, under the menu ids of those commands
// (ribbon::MenuItemId).
#include <memory>

class wxMenu;

// pageFormat 0 gives the picture page's menu, 1 the 3D page's.
std::unique_ptr<wxMenu> NewViewContextMenu(int pageFormat);
