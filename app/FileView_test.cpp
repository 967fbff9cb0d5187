/*
 * Exercises the project explorer in a running frame: how its tree is filled from a project, how
 * clicks, keys and popups act on it, and how renames and deletions reach the library and the disk.
 * Tests find items by the texts on the path to them, then drive the explorer by direct calls, by
 * hand-made events or by simulated clicks. Message boxes are caught by a ScriptedAnswerer and
 * dialogs by a modal hook, so that no test has to wait for a user. Many tests walk a table of rows
 * on one project, so a later row may start from what an earlier one left.
 */
#include "app/CommandIds.h"
#include "app/ExplorerFixture.h"
#include "tests/support/TreePaths.h"

#include "app/DlgProjectProperties.h"
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/svg/SvgNodeBase.h"

#include <wx/uiaction.h>

namespace qm::test {
namespace {

class ProjectExplorer : public ExplorerFixture {
protected:
  // Every item in pre-order: depth, text, image, data.
  std::string Dump() {
    std::ostringstream out;
    // The lambda is held in a std::function so that it can call itself by name for the children,
    // one level deeper each time.
    const std::function<void(wxTreeItemId, int)> walk = [&](wxTreeItemId item, int depth) {
      out << depth << " " << Text(item) << " " << Tree().GetItemImage(item) << " "
          << Explorer().GetItemDataValue(item) << "\n";
      // Each call keeps a cookie of its own, so walking a child's items does not disturb the loop
      // over its siblings.
      wxTreeItemIdValue cookie;
      for (wxTreeItemId child = Tree().GetFirstChild(item, cookie); child.IsOk();
           child = Tree().GetNextChild(item, cookie))
        walk(child, depth + 1);
    };
    walk(Tree().GetRootItem(), 0);
    return out.str();
  }
  // A key event of the tree, as the toolkit hands it over.
  void Key(wxEventType type, int code) {
    wxKeyEvent key(type);
    key.m_keyCode = code;
    // Codes below WXK_START are characters and are passed as such too: 'p' gives 112. Keys such as
    // WXK_DOWN lie above it and get 0, so they are not taken for text.
    key.m_uniChar = code < WXK_START ? code : 0;
    key.SetEventObject(&Tree());
    Tree().ProcessWindowEvent(key);
  }
};

// The dump fixes texts, images, data and order together. In "3 int level 11 6" the item lies at
// depth 3, has the text "int level", image 11 and data 6, the value of a variable; a struct such
// as Pump has 5.
TEST_F(ProjectExplorer, ListsTheProjectsFilesSymbolsAndStyles) {
  // The fixture's files as the tree shows them: depth, text, image, data.
  EXPECT_EQ(Dump(), "0 Demo 0 0\n"
                    "1 Task 1 0\n"
                    "2 logic_svg 12 0\n"
                    "1 Global 1 0\n"
                    "2 Global.svg 3 0\n"
                    "3 Pump 10 5\n"
                    "3 int level 11 6\n"
                    "1 Library 1 0\n"
                    "2 Hmi 1 0\n"
                    "3 Hmi.svg 4 0\n"
                    "4 Lamp 9 0\n"
                    "2 Logic 1 0\n"
                    "3 Logic.svg 5 0\n"
                    "4 Gain 7 0\n"
                    "1 Picture 1 0\n"
                    "2 Main.svg 2 0\n"
                    "2 Second.svg 2 0\n"
                    "2 Scene.x3d 16 0\n"
                    "1 Style 1 0\n"
                    "2 Style.qmrr 6 0\n"
                    "3 button.red 10 38\n");
}

TEST_F(ProjectExplorer, RenamesFilesKeepingTheirExtensionAndRefusesWhatLeavesTheFolder) {
  std::ofstream(m_project / "picture" / "Second.dat") << "side";
  struct Row {
    const char *page;
    const char *typed;
    bool cancelled;
    const char *shown;    // the item's text afterwards
    const char *onDisk;   // the page file that exists afterwards
    std::size_t messages; // message boxes shown
  };
  // The order of the rows matters, since a page is looked up by the text an earlier row left. The
  // first leaves SECOND.svg in the tree and Second.svg on disk, and the fifth moves that file to
  // Third.svg.
  const Row rows[] = {
      {"Second.svg", "SECOND.svg", false, "SECOND.svg", "Second.svg", 0},
      {"SECOND.svg", "a/b", false, "SECOND.svg", "Second.svg", 1},
      {"SECOND.svg", "..", false, "SECOND.svg", "Second.svg", 1},
      {"SECOND.svg", "Other", true, "SECOND.svg", "Second.svg", 0},
      {"SECOND.svg", "Third", false, "Third.svg", "Third.svg", 0},
      {"Scene.x3d", "scene2.svg", false, "scene2.x3d", "scene2.x3d", 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.typed);
    // A new answerer for each row lets the count of messages start at zero.
    ScriptedAnswerer answers;
    const wxTreeItemId item = Item({"Picture", row.page});
    ASSERT_TRUE(item.IsOk());
    Explorer().MakeCurrent(item);
    Explorer().BeginRenameByBranch();
    ASSERT_NE(Tree().GetEditControl(), nullptr);
    Tree().GetEditControl()->SetValue(wxString::FromUTF8(row.typed));
    Tree().EndEditLabel(item, row.cancelled);
    PumpPending();
    EXPECT_EQ(Text(item), row.shown);
    EXPECT_TRUE(std::filesystem::exists(m_project / "picture" / row.onDisk));
    EXPECT_EQ(answers.Messages().size(), row.messages);
  }
  // The side file of a page follows it.
  EXPECT_TRUE(std::filesystem::exists(m_project / "picture" / "Third.dat"));
  // The old side file must be gone, which tells a move from a copy.
  EXPECT_FALSE(std::filesystem::exists(m_project / "picture" / "Second.dat"));
  EXPECT_TRUE(PumpUntil([] { return qmrGetPageClass(u"picture\\Third.svg") != nullptr; }));
}

// Takes the file away behind the explorer's back, so the rename fails on disk and neither the tree
// nor the library may take the new name.
TEST_F(ProjectExplorer, AFailedDiskRenameKeepsTheOldNameInTreeAndLibrary) {
  std::filesystem::remove(m_project / "picture" / "Second.svg");
  ScriptedAnswerer answers;
  const wxTreeItemId item = Item({"Picture", "Second.svg"});
  Explorer().MakeCurrent(item);
  // The kind is given directly here, without the choice by branch that F2 makes.
  Explorer().BeginRename(RenameKind::Page);
  ASSERT_NE(Tree().GetEditControl(), nullptr);
  Tree().GetEditControl()->SetValue("Moved");
  Tree().EndEditLabel(item, false);
  PumpPending();
  EXPECT_EQ(Text(item), "Second.svg");
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
            "Could not rename picture\\Second.svg to picture\\Moved.svg.");
  EXPECT_NE(qmrGetPageClass(u"picture\\Second.svg"), nullptr);
  EXPECT_EQ(qmrGetPageClass(u"picture\\Moved.svg"), nullptr);
}

// Files in the Global, Style and Library branches can be renamed, and so can the symbols of the
// Hmi and Logic libraries. The project item, folders, tasks, structs and style classes get no edit
// control.
TEST_F(ProjectExplorer, F2RenamesOnlyFiles) {
  struct Row {
    // A list does not own the array of its strings; the arrays made for rows live as long as rows
    // does, so a Row should not be copied out to outlive it.
    std::initializer_list<const char *> path;
    RenameKind kind;
  };
  const Row rows[] = {
      {{}, RenameKind::None},
      {{"Library", "Hmi"}, RenameKind::None},
      {{"Task", "logic_svg"}, RenameKind::None},
      {{"Global", "Global.svg", "Pump"}, RenameKind::None},
      {{"Style", "Style.qmrr", "button.red"}, RenameKind::None},
      {{"Global", "Global.svg"}, RenameKind::GlobalFile},
      {{"Style", "Style.qmrr"}, RenameKind::StyleFile},
      {{"Library", "Hmi", "Hmi.svg"}, RenameKind::HmiLibrary},
      {{"Library", "Logic", "Logic.svg"}, RenameKind::LogicLibrary},
      {{"Library", "Hmi", "Hmi.svg", "Lamp"}, RenameKind::HmiSymbol},
      {{"Library", "Logic", "Logic.svg", "Gain"}, RenameKind::LogicSymbol},
  };
  for (const Row &row : rows) {
    const wxTreeItemId item = Item(row.path);
    SCOPED_TRACE(Text(item));
    ASSERT_TRUE(item.IsOk());
    Explorer().MakeCurrent(item);
    Explorer().BeginRenameByBranch();
    EXPECT_EQ(Tree().GetEditControl() != nullptr, row.kind != RenameKind::None);
    if (row.kind != RenameKind::None) {
      EXPECT_EQ(Explorer().GetRenameKind(), row.kind);
      // Ending with a discard leaves the name as it was and closes the edit before the next row.
      Tree().EndEditLabel(item, true);
      PumpPending();
    }
  }
}

TEST_F(ProjectExplorer, ClicksShowAGlobalFileOpenAPageOnceAndIgnoreFolders) {
  ClickItem(Item({"Library", "Hmi"}));
  ASSERT_TRUE(PumpUntil([&] { return Explorer().GetCurrentItem() == Item({"Library", "Hmi"}); }));
  EXPECT_EQ(DocumentCount(), 0);

  ClickItem(Item({"Global", "Global.svg"}));
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetPropertiesWnd()->GetCurrentNode() != nullptr; }));
  EXPECT_EQ(ToUtf8(CString(Frame().GetPropertiesWnd()->GetCurrentNode()->Get_id())), "global");

  ClickItem(Item({"Picture", "Second.svg"}));
  ASSERT_TRUE(PumpUntil([&] { return DocumentCount() == 1; }));
  // The same item again does nothing, even with its page closed meanwhile.
  wxDocument *doc = Frame().GetDocumentManager()->GetDocumentsVector()[0];
  // Close gives up the document's content and DeleteAllViews takes away its views, and the
  // document with the last of them.
  ASSERT_TRUE(doc->Close() && doc->DeleteAllViews());
  // The page is still the current item, so this click must not open it again; the count of 0 at
  // the end confirms it.
  ClickItem(Item({"Picture", "Second.svg"}));
  // The right click opens the page's popup; Escape closes it.
  bool popupShown = false;
  const auto dismiss = [&](wxMenuEvent &event) {
    popupShown = true;
    event.Skip();
    // The popup runs a loop of its own until it closes. The Escape is queued so that it is sent
    // from inside that loop, after the opening has been reported.
    Explorer().CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
  };
  Explorer().Bind(wxEVT_MENU_OPEN, dismiss);
  ClickItem(Item({"Picture", "Second.svg"}), wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return Tree().GetHotItem() == Item({"Picture", "Second.svg"}); }));
  ASSERT_TRUE(PumpUntil([&] { return popupShown; }));
  PumpPending();
  // Unbind finds the handler by the functor object it was bound with, which is why dismiss is a
  // named variable. It is taken off before the locals it refers to go away.
  Explorer().Unbind(wxEVT_MENU_OPEN, dismiss);
  EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(ProjectExplorer, ClicksShowVariablesAndStyleClassesAndOpenLibrarySymbols) {
  CPropertiesWnd &pane = *Frame().GetPropertiesWnd();
  // Clicks the item and waits until it is current and the given condition holds; false means that
  // the wait ran out.
  const auto clickUntil = [&](std::initializer_list<const char *> path,
                              const std::function<bool()> &done) {
    ClickItem(Item(path));
    return PumpUntil([&] { return Explorer().GetCurrentItem() == Item(path) && done(); });
  };
  EXPECT_TRUE(clickUntil({"Global", "Global.svg", "int level"},
                         [&] { return pane.GetMode() == CPropertiesWnd::kModeGlobal; }));
  EXPECT_TRUE(clickUntil({"Style", "Style.qmrr", "button.red"},
                         [&] { return pane.GetMode() == CPropertiesWnd::kModeResource; }));
  // A style file is loaded by the library; no view opens for it.
  EXPECT_TRUE(clickUntil({"Style", "Style.qmrr"}, [] { return true; }));
  EXPECT_EQ(DocumentCount(), 0);
  struct Row {
    const char *branch;
    const char *library;
    const char *symbol;
    ProjectFileKind kind;
  };
  for (const Row &row : {Row{"Logic", "Logic.svg", "Gain", ProjectFileKind::LogicLibrary},
                         Row{"Hmi", "Hmi.svg", "Lamp", ProjectFileKind::HmiLibrary}}) {
    SCOPED_TRACE(row.symbol);
    EXPECT_TRUE(clickUntil({"Library", row.branch, row.library, row.symbol}, [&] {
      CQuillmarView *view = Frame().GetActiveEditorView();
      return view != nullptr && ToUtf8(view->GetSymbolName()) == row.symbol &&
             view->GetPageKind() == row.kind;
    }));
    // The tab shows the library's path as this system writes paths.
    EXPECT_EQ(ActiveTitle().find('\\'), std::string::npos) << ActiveTitle();
    EXPECT_NE(ActiveTitle().find(std::string(row.library) + "(" + row.symbol + ")"),
              std::string::npos)
        << ActiveTitle();
  }
  // One document for each of the two symbols; the clicks before them added none.
  EXPECT_EQ(DocumentCount(), 2);
}

