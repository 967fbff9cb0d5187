/*
 * Runs the properties pane inside a started program and checks what it shows and writes. A test
 * shows a node of a loaded page, looks up a grid row by its group and level names, changes it as
 * the grid would, and pumps events until the pane's updater has run. The result is then read from
 * the node, from a saved copy of the page, or from the rebuilt rows. The fixtures build on one
 * base that owns the program and the page, and derived ones swap the page or load a second. Node
 * fields shared with the worker are mostly read while it is parked, and rows are looked up again
 * after a rebuild.
 */
#include "app/AppTestSupport.h"
#include "app/PaneTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/ChoiceTextProperty.h"
#include "app/DlgPropertyVariable.h"
#include "app/DlgReshapVariable.h"
#include "app/DlgScriptEditor.h"
#include "app/DlgStyle.h"
#include "app/PropertiesWnd.h"

#include "app/MainFrame.h"
#include "app/MainRibbon.h"
#include "app/RibbonPalettes.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace qm::test {
namespace {

// The started program with the pane's fixture page loaded into its project (with its worker).
class PropertiesPane : public testing::Test {
protected:
  // The program must be started first, because its folder is where the page is copied. Tests then
  // save over that copy, so the fixture file itself stays as it was and the next test starts from
  // the same content.
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_copy = m_program.Folder() / PageFile();
    std::filesystem::copy_file(kPaneFixtures + PageFile(), m_copy);
    m_page = qmrLoadSvgPageFile(Text(m_copy.string()).c_str());
    ASSERT_NE(m_page, nullptr);
  }

  // SetUp calls this, not a constructor, so a derived fixture's override is already in force: a
  // subclass that returns another name gets that page copied and loaded without a SetUp of its
  // own.
  virtual std::string PageFile() const { return "shapes.svg"; }
  CPropertiesWnd &Pane() { return *m_program.Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }
  // An empty id stands for the page's root. The lookup goes through m_page on each call, so after
  // a reload it finds the new page's node. A node pointer kept from before a reload or a delete
  // must not be used again. The result is null when no node has the id, and some tests rely on
  // that.
  CSvgNodeBase *Node(const char16_t *id) {
    if (*id == u'\0')
      return m_page->GetRootObject();
    return m_page->GetObjectById(m_page->GetRootObject(), id, 0);
  }
  // Level 2 stays empty, so this finds only rows that lie directly under a group. Rows nested
  // deeper need their own lookup, such as RowAt or PathRow below. The result is null when there is
  // no such row, which tests use to prove that a row has gone.
  wxPGProperty *Row(const char *group, const char *name) {
    EditedRow row;
    // A value row of the group: it is its own level-1 row.
    row.group = qm::FromUtf8(group);
    row.name = qm::FromUtf8(name);
    row.level1 = row.name;
    return Pane().FindRow(row);
  }
  // Changes the row as the user does: the grid's changed event, then the pane's updater.
  void Edit(wxPGProperty *row, const wxVariant &value) {
    // This assertion leaves only Edit, not the calling test. A missing row is therefore recorded
    // as a failure here while the test runs on to its next wait. The change itself reaches the
    // node later, so callers pump events before they look at the result.
    ASSERT_NE(row, nullptr);
    Grid().ChangePropertyValue(row, value);
  }
  // Each call writes the page to its copy again and reads that back. Used inside a PumpUntil
  // condition, it therefore sees the node's state at that poll and not an older save. A failed
  // save is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string Saved() {
    EXPECT_TRUE(qmrSaveSvgFile(m_page, Text(m_copy.string()).c_str()));
    return ReadPage(m_copy);
  }

  StartedProgram m_program;
  std::filesystem::path m_copy;
  // The fixture does not own the page: it is loaded and dropped through the qmr calls. A test that
  // drops it must load it again and assign this pointer before it uses Node or Saved.
  CSvgHandler *m_page = nullptr;
};

// The help below the grid belongs to a row of the node shown: another node, or none, clears it.
TEST_F(PropertiesPane, TheHelpOfARowGoesWithItsRows) {
  // The box keeps its title and its text in separate static texts, and this joins their labels
  // without a space. The title "fill" and the text "help of the fill" therefore read "fillhelp of
  // the fill". Two cleared labels give an empty string.
  const auto help = [&] {
    std::string texts;
    for (wxWindow *child : Pane().GetGridCtrl()->GetChildren())
      if (auto *text = dynamic_cast<wxStaticText *>(child))
        texts += text->GetLabel().utf8_string();
    return texts;
  };
  // The box comes with the pane's first size.
  ASSERT_TRUE(PumpUntil([&] { return Pane().GetGridCtrl()->HasFlag(wxPG_DESCRIPTION); }));
  // The cast gives both list entries the same type, without which the loop's list could not be
  // deduced. Each pass shows R1 again first, so the help is set on a live row before the pane
  // moves to the line or to nothing.
  for (CSvgNodeBase *next : {Node(u"L1"), static_cast<CSvgNodeBase *>(nullptr)}) {
    Pane().ShowSvgNode(Node(u"R1"));
    // As a click on the fill row shows its help.
    Pane().GetGridCtrl()->SetDescription("fill", "help of the fill");
    ASSERT_EQ(help(), "fillhelp of the fill");
    Pane().ShowSvgNode(next);
    EXPECT_EQ(help(), "");
  }
}

// The pane asks the node registry alone whether the node it shows is still there: another
// thread may write that node meanwhile (the worker's history snapshot writes the serial number
// of a node made at the address of a freed one), and a read of its fields unordered with the
// write is a race. Here a thread of the test writes the shown node's serial number.
TEST_F(PropertiesPane, TheShownNodeIsCheckedWithoutReadingItWhileAnotherThreadWritesIt) {
  CSvgNodeBase *node = Node(u"R1");
  Pane().ShowSvgNode(node);
  ASSERT_EQ(Pane().GetCurrentNode(), node);
  // The writer stores the number the node already has. The node stays the same one for the pane,
  // so the loop below should find it each time, and what is exercised is only the access from two
  // threads.
  const int serial = node->GetSystemID();
  std::atomic<bool> writing{false};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    writing = true;
    while (!stop)
      node->SetSystemID(serial);
  });
  // Without this wait the 200 rounds could be over before the writer has started, and nothing
  // would run side by side. From here to the join only EXPECT is used: an ASSERT would return with
  // the thread still joinable, and the destructor of std::thread would then end the process.
  while (!writing)
    std::this_thread::yield();
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(Pane().GetCurrentNode(), node);
    Pane().OnTimer();
  }
  // The writer must have ended before the node is deleted below, or it would write to freed
  // memory.
  stop = true;
  writer.join();
  // A node that went is not shown, though its address may hold another node.
  RunWhileWorkerParked([&] { m_page->DeleteObjectWithChild(node); });
  EXPECT_EQ(Pane().GetCurrentNode(), nullptr);
}

// An empty id selects the page's root, through the fixture's node lookup. The golden name is the
// reviewed text the grid is compared with, and it also labels a failure.
struct DumpCase {
  const char16_t *id;
  const char *golden;
};

// The cases run in one pane, one after the other, so rows left over from the node shown before
// would appear in the next comparison.
TEST_F(PropertiesPane, EachKindShowsItsGroupsAsReviewed) {
  const DumpCase cases[] = {
      {u"", "svg_root.txt"}, {u"R1", "rect.txt"},     {u"R2", "rect_styled.txt"},
      {u"L1", "line.txt"},   {u"P1", "polyline.txt"}, {u"C1", "circle.txt"},
      {u"G1", "g.txt"},
  };
  for (const DumpCase &c : cases) {
    CSvgNodeBase *node = Node(c.id);
    ASSERT_NE(node, nullptr) << c.golden;
    Pane().ShowSvgNode(node);
    ExpectGridAsReviewed(Grid(), c.golden);
  }
}

// The file text is a fragment searched for in the whole saved page. Numbers leave out their end on
// purpose: "translate(12.5" matches however many decimals are written after it.
struct EditCase {
  const char *group;
  const char *row;
  wxVariant value;
  const char *inFile; // what the saved rect R1 then holds
};

TEST_F(PropertiesPane, EditedRowsReachTheSavedFileAndShowAfterAReload) {
  const EditCase cases[] = {
      {"(rect) Properties", "visibility", wxVariant("hidden"), "visibility=\"hidden\""},
      {"Transform", "translate-x", wxVariant(12.5), "translate(12.5"},
      {"Transform", "rotate", wxVariant(30.0), "rotate(30"},
      // The class list's "element.name" is written as the class name that selects the rule.
      {"Style & Class", "class", wxVariant("rect.warning"), "class=\"warning\""},
  };
  for (const EditCase &c : cases) {
    // The node is shown again for each case and the row is looked up by name, so no row pointer is
    // carried over from an edit that may have rebuilt the grid. The edits add up on R1, and the
    // checks after the reload rely on that.
    Pane().ShowSvgNode(Node(u"R1"));
    ASSERT_NE(Row(c.group, c.row), nullptr) << c.row;
    // The old text is read before the edit so that a failure message can say what the row held.
    // Afterwards the grid would already give the new value.
    const EditedRow before = CPropertiesWnd::ReadRow(Row(c.group, c.row));
    Edit(Row(c.group, c.row), c.value);
    // The updater runs after the grid's event; the node holds the value once it has.
    ASSERT_TRUE(PumpUntil([&] { return Saved().find(c.inFile) != std::string::npos; }))
        << c.row << " was " << ToUtf8(before.value);
  }
  // A locked shape is still locked when the page is read again.
  Pane().ShowSvgNode(Node(u"R1"));
  Edit(Row("(rect) Properties", "lock"), wxVariant("true"));
  ASSERT_TRUE(PumpUntil([&] { return static_cast<CSvgNodeGbase *>(Node(u"R1"))->GetLock(); }));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("lock=\"true\""), std::string::npos) << saved;
  // Saved has just written the copy, so the page can be dropped and read back from disk. The rows
  // checked below then come from the file and not from the nodes that were edited in memory.
  qmrDeleteSvgPageFile(Text(m_copy.string()).c_str());
  m_page = qmrLoadSvgPageFile(Text(m_copy.string()).c_str());
  ASSERT_NE(m_page, nullptr);
  Pane().ShowSvgNode(Node(u"R1"));
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(rect) Properties", "visibility")).value),
            "hidden");
  // A decimal row shows six places, so the 12.5 set above comes back as "12.500000".
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("Transform", "translate-x")).value), "12.500000");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("Style & Class", "class")).value), "rect.warning")
      << saved;
  // The class name in the file is not enough: the reloaded rect must also be bound to the rule.
  // The rule's two parts, "rect" and "warning", joined with a dot, give back the text that was
  // chosen in the row.
  CSvgNodeResource *rule = static_cast<CSvgNodeGbase *>(Node(u"R1"))->Get_pg_external_class();
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(ToUtf8(rule->Get_res_class()) + "." + ToUtf8(rule->Get_res_name()), "rect.warning");
  EXPECT_TRUE(static_cast<CSvgNodeGbase *>(Node(u"R1"))->GetLock());
}

