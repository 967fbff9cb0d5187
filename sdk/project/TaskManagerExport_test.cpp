/*
 * Exports the logic pages of one task to disk and compares the JSON and binary files with expected
 * text. A test composes pages with Page, lets Load write them beside a symbol library and load the
 * project, calls Export, then reads the result through Json, with Ids reducing it to the order of
 * the objects. Load has to come first, because Export dereferences the task found under the name
 * t. The module variant passed to Load selects the layout: the default type2 gives a single
 * t.json, type3 one JSON file per page.
 */
#include "sdk/project/TaskManager.h"

#include "platform/Utf.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/TaskModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

namespace {

// The symbols of the logic library: Gate (input "in", output "out"), Src (output only), Sink
// (input only) and Big (a 101-element and a 100-element int input).
const char *const kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="logic_library" width="400" height="300">
	<defs>
		<symbol id="Gate" type="node" width="60" height="40">
			<pg-pin type="int" variable="in" pin-type="input" initial="7"></pg-pin>
			<pg-pin type="int" variable="out" pin-type="output" initial="0"></pg-pin>
		</symbol>
		<symbol id="Src" type="node" width="60" height="40">
			<pg-pin type="int" variable="out" pin-type="output"></pg-pin>
		</symbol>
		<symbol id="Sink" type="node" width="60" height="40">
			<pg-pin type="int" variable="in" pin-type="input"></pg-pin>
		</symbol>
		<symbol id="Big" type="node" width="60" height="40">
			<pg-pin type="int" variable="samples[101]" pin-type="input" initial="{5}"></pg-pin>
			<pg-pin type="int" variable="text[100]" pin-type="input"></pg-pin>
		</symbol>
	</defs>
</svg>
)";

// A page of uses (id and symbol) of task t and links (from, to) between their pins.
std::string Page(const std::vector<std::pair<std::string, std::string>> &uses,
                 const std::vector<std::pair<std::string, std::string>> &links) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg id=\"page\" width=\"800\" height=\"600\">\n";
  // Ids go into the XML unescaped, so a caller who needs a quote in an id passes the entity for
  // it, as the escaping test does.
  for (const auto &[id, symbol] : uses)
    text +=
        "<use id=\"" + id + "\" type=\"t\" xlink:href=\"#" + symbol + "\" x=\"0\" y=\"0\"></use>\n";
  int number = 0;
  // Links always run from a pin "out" to a pin "in", so Src fits only as a feeder, Sink only as a
  // receiver, and Big, which has neither pin, cannot be linked. Counting from 1 keeps the element
  // ids apart: the first link gets l1 and k1, the second l2 and k2.
  for (const auto &[from, to] : links) {
    const std::string n = std::to_string(++number);
    text += "<polyline id=\"l" + n + "\" points=\"0,0 10,10\"><pg-link id=\"k" + n +
            "\" from-id=\"" + from + "\" param-from=\"out\" to-id=\"" + to +
            "\" param-to=\"in\"></pg-link></polyline>\n";
  }
  return text + "</svg>\n";
}