TEST_F(ProjectExplorer, SelectsTheItemOfAPageOrSymbolAndClearsForAMissingOne) {
  Explorer().SelectFileItem(ProjectFileKind::Picture, u"picture\\Main.svg", u"");
  EXPECT_EQ(Text(Explorer().GetCurrentItem()), "Main.svg");
  EXPECT_EQ(Tree().GetHotItem(), Explorer().GetCurrentItem());
  Explorer().SelectFileItem(ProjectFileKind::HmiLibrary, u"library\\hmi\\Hmi.svg", u"Lamp");
  EXPECT_EQ(Explorer().GetCurrentItem(), Item({"Library", "Hmi", "Hmi.svg", "Lamp"}));
  // The library is found by its bare file name here, where the call above gave the full relative
  // path.
  Explorer().SelectFileItem(ProjectFileKind::LogicLibrary, u"Logic.svg", u"Gain");
  EXPECT_EQ(Explorer().GetCurrentItem(), Item({"Library", "Logic", "Logic.svg", "Gain"}));
  // A library that is not listed changes nothing; a page that is not listed clears.
  Explorer().SelectFileItem(ProjectFileKind::HmiLibrary, u"library\\hmi\\none.svg", u"Lamp");
  EXPECT_EQ(Explorer().GetCurrentItem(), Item({"Library", "Logic", "Logic.svg", "Gain"}));
  Explorer().SelectFileItem(ProjectFileKind::Picture, u"picture\\none.svg", u"");
  EXPECT_FALSE(Explorer().GetCurrentItem().IsOk());
  EXPECT_FALSE(Tree().GetHotItem().IsOk());
}

