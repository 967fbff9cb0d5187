// The main ribbon in a real frame under the test run's X server.
#include "app/CommandIds.h"
#include "app/RibbonTestFrame.h"
#include "tests/support/TreePaths.h"

#include "app/RibbonGalleryPopup.h"
#include "app/RibbonImages.h"
#include "app/RibbonListButton.h"
#include "app/RibbonPalettes.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/tools/WindowCapture.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/gallery.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/ribbon/toolbar.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ribbon::Category;

// A bare frame holding a ribbon bar that the main ribbon fills; the frame records the commands
// that reach it.
class MainRibbonTest : public RibbonFrameTest {
protected:
  void TearDown() override {
    RibbonFrameTest::TearDown();
    if (m_project != nullptr)
      qmrDestoryProject(m_project);
  }

  // The button bar of the shown category that holds the button.
  wxRibbonButtonBar *ButtonBarOf(Category category, int id) const {
    for (wxWindow *panel : m_ribbon->GetCategory(category)->GetChildren())
      for (wxWindow *child : panel->GetChildren())
        if (auto *bar = wxDynamicCast(child, wxRibbonButtonBar))
          if (bar->GetItemById(id) != nullptr)
            return bar;
    return nullptr;
  }

  bool WaitForCommand(int id) {
    return qm::test::PumpUntil([&] {
      for (const auto &[command, index] : m_commands)
        if (command == id)
          return true;
      return false;
    });
  }

  CQMRProject *WidgetProject() {
    qmrSetWidgetProject();
    m_project = qmrCreateProject(nullptr);
    return m_project;
  }

  CQMRProject *m_project = nullptr;
};

std::vector<std::string> ReadLines(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST_F(MainRibbonTest, DumpEqualsTheTablesOfTheRibbon) {
  const std::vector<std::string> golden =
      ReadLines(QM_SOURCE_DIR + "/tests/fixtures/ribbon/main_ribbon.txt");
  ASSERT_FALSE(golden.empty());
  const std::vector<std::string> dump = m_ribbon->Dump();
  for (size_t i = 0; i < std::min(golden.size(), dump.size()); ++i)
    ASSERT_EQ(dump[i], golden[i]) << "line " << i + 1;
  EXPECT_EQ(dump.size(), golden.size());
}

TEST_F(MainRibbonTest, OnlyTheContextualCategoriesAreHiddenAtStart) {
  struct Case {
    Category category;
    bool shown;
  };
  const Case cases[] = {{ribbon::kHome, true},           {ribbon::kHome3D, true},
                        {ribbon::kSystemDatabase, true}, {ribbon::kPageLayout, true},
                        {ribbon::kDesign, false},        {ribbon::kContourRect, false},
                        {ribbon::kContourCircle, false}, {ribbon::kInstructor, true}};
  for (const Case &c : cases)
    EXPECT_EQ(m_ribbon->IsCategoryShown(c.category), c.shown) << c.category;
  EXPECT_EQ(m_bar->GetActivePage(), m_bar->GetPageNumber(m_ribbon->GetCategory(ribbon::kHome)));

  m_ribbon->ShowCategory(ribbon::kDesign, true);
  m_bar->Realise();
  m_ribbon->ActivateCategory(ribbon::kDesign);
  EXPECT_TRUE(m_ribbon->IsCategoryShown(ribbon::kDesign));
  EXPECT_EQ(m_bar->GetActivePage(), m_bar->GetPageNumber(m_ribbon->GetCategory(ribbon::kDesign)));
  // A category hidden when the ribbon was first laid out is laid out once shown.
  wxRibbonPage *design = m_ribbon->GetCategory(ribbon::kDesign);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return design->IsShownOnScreen(); }));
  ASSERT_FALSE(design->GetChildren().empty());
  for (wxWindow *panel : design->GetChildren()) {
    EXPECT_GT(panel->GetSize().x, 40) << panel->GetLabel();
    EXPECT_LE(panel->GetRect().GetBottom(), design->GetClientSize().y) << panel->GetLabel();
    EXPECT_GE(panel->GetSize().y, panel->GetBestSize().y) << panel->GetLabel();
  }
  m_ribbon->ShowCategory(ribbon::kDesign, false);
  EXPECT_FALSE(m_ribbon->IsCategoryShown(ribbon::kDesign));
}

TEST_F(MainRibbonTest, ACategoryLaysOutItsPanelsWhenShownHoweverItWasFilled) {
  // Filled as its tab is clicked, or earlier by a look-up of one of its elements while
  // another category showed.
  struct Case {
    Category category;
    int lookedUp; // a colour button's id, 0: none
  };
  const Case cases[] = {{ribbon::kInstructor, 0}, {ribbon::kPageLayout, 33040}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.category);
    if (c.lookedUp != 0) {
      ASSERT_NE(m_ribbon->FindColourButton(c.lookedUp), nullptr);
    }
    m_ribbon->ActivateCategory(c.category);
    wxRibbonPage *page = m_ribbon->GetCategory(c.category);
    ASSERT_TRUE(qm::test::PumpUntil([&] { return page->IsShownOnScreen(); }));
    ASSERT_FALSE(page->GetChildren().empty());
    for (wxWindow *panel : page->GetChildren()) {
      EXPECT_GT(panel->GetSize().x, 40) << panel->GetLabel();
      EXPECT_LE(panel->GetRect().GetBottom(), page->GetClientSize().y) << panel->GetLabel();
      EXPECT_GE(panel->GetSize().y, panel->GetBestSize().y) << panel->GetLabel();
    }
  }
}

