// The page window's table windows on a real window: the table target chosen by a left click
// and by the table tree, the table a double click offers, the runtime menu over a logic instance,
// "Show Table" twice, a deleted node's table, the user's close against removal, activation, and
// F1's task help.
#include "sdk/view/DrawScrollView.h"

#include "platform/Utf.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/view/ViewWindowFactory.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using qm::test::PageWindow;
using qm::test::PumpUntil;

std::vector<std::string> g_log;
// The table windows alive, by their node's id.
std::map<std::string, ISymbolTable *> g_tables;
int g_leftDowns = 0;
int g_rightDowns = 0;

std::string IdOf(CSvgNodeBase *node) {
  return node != nullptr ? qm::ToUtf8(CString(node->Get_id())) : "null";
}

struct Table : ISymbolTable {
  explicit Table(CSvgNodeBase *node) : node(node), name(IdOf(node)) { g_tables[name] = this; }
  ~Table() override {
    g_tables.erase(name);
    g_log.push_back(name + " destroyed");
  }
  CSvgNodeBase *GetNode() const override { return node; }
  void ClearNode() override {
    g_log.push_back(name + " let go");
    node = nullptr;
  }
  void Activate() override { g_log.push_back(name + " activated"); }
  void ShowWindows(bool show) override { g_log.push_back(name + (show ? " shown" : " hidden")); }
  CSvgNodeBase *node;
  std::string name;
};

// A page window whose runtime menu records where it would open.
class MenuView : public CDrawScrollView {
public:
  using CDrawScrollView::CDrawScrollView;

protected:
  void TrackRuntimeMenu(int, int) override { g_log.push_back("runtime menu"); }
};

class TableFactory : public CViewWindowFactory {
public:
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *window) override {
    return std::make_unique<MenuView>(static_cast<wxWindow *>(window));
  }
  std::unique_ptr<ISymbolTable> CreateSymbolTable(IDrawScrollView *owner, void *parent,
                                                  CSvgNodeBase *node, int kind) override {
    auto *view = dynamic_cast<CDrawScrollView *>(owner);
    g_log.push_back(IdOf(node) + " table " + std::to_string(kind) +
                    (view != nullptr && parent == view->GetWindow() ? " on the view" : ""));
    return std::make_unique<Table>(node);
  }
  bool ShowTransferPropertyDialog(CSvgNodeBase *node) override {
    g_log.push_back(IdOf(node) + " transfer dialog");
    return true;
  }
};

