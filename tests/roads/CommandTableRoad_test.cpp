// The road over the command table: every row of app/CommandWays.h walked through X input alone,
// each from the known look of its state, and its effect waited for on the screen or on disk. The
// rows are walked a state at a time in one program: the program started, a project made, a
// picture page with a rectangle picked, the page running, a 3D page; each row leaves its state
// as it found it (a window closed again, an edit undone, a tool put back), so the next row
// starts from the same look.
#include "app/CommandWays.h"
#include "tests/roads/ProgramRoad.h"

#include <X11/Xlib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

namespace qm::road {
namespace {

namespace fs = std::filesystem;
using commandways::Effect;
using commandways::Row;
using commandways::State;
using commandways::Way;

constexpr int kSelectTool = ID_TOOL_SELECT;
constexpr ribbon::Category kHomeTab = ribbon::kHome;
// A new rectangle's fill.
constexpr Rgb kNewFill = 0x00AEEE;

const char *WayName(Way way) {
  switch (way) {
  case Way::Ribbon:
    return "ribbon";
  case Way::AppMenu:
    return "application menu";
  case Way::Explorer:
    return "explorer menu";
  case Way::Key:
    return "key";
  case Way::Nowhere:
    break;
  }
  return "nowhere";
}

// The text of a table label before its key tip.
std::string Text(const char *label) {
  const std::string text = label != nullptr ? label : "";
  return text.substr(0, text.find('\n'));
}

// "Ctrl+Alt+l" as its keys, modifiers first; "Down Down Return" as one key after another.
std::vector<XKeySym> Chord(const std::string &chord) {
  std::vector<XKeySym> keys;
  std::istringstream in(chord);
  for (std::string name; std::getline(in, name, '+');) {
    const XKeySym key = name == "Ctrl"    ? XK_Control_L
                        : name == "Shift" ? XK_Shift_L
                        : name == "Alt"   ? XK_Alt_L
                                          : XStringToKeysym(name.c_str());
    if (key == NoSymbol)
      throw std::runtime_error("no key is named " + name);
    keys.push_back(key);
  }
  return keys;
}

std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// "text|keys|menu keys" split at its bars.
std::vector<std::string> Fields(const std::string &text) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t bar; (bar = text.find('|', from)) != std::string::npos; from = bar + 1)
    fields.push_back(text.substr(from, bar - from));
  fields.push_back(text.substr(from));
  return fields;
}

class CommandTableRoad : public ProgramRoad {
protected:
  // The row's name for a failure: its command, its way and how it is reached.
  static std::string Named(const Row &row) {
    std::string name =
        std::string("\"") + row.name + "\" (" + std::to_string(row.id) + ") by " + WayName(row.way);
    if (row.reach[0] != '\0')
      name += std::string(" ") + row.reach;
    return name;
  }

  void Press(const std::string &chord) { m_x->Keys(Chord(chord)); }
  void PressEach(const std::string &keys) {
    for (const std::string &key : Words(keys))
      Press(key);
  }