// Holds no state of its own: the project and folder come from the base fixture, and the files on
// disk carry the result from Export to Json. A test that loads more than once therefore closes the
// project and removes the old pictures in between.
class TaskExportTest : public qm::test::TaskProjectTest {
protected:
  // Writes the task's library (into its folder, beside its module of the given type) and the
  // pages (file name -> text), registers task t and loads the project.
  void Load(const std::map<std::string, std::string> &pages, const char *variant = "type2") {
    // Install places the module in task/t and runs first, because the stream below creates a file
    // but no folder.
    Install("t", variant, "t.so");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the project is loaded. The page and project files below rely on the same.
    std::ofstream(Path() / "task" / "t" / "Lib.svg") << kLibrary;
    std::filesystem::create_directories(Path() / "picture");
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg pg-classname=\"project\" pg-project=\"Export\">\n";
    // The map iterates in name order, so pages enter the project file sorted by name, whatever
    // order the test lists them in. The collision test depends on this: p1.svg precedes
    // sub\P1.svg.
    for (const auto &[name, text] : pages) {
      std::string onDisk = name;
      // The project file keeps the backslash, while the path on disk needs a slash: sub\P1.svg is
      // written to picture/sub/P1.svg. The test has to create such a subfolder itself.
      std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
      std::ofstream(Path() / "picture" / onDisk) << text;
      file += "<pg-picture xlink:href=\"picture\\" + name + "\"/>\n";
    }
    std::ofstream(Path() / "Export.qmrp") << file << "</svg>\n";
    project->GetDBManager().AddTaskInfo(u"t", u"t.so", 24, 1, -1, u"THREAD_PRIORITY_NORMAL");
    project->SetProjectPath(CString());
    // ASSERT macros leave the function with a plain return, which is why Load returns void.
    ASSERT_TRUE(project->LoadProject(qm::FromUtf8((Path() / "Export.qmrp").string())));
    ASSERT_NE(tasks().GetTask(u"t"), nullptr);
  }
  void Export() { tasks().ExportLogicTask(*tasks().GetTask(u"t")); }
  // The file's text after its byte-order mark; "missing" without the file or the mark.
  std::string Json(const std::string &name = "t") {
    const std::string bytes = qm::test::ReadBytes(Path() / "task" / "t" / (name + ".json"));
    // The mark takes two bytes and each UTF-16 unit two more, so an odd size cannot be a whole
    // file. A file with the mark alone passes and gives an empty text.
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0 || bytes.size() % 2 != 0)
      return "missing";
    std::u16string units;
    // Units are stored low byte first: 22 00 becomes 0x0022, a quote. The casts to unsigned char
    // keep a byte from 0x80 up from being sign-extended where char is signed; E9 00 would
    // otherwise give 0xFFE9 instead of 0x00E9.
    for (std::size_t i = 2; i < bytes.size(); i += 2)
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    return qm::ToUtf8(CString(units.c_str()));
  }
  // The ids of the "object" array in order.
  static std::vector<std::string> Ids(const std::string &json) {
    std::vector<std::string> ids;
    // The opening quote belongs to the key. The link fields are called in-symbol-name and
    // out-symbol-name, with a hyphen at that place, so they are not counted as objects.
    const std::string key = "\"symbol-name\":\"";
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
      // Skips the six characters of the text "id":" to reach the value, which ends at the next
      // quote. An id with an escaped quote is cut there, so the escaping test uses only the number
      // of ids.
      const std::size_t id = json.find("\"id\":\"", at) + 6;
      ids.push_back(json.substr(id, json.find('"', id) - id));
    }
    return ids;
  }
};

