// The context-menu road: a rectangle drawn on a new picture page, right-clicked and copied from
// the canvas's menu, pasted from the menu of a right click on the empty page, then rotated from
// the menu's Rotate submenu; the saved page holds the two rectangles and the rotated one's new
// transform. Escape closes the menu with nothing done.
#include "tests/roads/ProgramRoad.h"

#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <map>

#include <X11/Xlib.h>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kRectangleTool = 32790;

std::string ReadFile(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The rectangles of a whole page file by id, each with its transform; nothing for a file that
// is not a whole page yet.
std::optional<std::map<std::string, std::string>> Rects(const std::string &text) {
  pugi::xml_document document;
  if (!document.load_buffer(text.data(), text.size()) || !document.child("svg"))
    return std::nullopt;
  std::map<std::string, std::string> rects;
  for (const pugi::xpath_node &rect : document.select_nodes("//rect"))
    rects[rect.node().attribute("id").value()] = rect.node().attribute("transform").value();
  return rects;
}

class ContextMenuRoad : public ProgramRoad {
protected:
  void TearDown() override {
    if (m_display != nullptr)
      XCloseDisplay(m_display);
    ProgramRoad::TearDown();
  }

  // The popup menus on the screen: the toolkit shows each as a window of its own that the
  // window manager does not frame, of a menu's size (a tooltip is smaller).
  int ShownMenus() {
    if (m_display == nullptr)
      m_display = XOpenDisplay(m_x->DisplayName().c_str());
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int menus = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.override_redirect &&
            attributes.width >= 80 && attributes.height >= 20)
          ++menus;
      }
      XFree(children);
    }
    return menus;
  }

  // A right click at a point of the page; the canvas's menu shows.
  void OpenMenuAt(double fx, double fy) {
    ASSERT_EQ(ShownMenus(), 0);
    const auto [x, y] = At(fx, fy);
    m_x->Click(x, y, 3);
    ASSERT_TRUE(m_x->WaitUntil([&] { return ShownMenus() > 0; })) << "no menu at the click";
  }
  // The keys that choose an entry; the menu goes.
  void Choose(std::initializer_list<XKeySym> keys) {
    for (const XKeySym key : keys)
      m_x->Keys({key});
    ASSERT_TRUE(m_x->WaitUntil([&] { return ShownMenus() == 0; })) << "the menu stays";
  }

  // Ctrl+S, once; the page's rectangles as the file it wrote holds them. The wait is for the
  // write (a whole page newer than before the keys), the content is then checked once.
  std::map<std::string, std::string> Save() {
    std::error_code missing;
    const auto written = fs::last_write_time(m_pageFile, missing);
    m_x->Keys({XK_Control_L, XK_s});
    std::optional<std::map<std::string, std::string>> rects;
    const bool saved = m_x->WaitUntil(
        [&] {
          std::error_code unread;
          if (fs::last_write_time(m_pageFile, unread) == written || unread)
            return false;
          rects = Rects(ReadFile(m_pageFile));
          return rects.has_value();
        },
        m_pageFile.parent_path().string());
    EXPECT_TRUE(saved) << "Ctrl+S wrote no page";
    return rects.value_or(std::map<std::string, std::string>{});
  }

  Display *m_display = nullptr;
};

TEST_P(ContextMenuRoad, CopyPasteAndRotateFromTheCanvasMenuReachTheSavedPage) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  ASSERT_NO_FATAL_FAILURE(PickTool(kRectangleTool, "Rectangle"));
  const auto [x0, y0] = At(0.1, 0.1);
  const auto [x1, y1] = At(0.3, 0.2);
  Screenshot before = m_x->Shot();
  m_x->Drag(x0, y0, x1, y1);
  ASSERT_TRUE(WaitForChange(before, {x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
  const auto drawn = Save();
  ASSERT_EQ(drawn.size(), 1u);

  // Escape closes the menu; nothing is done.
  ASSERT_NO_FATAL_FAILURE(OpenMenuAt(0.2, 0.15));
  ASSERT_NO_FATAL_FAILURE(Choose({XK_Escape}));
  // Copy (its key C) on the rectangle, Paste (P) on the empty page.
  ASSERT_NO_FATAL_FAILURE(OpenMenuAt(0.2, 0.15));
  ASSERT_NO_FATAL_FAILURE(Choose({XK_c}));
  ASSERT_NO_FATAL_FAILURE(OpenMenuAt(0.7, 0.6));
  before = m_x->Shot();
  ASSERT_NO_FATAL_FAILURE(Choose({XK_p}));
  ASSERT_TRUE(WaitForChange(before, m_page)) << "the paste shows nothing";
  const auto pasted = Save();
  ASSERT_EQ(pasted.size(), 2u);
  Snap("2-pasted");

  // Rotate, the eighth entry, opened with Right: its first entry turns the rectangle under the
  // click right by 90 degrees.
  ASSERT_NO_FATAL_FAILURE(OpenMenuAt(0.2, 0.15));
  ASSERT_NO_FATAL_FAILURE(Choose({XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Down,
                                  XK_Down, XK_Right, XK_Return}));
  const auto rotated = Save();
  ASSERT_EQ(rotated.size(), 2u);
  int turned = 0;
  for (const auto &[id, transform] : rotated)
    if (pasted.count(id) == 1 && pasted.at(id) != transform) {
      ++turned;
      EXPECT_NE(transform.find("rotate(90)"), std::string::npos) << transform;
    }
  EXPECT_EQ(turned, 1);
  Snap("3-rotated");

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ContextMenuRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
