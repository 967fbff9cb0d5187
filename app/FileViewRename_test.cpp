/*
 * Renames explorer items through the real tree edit and checks what follows: the item's text, the
 * files on disk, the pages and symbols the library holds, and the tabs of open views. Each test
 * starts from a project written by the fixture and opened in the frame, then goes through Rename,
 * which types into the edit control and ends the edit. Where a tab matters the item is opened
 * first, so that a view exists to follow the rename. Effects that may arrive later are awaited
 * with PumpUntil before they are checked.
 */
#include "app/ExplorerFixture.h"

#include "platform/Ui.h"

#include <wx/aui/tabmdi.h>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A project of a 2D page page_1.svg with its side file and an instance of the HMI symbol
// "pump", a 3D page view.x3d and a second 2D page Other.svg, opened as the frame opens one.
class ExplorerRenames : public ExplorerFixture {
protected:
  // The files are rearranged before OpenProject, so the tree and the library see the names the
  // tests rely on. A failed assertion here makes gtest skip the test body.
  void SetUp() override {
    ExplorerFixture::SetUp();
    const fs::path picture = m_project / "picture";
    // Main.svg has to be gone, because the first test renames page_1.svg to Main and a name
    // already taken on disk is refused.
    fs::remove(picture / "Main.svg");
    fs::rename(picture / "Scene.x3d", picture / "view.x3d");
    fs::copy_file(picture / "Second.svg", picture / "Other.svg");
    std::ofstream(picture / "page_1.svg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg id=\"page\" width=\"400\" height=\"300\">\n"
           "\t<use id=\"p1\" xlink:href=\"#pump\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>\n"
           "</svg>\n";
    std::ofstream(m_project / "library" / "hmi" / "Hmi.svg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg id=\"hmi_library\" width=\"400\" height=\"300\">\n<defs>\n"
           "<symbol id=\"pump\" type=\"node\" width=\"20\" height=\"20\">\n"
           "<rect id=\"body\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/>\n"
           "</symbol>\n</defs>\n</svg>\n";
    std::ofstream(m_project / "Rename.qmrp")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg pg-classname=\"project\" pg-project=\"Rename\">\n"
           "\t<pg-global xlink:href=\"global\\Global.svg\"/>\n"
           "\t<pg-hmi xlink:href=\"library\\hmi\\Hmi.svg\"/>\n"
           "\t<pg-logic xlink:href=\"library\\logic\\Logic.svg\"/>\n"
           "\t<pg-picture xlink:href=\"picture\\page_1.svg\"/>\n"
           "\t<pg-picture xlink:href=\"picture\\view.x3d\"/>\n"
           "\t<pg-picture xlink:href=\"picture\\Other.svg\"/>\n"
           "</svg>\n";
    Frame().OpenProject(FromUtf8((m_project / "Rename.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
    ASSERT_TRUE(Item({"Picture", "page_1.svg"}).IsOk());
    // The side file of a saved page.
    std::ofstream(picture / "page_1.dat") << "side";
  }

  // Renames the item as the user does: F2, the text typed, the edit ended with Enter or Escape.
  void Rename(const wxTreeItemId &item, const char *typed, bool escape = false) {
    ASSERT_TRUE(item.IsOk());
    // The rename works on the current item, so the item is made current before the edit is begun.
    Explorer().MakeCurrent(item);
    Explorer().BeginRenameByBranch();
    ASSERT_NE(Tree().GetEditControl(), nullptr);
    Tree().GetEditControl()->SetValue(wxString::FromUTF8(typed));
    Tree().EndEditLabel(item, escape);
    PumpPending();
  }
  // Gives one entry per document whose first view is an editor view: the tab title, a blank and
  // the page path, such as "Main.svg picture\Main.svg". Other documents are left out by the cast.
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
      if (auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView()))
        titles.push_back(
            static_cast<wxAuiMDIChildFrame *>(view->GetFrame())->GetTitle().utf8_string() + " " +
            ToUtf8(view->GetPagePath()));
    return titles;
  }
};

TEST_F(ExplorerRenames, APageTakesTheNameWithItsExtensionAndSideFileAndItsTabFollows) {
  ASSERT_NE(OpenByClick("page_1.svg"), nullptr);
  const wxTreeItemId page = Item({"Picture", "page_1.svg"});
  // Main is typed without an extension and the item ends as Main.svg; page_1.dat, which is not
  // listed in the project, moves to Main.dat.
  Rename(page, "Main");
  EXPECT_EQ(Text(page), "Main.svg");
  const fs::path picture = m_project / "picture";
  EXPECT_TRUE(fs::exists(picture / "Main.svg"));
  EXPECT_TRUE(fs::exists(picture / "Main.dat"));
  EXPECT_FALSE(fs::exists(picture / "page_1.svg"));
  EXPECT_FALSE(fs::exists(picture / "page_1.dat"));
  EXPECT_TRUE(PumpUntil([] { return qmrGetPageClass(u"picture\\Main.svg") != nullptr; }));
  EXPECT_EQ(Titles(), std::vector<std::string>{"Main.svg picture\\Main.svg"});

  // A change of letter case renames nothing; the item shows what was typed.
  Rename(page, "MAIN.svg");
  EXPECT_EQ(Text(page), "MAIN.svg");
  // The file keeps the case it had: MAIN.svg is in the tree, Main.svg on disk and in the library.
  EXPECT_TRUE(fs::exists(picture / "Main.svg"));
  EXPECT_NE(qmrGetPageClass(u"picture\\Main.svg"), nullptr);

  // A 3D page stays a scene whatever extension is typed.
  const wxTreeItemId scene = Item({"Picture", "view.x3d"});
  Rename(scene, "scene.svg");
  EXPECT_EQ(Text(scene), "scene.x3d");
  EXPECT_TRUE(fs::exists(picture / "scene.x3d"));
  EXPECT_FALSE(fs::exists(picture / "scene.svg"));
}

TEST_F(ExplorerRenames, ANameTakenByAnotherFileIsRefusedAndBothFilesStay) {
  // Constructed before the rename, so the refusal's message box is recorded here.
  ScriptedAnswerer answers;
  const wxTreeItemId page = Item({"Picture", "page_1.svg"});
  Rename(page, "Other");
  EXPECT_EQ(Text(page), "page_1.svg");
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
            "Could not rename picture\\page_1.svg to picture\\Other.svg.");
  // The reference to #pump written by SetUp shows that page_1.svg kept its own content.
  EXPECT_NE(FileText(m_project / "picture" / "page_1.svg").find("#pump"), std::string::npos);
  EXPECT_NE(qmrGetPageClass(u"picture\\page_1.svg"), nullptr);
  EXPECT_NE(qmrGetPageClass(u"picture\\Other.svg"), nullptr);
}

TEST_F(ExplorerRenames, ASymbolTakesTheTypedIdItsUsesFollowAndItOpensAgain) {
  const wxTreeItemId symbol = Item({"Library", "Hmi", "Hmi.svg", "pump"});
  ClickItem(symbol);
  ASSERT_TRUE(PumpUntil([&] { return Titles().size() == 1; }));
  // With a start position of 0, rfind can match at index 0 alone, so this is a test for the
  // prefix.
  ASSERT_EQ(Titles()[0].rfind("Hmi.svg(pump)", 0), 0u) << Titles()[0];

  // Escape keeps the old id.
  Rename(symbol, "gone", true);
  EXPECT_EQ(Text(symbol), "pump");
  EXPECT_EQ(Explorer().GetRenameKind(), RenameKind::HmiSymbol);

  Rename(symbol, "pump2");
  EXPECT_EQ(Text(symbol), "pump2");
  CSvgHandler *library = qmrGetHmiClass(u"library\\hmi\\Hmi.svg");
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return qmrGetDefsSymbolById(library, u"pump2") != nullptr; }));
  EXPECT_EQ(qmrGetDefsSymbolById(library, u"pump"), nullptr);
  // The library's view shows the symbol under its new id.
  EXPECT_TRUE(PumpUntil([&] {
    // A count of one document shows that the view was moved or replaced and no second one was left
    // beside it.
    CQuillmarView *view = Frame().GetActiveEditorView();
    return DocumentCount() == 1 && view != nullptr && ToUtf8(view->GetSymbolName()) == "pump2";
  }));
  EXPECT_NE(Titles()[0].find("Hmi.svg(pump2)"), std::string::npos) << Titles()[0];
  // Saving the page to its own path writes out the reference held in memory. The search is for
  // #pump2, since #pump would match it as well.
  ASSERT_TRUE(qmrSaveAsSvgPageFile(u"picture\\page_1.svg", u"picture\\page_1.svg"));
  const std::string saved = FileText(m_project / "picture" / "page_1.svg");
  EXPECT_NE(saved.find("#pump2"), std::string::npos) << saved;
}

