/*
 * Drives the page handler through its public calls and checks that its list, its look-ups by name,
 * its walks and the files on disk agree after each change. Two tests build a bare handler beside a
 * project; the fixture's tests use the project's own handler, rooted in a temporary folder, and
 * one works on the project's external pages. Message boxes are answered by a script and kept as
 * text, so a refusal is checked by its box or by the project's last report. Page identity is
 * checked by comparing document pointers. Two tests set threads against each other, to try the
 * lock order and changes made during walks.
 */
#include "sdk/project/DataPageHandler.h"

#include "platform/Ui.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Registration alone creates and wires the document, so the page is found although no file was
// read. The look-up goes by the lower-cased name, "picture\main.svg" for both spellings here,
// while the page's own relative name keeps the letter case it was listed with.
TEST(DataPageHandlerTest, PagesKnowTheirProjectAndAreFoundIgnoringCase) {
  CQMRProject project;
  CDataGlobalHandler globals(&project);
  CDataPageHandler pages(&project);
  pages.SetGlobalClass(&globals);
  pages.AddPageFile(u"xlink:href", u"picture\\Main.svg");
  CSvgHandler *page = pages.GetPageClass(u"PICTURE\\main.SVG");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetProjectClass(), &project);
  EXPECT_EQ(CString(page->GetRelativeFileName()), u"picture\\Main.svg");
  EXPECT_EQ(pages.GetPageClass(u"picture\\other.svg"), nullptr);
}

// The walk goes in name order, so a.svg is asked first and has to pass the question on to b.svg.
// The page unread.svg is registered but never gets a document loaded, and the search for "none"
// has to get past it as well.
TEST(DataPageHandlerTest, WalksAnswerFromTheFirstPageThatHoldsTheName) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  SetActiveProject(&project);
  CDataPageHandler pages(&project);
  pages.AddPageFile(u"xlink:href", u"picture\\a.svg");
  pages.AddPageFile(u"xlink:href", u"picture\\b.svg");
  pages.AddPageFile(u"xlink:href", u"picture\\unread.svg");
  CSvgHandler &b = *pages.GetPageClass(u"picture\\b.svg");
  ASSERT_TRUE(LoadEmptyPage(*pages.GetPageClass(u"picture\\a.svg"), ProjectFileKind::Picture));
  ASSERT_TRUE(LoadEmptyPage(b, ProjectFileKind::Picture));
  ASSERT_TRUE(b.AddPgAttribute(b.GetRootObject(), u"speed", u"float", u"1", u""));
  // Builds by hand the tree that a placed symbol has: the use "u1", a symbol below it and the pin
  // "out" below that. Both "u1.out" and the pin request further down resolve through this nesting.
  CSvgNodeBase *use = b.CreateSvgObjectType(DEF_NODE_USE, nullptr);
  use->Set_id(u"u1");
  b.InsertObjectTail(b.GetRootObject(), use);
  b.InsertObjectTail(use, b.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr));
  auto *pin = static_cast<CSvgNodePgPin *>(b.CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
  pin->Set_type(u"int");
  pin->Set_variable(u"out");
  pin->CreateVariable();
  b.InsertObjectTail(use->GetFirstChild(), pin);
  // The use is entered in the page's map only after its symbol and pin hang below it, because
  // these nodes were inserted one by one and not read from a file.
  b.AddMapList(use);

  EXPECT_EQ(pages.GetPageVariableNode(u"speed"), b.GetVariableFromMapList(u"speed"));
  EXPECT_EQ(pages.GetPageVariableNode(u"u1.out"), pin);
  EXPECT_EQ(pages.GetPageVariableNode(u"none"), nullptr);
  // The descriptor starts without an address, and the walk counts as successful once a page has
  // set one. It must be the pin's own value storage, not that of a copy.
  VariableStruct var;
  ASSERT_TRUE(pages.GetSymbolPinPointer(u"u1", u"out", &var));
  EXPECT_EQ(var.pValue, pin->GetValuePointer());
  VariableStruct missing;
  // The use id exists but has no pin "in", so no page sets the address and the walk ends with
  // false.
  EXPECT_FALSE(pages.GetSymbolPinPointer(u"u1", u"in", &missing));
}