TEST_F(PropertiesPane, ARenamedIdIsWrittenAndTheOldIdAnnounced) {
  Pane().ShowSvgNode(Node(u"R1"));
  Edit(Row("(rect) Properties", "id"), wxVariant("Renamed"));
  ASSERT_TRUE(PumpUntil([&] { return Node(u"Renamed") != nullptr; }));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("id=\"Renamed\""), std::string::npos) << saved;
  // The node is found under the new id and no longer under the old one, so the id was replaced and
  // the node not copied.
  EXPECT_EQ(Node(u"R1"), nullptr);
}

TEST_F(PropertiesPane, ARefusedWriteReportsAndTheRowKeepsItsText) {
  // While it is in scope this object collects the messages the program shows, so it must exist
  // before the edit that causes one.
  qm::ScriptedAnswerer answers;
  Pane().ShowSvgNode(Node(u"R1"));
  Edit(Row("Style & Class", "style"), wxVariant("no such style"));
  // The pane names the row and the value. (A page of this kind, drawn by SVG's rules, adds no
  // notice of its own: a style that gives it nothing it holds is no fault there.)
  ASSERT_TRUE(PumpUntil([&] { return answers.Messages().size() == 1; }));
  EXPECT_EQ(ToUtf8(answers.Messages().back().text),
            "Could not update property value - style=no such style");
  // The refused text is not rolled back in the grid. Row and node differ at this point: the row
  // still shows what was typed.
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("Style & Class", "style")).value), "no such style");
}

TEST_F(PropertiesPane, DeletingTheLocalStyleLeavesOnlyTheAddChoice) {
  Pane().ShowSvgNode(Node(u"R2"));
  // The cast checks that the style row is the kind that offers entries beside its text. R2 has a
  // local style, so two entries are offered before the deletion and one after it.
  auto *style = dynamic_cast<ChoiceTextProperty *>(Row("Style & Class", "style"));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetChoices().GetCount(), 2u);
  Edit(style, wxVariant("<Delete> style"));
  // The row is looked up inside the condition because the update may replace it. The pointer taken
  // before the edit could then be dangling, and for a moment there may be no such row.
  ASSERT_TRUE(PumpUntil([&] {
    auto *row = dynamic_cast<ChoiceTextProperty *>(Row("Style & Class", "style"));
    return row != nullptr && row->GetChoices().GetCount() == 1;
  }));
  auto *row = dynamic_cast<ChoiceTextProperty *>(Row("Style & Class", "style"));
  EXPECT_EQ(row->GetChoices().GetLabel(0), "<Add> style");
  EXPECT_EQ(row->GetText(), "");
  EXPECT_FALSE(row->IsEditAllowed());
  // The flag speaks of changes still to be saved, so it is checked before the next line saves the
  // page.
  EXPECT_TRUE(qmrGetModifyPage(Text(m_copy.string()).c_str())) << "kept at the next save";
  EXPECT_EQ(Saved().find("fill:rgb(1,2,3)"), std::string::npos);
}

// Rows written by the updater directly, as their edits arrive (the five texts of a row).
struct UpdateCase {
  const char *name;
  const char *value;
  const char *message; // the refusal shown, or empty
  const char *inFile;  // what the saved trend holds, or empty
};

TEST_F(PropertiesPane, TrendSizesBelowZeroAreRefusedAndFlowAndDurationAreSaved) {
  qm::ScriptedAnswerer answers;
  // The base fixture's path and page are pointed at the trend page, so that Node and Saved work on
  // it for the rest of the test.
  m_copy = m_program.Folder() / "trend.svg";
  std::filesystem::copy_file(std::string(QM_FIXTURES_DIR) + "/pages/trend_and_rect.svg", m_copy);
  m_page = qmrLoadSvgPageFile(Text(m_copy.string()).c_str());
  ASSERT_NE(m_page, nullptr);
  // Only the two sizes are held to zero or more: "-5.000000" is refused as a width but stored as a
  // duration. The numbers are spelled with six decimals, as the grid's decimal rows spell them.
  const UpdateCase cases[] = {
      {"width", "-5.000000", "Values less than 0 can not be entered.", ""},
      {"height", "-1.000000", "Values less than 0 can not be entered.", ""},
      {"width", "250.000000", "", "width=\"250"},
      {"trend-flow", "on", "", "trend-flow=\"on\""},
      {"duration", "-5.000000", "", "duration=\"-5"},
  };
  for (const UpdateCase &c : cases) {
    CSvgNodeBase *trend = Node(u"T1");
    Pane().ShowSvgNode(trend);
    // The collected messages add up over the cases, so each case compares with the count it
    // started from. An accepted value must leave that count unchanged.
    const std::size_t before = answers.Messages().size();
    EditedRow row;
    row.name = qm::FromUtf8(c.name);
    row.value = qm::FromUtf8(c.value);
    row.group = u"Trend";
    // The updater is called directly here, without the grid's event, so its effect is checked at
    // once and no events need pumping.
    Pane().UpdateNodeProperty(Pane().GetCurrentNode(), row);
    const auto messages = answers.Messages();
    if (*c.message != '\0') {
      ASSERT_EQ(messages.size(), before + 1) << c.name;
      EXPECT_EQ(ToUtf8(messages.back().text), c.message);
    } else {
      EXPECT_EQ(messages.size(), before) << c.name;
      EXPECT_TRUE(qmrGetModifyPage(Text(m_copy.string()).c_str())) << c.name;
      EXPECT_NE(Saved().find(c.inFile), std::string::npos) << c.name;
    }
  }
  EXPECT_TRUE(static_cast<CSvgNodePgTrend *>(Node(u"T1"))->Get_trend_flow());
}

TEST_F(PropertiesPane, TabCommandsNeedALiveNodeAndTheTabSurvivesTheSelection) {
  Pane().ShowSvgNode(Node(u"R1"));
  wxCommandEvent events(wxEVT_TOOL, ID_EVENT_TAB);
  Pane().GetEventHandler()->ProcessEvent(events);
  EXPECT_EQ(Pane().GetTab(), CPropertiesWnd::kTabEvents);
  // The selector has to follow a tab chosen by command. Index 1 is its entry for the events tab.
  EXPECT_EQ(Pane().GetTabSelector()->GetSelection(), 1);
  Pane().ShowSvgNode(Node(u"L1"));
  EXPECT_EQ(Pane().GetTab(), CPropertiesWnd::kTabEvents) << "a new node opens on the last tab";

  wxCommandEvent properties(wxEVT_TOOL, ID_PROPERTIES_TAB);
  Pane().GetEventHandler()->ProcessEvent(properties);
  EXPECT_EQ(Pane().GetTab(), CPropertiesWnd::kTabProperties);
  EXPECT_NE(Row("Transform", "translate-x"), nullptr);

  // A node that goes while shown is forgotten: the commands only clear the grid.
  auto gone = std::make_unique<CSvgNodeRect>();
  Pane().ShowSvgNode(gone.get());
  EXPECT_EQ(Pane().GetCurrentNode(), gone.get());
  // The node belongs to no page, so no closing page tells the pane about it. The pane still has
  // the old address, and it must answer null without reading the freed object.
  gone.reset();
  EXPECT_EQ(Pane().GetCurrentNode(), nullptr);
  wxCommandEvent variables(wxEVT_TOOL, ID_VARIABLE_TAB);
  Pane().GetEventHandler()->ProcessEvent(variables);
  // The command asked for the variables tab, but with no live node the pane stays on the tab it
  // had and only empties its rows.
  EXPECT_EQ(Pane().GetTab(), CPropertiesWnd::kTabProperties);
  EXPECT_EQ(Grid().GetRoot()->GetChildCount(), 0u);

  // One command works as a switch: the first event hides the group rows and the same event sent
  // again brings them back.
  wxCommandEvent sort(wxEVT_TOOL, ID_SORTPROPERTIES);
  Pane().GetEventHandler()->ProcessEvent(sort);
  EXPECT_TRUE(Grid().HasFlag(wxPG_HIDE_CATEGORIES));
  Pane().GetEventHandler()->ProcessEvent(sort);
  EXPECT_FALSE(Grid().HasFlag(wxPG_HIDE_CATEGORIES));

  Pane().ShowSvgNode(nullptr);
  EXPECT_EQ(Pane().GetMode(), CPropertiesWnd::kModeNode);
  EXPECT_EQ(Pane().GetCurrentNode(), nullptr);
}