  // The ribbon's tabs as they show in the state: the categories not hidden, in their order.
  Rect TabOf(ribbon::Category category) {
    std::vector<ribbon::Category> shown;
    for (int c = 0; c < ribbon::kCategoryCount; ++c) {
      const auto at = static_cast<ribbon::Category>(c);
      if (ribbon::Categories()[c].contextual)
        continue;
      if ((at == ribbon::kHome && (m_state == State::Page3D || m_state == State::Scene)) ||
          (at == ribbon::kHome3D && m_state == State::Page2D))
        continue;
      shown.push_back(at);
    }
    std::vector<Rect> labels;
    m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          labels = TabLabels(shot, m_appButton);
          return labels.size() == shown.size();
        },
        nullptr);
    const auto at = std::find(shown.begin(), shown.end(), category);
    if (labels.size() != shown.size() || at == shown.end())
      return {};
    return labels[std::size_t(at - shown.begin())];
  }

  // The category chosen: its tab clicked unless it is the one the ribbon shows.
  void ShowCategory(ribbon::Category category) {
    if (category == m_category)
      return;
    const Rect tab = TabOf(category);
    ASSERT_GT(tab.width, 0) << "no tab for category " << category;
    ASSERT_NO_FATAL_FAILURE(ClickTab(tab));
    m_category = category;
  }

  // The ribbon's row of the command in the category; null, with a failure, when it has none.
  const ribbon::ElementRow *ElementOf(int id, ribbon::Category category) {
    for (const ribbon::ElementRow &candidate : ribbon::Elements())
      if (candidate.category == category && candidate.id == id)
        return &candidate;
    ADD_FAILURE() << "command " << id << " has no button in category " << category;
    return nullptr;
  }

  // Where the command's button shows in its category, the category chosen first; nothing, with
  // a failure, when it is not there.
  std::optional<Rect> RibbonButton(int id, ribbon::Category category) {
    const ribbon::ElementRow *element = ElementOf(id, category);
    if (element == nullptr)
      return std::nullopt;
    ShowCategory(category);
    if (::testing::Test::HasFatalFailure())
      return std::nullopt;
    const std::string panel = Text(element->panel);
    if (panel == "Task Operation")
      return TaskTool(id, Text(element->label));
    if (element->kind == ribbon::Kind::Gallery)
      return GalleryItem(*element);
    return FindTool(id, Text(element->label), panel, category);
  }

  // Where the tool shows, large or small as the ribbon lays it out. Where the ribbon has folded
  // its panel to the panel's icon, that icon opens it first; panels of the same icon are told
  // apart by their order, the ones the ribbon shows unfolded (one of their tools on it) left
  // out.
  std::optional<Rect> FindTool(int id, const std::string &label, const std::string &panel,
                               ribbon::Category category) {
    const std::string display = m_x->DisplayName();
    const std::vector<Screenshot> icons{CommandIcon(display, id, label, 32),
                                        CommandIcon(display, id, label, 16)};
    const Screenshot folded = CommandIcon(display, 0, panel, 16);
    const Rect below{m_ribbon.x, m_ribbon.y, m_ribbon.width, m_x->Height() - m_ribbon.y};
    std::vector<Rect> found, panels;
    // A small tool may look as a folded panel's icon; the tool's label stands right of its icon,
    // the panel's below it.
    const auto labelled = [](const Screenshot &shot, const Rect &at) {
      int ink = 0;
      for (int y = at.y + 4; y < at.y + at.height - 4; ++y)
        for (int x = at.x + at.width + 3; x < std::min(at.x + at.width + 30, shot.Width()); ++x)
          ink += Ink(shot.At(x, y)) ? 1 : 0;
      return ink >= 3;
    };
    const auto look = [&](const Screenshot &shot) {
      for (std::size_t size = 0; size < icons.size(); ++size) {
        found = shot.Find(icons[size], below, 8);
        if (size == 1)
          std::erase_if(found, [&](const Rect &at) { return !labelled(shot, at); });
        if (!found.empty())
          return true;
      }
      return false;
    };
    Screenshot shot;
    m_x->WaitForScreen(
        [&](const Screenshot &screen) {
          panels = screen.Find(folded, m_ribbon, 8);
          return look(screen) || !panels.empty();
        },
        &shot);
    if (!found.empty())
      return found.front();
    if (panels.empty()) {
      ADD_FAILURE() << "the tool " << label << " is not on the screen";
      return std::nullopt;
    }
    // A folded panel's icon stands at the top of its button, above the small tools of the panels
    // beside it, whose icons may look the same. The folded panels' icons of that row, left to
    // right, are the category's folded panels in their order: each is matched to the next panel
    // of its picture (the unfolded ones between show no icon there).
    const int top =
        std::min_element(panels.begin(), panels.end(), [](const Rect &a, const Rect &b) {
          return a.y < b.y;
        })->y;
    const std::vector<std::string> order = PanelsOf(category);
    std::vector<std::pair<Rect, std::size_t>> folds; // place, picture (index into order)
    std::vector<Screenshot> pictures;
    for (const std::string &other : order)
      pictures.push_back(CommandIcon(display, 0, other, 16));
    for (std::size_t k = 0; k < order.size(); ++k)
      for (const Rect &at : shot.Find(pictures[k], m_ribbon, 8))
        if (std::abs(at.y - top) <= 2 &&
            std::none_of(folds.begin(), folds.end(),
                         [&](const auto &icon) { return icon.first.x == at.x; }))
          folds.emplace_back(at, k);
    std::sort(folds.begin(), folds.end(),
              [](const auto &a, const auto &b) { return a.first.x < b.first.x; });
    std::optional<Rect> place;
    std::size_t next = 0;
    for (const auto &[at, picture] : folds) {
      while (next < order.size() && !SamePicture(pictures[next], pictures[picture]))
        ++next;
      if (next == order.size())
        break;
      if (order[next] == panel) {
        place = at;
        break;
      }
      ++next;
    }
    if (!place) {
      ADD_FAILURE() << "the folded panel " << panel << " is not on the screen";
      return std::nullopt;
    }
    // The popup opened once (a second press while it opens would close it again), the pointer
    // brought to the panel's icon before the press.
    const Rect &folder = *place;
    m_x->MoveTo(folder.x + 2, folder.y + 2);
    m_x->MoveTo(folder.CenterX(), folder.CenterY());
    m_x->Click(folder.CenterX(), folder.CenterY());
    m_x->WaitForScreen(look, nullptr);
    if (found.empty()) {
      ADD_FAILURE() << "the tool " << label << " is not in the " << panel << " popup";
      return std::nullopt;
    }
    return found.front();
  }

  // The drawing gallery's shown item: the light blue of its first preset shape, right of the
  // last column of the Object panel's tools (Edit Box, Circle Arrow, Pie), whose labels are ink
  // on the panel's grey.
  std::optional<Rect> GalleryItem(const ribbon::ElementRow &element) {
    if (element.id != ID_DRAWING_GALLERY) {
      ADD_FAILURE() << "no way to find the gallery of command " << element.id;
      return std::nullopt;
    }
    const std::optional<Rect> top = FindTool(ID_TOOL_EDIT_BOX, "Edit Box", "Object", kHomeTab);
    const std::optional<Rect> bottom = FindTool(ID_TOOL_PIE, "Pie", "Object", kHomeTab);
    if (!top || !bottom)
      return std::nullopt;
    const Rect column{bottom->x + bottom->width, top->y, 240, bottom->y + bottom->height - top->y};
    const auto blue = [](Rgb colour) {
      const int r = int(colour >> 16 & 0xFF), b = int(colour & 0xFF);
      return b >= 200 && b - r >= 30;
    };
    std::optional<Rect> item;
    m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          int left = column.x + column.width;
          for (int y = column.y; y < column.y + column.height; ++y)
            for (int x = column.x; x < column.x + column.width; ++x)
              if (blue(shot.At(x, y)))
                left = std::min(left, x);
          if (left == column.x + column.width)
            return false;
          // The item's own pixels: the blue within an item's width of its left edge.
          int right = left, up = column.y + column.height, down = column.y;
          for (int y = column.y; y < column.y + column.height; ++y)
            for (int x = left; x < std::min(left + 40, column.x + column.width); ++x)
              if (blue(shot.At(x, y))) {
                right = std::max(right, x);
                up = std::min(up, y);
                down = std::max(down, y);
              }
          item = Rect{left, up, right - left + 1, down - up + 1};
          return true;
        },
        nullptr);
    if (!item)
      ADD_FAILURE() << "the drawing gallery is not beside the Object panel's tools";
    return item;
  }

  // The category's panels in their order.
  static std::vector<std::string> PanelsOf(ribbon::Category category) {
    std::vector<std::string> panels;
    for (const ribbon::ElementRow &element : ribbon::Elements())
      if (element.category == category &&
          std::find(panels.begin(), panels.end(), Text(element.panel)) == panels.end())
        panels.push_back(Text(element.panel));
    return panels;
  }

  static bool SamePicture(const Screenshot &a, const Screenshot &b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
      return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.At(x, y) != b.At(x, y))
          return false;
    return true;
  }

  // The command's button pressed, in the folded panel's popup when the ribbon has folded it.
  // A button that opens a window of its own is only clicked: the window, not the frame, then
  // has the keyboard.
  std::optional<Rect> PressButton(int id, ribbon::Category category, bool opensWindow = false) {
    const std::optional<Rect> button = RibbonButton(id, category);
    if (!button)
      return std::nullopt;
    if (button->y >= m_ribbon.y + m_ribbon.height && !opensWindow)
      ClickPopupTool(*button, Text(ElementOf(id, category)->panel));
    else
      ClickTool(*button);
    return button;
  }

  // The pointer away from the ribbon and the page: over the explorer's empty end.
  void PointerAside() { m_x->MoveTo(m_area.x + 40, m_area.y + m_area.height * 3 / 4 + 10); }

  // Gives the row's input. A ribbon button's place is kept in button.
  bool Reach(const Row &row, std::optional<Rect> &button) {
    switch (row.way) {
    case Way::Ribbon:
      if (row.effect == Effect::Disabled || row.effect == Effect::Enabled) {
        // Looked at, not pressed: the effect is the button's picture, greyed or lit.
        ShowCategory(row.category);
        return !::testing::Test::HasFatalFailure();
      }
      button = PressButton(row.id, row.category,
                           row.effect == Effect::Window || row.effect == Effect::Boxed ||
                               row.effect == Effect::Refused);
      if (button && row.reach[0] != '\0') {
        // A menu or a list the button dropped down: its keys once it shows.
        WaitForChange(m_known, m_area);
        PressEach(row.reach);
      }
      return button.has_value();
    case Way::AppMenu: {
      const Screenshot before = m_x->Shot();
      m_x->Click(m_appButton.CenterX(), m_appButton.CenterY());
      if (!WaitForChange(before, {m_area.x, m_appButton.y + m_appButton.height, 300, 200})) {
        ADD_FAILURE() << Named(row) << ": the application menu did not open";
        return false;
      }
      PressEach(row.reach);
      return true;
    }
    case Way::Explorer: {
      const std::vector<std::string> fields = Fields(row.reach);
      if (fields.size() != 3) {
        ADD_FAILURE() << Named(row) << ": the explorer's way needs text|keys|menu keys";
        return false;
      }
      if (!m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4) ||
          !m_x->WaitForFocus(m_frame)) {
        ADD_FAILURE() << Named(row) << ": the explorer did not take the click";
        return false;
      }
      Press("Home");
      m_x->Type(fields[0]);
      PressEach(fields[1]);
      const Screenshot before = m_x->Shot();
      Press("Shift+F10");
      if (!WaitForChange(before, m_area)) {
        ADD_FAILURE() << Named(row) << ": the explorer's menu did not open";
        return false;
      }
      PressEach(fields[2]);
      return true;
    }
    case Way::Key:
      PressEach(row.reach);
      return true;
    case Way::Nowhere:
      break;
    }
    return false;
  }

  // The windows on screen that were not there before and whose title holds the text.
  std::vector<XWindow> NewWindows(const std::vector<XWindow> &before, const std::string &title) {
    std::vector<XWindow> found;
    for (XWindow window : m_x->FindWindows(title))
      if (std::find(before.begin(), before.end(), window) == before.end())
        found.push_back(window);
    return found;
  }

  std::string TitlesOf(const std::vector<XWindow> &windows) {
    std::string titles;
    for (XWindow window : windows)
      titles += " \"" + m_x->Title(window) + "\"";
    return titles.empty() ? " none" : titles;
  }

  // Where the page's white joins the white of its active tab through the gaps of the page's
  // dashed border (at 1920x1080), the page starts below that border, so that the tab's mark,
  // which a save takes away, is not a part of the page's look.
  void PageBelowTabs() {
    const Screenshot shot = m_x->Shot();
    for (int y = m_page.y; y < m_page.y + 40; ++y) {
      int dashes = 0;
      for (int x = m_page.x; x < m_page.x + m_page.width; ++x)
        dashes += shot.At(x, y) == 0x7F7F7Fu;
      if (dashes * 4 >= m_page.width) {
        SetPage({m_page.x, y + 1, m_page.width, m_page.y + m_page.height - y - 1});
        return;
      }
    }
  }

  // Waits until the page shows the state's known look again (a window closed, an edit undone);
  // without a page there is no look to come back to (the explorer's selection follows the
  // rows).
  bool BackToKnown(const Row &row) {
    if (m_page.height == 0)
      return true;
    const bool back = m_x->WaitForScreen(
        [&](const Screenshot &shot) { return !shot.Changed(m_known, m_page).has_value(); },
        nullptr);
    EXPECT_TRUE(back) << Named(row) << ": the page did not come back to its look";
    return back;
  }

  // The row walked; when it fails the screen is kept, and the windows it left are closed (a
  // window not closed would take the next rows' input).
  void Walk(const Row &row) {
    const std::vector<XWindow> windows = m_x->FindWindows("");
    ++m_walked;
    const int failures = FailureCount();
    WalkRow(row, windows);
    if (FailureCount() == failures)
      return;
    Snap("row-" + std::to_string(m_walked) + "-" + std::to_string(row.id));
    // A row that failed leaves the program in a state the next rows do not start from: the walk
    // ends here, naming the windows it left, rather than pressing keys until they may go.
    FAIL() << Named(row) << ": the walk ends at this row; it left"
           << TitlesOf(NewWindows(windows, ""));
  }

  void WalkRow(const Row &row, const std::vector<XWindow> &windows) {
    SCOPED_TRACE(Named(row));
    const auto started = std::chrono::steady_clock::now();

    std::optional<Rect> button;
    fs::file_time_type written{};
    fs::path file;
    if (row.effect == Effect::File || row.effect == Effect::Saved) {
      const std::vector<fs::path> files = FilesEndingWith(m_projectFolder, row.sees);
      if (files.empty()) {
        ADD_FAILURE() << Named(row) << ": no file " << row.sees;
        return;
      }
      file = files.front();
      written = fs::last_write_time(file);
    }
    if (row.before != 0 && !PressButton(row.before, row.category, row.effect == Effect::Closes))
      return;
    if (row.effect == Effect::Closes &&
        !m_x->WaitUntil([&] { return !NewWindows(windows, "").empty(); })) {
      ADD_FAILURE() << Named(row) << ": its window to close did not show";
      return;
    }
    if (row.id == ID_EDIT_SELECT_ALL && !DropPick()) {
      ADD_FAILURE() << Named(row) << ": a press on the empty page left the rectangle picked";
      return;
    }
    if (row.id == ID_EDIT_REDO) {
      // Something to redo: the last edit undone.
      const Screenshot known = m_x->Shot();
      Press("Ctrl+z");
      if (!WaitForChange(known, m_page)) {
        ADD_FAILURE() << Named(row) << ": Ctrl+Z before it left the page as it was";
        return;
      }
    }
    PointerAside();
    const Screenshot before = m_x->Shot();
    if (!Reach(row, button))
      return;
    switch (row.effect) {
    case Effect::Window:
    case Effect::Boxed: {
      std::vector<XWindow> shown;
      const bool opened = m_x->WaitUntil([&] {
        shown = NewWindows(windows, row.sees);
        return !shown.empty();
      });
      if (!opened) {
        ADD_FAILURE() << Named(row) << ": no window titled \"" << row.sees
                      << "\" showed; new windows:" << TitlesOf(NewWindows(windows, ""));
        break;
      }
      EXPECT_TRUE(m_x->WaitForFocus(shown.front())) << Named(row) << ": its window has no keys";
      if (row.effect == Effect::Boxed) {
        // The close box: the rightmost button of the window manager's title bar above it.
        const Rect area = m_x->Area(shown.front());
        m_x->Click(area.x + area.width - 9, area.y - 10);
      } else {
        Press("Escape");
      }
      EXPECT_TRUE(m_x->WaitUntil([&] { return NewWindows(windows, "").empty(); }))
          << Named(row) << ": closing left" << TitlesOf(NewWindows(windows, ""));
      EXPECT_TRUE(m_x->WaitForFocus(m_frame)) << Named(row) << ": the frame did not get the keys";
      BackToKnown(row);
      break;
    }
    case Effect::Canvas: {
      // A command that shows nothing by itself (Copy) is followed by the one that shows it.
      if (row.after != 0 && !PressButton(row.after, row.category))
        break;
      const bool changed = WaitForChange(before, m_page);
      EXPECT_TRUE(changed) << Named(row) << ": the page did not change";
      if (!changed)
        break;
      if (m_state == State::Scene) {
        // A 3D page keeps no history: the new look is the one the next row starts from.
        m_known = m_x->Shot();
        break;
      }
      // The edit undone (Undo's redone; Redo's is the page's own look again). The page then
      // shows the rectangle picked, or not picked, and is picked again.
      if (row.id == ID_EDIT_UNDO)
        Press("Ctrl+y");
      else if (row.id != ID_EDIT_REDO && row.id != ID_EDIT_SELECT_ALL)
        Press("Ctrl+z");
      ASSERT_NO_FATAL_FAILURE(BackToPicked(row));
      break;
    }
    case Effect::Modified: {
      // The tab strip above the page.
      const Rect tabs{m_page.x, m_page.y - 28, m_page.width / 2, 28};
      EXPECT_TRUE(WaitForChange(before, tabs)) << Named(row) << ": the page's tab stayed";
      Press("Ctrl+z");
      BackToKnown(row);
      break;
    }
    case Effect::File:
    case Effect::Saved: {
      EXPECT_TRUE(m_x->WaitUntil([&] { return fs::last_write_time(file) != written; },
                                 m_projectFolder.string()))
          << Named(row) << ": " << file << " was not written";
      if (row.effect == Effect::Saved) {
        std::vector<XWindow> notice;
        EXPECT_TRUE(m_x->WaitUntil([&] {
          notice = NewWindows(windows, "");
          return !notice.empty();
        })) << Named(row)
            << ": no notice told of the save";
        if (notice.empty())
          break;
        EXPECT_TRUE(m_x->WaitForFocus(notice.front())) << Named(row) << ": the notice has no keys";
        Press("Return");
        EXPECT_TRUE(m_x->WaitUntil([&] { return NewWindows(windows, "").empty(); }))
            << Named(row) << ": Return left the notice";
        EXPECT_TRUE(m_x->WaitForFocus(m_frame)) << Named(row) << ": the frame did not get the keys";
      }
      BackToKnown(row);
      break;
    }
    case Effect::Mode: {
      ASSERT_TRUE(button);
      const Rect margin{button->x - 4, button->y - 4, button->width + 8, button->height + 8};
      PointerAside();
      // Against the look before the press, after the tool pressed before it.
      EXPECT_TRUE(m_x->WaitForScreen(
          [&](const Screenshot &shot) { return shot.Changed(before, margin).has_value(); },
          nullptr))
          << Named(row) << ": the button is not drawn pressed";
      if (row.after != 0) {
        ASSERT_TRUE(PressButton(row.after, row.category));
      } else if (row.id != ID_TOOL_SELECT && row.id != ID_3D_SELECT) {
        ASSERT_NO_FATAL_FAILURE(BackToSelect());
      }
      PointerAside();
      BackToKnown(row);
      break;
    }
    case Effect::Disabled:
    case Effect::Enabled: {
      const ribbon::ElementRow *element = ElementOf(row.id, row.category);
      ASSERT_NE(element, nullptr);
      // Large or small, as the ribbon's width lays the panel out.
      const std::string label = Text(element->label);
      std::vector<Screenshot> grey, lit;
      for (const int size : {32, 16}) {
        grey.push_back(DisabledCommandIcon(m_x->DisplayName(), row.id, label, size));
        lit.push_back(CommandIcon(m_x->DisplayName(), row.id, label, size));
      }
      const auto shows = [&](const Screenshot &shot, const std::vector<Screenshot> &pictures) {
        return std::any_of(pictures.begin(), pictures.end(), [&](const Screenshot &picture) {
          return !shot.Find(picture, m_ribbon, 8).empty();
        });
      };
      const bool off = row.effect == Effect::Disabled;
      Screenshot last;
      EXPECT_TRUE(m_x->WaitForScreen(
          [&](const Screenshot &shot) { return shows(shot, off ? grey : lit); }, &last))
          << Named(row) << ": the button is not drawn " << (off ? "disabled" : "enabled")
          << (shows(last, off ? lit : grey)
                  ? (off ? " (it is drawn enabled)" : " (it is drawn disabled)")
                  : "");
      break;
    }
    case Effect::Refused: {
      // The window, then the notice over it that has the keys; Return answers the notice, and
      // the window goes with it.
      std::vector<XWindow> notice;
      const bool told = m_x->WaitUntil([&] {
        const std::vector<XWindow> shown = NewWindows(windows, row.sees);
        notice.clear();
        for (XWindow window : NewWindows(windows, ""))
          if (std::find(shown.begin(), shown.end(), window) == shown.end())
            notice.push_back(window);
        return !shown.empty() && !notice.empty();
      });
      if (!told) {
        ADD_FAILURE() << Named(row) << ": no window titled \"" << row.sees
                      << "\" with a notice showed; new windows:"
                      << TitlesOf(NewWindows(windows, ""));
        break;
      }
      EXPECT_TRUE(m_x->WaitForFocus(notice.front())) << Named(row) << ": the notice has no keys";
      Press("Return");
      EXPECT_TRUE(m_x->WaitUntil([&] { return NewWindows(windows, "").empty(); }))
          << Named(row) << ": answering the notice left" << TitlesOf(NewWindows(windows, ""));
      EXPECT_TRUE(m_x->WaitForFocus(m_frame)) << Named(row) << ": the frame did not get the keys";
      break;
    }
    case Effect::Tree: {
      const Rect explorer{m_area.x, m_area.y, m_area.width / 4, m_area.height * 3 / 4};
      EXPECT_TRUE(WaitForChange(before, explorer)) << Named(row) << ": the explorer stayed";
      break;
    }
    case Effect::Closes:
      EXPECT_TRUE(m_x->WaitUntil([&] { return NewWindows(windows, "").empty(); }))
          << Named(row) << ": it left" << TitlesOf(NewWindows(windows, ""));
      break;
    case Effect::Exit: {
      const std::optional<int> status = m_program->WaitForExit(kHangBound);
      EXPECT_TRUE(status) << Named(row) << ": the program did not end";
      EXPECT_EQ(status.value_or(-1), 0) << Named(row);
      break;
    }
    }
    m_times.push_back({Named(row), std::chrono::steady_clock::now() - started});
  }

  static int FailureCount() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }

  // The state's tool put back: Select (the 3D Select on a 3D page).
  void BackToSelect() {
    if (m_state == State::Page3D || m_state == State::Scene) {
      ASSERT_TRUE(PressButton(ID_3D_SELECT, ribbon::kHome3D));
    } else if (m_state == State::Page2D) {
      ASSERT_TRUE(PressButton(kSelectTool, ribbon::kHome));
    }
  }

  // A press on the empty page, held until the page drops the pick.
  bool DropPick() {
    const auto [emptyX, emptyY] = At(0.8, 0.8);
    m_x->MoveTo(emptyX, emptyY);
    const Screenshot picked = m_x->Shot();
    m_x->Press();
    const bool dropped = WaitForChange(picked, m_page);
    m_x->Release();
    PointerAside();
    return dropped;
  }

  // After an edit undone: the page shows the state's look, or that look with nothing picked,
  // and then the rectangle is picked again.
  void BackToPicked(const Row &row) {
    bool unpicked = false;
    const bool shown = m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          unpicked = !shot.Changed(m_unpicked, m_page).has_value();
          return unpicked || !shot.Changed(m_known, m_page).has_value();
        },
        nullptr);
    ASSERT_TRUE(shown) << Named(row) << ": the page did not come back to its look";
    if (unpicked)
      RepickRectangle();
    BackToKnown(row);
  }

  // The rectangle of the 2D state picked again with a click on its middle.
  void RepickRectangle() {
    if (m_state != State::Page2D || m_rectangle.width == 0)
      return;
    // The press is held until the page shows the pick, as a hand holds it for a moment: the
    // release then cannot come before the press has been taken.
    m_x->MoveTo(m_rectangle.CenterX(), m_rectangle.CenterY());
    const Screenshot before = m_x->Shot();
    m_x->Press();
    const bool picked = WaitForChange(before, m_page);
    m_x->Release();
    EXPECT_TRUE(picked) << "the rectangle was not picked again";
    PointerAside();
  }

  // Every row of the state walked, from its known look. The rows that end the state (Close
  // Project, Exit) are walked by WalkEnding.
  void WalkState(State state) {
    m_state = state;
    m_known = m_x->Shot();
    for (const Row &row : commandways::Rows())
      if (row.state == state && row.way != Way::Nowhere && !Ends(row)) {
        ASSERT_NO_FATAL_FAILURE(Walk(row));
      }
    m_built.push_back(state);
  }

  static bool Ends(const Row &row) {
    return row.effect == Effect::Exit || (row.effect == Effect::Tree && row.id == ID_CLOSE_PROJECT);
  }

  // The state's row that ends it by that way: the program or the project goes.
  void WalkEnding(State state, Way way) {
    m_state = state;
    m_known = m_x->Shot();
    for (const Row &row : commandways::Rows())
      if (row.state == state && row.way == way && Ends(row)) {
        ASSERT_NO_FATAL_FAILURE(Walk(row));
        m_ended.push_back(&row);
      }
  }

  // The program started again on its own, shown with the keyboard.
  void StartAgain() {
    Start();
    m_frame = m_x->WaitForWindow("Quillmar for Pellucid");
    ASSERT_NE(m_frame, 0u) << m_program->Stderr();
    ASSERT_TRUE(m_x->WaitForFocus(m_frame));
    FindFrame();
    PointerAside();
  }

  // The rows of states the road does not make, named: they are not walked.
  void ReportLeft() {
    int left = 0;
    for (const Row &row : commandways::Rows()) {
      const bool built = std::find(m_built.begin(), m_built.end(), row.state) != m_built.end();
      const bool ended = std::find(m_ended.begin(), m_ended.end(), &row) != m_ended.end();
      if (row.way == Way::Nowhere || (built && (!Ends(row) || ended)))
        continue;
      ++left;
      std::cerr << "not walked: " << Named(row) << "\n";
    }
    std::cerr << left << " rows not walked\n";
  }

  // The frame's parts found: its area, the application button; the ribbon is the frame's top.
  void FindFrame() {
    m_area = m_x->Area(m_frame);
    m_appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});
    m_ribbon = {m_area.x, m_area.y, m_area.width, m_area.height / 5};
    m_category = ribbon::kHome;
  }

  // A rectangle drawn on the new page with the Rectangle tool and left picked; the Select tool
  // taken again.
  void DrawPickedRectangle() {
    ASSERT_NO_FATAL_FAILURE(PickTool(ID_TOOL_RECT, "Rectangle"));
    const auto [x0, y0] = At(0.3, 0.3);
    const auto [x1, y1] = At(0.5, 0.45);
    m_x->Drag(x0, y0, x1, y1);
    // The new rectangle in its fill.
    std::optional<Rect> drawn;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          drawn = BoxOf(shot, kNewFill, m_page);
          return drawn && drawn->width > (x1 - x0) / 2;
        },
        nullptr))
        << "no rectangle was drawn";
    m_rectangle = *drawn;
    // The new shape stays picked under the Select tool. A press on the empty page drops the
    // pick (the look the undone edits may leave), and the rectangle is picked again.
    ASSERT_NO_FATAL_FAILURE(PickTool(kSelectTool, "Select"));
    ASSERT_TRUE(DropPick()) << "a press on the empty page left the rectangle picked";
    m_unpicked = m_x->Shot();
    RepickRectangle();
  }

  // A new 3D page added from the explorer's Picture menu and shown: its view, the sky above the
  // grid, is the frame's largest black region.
  void AddSceneAndShowIt() {
    ASSERT_TRUE(m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4));
    ASSERT_TRUE(m_x->WaitForFocus(m_frame));
    Press("Home");
    m_x->Type("Picture");
    Screenshot before = m_x->Shot();
    Press("Shift+F10");
    ASSERT_TRUE(WaitForChange(before, m_area));
    PressEach("Down Down Down Return");
    const XWindow dialog = m_x->WaitForWindow("New 3D Picture File");
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(m_x->WaitForFocus(dialog));
    m_x->Type("scene");
    PressEach("Tab space");
    ASSERT_TRUE(m_x->WaitForNoWindow("New 3D Picture File"));
    ASSERT_TRUE(
        m_x->WaitUntil([&] { return !FilesEndingWith(m_projectFolder, "scene.x3d").empty(); },
                       m_projectFolder.string()));
    std::optional<Rect> sky;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          sky = shot.LargestRegion(0x000000, m_area);
          return sky && sky->width > m_area.width / 3;
        },
        nullptr));
    m_page = {sky->x, sky->y, sky->width, m_area.y + m_area.height * 2 / 3 - sky->y};
    m_category = ribbon::kHome3D;
    PointerAside();
  }

  // A box made with the Box tool from a press on the view's sky: it stands at the origin, in
  // the view's middle, picked. The press is held until the view shows the box, as a hand holds
  // it for a moment.
  void MakePickedBox() {
    ASSERT_TRUE(PressButton(ID_3D_BOX, ribbon::kHome3D));
    const Rect middle{m_page.x + m_page.width / 4, m_page.y + m_page.height / 4, m_page.width / 2,
                      m_page.height / 2};
    m_x->MoveTo(m_page.x + 12, m_page.y + 12);
    const Screenshot before = m_x->Shot();
    m_x->Press();
    const bool made = WaitForChange(before, middle);
    m_x->Release();
    ASSERT_TRUE(made) << "no box was made";
    PointerAside();
  }

  void ReportTimes() {
    std::chrono::duration<double> total{};
    for (const auto &[name, time] : m_times)
      total += time;
    std::cerr << m_times.size() << " rows walked in " << total.count() << " s\n";
  }

  Rect m_appButton;
  Rect m_rectangle;
  int m_walked = 0;
  State m_state = State::NoProject;
  ribbon::Category m_category = ribbon::kHome;
  Screenshot m_known, m_unpicked;
  fs::path m_projectFolder;
  std::vector<std::pair<std::string, std::chrono::steady_clock::duration>> m_times;
  std::vector<State> m_built;
  std::vector<const Row *> m_ended;
};