// Fixture with a project whose page handler reads from and writes to a temporary folder. Project
// path and handler folder are set to the same text, ending in a separator, so a listed name can be
// appended directly.
class PageHandler : public ::testing::Test {
protected:
  PageHandler() {
    folderText = qm::FromUtf8(folder.Path().string() + "/");
    project.SetProjectPath(folderText);
    pages.SetFolder(folderText);
  }
  // Box texts in the order shown. Nothing is cleared here, so a test that checks boxes in several
  // stages still sees the earlier ones.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto &message : answers.Messages())
      texts.push_back(qm::ToUtf8(message.text));
    return texts;
  }
  // The newest report's text. An empty string stands for no report, since calling back() on an
  // empty vector is undefined.
  std::string LastReport() const {
    const std::vector<CQMRProject::Report> reports = project.GetReports();
    return reports.empty() ? std::string() : qm::ToUtf8(reports.back().message);
  }

  // Members are destroyed in reverse order, so the project and its pages go while the folder and
  // the box answerer still exist. The pages reference is bound to the project and therefore has to
  // be declared after it.
  qm::ScriptedAnswerer answers;
  qm::test::TempFolder folder{"page-handler"};
  CString folderText;
  CQMRProject project;
  CDataPageHandler &pages = project.GetPageHandler();
};

// The extension decides the kind whatever its letter case: "A.SVG" becomes kind 0 and "B.X3D" kind
// 1, while "C.png" shows a box and leaves no record. That is why three calls give a count of two.
TEST_F(PageHandler, RegistrationTellsPagesByTheirExtension) {
  pages.AddPageFile(u"xlink:href", u"picture\\A.SVG");
  pages.AddPageFile(u"xlink:href", u"picture\\B.X3D");
  pages.AddPageFile(u"xlink:href", u"picture\\C.png");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Unknown file type."}));
  ASSERT_EQ(pages.GetPageCount(), 2u);
  EXPECT_EQ(pages.GetPageList()[0]->nKind, 0);
  EXPECT_EQ(pages.GetPageList()[1]->nKind, 1);
  EXPECT_NE(pages.GetPageClass(u"picture\\a.svg"), nullptr);
  // The record exists but holds a 3D document, so the SVG look-up answers null. FindPageByName
  // returns the record itself and so finds either kind.
  EXPECT_EQ(pages.GetPageClass(u"picture\\b.x3d"), nullptr);
  EXPECT_EQ(pages.FindPageByName(u"b"), pages.GetPageList()[1].get());
  EXPECT_EQ(pages.FindPageByName(u"A"), pages.GetPageList()[0].get());
  // The leading "picture\" is stripped before the comparison, leaving "A" and "B", so the folder
  // part is not a page name.
  EXPECT_EQ(pages.FindPageByName(u"picture"), nullptr);

  // Neither page exists on disk.
  EXPECT_TRUE(pages.LoadAllPages());
  EXPECT_EQ(pages.GetPageCount(), 2u) << "pages that fail to load stay registered";
  EXPECT_FALSE(pages.GetPageList()[0]->bLoadState);
  EXPECT_FALSE(pages.GetPageList()[1]->bLoadState);
  const std::vector<std::string> boxes = Boxes();
  // The "Unknown file type." box from above is still in the list, so the two load failures are
  // read from the end: A.SVG and then B.X3D, in list order.
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2],
            "Could not open Picture File(" + qm::ToUtf8(folderText) + "picture\\A.SVG)");
  EXPECT_EQ(boxes.back(),
            "Could not open Picture File(" + qm::ToUtf8(folderText) + "picture\\B.X3D)");
}