class DrawScrollViewTableTest : public ::testing::Test {
protected:
  DrawScrollViewTableTest() {
    g_log.clear();
    qmr::RunOnWorker(f.project.get(), [&] {
      logic = Use(u"logic", u"logic_svg", u"60");
      hmi = Use(u"panel", u"hmi", u"160");
      task = Use(u"pump", u"pump.speed", u"260");
      line = qm::test::AddNode(f.page, nullptr, DEF_NODE_POLYLINE, {{u"points", u"0,0 10,10"}});
      line->Set_id(u"line");
      link = qm::test::AddNode(f.page, line, DEF_NODE_PG_LINK);
      link->Set_id(u"link");
      logicLine =
          qm::test::AddNode(f.page, nullptr, DEF_NODE_POLYLINE, {{u"points", u"0,0 10,10"}});
      logicLine->Set_id(u"logicLine");
      logicLink = qm::test::AddNode(f.page, logicLine, DEF_NODE_PG_LINK);
      logicLink->Set_id(u"logicLink");
      logicLink->Set_type(u"logic_svg");
    });
    f.window->SetMouseCallBack(IDrawScrollView::MouseSlot::LButtonDown,
                               [](float, float) { ++g_leftDowns; });
    f.window->SetMouseCallBack(IDrawScrollView::MouseSlot::RButtonDown,
                               [](float, float) { ++g_rightDowns; });
    // Run operation: a click runs the page's events and leaves the engine's selection as set.
    f.view->SetEditOperationMode(false);
  }
  // An instance drawn as a 40 by 40 square at (x, 280).
  CSvgNodeBase *Use(const char16_t *id, const char16_t *type, const char16_t *x) {
    CSvgNodeBase *use = qm::test::AddNode(f.page, nullptr, DEF_NODE_USE,
                                          {{u"translate-x", x}, {u"translate-y", u"280"}});
    use->Set_id(id);
    use->Set_type(type);
    CSvgNodeBase *symbol = qm::test::AddNode(f.page, use, DEF_NODE_SYMBOL);
    qm::test::AddNode(f.page, symbol, DEF_NODE_RECT,
                      {{u"width", u"40"}, {u"height", u"40"}, {u"fill", u"rgb(0,128,0)"}});
    return use;
  }
  void Select(const std::vector<CSvgNodeBase *> &nodes) {
    // An empty list leaves the engine's selection as it is: clear it first.
    qmr::RunOnWorker(f.project.get(), [&] {
      f.window->GetEngine()->SelectObjectListClear();
      f.window->GetEngine()->SelectNodeList(nodes);
    });
  }
  void Click(int button) {
    int &count = button == wxMOUSE_BTN_LEFT ? g_leftDowns : g_rightDowns;
    const int before = count;
    // Each click elsewhere: two at one point would make a double click.
    m_clickX = m_clickX >= 440 ? 200 : m_clickX + 40;
    qm::test::ClickAt(f.window->GetWindow(), wxPoint(m_clickX, 200), button);
    ASSERT_TRUE(PumpUntil([&] { return count == before + 1; }));
  }
  void ShowTable() {
    wxCommandEvent command(wxEVT_MENU, CDrawScrollView::kShowTableMenuId);
    f.window->GetWindow()->GetEventHandler()->ProcessEvent(command);
  }
  std::vector<std::string> Take() {
    qm::test::PumpPending();
    return std::exchange(g_log, {});
  }

  int m_clickX = 200;
  TableFactory factory;
  PageWindow f{true, wxSize(480, 360), &factory};
  CSvgNodeBase *logic = nullptr, *hmi = nullptr, *task = nullptr, *line = nullptr, *link = nullptr,
               *logicLine = nullptr, *logicLink = nullptr;
};

TEST_F(DrawScrollViewTableTest, LeftClickMakesTheSingleSelectionTheTableTarget) {
  struct Case {
    std::vector<CSvgNodeBase *> selection;
    CSvgNodeBase *target;
  };
  const std::vector<Case> cases = {
      {{logic}, logic},
      // An HMI instance leaves the target as it was.
      {{hmi}, logic},
      // A line stands for its link.
      {{line}, link},
      {{logic, task}, nullptr},
      {{task}, task},
      {{}, nullptr},
  };
  // An operation-mode press of the engine empties the selection and selects what it hits;
  // in component mode the engine lets the press go, so the window reads the selection made
  // here.
  qmr::RunOnWorker(f.project.get(), [&] { f.window->GetEngine()->SetComponentMode(true); });
  for (const Case &c : cases) {
    Select(c.selection);
    Click(wxMOUSE_BTN_LEFT);
    EXPECT_EQ(f.window->GetTableTarget(), c.target) << &c - cases.data();
    EXPECT_TRUE(f.window->GetTableRequestPending()) << &c - cases.data();
  }
}

