/*
 * Tests the two things a page offers to browsers: the JSON text of its current values and its web
 * copy on disk. The value tests build a page in memory, call MapAll and then
 * UpdatePictureValueList, and read the text from GetPictureValue; that order matters, because the
 * list is built from the page's maps. The export tests give each case a temporary project folder,
 * call ExportWebStyleSvg and read the UTF-16 file back. A successful export also rebuilds the
 * value list, so one test checks both parts together.
 */
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TreePaths.h"

#include "tests/support/TempFolder.h"

#include "platform/File.h"
#include "platform/String.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The picture-value text as the web server sends it: the objects inside a JSON array.
Json::Value ParseValues(const CString &text) {
  // GetPictureValue returns objects joined by commas with no brackets around them. Adding the
  // brackets makes it one document, and an empty text becomes an empty array.
  std::string json = "[";
  json += qm::Utf16ToUtf8(text.View());
  json += ']';
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(reader->parse(json.data(), json.data() + json.size(), &root, &errors)) << json << "\n"
                                                                                     << errors;
  return root;
}

// Name to value text of the parsed objects.
std::map<std::string, std::string> ValuesByName(const CString &text) {
  // The map loses the order and would merge two objects of the same name, so tests that care about
  // order or number use ParseValues directly.
  std::map<std::string, std::string> values;
  for (const Json::Value &object : ParseValues(text))
    values[object["VARIABLE"].asString()] = object["VALUE"].asString();
  return values;
}

// A page whose picture value records can be read back.
class PicturePage : public TestPage {
public:
  using TestPage::TestPage;
  // The descriptors belong to the page's list, and UpdatePictureValueList clears that list first,
  // so fetch them again after each update.
  std::vector<const VariableStruct *> GetPictureValueList() const {
    return m_pictureValues.Descriptors();
  }
};

class PictureValueTest : public ::testing::Test {
protected:
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  PicturePage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};

  // Copies raw bytes, so T must have exactly the size and layout of the variable's type: 0.5f for
  // a float, 2.25 for a double. It is no use for string variables, whose memory holds a CString
  // object.
  template <typename T> void Store(CSvgNodePgAttribute *variable, T value) {
    std::memcpy(variable->GetValuePointer(), &value, sizeof value);
  }
};

TEST_F(PictureValueTest, OneObjectPerValueInListOrder) {
  Store(page.Variable(nullptr, u"int", u"count"), 3);
  Store(page.Variable(nullptr, u"bool", u"on"), true);
  page.MapAll();
  page.UpdatePictureValueList();
  const std::vector<const VariableStruct *> list = page.GetPictureValueList();
  ASSERT_EQ(list.size(), 2u);
  const Json::Value values = ParseValues(page.GetPictureValue());
  ASSERT_EQ(values.size(), 2u);
  // The expected order is taken from the descriptors and not from the order in which the variables
  // were added, since the page's map decides it.
  for (Json::ArrayIndex k = 0; k < 2; ++k) {
    const std::string name = qm::Utf16ToUtf8(list[k]->name);
    EXPECT_EQ(values[k]["VARIABLE"].asString(), name);
    EXPECT_EQ(values[k]["VALUE"].asString(), name == "count" ? "3" : "TRUE");
  }
}

TEST_F(PictureValueTest, ObjectTextHasTheBuildersLayout) {
  Store(page.Variable(nullptr, u"float", u"half"), 0.5f);
  page.MapAll();
  page.UpdatePictureValueList();
  // Compares the raw text, because a parser would accept different spacing and so miss a change in
  // the layout.
  EXPECT_EQ(page.GetPictureValue(),
            CString(u"{  \"VARIABLE\":\"half\" , \"VALUE\":\"0.500000\"  }"));
}