TEST_P(CommandTableRoad, EveryRowShowsItsEffect) {
  const auto began = std::chrono::steady_clock::now();
  // The road's desktop has no system bus: the print dialog (Ctrl+P) lists the printers of
  // files only, instead of asking the bus for network printers and warning that it is not
  // there.
  fs::create_directories(m_folder / "home" / ".config" / "gtk-3.0");
  std::ofstream(m_folder / "home" / ".config" / "gtk-3.0" / "settings.ini")
      << "[Settings]\ngtk-print-backends=file\n";
  // The program just started; it ends by the application menu's Exit, and started again, by
  // Ctrl+Q.
  ASSERT_NO_FATAL_FAILURE(StartAgain());
  ASSERT_NO_FATAL_FAILURE(WalkState(State::NoProject));
  Snap("01-no-project");
  ExpectQuietToolkit();
  ASSERT_NO_FATAL_FAILURE(WalkEnding(State::NoProject, Way::AppMenu));
  ASSERT_NO_FATAL_FAILURE(StartAgain());
  ASSERT_NO_FATAL_FAILURE(WalkEnding(State::NoProject, Way::Key));

  // A project; it closes by the explorer's Close Solution.
  m_program.reset();
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  m_projectFolder = m_projectFile.parent_path();
  FindFrame();
  PointerAside();
  ASSERT_NO_FATAL_FAILURE(WalkState(State::Project));
  Snap("02-project");
  ASSERT_NO_FATAL_FAILURE(WalkEnding(State::Project, Way::Explorer));
  ExpectQuietToolkit();

  // A picture page of a new project with a rectangle picked, its drawing tools on the Home
  // category.
  m_program.reset();
  ASSERT_NO_FATAL_FAILURE(MakeNewProject("roadpage"));
  m_projectFolder = m_projectFile.parent_path();
  FindFrame();
  PointerAside();
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  ASSERT_NO_FATAL_FAILURE(PageBelowTabs());
  m_state = State::Page2D;
  ASSERT_NO_FATAL_FAILURE(DrawPickedRectangle());
  ASSERT_NO_FATAL_FAILURE(WalkState(State::Page2D));
  Snap("03-page");

  // A 3D page; the project then closes by the application menu's Close Project.
  ASSERT_NO_FATAL_FAILURE(ShowCategory(ribbon::kHome));
  ASSERT_NO_FATAL_FAILURE(AddSceneAndShowIt());
  m_state = State::Page3D;
  ASSERT_NO_FATAL_FAILURE(WalkState(State::Page3D));
  Snap("04-scene");

  // A box picked on the 3D page.
  m_state = State::Scene;
  ASSERT_NO_FATAL_FAILURE(MakePickedBox());
  ASSERT_NO_FATAL_FAILURE(WalkState(State::Scene));
  Snap("05-box");
  ASSERT_NO_FATAL_FAILURE(WalkEnding(State::Project, Way::AppMenu));

  ReportTimes();
  ReportLeft();
  std::cerr << "the road took "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()
            << " s\n";
  ExpectQuietToolkit();
}