// The last argument is the depth, with the root at 0: Hmi lies at 2 and Hmi.svg at 3, so a search
// for Hmi at 1 finds nothing.
TEST_F(ProjectExplorer, FindsBranchesByDepthAndAMissingBranchIsTold) {
  const wxTreeItemId root = Tree().GetRootItem();
  EXPECT_EQ(Explorer().FindItemByText(root, u"Hmi", 2), Item({"Library", "Hmi"}));
  EXPECT_EQ(Explorer().FindItemByText(root, u"Hmi.svg", 3), Item({"Library", "Hmi", "Hmi.svg"}));
  EXPECT_FALSE(Explorer().FindItemByText(root, u"Hmi", 1).IsOk());
  // Without its branch item the fill has nowhere to put the styles, and it says so in one message
  // box.
  Tree().Delete(Item({"Style"}));
  ScriptedAnswerer answers;
  Explorer().FillStyleBranch(qmrGetActiveProject());
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "Style 관련 노드를 검색하지 못하였습니다.");
}

// The middle of an item's label in tree coordinates.
wxPoint LabelPoint(CViewTree &tree, const wxTreeItemId &item) {
  // An item outside the visible part has no rectangle, so it is scrolled into view and pending
  // events are handled before it is measured.
  tree.EnsureVisible(item);
  PumpPending();
  wxRect rect;
  // The last argument limits the rectangle to the label, leaving the image out.
  EXPECT_TRUE(tree.GetBoundingRect(item, rect, true));
  // A rectangle at (40, 60) of 50 by 20 gives (65, 70).
  return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}