TEST_F(DrawScrollViewTableTest, RightClickSelectsWhatIsUnderItAndOffersTheMenuOverALogicInstance) {
  struct Case {
    bool runtime;
    int x; // at y 300, over the instances' squares (or over none)
    CSvgNodeBase *selected;
    bool menu;
  };
  const std::vector<Case> cases = {
      {true, 80, logic, true},  {true, 280, task, false},   {false, 80, logic, false},
      {true, 180, hmi, false},  {true, 470, nullptr, false},
  };
  ASSERT_TRUE(f.WaitUntilShown(wxSize(480, 360)));
  for (const Case &c : cases) {
    f.window->SetIsRuntimeView(c.runtime);
    // Something else selected first: the right button replaces it.
    Select({line});
    const int before = g_rightDowns;
    qm::test::ClickAt(f.window->GetWindow(), wxPoint(c.x, 300), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return g_rightDowns == before + 1; }));
    std::vector<CSvgNodeBase *> selection;
    qmr::RunOnWorker(f.project.get(), [&] { selection = f.window->GetEngine()->GetSelectList(); });
    EXPECT_EQ(selection,
              c.selected != nullptr ? std::vector<CSvgNodeBase *>{c.selected}
                                    : std::vector<CSvgNodeBase *>{})
        << &c - cases.data();
    EXPECT_EQ(Take(),
              c.menu ? std::vector<std::string>{"runtime menu"} : std::vector<std::string>{})
        << &c - cases.data();
    // The right button never changes the table target.
    EXPECT_EQ(f.window->GetTableTarget(), nullptr);
  }
}

TEST_F(DrawScrollViewTableTest, ADoubleClickOffersTheTableOfTheSingleSelectedInstance) {
  const auto doubleClick = [&] {
    qmr::RunOnWorker(f.project.get(), [&] { f.window->GetEngine()->OnLButtonDblClk(200, 200); });
  };
  // Each case is followed by a double click on the task instance, whose table shows that the
  // window's calls before it have run.
  const struct {
    std::vector<CSvgNodeBase *> selection;
    bool runtime;
    std::vector<std::string> log;
  } cases[] = {
      {{logic}, false, {"logic table 24 on the view", "pump table 24 on the view"}},
      {{hmi}, false, {"pump table 24 on the view"}},
      // A line offers its link's table; a logic link its transfer dialog instead.
      {{line}, false, {"link table 35 on the view", "pump table 24 on the view"}},
      {{logicLine}, false, {"logicLink transfer dialog", "pump table 24 on the view"}},
      {{logic, task}, false, {"pump table 24 on the view"}},
      {{logic}, true, {"pump table 24 on the view"}},
  };
  for (const auto &c : cases) {
    f.window->CloseAllTable();
    ASSERT_TRUE(PumpUntil([&] { return f.window->GetTableCount() == 0; }));
    g_log.clear();
    f.window->SetIsRuntimeView(c.runtime);
    Select(c.selection);
    doubleClick();
    f.window->SetIsRuntimeView(false);
    Select({task});
    doubleClick();
    ASSERT_TRUE(PumpUntil([&] { return g_tables.count("pump") == 1; }));
    std::vector<std::string> log = Take();
    std::erase_if(log, [](const std::string &line) {
      return line.find(" table ") == line.npos && line.find(" dialog") == line.npos;
    });
    EXPECT_EQ(log, c.log) << &c - cases;
  }
}

TEST_F(DrawScrollViewTableTest, ShowTableTwiceBringsTheFirstWindowBackAndADeletedNodeClosesIt) {
  f.window->SelectNode(logic);
  EXPECT_EQ(f.window->GetEngine()->GetSelectList(), std::vector<CSvgNodeBase *>{logic});
  ShowTable();
  ShowTable();
  EXPECT_EQ(Take(), (std::vector<std::string>{"logic table 24 on the view", "logic activated"}));
  EXPECT_EQ(f.window->GetTableCount(), 1u);
  EXPECT_FALSE(f.window->GetTableRequestPending());
  // From the table tree: the line's link.
  f.window->SelectNode(line);
  EXPECT_EQ(f.window->GetTableTarget(), link);
  ShowTable();
  EXPECT_EQ(Take(), (std::vector<std::string>{"link table 35 on the view"}));

  f.project->NotifyDeleteObject(logic);
  ASSERT_TRUE(PumpUntil([&] { return f.window->GetTableCount() == 1; }));
  EXPECT_EQ(Take(), (std::vector<std::string>{"logic let go", "logic destroyed"}));
  EXPECT_TRUE(f.window->HasTableWindow(link));
  EXPECT_FALSE(f.window->HasTableWindow(logic));
}