// A contextual category shown for a picked shape and chosen, then hidden as the shape is let go
// (the frame only lays the bar out again): the page of the home category shows at once with
// its own panels, and the contextual page's panels leave the bar.
TEST_F(MainRibbonTest, HidingTheActiveContextualCategoryShowsTheHomeCategory) {
  struct Case {
    Category contextual;
    Category home;
    Category otherHome; // hidden, as for a page of the other format
  };
  const Case cases[] = {{ribbon::kDesign, ribbon::kHome, ribbon::kHome3D},
                        {ribbon::kContourRect, ribbon::kHome, ribbon::kHome3D},
                        {ribbon::kDesign, ribbon::kHome3D, ribbon::kHome}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.contextual << " over " << c.home);
    m_ribbon->ShowCategory(c.home, true);
    m_ribbon->ShowCategory(c.otherHome, false);
    m_ribbon->Realise();
    m_ribbon->ActivateCategory(c.home);
    ASSERT_TRUE(m_ribbon->ShowCategory(c.contextual, true));
    m_ribbon->Realise();
    m_ribbon->ActivateCategory(c.contextual);
    wxRibbonPage *contextual = m_ribbon->GetCategory(c.contextual);
    ASSERT_TRUE(qm::test::PumpUntil([&] { return contextual->IsShownOnScreen(); }));

    ASSERT_TRUE(m_ribbon->ShowCategory(c.contextual, false));
    m_ribbon->Realise();
    wxRibbonPage *home = m_ribbon->GetCategory(c.home);
    EXPECT_EQ(m_bar->GetActivePage(), m_bar->GetPageNumber(home));
    ASSERT_TRUE(qm::test::PumpUntil([&] { return home->IsShownOnScreen(); }));
    EXPECT_FALSE(contextual->IsShown());
    ASSERT_FALSE(home->GetChildren().empty());
    for (wxWindow *panel : home->GetChildren()) {
      EXPECT_TRUE(panel->IsShownOnScreen()) << panel->GetLabel();
      EXPECT_GT(panel->GetSize().x, 40) << panel->GetLabel();
    }
  }
}

TEST_F(MainRibbonTest, AClickedButtonSendsItsCommandToTheFrame) {
  struct Case {
    Category category;
    int id;
  };
  const Case cases[] = {{ribbon::kSystemDatabase, 33124},
                        {ribbon::kSystemDatabase, 33143},
                        {ribbon::kInstructor, 33174},
                        {ribbon::kPageLayout, 33136}};
  for (const Case &c : cases) {
    m_ribbon->ActivateCategory(c.category);
    wxRibbonButtonBar *buttons = ButtonBarOf(c.category, c.id);
    ASSERT_NE(buttons, nullptr) << c.id;
    ASSERT_TRUE(qm::test::PumpUntil(
        [&] { return buttons->IsShownOnScreen() && !buttons->GetItemRect(c.id).IsEmpty(); }));
    m_commands.clear();
    qm::test::ClickAt(buttons, buttons->GetItemRect(c.id).GetPosition() + wxPoint(8, 8));
    EXPECT_TRUE(WaitForCommand(c.id)) << c.id;
    EXPECT_EQ(CommandIds(), std::vector<int>{c.id});
    qm::test::ParkPointer();
  }
}

// The chart's Design category as the frame shows it for a picked chart (shown, chosen, the bar
// laid out, and laid out again as the pick is reported once more), the first time and again
// after it was hidden: the pointer moved onto Add Data and pressed there sends its command.
TEST_F(MainRibbonTest, AContextualCategorysButtonTakesThePressOnceTheBarIsLaidOut) {
  constexpr int kAddData = 33054;
  for (const int round : {1, 2}) {
    SCOPED_TRACE(round);
    m_ribbon->ShowCategory(ribbon::kDesign, true);
    m_ribbon->ActivateCategory(ribbon::kDesign);
    m_ribbon->Realise();
    m_ribbon->Realise();
    wxRibbonButtonBar *buttons = ButtonBarOf(ribbon::kDesign, kAddData);
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(qm::test::PumpUntil(
        [&] { return buttons->IsShownOnScreen() && !buttons->GetItemRect(kAddData).IsEmpty(); }));
    m_commands.clear();
    qm::test::ClickAt(buttons, buttons->GetItemRect(kAddData).GetPosition() + wxPoint(8, 8));
    EXPECT_TRUE(WaitForCommand(kAddData));
    EXPECT_EQ(CommandIds(), std::vector<int>{kAddData});
    qm::test::ParkPointer();
    ASSERT_TRUE(m_ribbon->ShowCategory(ribbon::kDesign, false));
    m_ribbon->Realise();
  }
}

TEST_F(MainRibbonTest, EveryCategoryShowsItsButtonsPicturesOnceShown) {
  // The opening category, one shown later, and a contextual one shown only on demand.
  struct Case {
    Category category;
    int id;
  };
  const Case cases[] = {{ribbon::kHome, 32785},
                        {ribbon::kPageLayout, 32985},
                        {ribbon::kInstructor, 33174},
                        {ribbon::kContourRect, 33206}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    if (m_ribbon->ShowCategory(c.category, true))
      m_bar->Realise();
    m_ribbon->ActivateCategory(c.category);
    wxRibbonButtonBar *buttons = ButtonBarOf(c.category, c.id);
    ASSERT_NE(buttons, nullptr);
    // The tile's colour beside its left edge, the same in both sizes of its picture.
    const wxImage picture = ribbon::CommandBitmap(c.id, "", 16).ConvertToImage();
    const qm::test::Rgba tile{picture.GetRed(2, 8), picture.GetGreen(2, 8), picture.GetBlue(2, 8),
                              255};
    const auto showsTile = [&] {
      if (!buttons->IsShownOnScreen() || buttons->GetItemRect(c.id).IsEmpty())
        return false;
      const qm::test::Frame shot = qm::test::CaptureClient(buttons);
      const wxRect rect = buttons->GetItemRect(c.id);
      for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
          if (shot.At(x, y) == tile)
            return true;
      return false;
    };
    EXPECT_TRUE(qm::test::PumpUntil(showsTile));
  }
}

