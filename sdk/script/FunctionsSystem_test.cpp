#include "sdk/script/FunctionsSystem.h"

#include "tests/support/RecordingProgram.h"
#include "tests/support/ScriptFunctionTestSupport.h"

#include <cstdlib>

namespace {

class SystemFunctionsTest : public ScriptFunctionTest {
protected:
  std::string Folder() const { return folder.Path().string() + "/"; }
};

TEST_F(SystemFunctionsTest, FileFindLooksOnlyInTheProjectFolder) {
  std::ofstream(folder.Path() / "data.csv") << "1,2\n";
  std::filesystem::create_directory(folder.Path() / "sub");
  const struct {
    const char *name;
    const char *found;
  } cases[] = {{"data.csv", "1"}, {"DATA.CSV", "1"}, {"*.csv", "1"}, {"d?ta.*", "1"}, {"sub", "1"},
               {"s?b", "1"},      {"*.txt", "0"},    {"da*/x", "0"}, {"", "1"}};
  for (const auto &c : cases) {
    EXPECT_EQ(Value(std::string("FileFind('p', 'o', '") + c.name + "')"), c.found) << c.name;
  }
  EXPECT_EQ(Run("FileFind('p', 'o', 'none.csv')"),
            std::vector<std::string>{"Can not find File " + Folder() + "none.csv"});
  const std::string full = (folder.Path() / "data.csv").string();
  EXPECT_EQ(Value("FileFind('p', 'o', '" + full + "')"), "0") << "a full name is appended too";
}

TEST_F(SystemFunctionsTest, MessagesAreReportedAsTheyAre) {
  EXPECT_EQ(Run("printf('p', 'o', 'value %d %s', 5)"), std::vector<std::string>{"value %d %s"});
  EXPECT_EQ(Run("PrintMessage('p', 'o', 5) PrintMessage('p', 'o', 5.0) PrintMessage('p', 'o')"),
            (std::vector<std::string>{"5", "5.0", ""}));
  EXPECT_EQ(Run("ExecFunctionSync('p', 'o', 'f()') ExecFunctionAsync('p', 'o')"),
            std::vector<std::string>{});
  EXPECT_NE(Fail("PrintMessage('p')").find("bad argument #2"), std::string::npos);
}

class ProgramFunctionsTest : public SystemFunctionsTest {
protected:
  void SetUp() override {
    SystemFunctionsTest::SetUp();
    std::filesystem::create_directories(folder.Path() / "tools");
    std::filesystem::create_directories(folder.Path() / "bin");
    std::filesystem::create_directories(folder.Path() / "work");
    qm::test::WriteRecordingProgram(folder.Path() / "tools" / "rec");
    opener = qm::test::WriteRecordingProgram(folder.Path() / "bin" / "xdg-open");
    onPath = qm::test::WriteRecordingProgram(folder.Path() / "bin" / "bare");
    const char *path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    setenv("PATH", ((folder.Path() / "bin").string() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

  std::filesystem::path opener, onPath;
  std::string savedPath;
};

TEST_F(ProgramFunctionsTest, ProgramsStartWithSplitArgumentsAndNoShell) {
  Run("ExecuteProgram('p', 'o', 'tools\\\\rec', 'a \"b c\" $HOME; touch x')");
  EXPECT_EQ(qm::test::WaitForRecord(folder.Path() / "tools" / "rec"),
            (std::vector<std::string>{std::filesystem::current_path().string(), "a", "b c",
                                      "$HOME;", "touch", "x"}));
  EXPECT_FALSE(std::filesystem::exists("x"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
  std::filesystem::remove(folder.Path() / "tools" / "rec.txt");
  const std::string work = (folder.Path() / "work").string();
  Run("ShellExecute('p', 'o', 'open', '" + Folder() + "tools/rec', '1', '" + work + "')");
  EXPECT_EQ(qm::test::WaitForRecord(folder.Path() / "tools" / "rec"),
            (std::vector<std::string>{work, "1"}))
      << "a full name runs as it is, in the directory";
}

TEST_F(ProgramFunctionsTest, DocumentsAndUnknownNamesGoToTheDesktopOpener) {
  std::ofstream(folder.Path() / "report.pdf") << "%PDF";
  Run("ShellExecute('p', 'o', '', 'report.pdf', '', '')");
  EXPECT_EQ(qm::test::WaitForRecord(opener),
            (std::vector<std::string>{std::filesystem::current_path().string(),
                                      Folder() + "report.pdf"}));
  std::filesystem::remove(opener.string() + ".txt");
  Run("ExecuteProgram('p', 'o', 'bare', '') ");
  EXPECT_EQ(qm::test::WaitForRecord(opener).back(), Folder() + "bare")
      << "a bare name is looked for in the project folder only";
  EXPECT_FALSE(std::filesystem::exists(onPath.string() + ".txt"));
  std::filesystem::remove(opener.string() + ".txt");
  Run("ExecuteProgram('p', 'o', 'a; touch x', '')");
  EXPECT_EQ(qm::test::WaitForRecord(opener).back(), Folder() + "a; touch x");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
  std::filesystem::remove(opener.string() + ".txt");
  Run("ShellExecute('p', 'o', 'print', 'report.pdf', '', '') "
      "ShellExecute('p', 'o', 'explore', 'work', '', '')");
  EXPECT_EQ(qm::test::WaitForRecord(opener).back(), Folder() + "work")
      << "explore opens; other verbs do nothing";
}

} // namespace
