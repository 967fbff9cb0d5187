/*
 * Checks the system functions from Lua and JavaScript by what they leave behind: returned values,
 * reported messages, variables of a loaded page, posted script calls and the records of started
 * programs. Three fixtures build on each other's base. The plain one is enough for file searches
 * and messages, one adds a page for ExecuteString to work on, and one adds small programs that
 * write down how they were started. Programs run beside the test, so their records are waited for,
 * and an old record is removed before the same program is started again.
 */
#include "sdk/script/FunctionsSystem.h"

#include "sdk/core/DataType.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/ProjectRequest.h"
#include "tests/support/RecordingProgram.h"
#include "tests/support/ScriptFunctionTestSupport.h"

#include <cstdlib>

namespace {

class SystemFunctionsTest : public ScriptFunctionTest {
protected:
  // The project folder with its closing "/", as it stands in messages and in the paths handed to
  // programs.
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
  // The file exists, but the search looks for its full name below the project folder and misses
  // it.
  const std::string full = (folder.Path() / "data.csv").string();
  EXPECT_EQ(Value("FileFind('p', 'o', '" + full + "')"), "0") << "a full name is appended too";
}

TEST_F(SystemFunctionsTest, MessagesAreReportedAsTheyAre) {
  // The text comes back with its "%d" and "%s", and the extra argument 5 is ignored.
  EXPECT_EQ(Run("printf('p', 'o', 'value %d %s', 5)"), std::vector<std::string>{"value %d %s"});
  // Lua 5.3 keeps integers and floats apart, so 5 and 5.0 give different texts; a missing text is
  // reported as an empty message.
  EXPECT_EQ(Run("PrintMessage('p', 'o', 5) PrintMessage('p', 'o', 5.0) PrintMessage('p', 'o')"),
            (std::vector<std::string>{"5", "5.0", ""}));
  EXPECT_EQ(Run("ExecFunctionSync('p', 'o', 'f()') ExecFunctionAsync('p', 'o')"),
            std::vector<std::string>{});
  EXPECT_NE(Fail("PrintMessage('p')").find("bad argument #2"), std::string::npos);
}

// A page with a variable sp at its root beside a rect tank1, and a Lua function Open in the
// root's script and in that of the group pump.
constexpr const char *kTanksPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg width=\"800\" height=\"600\">\n"
    "<script type=\"text/lua\"><![CDATA[\nfunction Open()\nend\n]]></script>\n"
    "<pg-attribute type=\"int\" variable=\"sp\" initial=\"1\"/>\n"
    "<rect id=\"tank1\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n"
    "<g id=\"pump\"><rect id=\"button\"/>"
    "<script type=\"text/lua\"><![CDATA[\nfunction Open()\nend\n]]></script></g>\n"
    "</svg>\n";

// Loads the page above into the project, so that a test can run commands on it and read back its
// variables and the script calls it posted.
class ExecuteStringTest : public SystemFunctionsTest {
protected:
  void SetUp() override {
    // The base comes first, as the page file is written into the folder of its project.
    SystemFunctionsTest::SetUp();
    std::ofstream(folder.Path() / "picture" / "tanks.svg") << kTanksPage;
    tanks = project.GetPageHandler().LoadSvgPageFile(u"picture\\tanks.svg");
    ASSERT_NE(tanks, nullptr);
    // Drops what loading the page posted, so that Calls lists only what the test itself caused.
    project.ClearRequests();
  }
  // The int or float that the page resolves the name to, as text.
  std::string Variable(const char16_t *name) {
    VariableStruct var;
    tanks->GetVariablePointer(nullptr, CString(), name, &var, false);
    if (var.pValue == nullptr)
      return "<none>";
    if (var.type == DEF_FLOAT)
      return std::to_string(static_cast<int>(*static_cast<const float *>(var.pValue)));
    return std::to_string(*static_cast<const std::int32_t *>(var.pValue));
  }
  // The object and function of each script call posted, in order.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    // The three texts are joined with "|": "tanks|pump|Open" is the Open of pump, and
    // "tanks||Open", with no object, is that of the root.
    for (const auto &request : Requests())
      calls.push_back(TextOf(request->pFirst) + "|" + TextOf(request->pSecond) + "|" +
                      TextOf(request->pThird));
    return calls;
  }
  CSvgHandler *tanks = nullptr;
};