TEST_F(PictureValueTest, ValueTextsByType) {
  Store(page.Variable(nullptr, u"double", u"d"), 2.25);
  // The byte is set to 2, which is neither of the usual bool values; the text expected for it is
  // FALSE.
  CSvgNodePgAttribute *flag = page.Variable(nullptr, u"bool", u"odd");
  *static_cast<unsigned char *>(flag->GetValuePointer()) = 2;
  page.Variable(nullptr, u"string", u"s", u"hello");
  // An array is a single entry under its full name, with the value of its first element.
  page.Variable(nullptr, u"int", u"arr[2][3]");
  // A short is listed as well, but its value text is empty.
  page.Variable(nullptr, u"short", u"sh");
  page.MapAll();
  page.UpdatePictureValueList();
  const std::map<std::string, std::string> values = ValuesByName(page.GetPictureValue());
  const std::map<std::string, std::string> expected = {
      {"d", "2.250000"}, {"odd", "FALSE"}, {"s", "hello"}, {"arr[2][3]", "0"}, {"sh", ""}};
  EXPECT_EQ(values, expected);
  for (const VariableStruct *var : page.GetPictureValueList())
    if (CString(var->name) == u"arr[2][3]") {
      // The count covers all dimensions: 2 * 3 = 6.
      EXPECT_EQ(var->count, 6);
      EXPECT_EQ(CString(var->dimension), CString(u"[2][3]"));
    }
}

TEST_F(PictureValueTest, NamesAndValuesAreEscaped) {
  // The name carries a quote and a backslash, and the value adds a line break, a tab and a control
  // character. Both must come back unchanged from the parser, so both have to be escaped.
  CSvgNodePgAttribute *text = page.Variable(nullptr, u"string", u"quote\"back\\slash");
  *static_cast<CString *>(text->GetValuePointer()) = u"say \"hi\"\\\n\ttab\x01";
  page.MapAll();
  page.UpdatePictureValueList();
  const Json::Value values = ParseValues(page.GetPictureValue());
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0]["VARIABLE"].asString(), "quote\"back\\slash");
  EXPECT_EQ(values[0]["VALUE"].asString(), "say \"hi\"\\\n\ttab\x01");
}

TEST_F(PictureValueTest, LogicInstancePinsAndTrendSeries) {
  CSvgNodeUse *logic = page.Use(nullptr, u"u1");
  // This type is what gets the pins of u1 listed. The use u2 below has another type, so its pin
  // "hidden" must not appear.
  logic->Set_type(u"logic_svg");
  CSvgNodePgPin *in = page.Pin(TestPage::Instance(logic), u"int", u"in");
  // A type name that is not a built-in one counts as a structure, and structures are left out; the
  // page variable "record" tests the same rule for variables.
  page.Pin(TestPage::Instance(logic), u"NoSuchStruct", u"rec");
  CSvgNodeUse *hmi = page.Use(nullptr, u"u2");
  hmi->Set_type(u"hmi");
  page.Pin(TestPage::Instance(hmi), u"int", u"hidden");
  page.Variable(nullptr, u"NoSuchStruct", u"record");

  CSvgNodeBase *trend = page.Add(nullptr, DEF_NODE_PG_TREND, u"t1");
  auto *bound =
      static_cast<CSvgNodePgTrendSeries *>(page.Add(trend, DEF_NODE_PG_TRENDSERIES, u"s1"));
  double sample = 4.5;
  VariableStruct tag;
  // Every leading "@" is trimmed from a series name, so this one is listed as "dev.temp".
  tag.SetNameText(u"@@dev.temp");
  tag.type = DEF_DOUBLE;
  // The series points at this local variable, which therefore has to live until GetPictureValue
  // has read it.
  tag.pValue = &sample;
  bound->SetVariableStruct(tag);
  auto *unbound =
      static_cast<CSvgNodePgTrendSeries *>(page.Add(trend, DEF_NODE_PG_TRENDSERIES, u"s2"));
  // A series that is bound to nothing keeps its entry, with an empty value.
  unbound->Set_variable(u"@missing", true);
  page.MapAll();
  const int seven = 7;
  std::memcpy(in->GetValuePointer(), &seven, sizeof seven);

  page.UpdatePictureValueList();
  const std::map<std::string, std::string> values = ValuesByName(page.GetPictureValue());
  const std::map<std::string, std::string> expected = {
      {"u1.in", "7"}, {"dev.temp", "4.500000"}, {"missing", ""}};
  EXPECT_EQ(values, expected);
}

TEST_F(PictureValueTest, EmptyPageAnswersEmptyText) {
  page.Add(nullptr, DEF_NODE_RECT, u"r");
  page.MapAll();
  page.UpdatePictureValueList();
  // A rect gives no value, so the list is empty and the text has no characters at all, not an
  // empty object.
  EXPECT_EQ(page.GetPictureValue(), CString());
}