// Two pages may share one key. Both stay in the list while the map names the newer; when that one
// goes, the key falls back to the older, and only when this is deleted too does the look-up find
// nothing.
TEST_F(PageHandler, ListAndMapChangeTogether) {
  CSvgHandler *first = pages.NewPageFile(u"picture\\p.svg");
  CSvgHandler *second = pages.NewPageFile(u"PICTURE\\P.svg");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pages.GetPageCount(), 2u);
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svg"), second) << "the newer page takes the key";
  EXPECT_TRUE(pages.DestroyWidget(second));
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svg"), first) << "the key names the other again";
  // The page is already destroyed, so its pointer serves only as an address to search for, and no
  // record matches.
  EXPECT_FALSE(pages.DestroyWidget(second));
  EXPECT_TRUE(pages.DeletePageFile(u"Picture\\P.SVG"));
  // The report repeats the name as the caller spelled it, not as the page was registered.
  EXPECT_EQ(LastReport(), "info : delete event - Picture\\P.SVG");
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svg"), nullptr);
  EXPECT_FALSE(pages.DeletePageFile(u"picture\\p.svg"));
  EXPECT_EQ(pages.GetPageCount(), 0u);
}

TEST_F(PageHandler, LoadingAPresentPageIsRefused) {
  CSvgHandler *page = pages.NewPageFile(u"picture\\p.svg");
  // Saving under its own name puts the in-memory page on disk. Without that file the load further
  // down would fail for a different reason than the refusal tested here.
  ASSERT_TRUE(pages.SaveAsPageFile(u"picture\\p.svg", u"picture\\p.svg"));
  EXPECT_EQ(pages.LoadSvgPageFile(u"PICTURE\\p.svg"), nullptr);
  EXPECT_EQ(LastReport(), "info - PICTURE\\p.svg - Page file already exist. Do not load page.");
  // Deleting removes the record but leaves the file, so the same name can be loaded again right
  // after.
  ASSERT_TRUE(pages.DeletePageFile(u"picture\\p.svg"));
  page = pages.LoadSvgPageFile(u"picture\\p.svg");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(pages.GetPageClass(u"PICTURE\\P.SVG"), page);
  // A page that cannot be read here leaves no record behind, unlike one registered by AddPageFile,
  // so the count stays at one.
  EXPECT_EQ(pages.LoadSvgPageFile(u"picture\\none.svg"), nullptr);
  EXPECT_EQ(pages.GetPageCount(), 1u);
}

// The renamed page is the middle one of three, so a record that was removed and appended again
// would show up at index 2 and not at index 1.
TEST_F(PageHandler, SaveAsKeepsTheLetterCaseAndTheListPlace) {
  pages.NewPageFile(u"picture\\first.svg");
  CSvgHandler *page = pages.NewPageFile(u"picture\\old.svg");
  pages.NewPageFile(u"picture\\last.svg");
  // An absolute name below the folder: the folder part is cut off and "picture\New Page.svg" is
  // stored.
  const CString absolute = folderText + u"picture\\New Page.svg";
  ASSERT_TRUE(pages.SaveAsPageFile(absolute, u"PICTURE\\OLD.svg"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "picture" / "New Page.svg"));
  EXPECT_EQ(CString(pages.GetPageList()[1]->szFileName), u"picture\\New Page.svg");
  EXPECT_EQ(pages.GetPageClass(u"picture\\new page.svg"), page);
  EXPECT_EQ(pages.GetPageClass(u"picture\\old.svg"), nullptr);
  EXPECT_FALSE(pages.SaveAsPageFile(u"picture\\x.svg", u"picture\\old.svg"));
}

