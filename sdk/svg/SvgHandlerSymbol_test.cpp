/*
 * Checks symbol instances on picture pages from loading through binding to saving. The tests read
 * a page against an HMI and a logic library, then compare the instances, pins, links and glued
 * uses with the saved values. Several of them save the page, read it back and save it again, and
 * compare both the page text and the bytes of the side file that holds large pin values. Others
 * write small pages of their own to reach missing symbols, unusable glue targets and arguments
 * without an attribute. The reports of the project are part of the expected result.
 */
#include "sdk/svg/SvgHandler.h"

#include "platform/File.h"
#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/PageFile.h"
#include "tests/support/SymbolLibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file without any translation. A file that cannot be opened gives an empty
// vector, so the tests check a size or a path before they compare contents.
std::vector<unsigned char> ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::u16string PageText(const fs::path &path) {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  std::u16string text;
  // Starts at 2 to skip the byte order mark. The low byte comes first: the bytes 0x41 0x00 give
  // 0x0041, "A". A single byte left over at the end is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

// The offset counts bytes, while the count is in 16-bit characters. Offset 32 is thus the place
// right after a first field of 16 characters. The text ends at the first null character, or fills
// the whole field if there is none.
std::u16string WideMember(const void *value, int offset, int count) {
  std::u16string text(static_cast<const char16_t *>(
                          static_cast<const void *>(static_cast<const char *>(value) + offset)),
                      size_t(count));
  return text.substr(0, text.find(u'\0'));
}

// The symbol libraries of a project and the picture pages read against them.
class SymbolPages : public SymbolLibraryTest {
protected:
  void SetUp() override {
    SymbolLibraryTest::SetUp();
    // Library files are found whatever the letter case of their name.
    EXPECT_EQ(hmi.GetHmiClass(u"LIBRARY\\HMI\\symbols_hmi.svg"), hmiPage);
  }

  std::unique_ptr<CSvgHandler> LoadPicture(const CString &path) { return ReadPage(path); }

  // The search is given the use type, and the cast relies on that.
  static CSvgNodeUse *Use(CSvgHandler &page, const char16_t *id) {
    return static_cast<CSvgNodeUse *>(page.GetObjectById(page.GetRootObject(), id, DEF_NODE_USE));
  }
  static CSvgNodePgPin *Pin(CSvgHandler &page, const char16_t *use, const char16_t *name) {
    return page.GetPinObjectByName(Use(page, use), name);
  }
  static CSvgNodePgLink *Link(CSvgHandler &page) {
    return static_cast<CSvgNodePgLink *>(
        page.GetObjectById(page.GetRootObject(), u"link1", DEF_NODE_PG_LINK));
  }
};

// Follows one fixture page through all that loading has to set up: where the definition lives, the
// values of each instance, its pins, the link, the HMI argument and the use without a symbol.
TEST_F(SymbolPages, InstancesAreCopiedFromTheLibrariesAndTakeTheirSavedValues) {
  auto page = LoadPicture(PageFixture("symbols_page.svg"));
  CSvgNodeUse *t1 = Use(*page, u"T1");
  ASSERT_NE(t1, nullptr);
  CSvgNodeSymbol *definition = t1->GetTargetSymbol();
  ASSERT_NE(definition, nullptr);
  // The definition stays with the library's handler, while the copy below belongs to the page.
  // Changing an instance must not reach the library.
  EXPECT_EQ(definition->GetSvgHandler(), logic.GetLogicClass(u"library\\logic\\symbols_logic.svg"));
  CSvgNodeSymbol *copy = t1->GetSymbolChild();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, definition);
  EXPECT_EQ(copy->GetSvgHandler(), page.get());
  EXPECT_EQ(t1->Get_x(), 10.0f);

  // The instance value: its own id and type, the saved level and rate.
  const void *value = t1->GetSymbolStructValue();
  ASSERT_NE(value, nullptr);
  // The instance value starts with two text fields of 16 characters each, the id at byte 0 and the
  // type at byte 32.
  EXPECT_EQ(WideMember(value, 0, 16), u"T1");
  EXPECT_EQ(WideMember(value, 32, 16), u"TankData");
  VariableStruct var;
  ASSERT_TRUE(t1->GetVariablePointer(u"level", &var));
  // The pointer leads to the variable inside the instance's value. T1 and T2 give different
  // levels, which shows that they do not share one.
  EXPECT_EQ(*static_cast<int *>(var.pValue), 12);
  CSvgNodeUse *t2 = Use(*page, u"T2");
  ASSERT_TRUE(t2->GetVariablePointer(u"level", &var));
  EXPECT_EQ(*static_cast<int *>(var.pValue), 7);
  EXPECT_EQ(WideMember(t2->GetSymbolStructValue(), 0, 16), u"T2");

  // The saved pin values, and the pins of the definition untouched.
  EXPECT_EQ(CString(Pin(*page, u"T1", u"in")->GetValue(0)), u"4");
  EXPECT_EQ(CString(Pin(*page, u"T1", u"label")->GetValue(0)), u"first, tank");
  EXPECT_EQ(CString(Pin(*page, u"T2", u"label")->GetValue(0)), u"tank");
  // The definition still has its own start value, although T1 was loaded with 4.
  EXPECT_EQ(CString(page->GetPinObjectByName(definition, u"in")->GetValue(0)), u"0");

  // The link joins T1.out to T2.in and moves the value at a pass.
  CSvgNodePgLink *link = Link(*page);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetFromObject(), t1);
  EXPECT_EQ(link->GetFromPin(), Pin(*page, u"T1", u"out"));
  EXPECT_EQ(link->GetToPin(), Pin(*page, u"T2", u"in"));
  // The link moves the value only when it is updated. The 9 is what T1.out holds.
  EXPECT_TRUE(link->UpdateInterface());
  EXPECT_EQ(CString(Pin(*page, u"T2", u"in")->GetValue(0)), u"9");

  // The HMI instance: its argument node bound and applied, its pin set.
  CSvgNodeUse *lamp = Use(*page, u"L1");
  ASSERT_NE(lamp->GetSymbolChild(), nullptr);
  auto *color =
      static_cast<CSvgNodePgAttribute *>(lamp->GetSymbolChild()->GetVariableFromMapList(u"color"));
  ASSERT_NE(color, nullptr);
  // The value given by the use's argument node has arrived in the attribute of the instance, so
  // the binding pass has run.
  EXPECT_EQ(color->GetValues(), u"3,4");
  EXPECT_EQ(CString(Pin(*page, u"L1", u"on")->GetValue(0)), u"TRUE");

  // A use whose symbol is nowhere keeps no instance and is reported.
  CSvgNodeUse *lost = Use(*page, u"Lost");
  // The use itself stays in the page with its href, and only the instance is lacking. Both
  // messages are expected, one from the symbol lookup and one from the loader.
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->GetSymbolChild(), nullptr);
  EXPECT_TRUE(Reported(u"error : page(symbols_page), object(Lost), href(#Nowhere) -- Use href "
                       u"link could not found symbol."));
  EXPECT_TRUE(Reported(u"error Symbol (Lost) - Could not found symbol in Use object (href - "
                       u"#Nowhere)."));
}

