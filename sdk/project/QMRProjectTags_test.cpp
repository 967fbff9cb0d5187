/*
 * Checks which tags the database holds after GenerateDB has run over a loaded project with one
 * global file and one picture page. Tags are looked up by id, made of the project name, the
 * instance id for a pin, and the variable, as in @Demo.M1.a. The tests cover what must become a
 * tag, what must not, and an empty project name.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/db/DBManager.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Two instances of a logic symbol with two pins, a logic symbol without pins, an HMI instance,
// a scalar, an array and a struct whose member shares its name with a member of the global
// file's struct.
constexpr const char *kPlant = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="plant" quillmar-version="" width="800" height="600">
	<defs>
		<symbol id="Mixer" type="node" width="20" height="20">
			<pg-pin type="int" variable="a" initial="4"></pg-pin>
			<pg-pin type="double" variable="b" initial="0.5" desc="flow"></pg-pin>
		</symbol>
		<symbol id="Empty" type="node" width="20" height="20">
			<rect id="body" x="0" y="0" width="5" height="5"></rect>
		</symbol>
		<pg-struct type="Valve">
			<pg-attribute type="int" variable="count"/>
			<pg-attribute type="double" variable="opening"/>
		</pg-struct>
	</defs>
	<pg-attribute type="double" variable="temp" initial="1.5" desc="tank"></pg-attribute>
	<pg-attribute type="int" variable="arr[3]" initial="{1,2,3}"></pg-attribute>
	<use id="M1" type="logic" xlink:href="#Mixer" x="0" y="0"></use>
	<use id="M2" type="logic" xlink:href="#Mixer" x="0" y="0"></use>
	<use id="H1" type="hmi" xlink:href="#Mixer" x="0" y="0"></use>
	<use id="E1" type="logic" xlink:href="#Empty" x="0" y="0"></use>
</svg>
)";

class TagGenerationTest : public ::testing::Test {
protected:
  // The page is written to disk and loaded before a test calls GenerateDB, since only loaded pages
  // can give tags.
  TagGenerationTest() {
    InstallRecordingEngines(project, log);
    SetActiveProject(&project);
    std::ofstream(fixture.Folder() / "picture" / "Plant.svg") << kPlant;
    EXPECT_TRUE(project.LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    EXPECT_NE(project.LoadFileOfKind(ProjectFileKind::Picture, u"picture\\Plant.svg"), nullptr);
  }
  ~TagGenerationTest() override {
    project.CloseActiveProject();
    SetActiveProject(nullptr);
  }
  CDBManager &DB() { return project.GetDBManager(); }
  // Takes a pointer to the member to read, so one helper serves all text fields. A missing tag
  // gives "none", which keeps it apart from a tag whose field is empty.
  std::string Field(const char16_t *tagId, CString DBDataStruct::*field) {
    const DBDataStruct *tag = DB().FindTag(tagId);
    return tag != nullptr ? qm::ToUtf8(tag->*field) : "none";
  }

  // The project is declared last and so destroyed first, while the log and the fixture still
  // exist.
  qm::ScriptedAnswerer answers;
  qm::test::ProjectFixture fixture;
  EngineLog log;
  CQMRProject project;
};

TEST_F(TagGenerationTest, EveryPageVariableAndLogicPinBecomesATagWithoutHistory) {
  DB().GenerateDB();
  EXPECT_EQ(Field(u"@Demo.level", &DBDataStruct::pageName), "global\\Global.svg");
  EXPECT_EQ(Field(u"@Demo.level", &DBDataStruct::value), "7");
  EXPECT_EQ(Field(u"@Demo.level", &DBDataStruct::history), "false");
  EXPECT_EQ(Field(u"@Demo.temp", &DBDataStruct::pageName), "picture\\Plant.svg");
  EXPECT_EQ(Field(u"@Demo.temp", &DBDataStruct::description), "tank");
  // The page declares arr[3]; the tag id carries the bare name and the dimension is kept in a
  // field of its own.
  EXPECT_EQ(Field(u"@Demo.arr", &DBDataStruct::dimension), "[3]");
  // Both instances share one symbol, yet each gets its own pair of tags through its id.
  for (const char16_t *pin : {u"@Demo.M1.a", u"@Demo.M1.b", u"@Demo.M2.a", u"@Demo.M2.b"})
    EXPECT_EQ(Field(pin, &DBDataStruct::pageName), "picture\\Plant.svg") << qm::ToUtf8(pin);
  EXPECT_EQ(Field(u"@Demo.M2.a", &DBDataStruct::value), "4");
  EXPECT_EQ(Field(u"@Demo.M1.b", &DBDataStruct::description), "flow");
  EXPECT_EQ(DB().FindTag(u"@Demo.H1.a"), nullptr) << "an HMI instance gives no rows";
  EXPECT_EQ(DB().FindTag(u"@Demo.E1.body"), nullptr);
  // Running again over existing tags must still end with the pin's tag and its value.
  DB().GenerateDB();
  EXPECT_EQ(Field(u"@Demo.M1.a", &DBDataStruct::value), "4") << "a second run makes them again";
}

// A struct's members are its declaration, not variables of the page: two structs with a member
// of one name gave the tag @Demo.count twice.
TEST_F(TagGenerationTest, MembersOfStructDefinitionsGiveNoTags) {
  DB().GenerateDB();
  // The name count is a member of both structs, speed of the global file's struct and opening of
  // the page's.
  for (const char16_t *member : {u"@Demo.count", u"@Demo.speed", u"@Demo.opening"})
    EXPECT_EQ(DB().FindTag(member), nullptr) << qm::ToUtf8(member);
  // Ordinary variables must still be there, or the checks above would also pass with no tags at
  // all.
  EXPECT_NE(DB().FindTag(u"@Demo.level"), nullptr);
  EXPECT_NE(DB().FindTag(u"@Demo.temp"), nullptr);
}

TEST_F(TagGenerationTest, AnEmptyProjectNameGivesAnEmptySystemId) {
  project.SetProjectName(CString());
  DB().GenerateDB();
  // With no project name the id starts with "@." directly. The empty result means the tag was
  // found, as a missing one would read "none".
  EXPECT_EQ(Field(u"@.temp", &DBDataStruct::sysId), "");
  EXPECT_EQ(Field(u"@.temp", &DBDataStruct::pageName), "picture\\Plant.svg");
}

} // namespace