// The file dialog names the new file natively below a project folder the project keeps with
// backslashes: the page is renamed below the folder, and the runtime window that showed it and
// the written project file follow it, while a window of another page keeps its page.
TEST_F(PageHandler, SaveAsOfANativePathRenamesThePageWhereverItIsNamed) {
  const std::string native = folder.Path().string();
  // Only the last separator and the closing one become backslashes: "/tmp/x" turns into "/tmp\x\".
  // The native path saved to below then matches the folder only if both separators count as equal.
  const CString backslashed = qm::FromUtf8(native.substr(0, native.rfind('/')) + "\\" +
                                           native.substr(native.rfind('/') + 1) + "\\");
  project.SetProjectPath(backslashed);
  pages.SetFolder(backslashed);
  std::filesystem::create_directories(folder.Path() / "picture");
  CSvgHandler *page = pages.NewPageFile(u"picture\\alpha.svg");
  ASSERT_NE(page, nullptr);
  pages.NewPageFile(u"picture\\other.svg");
  // The window spells the page "Alpha" while the page is "alpha", so following the rename depends
  // on a comparison that ignores letter case.
  project.AddRuntimeWindow(u"picture\\Alpha.svg", 800, 600);
  project.AddRuntimeWindow(u"picture\\other.svg", 800, 600);

  ASSERT_TRUE(
      pages.SaveAsPageFile(qm::FromUtf8(native + "/picture/gamma.svg"), u"picture\\alpha.svg"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "picture" / "gamma.svg"));
  EXPECT_EQ(qm::ToUtf8(pages.GetPageList()[0]->szFileName), "picture\\gamma.svg");
  EXPECT_EQ(pages.GetPageClass(u"picture\\gamma.svg"), page);
  EXPECT_EQ(qm::ToUtf8(page->GetPageName()), "gamma");
  EXPECT_EQ(qm::ToUtf8(page->GetRelativeFileName()), "picture\\gamma.svg");
  ASSERT_EQ(project.GetRuntimeWindowList().size(), 2u);
  EXPECT_EQ(qm::ToUtf8(project.GetRuntimeWindowList()[0]->Get_xlink_href()), "picture\\gamma.svg");
  EXPECT_EQ(qm::ToUtf8(project.GetRuntimeWindowList()[1]->Get_xlink_href()), "picture\\other.svg");
  // Saved in place under the new name, as the page's next save does.
  EXPECT_TRUE(pages.SaveAsPageFile(u"picture\\gamma.svg", u"picture\\gamma.svg"));

  const std::filesystem::path projectFile = folder.Path() / "p.qmrp";
  ASSERT_TRUE(project.SaveProject(qm::FromUtf8(projectFile.string())));
  std::ifstream in(projectFile, std::ios::binary);
  std::string text;
  // Zero bytes are dropped so that plain ASCII text can be searched for even where the file stores
  // characters in two bytes.
  for (char c; in.get(c);)
    if (c != '\0')
      text.push_back(c);
  EXPECT_NE(text.find("<pg-picture xlink:href=\"picture\\gamma.svg\"/>"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("alpha"), std::string::npos) << text;
  // The project file must keep the page relative; the absolute folder handed to SaveAsPageFile may
  // not end up in it.
  EXPECT_EQ(text.find(native), std::string::npos) << text;
}

// Two views and the runtime view record each page they are told to let go of. Three SVG documents
// are removed, so the views record six entries, two in a row for each page, and the runtime view
// three. The 3D page adds none.
TEST_F(PageHandler, DeletedPagesLeaveEveryViewFirst) {
  FakeWindows windows;
  CQMRView *first = project.CreateView(nullptr);
  CQMRView *second = project.CreateView(nullptr);
  project.SetRuntimeView(std::make_unique<FakeWindows::Runtime>(windows));
  CSvgHandler *deleted = pages.NewPageFile(u"picture\\a.svg");
  CSvgHandler *widget = project.GetExternalPageHandler().NewPageFile(u"Widget_1");
  pages.AddPageFile(u"xlink:href", u"picture\\b.svg");
  CSvgHandler *wrongKind = pages.GetPageClass(u"picture\\b.svg");
  pages.AddPageFile(u"xlink:href", u"picture\\c.x3d");
  EXPECT_TRUE(pages.DeletePageFile(u"picture\\a.svg"));
  EXPECT_TRUE(project.GetExternalPageHandler().DestroyWidget(widget));
  // A delete of the wrong kind still removes the record and answers true; the box is its only
  // difference.
  EXPECT_TRUE(pages.DeleteX3dPageFile(u"picture\\b.svg"));
  EXPECT_TRUE(pages.DeletePageFile(u"picture\\c.x3d"));
  const std::vector<CSvgHandler *> detached{deleted, deleted, widget, widget, wrongKind, wrongKind};
  EXPECT_EQ(windows.detached, detached);
  EXPECT_EQ(windows.runtimeDetached, (std::vector<CSvgHandler *>{deleted, widget, wrongKind}));
  // The box names the kind that was asked for, not the kind found: the x3d text comes from
  // deleting b.svg through the 3D call.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"error : x3d handle delete error.",
                                               "error : svg handle delete error."}));
  EXPECT_EQ(pages.GetPageCount(), 0u);
  // The windows count their destruction into the factory, which goes before the project.
  project.RemoveView(first);
  project.RemoveView(second);
  project.SetRuntimeView(nullptr);
}