TEST_F(SymbolPages, RoundTripKeepsPinValuesInlineAndInTheSideFile) {
  auto page = LoadPicture(PageFixture("symbols_page.svg"));
  for (const char16_t *id : {u"T1", u"T2"}) {
    CSvgNodePgPin *samples = Pin(*page, id, u"samples");
    for (int i = 0; i < 101; ++i) {
      CString text;
      // T2 gets values one higher than T1, so that mixed up instances would show. Its last sample
      // is 100 * 3 + 1 = 301, which is checked after reading back.
      text.Format(u"%d", i * 3 + (id[1] == u'2' ? 1 : 0));
      samples->SetValue(text, i);
    }
    Pin(*page, id, u"cells")->SetInitialValue(u"{10,11,12,13,14,15,16,17,18,19,20}");
  }
  // This value has to turn up in the struct text of T1 as the 2.25 at its end.
  ASSERT_TRUE(Use(*page, u"T1")->GetSymbolChild()->SetValueByName(u"rate", u"2.25", true));
  // Moves the 9 from T1.out to T2.in before saving, which is why a line for "#in" with the value 9
  // is expected below.
  ASSERT_TRUE(Link(*page)->UpdateInterface());
  ASSERT_TRUE(page->SaveSvgFile(TempPath("saved.svg")));

  // Per instance: samples (101 ints) and then cells (11 values of 4 bytes) in the side file.
  const fs::path sideFile = qm::test::SideFileOf(TempFile("saved.svg"));
  ASSERT_FALSE(sideFile.empty());
  const std::vector<unsigned char> side = ReadBytes(sideFile);
  // The samples take 101 * 4 = 404 bytes and the cells 11 * 4 = 44. One instance needs 448 bytes,
  // so T1's cells start at 404 and T2's samples at 448.
  ASSERT_EQ(side.size(), 2u * (404u + 44u));
  const std::u16string text = PageText(TempFile("saved.svg"));
  for (const char16_t *line :
       {u"<pg-set-pin variable=\"#samples[101]\" save-type=\"binary\" shape=\"[101]\" "
        u"type=\"int\" binary-pos=\"0\"/>",
        u"<pg-set-pin variable=\"#cells[11]\" save-type=\"binary\" shape=\"[11]\" "
        u"type=\"Cell\" binary-pos=\"404\"/>",
        u"<pg-set-pin variable=\"#samples[101]\" save-type=\"binary\" shape=\"[101]\" "
        u"type=\"int\" binary-pos=\"448\"/>",
        u"<pg-set-pin variable=\"#label\" shape=\"\" type=\"string\" value=\"first, tank\"/>",
        u"<pg-set-pin variable=\"#in\" shape=\"\" type=\"int\" value=\"9\"/>"})
    EXPECT_NE(text.find(line), std::u16string::npos) << qm::Utf16ToUtf8(line);
  // The HMI instance writes no pin lines; the instance copies are not written at all.
  const size_t lamp = text.find(u"id=\"L1\"");
  ASSERT_NE(lamp, std::u16string::npos);
  // The search runs from the lamp's id to the end of the text, so no pin line may follow in
  // anything written after it either.
  EXPECT_EQ(text.find(u"pg-set-pin", lamp), std::u16string::npos);
  EXPECT_EQ(text.find(u"<symbol"), std::u16string::npos);
  // The quotes inside the attribute are written as entities, so the text is compared in its
  // escaped form.
  EXPECT_NE(text.find(u"value=\"{&quot;T1&quot;,&quot;TankData&quot;,12,2.25}\""),
            std::u16string::npos);

  // The page just saved is read into a second handler, and its values are compared with those
  // still held by the first.
  auto again = LoadPicture(TempPath("saved.svg"));
  for (const char16_t *id : {u"T1", u"T2"}) {
    SCOPED_TRACE(qm::Utf16ToUtf8(id));
    CSvgNodePgPin *samples = Pin(*again, id, u"samples");
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(CString(samples->GetValue(0)), CString(Pin(*page, id, u"samples")->GetValue(0)));
    EXPECT_EQ(samples->GetValues(), Pin(*page, id, u"samples")->GetValues());
    EXPECT_EQ(Pin(*again, id, u"cells")->GetStructInitialValue(),
              u"10,11,12,13,14,15,16,17,18,19,20");
    EXPECT_EQ(Pin(*again, id, u"in")->GetValues(), Pin(*page, id, u"in")->GetValues());
    EXPECT_EQ(Pin(*again, id, u"label")->GetValues(), Pin(*page, id, u"label")->GetValues());
    EXPECT_EQ(Use(*again, id)->GetSymbolChild()->GetStructInitialValue(),
              Use(*page, id)->GetSymbolChild()->GetStructInitialValue());
  }
  EXPECT_EQ(CString(Pin(*again, u"T2", u"samples")->GetValue(100)), u"301");
  // The link has to lead to the pin of the newly read page, which shows that it was bound again by
  // id and name.
  EXPECT_EQ(Link(*again)->GetToPin(), Pin(*again, u"T2", u"in"));

  // A second save of the page read back gives the same two files, but for the root's id,
  // which every read gives anew.
  ASSERT_TRUE(again->SaveSvgFile(TempPath("again.svg")));
  auto withoutRootId = [](std::u16string text) {
    // The searched text is five characters long, so id + 5 is the first character of the value.
    // The cut ends before the closing quote, which stays behind on both sides of a comparison and
    // does no harm there.
    const size_t id = text.find(u" id=\"");
    return text.erase(id, text.find(u'"', id + 5) - id);
  };
  // The side file is named after the page and its content.
  const fs::path againSide = qm::test::SideFileOf(TempFile("again.svg"));
  ASSERT_FALSE(againSide.empty());
  std::u16string expected = withoutRootId(text);
  const std::u16string savedName = u"\"saved.side-";
  // The root names its side file, and that name starts with the page's title. It is replaced in
  // the expected text because the second page was saved under another title.
  expected.replace(expected.find(savedName), savedName.size(), u"\"again.side-");
  EXPECT_EQ(withoutRootId(PageText(TempFile("again.svg"))), expected);
  EXPECT_EQ(ReadBytes(againSide), side);
  // "saved" and "again" both have five characters. Cutting those leaves the part of the name that
  // comes from the content, which has to be equal.
  EXPECT_EQ(againSide.filename().string().substr(5), sideFile.filename().string().substr(5));
}

