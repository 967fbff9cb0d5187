// The editor view's context menus: their items and commands, and a right click on a page's
// canvas that picks the shape under the pointer and shows the page's menu there.
#include "app/ViewContextMenu.h"

#include "app/ExplorerFixture.h"
#include "app/RibbonCommandTable.h"

#include "sdk/svg/SvgNodeBase.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <string>

namespace qm::test {
namespace {

// The items of a menu in order as "command label", submenus as "label[...]".
std::string Items(const wxMenu &menu) {
  std::string out;
  for (const wxMenuItem *item : menu.GetMenuItems()) {
    if (!out.empty())
      out += "|";
    if (item->IsSubMenu())
      out += item->GetItemLabel().utf8_string() + "[" + Items(*item->GetSubMenu()) + "]";
    else
      out += std::to_string(ribbon::CommandOfMenuItem(item->GetId())) + " " +
             item->GetItemLabel().utf8_string();
  }
  return out;
}

TEST(ViewContextMenu, PictureAndSceneMenusHoldTheirCommandsInOrder) {
  EXPECT_EQ(Items(*NewViewContextMenu(0)),
            "57635 Cut (&T)\tCtrl+X|57634 Copy (&C)\tCtrl+C|57637 Paste (&P)\tCtrl+V|"
            "Group[33019 Group|33020 UnGroup]|"
            "Bring to Front[33015 Bring to Front|33017 Bring Forward]|"
            "Send to Back[33016 Send to Back|33018 Send Backward]|"
            "Align[33021 Align Left|33022 Align Center|33023 Align Right|33024 Align Top|"
            "33025 Align Middle|33026 Align Bottom|33027 Distribute Horizontally|"
            "33028 Distribute Vertically]|"
            "Rotate[33029 Rotate Right 90|33030 Rotate Left 90|33031 Flip Vertical|"
            "33032 Flip Horizontal]|"
            "33150 Set Hidden Transfer|33172 Transfer Property");
  EXPECT_EQ(Items(*NewViewContextMenu(1)), "33161 Object Property");
}

using CanvasMenu = ExplorerFixture;

wxWindow *PageWindow(CQuillmarView &view) {
  for (wxWindow *child : view.GetCanvas()->GetChildren())
    if (child->IsShown())
      return child;
  return nullptr;
}

// A right click at the point of the page's window; the menu that opens is read and closed with
// Escape. Its items, empty when none opened.
std::string RightClickMenu(CQuillmarView &view, wxPoint at) {
  std::string shown;
  bool opened = false;
  const auto dismiss = [&](wxMenuEvent &event) {
    event.Skip();
    if (opened || event.GetMenu() == nullptr)
      return;
    opened = true;
    shown = Items(*event.GetMenu());
    view.GetCanvas()->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
  };
  view.GetCanvas()->Bind(wxEVT_MENU_OPEN, dismiss);
  ClickAt(PageWindow(view), at, wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return opened; }));
  PumpPending();
  view.GetCanvas()->Unbind(wxEVT_MENU_OPEN, dismiss);
  return shown;
}

TEST_F(CanvasMenu, ARightClickPicksTheShapeAndShowsTheEditMenuWhichEscapeClosesDoingNothing) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  ASSERT_FALSE(qmrIsModifyPage(view->GetSdkView()));
  // The lamp's middle at the page's own scale.
  const std::string items = RightClickMenu(*view, wxPoint(30, 30));
  EXPECT_EQ(items, Items(*NewViewContextMenu(0)));
  CSvgNodeBase *picked = qmrGetSelectOnlyObject(view->GetSdkView());
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(ToUtf8(CString(picked->Get_id())), "lamp");
  EXPECT_FALSE(qmrIsModifyPage(view->GetSdkView()));
}

TEST_F(CanvasMenu, ARightClickOnASceneShowsTheObjectMenu) {
  CQuillmarView *view = OpenByClick("Scene.x3d");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  const wxSize client = PageWindow(*view)->GetClientSize();
  EXPECT_EQ(RightClickMenu(*view, wxPoint(client.x / 2, client.y / 2)), "33161 Object Property");
}

} // namespace
} // namespace qm::test