// A plot window's chart, say, whose page goes with the window: the rows go as the program idles.
TEST_F(PropertiesPane, TheRowsOfANodeThatGoesLeaveThePane) {
  auto gone = std::make_unique<CSvgNodeRect>();
  Pane().ShowSvgNode(gone.get());
  ASSERT_GT(Grid().GetRoot()->GetChildCount(), 0u);
  // Idle time alone must not clear the grid. Without this check, a pane that dropped its rows on
  // each idle pass would satisfy the second half of the test as well.
  PumpPending();
  EXPECT_GT(Grid().GetRoot()->GetChildCount(), 0u) << "a live node keeps its rows";
  gone.reset();
  EXPECT_TRUE(PumpUntil([&] { return Grid().GetRoot()->GetChildCount() == 0; }));
  EXPECT_EQ(Pane().GetCurrentNode(), nullptr);
}

TEST_F(PropertiesPane, AClosingPageTakesItsNodeFromThePaneAndOtherPagesDoNot) {
  Pane().ShowSvgNode(Node(u"R1"));
  // This page holds nothing the pane shows, so closing it must leave the current node in place.
  // That rules out a pane that clears itself whenever some page closes.
  CSvgHandler other;
  Pane().OnPageClosed(&other);
  EXPECT_EQ(Pane().GetCurrentNode(), Node(u"R1"));
  // A library kind the pane does not know changes nothing.
  Pane().ShowSymbol(u"none.svg", u"symbol", ProjectFileKind::Style);
  EXPECT_NE(Row("Transform", "translate-x"), nullptr);
  // Only the notice is sent, and the page and its node are still alive. The pane therefore has to
  // let go because of the page it was told about, not because it finds the node dead.
  Pane().OnPageClosed(m_page);
  EXPECT_EQ(Pane().GetCurrentNode(), nullptr);
  EXPECT_EQ(Grid().GetRoot()->GetChildCount(), 0u);
}

TEST_F(PropertiesPane, RowsAreEditedAndTabsRebuiltWhileScriptsRun) {
  // The script mode belongs to the program, not to the pane, so the test switches it off again at
  // its end.
  qmrSetScriptOperationMode(1);
  ASSERT_TRUE(qmrGetScriptOperationMode());
  auto *rect = static_cast<CSvgNodeGbase *>(Node(u"R1"));
  // Each round writes a different number, so a value left from the round before cannot satisfy the
  // wait. Whole numbers this small are exact in a float, which makes the plain comparison below
  // reliable.
  for (int i = 1; i <= 5; ++i) {
    Pane().ShowSvgNode(rect);
    Edit(Row("Transform", "translate-x"), wxVariant(double(i)));
    ASSERT_TRUE(PumpUntil([&] {
      float shown = 0;
      // Scripts are running, so the field is read while the worker is parked. An unguarded read
      // could meet a write from the other thread.
      RunWhileWorkerParked([&] { shown = rect->Get_pg_xtranslate(); });
      return shown == float(i);
    })) << i;
    // The order matters: a newly shown node opens on the last tab used, so the round has to end on
    // the properties tab. Otherwise the next round would not find the "translate-x" row.
    for (int command : {ID_EVENT_TAB, ID_VARIABLE_TAB, ID_PROPERTIES_TAB}) {
      wxCommandEvent event(wxEVT_TOOL, command);
      Pane().GetEventHandler()->ProcessEvent(event);
    }
  }
  wxCommandEvent variables(wxEVT_TOOL, ID_VARIABLE_TAB);
  Pane().GetEventHandler()->ProcessEvent(variables);
  Pane().OnTimer();
  EXPECT_EQ(Pane().GetCurrentNode(), rect);
  qmrSetScriptOperationMode(0);
  EXPECT_FALSE(qmrGetScriptOperationMode());
}

// The page of the shape groups: gradients, inner texts, texts, arrows, an image, a path.
class ShapeGroups : public PropertiesPane {
protected:
  std::string PageFile() const override { return "groups.svg"; }
  // A row by its full path of names under the group.
  wxPGProperty *RowAt(const char *group, const char *level1, const char *level2, const char *name) {
    // The lowest level repeats the row's own name. A stop's offset lies under "Gradient" and "stop
    // 2", while a row directly under "Gradient", such as x2, is asked for with "x2" as both level
    // 2 and name.
    EditedRow row;
    row.group = qm::FromUtf8(group);
    row.level1 = qm::FromUtf8(level1);
    row.level2 = qm::FromUtf8(level2);
    row.name = qm::FromUtf8(name);
    return Pane().FindRow(row);
  }
  // A missing row gives a text of its own instead of a null access, so a table test reports which
  // row is gone and carries on with its other cases.
  std::string Shown(const char *group, const char *name) {
    wxPGProperty *row = Row(group, name);
    return row != nullptr ? ToUtf8(CPropertiesWnd::ReadRow(row).value) : "<no row>";
  }
  wxColour RibbonColour(int id) {
    return m_program.Frame().GetMainRibbon()->FindColourButton(id)->GetColour();
  }
};

TEST_F(ShapeGroups, EachKindShowsItsGroupsAsReviewed) {
  // A rectangle given by four corners, as the editor makes one.
  CSvgNodeBase *polyRect = nullptr;
  // The node is made, filled and inserted while the worker is parked, because the worker uses the
  // same page. The corners run from 0.4 to 10.6 across and from 0 to 5 down, a rectangle 10.2 wide
  // and 5 high. Once inserted, the node can be found by its id like those loaded from the file.
  RunWhileWorkerParked([&] {
    polyRect = m_page->CreateSvgObjectType(DEF_NODE_POLYRECT, nullptr);
    polyRect->Set_id(u"PR");
    static_cast<CSvgNodeRect *>(polyRect)->Set_points({0.4f, 0}, {10.6f, 0}, {10.6f, 5}, {0.4f, 5});
    m_page->InsertObjectTail(m_page->GetRootObject(), polyRect);
  });
  const DumpCase cases[] = {
      {u"", "groups_root.txt"},      {u"GR", "groups_linear.txt"},
      {u"RC", "groups_radial.txt"},  {u"EL", "groups_ellipse.txt"},
      {u"PG", "groups_polygon.txt"}, {u"AL", "groups_arrows.txt"},
      {u"T1", "groups_text.txt"},    {u"T2", "groups_text_interface.txt"},
      {u"IM", "groups_image.txt"},   {u"PA", "groups_path.txt"},
      {u"GG", "groups_g.txt"},       {u"PR", "groups_polyrect.txt"},
  };
  for (const DumpCase &c : cases) {
    CSvgNodeBase *node = Node(c.id);
    ASSERT_NE(node, nullptr) << c.golden;
    Pane().ShowSvgNode(node);
    ExpectGridAsReviewed(Grid(), c.golden);
  }
}

TEST_F(ShapeGroups, TheRibbonShowsThePlainFillTheStrokeAndTheInnerTextsColour) {
  // White is set first so that the blue read below can only come from showing the ellipse, and not
  // from a colour the button already had.
  m_program.Frame().SetRibbonColorButton(33007, *wxWHITE);
  Pane().ShowSvgNode(Node(u"EL"));
  EXPECT_EQ(RibbonColour(33007), wxColour(0, 0, 255));
  EXPECT_EQ(RibbonColour(33000), wxColour(255, 0, 0));
  Pane().ShowSvgNode(Node(u"PG"));
  EXPECT_EQ(RibbonColour(33009), wxColour(255, 0, 0));
  EXPECT_EQ(RibbonColour(33007), wxColour(0, 255, 0));
  // A gradient leaves the fill button as it was.
  Pane().ShowSvgNode(Node(u"GR"));
  EXPECT_EQ(RibbonColour(33007), wxColour(0, 255, 0));
  // This button does change, from the polygon's red to black, so the gradient shape was taken over
  // by the ribbon. Only the fill button kept its earlier green.
  EXPECT_EQ(RibbonColour(33009), wxColour(0, 0, 0));
}

// An empty file text means that the start tag is not checked, as for the text of T1, which is not
// looked for there. Such a case is decided by the shown text after the reload alone.
struct GroupEditCase {
  const char16_t *id;
  const char *group;
  const char *name;
  wxVariant value;
  const char *inFile; // in the saved element of the node
  const char *shown;  // the row's text after a reload
};

// The saved element of that id, up to the end of its start tag.
std::string ElementOf(const std::string &page, const char *id) {
  // The result starts at the id attribute itself, so an attribute written before the id is not
  // part of it. If no element has the id the result is empty, and a search for a fragment in it
  // then fails as it should.
  const std::size_t at = page.find(std::string("id=\"") + id + "\"");
  return at == std::string::npos ? std::string() : page.substr(at, page.find('>', at) - at);
}