// Lua and JavaScript run the same calls: each case is written once with the arguments the
// preprocessors give (page, object id) and the script's own.
TEST_F(ExecuteStringTest, ParentAndSvgTargetsPrefixTheEnclosingObject) {
  // The second case has no enclosing object, the third a target in the wrong letter case and the
  // last an id that starts with its only ".", so these three set sp at the root without a prefix.
  // The fourth is called from the page main but works on tanks.svg.
  const struct {
    const char *arguments;
    const char16_t *variable;
    const char *value;
  } cases[] = {
      {"'tanks', 'tank1.button', 'x=50', 'PARENT'", u"tank1.x", "50"},
      {"'tanks', 'button', 'sp=51', 'PARENT'", u"sp", "51"},
      {"'tanks', 'tank1.button', 'sp=52', 'parent'", u"sp", "52"},
      {"'main', 'tank1.button', 'x=53', 'SVG', 'picture\\\\tanks.svg'", u"tank1.x", "53"},
      {"'tanks', '.button', 'sp=54', 'PARENT'", u"sp", "54"},
  };
  for (const bool javaScript : {false, true}) {
    // JavaScript sets values 10 higher than Lua did, for example 60 instead of 50, so that a
    // JavaScript call that did nothing can't pass on what Lua left.
    int shift = javaScript ? 10 : 0;
    for (const auto &c : cases) {
      std::string call = std::string("ExecuteString(") + c.arguments + ")";
      const std::string value = std::to_string(std::stoi(c.value) + shift);
      // Replaces the first match of the value and just two characters, so each value needs two
      // digits that don't occur earlier in its arguments.
      call.replace(call.find(c.value), 2, value);
      EXPECT_EQ(javaScript ? JsRun(call) : Run(call), std::vector<std::string>{}) << call;
      EXPECT_EQ(Variable(c.variable), value) << call;
    }
  }
  // The fourth case wrote tank1.x last: 53 plus the shift of 10.
  EXPECT_EQ(Variable(u"tank1.x"), "63");
  // "PARENT" makes the command "pump.Open()", which names the function of the group; "other" adds
  // no prefix and reaches the one at the root.
  EXPECT_EQ(Run("ExecuteString('tanks', 'pump.button', 'Open()', 'PARENT')"
                "ExecuteString('tanks', 'pump.button', 'Open()', 'other')"),
            std::vector<std::string>{});
  // With "SVG" the calling page plays no part, so the page name x need not exist.
  EXPECT_EQ(JsRun("ExecuteString('x', 'pump.button', 'Open()', 'SVG', 'picture\\\\tanks.svg')"),
            std::vector<std::string>{});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"tanks|pump|Open", "tanks||Open", "tanks|pump|Open"}))
      << "calls run in the script of the object they name, after the calling script";
}

TEST_F(ExecuteStringTest, MissingPagesAndUnknownCommandsAreReported) {
  EXPECT_EQ(Run("ExecuteString('tanks', 'o', 'sp=1', 'SVG', 'picture\\\\none.svg')"),
            std::vector<std::string>{
                "error : ExecuteString - Could not get svg handle (picture\\none.svg, sp=1)"});
  // The page name none turns into the same key as the page file in the Lua call above, hence the
  // same message.
  EXPECT_EQ(JsRun("ExecuteString('none', 'o', 'sp=1', 'x')"),
            std::vector<std::string>{
                "error : ExecuteString - Could not get svg handle (picture\\none.svg, sp=1)"});
  EXPECT_EQ(JsRun("ExecuteString('tanks', 'o', '=5', 'x')"),
            std::vector<std::string>{
                "error : ExecuteString - Unknown command (picture\\tanks.svg, =5)"});
  EXPECT_EQ(Run("ExecuteString('tanks', 'o', 'nothing=1', 'x')"),
            std::vector<std::string>{
                "error : ExecuteString - Could not find variable (nothing=1)"});
  // "SVG" demands a fifth argument and each call needs a fourth; a Lua error ends the call before
  // any command runs.
  EXPECT_NE(Fail("ExecuteString('tanks', 'o', 'sp=1', 'SVG')").find("bad argument #5"),
            std::string::npos);
  EXPECT_NE(Fail("ExecuteString('tanks', 'o', 'sp=1')").find("bad argument #4"),
            std::string::npos);
  EXPECT_EQ(Variable(u"sp"), "1");
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SystemFunctionsTest, JavaScriptMessagesAreTheirTextAndExecFunctionsGiveUndefined) {
  EXPECT_EQ(JsRun("PrintMessage('p', 'o', 'value %d %s', 5); PrintMessage('p', 'o', 5.5);"
                  "PrintMessage('p', 'o')"),
            (std::vector<std::string>{"value %d %s", "5.5", "undefined"}));
  // Neither function gives a value, and in JavaScript ExecFunctionAsync accepts a call without
  // arguments.
  EXPECT_EQ(JsValue("String(ExecFunctionSync('p', 'o', 'f()')) + String(ExecFunctionAsync())"),
            "undefinedundefined");
  // typeof gives "undefined" for a name that doesn't exist, where a plain use of it would throw.
  EXPECT_EQ(JsValue("typeof FileFind + ' ' + typeof printf"), "undefined undefined");
}