// The categories at the widths of the screens they are used on, laid out again as the frame
// does when a view opens or a selection shows or hides a contextual category.
class RibbonWidthTest : public MainRibbonTest {
protected:
  void SetWidth(int width, Category chosen = ribbon::kHome) {
    m_frame->SetClientSize(width, 400);
    ASSERT_TRUE(qm::test::WaitForClientSize(m_frame, wxSize(width, 400)));
    m_frame->Layout();
    ASSERT_TRUE(qm::test::PumpUntil([&] { return m_bar->GetSize().x == width; }));
    RealiseAsTheFrameDoes(chosen);
  }
  // A contextual category passes (shown, laid out, hidden), then the chosen one shows (with
  // the bar laid out again where it is contextual, as its selection does) and is chosen.
  void RealiseAsTheFrameDoes(Category chosen = ribbon::kHome) {
    const Category passing = chosen == ribbon::kDesign ? ribbon::kContourRect : ribbon::kDesign;
    m_ribbon->ShowCategory(passing, true);
    m_ribbon->Realise();
    for (int index = 0; index < ribbon::kCategoryCount; ++index) {
      const auto category = static_cast<Category>(index);
      if (ribbon::Categories()[category].contextual)
        m_ribbon->ShowCategory(category, category == chosen);
    }
    // A picked trend chart's category is chosen before the layout, the others after it.
    if (chosen == ribbon::kDesign)
      m_ribbon->ActivateCategory(chosen);
    m_ribbon->Realise();
    m_ribbon->ActivateCategory(chosen);
    qm::test::PumpPending();
  }
  std::vector<wxRibbonPanel *> Panels(Category category) const {
    std::vector<wxRibbonPanel *> panels;
    for (wxWindow *child : m_ribbon->GetCategory(category)->GetChildren())
      if (auto *panel = wxDynamicCast(child, wxRibbonPanel))
        panels.push_back(panel);
    return panels;
  }
  std::vector<wxRect> PanelRects(Category category) const {
    std::vector<wxRect> rects;
    for (wxRibbonPanel *panel : Panels(category))
      rects.push_back(panel->GetRect());
    return rects;
  }

  // Where the element of the row shows in the panel (its client coordinates), and the window
  // of the panel that holds it; null and empty where the panel holds none.
  struct Placed {
    wxWindow *holder = nullptr;
    wxRect rect;
  };
  Placed Place(wxWindow *panel, Category category, const ribbon::ElementRow &row) const {
    for (wxWindow *child : panel->GetChildren()) {
      wxRect inChild;
      if (auto *buttons = wxDynamicCast(child, wxRibbonButtonBar)) {
        if (buttons->GetItemById(row.id) != nullptr)
          inChild = buttons->GetItemRect(row.id);
      } else if (auto *tools = wxDynamicCast(child, wxRibbonToolBar)) {
        if (tools->FindById(row.id) != nullptr)
          inChild = tools->GetToolRect(row.id);
      } else if (child == m_ribbon->FindGallery(category, row.id) ||
                 child == m_ribbon->GetElevationEdit(category, row.id) ||
                 (row.kind == ribbon::Kind::FontCombo && child == m_ribbon->GetFontCombo()) ||
                 (row.kind == ribbon::Kind::SizeCombo && child == m_ribbon->GetFontSizeCombo())) {
        inChild = wxRect(child->GetClientSize());
      }
      if (!inChild.IsEmpty()) {
        // An item outside its bar's window is cut off where the window ends.
        EXPECT_TRUE(wxRect(child->GetClientSize()).Contains(inChild)) << row.id;
        return {child, wxRect(inChild.GetPosition() + child->GetPosition(), inChild.GetSize())};
      }
    }
    return {};
  }

  // Every element of the panel's rows that a person can use (labels and separators are none)
  // is on show with a size of its own, in the panel and within the area.
  void ExpectEveryElementShown(wxWindow *panel, Category category,
                               const std::vector<const ribbon::ElementRow *> &rows,
                               const wxRect &area) const {
    for (const ribbon::ElementRow *row : rows) {
      if (row->id == 0)
        continue;
      SCOPED_TRACE(row->id);
      const Placed placed = Place(panel, category, *row);
      ASSERT_NE(placed.holder, nullptr) << "no element";
      EXPECT_TRUE(placed.holder->IsShownOnScreen());
      EXPECT_GE(placed.rect.width, 16);
      EXPECT_GE(placed.rect.height, 16);
      EXPECT_TRUE(wxRect(panel->GetClientSize()).Contains(placed.rect));
      const wxRect onScreen(panel->ClientToScreen(placed.rect.GetPosition()),
                            placed.rect.GetSize());
      EXPECT_TRUE(area.Contains(onScreen)) << "at " << onScreen.x << "," << onScreen.y << " "
                                           << onScreen.width << "x" << onScreen.height;
    }
  }

  // The category's rows, one list per panel in the order the panels are built.
  static std::vector<std::vector<const ribbon::ElementRow *>> PanelRows(Category category) {
    std::vector<std::vector<const ribbon::ElementRow *>> panels;
    const ribbon::ElementRow *last = nullptr;
    for (const ribbon::ElementRow &row : ribbon::Elements()) {
      if (row.category != category)
        continue;
      if (last == nullptr || std::string_view(last->panel) != row.panel || row.newPanel)
        panels.emplace_back();
      panels.back().push_back(&row);
      last = &row;
    }
    return panels;
  }
};

// Every button of the bars within the window shows with a size of its own.
void ExpectButtonsShown(wxWindow *panel) {
  bool anyControl = false;
  for (wxWindow *child : panel->GetChildren()) {
    SCOPED_TRACE(child->GetClassInfo()->GetClassName());
    EXPECT_TRUE(child->IsShown());
    const wxSize min = child->GetEffectiveMinSize();
    EXPECT_GE(child->GetSize().x, min.x);
    EXPECT_GE(child->GetSize().y, min.y);
    EXPECT_TRUE(wxRect(panel->GetClientSize()).Contains(child->GetRect()));
    if (auto *buttons = wxDynamicCast(child, wxRibbonButtonBar)) {
      anyControl = true;
      ASSERT_GT(buttons->GetButtonCount(), 0u);
      for (size_t n = 0; n < buttons->GetButtonCount(); ++n) {
        const wxRect rect = buttons->GetItemRect(buttons->GetItemId(buttons->GetItem(n)));
        EXPECT_GE(rect.width, 16) << n;
        EXPECT_GE(rect.height, 16) << n;
      }
    }
    anyControl = anyControl || wxDynamicCast(child, wxRibbonControl) != nullptr;
  }
  EXPECT_TRUE(anyControl);
}