// B stands first on the page, but the link from A to B puts A first in the file.
TEST_F(TaskExportTest, ALinkedPairExportsFeederFirst) {
  Load({{"p1.svg", Page({{"B", "Gate"}, {"A", "Gate"}}, {{"A", "B"}})}});
  Export();
  // The whole text is compared, because the layout differs by case. A linked input has no blank
  // before pin-initial, an unlinked one has. A linked output names its receiver under in-symbol
  // keys, an unlinked output writes empty out-symbol keys. The input keeps its initial 7, while
  // the output's 0 from the library is written as empty.
  EXPECT_EQ(
      Json(),
      "{\n\"object\":\n[\n"
      "\t{\n\t\t\"symbol-name\":\"#Gate\", \"id\":\"A\", "
      "\"input\":\n\t\t[\n\t\t\t"
      "{\"pin-name\":\"in\", \"pin-type\":\"int\", \"pin-save\":\"text\", \"pin-shape\":\"\", "
      "\"pin-interface\":\"\", \"pin-datatype\":\"\", \"pin-initial\":\"7\", "
      "\"in-symbol-name\":\"\", \"in-symbol-id\":\"\", \"in-symbol-pin-name\":\"\", "
      "\"in-symbol-pin-type\":\"\"}"
      "\n\t\t],"
      "\"output\":\n\t\t[\n\t\t\t"
      "{\"pin-name\":\"out\", \"pin-type\":\"int\", \"pin-save\":\"text\", \"pin-shape\":\"\", "
      "\"pin-interface\":\"\", \"pin-datatype\":\"\", \"pin-initial\":\"\", "
      "\"in-symbol-name\":\"#Gate\", \"in-symbol-id\":\"B\", \"in-symbol-pin-name\":\"in\", "
      "\"in-symbol-pin-interface\":\"\"}"
      "\n\t\t]\n\t},\n"
      "\t{\n\t\t\"symbol-name\":\"#Gate\", \"id\":\"B\", "
      "\"input\":\n\t\t[\n\t\t\t"
      "{\"pin-name\":\"in\", \"pin-type\":\"int\", \"pin-save\":\"text\", \"pin-shape\":\"\", "
      "\"pin-interface\":\"\", \"pin-datatype\":\"\",\"pin-initial\":\"7\", "
      "\"in-symbol-name\":\"#Gate\", \"in-symbol-id\":\"A\", \"in-symbol-pin-name\":\"out\", "
      "\"in-symbol-pin-interface\":\"\"}"
      "\n\t\t],"
      "\"output\":\n\t\t[\n\t\t\t"
      "{\"pin-name\":\"out\", \"pin-type\":\"int\", \"pin-save\":\"text\", \"pin-shape\":\"\", "
      "\"pin-interface\":\"\", \"pin-datatype\":\"\", \"pin-initial\":\"\", "
      "\"out-symbol-name\":\"\", \"out-symbol-id\":\"\", \"out-symbol-pin-name\":\"\", "
      "\"out-symbol-pin-type\":\"\"}"
      "\n\t\t]\n\t}\n"
      "]\n}");
  EXPECT_FALSE(std::filesystem::exists(Path() / "task" / "t" / "t.dat")) << "nothing binary";
}

TEST_F(TaskExportTest, PartsWithoutEntriesSayNone) {
  Load({{"p1.svg", Page({{"S", "Src"}, {"K", "Sink"}}, {{"S", "K"}})}});
  Export();
  const std::string json = Json();
  EXPECT_EQ(Ids(json), (std::vector<std::string>{"S", "K"}));
  EXPECT_NE(json.find("\"id\":\"S\", \"input\":\"none\",\"output\":\n\t\t[\n"), std::string::npos);
  // Comparing the end of the file shows that K is the last object, that "none" replaces the output
  // array, and that no newline follows the closing brace.
  const std::string tail = "\"in-symbol-pin-interface\":\"\"}\n\t\t],\"output\":\"none\"}\n]\n}";
  EXPECT_EQ(json.substr(json.size() - tail.size()), tail);
}