// PopupAt both picks the item under the point and tells which popup belongs to it.
TEST_F(ProjectExplorer, AContextMenuSelectsTheItemHitAndAMissKeepsTheSelection) {
  struct Row {
    std::initializer_list<const char *> path;
    ExplorerPopup expected;
  };
  const Row rows[] = {
      {{"Picture", "Main.svg"}, ExplorerPopup::PictureSub},
      {{"Library"}, ExplorerPopup::None},
      {{"Task", "logic_svg"}, ExplorerPopup::None},
      {{"Global", "Global.svg", "int level"}, ExplorerPopup::GlobalSubVar},
      {{"Global", "Global.svg", "Pump"}, ExplorerPopup::GlobalSubStruct},
      {{"Library", "Hmi", "Hmi.svg", "Lamp"}, ExplorerPopup::HmiSubSymbol},
      {{"Style", "Style.qmrr"}, ExplorerPopup::StyleSub},
      {{}, ExplorerPopup::Project},
  };
  for (const Row &row : rows) {
    const wxTreeItemId item = Item(row.path);
    EXPECT_EQ(Explorer().PopupAt(LabelPoint(Tree(), item)), row.expected) << Text(item);
    // Items without a popup, such as the Library folder, are selected as well.
    EXPECT_EQ(Tree().GetSelection(), item) << Text(item);
  }
  // Below the last item nothing is hit: the page stays selected and gets its popup again.
  for (const char *branch : {"Task", "Global", "Library", "Style"})
    Tree().Collapse(Item({branch}));
  // Selects Second.svg, the selection that the miss below has to keep.
  Explorer().PopupAt(LabelPoint(Tree(), Item({"Picture", "Second.svg"})));
  // The collapsed branches leave free room at the bottom; this point lies two pixels above the
  // lower edge of the client area.
  const wxPoint below(4, Tree().GetClientSize().y - 2);
  int flags = 0;
  // Makes sure that the point is a miss. HitTest may name an item of that row without being on it,
  // so the flags are asked too.
  ASSERT_FALSE(Tree().HitTest(below, flags).IsOk() && (flags & wxTREE_HITTEST_ONITEM) != 0);
  EXPECT_EQ(Explorer().PopupAt(below), ExplorerPopup::PictureSub);
  EXPECT_EQ(Text(Tree().GetSelection()), "Second.svg");
  // From the keyboard the position is unknown and the selection is used as it is.
  EXPECT_EQ(Explorer().PopupAt(wxDefaultPosition), ExplorerPopup::PictureSub);
}