// Only "filename" renames; another property or a page without a record answers false and changes
// nothing. The page name is taken from the new file name without folder and extension.
TEST_F(PageHandler, RenamingAPageGivesItItsNewName) {
  CSvgHandler *page = pages.NewPageFile(u"picture\\a.svg");
  EXPECT_FALSE(pages.SetPageProperty(page, u"name", u"picture\\b.svg"));
  // The cast selects the SVG overload, as a bare nullptr would fit both page types and be
  // ambiguous.
  EXPECT_FALSE(
      pages.SetPageProperty(static_cast<CSvgHandler *>(nullptr), u"filename", u"picture\\b.svg"));
  ASSERT_TRUE(pages.SetPageProperty(page, u"filename", u"picture\\Renamed.svg"));
  EXPECT_EQ(pages.GetPageClass(u"picture\\renamed.svg"), page);
  EXPECT_EQ(pages.GetPageClass(u"picture\\a.svg"), nullptr);
  EXPECT_EQ(CString(page->GetPageName()), u"Renamed");
}

// The page exists only in memory, so the two web copies are placed by hand. Renaming a to b
// removes web/a.svg, the copy under the old name, and leaves the unrelated file alone.
TEST_F(PageHandler, RenamingAPageRemovesItsOldWebCopyOnly) {
  const std::filesystem::path web = folder.Path() / "web";
  std::filesystem::create_directories(web);
  for (const char *name : {"a.svg", "other.svg"})
    std::ofstream(web / name) << "<svg/>";
  CSvgHandler *page = pages.NewPageFile(u"picture\\a.svg");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(pages.SetPageProperty(page, u"filename", u"picture\\b.svg"));
  EXPECT_FALSE(std::filesystem::exists(web / "a.svg"));
  EXPECT_TRUE(std::filesystem::exists(web / "other.svg"));
}

// Each change of the pages follows a look-up of the same name, which the next look-up must not
// answer from before the change.
TEST_F(PageHandler, ALookUpRepeatedAfterAChangeAnswersFromTheChangedPages) {
  CSvgHandler *first = pages.NewPageFile(u"picture\\p.svg");
  // Makes this key the remembered one, so the look-ups that follow are tried against it.
  ASSERT_EQ(pages.GetPageClass(u"picture\\p.svg"), first);
  // One character shorter and one longer than the remembered key: a comparison that stopped at the
  // shorter length would wrongly answer with the first page.
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.sv"), nullptr);
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svgx"), nullptr);
  EXPECT_EQ(pages.GetPageClass(u"Picture\\P.Svg"), first);
  CSvgHandler *second = pages.NewPageFile(u"PICTURE\\P.svg");
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svg"), second) << "after an added page";
  // Moving the second page to q.svg gives the shared key back to the first, so the remembered
  // record is wrong for p.svg although the key itself still exists.
  ASSERT_TRUE(pages.SetPageProperty(second, u"filename", u"picture\\q.svg"));
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svg"), first) << "after a rename";
  EXPECT_EQ(pages.GetPageClass(u"picture\\Q.svg"), second);
  EXPECT_TRUE(pages.DestroyWidget(second));
  EXPECT_EQ(pages.GetPageClass(u"picture\\q.svg"), nullptr) << "after a removal";
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svg"), first);
  pages.RemoveAllPages();
  EXPECT_EQ(pages.GetPageClass(u"picture\\p.svg"), nullptr) << "after all pages went";
}