TEST_F(ExplorerRenames, ASymbolItsLibraryDoesNotDefineKeepsItsName) {
  // The item is added to the tree alone, so the library has no symbol of that id to rename.
  Tree().AppendItem(Item({"Library", "Hmi", "Hmi.svg"}), "ghost");
  ScriptedAnswerer answers;
  const wxTreeItemId ghost = Item({"Library", "Hmi", "Hmi.svg", "ghost"});
  Rename(ghost, "spirit");
  EXPECT_EQ(Text(ghost), "ghost");
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "Symbol not found.");
  EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(ExplorerRenames, ALibraryRenamedMovesItsOpenViewAndItsPane) {
  ClickItem(Item({"Library", "Hmi", "Hmi.svg", "pump"}));
  ASSERT_TRUE(PumpUntil([&] { return Titles().size() == 1; }));
  const wxTreeItemId library = Item({"Library", "Hmi", "Hmi.svg"});
  Rename(library, "Pumps");
  EXPECT_EQ(Text(library), "Pumps.svg");
  EXPECT_TRUE(fs::exists(m_project / "library" / "hmi" / "Pumps.svg"));
  EXPECT_TRUE(PumpUntil([] { return qmrGetHmiClass(u"library\\hmi\\Pumps.svg") != nullptr; }));
  ASSERT_EQ(Titles().size(), 1u);
  // The symbol part stays pump while the file name and the path change to the new library.
  EXPECT_EQ(Titles()[0], "Pumps.svg(pump) library\\hmi\\Pumps.svg");
}

} // namespace
} // namespace qm::test