// Puts recording programs into the project: rec to be started by path, xdg-open to stand in for
// the desktop's opener, and bare, which can be reached only through PATH.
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
    // The folder bin goes in front, so that its xdg-open is found before the one of the system.
    // PATH belongs to the whole process, so TearDown puts the saved text back.
    setenv("PATH", ((folder.Path() / "bin").string() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

  std::filesystem::path opener, onPath;
  std::string savedPath;
};

TEST_F(ProgramFunctionsTest, ProgramsStartWithSplitArgumentsAndNoShell) {
  Run("ExecuteProgram('p', 'o', 'tools\\\\rec', 'a \"b c\" $HOME; touch x')");
  // A record holds the working directory and then the arguments. Quotes keep "b c" together, while
  // "$HOME;" and the words after it arrive as plain text because no shell reads them.
  EXPECT_EQ(qm::test::WaitForRecord(folder.Path() / "tools" / "rec"),
            (std::vector<std::string>{std::filesystem::current_path().string(), "a", "b c",
                                      "$HOME;", "touch", "x"}));
  // A shell would have run the touch and made x, in the working directory or in the project
  // folder; both are looked at.
  EXPECT_FALSE(std::filesystem::exists("x"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
  // Without this, WaitForRecord could return the record of the first run.
  std::filesystem::remove(folder.Path() / "tools" / "rec.txt");
  const std::string work = (folder.Path() / "work").string();
  Run("ShellExecute('p', 'o', 'open', '" + Folder() + "tools/rec', '1', '" + work + "')");
  EXPECT_EQ(qm::test::WaitForRecord(folder.Path() / "tools" / "rec"),
            (std::vector<std::string>{work, "1"}))
      << "a full name runs as it is, in the directory";
}

TEST_F(ProgramFunctionsTest, JavaScriptStartsProgramsAndDocumentsTheSameWay) {
  const std::string work = (folder.Path() / "work").string();
  JsRun("ExecuteProgram('p', 'o', 'tools\\\\rec', 'a \"b c\"; touch x')");
  // The ";" follows the closing quote without a blank, so it belongs to the same argument: "b c;".
  EXPECT_EQ(qm::test::WaitForRecord(folder.Path() / "tools" / "rec"),
            (std::vector<std::string>{std::filesystem::current_path().string(), "a", "b c;",
                                      "touch", "x"}));
  std::filesystem::remove(folder.Path() / "tools" / "rec.txt");
  JsRun("ShellExecute('p', 'o', 'open', 'tools/rec', '2 3', '" + work + "')");
  EXPECT_EQ(qm::test::WaitForRecord(folder.Path() / "tools" / "rec"),
            (std::vector<std::string>{work, "2", "3"}));
  std::ofstream(folder.Path() / "report.pdf") << "%PDF";
  JsRun("ShellExecute('p', 'o', 'open', 'report.pdf', '', '')");
  // The last entry of the record is the document's path, made full with the project folder.
  EXPECT_EQ(qm::test::WaitForRecord(opener).back(), Folder() + "report.pdf");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
  EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(ProgramFunctionsTest, DocumentsAndUnknownNamesGoToTheDesktopOpener) {
  std::ofstream(folder.Path() / "report.pdf") << "%PDF";
  // The empty verb counts as "open", and a PDF that isn't executable goes to the opener.
  Run("ShellExecute('p', 'o', '', 'report.pdf', '', '')");
  EXPECT_EQ(qm::test::WaitForRecord(opener),
            (std::vector<std::string>{std::filesystem::current_path().string(),
                                      Folder() + "report.pdf"}));
  std::filesystem::remove(opener.string() + ".txt");
  // The project folder holds no bare, so the full path is no executable file and goes to the
  // opener. The check of onPath below shows that the program of that name on PATH did not start.
  Run("ExecuteProgram('p', 'o', 'bare', '') ");
  EXPECT_EQ(qm::test::WaitForRecord(opener).back(), Folder() + "bare")
      << "a bare name is looked for in the project folder only";
  EXPECT_FALSE(std::filesystem::exists(onPath.string() + ".txt"));
  std::filesystem::remove(opener.string() + ".txt");
  // The whole text is one file name, blanks and ";" included, and reaches the opener as a single
  // argument.
  Run("ExecuteProgram('p', 'o', 'a; touch x', '')");
  EXPECT_EQ(qm::test::WaitForRecord(opener).back(), Folder() + "a; touch x");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
  std::filesystem::remove(opener.string() + ".txt");
  // The verb "print" starts nothing, so the opener's record has to come from the second call,
  // which opens the folder work.
  Run("ShellExecute('p', 'o', 'print', 'report.pdf', '', '') "
      "ShellExecute('p', 'o', 'explore', 'work', '', '')");
  EXPECT_EQ(qm::test::WaitForRecord(opener).back(), Folder() + "work")
      << "explore opens; other verbs do nothing";
}

} // namespace