// A page written before pages named their side file has none in its root: its side file is
// the one of its own title.
TEST_F(SymbolPages, PagesWithoutASideFileNameReadTheOldSideFile) {
  // Makes a page of the older form by saving a current one, cutting the side file's name out of
  // the text and storing the side file under the old kind of name.
  auto page = LoadPicture(PageFixture("symbols_page.svg"));
  for (int i = 0; i < 101; ++i) {
    CString text;
    text.Format(u"%d", i * 7);
    Pin(*page, u"T1", u"samples")->SetValue(text, i);
  }
  ASSERT_TRUE(page->SaveSvgFile(TempPath("new.svg")));
  const fs::path sideFile = qm::test::SideFileOf(TempFile("new.svg"));
  ASSERT_FALSE(sideFile.empty());

  std::u16string text = PageText(TempFile("new.svg"));
  const size_t at = text.find(u"\tpg-side-file=\"");
  ASSERT_NE(at, std::u16string::npos);
  // Removes the attribute from its tab up to and including the line end. This relies on the
  // attribute having a line to itself.
  text.erase(at, text.find(u'\n', at) + 1 - at);
  {
    // The inner block closes the stream, so the text is completely on disk before the page is
    // read.
    std::ofstream old(TempFile("old.svg"), std::ios::binary);
    // PageText leaves out the byte order mark, so it is written again here ahead of the text.
    old.write("\xFF\xFE", 2);
    old.write(reinterpret_cast<const char *>(text.data()),
              std::streamsize(text.size() * sizeof(char16_t)));
  }
  // The name has to match the page's title: "old.svg" looks for "old.dat".
  fs::copy_file(sideFile, TempFile("old.dat"));
  auto old = LoadPicture(TempPath("old.svg"));
  EXPECT_EQ(Pin(*old, u"T1", u"samples")->GetValues(), Pin(*page, u"T1", u"samples")->GetValues());
  // The last sample is 100 * 7 = 700, so the side file was read to its end.
  EXPECT_EQ(CString(Pin(*old, u"T1", u"samples")->GetValue(100)), u"700");

  // Saved again, it names a side file of its own and the old one goes.
  ASSERT_TRUE(old->SaveSvgFile(TempPath("old.svg")));
  EXPECT_FALSE(fs::exists(TempFile("old.dat")));
  // The new side file has another name but the same bytes.
  EXPECT_EQ(ReadBytes(qm::test::SideFileOf(TempFile("old.svg"))), ReadBytes(sideFile));
}