TEST_F(ShapeGroups, EveryRowOfTheShapeTablesReachesTheFileAndShowsAfterAReload) {
  // The variant's type has to suit the row: whole-number rows get a long and come back as "70",
  // decimal rows get a double and come back as "2.500000". For numbers the file text omits the
  // closing quote, so further decimals in the file do not matter.
  const GroupEditCase cases[] = {
      {u"EL", "Layout", "cx", wxVariant(70L), "cx=\"70", "70"},
      {u"EL", "Layout", "ry", wxVariant(9L), "ry=\"9", "9"},
      {u"EL", "Brush", "fill", ColourValueOf(*wxRED), "fill=\"rgb(255,0,0)\"", "ff0000"},
      {u"EL", "Brush", "fill-opacity", wxVariant(0.25), "fill-opacity=\"0.25", "0.250000"},
      {u"EL", "Brush", "pattern-brush", wxVariant("slash"), "pattern-brush=\"slash\"", "slash"},
      {u"EL", "Pen", "stroke-width", wxVariant(2.5), "stroke-width=\"2.5", "2.500000"},
      {u"EL", "Pen", "stroke-opacity", wxVariant(0.5), "stroke-opacity=\"0.5", "0.500000"},
      {u"EL", "Pen", "stroke-linejoin", wxVariant("bevel"), "stroke-linejoin=\"bevel\"", "bevel"},
      {u"EL", "Pen", "stroke-linecap", wxVariant("square"), "stroke-linecap=\"square\"", "square"},
      {u"EL", "Pen", "stroke-dasharray", wxVariant("3,1"), "stroke-dasharray=\"3,1\"", "3,1"},
      {u"EL", "Text", "text", wxVariant("Bye"), "Bye", "Bye"},
      {u"EL", "Text", "font-size", wxVariant(18.0), "font-size=\"18", "18.000000"},
      {u"EL", "Text", "font-style", wxVariant("italic"), "italic", "italic"},
      {u"EL", "Text", "font-weight", wxVariant("650"), "650", "650"},
      {u"EL", "Text", "text-color", ColourValueOf(wxColour(0, 0, 255)),
       "text-color=\"rgb(0,0,255)\"", "0000ff"},
      {u"EL", "Text", "horizontal-align", wxVariant("center"), "horizontal-align=\"center\"",
       "center"},
      {u"EL", "Text", "vertical-align", wxVariant("middle"), "vertical-align=\"middle\"", "middle"},
      {u"AL", "Layout", "x2", wxVariant(40L), "x2=\"40", "40"},
      {u"AL", "Arrow", "pg-end-arrow-type", wxVariant("stealth arrow"), "stealth arrow",
       "stealth arrow"},
      {u"AL", "Arrow", "pg-end-arrow-size", wxVariant(12L), "pg-end-arrow-size=\"12", "12"},
      {u"AL", "Arrow", "pg-begin-arrow-span", wxVariant("large2"), "large2", "large2"},
      {u"T1", "Font", "text", wxVariant("Other"), "", "Other"},
      {u"T1", "Font", "font-size", wxVariant(20.0), "font-size=\"20", "20.000000"},
      {u"T1", "Font", "text-anchor", wxVariant("end"), "text-anchor=\"end\"", "end"},
      {u"T1", "Font", "baseline-shift", wxVariant(7L), "baseline-shift=\"7", "7"},
      {u"T1", "Font", "text-decoration", wxVariant("line-through"), "line-through", "line-through"},
      {u"T1", "Layout", "dx", wxVariant(4L), "dx=\"4", "4"},
      {u"IM", "Layout", "href", wxVariant("pic.png"), "pic.png", "pic.png"},
      {u"IM", "Layout", "width", wxVariant(31L), "width=\"31", "31"},
      {u"PA", "Path-Layout", "d", wxVariant("M0,0 L5,5"), "M0,0 L5,5", "M0,0 L5,5"},
      {u"PG", "Layout", "points", wxVariant("0,0 9,0 9,9"), "0,0 9,0 9,9", "0,0 9,0 9,9"},
  };
  for (const GroupEditCase &c : cases) {
    Pane().ShowSvgNode(Node(c.id));
    ASSERT_NE(Row(c.group, c.name), nullptr) << c.group << " " << c.name;
    Edit(Row(c.group, c.name), c.value);
    const std::string id = ToUtf8(CString(c.id));
    ASSERT_TRUE(PumpUntil([&] {
      // Finding the text somewhere in the page is not enough, since another element may hold the
      // same attribute. The second search is confined to the node's own start tag. An empty text
      // is found at once in whatever was saved, so its case does not wait.
      return Saved().find(c.inFile) != std::string::npos &&
             (*c.inFile == '\0' ||
              ElementOf(Saved(), id.c_str()).find(c.inFile) != std::string::npos);
    })) << c.group
        << " " << c.name << ": " << ElementOf(Saved(), id.c_str());
  }
  Saved();
  qmrDeleteSvgPageFile(Text(m_copy.string()).c_str());
  m_page = qmrLoadSvgPageFile(Text(m_copy.string()).c_str());
  ASSERT_NE(m_page, nullptr);
  // The second pass starts only after the whole table has been applied and the page read back. It
  // therefore also shows that no later edit undid an earlier one on the same node, which matters
  // for the ellipse with its many rows.
  for (const GroupEditCase &c : cases) {
    Pane().ShowSvgNode(Node(c.id));
    EXPECT_EQ(Shown(c.group, c.name), c.shown) << c.group << " " << c.name;
  }
}