TEST_F(DrawScrollViewTableTest, UserClosedRemovedAndAllClosedTablesAndActivation) {
  f.window->SelectNode(logic);
  ShowTable();
  f.window->SelectNode(task);
  ShowTable();
  Take();
  f.window->DeActivateView();
  f.window->ActivateView();
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"logic hidden", "pump hidden", "logic shown", "pump shown"}));
  // The user closes one: it goes after its own handler has returned.
  f.window->PostTableWindowClosed(g_tables.at("logic"));
  EXPECT_EQ(f.window->GetTableCount(), 2u);
  EXPECT_EQ(Take(), (std::vector<std::string>{"logic let go", "logic destroyed"}));
  EXPECT_EQ(f.window->GetTableCount(), 1u);
  f.window->SelectNode(logic);
  ShowTable();
  EXPECT_EQ(Take(), (std::vector<std::string>{"logic table 24 on the view"}));
  f.window->CloseAllTable();
  EXPECT_EQ(Take(), (std::vector<std::string>{"pump let go", "logic let go", "pump destroyed",
                                              "logic destroyed"}));
  f.window->SelectNode(logic);
  ShowTable();
  Take();
  f.window->RemoveAllTable();
  EXPECT_EQ(Take(), (std::vector<std::string>{"logic destroyed"}));
}

TEST_F(DrawScrollViewTableTest, F1ShowsTheHelpOfATaskInstanceOnly) {
  struct Case {
    CSvgNodeBase *target;
    bool help;
  };
  const std::vector<Case> cases = {{task, true}, {logic, false}, {hmi, false}, {line, false}};
  for (const Case &c : cases) {
    f.window->SelectNode(c.target);
    EXPECT_EQ(f.window->ShowTargetTaskHelp(), c.help) << IdOf(c.target);
  }
}

// The table window's "Add Monitor Parameter" hands its node and a variable's path to the host.
TEST_F(DrawScrollViewTableTest, AddTableCallbackGetsTheNodeAndPathWhenOneIsRegistered) {
  f.window->CallAddTableCallback(logic, u"before.any");
  f.project->SetCallBackAddTable([](CSvgNodeBase *node, const char16_t *path) {
    g_log.push_back(IdOf(node) + " " + qm::ToUtf8(CString(path)));
  });
  f.window->CallAddTableCallback(link, u"flow.value");
  f.project->SetCallBackAddTable(nullptr);
  f.window->CallAddTableCallback(task, u"after.any");
  EXPECT_EQ(Take(), (std::vector<std::string>{"link flow.value"}));
}

// The cursor the engine asks for, by kind; other kinds keep the cursor shown.
TEST_F(DrawScrollViewTableTest, CursorKindsSetTheirCursors) {
  // The toolkit keeps one native cursor of each stock kind.
  const auto type = [](const wxCursor &cursor) {
    return cursor.IsOk() ? static_cast<const void *>(cursor.GetCursor()) : nullptr;
  };
  struct Case {
    int kind;
    wxStockCursor cursor;
  };
  const Case cases[] = {{2, wxCURSOR_HAND},  {3, wxCURSOR_SIZING}, {0, wxCURSOR_SIZING},
                        {4, wxCURSOR_CROSS}, {7, wxCURSOR_CROSS},  {1, wxCURSOR_ARROW}};
  ASSERT_NE(type(wxCursor(wxCURSOR_HAND)), nullptr);
  ASSERT_NE(type(wxCursor(wxCURSOR_HAND)), type(wxCursor(wxCURSOR_CROSS)));
  wxWindow *canvas = f.window->GetWindow();
  for (const Case &c : cases) {
    f.window->SetCursorByKind(c.kind);
    EXPECT_EQ(type(canvas->GetCursor()), type(wxCursor(c.cursor))) << c.kind;
    EXPECT_FALSE(canvas->HasCapture()) << c.kind;
  }
}

} // namespace