TEST_F(RibbonWidthTest, EveryHomePanelShowsItsButtonsOrItsIconAndKeepsItsPlace) {
  for (int width : {1366, 1600, 1920}) {
    SCOPED_TRACE(width);
    SetWidth(width);
    const std::vector<wxRect> laidOut = PanelRects(ribbon::kHome);
    int right = 0;
    for (wxRibbonPanel *panel : Panels(ribbon::kHome)) {
      SCOPED_TRACE(panel->GetLabel().utf8_string());
      ASSERT_TRUE(panel->IsShownOnScreen());
      // No sliver: a minimised panel is as wide as its label and icon; it and its popup are
      // sized by its content.
      EXPECT_GE(panel->GetSize().x, 40);
      EXPECT_GE(panel->GetRect().GetLeft(), right);
      right = panel->GetRect().GetRight();
      const wxSize content = panel->GetBestSize();
      EXPECT_GE(content.x, 40);
      EXPECT_GE(content.y, 60);
      if (panel->IsMinimised())
        for (wxWindow *child : panel->GetChildren())
          EXPECT_FALSE(child->IsShown());
      else
        ExpectButtonsShown(panel);
      // The drawing tools stay in the bar at every width.
      if (panel->GetLabel() == "Object") {
        EXPECT_FALSE(panel->IsMinimised());
      }
    }
    EXPECT_LE(right, width);
    // Laid out again at the same width, every panel keeps its place and size.
    RealiseAsTheFrameDoes();
    EXPECT_EQ(PanelRects(ribbon::kHome), laidOut);
  }
}

// Every command of every category, the contextual ones too, is within reach at the widths of
// the screens in use: each panel shows its elements within the bar, or is minimised to its
// icon and label and its popup shows them all, each time it opens.
TEST_F(RibbonWidthTest, EveryCommandOfEveryCategoryIsShownOrInAWorkingPopup) {
  for (int width : {1366, 1600, 1920}) {
    SetWidth(width);
    for (int index = 0; index < ribbon::kCategoryCount; ++index) {
      const auto category = static_cast<Category>(index);
      SCOPED_TRACE(testing::Message() << width << " px, category " << category);
      RealiseAsTheFrameDoes(category);
      wxRibbonPage *page = m_ribbon->GetCategory(category);
      ASSERT_TRUE(qm::test::PumpUntil([&] { return page->IsShownOnScreen(); }));
      // The part of the page on show: the bar's width, less the page's scroll buttons.
      const wxRect area = page->GetScreenRect().Intersect(m_bar->GetScreenRect());
      const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(m_frame)).GetGeometry();
      const auto rows = PanelRows(category);
      const std::vector<wxRibbonPanel *> panels = Panels(category);
      ASSERT_EQ(panels.size(), rows.size());
      for (size_t n = 0; n < panels.size(); ++n) {
        wxRibbonPanel *panel = panels[n];
        SCOPED_TRACE(panel->GetLabel().utf8_string());
        EXPECT_EQ(panel->GetLabel(), wxString::FromUTF8(rows[n].front()->panel).BeforeFirst('\n'));
        ASSERT_TRUE(panel->IsShownOnScreen());
        if (!panel->IsMinimised()) {
          ExpectEveryElementShown(panel, category, rows[n], area);
          continue;
        }
        EXPECT_TRUE(panel->GetMinimisedIcon().IsOk());
        EXPECT_GE(panel->GetSize().x, 40);
        EXPECT_TRUE(area.Contains(panel->GetScreenRect()));
        for (int opening = 1; opening <= 2; ++opening) {
          SCOPED_TRACE(testing::Message() << "opening " << opening);
          EXPECT_TRUE(panel->ShowExpanded());
          ASSERT_TRUE(qm::test::PumpUntil([&] {
            return panel->GetExpandedPanel() != nullptr &&
                   panel->GetExpandedPanel()->IsShownOnScreen();
          }));
          wxRibbonPanel *popup = panel->GetExpandedPanel();
          EXPECT_TRUE(screen.Contains(popup->GetScreenRect()));
          ExpectEveryElementShown(popup, category, rows[n], popup->GetScreenRect());
          wxWeakRef<wxWindow> container = popup->GetParent();
          EXPECT_TRUE(panel->HideExpanded());
          ASSERT_TRUE(qm::test::PumpUntil([&] { return !container; }));
          // The frame lays the bar out again between openings (a view opened, a shape picked).
          if (opening == 1)
            RealiseAsTheFrameDoes(category);
        }
      }
    }
  }
}