TEST_F(ProjectExplorer, RefreshGlobalItemFromThePopupRebuildsTheGlobalBranch) {
  // The item is deleted from the tree alone; the file still holds Pump, so a rebuild must bring it
  // back.
  Tree().Delete(Item({"Global", "Global.svg", "Pump"}));
  ASSERT_FALSE(Item({"Global", "Global.svg", "Pump"}).IsOk());
  // The popup's item, as the menu sends it when chosen.
  wxCommandEvent refresh(wxEVT_MENU, ID_REFRESH_GLOBAL - kExplorerMenuIdOffset);
  refresh.SetEventObject(&Explorer());
  EXPECT_TRUE(Explorer().ProcessWindowEvent(refresh));
  EXPECT_EQ(Explorer().GetItemDataValue(Item({"Global", "Global.svg", "Pump"})), kItemDataStruct);
  EXPECT_EQ(Explorer().GetItemDataValue(Item({"Global", "Global.svg", "int level"})),
            kItemDataVariable);
}

TEST_F(ProjectExplorer, ARebuiltBranchKeepsItsPickAndTheLetterTypedNextPicksFromIt) {
  // A command that changes a file rebuilds its branch while an item of it is picked, and the
  // user types on. The same item (or, once it is gone, its nearest ancestor left) is picked
  // at once, so the letter typed next picks the next item of that letter, and the tree's next
  // idle keeps that pick.
  struct Row {
    void (CFileView::*fill)(CQMRProject *);
    std::initializer_list<const char *> picked;
    bool removeLevel; // the variable "level" deleted from the file before the rebuild
    const char *kept;
    const char *typedPick; // picked by a "p"
  };
  // The search for the "p" goes on from the kept item. From Global.svg the next is Pump, below it;
  // from "int level", which follows Pump, it is Picture; from Second.svg nothing is left, so the
  // search wraps to the top and finds Pump. The row that deletes level comes after the one that
  // needs it.
  const Row rows[] = {
      {&CFileView::FillGlobalBranch, {"Global", "Global.svg"}, false, "Global.svg", "Pump"},
      {&CFileView::FillGlobalBranch,
       {"Global", "Global.svg", "int level"},
       false,
       "int level",
       "Picture"},
      {&CFileView::FillGlobalBranch,
       {"Global", "Global.svg", "int level"},
       true,
       "Global.svg",
       "Pump"},
      {&CFileView::FillPictureBranch, {"Picture", "Second.svg"}, false, "Second.svg", "Pump"},
      {&CFileView::FillStyleBranch,
       {"Style", "Style.qmrr", "button.red"},
       false,
       "button.red",
       "Pump"},
      {&CFileView::FillHmiBranch, {"Library", "Hmi", "Hmi.svg", "Lamp"}, false, "Lamp", "Picture"},
      {&CFileView::FillTaskBranch, {"Task", "logic_svg"}, false, "logic_svg", "Pump"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(*std::prev(row.picked.end()));
    // This id belongs to the old branch and is not used after the rebuild; the checks go by text.
    const wxTreeItemId picked = Item(row.picked);
    ASSERT_TRUE(picked.IsOk());
    Tree().SelectItem(picked);
    if (row.removeLevel) {
      ASSERT_TRUE(qmrDeleteGlobalVariable(u"global\\Global.svg", u"level"));
    }
    (Explorer().*row.fill)(qmrGetActiveProject());
    // Checked before any pending event is handled, as the pick has to be back at once.
    EXPECT_EQ(Text(Tree().GetSelection()), row.kept);
    Key(wxEVT_CHAR, 'p');
    EXPECT_EQ(Text(Tree().GetSelection()), row.typedPick);
    PumpPending();
    EXPECT_EQ(Text(Tree().GetSelection()), row.typedPick);
  }
}

// A letter typed soon after another extends the search. Each row does something between the two
// letters that has to end the first search.
TEST_F(ProjectExplorer, ALetterTypedAfterAnotherKeyOrAwayFromTheTreeStartsASearchOfItsOwn) {
  struct Row {
    const char *between;
    std::function<void()> act;
    const char *before; // picked once it is done
  };
  // Down moves from Global to its first child, Global.svg; losing the focus leaves Global picked.
  // From both the next item with a "p" is Pump.
  const Row rows[] = {
      {"an arrow",
       [&] {
         // A real key press gives a key-down and a char event, and the tree is handed both.
         Key(wxEVT_KEY_DOWN, WXK_DOWN);
         Key(wxEVT_CHAR, WXK_DOWN);
       },
       "Global.svg"},
      {"the keyboard elsewhere",
       [&] {
         wxFocusEvent away(wxEVT_KILL_FOCUS);
         away.SetEventObject(&Tree());
         Tree().ProcessWindowEvent(away);
       },
       "Global"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.between);
    // Home picks the project item; a "g" then picks the Global branch and starts a search,
    // which a "l" would go on with.
    Key(wxEVT_KEY_DOWN, WXK_HOME);
    Key(wxEVT_CHAR, WXK_HOME);
    ASSERT_EQ(Text(Tree().GetSelection()), "Demo");
    Key(wxEVT_KEY_DOWN, 'G');
    Key(wxEVT_CHAR, 'g');
    ASSERT_EQ(Text(Tree().GetSelection()), "Global");
    row.act();
    ASSERT_EQ(Text(Tree().GetSelection()), row.before);
    // Not a search for "gp": the next item from there whose text begins with a "p".
    Key(wxEVT_KEY_DOWN, 'P');
    Key(wxEVT_CHAR, 'p');
    EXPECT_EQ(Text(Tree().GetSelection()), "Pump");
  }
}

TEST_F(ProjectExplorer, RenameItemsOfThePopupsStartTheRenameOfTheirKind) {
  struct Row {
    std::initializer_list<const char *> path;
    int command;
    RenameKind kind;
  };
  const Row rows[] = {
      {{"Picture", "Main.svg"}, 33155, RenameKind::Page},
      {{"Global", "Global.svg"}, 33154, RenameKind::GlobalFile},
      {{"Style", "Style.qmrr"}, 33156, RenameKind::StyleFile},
      {{"Library", "Hmi", "Hmi.svg"}, 33157, RenameKind::HmiLibrary},
      {{"Library", "Logic", "Logic.svg"}, 33158, RenameKind::LogicLibrary},
      {{"Library", "Hmi", "Hmi.svg", "Lamp"}, 33160, RenameKind::HmiSymbol},
      {{"Library", "Logic", "Logic.svg", "Gain"}, 33159, RenameKind::LogicSymbol},
  };
  for (const Row &row : rows) {
    const wxTreeItemId item = Item(row.path);
    Explorer().MakeCurrent(item);
    // The explorer's menu ids are shifted by a fixed offset, which is taken off here to send the
    // command as the menu does.
    wxCommandEvent rename(wxEVT_MENU, row.command - kExplorerMenuIdOffset);
    EXPECT_TRUE(Explorer().ProcessWindowEvent(rename));
    EXPECT_EQ(Explorer().GetRenameKind(), row.kind) << Text(item);
    ASSERT_NE(Tree().GetEditControl(), nullptr) << Text(item);
    Tree().EndEditLabel(item, true);
    PumpPending();
    EXPECT_EQ(Text(item), *(row.path.end() - 1));
  }
}

TEST_F(ProjectExplorer, ThePropertiesOfTheProjectItemShowTheProjectPropertiesDialog) {
  // The command acts on the selected item, so the root is selected first.
  Tree().SelectItem(Tree().GetRootItem());
  bool shown = false;
  wxCommandEvent command(wxEVT_MENU, 32829 - kExplorerMenuIdOffset);
  // The macro answers the modal dialog that the command opens; without it ShowModal would wait for
  // a user.
  wxTEST_DIALOG(Explorer().ProcessWindowEvent(command),
                DriveModal<CDlgProjectProperties>([&](CDlgProjectProperties *dialog) {
                  shown = dialog->GetTitle() == "Project Properties";
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_TRUE(shown);
}

// For a variable the text is split into type and name: "int ghost" is asked for as ghost, and
// "broken" has no such parts. The text of a struct's item is its name.
TEST_F(ProjectExplorer, DeletesVariablesByTheNameAfterTheTypeAndStructsByText) {
  struct Row {
    const char *item;
    int command;
    // None: deleted and gone from the rebuilt branch. Else the item is one the library does not
    // know or cannot read, as a stale or damaged tree would hold, and stays.
    const char *message;
  };
  const Row rows[] = {
      {"int ghost", ID_DELETE_GLOBAL_VARIABLE, "ghost - Could not delete variable."},
      {"broken", ID_DELETE_GLOBAL_VARIABLE, "Variable display format wrong."},
      {"int level", ID_DELETE_GLOBAL_VARIABLE, nullptr},
      {"Pump", ID_DELETE_STRUCT, nullptr},
      {"int ghost", ID_DELETE_STRUCT, "Failed to remove structure declaration information."},
  };
  for (const Row &row : rows) {
    // Rows that expect a message add their item to the tree alone, so the library has nothing
    // under that name.
    if (row.message != nullptr)
      Tree().AppendItem(Item({"Global", "Global.svg"}), row.item);
    const wxTreeItemId item = Item({"Global", "Global.svg", row.item});
    ASSERT_TRUE(item.IsOk()) << row.item;
    Tree().SelectItem(item);
    ScriptedAnswerer answers;
    wxCommandEvent command(wxEVT_MENU, row.command - kExplorerMenuIdOffset);
    Explorer().ProcessWindowEvent(command);
    if (row.message == nullptr) {
      EXPECT_TRUE(answers.Messages().empty()) << row.item;
      // The branch was rebuilt, so the item is looked up again; the id from above is stale.
      EXPECT_FALSE(Item({"Global", "Global.svg", row.item}).IsOk()) << row.item;
    } else {
      ASSERT_EQ(answers.Messages().size(), 1u) << row.item;
      EXPECT_EQ(ToUtf8(answers.Messages()[0].text), row.message);
      EXPECT_TRUE(Item({"Global", "Global.svg", row.item}).IsOk()) << row.item;
    }
  }
  // What is left in the file after a reload of the branch: nothing of what was deleted.
  Explorer().FillGlobalBranch(qmrGetActiveProject());
  // Pump and level were the file's only entries, and the added items were in the tree alone, so
  // the rebuilt branch is empty.
  EXPECT_FALSE(Tree().ItemHasChildren(Item({"Global", "Global.svg"})));
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

// A project with a row of every kind the tree shows: a task (its id 20 characters long) with a
// header struct and a library of node, link and macro symbols, a global file named Hmi holding
// an array, pages that fail to load (2D and 3D), a page in a sub-folder and one outside the
// project, each as the open fills the tree.
class ProjectExplorerShapes : public ProjectExplorer {
protected:
  // The pages and the project file are written and opened first; the task comes after, because
  // adding it works on the active project.
  void SetUp() override {
    ProjectExplorer::SetUp();
    namespace fs = std::filesystem;
    const fs::path picture = m_project / "picture";
    fs::create_directories(picture / "sub");
    fs::copy_file(picture / "Second.svg", picture / "sub" / "Deep.svg");
    // Both broken pages end inside a tag, so they are not well-formed XML and cannot be loaded.
    std::ofstream(picture / "Broken.svg") << "<svg><rect";
    std::ofstream(picture / "Broken.x3d") << "<X3D><Scene";
    m_outside = m_program.Folder() / "Outside.svg";
    fs::copy_file(picture / "Second.svg", m_outside);
    std::ofstream(m_project / "global" / "Hmi.svg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg id=\"global\" width=\"400\" height=\"300\">\n"
           "\t<pg-attribute type=\"int\" variable=\"level[10]\"/>\n"
           "</svg>\n";
    const std::string project = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                "<svg pg-classname=\"project\" pg-project=\"Shapes\">\n"
                                "\t<pg-global xlink:href=\"global\\Global.svg\"/>\n"
                                "\t<pg-global xlink:href=\"global\\Hmi.svg\"/>\n"
                                "\t<pg-resource xlink:href=\"style\\Style.qmrr\"/>\n"
                                "\t<pg-hmi xlink:href=\"library\\hmi\\Hmi.svg\"/>\n"
                                "\t<pg-logic xlink:href=\"library\\logic\\Logic.svg\"/>\n"
                                "\t<pg-picture xlink:href=\"picture\\Main.svg\"/>\n"
                                "\t<pg-picture xlink:href=\"picture\\Scene.x3d\"/>\n"
                                "\t<pg-picture xlink:href=\"picture\\Broken.svg\"/>\n"
                                "\t<pg-picture xlink:href=\"picture\\Broken.x3d\"/>\n"
                                "\t<pg-picture xlink:href=\"picture\\sub\\Deep.svg\"/>\n"
                                "\t<pg-picture xlink:href=\"" +
                                m_outside.string() +
                                "\"/>\n"
                                "</svg>\n";
    const CString text = FromUtf8(project);
    std::ofstream file(m_project / "Shapes.qmrp", std::ios::binary);
    // The byte order mark FF FE announces little-endian units, matching the UTF-16 of the
    // declaration. The stream is binary so that no line end is altered.
    file.put(char(0xFF)).put(char(0xFE));
    // Each unit goes out low byte first: '<', 0x003C, becomes 3C 00.
    for (int i = 0; i < text.GetLength(); ++i)
      file.put(char(text[i] & 0xFF)).put(char(text[i] >> 8));
    // The stream has a name and lives on, so it is closed here to have the whole file on disk
    // before the open.
    file.close();
    ScriptedAnswerer answers; // the broken pages are told
    Frame().OpenProject(FromUtf8((m_project / "Shapes.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());

    const fs::path task = m_project / "task" / kTask;
    fs::create_directories(task);
    fs::copy_file(fs::path(QM_TASKMODULES_DIR) / "recorder.so", task / (kTask + ".so"));
    // Valve is declared before Flow, yet the tree lists Flow first, which shows the sorting; the
    // symbols of Control.svg are written out of order too.
    std::ofstream(task / (kTask + ".h"))
        << "struct Valve { int open; };\nstruct Flow { float q; };\n";
    std::ofstream(task / "Control.svg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg id=\"logic_library\" width=\"400\" height=\"300\">\n<defs>\n"
           "<symbol id=\"Wire\" type=\"link\" width=\"60\" height=\"40\"></symbol>\n"
           "<symbol id=\"Block\" type=\"node\" width=\"60\" height=\"40\"></symbol>\n"
           "<symbol id=\"Group\" type=\"macro\" width=\"60\" height=\"40\"></symbol>\n"
           "</defs>\n</svg>\n";
    ASSERT_TRUE(qmrAddTask(FromUtf8(kTask), FromUtf8(kTask + ".so"), u"100", -1,
                           u"THREAD_PRIORITY_NORMAL"));
    // The header and the library in the task's folder get their items from this fill, so it
    // follows the writing of the files and the adding of the task.
    Explorer().FillTaskBranch(qmrGetActiveProject());
  }
  const std::string kTask = "pumpcontrolstation01"; // 20 characters
  // Kept for the test, since the tree shows a page outside the project by its full path.
  std::filesystem::path m_outside;
};

TEST_F(ProjectExplorerShapes, EveryKindOfRowHasItsTextImageAndData) {
  // Pages that failed to load differ by image: 15 and 17 in place of 2 and 16. The macro symbol
  // Group shares image 8 with links. The page in the sub-folder is shown as sub\Deep.svg, relative
  // to the picture folder.
  EXPECT_EQ(Dump(), "0 Shapes 0 0\n"
                    "1 Task 1 0\n"
                    "2 logic_svg 12 0\n"
                    "2 pumpcontrolstation01 12 0\n"
                    "3 pumpcontrolstation01.h 13 0\n"
                    "4 Flow 10 5\n"
                    "4 Valve 10 5\n"
                    "3 Control.svg 5 0\n"
                    "4 Block 7 0\n"
                    "4 Group 8 0\n"
                    "4 Wire 8 0\n"
                    "1 Global 1 0\n"
                    "2 Global.svg 3 0\n"
                    "3 Pump 10 5\n"
                    "3 int level 11 6\n"
                    "2 Hmi.svg 3 0\n"
                    "3 int level[10] 11 6\n"
                    "1 Library 1 0\n"
                    "2 Hmi 1 0\n"
                    "3 Hmi.svg 4 0\n"
                    "4 Lamp 9 0\n"
                    "2 Logic 1 0\n"
                    "3 Logic.svg 5 0\n"
                    "4 Gain 7 0\n"
                    "1 Picture 1 0\n"
                    "2 Main.svg 2 0\n"
                    "2 Scene.x3d 16 0\n"
                    "2 Broken.svg 15 0\n"
                    "2 Broken.x3d 17 0\n"
                    "2 sub\\Deep.svg 2 0\n"
                    "2 " +
                        m_outside.string() +
                        " 2 0\n"
                        "1 Style 1 0\n"
                        "2 Style.qmrr 6 0\n"
                        "3 button.red 10 38\n");
  // The global file named Hmi is not taken for the library branch of that name.
  EXPECT_EQ(Explorer().FindItemByText(Tree().GetRootItem(), u"Hmi", 2), Item({"Library", "Hmi"}));
}

} // namespace
} // namespace qm::test