// Each page of the project lends a struct instance to the other and to a page that stays, and
// borrows one back: removed together, no page's teardown reads a page freed before it (the
// sanitizer build checks this), and the page that stays lets go of both.
TEST_F(PageHandler, PagesRemovedTogetherLetGoOfEachOtherAndThePagesThatStay) {
  TestPage global(&project, ProjectFileKind::Global, u"global\\global.svg");
  ASSERT_TRUE(LoadEmptyPage(global, ProjectFileKind::Global));
  // Zero-initialised because string_view::copy writes no terminator; with at most 63 characters
  // copied, the zeros that follow end the text.
  StructMemberDeclaration speed{};
  std::u16string_view(u"float").copy(speed.typeName, 63);
  std::u16string_view(u"speed").copy(speed.name, 63);
  ASSERT_TRUE(global.AddGlobalStruct(u"Pump", {&speed}));
  // This page is not in the handler's list, so RemoveAllPages leaves it alive with a link to a
  // removed page.
  TestPage stays(&project, ProjectFileKind::Picture, u"picture\\stays.svg");

  // Adds a use with a symbol and one int pin "out1" below the page's root. It returns the symbol,
  // not the use, since the struct calls below are made on the symbol.
  const auto instance = [](CSvgHandler &page, const char16_t *id) {
    auto *use = static_cast<CSvgNodeUse *>(page.CreateSvgObjectType(DEF_NODE_USE, nullptr));
    use->Set_id(id);
    page.InsertObjectTail(page.GetRootObject(), use);
    auto *symbol =
        static_cast<CSvgNodeSymbol *>(page.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr));
    symbol->Set_id(u"sym");
    page.InsertObjectTail(use, symbol);
    auto *pin = static_cast<CSvgNodePgPin *>(page.CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
    pin->Set_type(u"int");
    pin->Set_variable(u"out1");
    pin->CreateVariable();
    page.InsertObjectTail(symbol, pin);
    return symbol;
  };
  CSvgHandler *a = pages.NewPageFile(u"picture\\a.svg");
  CSvgHandler *b = pages.NewPageFile(u"picture\\b.svg");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::vector<CSvgNodeSymbol *> borrowers;
  // Each listed page gets a lender, srcA or srcB, typed with the struct "Pump", and a borrower
  // "dst". The children are mapped at the end, once their subtrees are complete.
  for (auto [page, lent] : {std::pair{a, u"srcA"}, {b, u"srcB"}}) {
    instance(*page, lent)->Set_struct(u"Pump");
    borrowers.push_back(instance(*page, u"dst"));
    borrowers.back()->UpdateInterface(true);
    for (CSvgNodeBase *child = page->GetRootObject()->GetFirstChild(); child;
         child = child->GetNextSibling())
      page->AddMapList(child);
  }
  borrowers.push_back(instance(stays, u"dst"));
  borrowers.back()->UpdateInterface(true);
  stays.MapAll();
  // Page a borrows from b and b from a, so whichever is destroyed first is still lent from. The
  // third borrower sits on the page that stays and takes its instance from a.
  for (auto [borrower, source] :
       {std::pair{borrowers[0], u"#srcB"}, {borrowers[1], u"#srcA"}, {borrowers[2], u"#srcA"}}) {
    ASSERT_TRUE(borrower->UpdateInterfaceObject(source));
    ASSERT_NE(borrower->GetStructPointer(), nullptr);
  }

  pages.RemoveAllPages();
  EXPECT_EQ(pages.GetPageCount(), 0u);
  EXPECT_EQ(borrowers[2]->GetStructPointer(), nullptr);
  EXPECT_TRUE(borrowers[2]->GetInterface());
  // Run once more now that the lenders are gone, so that a link left behind has a chance to show.
  borrowers[2]->UpdateInterface(true);
}

// The style is created in b.qmrr first and in a.qmrr second, so the answer from a.qmrr shows that
// the order of the resource list counts, not the order in which styles were made.
TEST_F(PageHandler, ResourcesAnswerForClassesAPageDoesNotDefine) {
  CDataResourceHandler &resources = project.GetResourceHandler();
  CSvgHandler *first = resources.NewResourceFile(u"style\\a.qmrr");
  CSvgHandler *second = resources.NewResourceFile(u"style\\b.qmrr");
  second->CreateStyle(u"line.red");
  first->CreateStyle(u"line.red");
  ASSERT_NE(second->GetExternalClass(u"line.red"), nullptr);
  // Set before the page is created, because a page is wired to its handlers at that moment.
  pages.SetResourceClass(&resources);
  CSvgHandler *page = pages.NewPageFile(u"picture\\p.svg");
  CSvgNodeResource *found = page->GetExternalClass(u"line.red");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, first->GetExternalClass(u"line.red")) << "the first resource listed answers";
  EXPECT_EQ(page->GetExternalClass(u"line.blue"), nullptr);
}