TEST_F(RibbonWidthTest, AMinimisedPanelsPopupShowsItsButtonsEveryTimeItOpens) {
  SetWidth(1000);
  wxRibbonPanel *minimised = nullptr;
  for (wxRibbonPanel *panel : Panels(ribbon::kHome))
    if (panel->IsMinimised() && minimised == nullptr)
      minimised = panel;
  ASSERT_NE(minimised, nullptr) << "no Home panel is minimised at 1000 px";
  SCOPED_TRACE(minimised->GetLabel().utf8_string());
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    // What a click on the minimised panel does (the test's X server has no window manager to
    // give the popup the focus and take it back).
    EXPECT_TRUE(minimised->ShowExpanded());
    ASSERT_TRUE(qm::test::PumpUntil([&] {
      return minimised->GetExpandedPanel() != nullptr &&
             minimised->GetExpandedPanel()->IsShownOnScreen();
    }));
    wxRibbonPanel *popup = minimised->GetExpandedPanel();
    EXPECT_GE(popup->GetSize().x, 40);
    EXPECT_GE(popup->GetSize().y, 60);
    ExpectButtonsShown(popup);
    // Closed as its loss of the focus closes it, or by a new layout of the bar (a command of
    // the popup opened a view): the popup holds the panel's windows, and the panel measured
    // without them would take itself for empty.
    wxWeakRef<wxWindow> container = popup->GetParent();
    if (opening == 2)
      RealiseAsTheFrameDoes();
    else
      EXPECT_TRUE(minimised->HideExpanded());
    ASSERT_TRUE(qm::test::PumpUntil([&] { return !container; }));
    EXPECT_EQ(minimised->GetExpandedPanel(), nullptr);
    EXPECT_TRUE(minimised->IsMinimised());
    // The frame lays the bar out again between openings (a view opened, a shape selected).
    RealiseAsTheFrameDoes();
    EXPECT_TRUE(minimised->IsMinimised());
  }
}

// A popup left open after its command was chosen kept the keyboard from the frame.
TEST_F(RibbonWidthTest, AMinimisedPanelsPopupClosesOnceACommandOfItIsClicked) {
  SetWidth(1000);
  for (wxRibbonPanel *minimised : Panels(ribbon::kHome)) {
    if (!minimised->IsMinimised())
      continue;
    SCOPED_TRACE(minimised->GetLabel().utf8_string());
    EXPECT_TRUE(minimised->ShowExpanded());
    ASSERT_TRUE(qm::test::PumpUntil([&] {
      return minimised->GetExpandedPanel() != nullptr &&
             minimised->GetExpandedPanel()->IsShownOnScreen();
    }));
    wxRibbonPanel *popup = minimised->GetExpandedPanel();
    // A plain command button of the popup (a menu button opens its menu instead).
    const auto isCommand = [](int id) {
      for (const ribbon::ElementRow &row : ribbon::Elements())
        if (row.id == id)
          return row.kind == ribbon::Kind::Button;
      return false;
    };
    wxRibbonButtonBar *buttons = nullptr;
    int id = -1;
    for (wxWindow *child : popup->GetChildren())
      if (auto *bar = wxDynamicCast(child, wxRibbonButtonBar); bar && id < 0)
        for (size_t i = 0; i < bar->GetButtonCount() && id < 0; ++i)
          if (const int each = bar->GetItemId(bar->GetItem(i)); isCommand(each)) {
            buttons = bar;
            id = each;
          }
    if (buttons == nullptr)
      continue; // a panel of tools, menus or boxes only
    wxWeakRef<wxWindow> container = popup->GetParent();
    qm::test::ClickAt(buttons, buttons->GetItemRect(id).GetPosition() + wxPoint(4, 4));
    EXPECT_TRUE(WaitForCommand(id));
    ASSERT_TRUE(qm::test::PumpUntil([&] { return !container; })) << "the popup stayed open";
    EXPECT_EQ(minimised->GetExpandedPanel(), nullptr);
    EXPECT_TRUE(minimised->IsMinimised());
  }
}

// Opening a view shows or hides a category and lays the bar out once; closing a popup lays its
// panel out again. A minimised panel measured while its windows are hidden took itself for
// empty: one layout left it an empty sliver, and its next popup had no buttons.
TEST_F(RibbonWidthTest, MinimisedPanelsKeepTheirSizeAndPopupThroughEachSingleLayout) {
  SetWidth(1600);
  struct Minimised {
    wxRibbonPanel *panel;
    wxRect rect;
    wxSize content;
    wxSize popup;
  };
  std::vector<Minimised> minimised;
  for (wxRibbonPanel *panel : Panels(ribbon::kHome))
    if (panel->IsMinimised())
      minimised.push_back({panel, panel->GetRect(), panel->GetBestSize(), wxDefaultSize});
  ASSERT_FALSE(minimised.empty()) << "no Home panel is minimised at 1600 px";
  for (int layout = 1; layout <= 3; ++layout) {
    SCOPED_TRACE(layout);
    ASSERT_TRUE(m_ribbon->ShowCategory(ribbon::kHome3D, layout % 2 == 0));
    m_ribbon->Realise();
    qm::test::PumpPending();
    for (Minimised &each : minimised) {
      SCOPED_TRACE(each.panel->GetLabel().utf8_string());
      EXPECT_TRUE(each.panel->IsMinimised());
      EXPECT_EQ(each.panel->GetRect(), each.rect);
      EXPECT_EQ(each.panel->GetBestSize(), each.content);
      for (wxWindow *child : each.panel->GetChildren())
        EXPECT_FALSE(child->IsShown());
      EXPECT_TRUE(each.panel->ShowExpanded());
      ASSERT_TRUE(qm::test::PumpUntil([&] {
        return each.panel->GetExpandedPanel() != nullptr &&
               each.panel->GetExpandedPanel()->IsShownOnScreen();
      }));
      wxRibbonPanel *popup = each.panel->GetExpandedPanel();
      if (layout == 1)
        each.popup = popup->GetSize();
      EXPECT_EQ(popup->GetSize(), each.popup);
      ExpectButtonsShown(popup);
      wxWeakRef<wxWindow> container = popup->GetParent();
      EXPECT_TRUE(each.panel->HideExpanded());
      ASSERT_TRUE(qm::test::PumpUntil([&] { return !container; }));
    }
  }
}