TEST_F(PictureValueTest, DeletedOrRemadeMemoryIsNeverRead) {
  CSvgNodePgAttribute *gone = page.Variable(nullptr, u"int", u"gone");
  CSvgNodePgAttribute *remade = page.Variable(nullptr, u"int", u"remade", u"1");
  page.MapAll();
  page.UpdatePictureValueList();
  // From here on the list is deliberately not updated. The entry of the deleted variable has to
  // drop out by itself, and the remade variable has to show 5 from its new memory, not the 1 it
  // had when the list was built.
  ASSERT_TRUE(page.DeleteObjectWithChild(gone));
  remade->Set_initial(u"5");
  remade->CreateVariable();
  const std::map<std::string, std::string> values = ValuesByName(page.GetPictureValue());
  EXPECT_EQ(values, (std::map<std::string, std::string>{{"remade", "5"}}));
}

// A project folder of its own, with the page's web copy below it.
class WebExportTest : public ::testing::Test {
protected:
  WebExportTest() {
    project.SetProjectPath(qm::FromUtf8(folder.string()));
    // The export takes the active project before the page's own, so both are set to the same one,
    // and the output lands in this test's folder.
    SetActiveProject(&project);
    page.SetProjectClass(&project);
  }
  ~WebExportTest() override {
    // The page is taken down while its project is still the active one.
    page.DestorySvgHandler();
    SetActiveProject(nullptr);
  }

  static std::string ReadUtf16(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GE(bytes.size(), 2u);
    // FF FE marks little-endian text, so the loop takes the low byte first: 41 00 becomes 0x0041,
    // the letter A.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return qm::Utf16ToUtf8(text);
  }
  static std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static CString Fixture(const char *name) {
    return qm::FromUtf8(std::string(QM_FIXTURES_DIR) + "/pages/" + name);
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  qm::test::TempFolder temp{"web-export"};
  // Initialised from temp, so temp has to stay declared above it; the constructor then uses it as
  // the project path.
  const fs::path folder = temp.Path();
  CSvgHandler page;
};

TEST_F(WebExportTest, GoldenExportWithScriptsInstancesAndGlobals) {
  CDataGlobalHandler globals(&project);
  globals.AddGlobalFile(u"xlink:href", u"global\\global.svg");
  CSvgHandler &global = globals.GetFileList().front()->svgHandler;
  ASSERT_TRUE(LoadEmptyPage(global, ProjectFileKind::Global));
  // The quotes in the last argument put characters into the global variable that need escaping in
  // the exported markup.
  ASSERT_TRUE(global.AddGlobalVariable(u"double", u"gain", u"2.5", u"a \"gain\""));
  page.SetGlobalClass(&globals);

  ASSERT_TRUE(page.LoadSvgFile(Fixture("web_export.svg"), ProjectFileKind::Picture));
  page.SetModify(true);
  // The folder part of this path does not exist and is not used. Just the title "web_export" is
  // taken, and the file goes to the project's web folder.
  ASSERT_TRUE(page.ExportWebStyleSvg(u"C:\\anywhere\\else\\web_export.svg"));
  EXPECT_FALSE(page.GetModify());
  const fs::path output = folder / "web" / "web_export.svg";
  ASSERT_TRUE(fs::exists(output));
  // Ids the page makes itself (the root's, the scripts') differ from run to run.
  const std::regex madeId("ID_(?!TASKVIEW\")[0-9A-Za-z]+");
  // The look-ahead in the pattern spares ID_TASKVIEW, so the comparison still checks that fixed id
  // while the generated ones all become ID_*.
  EXPECT_EQ(std::regex_replace(ReadUtf16(output), madeId, "ID_*"),
            ReadText(fs::path(QM_FIXTURES_DIR) / "pages" / "web_export.expected"));
  // The export leaves the picture values rebuilt, with the globals it declares as the page's.
  EXPECT_EQ(ValuesByName(page.GetPictureValue()),
            (std::map<std::string, std::string>{
                {"gain", "2.500000"}, {"level", "3"}, {"v1.open", "FALSE"}}));
}

TEST_F(WebExportTest, PageWithoutScriptsOrGlobals) {
  page.SetProjectClass(&project);
  ASSERT_TRUE(LoadEmptyPage(page, ProjectFileKind::Picture));
  ASSERT_TRUE(page.ExportWebStyleSvg(u"plain.svg"));
  const std::string text = ReadUtf16(folder / "web" / "plain.svg");
  // With no script on the page the function contains nothing but the drawing call, and with no
  // global page nothing stands between the script element and the closing tag.
  const std::string tail = "\n<script id=\"ID_TASKVIEW\" type=\"text/javascript\">\nfunction "
                           "main_taskview()\n{\n\tDraw_All(window[root_obj_id]);\n}\n</script>\n"
                           "</svg>";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // Searching backwards from position 0 can match at the start alone, so this checks what the file
  // begins with.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<svg ", 0), 0u);
  // One entry in the folder means that the partial file, written under a name ending in ".saving",
  // was renamed into place and not left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "web"), fs::directory_iterator()), 1);
}

TEST_F(WebExportTest, AFileThatCannotBeWrittenIsReported) {
  ASSERT_TRUE(LoadEmptyPage(page, ProjectFileKind::Picture));
  // A plain file takes the place of the web folder, so the output below it cannot be opened.
  std::ofstream(folder / "web") << "not a folder";
  page.SetModify(true);
  EXPECT_FALSE(page.ExportWebStyleSvg(u"blocked.svg"));
  // The page must still count as modified after a failed export, since the flag is cleared only
  // once the file is in place.
  EXPECT_TRUE(page.GetModify());
  const std::vector<CString> reports = ReportTexts(project);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().Find(u"error : could not write web page"), 0);
}