TEST_F(ShapeGroups, GradientRowsReachTheGradientAndTheNumberedStop) {
  Pane().ShowSvgNode(Node(u"GR"));
  auto *shape = static_cast<CSvgNodeGbase *>(Node(u"GR"));
  // The second stop is the gradient's third child.
  Edit(RowAt("Brush", "Gradient", "stop 2", "offset"), wxVariant(80L));
  // Only children that are stops are counted, as a gradient may have others between them. The rows
  // count from 1 and this list from 0, so "stop 2" is the entry at index 1. The siblings are
  // walked while the worker is parked.
  const auto stopOffsets = [&] {
    std::vector<float> offsets;
    RunWhileWorkerParked([&] {
      for (CSvgNodeBase *child = shape->GetGradientNode()->GetFirstChild(); child != nullptr;
           child = child->GetNextSibling())
        if (child->Get_pg_type() == DEF_NODE_STOP)
          offsets.push_back(static_cast<CSvgNodeStop *>(child)->Get_offset());
    });
    return offsets;
  };
  // The first stop's offset is remembered to show below that the edit of "stop 2" left its
  // neighbour alone.
  const float first = stopOffsets().at(0);
  ASSERT_TRUE(PumpUntil([&] { return stopOffsets().at(1) == 80; }));
  EXPECT_EQ(stopOffsets().at(0), first);
  Pane().ShowSvgNode(Node(u"GR"));
  Edit(RowAt("Brush", "Gradient", "x2", "x2"), wxVariant(50L));
  ASSERT_TRUE(PumpUntil([&] {
    float x2 = 0;
    RunWhileWorkerParked([&] { x2 = shape->GetGradientNode()->Get_x2(); });
    return x2 == 50;
  }));
  // The kind changes the rows: the tab is rebuilt with the radial ones.
  Pane().ShowSvgNode(Node(u"GR"));
  // From here on each edit changes which rows exist, so each waits for a row that only the new
  // form has before the next row is looked up. The missing "x1" then shows that the linear rows
  // were removed and not merely added to.
  Edit(RowAt("Brush", "Gradient", "gradient-type", "gradient-type"), wxVariant("radialGradient"));
  ASSERT_TRUE(PumpUntil([&] { return RowAt("Brush", "Gradient", "fx", "fx") != nullptr; }));
  EXPECT_EQ(RowAt("Brush", "Gradient", "x1", "x1"), nullptr);
  // "gradient" false gives the plain fill back, its rows shown after the rebuild.
  Edit(Row("Brush", "gradient"), wxVariant("false"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Brush", "fill") != nullptr; }));
  EXPECT_EQ(Row("Brush", "Gradient"), nullptr);
  EXPECT_EQ(Row("Brush", "pattern-brush") != nullptr, true);
  // And "true" a new linear gradient with two stops.
  Edit(Row("Brush", "gradient"), wxVariant("true"));
  ASSERT_TRUE(PumpUntil([&] { return RowAt("Brush", "Gradient", "stop 2", "offset") != nullptr; }));
  EXPECT_EQ(Row("Brush", "fill"), nullptr);
}

TEST_F(ShapeGroups, InterfaceAndUseTextRebuildTheirGroups) {
  Pane().ShowSvgNode(Node(u"T1"));
  // The row is absent before the edit, so its appearance below can only come from the rebuilt
  // group.
  EXPECT_EQ(Row("Font", "variable"), nullptr);
  Edit(Row("Font", "interface"), wxVariant("true"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Font", "variable") != nullptr; }));
  EXPECT_NE(Row("Font", "variable-format"), nullptr);
  EXPECT_EQ(Row("Font", "text"), nullptr);

  Pane().ShowSvgNode(Node(u"PG"));
  EXPECT_EQ(Row("Text", "text"), nullptr);
  // A new inner text is in Arial, which the ribbon's font box here may not list.
  qm::ScriptedAnswerer answers;
  Edit(Row("Text", "use-text"), wxVariant("true"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Text", "vertical-align") != nullptr; }));
  EXPECT_EQ(Shown("Text", "font-family"), "Arial");
  EXPECT_EQ(Shown("Text", "horizontal-align"), "center");
  EXPECT_EQ(Shown("Text", "vertical-align"), "middle");
  // The count takes in the whole group, with the "use-text" row itself as one of the ten.
  EXPECT_EQ(Row("Text", "use-text")->GetParent()->GetChildCount(), 10u);
}

// An edit whose updater's turn comes only after a click on another tab (the two came in one
// batch of input) is written to the node as the row it was made in says, and the events tab it
// meets by then opens no script editor for it.
TEST_F(ShapeGroups, AnEditFollowedAtOnceByTheEventsTabIsWrittenAsItsOwnRowSays) {
  Pane().ShowSvgNode(Node(u"T1"));
  Edit(Row("Font", "interface"), wxVariant("true"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Font", "variable") != nullptr; }));
  const std::size_t editors = m_program.Frame().GetScriptEditors().size();
  // No events are pumped between this edit and the tab command, so the edit's updater is still
  // waiting when the tab changes.
  Edit(Row("Font", "variable"), wxVariant("#cnt"));
  wxCommandEvent events(wxEVT_TOOL, ID_EVENT_TAB);
  Pane().GetEventHandler()->ProcessEvent(events);
  EXPECT_EQ(Pane().GetTab(), CPropertiesWnd::kTabEvents);
  // The save comes before the queued events are run. The value must therefore have reached the
  // node by the time the tab command returned.
  EXPECT_NE(Saved().find("variable=\"#cnt\""), std::string::npos);
  // Now the updater's own turn comes, on a tab that no longer has the edited row. It has to find
  // nothing left to do: no new editor, and the events tab stays.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(m_program.Frame().GetScriptEditors().size(), editors);
  EXPECT_EQ(Pane().GetTab(), CPropertiesWnd::kTabEvents);
}

// A symbol whose pins draw shapes, and a wire that draws a link.
class LinkAndPinGroups : public PropertiesPane {
protected:
  std::string PageFile() const override { return "pins.svg"; }
  CSvgNodeBase *DefsNode(const char16_t *id) {
    CSvgNodeBase *found = nullptr;
    // The shapes lie two levels below the symbol, as children of its pins, so both levels are
    // walked. The walk does not stop at a match: with a repeated id the last shape would be
    // returned, and with none the result is null.
    RunWhileWorkerParked([&] {
      CSvgNodeBase *symbol = m_page->GetDefsSymbolNodeBySymbolName(u"Pump");
      for (CSvgNodeBase *pin = symbol->GetFirstChild(); pin != nullptr; pin = pin->GetNextSibling())
        for (CSvgNodeBase *shape = pin->GetFirstChild(); shape != nullptr;
             shape = shape->GetNextSibling())
          if (CString(shape->Get_id()) == id)
            found = shape;
    });
    return found;
  }
};

TEST_F(LinkAndPinGroups, TheLinkAndPinComeFirstAsReviewed) {
  const struct {
    CSvgNodeBase *node;
    const char *golden;
  } cases[] = {
      {Node(u"W1"), "link.txt"}, {DefsNode(u"PR"), "pin.txt"}, {DefsNode(u"AR"), "pin_auto.txt"}};
  for (const auto &c : cases) {
    ASSERT_NE(c.node, nullptr) << c.golden;
    Pane().ShowSvgNode(c.node);
    ExpectGridAsReviewed(Grid(), c.golden);
  }
}

TEST_F(LinkAndPinGroups, RowsOfTheLinkAndPinGroupsAreWrittenToTheLinkAndPin) {
  Pane().ShowSvgNode(Node(u"W1"));
  // The pane shows the wire W1, but the rows of this group belong to the link K1 inside it. The
  // attribute must turn up in K1's element, and the check after it makes sure that it did not land
  // on the wire as well.
  Edit(Row("LINK Properties", "param-to"), wxVariant("level"));
  ASSERT_TRUE(PumpUntil([&] {
    return ElementOf(Saved(), "K1").find("param-to=\"level\"") != std::string::npos;
  })) << ElementOf(Saved(), "K1");
  EXPECT_EQ(ElementOf(Saved(), "W1").find("param-to"), std::string::npos);

  CSvgNodeBase *shape = DefsNode(u"PR");
  Pane().ShowSvgNode(shape);
  Edit(Row("PIN Properties", "desc"), wxVariant("depth"));
  ASSERT_TRUE(PumpUntil([&] { return Saved().find("desc=\"depth\"") != std::string::npos; }));
  // The wait above searches the whole file, so this check is what rules out that the text was
  // written to the shape shown instead of to its pin.
  EXPECT_EQ(ElementOf(Saved(), "PR").find("desc"), std::string::npos);

  // An auto pin's initial value is the instance's to refuse.
  Pane().ShowSvgNode(DefsNode(u"AR"));
  wxPGProperty *initial = nullptr;
  // The row is found by its level name wherever it lies in the grid. The iterator also visits
  // group rows, so categories are skipped, or the edit could be sent to a heading.
  for (wxPropertyGridIterator it = Grid().GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
    if (CPropertiesWnd::ReadRow(*it).level1 == u"initial" && !(*it)->IsCategory())
      initial = *it;
  ASSERT_NE(initial, nullptr);
  qm::ScriptedAnswerer answers;
  Edit(initial, wxVariant("5"));
  ASSERT_TRUE(PumpUntil([&] { return !answers.Messages().empty(); }));
  EXPECT_EQ(ToUtf8(answers.Messages().back().text), "flow - Initial value could not be set.");
}

// The event tab of a node, chosen as the toolbar does.
class EventTab : public PropertiesPane {
protected:
  // The node is shown before the command is sent, because the command changes the tab only when
  // the pane has a live node.
  void ShowEvents(const char16_t *id) {
    Pane().ShowSvgNode(Node(id));
    wxCommandEvent events(wxEVT_TOOL, ID_EVENT_TAB);
    Pane().GetEventHandler()->ProcessEvent(events);
  }
  wxPGProperty *EventRow(const char *id, const char *kind, const char *name) {
    return Row((std::string("(") + id + ") " + kind).c_str(), name);
  }
};

TEST_F(EventTab, EachScriptShowsItsLanguageHandlersAndFunctionsAsReviewed) {
  const DumpCase cases[] = {
      {u"R1", "events_none.txt"}, {u"S1", "events_lua.txt"}, {u"S2", "events_javascript.txt"}};
  for (const DumpCase &c : cases) {
    ShowEvents(c.id);
    ExpectGridAsReviewed(Grid(), c.golden);
  }
}

TEST_F(EventTab, APickedLanguageHoldsForEveryNodeWithoutScript) {
  ShowEvents(u"R1");
  Edit(Row("(R1) Script Type", "type"), wxVariant("text/javascript"));
  // The choice is held by the pane and not by the node: C1 was never edited, yet its tab below
  // opens with the language picked on R1.
  ASSERT_TRUE(PumpUntil([&] { return Pane().GetScriptType() == u"text/javascript"; }));
  ShowEvents(u"C1");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(C1) Script Type", "type")).value),
            "text/javascript");
  EXPECT_EQ(Row("(circle) Event", "ontask"), nullptr) << "no task handler in JavaScript";
  EXPECT_NE(Row("(circle) Event", "ontaskview"), nullptr);
}

TEST_F(EventTab, ChoosingTheShownLanguageKeepsAScriptWhoseTypeIsWrittenOtherwise) {
  qm::ScriptedAnswerer answers;
  ShowEvents(u"S2");
  Edit(Row("(S2) Script Type", "type"), wxVariant("text/javascript"));
  // The tab is built again once the edit is handled.
  ASSERT_TRUE(PumpUntil([&] { return Row("(rect) Event", "onload") != nullptr; }));
  // No question was asked, and the next line finds the script still under the node. Choosing the
  // language already shown must not count as a change that discards the script.
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_NE(m_page->GetScriptObjectInChild(Node(u"S2")), nullptr);
  EXPECT_EQ(ToUtf8(Pane().GetScriptType()), "text/lua") << "a deletion would have set it";
}

TEST_F(EventTab, DeletingAHandlerAsksAndOnYesOffersItsAddAgain) {
  qm::ScriptedAnswerer answers;
  // The answer has to be queued before the edit, because the question is asked while events are
  // pumped.
  answers.Push(qm::IDNO);
  ShowEvents(u"S1");
  Edit(Row("(rect) Event", "onclick"), wxVariant("<Delete> _onclick"));
  ASSERT_TRUE(PumpUntil([&] { return answers.Messages().size() == 1; }));
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "Do you want delete script function?");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(rect) Event", "onclick")).value),
            "<Delete> _onclick")
      << "No keeps the chosen text";

  answers.Push(qm::IDYES);
  // The row still holds this very text from the refused attempt. Sending it again must
  // nevertheless ask again, which brings the message count to two.
  Edit(Row("(rect) Event", "onclick"), wxVariant("<Delete> _onclick"));
  ASSERT_TRUE(PumpUntil([&] {
    auto *row = dynamic_cast<ChoiceTextProperty *>(Row("(rect) Event", "onclick"));
    return row != nullptr && row->GetChoices().GetCount() == 1 &&
           row->GetChoices().GetLabel(0) == "<Add> _onclick";
  }));
  EXPECT_EQ(answers.Messages().size(), 2u);
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(rect) Event", "onclick")).value), "");
  // Building the tab anew reads the script again, so the empty text here comes from the node and
  // not from what the row was left with.
  ShowEvents(u"S1");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(rect) Event", "onclick")).value), "")
      << "the handler is gone from the script";
}

// The last two texts are what the editor must have received: the function to work on and the entry
// that was chosen. The "New" row names no handler, so its own name is passed as the function.
struct EditorCase {
  const char *group;
  const char *row;
  const char *value;
  const char *function;
  const char *command;
};

TEST_F(EventTab, TheEditorOpensWithTheFunctionAndTheCommand) {
  const EditorCase cases[] = {
      {"(rect) Event", "onclick", "<Add> _onclick", "_onclick", "<Add> _onclick"},
      {"User Function", "New", "<New>", "New", "<New>"},
  };
  for (const EditorCase &c : cases) {
    ShowEvents(u"R1");
    // Editors from earlier cases stay in the list, so the count is taken for each case and the
    // newest editor is the one at the back.
    const std::size_t before = m_program.Frame().GetScriptEditors().size();
    Edit(Row(c.group, c.row), wxVariant(c.value));
    ASSERT_TRUE(
        PumpUntil([&] { return m_program.Frame().GetScriptEditors().size() == before + 1; }));
    const CDlgScriptEditor &editor = *m_program.Frame().GetScriptEditors().back();
    EXPECT_EQ(ToUtf8(editor.GetEventName()), c.function);
    EXPECT_EQ(ToUtf8(editor.GetMode()), c.command);
    EXPECT_EQ(ToUtf8(editor.GetLanguage()), "text/lua");
    EXPECT_EQ(ToUtf8(editor.GetNodeId()), "R1");
  }
}

// With the rows in alphabetic order (no group rows shown) an edit reaches what it reaches with
// the groups shown: the event's editor, and a property row's attribute.
TEST_F(EventTab, TheAlphabeticViewOpensTheEditorAndWritesRowsAsTheGroupedViewDoes) {
  wxCommandEvent sort(wxEVT_TOOL, ID_SORTPROPERTIES);
  Pane().GetEventHandler()->ProcessEvent(sort);
  ASSERT_TRUE(Grid().HasFlag(wxPG_HIDE_CATEGORIES));

  ShowEvents(u"R1");
  const std::size_t before = m_program.Frame().GetScriptEditors().size();
  Edit(Row("(rect) Event", "ontaskview"), wxVariant("<Add> _ontaskview"));
  ASSERT_TRUE(PumpUntil([&] { return m_program.Frame().GetScriptEditors().size() == before + 1; }));
  const CDlgScriptEditor &editor = *m_program.Frame().GetScriptEditors().back();
  EXPECT_EQ(ToUtf8(editor.GetEventName()), "_ontaskview");
  EXPECT_EQ(ToUtf8(editor.GetMode()), "<Add> _ontaskview");
  EXPECT_EQ(ToUtf8(editor.GetLanguage()), "text/lua");

  Pane().ShowSvgNode(Node(u"R1"));
  // Showing the node alone would not do: the pane keeps the events tab across selections, and the
  // "translate-x" row exists only on the properties tab.
  wxCommandEvent properties(wxEVT_TOOL, ID_PROPERTIES_TAB);
  Pane().GetEventHandler()->ProcessEvent(properties);
  Edit(Row("Transform", "translate-x"), wxVariant(12.5));
  EXPECT_TRUE(PumpUntil([&] { return Saved().find("translate(12.5") != std::string::npos; }));
}

// The variable tab of the variables page's nodes, chosen as the toolbar does.
class VariableTab : public PropertiesPane {
protected:
  // The base has to run first, because it starts the program whose folder is used here. Two pages
  // are loaded afterwards: Node and Saved still refer to the base's page, while VariableNode and
  // SavedVariables refer to this one.
  void SetUp() override {
    PropertiesPane::SetUp();
    m_variablesCopy = m_program.Folder() / "variables.svg";
    std::filesystem::copy_file(kPaneFixtures + "variables.svg", m_variablesCopy);
    m_variables = qmrLoadSvgPageFile(Text(m_variablesCopy.string()).c_str());
    ASSERT_NE(m_variables, nullptr);
  }
  CSvgNodeBase *VariableNode(const char16_t *id) {
    CSvgNodeBase *root = m_variables->GetRootObject();
    return *id == u'\0' ? root : m_variables->GetObjectById(root, id, 0);
  }
  void ShowVariables(const char16_t *id) {
    Pane().ShowSvgNode(VariableNode(id));
    wxCommandEvent variables(wxEVT_TOOL, ID_VARIABLE_TAB);
    Pane().GetEventHandler()->ProcessEvent(variables);
  }
  // A row of an array (or struct) group of the group, as the updater finds it.
  wxPGProperty *PathRow(const char *group, const char *level1, const char *name) {
    // Level 1 is the label of the whole array, such as "int table[2][3]", and level 2 repeats the
    // element's own label, such as "int table[1][2]".
    EditedRow row;
    row.group = qm::FromUtf8(group);
    row.level1 = qm::FromUtf8(level1);
    row.name = qm::FromUtf8(name);
    row.level2 = row.name;
    return Pane().FindRow(row);
  }
  std::string SavedVariables() {
    EXPECT_TRUE(qmrSaveSvgFile(m_variables, Text(m_variablesCopy.string()).c_str()));
    return ReadPage(m_variablesCopy);
  }

  std::filesystem::path m_variablesCopy;
  CSvgHandler *m_variables = nullptr;
};

TEST_F(VariableTab, EachNodeShowsItsVariablesAndPinsAsReviewed) {
  const DumpCase cases[] = {
      {u"", "variables_root.txt"},
      {u"Pump", "variables_symbol.txt"},
      {u"R1", "variables_empty.txt"},
      {u"U1", "variables_use.txt"},
  };
  for (const DumpCase &c : cases) {
    ShowVariables(c.id);
    ASSERT_EQ(Pane().GetTab(), CPropertiesWnd::kTabVariables) << c.golden;
    ExpectGridAsReviewed(Grid(), c.golden);
  }
}

TEST_F(VariableTab, AnElementEditReachesTheFileAndATypedDeleteRemovesTheVariable) {
  ShowVariables(u"");
  // Elements are stored row by row. In a table of 2 by 3, element [1][0] is number 1 * 3 + 0 = 3
  // counted from 0, so the 42 takes the fourth place in the saved list and the other values stay.
  Edit(PathRow("(page) Attribute", "int table[2][3]", "int table[1][0]"), wxVariant("42"));
  ASSERT_TRUE(PumpUntil([&] { return m_variables->GetModify(); }));
  EXPECT_NE(SavedVariables().find("{0,1,2,42,4,5}"), std::string::npos);
  // Typed into a value row, this text is taken as a command and not as a value. The variable
  // leaves both the grid and the file, and the others stay.
  Edit(Row("(page) Attribute", "int count"), wxVariant("<Delete>"));
  ASSERT_TRUE(PumpUntil([&] { return Row("(page) Attribute", "int count") == nullptr; }));
  EXPECT_EQ(SavedVariables().find("variable=\"count\""), std::string::npos);
  EXPECT_NE(Row("(page) Attribute", "float speed"), nullptr);
}

TEST_F(VariableTab, APinValueTypedIntoAnyCharElementIsStoredFromTheFirst) {
  ShowVariables(u"Pump");
  // The pins are reached by position: this one is the symbol's second child and "label" the child
  // after it. The casts catch a page whose children come in another order.
  auto *pin =
      dynamic_cast<CSvgNodePgPin *>(VariableNode(u"Pump")->GetFirstChild()->GetNextSibling());
  ASSERT_NE(pin, nullptr);
  Edit(Row("(Pump) Pin", "int level"), wxVariant("11"));
  ASSERT_TRUE(PumpUntil([&] {
    CString shown;
    RunWhileWorkerParked([&] { shown = pin->GetValue(0); });
    return shown == u"11";
  }));
  auto *label = dynamic_cast<CSvgNodePgPin *>(pin->GetNextSibling());
  ASSERT_NE(label, nullptr);
  // The text is typed into element 3 but stored from element 0, one character to an element: "a"
  // goes to 0 and "b" to 1. Both are read during one stop of the worker, so they belong to the
  // same moment.
  Edit(PathRow("(Pump) Pin", "char label[8]", "char label[3]"), wxVariant("ab"));
  ASSERT_TRUE(PumpUntil([&] {
    CString first;
    CString second;
    RunWhileWorkerParked([&] {
      first = label->GetValue(0);
      second = label->GetValue(1);
    });
    return first == u"a" && second == u"b";
  }));
}

TEST_F(VariableTab, TheRefreshShowsNewValuesOnlyWhileScriptsRun) {
  ShowVariables(u"");
  auto *count =
      dynamic_cast<CSvgNodePgAttribute *>(VariableNode(u"")->GetFirstChild()->GetNextSibling());
  ASSERT_NE(count, nullptr);
  // The value is changed behind the pane's back. With scripts off the timer leaves the row alone,
  // so it still shows the 7 it was built with.
  RunWhileWorkerParked([&] { count->SetValue(u"8", 0); });
  Pane().OnTimer();
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(page) Attribute", "int count")).value), "7");
  qmrSetScriptOperationMode(1);
  // Each round sets a number not seen before, so each timer call has to refresh the row again. A
  // single refresh at the start would fail on the second round.
  for (int i = 9; i <= 12; ++i) {
    RunWhileWorkerParked([&] { count->SetValue(Text(std::to_string(i)).c_str(), 0); });
    Pane().OnTimer();
    EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(page) Attribute", "int count")).value),
              std::to_string(i));
  }
  qmrSetScriptOperationMode(0);
}

struct MenuCase {
  const char16_t *node;
  const char *group;
  const char *level1;
  const char *name;
  bool offered;
};

TEST_F(VariableTab, DeleteVariableIsOfferedOnlyOnANodesOwnVariableRows) {
  const MenuCase cases[] = {
      {u"", "(page) Attribute", "int count", "int count", true},
      {u"", "(page) Attribute", "int table[2][3]", "int table[1][2]", true},
      {u"", "(page) Attribute", "*New", "*New", false},
      {u"Pump", "(Pump) Pin", "int level", "int level", false},
      {u"Pump", "(Pump) Attribute", "int limit[2]", "int limit[1]", true},
      // A placed symbol's variables belong to the symbol: the delete would always fail.
      {u"U1", "(U1) Attribute", "int limit[2]", "int limit[1]", false},
      {u"U1", "(U1) Set Attribute", "#int limit[2]", "#int limit[0]", false},
  };
  for (const MenuCase &c : cases) {
    ShowVariables(c.node);
    // Equal names in the table mark a row directly under its group, and different ones an element
    // inside an array, which needs the longer lookup. The comparison is made on strings because
    // comparing the two pointers would not compare the texts.
    wxPGProperty *row =
        std::string(c.level1) == c.name ? Row(c.group, c.name) : PathRow(c.group, c.level1, c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(Pane().KeepContextRow(row), c.offered) << c.name;
  }
  ShowVariables(u"");
  wxPGProperty *top = Grid().GetFirstChild(Grid().GetRoot());
  ASSERT_EQ(top->GetLabel(), "(page) Attribute");
  EXPECT_FALSE(Pane().KeepContextRow(top));
  // A variable's row is kept just before the tab changes. The last check then shows that the
  // properties tab offers no deletion, whatever was kept earlier.
  ASSERT_TRUE(Pane().KeepContextRow(Row("(page) Attribute", "int count")));
  wxCommandEvent properties(wxEVT_TOOL, ID_PROPERTIES_TAB);
  Pane().GetEventHandler()->ProcessEvent(properties);
  EXPECT_FALSE(Pane().KeepContextRow(Grid().GetFirstChild(Grid().GetRoot())));
}

TEST_F(VariableTab, TheMenuDeletesTheWholeVariableAfterARefreshRebuiltTheRows) {
  ShowVariables(u"");
  ASSERT_TRUE(
      Pane().KeepContextRow(PathRow("(page) Attribute", "int table[2][3]", "int table[1][2]")));
  // With scripts on, the timer rebuilds the rows between the right click and the menu's command.
  // The pane therefore cannot rely on the kept row as an object, which may be gone, and has to
  // know the variable in another way.
  qmrSetScriptOperationMode(1);
  Pane().OnTimer();
  qmrSetScriptOperationMode(0);
  wxCommandEvent remove(wxEVT_MENU, ID_DELETE_VARIABLE);
  // The kept row is one element, [1][2], but the command removes the whole table. It is handled
  // directly, so the grid and the file are checked without pumping.
  Pane().GetEventHandler()->ProcessEvent(remove);
  EXPECT_EQ(Row("(page) Attribute", "int table[2][3]"), nullptr);
  EXPECT_NE(Row("(page) Attribute", "int count"), nullptr);
  EXPECT_EQ(SavedVariables().find("table"), std::string::npos);
  // The kept row is used once.
  Pane().OnDeleteVariable();
  EXPECT_NE(Row("(page) Attribute", "int count"), nullptr);
}

TEST_F(VariableTab, ARenamedSymbolIsFollowedByItsInstances) {
  Pane().ShowSvgNode(VariableNode(u"Pump"));
  ASSERT_EQ(Pane().GetTab(), CPropertiesWnd::kTabProperties);
  Edit(Row("(symbol) Properties", "id"), wxVariant("Blower"));
  const auto href = [&] {
    CString text;
    RunWhileWorkerParked(
        [&] { text = static_cast<CSvgNodeUse *>(VariableNode(u"U1"))->Get_href(); });
    return ToUtf8(text);
  };
  // An instance refers to its symbol by "#" and the id. After the rename U1 has to read "#Blower",
  // or it would point at an id that its page no longer has.
  ASSERT_TRUE(PumpUntil([&] { return href() == "#Blower"; })) << href();
  EXPECT_NE(VariableNode(u"Blower"), nullptr);
}

TEST_F(VariableTab, AnInstanceValueIsSetAndTheTabRebuilt) {
  ShowVariables(u"U1");
  Edit(PathRow("(U1) Set Attribute", "#int limit[2]", "#int limit[1]"), wxVariant("7"));
  ASSERT_TRUE(PumpUntil([&] {
    wxPGProperty *row = PathRow("(U1) Set Attribute", "#int limit[2]", "#int limit[1]");
    return row != nullptr && CPropertiesWnd::ReadRow(row).value == u"7";
  }));
  // The neighbouring element keeps its "1": only the edited index was written, although the tab
  // was rebuilt as a whole.
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(
                       PathRow("(U1) Set Attribute", "#int limit[2]", "#int limit[0]"))
                       .value),
            "1");
}

// While scripts run the rows are rebuilt under an editor the user left open on an instance's
// pin: by a new selection of the instance, or by the variable tab's command. The rebuild shows
// what the scripts set since; the editor's text is never written over it, whether the user
// confirmed it before (it was written then, once) or only typed it.
TEST_F(VariableTab, ARebuildWritesNoTextOfAnOpenEditorOverWhatTheScriptsSet) {
  // The four cases combine two questions: was the editor's text confirmed or only typed, and is
  // the rebuild caused by the selection or by the tab command.
  const struct {
    const char *name;
    bool confirmed; // else typed only
    bool byCommand; // else by showing the node again
  } cases[] = {
      {"typed, shown again", false, false},
      {"typed, tab command", false, true},
      {"confirmed, shown again", true, false},
      {"confirmed, tab command", true, true},
  };
  // This is the instance's own pin, two levels below U1. Only the grid's rows are rebuilt during
  // the test, so the pointer to the pin stays good across the cases.
  auto *pin = dynamic_cast<CSvgNodePgPin *>(
      VariableNode(u"U1")->GetFirstChild()->GetFirstChild()->GetNextSibling());
  ASSERT_NE(pin, nullptr);
  const auto level = [&] {
    CString shown;
    RunWhileWorkerParked([&] { shown = pin->GetValue(0); });
    return ToUtf8(shown);
  };
  qmrSetScriptOperationMode(1);
  // The counter runs on over the cases, from 101 to 112 in four cases of three passes. No value
  // repeats, and none equals the 20 that is typed, so a text written by mistake cannot go
  // unnoticed.
  int scripts = 100;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ShowVariables(u"U1");
    wxPGProperty *row = Row("(U1) Pin", "int level");
    ASSERT_NE(row, nullptr);
    // Selecting with focus opens the row's editor, and without that there would be no text control
    // to type into.
    ASSERT_TRUE(Grid().SelectProperty(row, true));
    auto *editor = dynamic_cast<wxTextCtrl *>(Grid().GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetFocus();
    editor->SetValue("20");
    if (c.confirmed) {
      ASSERT_TRUE(Grid().CommitChangesFromEditor());
      // The confirmed text has to reach the pin before the scripts' value is set. If it were still
      // queued, it would be written after that value and the test would fail for the wrong reason.
      ASSERT_TRUE(PumpUntil([&] { return level() == "20"; })) << level();
    }
    // Several passes are made because a text may outlive the first rebuild and be written only by
    // a later one.
    for (int pass = 0; pass < 3; ++pass) {
      const std::string set = std::to_string(++scripts);
      RunWhileWorkerParked([&] { pin->SetValue(Text(set).c_str(), 0); });
      if (c.byCommand) {
        wxCommandEvent variables(wxEVT_TOOL, ID_VARIABLE_TAB);
        Pane().GetEventHandler()->ProcessEvent(variables);
      } else {
        Pane().ShowSvgNode(VariableNode(u"U1"));
      }
      // Whatever the rebuild queued runs before the values are read.
      PumpPending();
      EXPECT_EQ(level(), set) << pass;
      wxPGProperty *shown = Row("(U1) Pin", "int level");
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(shown).value), set) << pass;
    }
  }
  qmrSetScriptOperationMode(0);
}

// A page whose variable and link hold values of a struct declared in a global file.
class StructValues : public PropertiesPane {
protected:
  // The global file is loaded before the page, because it declares the struct that the page's
  // values are made of.
  void SetUp() override {
    PropertiesPane::SetUp();
    const std::filesystem::path global = m_program.Folder() / "struct_global.svg";
    std::filesystem::copy_file(kPaneFixtures + "struct_global.svg", global);
    ASSERT_NE(qmrLoadSvgGlobalFile(Text(global.string()).c_str()), nullptr);
    m_structsCopy = m_program.Folder() / "structs.svg";
    std::filesystem::copy_file(kPaneFixtures + "structs.svg", m_structsCopy);
    m_structs = qmrLoadSvgPageFile(Text(m_structsCopy.string()).c_str());
    ASSERT_NE(m_structs, nullptr);
  }
  void ShowVariables(CSvgNodeBase *node) {
    Pane().ShowSvgNode(node);
    wxCommandEvent variables(wxEVT_TOOL, ID_VARIABLE_TAB);
    Pane().GetEventHandler()->ProcessEvent(variables);
  }
  CSvgNodeBase *Root() { return m_structs->GetRootObject(); }
  CSvgNodeBase *Wire() { return m_structs->GetObjectById(Root(), u"W1", 0); }
  // The value row of that label anywhere in the grid.
  wxPGProperty *Labelled(const char *label) {
    // The whole grid is searched, since a struct's members lie deeper than the group-based lookups
    // here reach. The first row with the label is returned, so the labels asked for, which carry
    // both type and path, have to be unique.
    for (wxPropertyGridIterator it = Grid().GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
      if ((*it)->GetLabel().utf8_string() == label)
        return *it;
    return nullptr;
  }
  std::string ValueOf(const char *label) {
    wxPGProperty *row = Labelled(label);
    return row != nullptr ? ToUtf8(CPropertiesWnd::ReadRow(row).value) : "<no row>";
  }

  std::filesystem::path m_structsCopy;
  CSvgHandler *m_structs = nullptr;
};

TEST_F(StructValues, MembersOfEachElementAndOfTheLinkShowAsReviewed) {
  const struct {
    CSvgNodeBase *node;
    const char *golden;
  } cases[] = {{Root(), "variables_struct.txt"}, {Wire(), "variables_link_struct.txt"}};
  for (const auto &c : cases) {
    ShowVariables(c.node);
    ASSERT_EQ(Pane().GetTab(), CPropertiesWnd::kTabVariables) << c.golden;
    ExpectGridAsReviewed(Grid(), c.golden);
  }
}

TEST_F(StructValues, AMemberEditReachesItsOwnElementOnly) {
  ShowVariables(Root());
  // The second element's members lie one struct size after the first's.
  Edit(Labelled("float motors[1].speed"), wxVariant("7.25"));
  Edit(Labelled("unsigned int motors[1].count"), wxVariant("9"));
  // The node is shown again on each poll, so the rows are rebuilt from its stored values. Without
  // that the grid could simply give back the text that the edit had put into it.
  ASSERT_TRUE(PumpUntil([&] {
    ShowVariables(Root());
    return ValueOf("unsigned int motors[1].count") == "9";
  }));
  // Only the leading characters are compared, because the row may write further decimals after
  // them. Element 0 must keep its own values, which shows that the second element's position was
  // worked out correctly.
  EXPECT_EQ(ValueOf("float motors[1].speed").substr(0, 4), "7.25");
  EXPECT_EQ(ValueOf("float motors[0].speed").substr(0, 3), "1.5");
  EXPECT_EQ(ValueOf("unsigned int motors[0].count"), "4");

  ShowVariables(Wire());
  Edit(Labelled("int poles[2]"), wxVariant("30"));
  ASSERT_TRUE(PumpUntil([&] {
    ShowVariables(Wire());
    return ValueOf("int poles[2]") == "30";
  }));
  EXPECT_EQ(ValueOf("int poles[1]"), "2");
}

TEST(VariableCharRule, ATextIsStoredFromTheFirstElementOfACharArray) {
  struct Case {
    const char16_t *type;
    const char16_t *path;
    // When set, only the last index goes back to zero, so "grid[1][5]" becomes "grid[1][0]".
    // Otherwise each index does, so "grid[2][8]" becomes "grid[0][0]".
    bool last;
    const char16_t *stored;
  };
  // The rule holds for char and wchar_t only: for int and unsigned char the path comes back
  // unchanged. So does a path without an index, or one with no name before the bracket.
  const Case cases[] = {
      {u"char", u"name[5]", true, u"name[0]"},
      {u"char", u"grid[1][5]", true, u"grid[1][0]"},
      {u"char", u"grid[2][8]", false, u"grid[0][0]"},
      {u"wchar_t", u"name[3]", true, u"name[0]"},
      {u"int", u"name[5]", true, u"name[5]"},
      {u"unsigned char", u"name[5]", true, u"name[5]"},
      {u"char", u"[5]", true, u"[5]"},
      {u"char", u"name", true, u"name"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CPropertiesWnd::ApplyCharRule(c.type, c.path, c.last), CString(c.stored))
        << ToUtf8(CString(c.path));
}

TEST(ChoiceTextProperty, HoldsTextsOutsideItsChoicesAndAddsEachChoiceOnce) {
  ChoiceTextProperty row("style", "style", "fill:red");
  row.AddOption("<Modify> style");
  row.AddOption("<Modify> style");
  row.AddOption("<Delete> style");
  EXPECT_EQ(row.GetChoices().GetCount(), 2u);
  EXPECT_EQ(row.GetText(), "fill:red");
  // Removing the entries does not touch the text, since the row may hold a text that was not among
  // its entries in the first place.
  row.RemoveAllOptions();
  EXPECT_EQ(row.GetChoices().GetCount(), 0u);
  EXPECT_EQ(row.GetText(), "fill:red");
  // Whether typing is allowed decides the editor: a plain choice control only lets the user pick,
  // and a combo box also takes typed text.
  row.AllowEdit(false);
  EXPECT_EQ(row.GetEditorClass(), wxPGEditor_Choice);
  row.AllowEdit(true);
  EXPECT_EQ(row.GetEditorClass(), wxPGEditor_ComboBox);
}

// The value typed or chosen into a row whose updater opens a modal dialog, run until the
// dialog's driver has ended it.
void EditThroughDialog(wxPropertyGrid &grid, wxPGProperty *row, const wxVariant &value,
                       const bool &ended) {
  ASSERT_NE(row, nullptr);
  grid.ChangePropertyValue(row, value);
  // The flag is taken by reference, so it is seen to change when the dialog's driver sets it while
  // events are pumped. The driver sets it before the dialog has returned. The final pumping lets
  // the work that follows the dialog, such as the write and the rebuild, finish before the caller
  // checks.
  ASSERT_TRUE(PumpUntil([&] { return ended; }));
  PumpPending();
}

std::string Choices(wxPGProperty *row) {
  std::string choices;
  // Each label is followed by a semicolon, so one string shows both the entries and their order. A
  // missing row gives an empty string, which fails the comparison instead of crashing.
  for (unsigned i = 0; row != nullptr && i < row->GetChoices().GetCount(); ++i)
    choices += row->GetChoices().GetLabel(i).utf8_string() + ";";
  return choices;
}

TEST_F(PropertiesPane, TheStyleRowsEntriesOpenTheStyleDialogWhoseAcceptStoresTheStyle) {
  Pane().ShowSvgNode(Node(u"R1"));
  ASSERT_EQ(Choices(Row("Style & Class", "style")), "<Add> style;");
  bool ended = false;
  // The macro runs its first argument and hands the modal dialog opened meanwhile to the driver,
  // so no one has to close it. It also reports a failure if the expected dialog does not come.
  wxTEST_DIALOG(
      EditThroughDialog(Grid(), Row("Style & Class", "style"), wxVariant("<Add> style"), ended),
      DriveModal<CDlgStyle>([&](CDlgStyle *dialog) {
        dialog->AddItem(u"stroke-width");
        ended = true;
        return wxID_OK;
      }));
  wxPGProperty *style = Row("Style & Class", "style");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(style).value), "stroke-width:2.00;");
  EXPECT_EQ(Choices(style), "<Modify> style;<Delete> style;");
  EXPECT_NE(ElementOf(Saved(), "R1").find("stroke-width:2"), std::string::npos);

  // Cancel writes nothing; a style emptied in the dialog leaves "New" and the add entry.
  ended = false;
  wxTEST_DIALOG(EditThroughDialog(Grid(), style, wxVariant("<Modify> style"), ended),
                DriveModal<CDlgStyle>([&](CDlgStyle *dialog) {
                  dialog->AddItem(u"stroke-opacity");
                  ended = true;
                  return wxID_CANCEL;
                }));
  // The colon is part of the search: it matches a declaration inside the style and not an
  // attribute of the same name.
  EXPECT_EQ(ElementOf(Saved(), "R1").find("stroke-opacity:"), std::string::npos);
  // The flag has to be cleared before each dialog. Left at true, the wait in EditThroughDialog
  // would end before the next dialog had opened.
  ended = false;
  wxTEST_DIALOG(
      EditThroughDialog(Grid(), Row("Style & Class", "style"), wxVariant("<Modify> style"), ended),
      DriveModal<CDlgStyle>([&](CDlgStyle *dialog) {
        dialog->DeleteItem(u"stroke-width");
        ended = true;
        return wxID_OK;
      }));
  style = Row("Style & Class", "style");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(style).value), "New");
  EXPECT_EQ(Choices(style), "<Add> style;");
  EXPECT_EQ(ElementOf(Saved(), "R1").find("stroke-width:2"), std::string::npos);
}