// The prompts that the pointer and the menus send, in order, one per change.
class RibbonPromptTest : public MainRibbonTest {
protected:
  void SetUp() override {
    MainRibbonTest::SetUp();
    m_frame->Bind(wxEVT_RIBBON_PROMPT,
                  [this](wxCommandEvent &event) { m_prompts.push_back(event.GetInt()); });
  }
  bool WaitForPrompt(int command) {
    return qm::test::PumpUntil([&] { return !m_prompts.empty() && m_prompts.back() == command; });
  }
  // Points at client in window until the prompt of command arrives. The toolkit may drop the
  // one motion of a jump on a loaded machine, and a resting pointer sends no other; a person's
  // pointer goes on moving, so the pointer goes on moving by a pixel within the element.
  bool PointAt(wxWindow *window, wxPoint client, int command) {
    int moves = 0;
    return qm::test::PumpUntil([&] {
      if (!m_prompts.empty() && m_prompts.back() == command)
        return true;
      qm::test::MoveMouseTo(window, client + wxPoint(moves++ % 2, 0));
      return false;
    });
  }
  wxRibbonToolBar *ToolBarOf(Category category, int id) const {
    for (wxWindow *panel : m_ribbon->GetCategory(category)->GetChildren())
      for (wxWindow *child : panel->GetChildren())
        if (auto *tools = wxDynamicCast(child, wxRibbonToolBar))
          if (tools->FindById(id) != nullptr)
            return tools;
    return nullptr;
  }

  std::vector<int> m_prompts;
};

TEST_F(RibbonPromptTest, ThePointerSendsThePromptOfTheElementUnderIt) {
  wxRibbonButtonBar *buttons = ButtonBarOf(ribbon::kHome, 32776);
  wxRibbonToolBar *tools = ToolBarOf(ribbon::kHome, 32993);
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(tools, nullptr);
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    return buttons->IsShownOnScreen() && !buttons->GetItemRect(32785).IsEmpty() &&
           tools->IsShownOnScreen();
  }));
  const wxPoint inside(6, 6);
  ASSERT_TRUE(PointAt(buttons, buttons->GetItemRect(32776).GetPosition() + inside, 32776));
  // Moving within the button sends nothing more; the next button sends its own.
  qm::test::MoveMouseTo(buttons,
                        buttons->GetItemRect(32776).GetPosition() + inside + wxPoint(2, 1));
  ASSERT_TRUE(PointAt(buttons, buttons->GetItemRect(32785).GetPosition() + inside, 32785));
  ASSERT_TRUE(PointAt(tools, tools->GetToolRect(32993).GetPosition() + wxPoint(4, 4), 32993));
  qm::test::ParkPointer();
  ASSERT_TRUE(WaitForPrompt(-1));
  // Leaving the button bar for the tool bar may pass the bar's edge: no prompt in between.
  std::vector<int> pointed;
  for (int command : m_prompts)
    if (command != -1)
      pointed.push_back(command);
  EXPECT_EQ(pointed, (std::vector<int>{32776, 32785, 32993}));
}

TEST_F(RibbonPromptTest, GalleryItemsAndMenuItemsSendTheirCommandsPrompts) {
  wxRibbonGallery *gallery = m_ribbon->FindGallery(ID_DRAWING_GALLERY);
  ASSERT_NE(gallery, nullptr);
  const auto hover = [&](wxRibbonGalleryItem *item) {
    wxRibbonGalleryEvent event(wxEVT_RIBBONGALLERY_HOVER_CHANGED, gallery->GetId());
    event.SetEventObject(gallery);
    event.SetGallery(gallery);
    event.SetGalleryItem(item);
    gallery->ProcessWindowEvent(event);
  };
  hover(gallery->GetItem(3));
  hover(gallery->GetItem(4));
  hover(nullptr);
  EXPECT_EQ(m_prompts, (std::vector<int>{ID_DRAWING_GALLERY, -1}));

  // The application menu's items travel under their wx ids; the prompt names the command.
  m_prompts.clear();
  for (const int menuId : {ribbon::MenuItemId(32825), ribbon::MenuItemId(57602), int{wxID_NONE}}) {
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, menuId, m_ribbon->GetApplicationMenu());
    m_bar->ProcessWindowEvent(highlight);
  }
  wxMenuEvent close(wxEVT_MENU_CLOSE, wxID_ANY, m_ribbon->GetApplicationMenu());
  m_bar->ProcessWindowEvent(close);
  EXPECT_EQ(m_prompts, (std::vector<int>{32825, 57602, -1}));
}

TEST_F(MainRibbonTest, QuickAccessButtonsSendUndoAndRedo) {
  for (int id : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
    wxBitmapButton *button = m_ribbon->GetQuickAccessButton(id);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsShown());
    m_commands.clear();
    qm::test::ClickAt(button,
                      wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    EXPECT_TRUE(WaitForCommand(id)) << id;
  }
}

// The frame's enable rule of a command reaches its quick-access button as the idle update runs.
TEST_F(MainRibbonTest, QuickAccessButtonsFollowTheFramesEnableRules) {
  bool undo = false;
  m_frame->Bind(
      wxEVT_UPDATE_UI, [&](wxUpdateUIEvent &event) { event.Enable(undo); }, ID_EDIT_UNDO);
  wxBitmapButton *button = m_ribbon->GetQuickAccessButton(ID_EDIT_UNDO);
  ASSERT_NE(button, nullptr);
  for (const bool enabled : {false, true, false}) {
    undo = enabled;
    button->UpdateWindowUI();
    EXPECT_EQ(button->IsEnabled(), enabled);
  }
  // Redo has no rule here: it keeps its state.
  wxBitmapButton *redo = m_ribbon->GetQuickAccessButton(ID_EDIT_REDO);
  redo->UpdateWindowUI();
  EXPECT_TRUE(redo->IsEnabled());
}

TEST_F(MainRibbonTest, TheHelpButtonSendsAbout) {
  wxRibbonBarEvent help(wxEVT_RIBBONBAR_HELP_CLICK, m_bar->GetId());
  help.SetEventObject(m_bar);
  m_bar->GetEventHandler()->ProcessEvent(help);
  EXPECT_EQ(CommandIds(), std::vector<int>{ID_APP_ABOUT});
}

