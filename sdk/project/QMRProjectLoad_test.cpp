/*
 * Runs the loading side of a project against a fixture folder with recording script engines in
 * place of real ones. Most tests share a class that makes its project the active one, registers
 * the fixture's files on request and then looks at the disk, the flags and the reports. They
 * follow autosave copies, changes made during a run, file requests by kind and the global scripts.
 * The remaining tests use a project of their own for a complete load, for closing and for the way
 * of messages to the host and the debug window.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/Xml.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm::test::ReadBytes;

CString PathText(const fs::path &path) {
  return CString(qm::Utf8ToUtf16(path.string()));
}

class ProjectFilesTest : public ::testing::Test {
protected:
  ProjectFilesTest() {
    // The recording engines go in first, so whatever the project registers afterwards lands in the
    // log.
    InstallRecordingEngines(project, log);
    SetActiveProject(&project);
    project.SetProjectPath(PathText(fixture.Folder()));
  }
  ~ProjectFilesTest() override {
    // The pages are removed while the project is still the active one. The global pointer is
    // cleared next, because the project itself is destroyed only after this body.
    project.GetPageHandler().RemoveAllPages();
    SetActiveProject(nullptr);
  }
  // The fixture's files registered and its pages read, as a load does.
  void ReadPages() {
    qm::XmlDocument document;
    // A fatal assertion in a helper ends the helper only; the calling test goes on.
    ASSERT_EQ(document.LoadFile(PathText(fixture.File())), qm::XmlLoadStatus::Ok);
    ASSERT_TRUE(project.ParseProjectFile(document.Root()));
    project.SetProjectFileName(PathText(fixture.File()));
    project.GetPageHandler().SetFolder(project.GetProjectPath());
    project.GetPageHandler().LoadAllPages();
    // Reading may leave marks, so the project and each page start as unmodified. A page record may
    // have no SVG document, hence the null test.
    project.SetModifyProject(false);
    for (const auto &record : project.GetPageHandler().GetPageList())
      if (record->pSvgHandler)
        record->pSvgHandler->SetModify(false);
  }

  // Members are destroyed in reverse order: the project goes first, while the log its engines
  // write to and the fixture's folder still exist.
  qm::ScriptedAnswerer answers;
  const qm::test::ProjectFixture fixture;
  EngineLog log;
  CQMRProject project;
};

TEST_F(ProjectFilesTest, AutosaveWritesTheCopiesOfWhatIsModifiedOnly) {
  ReadPages();
  // With nothing modified, autosave answers false and does not write the project's copy either.
  EXPECT_FALSE(project.AutoSave());
  EXPECT_FALSE(fs::exists(fixture.Folder() / "Demo.qmrp~"));

  CSvgHandler *main = project.GetPageHandler().GetPageClass(u"picture\\Main.svg");
  ASSERT_NE(main, nullptr);
  // One modified page is enough: its own copy and the project's copy appear, while the unmodified
  // second page gets none.
  main->SetModify(true);
  EXPECT_TRUE(project.AutoSave());
  EXPECT_TRUE(fs::exists(fixture.Folder() / "picture" / "Main.svg~"));
  EXPECT_FALSE(fs::exists(fixture.Folder() / "picture" / "Second.svg~"));
  // The project file itself was not changed, so its copy equals the original byte for byte.
  EXPECT_EQ(ReadBytes(fixture.Folder() / "Demo.qmrp~"), ReadBytes(fixture.File()));
  // The copies are no save: a close still sees the edits.
  EXPECT_TRUE(main->GetModify());
  EXPECT_TRUE(project.GetModifyProject());
  EXPECT_FALSE(project.GetAutoSave());
  // A real save removes the page's copy.
  ASSERT_TRUE(main->SaveSvgFile(nullptr));
  EXPECT_FALSE(fs::exists(fixture.Folder() / "picture" / "Main.svg~"));
}

// A run's changes stay out of the files: a script's attribute write marks nothing, so neither
// autosave nor the project save (request 117) writes a page; a page the user changed and saves
// after the run says in the reports that it keeps the run's values.
TEST_F(ProjectFilesTest, ARunsChangesReachNoFileThroughAutosaveOrTheProjectSave) {
  ReadPages();
  const fs::path mainFile = fixture.Folder() / "picture" / "Main.svg";
  // The bytes are kept from before the run, so a page or project file rewritten with other content
  // shows up below.
  const std::string mainBytes = ReadBytes(mainFile);
  const std::string projectBytes = ReadBytes(fixture.File());
  CSvgHandler *main = project.GetPageHandler().GetPageClass(u"picture\\Main.svg");
  ASSERT_NE(main, nullptr);
  // The runtime flag surrounds the write, which makes it a change of the run and not an edit by
  // the user.
  project.SetRuntimeFlag(true);
  ASSERT_TRUE(main->SetObjectAttribute(u"lamp.width", u"99"));
  project.SetRuntimeFlag(false);
  EXPECT_FALSE(main->GetModify());
  EXPECT_FALSE(project.GetModifyProject());
  EXPECT_FALSE(project.AutoSave());
  EXPECT_FALSE(fs::exists(fixture.Folder() / "picture" / "Main.svg~"));
  const RequestOutcome saved =
      project.SendRequest(kRequestSaveProject, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(saved.state, RequestState::Done);
  EXPECT_EQ(ReadBytes(fixture.File()), projectBytes);
  EXPECT_EQ(ReadBytes(mainFile), mainBytes);
  // The project remembers after the run has ended that its documents hold run values; the report
  // further down depends on this.
  EXPECT_TRUE(project.GetRunValuesHeld());

  // Marks the page as a user's edit would. The save is allowed, but the last report has to mention
  // the run's values.
  main->SetModify(true);
  ASSERT_TRUE(main->SaveSvgFile(nullptr));
  const std::vector<CString> reports = ReportTexts(project);
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().Find(u"saved with the values of the run"), -1)
      << qm::ToUtf8(reports.back());
  // A project opened again holds no values of a run.
  project.CloseProject();
  EXPECT_FALSE(project.GetRunValuesHeld());
}

// A global of a struct type counted at run time is no edit of the global file: the loaded
// project marks nothing, autosave writes no copy of it and the file keeps its initial text.
TEST(ProjectStructGlobalTest, ALiveStructGlobalLeavesItsFileAsDesigned) {
  qm::ScriptedAnswerer answers;
  const qm::test::ProjectFixture fixture;
  const fs::path globalFile = fixture.Folder() / "global" / "Global.svg";
  std::string text = ReadBytes(globalFile);
  const std::string level = "<pg-attribute type=\"int\" variable=\"level\" initial=\"7\"/>";
  // Without a match the position would be npos and replace would throw, so a changed fixture stops
  // the test here.
  ASSERT_NE(text.find(level), std::string::npos);
  // Adds a variable of the struct type Pump behind the int variable; its initial text lists the
  // member values separated by a comma.
  text.replace(text.find(level), level.size(),
               level + "\n\t<pg-attribute type=\"Pump\" variable=\"m1\" initial=\"20.5,5\"/>");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the load reads it.
  std::ofstream(globalFile, std::ios::binary) << text;
  EngineLog log;
  CQMRProject project;
  InstallRecordingEngines(project, log);
  SetActiveProject(&project);
  // This goes through the real LoadProject, unlike ReadPages, because the flags it leaves behind
  // are part of what is tested.
  ASSERT_TRUE(project.LoadProject(PathText(fixture.File())));
  CSvgHandler *globals = project.GetGlobalHandler().GetGlobalClass(u"global\\Global.svg");
  ASSERT_NE(globals, nullptr);
  auto *m1 = dynamic_cast<CSvgNodePgAttribute *>(globals->GetVariableFromMapList(u"m1"));
  ASSERT_NE(m1, nullptr);
  EXPECT_FALSE(globals->GetModify());
  project.SetRuntimeFlag(true);
  // Changes one member of the struct while the runtime flag is set. The live value moves, but the
  // file must keep its initial text.
  ASSERT_TRUE(m1->SetValueByName(u"count", u"499", false));
  project.SetRuntimeFlag(false);
  EXPECT_FALSE(globals->GetModify());
  EXPECT_FALSE(project.GetModifyProject());
  EXPECT_FALSE(project.AutoSave());
  EXPECT_FALSE(fs::exists(fixture.Folder() / "global" / "Global.svg~"));
  EXPECT_EQ(ReadBytes(globalFile), text);
  // The project is closed while it is still the active one; only then is the global pointer
  // cleared.
  project.CloseActiveProject();
  SetActiveProject(nullptr);
}

TEST_F(ProjectFilesTest, FileRequestsByKind) {
  project.GetPageHandler().SetFolder(project.GetProjectPath());
  project.GetResourceHandler().SetFolder(project.GetProjectPath());
  project.GetHmiHandler().SetFolder(project.GetProjectPath());
  // The kind travels as a pointer to an int. any_cast throws when the type does not match, so even
  // a refused request has to answer with a null CSvgHandler pointer and not with an empty result.
  const auto load = [&](int kind, const char16_t *name) {
    const auto outcome = project.SendRequest(kRequestLoadFile, &kind, name, nullptr, nullptr);
    return std::any_cast<CSvgHandler *>(outcome.result);
  };
  ASSERT_NE(load(0, u"picture\\Second.svg"), nullptr);
  CSvgHandler *style = load(3, u"style\\Style.qmrr");
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(project.GetModifyProject());
  CSvgHandler *hmi = load(1, u"library\\hmi\\Hmi.svg");
  ASSERT_NE(hmi, nullptr);
  // Cleared so that the next check shows that kind 7, which does not exist, is refused before
  // anything is marked.
  project.SetModifyProject(false);
  EXPECT_EQ(load(7, u"style\\Style.qmrr"), nullptr);
  EXPECT_FALSE(project.GetModifyProject());

  const auto find = [&](int kind, const char16_t *name) {
    const auto outcome = project.SendRequest(kRequestGetHandler, &kind, name, nullptr, nullptr);
    return std::any_cast<CSvgHandler *>(outcome.result);
  };
  // Style names must match in case, whereas hmi and page names are found in any case. None of
  // these look-ups marks the project.
  EXPECT_EQ(find(3, u"style\\Style.qmrr"), style);
  EXPECT_EQ(find(3, u"style\\style.qmrr"), nullptr);
  EXPECT_EQ(find(1, u"LIBRARY\\hmi\\hmi.svg"), hmi);
  EXPECT_NE(find(0, u"picture\\second.svg"), nullptr);
  EXPECT_EQ(find(9, u"picture\\Second.svg"), nullptr);
  EXPECT_FALSE(project.GetModifyProject());

  const int page = 0;
  // The new name comes first and the current one second, the same order as in SaveAsFileOfKind.
  project.SendRequest(kRequestSaveAsFile, &page, u"picture\\Renamed.svg", u"picture\\Second.svg",
                      nullptr);
  EXPECT_TRUE(project.GetModifyProject());
  EXPECT_TRUE(fs::exists(fixture.Folder() / "picture" / "Renamed.svg"));

  // Request 117 writes the project file and answers whether it could.
  project.SetProjectFileName(PathText(fixture.Folder() / "Saved.qmrp"));
  EXPECT_TRUE(std::any_cast<bool>(
      project.SendRequest(kRequestSaveProject, nullptr, nullptr, nullptr, nullptr).result));
  EXPECT_FALSE(project.GetModifyProject());
  EXPECT_TRUE(fs::exists(fixture.Folder() / "Saved.qmrp"));
  // The folder "none" does not exist, so the file cannot be written and the request answers false.
  project.SetProjectFileName(PathText(fixture.Folder() / "none" / "Saved.qmrp"));
  EXPECT_FALSE(std::any_cast<bool>(
      project.SendRequest(kRequestSaveProject, nullptr, nullptr, nullptr, nullptr).result));
}

TEST_F(ProjectFilesTest, GlobalScriptsRegisterLineByLine) {
  // Mixes Windows line ends, a character of three UTF-8 bytes and a last line without a line end.
  // The engine must receive plain line feeds, the character intact and a line feed after "end".
  std::ofstream(fixture.Folder() / "global" / "LuaScript.lua", std::ios::binary)
      << "function Twice(x)\r\n  return 2 * x -- \xEC\x9E\xAC\r\nend";
  EXPECT_TRUE(project.LoadGlobalLuaScript());
  EXPECT_TRUE(project.LoadGlobalJavaScript());
  const std::vector<EngineCall> globals = log.Only("global");
  ASSERT_EQ(globals.size(), 2u);
  EXPECT_EQ(globals[0].engine, "event");
  EXPECT_EQ(globals[0].text, "function Twice(x)\n  return 2 * x -- \xEC\x9E\xAC\nend\n");
  EXPECT_EQ(globals[1].engine, "js");
  EXPECT_EQ(globals[1].text, "function twice(x) {\n  return 2 * x;\n}\n");
  const std::vector<CString> reports = ReportTexts(project);
  EXPECT_EQ(reports, (std::vector<CString>{u"info - LuaScript.lua register complete.",
                                           u"info - JScript.js register complete."}));

  // Makes the engine refuse the script. The call still returns true because the file was read, and
  // only the report says that it failed.
  log.failing.insert("global");
  EXPECT_TRUE(project.LoadGlobalLuaScript());
  EXPECT_EQ(ReportTexts(project).back(), u"error - LuaScript.lua register failed.");
  fs::remove(fixture.Folder() / "global" / "JScript.js");
  // A missing script returns false and adds no report, so the count stays at two from the first
  // round and one from the refusal.
  EXPECT_FALSE(project.LoadGlobalJavaScript());
  EXPECT_EQ(ReportTexts(project).size(), 3u);
}

// Kept at file level because the callback is a plain function and carries no pointer to a test
// object.
std::vector<std::string> g_hostMessages;

void RecordMessage(const char16_t *message, const char16_t *extra) {
  g_hostMessages.push_back(qm::Utf16ToUtf8(message) + "|" + qm::Utf16ToUtf8(extra));
}

// The one project object serves project after project: the run time of the project closed does
// not carry into the next.
TEST(ProjectCloseTest, TheRunTimeStartsAgainAtZero) {
  CQMRProject project;
  project.SetTimeMode(ProjectTimeMode::Elapsed);
  project.SetProjectTimeCounter(12345);
  // The time is the counter multiplied by 10000, so 12345 gives 123450000.
  EXPECT_EQ(project.GetCurrentTime(), 12345ull * 10000);
  project.CloseProject();
  EXPECT_EQ(project.GetCurrentTime(), 0ull);
}

TEST(ProjectReportTest, MessagesReachTheHostAndTheShownDebugWindow) {
  FakeWindows windows;
  CQMRProject project;
  // The list outlives a single test, so it is emptied before use.
  g_hostMessages.clear();
  // No callback is set yet, so this message never reaches the host's list.
  project.ReportMessage(u"before", u"");
  project.SetCallBackDebugMessage(RecordMessage);
  project.ReportMessage(u"first", u"#a");
  EXPECT_EQ(g_hostMessages, std::vector<std::string>{"first|#a"});
  // Hiding a window that was never shown must not create one.
  project.ShowDebugMessage(false);
  EXPECT_EQ(windows.debugWindows, 0);
  project.ShowDebugMessage(true);
  project.ReportMessage(u"second", u"");
  project.ShowDebugMessage(false);
  // Sent while the window is hidden: the host gets it and the window does not.
  project.ReportMessage(u"hidden", u"");
  project.ShowDebugMessage(true);
  project.AppendDebugText(u"window only");
  // Showing the window again uses the one already made. The host has "first", "second" and
  // "hidden"; the text appended directly went to the window alone.
  EXPECT_EQ(windows.debugWindows, 1);
  EXPECT_EQ(windows.debugTexts, (std::vector<CString>{u"second", u"window only"}));
  EXPECT_EQ(g_hostMessages.size(), 3u);
}

} // namespace