TEST_F(VariableTab, AddVariableOpensTheVariableDialogAndCancelOffersItAgain) {
  ShowVariables(u"");
  bool ended = false;
  wxTEST_DIALOG(EditThroughDialog(Grid(), Row("(page) Attribute", "*New"),
                                  wxVariant("<Add Variable>"), ended),
                DriveModal<CDlgPropertyVariable>([&](CDlgPropertyVariable *dialog) {
                  EXPECT_EQ(dialog->GetVariableEdit()->GetValue(), "");
                  dialog->GetTypeList()->SetStringSelection("int");
                  dialog->GetVariableEdit()->SetValue("extra");
                  dialog->GetInitialEdit()->SetValue("4");
                  ended = true;
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_NE(Row("(page) Attribute", "int extra"), nullptr);
  EXPECT_NE(SavedVariables().find("variable=\"extra\""), std::string::npos);

  ended = false;
  wxTEST_DIALOG(EditThroughDialog(Grid(), Row("(page) Attribute", "*New"),
                                  wxVariant("<Add Variable>"), ended),
                DriveModal<CDlgPropertyVariable>([&](CDlgPropertyVariable *) {
                  ended = true;
                  return wxID_CANCEL;
                }));
  // After a cancel the row must be ready for another try: its text is empty again, the add entry
  // is the only one, and free typing stays off. If the chosen entry stayed as the text, the row
  // would look as if it held a value.
  auto *add = dynamic_cast<ChoiceTextProperty *>(Row("(page) Attribute", "*New"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->GetText(), "");
  EXPECT_EQ(Choices(add), "<Add Variable>;");
  EXPECT_FALSE(add->IsEditAllowed());
}

TEST_F(VariableTab, ModifyOpensTheDialogOnTheVariableAndRebuildsTheTab) {
  ShowVariables(u"");
  bool ended = false;
  wxTEST_DIALOG(
      EditThroughDialog(Grid(), Row("(page) Attribute", "int count"), wxVariant("<Modify>"), ended),
      DriveModal<CDlgPropertyVariable>([&](CDlgPropertyVariable *dialog) {
        // The dialog has to open filled from the chosen variable, with its type, name and initial
        // value. Only the name is changed here, so the missing "int count" row below shows that
        // the variable was renamed and not added a second time.
        EXPECT_EQ(dialog->GetTypeList()->GetStringSelection(), "int");
        EXPECT_EQ(dialog->GetVariableEdit()->GetValue(), "count");
        EXPECT_EQ(dialog->GetInitialEdit()->GetValue(), "7");
        dialog->GetVariableEdit()->SetValue("total");
        ended = true;
        return PressDialogButton(dialog, wxID_OK);
      }));
  EXPECT_EQ(Row("(page) Attribute", "int count"), nullptr);
  EXPECT_NE(Row("(page) Attribute", "int total"), nullptr);
  EXPECT_NE(SavedVariables().find("variable=\"total\""), std::string::npos);
}

TEST_F(VariableTab, ModifyShapeReshapesThePlacedSymbolsAutoPin) {
  // The placed symbol's copy of the pin "level" made an auto pin, as a sized input is.
  CSvgNodePgPin *pin = nullptr;
  RunWhileWorkerParked([&] {
    pin = m_variables->GetSymbolPinAttribute(VariableNode(u"U1"), u"level");
    ASSERT_NE(pin, nullptr);
    pin->Set_auto(true);
    // The row's label then begins with this text and no longer with the type, which is why the pin
    // is looked up below as "in level". The pin is changed before the tab is shown, since the
    // label is made when the rows are built.
    pin->Set_auto_interface(u"in");
  });
  ShowVariables(u"U1");
  bool ended = false;
  wxTEST_DIALOG(
      EditThroughDialog(Grid(), Row("(U1) Pin", "in level"), wxVariant("<Modify Shape>"), ended),
      DriveModal<CDlgReshapVariable>([&](CDlgReshapVariable *dialog) {
        dialog->GetTypeList()->SetStringSelection("double");
        dialog->GetDimensionEdit()->SetValue("[2]");
        dialog->GetInitValueEdit()->SetValue("1.5");
        // The reshape is applied inside the dialog, before it is closed with OK. The dimension
        // "[2]" gives the pin two elements, and the initial value is what its first element holds
        // afterwards.
        dialog->OnReshape();
        ended = true;
        return PressDialogButton(dialog, wxID_OK);
      }));
  CString shape;
  // Type, size and first value are gathered in one stop of the worker, so the line "double 2 1.5"
  // describes the pin at a single moment.
  RunWhileWorkerParked(
      [&] { shape.Format(u"%s %d %s", pin->Get_type(), pin->GetArraySize(), pin->GetValue(0)); });
  EXPECT_EQ(ToUtf8(shape), "double 2 1.5");
  // The tab was rebuilt from the reshaped pin.
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row("(U1) Pin", "in level")).value), "1.5");
}

} // namespace
} // namespace qm::test