TEST_F(SymbolPages, PageDefsComeFirstAndGlueJoinsUsesAndLinks) {
  // The struct has an int at byte 0 and a pointer right after it at byte 4. The tests below read
  // the pointer from there.
  Declare(u"Clip",
          {ValueMember(DEF_INT, u"int", u"n"), ValueMember(DEF_VOID_PTR, u"void", u"*to")});
  const fs::path file = TempFile("glue.svg");
  // The temporary stream is destroyed at the end of the statement, so the file is closed before
  // LoadPicture opens it.
  std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="picture">
	<defs>
		<symbol id="Clip" struct="Clip"><pg-pin type="int" variable="n"></pg-pin></symbol>
		<symbol id="Tank" struct="Clip"></symbol>
	</defs>
	<use id="A" type="logic_svg" xlink:href="#Clip"></use>
	<use id="B" type="logic_svg" xlink:href="#Clip" to-id="A"></use>
	<polyline id="line1"><pg-link id="link1" from-id="A" param-from="n" to-id="B" param-to="n"></pg-link></polyline>
	<use id="C" type="logic_svg" xlink:href="#Clip" to-id="link1"></use>
	<rect id="box"></rect>
	<use id="D" type="logic_svg" xlink:href="#Clip" to-id="box"></use>
	<use id="E" type="logic_svg" xlink:href="#Clip" from-id="Q" to-id="ghost"></use>
	<use id="F" type="logic_svg" xlink:href="Tank"></use>
</svg>
)";
  auto page = LoadPicture(qm::FromUtf8(file.string()));
  // The page's own Tank wins over the library's.
  EXPECT_EQ(Use(*page, u"F")->GetTargetSymbol()->GetSvgHandler(), page.get());
  CSvgNodeUse *a = Use(*page, u"A");
  CSvgNodeUse *b = Use(*page, u"B");
  CSvgNodeUse *c = Use(*page, u"C");
  EXPECT_EQ(b->GetToUse(), a);
  // Only B is glued to A. The link that starts at A is not counted in this list.
  ASSERT_EQ(a->GetSymbolChild()->GetGlueList()->size(), 1u);
  void *to = nullptr;
  // Copied bytewise because offset 4 need not be aligned for a pointer. B's struct holds the
  // address of A's struct value, not of A's node.
  std::memcpy(&to, static_cast<char *>(b->GetSymbolStructValue()) + 4, sizeof to);
  EXPECT_EQ(to, a->GetSymbolStructValue());
  EXPECT_EQ(c->GetToLink(), Link(*page));
  EXPECT_EQ(Link(*page)->GetGlueList()->size(), 1u);
  // D names a rectangle, which is neither a use nor a link. E names an object that is not in the
  // page. Both are reported, and the page still loads.
  EXPECT_TRUE(Reported(u"error : A glue use object(D) can only associate a use object with a "
                       u"link object.(box)"));
  EXPECT_TRUE(Reported(u"error : Could not find glue object(E) from object(Q)."));

  // Deleting the glued-to instance unhooks the glued one; deleting the link unhooks C.
  page->DeleteObjectWithChild(a);
  EXPECT_EQ(b->GetToUse(), nullptr);
  std::memcpy(&to, static_cast<char *>(b->GetSymbolStructValue()) + 4, sizeof to);
  EXPECT_EQ(to, nullptr);
  EXPECT_EQ(Link(*page)->GetFromObject(), nullptr);
  // Deletes the polyline that holds the link, so the link goes as a child and still has to unhook
  // C.
  page->DeleteObjectWithChild(Link(*page)->GetParent());
  EXPECT_EQ(c->GetToLink(), nullptr);
}

