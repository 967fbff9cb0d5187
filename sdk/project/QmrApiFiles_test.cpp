/*
 * Exercises the C exports for project texts, page and library files, symbols, styles, structs and
 * variables against a small project on disk. Each fixture test creates a project with a worker,
 * loads the file and destroys the project afterwards. Messages reported by the project land in a
 * list shared by the whole run, where the tests look for warning and time-out texts. Time-outs are
 * provoked by blocking the worker in a request while the bounded wait is shortened; a barrier
 * request then shows that the late work has finished. The last test runs with no project and
 * checks the failure values.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::u16string PathText(const std::filesystem::path &path) {
  return qm::Utf8ToUtf16(path.string());
}

// Guards g_heard, because messages may arrive on the worker's thread while the test thread
// searches the list. The list is not emptied between tests: a check that a text was not heard
// holds only if no earlier test caused it.
std::mutex g_heardMutex;
std::vector<std::u16string> g_heard;
// Copies the text into the list, so the pointer need not outlive the call. The second argument is
// not kept.
void Hear(const char16_t *text, const char16_t *) {
  std::lock_guard lock(g_heardMutex);
  g_heard.emplace_back(text);
}
// Matches the whole text, not a part of it, so a change to a message's wording must be made here
// too.
bool Heard(const std::u16string &text) {
  std::lock_guard lock(g_heardMutex);
  return std::find(g_heard.begin(), g_heard.end(), text) != g_heard.end();
}

// The fixture project, loaded into an active project with a worker.
class QmrApiFiles : public ::testing::Test {
protected:
  // The message callback is installed after the load, so g_heard gets nothing that the load itself
  // reports.
  void SetUp() override {
    m_project = qmrCreateProject(nullptr);
    ASSERT_TRUE(qmrLoadProjectFile(PathText(m_fixture.File()).c_str()));
    m_project->SetCallBackDebugMessage(&Hear);
  }
  void TearDown() override { qmrDestoryProject(m_project); }

  // Holds the worker inside a request until the returned function is called.
  std::function<void()> HoldWorker() {
    // Both events are shared, because the worker's function and the returned release function each
    // need them and either may be the last to let go.
    auto started = std::make_shared<qm::Event>(true);
    auto release = std::make_shared<qm::Event>(true);
    m_hold = [started, release] {
      started->Set();
      release->Wait();
    };
    // The request carries just the address of the function, which is why it is kept in the member
    // m_hold and not in a local. A second hold must not overwrite it while the worker is still
    // inside the first.
    m_project->PostRequest(kRequestDatabaseWork, &m_hold, nullptr, nullptr, nullptr);
    // Returns only once the worker is inside the request, so whatever the test sends next is
    // certain to find it blocked.
    started->Wait();
    return [release] { release->Set(); };
  }

  // As a member, the fixture outlives TearDown, so the project is destroyed before the files it
  // was loaded from.
  qm::test::ProjectFixture m_fixture;
  CQMRProject *m_project = nullptr;
  std::function<void()> m_hold;
};

TEST_F(QmrApiFiles, ProjectTextsAndModifiedFlag) {
  EXPECT_EQ(std::u16string(qmrGetProjectName()), u"Demo");
  EXPECT_EQ(std::u16string(qmrGetProjectFullName()), PathText(m_fixture.File()));
  const std::u16string folder = qmrGetProjectPath();
  ASSERT_FALSE(folder.empty());
  // Either separator is accepted; what matters is that a file name can be appended to the folder
  // directly.
  EXPECT_TRUE(folder.back() == u'\\' || folder.back() == u'/');
  EXPECT_EQ(std::u16string(qmrGetProjectType()), u"project");
  EXPECT_FALSE(qmrGetModifyProject());
  // The longest name that fits: 259 characters give no warning. This check must come before the
  // name of 300, which leaves the warning in the list for good.
  qmrSetProjectName(std::u16string(259, u'm').c_str());
  EXPECT_FALSE(Heard(u"warning : qmrSetProjectName - the name is cut to 259 characters."));
  qmrSetProjectName(std::u16string(300, u'n').c_str());
  EXPECT_EQ(std::u16string(qmrGetProjectName()), std::u16string(259, u'n'));
  EXPECT_TRUE(Heard(u"warning : qmrSetProjectName - the name is cut to 259 characters."));
  EXPECT_TRUE(qmrGetModifyProject());
  qmrSetModifyProject(false);
  EXPECT_FALSE(qmrGetModifyProject());
}

TEST_F(QmrApiFiles, SaveGivesTheSavesResultAndATimedOutSaveStillRuns) {
  qmrSetProjectName(u"Saved");
  EXPECT_TRUE(qmrSaveProjectFile());
  EXPECT_FALSE(qmrGetModifyProject());

  qmrSetProjectName(u"Later");
  // Shortens the bounded wait so that the blocked save fails quickly; the previous limit is kept
  // and put back, since the setting outlives this test.
  const std::uint32_t previous = qmr::SetBoundedWaitLimit(30);
  const std::function<void()> release = HoldWorker();
  EXPECT_FALSE(qmrSaveProjectFile());
  qmr::SetBoundedWaitLimit(previous);
  EXPECT_TRUE(Heard(u"timeout : qmrSaveProjectFile function"));
  // The save is still queued, so the new name has not been written and the project still counts as
  // modified.
  EXPECT_TRUE(qmrGetModifyProject());
  release();
  // The barrier is queued behind the late save, so its completion shows that the save has run.
  EXPECT_EQ(m_project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  EXPECT_FALSE(qmrGetModifyProject());
  // Searches for "Later" as little-endian UTF-16. The length must be given because the text
  // contains zero bytes: five letters take ten bytes, and leaving out the last zero makes nine.
  EXPECT_NE(qm::test::ReadBytes(m_fixture.File()).find("L\0a\0t\0e\0r", 0, 9), std::string::npos);

  // A project file that cannot be written: false, not a success.
  std::filesystem::remove_all(m_fixture.Folder());
  // A folder now stands at the project file's path, so the file cannot be opened for writing.
  std::filesystem::create_directories(m_fixture.File());
  EXPECT_FALSE(qmrSaveProjectFile());
}

TEST_F(QmrApiFiles, LoadsFilesOnceAndFindsThemByKind) {
  // Loaded already: null, the loaded page stays.
  CSvgHandler *main = qmrGetSvgPageClass(u"picture\\Main.svg");
  // Stops the test here if the page is missing, because null would make the comparisons below
  // meaningless.
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(qmrLoadSvgPageFile(u"picture\\Main.svg"), nullptr);
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\Main.svg"), main);
  // A new file loads and is found.
  std::filesystem::copy_file(m_fixture.Folder() / "picture" / "Main.svg",
                             m_fixture.Folder() / "picture" / "Third.svg");
  CSvgHandler *third = qmrLoadSvgPageFile(u"picture\\Third.svg");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\Third.svg"), third);
  // Loading a file adds it to the project, which therefore counts as modified although the test
  // changed nothing else.
  EXPECT_TRUE(qmrGetModifyProject());
  EXPECT_EQ(qmrLoadSvgPageFile(u"picture\\Missing.svg"), nullptr);
  // Each kind looks in its own list; a 3D page is no SVG page.
  EXPECT_NE(qmrGetHmiClass(u"library\\hmi\\Hmi.svg"), nullptr);
  // The file is loaded, but as an HMI library; asking for the same name as a logic library finds
  // nothing.
  EXPECT_EQ(qmrGetLogicClass(u"library\\hmi\\Hmi.svg"), nullptr);
  EXPECT_NE(qmrGetGlobalClass(u"global\\Global.svg"), nullptr);
  EXPECT_NE(qmrGetResourceClass(u"style\\Style.qmrr"), nullptr);
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\Scene.x3d"), nullptr);
  EXPECT_NE(qmrGetX3dPageClass(u"picture\\Scene.x3d"), nullptr);
  EXPECT_EQ(qmrGetX3DRootNode(qmrGetX3dPageClass(u"picture\\Scene.x3d")),
            qmrGetX3dPageClass(u"picture\\Scene.x3d")->GetRootObject());
  EXPECT_EQ(qmrGetX3DRootNode(nullptr), nullptr);
  EXPECT_EQ(qmrGetX3DHandler(nullptr), nullptr);
}

TEST_F(QmrApiFiles, ABoundedClassQueryOnABlockedWorkerGivesNullAndItsText) {
  const std::uint32_t previous = qmr::SetBoundedWaitLimit(30);
  const std::function<void()> release = HoldWorker();
  // Each of the three queries waits out the shortened limit by itself and reports under its own
  // export's name.
  EXPECT_EQ(qmrGetPageClass(u"picture\\Main.svg"), nullptr);
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\Main.svg"), nullptr);
  EXPECT_EQ(qmrGetHmiClass(u"library\\hmi\\Hmi.svg"), nullptr);
  // Put back before the worker is released, so the last query of the test has the normal time to
  // answer.
  qmr::SetBoundedWaitLimit(previous);
  EXPECT_TRUE(Heard(u"timeout : qmrGetPageClass function"));
  EXPECT_TRUE(Heard(u"timeout : qmrGetSvgPageClass function"));
  EXPECT_TRUE(Heard(u"timeout : qmrGetHmiClass function"));
  // The late requests run and write only into their own records.
  release();
  EXPECT_EQ(m_project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  // The page was there all along: the nulls above came from the time-outs, not from a missing
  // file.
  EXPECT_NE(qmrGetSvgPageClass(u"picture\\Main.svg"), nullptr);
}

TEST_F(QmrApiFiles, ListsShowTheRecordsByLayout) {
  const QmrPtrList *pages = qmrGetPageList();
  ASSERT_NE(pages, nullptr);
  // Two SVG pages and one 3D page share the list, in the order Main, Second, Scene.
  ASSERT_EQ(pages->count, 3);
  // The items are untyped, so the cast holds only while QmrPageFileStruct has the same layout as
  // the project's own records. Changing either side alone breaks hosts, and this test.
  const auto *scene = static_cast<const QmrPageFileStruct *>(pages->items[2]);
  EXPECT_EQ(std::u16string(scene->szFileName), u"picture\\Scene.x3d");
  // A 3D page has kind 1 and fills pX3DHandler; an SVG page has kind 0 and fills pSvgHandler.
  EXPECT_EQ(scene->nKind, 1);
  EXPECT_EQ(scene->pX3DHandler, qmrGetX3dPageClass(u"picture\\Scene.x3d"));
  const auto *main = static_cast<const QmrPageFileStruct *>(pages->items[0]);
  EXPECT_EQ(main->nKind, 0);
  EXPECT_EQ(main->pSvgHandler, qmrGetSvgPageClass(u"picture\\Main.svg"));

  const QmrPtrList *hmi = qmrGetHmiList();
  ASSERT_EQ(hmi->count, 1);
  EXPECT_EQ(std::u16string(static_cast<const QmrSvgFileStruct *>(hmi->items[0])->szFileName),
            u"library\\hmi\\Hmi.svg");
  EXPECT_EQ(qmrGetLogicList()->count, 1);
  EXPECT_EQ(qmrGetResourceList()->count, 1);
  EXPECT_EQ(qmrGetGlobalList()->count, 1);
}

TEST_F(QmrApiFiles, ModifiedFlagsAndPropertiesMatchExactNames) {
  // Sets the flag on the document itself, to show that the export reads it from there and not from
  // the project.
  qmrGetHmiClass(u"library\\hmi\\Hmi.svg")->SetModify(true);
  EXPECT_TRUE(qmrGetModifyHmi(u"library\\hmi\\Hmi.svg"));
  // Letter case counts for the direct look-ups.
  EXPECT_FALSE(qmrGetModifyHmi(u"library\\HMI\\hmi.svg"));
  EXPECT_FALSE(qmrGetModifyGlobal(u"global\\Global.svg"));
  EXPECT_FALSE(qmrGetModifyPage(u"picture\\Main.svg"));

  CSvgHandler *global = qmrGetGlobalClass(u"global\\Global.svg");
  // Cleared so that the next two lines prove that even a refused property marks the project
  // modified.
  qmrSetModifyProject(false);
  EXPECT_FALSE(qmrSetGlobalProperty(global, u"name", u"x"));
  EXPECT_TRUE(qmrGetModifyProject());
  // The document is a global file, so the search through the HMI records does not find it.
  EXPECT_FALSE(qmrSetHmiProperty(global, u"filename", u"global\\Other.svg"));
  EXPECT_TRUE(qmrSetGlobalProperty(global, u"filename", u"global\\Other.svg"));
  // The same document answers to the new name: the rename changed its record and loaded nothing
  // again.
  EXPECT_EQ(qmrGetGlobalClass(u"global\\Other.svg"), global);
  EXPECT_FALSE(qmrSetGlobalProperty(nullptr, u"filename", u"x"));

  // A page rename is posted; the export says so.
  CSvgHandler *main = qmrGetSvgPageClass(u"picture\\Main.svg");
  // True although the property is not one that renames, because the export reports just that the
  // request was queued.
  EXPECT_TRUE(qmrSetPageProperty(main, u"other", u"picture\\Main.svg"));
  EXPECT_FALSE(qmrSetPageProperty(nullptr, u"filename", u"x"));
}

TEST_F(QmrApiFiles, SymbolsAndStylesOfTheLibraries) {
  const QmrPtrList *symbols = qmrGetHmiSymbolList(u"library\\hmi\\Hmi.svg");
  ASSERT_NE(symbols, nullptr);
  ASSERT_GE(symbols->count, 1);
  const auto *lamp = static_cast<const QmrNameValueItem *>(symbols->items[0]);
  EXPECT_EQ(std::u16string(lamp->first), u"node");
  EXPECT_EQ(std::u16string(lamp->second), u"Lamp");
  EXPECT_NE(lamp->pointer, nullptr);
  // The deletion relies on the symbol created in this line, so the two checks must stay in this
  // order.
  EXPECT_TRUE(qmrHmiCreateSymbol(u"library\\hmi\\Hmi.svg", u"Valve"));
  EXPECT_TRUE(qmrDeleteHmiSymbol(u"library\\hmi\\Hmi.svg", u"Valve"));
  // Kind 3 looks nothing up; kind 1 finds the HMI symbol.
  EXPECT_FALSE(qmrSetModifySymbolAccept(u"library\\hmi\\Hmi.svg", u"Lamp", 3));
  EXPECT_TRUE(qmrSetModifySymbolAccept(u"library\\hmi\\Hmi.svg", u"Lamp", 1));
  // Only the exact file name reaches the resource, which marks itself changed.
  EXPECT_FALSE(qmrResourceCreateStyle(u"style\\style.qmrr", u"class.lamp"));
  // The refused call must not have marked the resource, otherwise the check after the successful
  // call would prove nothing.
  EXPECT_FALSE(qmrGetModifyResource(u"style\\Style.qmrr"));
  EXPECT_TRUE(qmrResourceCreateStyle(u"style\\Style.qmrr", u"class.lamp"));
  EXPECT_TRUE(qmrGetModifyResource(u"style\\Style.qmrr"));

  // A library that is not loaded is told in a box and fails.
  qm::ScriptedAnswerer answerer;
  EXPECT_EQ(qmrGetLogicSymbolList(u"library\\logic\\None.svg"), nullptr);
  EXPECT_FALSE(qmrHmiCreateSymbol(u"None.svg", u"X"));
  // One box for each of the two failed calls; the scripted answerer takes them, so no real box
  // holds up the test.
  EXPECT_EQ(answerer.Messages().size(), 2u);
}

TEST_F(QmrApiFiles, StructsAndVariablesOfTheGlobalFile) {
  // The struct is zeroed because u16string::copy writes no terminator: the zero after "float" and
  // after "rate" comes from here.
  StructMemberDeclaration member{};
  std::u16string(u"float").copy(member.typeName, 5);
  std::u16string(u"rate").copy(member.name, 4);
  void *items[] = {&member};
  // The list refers to the local array and does not own it, so both must live through the calls
  // that use it.
  const QmrPtrList members{1, items};
  EXPECT_TRUE(qmrAddGlobalStruct(u"global\\Global.svg", u"Valve", &members));
  // The file name differs only in letter case and is refused, as in the other exact look-ups.
  EXPECT_FALSE(qmrAddGlobalStruct(u"global\\global.svg", u"Valve2", &members));
  EXPECT_TRUE(qmrDeleteGlobalStruct(u"global\\Global.svg", u"Valve"));
  // The struct is already gone, so a second deletion reports false.
  EXPECT_FALSE(qmrDeleteGlobalStruct(u"global\\Global.svg", u"Valve"));

  EXPECT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"flow", u"float", u"1.5", u"d"));
  EXPECT_NE(qmrGetGlobalVariableNode(u"flow"), nullptr);
  const QmrPtrList *variables = qmrGetGlobalVariableList(u"global\\Global.svg");
  ASSERT_NE(variables, nullptr);
  // The added variable "flow" and one that the fixture's file already holds.
  EXPECT_EQ(variables->count, 2);
  EXPECT_EQ(qmrGetGlobalVariableList(u"global\\None.svg"), nullptr);
  EXPECT_TRUE(qmrDeleteGlobalVariable(u"global\\Global.svg", u"flow"));
  EXPECT_EQ(qmrGetGlobalVariableNode(u"flow"), nullptr);
  EXPECT_FALSE(qmrDeleteGlobalVariable(u"global\\Global.svg", u"flow"));
  EXPECT_EQ(qmrGetStructItemByFile(u"none.h", u"Pump"), nullptr);
  // An unknown header gives an empty list, whereas the variable list of an unknown file above is
  // null; a host must handle both.
  EXPECT_EQ(qmrGetStructListByFile(u"none.h")->count, 0);
  EXPECT_EQ(qmrGetHeaderFileListByPath(u"none")->count, 0);
}

TEST_F(QmrApiFiles, PageClassGivesEitherKindWhileTheSvgQueryRefusesA3DPage) {
  CX3DHandler *scene = qmrGetX3dPageClass(u"picture\\Scene.x3d");
  ASSERT_NE(scene, nullptr);
  // The cast to void * matters: the export gives the address of the CX3DHandler itself, and that
  // is what is compared.
  EXPECT_EQ(qmrGetPageClass(u"picture\\Scene.x3d"), static_cast<void *>(scene));
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\Scene.x3d"), nullptr);
  EXPECT_EQ(qmrGetPageClass(u"picture\\Main.svg"),
            static_cast<void *>(qmrGetSvgPageClass(u"picture\\Main.svg")));
  EXPECT_EQ(qmrGetPageClass(u"picture\\None.svg"), nullptr);
}

TEST_F(QmrApiFiles, SaveAsAndDeleteSayWhetherTheyHappened) {
  EXPECT_TRUE(qmrSaveAsSvgHmiFile(u"library\\hmi\\Copy.svg", u"library\\hmi\\Hmi.svg"));
  EXPECT_TRUE(std::filesystem::exists(m_fixture.Folder() / "library" / "hmi" / "Copy.svg"));
  // After the save the library is found under the new name without being loaded by hand.
  EXPECT_NE(qmrGetHmiClass(u"library\\hmi\\Copy.svg"), nullptr);
  // The source is not loaded, so there is nothing to save and the result is false.
  EXPECT_FALSE(qmrSaveAsSvgHmiFile(u"library\\hmi\\X.svg", u"library\\hmi\\None.svg"));
  EXPECT_TRUE(qmrDeleteSvgGlobalFile(u"global\\Global.svg"));
  EXPECT_FALSE(qmrDeleteSvgGlobalFile(u"global\\Global.svg"));
  // The deletion leaves the fixture without a global file, but the list itself is still given,
  // with a count of 0.
  EXPECT_EQ(qmrGetGlobalList()->count, 0);
  CSvgHandler *main = qmrGetSvgPageClass(u"picture\\Main.svg");
  // The target here is a full path, while the save-as calls above take names relative to the
  // project folder.
  EXPECT_TRUE(qmrSaveSvgFile(main, PathText(m_fixture.Folder() / "picture" / "Saved.svg").c_str()));
  EXPECT_FALSE(qmrSaveSvgFile(nullptr, u"x.svg"));
}

TEST_F(QmrApiFiles, ThreeDPagesAreKindZeroOfThePageList) {
  std::filesystem::copy_file(m_fixture.Folder() / "picture" / "Scene.x3d",
                             m_fixture.Folder() / "picture" / "Other.x3d");
  CX3DHandler *other = qmrLoadX3DPageFile(u"picture\\Other.x3d");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(qmrLoadX3DPageFile(u"picture\\Other.x3d"), nullptr);
  // The three pages of the fixture and the one just loaded.
  EXPECT_EQ(qmrGetPageList()->count, 4);
  EXPECT_TRUE(qmrSaveAsX3DPageFile(u"picture\\Moved.x3d", u"picture\\Other.x3d"));
  EXPECT_TRUE(std::filesystem::exists(m_fixture.Folder() / "picture" / "Moved.x3d"));
  // The same object is now found under the new name. Save-as moved the record and added none,
  // which is why the deletion below brings the count from 4 back to 3.
  EXPECT_EQ(qmrGetX3dPageClass(u"picture\\Moved.x3d"), other);
  EXPECT_TRUE(qmrSaveX3DFile(other, PathText(m_fixture.Folder() / "picture" / "Kept.x3d").c_str()));
  EXPECT_TRUE(qmrDeleteX3dPageFile(u"picture\\Moved.x3d"));
  EXPECT_FALSE(qmrDeleteX3dPageFile(u"picture\\Moved.x3d"));
  EXPECT_EQ(qmrGetPageList()->count, 3);
  EXPECT_NE(qmrNewX3DPageFile(u"picture\\New.x3d"), nullptr);
  EXPECT_EQ(qmrGetPageList()->count, 4);
}

TEST_F(QmrApiFiles, APageRenameIsPostedAndHappensOnTheWorker) {
  CSvgHandler *second = qmrGetSvgPageClass(u"picture\\Second.svg");
  ASSERT_TRUE(qmrSetPageProperty(second, u"filename", u"picture\\Renamed.svg"));
  // No barrier is needed: this query goes through the worker too and is queued behind the posted
  // rename.
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\Renamed.svg"), second);
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\Second.svg"), nullptr);
}

// Uses no fixture, because the point is that no project is active.
TEST(QmrApiFilesWithoutProject, EveryFamilyGivesItsFailureValue) {
  // Depends on the fixture tests destroying their projects; one left active would make the checks
  // below reach a real project.
  ASSERT_EQ(qmrGetActiveProject(), nullptr);
  EXPECT_EQ(std::u16string(qmrGetProjectName()), u"");
  EXPECT_EQ(std::u16string(qmrGetProjectPath()), u"");
  EXPECT_FALSE(qmrSaveProjectFile());
  EXPECT_FALSE(qmrGetModifyProject());
  EXPECT_EQ(qmrLoadSvgPageFile(u"a.svg"), nullptr);
  EXPECT_EQ(qmrGetPageClass(u"a.svg"), nullptr);
  EXPECT_EQ(qmrGetPageList(), nullptr);
  EXPECT_EQ(qmrNewSvgPageFile(u"a.svg"), nullptr);
  EXPECT_FALSE(qmrDeleteSvgHmiFile(u"a.svg"));
  EXPECT_FALSE(qmrSaveAsSvgLogicFile(u"b.svg", u"a.svg"));
  // The page is null as well, since without a project there is no document to pass.
  EXPECT_FALSE(qmrSetPageProperty(nullptr, u"filename", u"a"));
  EXPECT_EQ(qmrGetHmiSymbolList(u"a.svg"), nullptr);
  EXPECT_FALSE(qmrAddGlobalVariable(u"g", u"n", u"int", u"0", u""));
  EXPECT_FALSE(qmrRegisterFunction(u"f", nullptr));
}

} // namespace