// A load registers the pages' scripts while a script on another thread looks a page up; both
// take the page list's lock and the engine's, and must take them in one order.
TEST_F(PageHandler, ALoadAndAScriptThatFindsAPageTakeTheLocksInOneOrder) {
  std::filesystem::create_directory(folder.Path() / "picture");
  std::ofstream(folder.Path() / "picture" / "main.svg")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg width=\"100\" height=\"100\"><rect id=\"a\" width=\"10\" height=\"10\">"
         "<script type=\"text/lua\"><![CDATA[function _ontaskview()\n"
         "  SetAttribute(\"a.fill\", \"red\")\nend]]></script></rect></svg>\n";
  CScriptParsing &engine = project.GetEventScriptParsing();
  // The engine is initialised before either thread starts, as the load registers scripts with it
  // and the other thread runs scripts in it.
  engine.Initialize(&project);
  pages.AddPageFile(u"xlink:href", u"picture\\main.svg");
  constexpr int kCalls = 50;
  // The time limit turns two threads that wait for each other's lock into a failed test.
  qm::test::FinishWithin(std::chrono::seconds(120), "the load beside the script", [&] {
    std::thread load([&] { pages.LoadAllPages(); });
    std::thread script([&] {
      // The page is named without folder and extension. It was registered before the threads
      // started, so each call can find it whether or not its file has been read yet.
      for (int i = 0; i < kCalls; ++i)
        engine.ExecuteString(u"SetAttribute('main', 'o', 'a.fill', 'red')");
    });
    load.join();
    script.join();
  });
  EXPECT_NE(engine.GetFunctionText(u"main", u"a", u"_ontaskview"), nullptr);
  int posted = 0;
  // Empties the request queue and counts the requests aimed at this page's document. One per call
  // is expected, 50 in all, so a single failed look-up would show.
  while (std::unique_ptr<ProjectRequest> request = project.PopRequest())
    posted += request->pTarget == pages.GetPageClass(u"picture\\main.svg") ? 1 : 0;
  EXPECT_EQ(posted, kCalls) << "every call found the page";
}

// Pages come and go on one thread while another walks them and looks them up.
TEST(PageHandlerThreads, ExternalPagesAddedAndDeletedWhileOthersWalk) {
  qm::ScriptedAnswerer answers;
  CQMRProject project(nullptr, true);
  CDataPageHandler &external = project.GetExternalPageHandler();
  std::atomic<bool> done{false};
  std::thread churn([&] {
    // Five names over 200 rounds, removed by pointer in even rounds and by name in odd ones. As
    // five is odd, each name meets both ways: Widget_1 goes by name at 1 and by pointer at 6.
    // Every round removes the page it added, which is why the final count is zero.
    for (int i = 0; i < 200; ++i) {
      CString name;
      name.Format(u"Widget_%d", i % 5);
      CSvgHandler *page = external.NewPageFile(name);
      if (i % 2 == 0)
        external.DestroyWidget(page);
      else
        external.DeletePageFile(name);
    }
    done = true;
  });
  // Adds and deletes a library file at the same time, against the symbol search in the main loop.
  std::thread library([&] {
    while (!done) {
      CSvgHandler *page = project.GetHmiHandler().NewHmiFile(u"library\\hmi\\h.svg");
      EXPECT_NE(page, nullptr);
      project.GetHmiHandler().DeleteHmiFile(u"library\\hmi\\h.svg");
    }
  });
  int walks = 0;
  while (!done) {
    external.ResetTrend();
    external.GetPageVariableNode(u"x");
    external.FindPageByName(u"Widget_1");
    external.GetPageClass(u"widget_2");
    project.GetHmiHandler().FindSymbolNode(u"Lamp");
    project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
    ++walks;
  }
  // Both threads are joined before the count is read and before the project they use is destroyed.
  churn.join();
  library.join();
  EXPECT_GT(walks, 0);
  EXPECT_EQ(external.GetPageCount(), 0u);
}

} // namespace