// The argument to be removed stands first, so the second one is bound only if the walk gets past a
// deleted node.
TEST_F(SymbolPages, ArgumentsWithoutAnAttributeAreRemovedAndTheRestStillBind) {
  const fs::path file = TempFile("arguments.svg");
  std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="picture">
	<use id="L1" type="hmi" xlink:href="#Lamp">
		<pg-set-attribute variable="#gone" value="1"/>
		<pg-set-attribute variable="#color[2]" value="5,6"/>
	</use>
</svg>
)";
  auto page = LoadPicture(qm::FromUtf8(file.string()));
  CSvgNodeUse *lamp = Use(*page, u"L1");
  EXPECT_TRUE(Reported(u"pg-set-attribute - #gone : The removal is performed because there is no "
                       u"associated Attribute."));
  int arguments = 0;
  for (CSvgNodeBase *child = lamp->GetFirstChild(); child; child = child->GetNextSibling())
    arguments += child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE ? 1 : 0;
  // Of the two arguments in the file only "#color[2]" is left.
  EXPECT_EQ(arguments, 1);
  auto *color =
      static_cast<CSvgNodePgAttribute *>(lamp->GetSymbolChild()->GetVariableFromMapList(u"color"));
  EXPECT_EQ(color->GetValues(), u"5,6");

  // A use made in code gets one argument node per page variable of its symbol, once.
  page->UpdatePgSetAttributeForUse(lamp, lamp->GetTargetSymbol());
  arguments = 0;
  for (CSvgNodeBase *child = lamp->GetFirstChild(); child; child = child->GetNextSibling())
    arguments += child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE ? 1 : 0;
  EXPECT_EQ(arguments, 2);
}