// The expected orders match a walk from receivers back to feeders whose list is then reversed. In
// the diamond D comes first, then B and C, then A, which reversed is A, C, B, D. P and Q, being
// unlinked, simply swap. X and Y feed each other, so neither becomes free and S alone is exported.
TEST_F(TaskExportTest, OrdersOfChainsDiamondsAndCycles) {
  const struct {
    const char *name;
    std::vector<std::pair<std::string, std::string>> uses;
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<std::string> order;
  } cases[] = {
      {"chain",
       {{"C", "Gate"}, {"A", "Gate"}, {"B", "Gate"}},
       {{"B", "C"}, {"A", "B"}},
       {"A", "B", "C"}},
      {"diamond",
       {{"D", "Gate"}, {"B", "Gate"}, {"C", "Gate"}, {"A", "Gate"}},
       {{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "D"}},
       {"A", "C", "B", "D"}},
      {"cycle behind a start",
       {{"X", "Gate"}, {"Y", "Gate"}, {"S", "Gate"}},
       {{"X", "Y"}, {"Y", "X"}, {"Y", "S"}},
       {"S"}},
      {"two starts", {{"P", "Gate"}, {"Q", "Gate"}}, {}, {"Q", "P"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so each starts by dropping the project and pages of the case
    // before.
    project->CloseProject();
    std::filesystem::remove_all(Path() / "picture");
    Load({{"p.svg", Page(c.uses, c.links)}});
    Export();
    EXPECT_EQ(Ids(Json()), c.order);
  }
}

// The two inputs of Big lie on either side of the limit: 100 elements stay text, 101 go to t.dat,
// with their position in the JSON and an empty pin-initial.
TEST_F(TaskExportTest, LargeInputsGoToTheDataFile) {
  Load({{"p1.svg", Page({{"G", "Big"}}, {})}});
  Export();
  const std::string json = Json();
  EXPECT_NE(json.find("{\"pin-name\":\"samples\", \"pin-type\":\"int\", \"pin-save\":\"binary\", "
                      "\"pin-binary-pos\":\"0\", \"pin-shape\":\"[101]\", \"pin-interface\":\"\", "
                      "\"pin-datatype\":\"\", \"pin-initial\":\"\", \"in-symbol-name\":\"\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"pin-name\":\"text\", \"pin-type\":\"int\", \"pin-save\":\"text\", "
                      "\"pin-shape\":\"[100]\""),
            std::string::npos);
  const std::string bytes = qm::test::ReadBytes(Path() / "task" / "t" / "t.dat");
  // 101 ints of 4 bytes make 404, so the 100-element input adds nothing to the file.
  ASSERT_EQ(bytes.size(), 404u);
  // The explicit length is needed, since a string built from the literal alone would end at its
  // first zero byte.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x05\0\0\0", 4)) << "raw little-endian ints";
}

TEST_F(TaskExportTest, PerPageExportWritesOnePairPerPageAndNamesCollisions) {
  // Created before Load, whose streams cannot make the folder for sub\P1.svg.
  std::filesystem::create_directories(Path() / "picture" / "sub");
  Load({{"p1.svg", Page({{"B", "Gate"}, {"A", "Gate"}}, {{"A", "B"}})},
        {"p2.svg", Page({}, {})},
        {"p3.svg", Page({{"Z", "Sink"}}, {})},
        {"sub\\P1.svg", Page({{"W", "Sink"}}, {})}},
       "type3");
  // Planted after loading and before the export, so its absence later is the work of Export.
  std::ofstream(Path() / "task" / "t" / "old.json") << "stale";
  Export();
  // The earlier page keeps the name: p1.json holds A and B, and W from the colliding page, whose
  // name differs only in case, does not appear.
  EXPECT_EQ(Ids(Json("p1")), (std::vector<std::string>{"A", "B"}));
  EXPECT_NE(
      Json("p1").find("\"pin-datatype\":\"\", \"pin-initial\":\"7\", \"in-symbol-name\":\"#Gate\""),
      std::string::npos)
      << "linked inputs of a per-page export keep the blank";
  // A page without uses still gets its file, with an empty array.
  EXPECT_EQ(Json("p2"), "{\n\"object\":\n[\n]\n}");
  EXPECT_EQ(Ids(Json("p3")), std::vector<std::string>{"Z"});
  EXPECT_FALSE(std::filesystem::exists(Path() / "task" / "t" / "old.json"));
  for (const char *name : {"p1.dat", "p2.dat", "p3.dat"})
    EXPECT_FALSE(std::filesystem::exists(Path() / "task" / "t" / name)) << name;
  EXPECT_EQ(CountReported("error : t - The page picture\\sub\\P1.svg exports under the name of an "
                          "earlier page (p1)"),
            1);
}

TEST_F(TaskExportTest, ValuesAreEscapedAndAnUnwritableFileIsReported) {
  Load({{"p1.svg", Page({{"q&quot;1\\", "Sink"}}, {})}});
  Export();
  EXPECT_EQ(Ids(Json()).size(), 1u);
  EXPECT_NE(Json().find("\"id\":\"q\\\"1\\\\\", "), std::string::npos) << Json();
  std::filesystem::remove(Path() / "task" / "t" / "t.json");
  // A folder under the file's name makes opening it for writing fail. The file from the first
  // export has to go first, as a folder cannot be created over it.
  std::filesystem::create_directories(Path() / "task" / "t" / "t.json");
  Export();
  EXPECT_EQ(CountReported("error : Could not write the logic task file ("), 1);
  // A start goes on regardless.
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  EXPECT_EQ(tasks().GetMode(), 3);
  tasks().SetMode(QMR_MODE_EDIT, 24, true);
}

} // namespace