// Menu items carry wx ids below 0x7FFF; the frame hears the commands' own ids.
TEST_F(MainRibbonTest, MenuPicksReachTheFrameUnderTheirCommandIds) {
  const int commands[] = {57602, 57604, 57609, 57665, 33015, 33032, 33053, 32799, 32821};
  for (int command : commands) {
    m_commands.clear();
    const int menuId = ribbon::MenuItemId(command);
    EXPECT_LT(menuId, 0x7FFF) << command;
    EXPECT_EQ(ribbon::CommandOfMenuItem(menuId), command);
    wxCommandEvent pick(wxEVT_MENU, menuId);
    m_bar->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(CommandIds(), std::vector<int>{command});
  }
  EXPECT_NE(m_ribbon->GetApplicationMenu()->FindItem(ribbon::MenuItemId(57665)), nullptr);
}

TEST_F(MainRibbonTest, TheRecentListKeepsTheLastFourFiles) {
  wxFileHistory &history = m_ribbon->GetFileHistory();
  EXPECT_EQ(history.GetMaxFiles(), 4u);
  for (const char *name : {"/p/a.qmr", "/p/b.qmr", "/p/c.qmr", "/p/d.qmr", "/p/e.qmr"})
    history.AddFileToHistory(name);
  ASSERT_EQ(history.GetCount(), 4u);
  EXPECT_EQ(history.GetHistoryFile(0), "/p/e.qmr");
  EXPECT_EQ(history.GetHistoryFile(3), "/p/b.qmr");
  const wxMenuItem *recent = nullptr;
  for (const wxMenuItem *item : m_ribbon->GetApplicationMenu()->GetMenuItems())
    if (item->GetItemLabelText() == "Recent Documents")
      recent = item;
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->GetSubMenu()->GetMenuItemCount(), 4u);
}

// The gallery sends its pick as wx does (the selection set, then the event).
void PickGalleryItem(wxRibbonGallery *gallery, unsigned index) {
  wxRibbonGalleryItem *item = gallery->GetItem(index);
  gallery->SetSelection(item);
  wxRibbonGalleryEvent event(wxEVT_RIBBONGALLERY_SELECTED, gallery->GetId());
  event.SetEventObject(gallery);
  event.SetGallery(gallery);
  event.SetGalleryItem(item);
  gallery->ProcessWindowEvent(event);
}

TEST_F(MainRibbonTest, AShapePickedInTheDrawingGalleryArmsToolHundredPlusItem) {
  CQMRProject *project = WidgetProject();
  ASSERT_NE(project, nullptr);
  wxRibbonGallery *gallery = m_ribbon->FindGallery(ID_DRAWING_GALLERY);
  ASSERT_NE(gallery, nullptr);
  ASSERT_EQ(gallery->GetCount(), 109u);
  qmrSetSelectToolBar(-1, nullptr, nullptr);
  // Without a selected shape the command leaves the tool alone.
  m_ribbon->ArmSelectedShape();
  EXPECT_EQ(project->GetSelectTool(), -1);

  struct Case {
    unsigned item;
    int tool;
  };
  for (const Case &c : {Case{0, 100}, Case{7, 107}, Case{108, 208}}) {
    PickGalleryItem(gallery, c.item);
    EXPECT_EQ(project->GetSelectTool(), c.tool) << c.item;
    EXPECT_TRUE(project->GetSelectToolItem().IsEmpty());
    EXPECT_TRUE(project->GetSelectToolSource().IsEmpty());
  }
  // The frame's own tool commands never ran: no command reached it.
  EXPECT_TRUE(m_commands.empty());
}

// A line list opens at its ribbon button's bottom-left. An outline button's palette opens there
// too, and its Line Weight and Line Dashes entries open their lists in its place: the palette
// closes on the click, and a list beside the gone entry would stand apart in the middle of the
// screen. The screen rects are the X server's.
TEST_F(MainRibbonTest, LineListsOpenAtTheBottomLeftOfTheirButtonOrOfTheirPalettesButton) {
  struct Case {
    Category category;
    int button, entry, list; // entry -1: the button is the list's own
  };
  const Case cases[] = {
      {ribbon::kHome, 33009, 2, 33011},        {ribbon::kHome, 33009, 3, 33013},
      {ribbon::kDesign, 33178, 2, 33181},      {ribbon::kDesign, 33186, 3, 33191},
      {ribbon::kPageLayout, 33044, -1, 33044}, {ribbon::kPageLayout, 33046, -1, 33046}};
  const auto shown = [&](wxWindow *except) -> wxPopupTransientWindow * {
    for (wxWindow *child : m_bar->GetChildren())
      if (auto *popup = wxDynamicCast(child, wxPopupTransientWindow))
        if (popup != except && popup->IsShownOnScreen())
          return popup;
    return nullptr;
  };
  const auto at = [](wxWindow *popup, wxPoint expected) {
    const wxPoint origin = popup->GetScreenPosition();
    return std::abs(origin.x - expected.x) <= 2 && std::abs(origin.y - expected.y) <= 2
               ? testing::AssertionSuccess()
               : testing::AssertionFailure() << "opened at " << origin.x << "," << origin.y
                                             << ", not at " << expected.x << "," << expected.y;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.list);
    m_ribbon->ShowCategory(c.category, true);
    m_ribbon->ActivateCategory(c.category);
    m_ribbon->Realise();
    wxRibbonButtonBar *buttons = ButtonBarOf(c.category, c.button);
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(qm::test::PumpUntil(
        [&] { return buttons->IsShownOnScreen() && !buttons->GetItemRect(c.button).IsEmpty(); }));
    const wxRect button = buttons->GetItemRect(c.button);
    const wxPoint below = buttons->ClientToScreen(button.GetBottomLeft());
    qm::test::ClickAt(buttons, button.GetPosition() + wxPoint(8, 8));
    wxPopupTransientWindow *list = nullptr;
    if (c.entry >= 0) {
      CRibbonColourPalette *palette = nullptr;
      ASSERT_TRUE(qm::test::PumpUntil([&] {
        palette = dynamic_cast<CRibbonColourPalette *>(shown(nullptr));
        return palette != nullptr;
      }));
      EXPECT_TRUE(at(palette, below)) << "the palette";
      const wxRect entry = palette->PartRect({PaletteHit::Extra, -1, c.entry});
      qm::test::ClickAt(palette, entry.GetPosition() + entry.GetSize() / 2);
      ASSERT_TRUE(qm::test::PumpUntil([&] {
        list = shown(palette);
        return list != nullptr && dynamic_cast<CRibbonColourPalette *>(list) == nullptr;
      }));
    } else {
      ASSERT_TRUE(qm::test::PumpUntil([&] { return (list = shown(nullptr)) != nullptr; }));
    }
    EXPECT_TRUE(at(list, below)) << "the list";
    wxWeakRef<wxWindow> alive = list;
    list->Dismiss();
    ASSERT_TRUE(qm::test::PumpUntil([&] { return !alive; }));
    qm::test::ParkPointer();
  }
}

