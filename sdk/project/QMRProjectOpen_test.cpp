/*
 * Opens, saves, autosaves and closes a project that lies in a folder on disk, then checks what the
 * project, its document handlers and its script engines hold afterwards. Loading goes through
 * SendRequest, so the request path is exercised together with the loader. Recording engines write
 * their calls into a shared log, from which the order of start and registration is read. Questions
 * put to the user are answered from a script, so an answer has to be pushed before the load that
 * asks. Tests that need a different project file decode its UTF-16 text, edit it and write it
 * back.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/CacheDB.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm::test::ReadBytes;

// Reads the path's bytes as UTF-8, so that paths compare equal to the UTF-16 texts the project
// returns.
CString PathText(const fs::path &path) {
  return CString(qm::Utf8ToUtf16(path.string()));
}

class ProjectOpenTest : public ::testing::Test {
protected:
  // The engines go in before any load, because loading starts them and registers scripts with
  // them.
  ProjectOpenTest() {
    InstallRecordingEngines(project, log);
    SetActiveProject(&project);
  }
  // Closes while this project is still the active one, then clears the global pointer so that it
  // does not outlive the project it names.
  ~ProjectOpenTest() override {
    project.CloseActiveProject();
    SetActiveProject(nullptr);
  }
  // A refused or timed out request carries an empty result, so the cast throws instead of
  // returning false; false means that the loader itself failed.
  bool Load(const fs::path &file) {
    // The request carries only a pointer to the text, so the string stays in a local until the
    // call returns.
    const std::u16string name = PathText(file).GetString();
    return std::any_cast<bool>(
        project.SendRequest(kRequestLoadProject, name.c_str(), nullptr, nullptr, nullptr).result);
  }
  // The project file with its name attribute changed, written as a "~" copy.
  void WriteCopyNamed(const char16_t *name) {
    std::u16string text;
    const std::string bytes = ReadBytes(fixture.File());
    // Starts after the two bytes of the byte order mark and joins each pair low byte first: 0x44
    // 0x00 becomes D. Going through unsigned char keeps a byte above 0x7F from spreading its sign
    // over the high half.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8));
    // The quotes belong to the match, hence six characters for a name of four. Without a match the
    // position is npos and replace throws.
    const std::size_t at = text.find(u"\"Demo\"");
    text.replace(at, 6, u"\"" + std::u16string(name) + u"\"");
    // Binary mode keeps line ends as they are; a translated 0x0A would shift every following pair
    // of bytes.
    std::ofstream out(fixture.Folder() / "Demo.qmrp~", std::ios::binary);
    out << "\xFF\xFE";
    for (const char16_t c : text)
      out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
  }
  // Leaves out the register calls, which the load test looks up by page and function instead.
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    for (const EngineCall &call : log.calls)
      if (call.op == "initialize" || call.op == "global")
        ops.push_back(call.engine + " " + call.op);
    return ops;
  }

  // Members are destroyed in reverse order, so the project goes first, while the log its engines
  // write to and the folder it was loaded from still exist.
  qm::ScriptedAnswerer answers;
  const qm::test::ProjectFixture fixture;
  EngineLog log;
  CQMRProject project;
};

TEST_F(ProjectOpenTest, TheFixtureLoadsInOrderAndSavesBackByteForByte) {
  ASSERT_TRUE(Load(fixture.File()));
  EXPECT_TRUE(project.GetOpen());
  EXPECT_FALSE(project.GetModifyProject());
  EXPECT_EQ(project.GetProjectName(), u"Demo");
  EXPECT_EQ(project.GetProjectFileName(), PathText(fixture.File()));
  // A path taken from the file's own folder ends in a slash; one given by pg-path ends in a
  // backslash, as the pg-path test shows.
  EXPECT_EQ(project.GetProjectPath(), PathText(fixture.Folder()) + u"/");
  EXPECT_EQ(project.GetTimeMode(), ProjectTimeMode::Elapsed);
  EXPECT_TRUE(project.GetCacheDB().IsOpened());
  EXPECT_TRUE(fs::exists(fixture.Folder() / "db" / "quilmlar.db"));
  // Engines first, then the global scripts, then the pages' own functions.
  const std::vector<std::string> expected = {"event initialize", "task initialize", "js initialize",
                                             "event global", "js global"};
  EXPECT_EQ(Ops(), expected);
  // Main has a function of the same name in both languages, so each engine must have registered
  // its own, in whatever order.
  bool lua = false, js = false;
  for (const EngineCall &call : log.Only("register")) {
    lua = lua || (call.engine == "event" && call.page == "Main" && call.function == "_onclick");
    js = js || (call.engine == "js" && call.page == "Main" && call.function == "_onclick");
  }
  EXPECT_TRUE(lua);
  EXPECT_TRUE(js);
  const std::vector<CString> reports = ReportTexts(project);
  EXPECT_NE(std::find(reports.begin(), reports.end(), u"info - LuaScript.lua register complete."),
            reports.end());
  EXPECT_NE(project.GetPageHandler().GetPageClass(u"picture\\Main.svg"), nullptr);
  EXPECT_NE(project.GetHmiHandler().GetHmiClass(u"library\\hmi\\Hmi.svg"), nullptr);
  EXPECT_NE(project.GetLogicHandler().GetLogicClass(u"library\\logic\\Logic.svg"), nullptr);
  EXPECT_NE(project.GetGlobalHandler().GetGlobalClass(u"global\\Global.svg"), nullptr);
  EXPECT_NE(project.GetResourceHandler().GetResourceClass(u"style\\Style.qmrr"), nullptr);
  ASSERT_EQ(project.GetRuntimeWindowList().size(), 1u);

  const fs::path saved = fixture.Folder() / "Saved.qmrp";
  ASSERT_TRUE(project.SaveProject(PathText(saved)));
  EXPECT_EQ(ReadBytes(saved), ReadBytes(fixture.File()));

  // A page saved under a new name keeps the case it was given.
  const int page = 0;
  // The kind travels as the address of a number, which ExecuteFile reads back from the first slot;
  // the variable has to live until the call returns.
  project.SendRequest(kRequestSaveAsFile, &page, u"picture\\NewCase.svg", u"picture\\Second.svg",
                      nullptr);
  ASSERT_TRUE(project.SaveProject(PathText(saved)));
  const std::string text = ReadBytes(saved);
  std::string narrow;
  // The low byte of each unit is enough to find an ASCII path, and the search minds case, so a
  // lowered name would not be found.
  for (std::size_t i = 2; i < text.size(); i += 2)
    narrow.push_back(text[i]);
  EXPECT_NE(narrow.find("picture\\NewCase.svg"), std::string::npos);
}

TEST_F(ProjectOpenTest, TheTemporaryCopyIsOfferedYesAndNo) {
  WriteCopyNamed(u"FromCopy");
  answers.Push(qm::IDNO);
  ASSERT_TRUE(Load(fixture.File()));
  ASSERT_FALSE(answers.Messages().empty());
  // The first load answers No: the project file is read and the project counts as unmodified.
  EXPECT_EQ(answers.Messages()[0].text, u"임시저장 파일이 있습니다. 불러오시겠습니까?");
  EXPECT_EQ(project.GetProjectName(), u"Demo");
  EXPECT_FALSE(project.GetModifyProject());
  // Closing deletes the project's copy; a copy written again is read on Yes.
  project.CloseActiveProject();
  EXPECT_FALSE(fs::exists(fixture.Folder() / "Demo.qmrp~"));
  WriteCopyNamed(u"FromCopy");
  answers.Push(qm::IDYES);
  ASSERT_TRUE(Load(fixture.File()));
  EXPECT_EQ(project.GetProjectName(), u"FromCopy");
  // What is in memory now differs from the project file, so the project counts as modified.
  EXPECT_TRUE(project.GetModifyProject());
  EXPECT_FALSE(project.GetAutoSave());
  // The name stays that of the project file, not of the copy, so a later save request writes to
  // the real file.
  EXPECT_EQ(project.GetProjectFileName(), PathText(fixture.File()));
}

TEST_F(ProjectOpenTest, PgPathCountsOnlyForTheFilesOwnFolder) {
  // Writes a variant of the project file with the given pg-path and returns its path. The stream
  // closes when the lambda returns, so the text is complete on disk before Load opens it.
  const auto withPath = [&](const std::string &folder) {
    std::string bytes = ReadBytes(fixture.File());
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8));
    const std::u16string attribute = u"\tpg-path=\"" + qm::Utf8ToUtf16(folder) + u"\"\n";
    // Puts the attribute just before the line that ends the first matching start tag. If that
    // exact text is not found, insert throws.
    text.insert(text.find(u"\t> \n"), attribute);
    const fs::path file = fixture.Folder() / "Path.qmrp";
    std::ofstream out(file, std::ios::binary);
    out << "\xFF\xFE";
    for (const char16_t c : text)
      out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    return file;
  };
  // Another folder: ignored with a report, the file's folder used and its databases opened.
  ASSERT_TRUE(Load(withPath("/elsewhere/")));
  EXPECT_EQ(project.GetProjectPath(), PathText(fixture.Folder()) + u"/");
  const std::vector<CString> reports = ReportTexts(project);
  EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const CString &report) {
    return report.Find(u"pg-path (/elsewhere/)") != -1;
  }));
  EXPECT_TRUE(project.GetCacheDB().IsOpened());
  EXPECT_NE(project.GetPageHandler().GetPageClass(u"picture\\Main.svg"), nullptr);
  project.CloseActiveProject();
  // The first load created this folder. With it gone, the later check on quilmlar.db speaks for
  // the second load alone.
  fs::remove_all(fixture.Folder() / "db");

  // The file's own folder: used as given, neither database opened here.
  ASSERT_TRUE(Load(withPath(fixture.Folder().string())));
  // The folder is given without a separator at its end, and the project adds a backslash.
  EXPECT_EQ(project.GetProjectPath(), PathText(fixture.Folder()) + u"\\");
  EXPECT_FALSE(project.GetCacheDB().IsOpened());
  EXPECT_FALSE(fs::exists(fixture.Folder() / "db" / "quilmlar.db"));
  EXPECT_NE(project.GetPageHandler().GetPageClass(u"picture\\Main.svg"), nullptr);
}

TEST_F(ProjectOpenTest, AFileThatIsNoXmlLeavesTheProjectClosed) {
  // A good project is opened first, so the checks below also prove that a failed load leaves
  // nothing of the earlier one.
  ASSERT_TRUE(Load(fixture.File()));
  std::ofstream(fixture.Folder() / "Bad.qmrp") << "<svg><pg-hmi>";
  EXPECT_FALSE(Load(fixture.Folder() / "Bad.qmrp"));
  EXPECT_FALSE(project.GetOpen());
  EXPECT_EQ(project.GetPageHandler().GetPageCount(), 0u);
  EXPECT_TRUE(project.GetProjectFileName().IsEmpty());
  // Only the fixed 29 characters at the start are compared, since the parser's own details follow
  // them.
  EXPECT_EQ(BoxTexts(answers).back().Left(29), u"Failed to load DOM from xml. ");
}

// A page that is no XML is told to the host as well as in the message box, naming the page.
TEST_F(ProjectOpenTest, APageThatIsNoXmlIsReportedWithItsPath) {
  std::ofstream(fixture.Folder() / "picture" / "Main.svg") << "<svg><g>";
  ASSERT_TRUE(Load(fixture.File()));
  const std::vector<CString> reports = ReportTexts(project);
  // All three conditions must hold for one and the same report. The load itself still succeeds, so
  // one broken page does not keep the project from opening.
  EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const CString &report) {
    return report.Left(8) == u"error : " && report.Find(u"Main.svg") != -1 &&
           report.Find(u" - Failed to load DOM from xml. Start-end tags mismatch") != -1;
  }));
}

TEST_F(ProjectOpenTest, ClosingThroughTheRendezvousEmptiesTheProject) {
  ASSERT_TRUE(Load(fixture.File()));
  CSvgHandler *main = project.GetPageHandler().GetPageClass(u"picture\\Main.svg");
  ASSERT_NE(main, nullptr);
  main->SetModify(true);
  ASSERT_TRUE(project.AutoSave());
  ASSERT_TRUE(fs::exists(fixture.Folder() / "Demo.qmrp~"));
  // For this code Rendezvous drops the requests still queued before it runs the closing part, with
  // or without a worker. It returns false if the part could not be run.
  ASSERT_TRUE(project.Rendezvous(kRequestCloseProject, [&] { project.CloseActiveProject(); }));
  EXPECT_FALSE(project.GetOpen());
  EXPECT_FALSE(project.GetModifyProject());
  EXPECT_TRUE(project.GetProjectPath().IsEmpty());
  EXPECT_EQ(project.GetPageHandler().GetPageCount(), 0u);
  EXPECT_TRUE(project.GetHmiHandler().GetFileList().empty());
  EXPECT_TRUE(project.GetRuntimeWindowList().empty());
  EXPECT_FALSE(project.GetCacheDB().IsOpened());
  // A closed project leaves no copy to restore: its own goes, and each page's with the page.
  EXPECT_FALSE(fs::exists(fixture.Folder() / "Demo.qmrp~"));
  EXPECT_FALSE(fs::exists(fixture.Folder() / "picture" / "Main.svg~"));
}

} // namespace