TEST_F(SymbolPages, LibraryLookupFollowsTheUseKind) {
  CSvgHandler page;
  page.SetProjectClass(&project);
  auto *use = static_cast<CSvgNodeUse *>(page.CreateSvgObjectType(DEF_NODE_USE, nullptr));
  use->Set_href(u"#Tank");
  // Without a library handler of the needed kind: false, and nothing said.
  const size_t reports = project.GetReports().size();
  EXPECT_FALSE(page.CreateDynamicSymbol(use, false, true));
  EXPECT_EQ(project.GetReports().size(), reports);
  page.SetLogicClass(&logic);
  // The logic handler is set now, but it has no Tank for this kind, so the lookup still fails.
  // With "logic_svg" the same href succeeds.
  use->Set_type(u"other_task");
  EXPECT_FALSE(page.CreateDynamicSymbol(use, false, true));
  use->Set_type(u"logic_svg");
  EXPECT_TRUE(page.CreateDynamicSymbol(use, true, true));
  ASSERT_NE(use->GetSymbolChild(), nullptr);
  // The instance is appended first and the arguments after it, so the first argument is the
  // instance's next sibling.
  EXPECT_EQ(use->GetSymbolChild()->GetNextSibling()->Get_pg_type(), DEF_NODE_PG_SET_ATTRIBUTE);
  EXPECT_EQ(static_cast<CSvgNodePgSetAttribute *>(use->GetSymbolChild()->GetNextSibling())
                ->Get_variable(),
            u"#gain");
  // The use was never put into a tree, so the test has to delete it along with its instance and
  // argument.
  page.DeleteBufferObjectWithChild(use);
  // Symbol ids are compared with their letter case, unlike the names of library files.
  EXPECT_EQ(logic.FindSymbolNode(u"tank", u""), nullptr);
  EXPECT_NE(logic.FindSymbolNode(u"Tank", u""), nullptr);
  EXPECT_EQ(hmi.FindSymbolNode(u"Tank"), nullptr);
}

} // namespace