// The id of a script's holder goes into the task-view script element: no id may end the
// statement, the string or the element, nor break the file.
TEST_F(WebExportTest, IdsAreEscapedInTheTaskViewScript) {
  struct Case {
    const char *id;        // as written in the page file
    const char *reference; // as the task-view script names the object
  };
  const Case cases[] = {
      {"plain_1", "plain_1"},
      {"a;alert(1)//", "window[\"a\\u003Balert\\u00281\\u0029\\u002F\\u002F\"]"},
      {"x&lt;/script&gt;&lt;svg", "window[\"x\\u003C\\u002Fscript\\u003E\\u003Csvg\"]"},
      {"q&quot;]+\\", "window[\"q\\u0022\\u005D\\u002B\\u005C\"]"},
      {"9lives", "window[\"9lives\"]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    const fs::path source = folder / "hostile.svg";
    // The script has to define _ontaskview, since that is what makes the export add a call for the
    // object around it.
    std::ofstream(source) << "<svg id=\"page\" width=\"10\" height=\"10\"><g id=\"" << c.id
                          << "\"><script type=\"text/javascript\"><![CDATA[\nfunction "
                             "_ontaskview()\n{\n\tdraw();\n}\n]]></script></g></svg>";
    CSvgHandler hostile;
    hostile.SetProjectClass(&project);
    ASSERT_TRUE(hostile.LoadSvgFile(qm::FromUtf8(source.string()), ProjectFileKind::Picture));
    ASSERT_TRUE(hostile.ExportWebStyleSvg(u"hostile.svg"));
    const std::string text = ReadUtf16(folder / "web" / "hostile.svg");
    const size_t script = text.find("<script id=\"ID_TASKVIEW\"");
    ASSERT_NE(script, std::string::npos);
    // The cut ends at the first closing tag. If an id could close the element, the text would stop
    // early and the next check would fail.
    const std::string taskView = text.substr(script, text.find("</script>", script) - script);
    EXPECT_NE(taskView.find("\t" + std::string(c.reference) + "._ontaskview();\n\tDraw_All"),
              std::string::npos)
        << taskView;
    // The search starts at 1 to skip the "<" that opens the script element itself.
    EXPECT_EQ(taskView.find_first_of("<&", 1), std::string::npos) << taskView;
    hostile.DestorySvgHandler();
  }
}

TEST_F(WebExportTest, RefusesWhatWouldLeaveTheWebFolder) {
  ASSERT_TRUE(LoadEmptyPage(page, ProjectFileKind::Picture));
  // The first two paths end in a title made of dots and the third has a colon in its title; each
  // is refused before a file is opened.
  for (const char16_t *path : {u"..", u"pages\\..", u"ab:c.svg"}) {
    EXPECT_FALSE(page.ExportWebStyleSvg(path)) << Utf8(path);
  }
  EXPECT_FALSE(fs::exists(folder / "web" / ".svg"));
  EXPECT_FALSE(fs::exists(folder / "..svg"));
  // A handler with no page loaded has no root object, so the export returns false at once.
  CSvgHandler empty;
  EXPECT_FALSE(empty.ExportWebStyleSvg(u"none.svg"));
}

} // namespace