// A plain click picks the new rectangle, and the pointer then leaves the page: the rectangle
// stays where it was drawn (the move after the release is no drag).
class ClickRoad : public CommandTableRoad {};

TEST_P(ClickRoad, APickedRectangleStaysWhenThePointerMovesOn) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  FindFrame();
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  m_state = State::Page2D;
  ASSERT_NO_FATAL_FAILURE(DrawPickedRectangle());
  // The page with the rectangle picked, as the re-pick left it (the pointer aside).
  const Screenshot picked = m_x->Shot();
  const auto [emptyX, emptyY] = At(0.8, 0.8);
  for (int click = 0; click < 3; ++click) {
    SCOPED_TRACE(click);
    // A plain click on the rectangle (the first on the new one, still picked), then the pick
    // drawn, with the pointer still at rest on the rectangle.
    m_x->Click(m_rectangle.CenterX(), m_rectangle.CenterY());
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) { return !shot.Changed(picked, m_page).has_value(); }, nullptr))
        << "the click's pick was not drawn";
    // The pointer goes on over the page, then leaves it; a click on the empty page after it
    // drops the pick, and shows once every move before it has been drawn.
    m_x->MoveTo(m_rectangle.CenterX() + 40, m_rectangle.CenterY() + 30);
    PointerAside();
    const Screenshot before = m_x->Shot();
    m_x->Click(emptyX, emptyY);
    ASSERT_TRUE(WaitForChange(before, m_page)) << "the page showed no click";
    const std::optional<Rect> box = BoxOf(m_x->Shot(), kNewFill, m_page);
    if (!box || box->x != m_rectangle.x || box->y != m_rectangle.y) {
      Snap("moved-" + std::to_string(click));
      ADD_FAILURE() << "the rectangle left its place";
    }
  }
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClickRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

INSTANTIATE_TEST_SUITE_P(Sizes, CommandTableRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