// Adds a trend with one series to the fixture page and then reads and saves it repeatedly. The
// second and third pages must agree in their nodes, and the last two saves in their text and side
// file.
TEST_F(SymbolPages, PageWithUsesLinkTrendGroupAndScriptReadsBackTheSame) {
  auto page = LoadPicture(PageFixture("full_page.svg"));
  const unsigned char fill[3] = {255, 255, 255};
  const unsigned char stroke[3] = {0, 0, 0};
  CSvgNodePgTrend *trend = page->CreateTrend(page->GetRootObject(), u"trend1", 400, 300, 320, 200,
                                             0, 0, 0, fill, 1, stroke, 1, 0, 0, u"");
  ASSERT_NE(trend, nullptr);
  ASSERT_NE(page->AddTrendSeries(trend, u"series1"), nullptr);
  ASSERT_TRUE(page->SaveSvgFile(TempPath("saved.svg")));

  // The first save writes the stored values of every pin; from then on the page is stable.
  auto again = LoadPicture(TempPath("saved.svg"));
  // The same kinds of nodes in the same order, below the root.
  auto codes = [](CSvgHandler &handler) {
    // Flattens the tree into pairs of node type and id, using a stack instead of recursion. The
    // ids that change with every read are left empty, since they would make equal pages differ.
    std::vector<std::pair<int, std::string>> list;
    std::vector<CSvgNodeBase *> stack{handler.GetRootObject()};
    while (!stack.empty()) {
      CSvgNodeBase *node = stack.back();
      stack.pop_back();
      // Nodes whose id is not written get a new one at every read.
      const int code = node->Get_pg_type();
      const bool fresh = code == DEF_NODE_PG_SET_PIN || code == DEF_NODE_PG_SET_ATTRIBUTE ||
                         code == DEF_NODE_CDATA;
      list.emplace_back(code, fresh ? std::string() : qm::Utf16ToUtf8(node->Get_id()));
      std::vector<CSvgNodeBase *> children;
      for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
        children.push_back(child);
      // The children go onto the stack in reverse, so the first child is taken off first and the
      // list follows document order.
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    // The first entry is the root, whose id is new at every read.
    list.erase(list.begin());
    return list;
  };
  ASSERT_TRUE(again->SaveSvgFile(TempPath("again.svg")));
  auto third = LoadPicture(TempPath("again.svg"));
  const auto first = codes(*again);
  const auto last = codes(*third);
  // Checked with ASSERT because the loop below indexes both lists by the length of the first.
  ASSERT_EQ(last.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(last[i], first[i]) << "node " << i;
  // Two lists that both lack a kind of node would still be equal, so each kind the page should
  // contain is looked for as well.
  for (int code : {DEF_NODE_USE, DEF_NODE_PG_LINK, DEF_NODE_PG_TREND, DEF_NODE_PG_TRENDSERIES,
                   DEF_NODE_G, DEF_NODE_SCRIPT, DEF_NODE_CDATA})
    EXPECT_NE(std::find_if(first.begin(), first.end(),
                           [code](const auto &entry) { return entry.first == code; }),
              first.end())
        << "code " << code;
  // The equal lists say nothing about bindings, so the link's target and a pin value are checked
  // on their own.
  EXPECT_EQ(Link(*third)->GetToPin(), Pin(*third, u"T2", u"in"));
  EXPECT_EQ(Pin(*third, u"T1", u"label")->GetValues(), Pin(*page, u"T1", u"label")->GetValues());

  auto withoutRootId = [](std::u16string text) {
    const size_t id = text.find(u" id=\"");
    return text.erase(id, text.find(u'"', id + 5) - id);
  };
  // Under the same name, so that the side files the pages name are named alike.
  ASSERT_TRUE(third->SaveSvgFile(TempPath("third/again.svg")));
  EXPECT_EQ(withoutRootId(PageText(TempFile("third/again.svg"))),
            withoutRootId(PageText(TempFile("again.svg"))));
  const fs::path side = qm::test::SideFileOf(TempFile("again.svg"));
  ASSERT_FALSE(side.empty());
  EXPECT_EQ(ReadBytes(qm::test::SideFileOf(TempFile("third/again.svg"))), ReadBytes(side));
}