TEST_F(MainRibbonTest, TheDrawingGalleryDropsDownAllShapesSixToARow) {
  CQMRProject *project = WidgetProject();
  ASSERT_NE(project, nullptr);
  wxRibbonGallery *gallery = m_ribbon->FindGallery(ID_DRAWING_GALLERY);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return gallery->IsShownOnScreen(); }));
  // The extension button sits at the bottom of the gallery's right edge.
  const wxSize size = gallery->GetClientSize();
  qm::test::ClickAt(gallery, wxPoint(size.x - 5, size.y - 4));
  CRibbonGalleryPopup *popup = nullptr;
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    for (wxWindow *child : m_bar->GetChildren())
      if (auto *shown = dynamic_cast<CRibbonGalleryPopup *>(child))
        if (shown->IsShownOnScreen())
          popup = shown;
    return popup != nullptr;
  }));
  const wxRect first = popup->ItemRect(0);
  EXPECT_EQ(popup->ItemRect(5).y, first.y);
  EXPECT_EQ(popup->ItemRect(6).x, first.x);
  EXPECT_EQ(popup->ItemRect(6).y, first.GetBottom() + 1);
  EXPECT_EQ(popup->ItemRect(108).y, 18 * first.height);
  EXPECT_TRUE(popup->ItemRect(109).IsEmpty());
  wxWeakRef<wxWindow> alive = popup;
  const wxRect eighth = popup->ItemRect(7);
  qm::test::ClickAt(popup, eighth.GetPosition() + eighth.GetSize() / 2);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return project->GetSelectTool() == 107; }));
  EXPECT_EQ(gallery->GetSelection(), gallery->GetItem(7));
  EXPECT_TRUE(qm::test::PumpUntil([&] { return !alive; }));
  qm::test::ParkPointer();
}

TEST_F(MainRibbonTest, ContourGalleriesSendTheirPicksWithTheIndex) {
  struct Case {
    Category category;
    int id;
    unsigned count, item;
  };
  const Case cases[] = {{ribbon::kContourRect, 33204, 12, 11},
                        {ribbon::kContourCircle, 33204, 12, 3},
                        {ribbon::kContourRect, 33205, 36, 35},
                        {ribbon::kContourCircle, 33205, 36, 0}};
  for (const Case &c : cases) {
    wxRibbonGallery *gallery = m_ribbon->FindGallery(c.category, c.id);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetCount(), c.count);
    m_commands.clear();
    PickGalleryItem(gallery, c.item);
    ASSERT_EQ(m_commands.size(), 1u);
    EXPECT_EQ(m_commands[0], std::make_pair(c.id, static_cast<int>(c.item)));
  }
  EXPECT_NE(m_ribbon->GetElevationEdit(ribbon::kContourCircle, 33209), nullptr);
  EXPECT_NE(m_ribbon->GetElevationEdit(ribbon::kContourRect, 33208),
            m_ribbon->GetElevationEdit(ribbon::kContourCircle, 33208));
}

TEST_F(MainRibbonTest, TheFontBoxesStartAtTheirItems) {
  ASSERT_NE(m_ribbon->GetFontSizeCombo(), nullptr);
  EXPECT_EQ(m_ribbon->GetFontSizeCombo()->GetValue(), "11");
  EXPECT_EQ(m_ribbon->GetFontSizeCombo()->GetCount(), 16u);
  ASSERT_NE(m_ribbon->GetFontCombo(), nullptr);
  EXPECT_GT(m_ribbon->GetFontCombo()->GetCount(), 10u);
  EXPECT_EQ(m_ribbon->GetFontCombo()->GetSelection(), 10);
}

TEST_F(MainRibbonTest, ButtonTooltipsAreThePromptTitles) {
  struct Case {
    int id;
    const char *prompt, *tooltip;
  };
  const Case cases[] = {
      {32776, "Choose object selection tool", "Selection Tool"},
      {32985, "", "Canvas Size"},
      {33040, "", "Fill Color"},
      {33015, "Bring the selected object in front of all other objects",
       "Bring the selected object in front of all other objects"},
      {33028, "Distribute vertially", "Distribute vertially"},
      {33145, "Choose contour chart drawing tool", "Contour Chart Tool"},
      {32998,
       "Change all the selected text to UPPERCASE, lowercase, or other common capitalizations.",
       "Change Case"},
      {33124, "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ribbon::StatusPrompt(c.id), c.prompt) << c.id;
    EXPECT_EQ(ribbon::TooltipTitle(c.id), c.tooltip) << c.id;
  }
  // The font tool bar shows the titles as its tooltips.
  for (wxWindow *panel : m_ribbon->GetCategory(ribbon::kHome)->GetChildren())
    for (wxWindow *child : panel->GetChildren())
      if (auto *tools = wxDynamicCast(child, wxRibbonToolBar)) {
        EXPECT_EQ(tools->GetToolHelpString(32993), "Italic");
        EXPECT_EQ(tools->GetToolHelpString(33000), "Font Color");
      }
}

} // namespace
