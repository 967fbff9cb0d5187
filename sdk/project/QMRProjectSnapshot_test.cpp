/*
 * Takes snapshots of a small loaded project and resets from them, using real SQLite files in the
 * IC folder of the fixture's project. The fixture writes one picture page and loads it beside the
 * fixture's global file; the tests then compare table rows, variable values, message boxes,
 * reports and the time counter. The counter serves as a probe: it is set to 500, and whether it is
 * still 500 afterwards tells if a reset went as far as the time state. Refused names, existing
 * files and unreadable files are checked for leaving things as they were.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Sqlite.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Row = std::tuple<std::string, std::string, std::string, std::string>;

// A picture page with a scalar, an array, a logic instance with a pin, a variable and an
// interface value, and an HMI instance.
constexpr const char *kPlant = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="plant" quillmar-version="" width="800" height="600">
	<defs>
		<symbol id="Valve" type="node" width="20" height="20">
			<pg-attribute type="float" variable="gain" initial="1"></pg-attribute>
			<pg-pin type="int" variable="p" initial="4"></pg-pin>
		</symbol>
	</defs>
	<pg-attribute type="double" variable="temp" initial="1.5"></pg-attribute>
	<pg-attribute type="int" variable="arr[3]" initial="{1,2,3}"></pg-attribute>
	<use id="V1" type="logic" xlink:href="#Valve" x="0" y="0">
		<pg-set-attribute variable="#gain" value="2.5"/>
	</use>
	<use id="H1" type="hmi" xlink:href="#Valve" x="0" y="0"></use>
</svg>
)";

class SnapshotTest : public ::testing::Test {
protected:
  // The page file has to be on disk before it is loaded by name, and the recording engines are
  // installed before the project loads anything.
  SnapshotTest() {
    InstallRecordingEngines(project, log);
    SetActiveProject(&project);
    std::ofstream(fixture.Folder() / "picture" / "Plant.svg") << kPlant;
    EXPECT_TRUE(project.LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    plant = project.LoadFileOfKind(ProjectFileKind::Picture, u"picture\\Plant.svg");
    EXPECT_NE(plant, nullptr);
  }
  ~SnapshotTest() override {
    project.CloseActiveProject();
    SetActiveProject(nullptr);
  }
  fs::path IcFile(const char *name) const { return fixture.Folder() / "IC" / name; }
  // Reads the cells by position, so it relies on the column order of the created table: page,
  // type, variable, value.
  std::vector<Row> Rows(const char *name) const {
    qm::SqliteDatabase db;
    db.Open(CString(qm::Utf8ToUtf16(IcFile(name).string())));
    const qm::SqliteTable table = db.GetTable(u"SELECT * FROM VARIABLE_CONDITION;");
    std::vector<Row> rows;
    for (int i = 0; i < table.RowCount(); ++i)
      rows.emplace_back(qm::ToUtf8(table.GetText(i, 0)), qm::ToUtf8(table.GetText(i, 1)),
                        qm::ToUtf8(table.GetText(i, 2)), qm::ToUtf8(table.GetText(i, 3)));
    return rows;
  }
  // The cast is unchecked, so ask only for names that belong to variable nodes. An unknown name
  // gives "none".
  std::string Value(CSvgHandler *page, const char16_t *name) {
    auto *node = static_cast<CSvgNodePgAttribute *>(page->GetVariableFromMapList(name));
    return node != nullptr ? qm::ToUtf8(node->GetValues()) : "none";
  }
  // The boxes come in the order they were shown, so back() is the latest one; it needs at least
  // one box.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto &message : answers.Messages())
      out.push_back(qm::ToUtf8(message.text));
    return out;
  }
  // Searches all reports since the project was made for the exact text, not just the newest.
  bool Reported(const std::string &text) const {
    for (const auto &report : project.GetReports())
      if (qm::ToUtf8(report.message) == text)
        return true;
    return false;
  }

  // Members are destroyed in reverse order, so the project goes before the log its engines write
  // to and before the fixture it was loaded from.
  qm::ScriptedAnswerer answers;
  qm::test::ProjectFixture fixture;
  EngineLog log;
  CQMRProject project;
  CSvgHandler *plant = nullptr;
};

// V1.gain is expected as 2.5 although the symbol declares 1, because the instance's interface
// value has taken effect. The same number appears again in the SET row, which records the
// interface value itself.
TEST_F(SnapshotTest, ASnapshotHoldsGlobalsArraysPinsAndInterfaceValues) {
  ASSERT_TRUE(project.SnapInitialCondition(u"first.ic"));
  EXPECT_EQ(Boxes().back(), "Snap complete!");
  std::vector<Row> rows = Rows("first.ic");
  const std::vector<Row> expected = {
      {"global\\Global.svg", "int", "level", "7"},
      // The members of the global file's struct type are in its variable map too.
      {"global\\Global.svg", "int", "count", "0"},
      {"global\\Global.svg", "float", "speed", "0"},
      {"picture\\Plant.svg", "double", "temp", "1.5"},
      {"picture\\Plant.svg", "int", "arr[3]", "1,2,3"},
      {"picture\\Plant.svg", "int", "V1.p", "4"},
      {"picture\\Plant.svg", "float", "V1.gain", "2.5"},
      {"picture\\Plant.svg", "SET", "V1.#gain", "2.5"},
  };
  // The order of the rows is left open here; the count below then rules out extra rows, which the
  // search alone would not notice.
  for (const Row &row : expected)
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end())
        << std::get<1>(row) << " " << std::get<2>(row);
  EXPECT_EQ(rows.size(), expected.size()) << "nothing of the HMI instance, the struct or 3D page";
  EXPECT_FALSE(fs::exists(IcFile("first.ic~"))) << "the temporary file is gone";
}

TEST_F(SnapshotTest, AResetMakesTheSnapshotValuesTheVariablesValues) {
  ASSERT_TRUE(project.SnapInitialCondition(u"state.ic"));
  CSvgHandler *global = project.GetGlobalHandler().GetGlobalClass(u"global\\Global.svg");
  ASSERT_NE(global, nullptr);
  // The values move away from the snapshot, temp from 1.5 to 9.5 for example, and the two asserts
  // prove it; otherwise the reset could pass by doing nothing.
  plant->SetVariableValueByMap(u"temp", u"9.5");
  plant->SetVariableValueByMap(u"arr", u"{7,8,9}");
  global->SetGlobalValue(u"level", u"99");
  ASSERT_EQ(Value(plant, u"temp"), "9.5");
  ASSERT_EQ(Value(global, u"level"), "99");

  project.SetProjectTimeCounter(500);
  ASSERT_TRUE(project.ResetInitialCondition(u"state.ic"));
  EXPECT_EQ(Boxes().back(), "Reset complete!");
  EXPECT_EQ(Value(plant, u"temp"), "1.5");
  EXPECT_EQ(Value(plant, u"arr"), "1,2,3");
  EXPECT_EQ(Value(global, u"level"), "7");
  EXPECT_EQ(project.GetProjectTimeCounter(), 0u) << "elapsed time starts again";

  // The same file is applied a second time, so the time mode is the only thing that can explain
  // the different counter.
  project.SetTimeMode(ProjectTimeMode::System);
  project.SetProjectTimeCounter(500);
  ASSERT_TRUE(project.ResetInitialCondition(u"state.ic"));
  EXPECT_EQ(project.GetProjectTimeCounter(), 500u) << "system time keeps the counter";
}

// The file holds plain text instead of a database, so unchanged bytes show that it was neither
// replaced nor written to.
TEST_F(SnapshotTest, AnExistingSnapshotIsKept) {
  fs::create_directories(fixture.Folder() / "IC");
  std::ofstream(IcFile("kept.ic")) << "old";
  EXPECT_FALSE(project.SnapInitialCondition(u"kept.ic"));
  EXPECT_EQ(Boxes().back(), "Already has ic file.");
  EXPECT_EQ(qm::test::ReadBytes(IcFile("kept.ic")), "old");
}

TEST_F(SnapshotTest, OnlyBareFileNamesAreTaken) {
  // The list has both separators, the empty name and the two dot names. Each must be refused by
  // the snapshot and by the reset, though the first answers with a report and the second with a
  // box.
  for (const char16_t *name : {u"..\\x.ic", u"a/b.ic", u"", u".", u".."}) {
    const std::string text = qm::ToUtf8(CString(name));
    EXPECT_FALSE(project.SnapInitialCondition(name)) << text;
    EXPECT_TRUE(Reported("error : invalid ic file name (" + text + ")")) << text;
    project.SetProjectTimeCounter(500);
    EXPECT_FALSE(project.ResetInitialCondition(name)) << text;
    EXPECT_EQ(Boxes().back(), "Could not find reset ic file. - " + text);
    EXPECT_EQ(project.GetProjectTimeCounter(), 500u);
  }
  // These are the places the first two names would have reached: the project folder itself and a
  // subfolder of IC.
  EXPECT_FALSE(fs::exists(fixture.Folder() / "x.ic"));
  EXPECT_FALSE(fs::exists(fixture.Folder() / "IC" / "a"));
}

TEST_F(SnapshotTest, AFileThatIsNoSnapshotChangesNothing) {
  fs::create_directories(fixture.Folder() / "IC");
  // The bytes carry no SQLite header, so the file exists and passes the name check, but reading it
  // fails with code 26.
  std::ofstream(IcFile("bad.ic")) << std::string(4096, 'x');
  project.SetProjectTimeCounter(500);
  EXPECT_FALSE(project.ResetInitialCondition(u"bad.ic"));
  EXPECT_TRUE(Reported("SQLITE_NOTADB[26]: file is not a database"));
  EXPECT_EQ(project.GetProjectTimeCounter(), 500u) << "not even the time is reset";

  EXPECT_FALSE(project.ResetInitialCondition(u"missing.ic"));
  EXPECT_EQ(Boxes().back(), "Could not find reset ic file. - missing.ic");
}

// The table is there but has no rows, which is different from a file that cannot be read: the
// reset returns true.
TEST_F(SnapshotTest, AnEmptySnapshotSaysSoAndCompletes) {
  fs::create_directories(fixture.Folder() / "IC");
  {
    // The inner block destroys the database object before the reset opens the same file.
    qm::SqliteDatabase db;
    db.Open(CString(qm::Utf8ToUtf16(IcFile("empty.ic").string())));
    db.Exec(u"CREATE TABLE VARIABLE_CONDITION (PAGENAME char not null, TYPE char, VARIABLE "
            u"char, VALUE char);");
  }
  EXPECT_TRUE(project.ResetInitialCondition(u"empty.ic"));
  const std::vector<std::string> boxes = Boxes();
  // Guards the index below, which would wrap around with fewer than two boxes.
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2], "Reset Database data empty.");
  EXPECT_EQ(boxes.back(), "Reset complete!");
}

} // namespace
