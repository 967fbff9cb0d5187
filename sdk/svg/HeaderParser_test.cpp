/*
 * Feeds headers to the parser and checks what it leaves in the struct registry and in the
 * project's reports. A shared fixture ties one project, one registry and one parser together.
 * Input comes from the fixture tree, from headers a test writes to a temporary folder, or as text
 * handed straight to ParseStructs. Structs are then looked up by file key and name, while messages
 * are searched in the reports the project has collected, so exact wording is part of what is
 * tested.
 */
#include "sdk/svg/HeaderParser.h"
#include "tests/support/TreePaths.h"

#include "tests/support/TempFolder.h"

#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/StructRegistry.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fixture folder in the form the project gives: a folder and a Windows key after it.
CString ProjectFolder() {
  // The closing slash is needed: callers append a key such as "task\\pump\\pump.h" directly, with
  // no separator of their own.
  return qm::FromUtf8(QM_FIXTURES_DIR + "/struct/");
}

std::vector<CString> Messages(const CQMRProject &project) {
  std::vector<CString> messages;
  for (const CQMRProject::Report &report : project.GetReports())
    messages.push_back(report.message);
  return messages;
}

// Compares the whole text, so a message with a different prefix, path or blank counts as not
// reported.
bool Reported(const CQMRProject &project, const char16_t *message) {
  const std::vector<CString> messages = Messages(project);
  return std::find(messages.begin(), messages.end(), CString(message)) != messages.end();
}

class HeaderParserTest : public ::testing::Test {
protected:
  // Loads the header of key (relative to the fixture folder) as the task loader does.
  bool Load(const char16_t *key) {
    // The key is both the tail of the path and the name the structs are registered under, which is
    // why Get takes the same text.
    return parser.LoadHeaderFile(ProjectFolder() + key, key, registry);
  }

  // Looks a struct up by file key and name. A missing one fails the test without ending it, since
  // a function that returns a value cannot use the fatal ASSERT macros.
  const StructItem &Get(const char16_t *file, const char16_t *name) {
    const StructItem *item = registry.GetStructItemByFile(file, name);
    EXPECT_NE(item, nullptr) << qm::ToUtf8(name);
    // Static because a reference to it is returned. Callers then read an empty struct instead of a
    // null pointer, and must check the member count before indexing.
    static const StructItem none;
    return item ? *item : none;
  }

  // Declared first, so it is destroyed last: the registry and the parser both hold its address.
  CQMRProject project;
  CStructRegistry registry{&project};
  CHeaderParser parser{&project};
};

TEST_F(HeaderParserTest, PumpHeaderBecomesAPackedTable) {
  ASSERT_TRUE(Load(u"task\\pump\\pump.h"));
  EXPECT_TRUE(Reported(
      project, (u"info : " + ProjectFolder() + u"task\\pump\\pump.h - Loaded header file.")));

  // The include is read first, under its own key; its define does not size pump.h's arrays.
  const StructItem &base = Get(u"task\\pump\\common.h", u"QmrObject");
  // An int and a bool without padding, 4 + 1; the same two members, id and enable, open Pump's
  // table below.
  EXPECT_EQ(base.size, 5);
  EXPECT_EQ(Get(u"task\\pump\\common.h", u"Motor").size, 10);

  const StructItem &pump = Get(u"task\\pump\\pump.h", u"Pump");
  EXPECT_EQ(pump.file, u"task\\pump\\pump.h");
  EXPECT_TRUE(pump.derived);

  // One expected member. The sizes are for one element and for the whole member, so v[2][8] of
  // doubles has 8 and 2 * 8 * 8 = 128.
  struct Row {
    const char16_t *name;
    int type;
    const char16_t *typeName;
    int elementSize;
    int size;
    const char16_t *dimensionText;
    const char16_t *initial;
  };
  // In declaration order. A pointer keeps its star in the name and takes 8 bytes whatever it
  // points to; int * has a type of its own, while char * and long long * share the void pointer
  // type. In "5,,7" the empty field holds the place of the element without a value.
  const Row rows[] = {
      {u"id", DEF_INT, u"int", 4, 4, u"", u""},
      {u"enable", DEF_BOOL, u"bool", 1, 1, u"", u""},
      {u"speed", DEF_FLOAT, u"float", 4, 4, u"", u"1500"},
      {u"mode", DEF_INT, u"int", 4, 4, u"", u"2"},
      {u"name", DEF_CHAR, u"char", 1, 8, u"[8]", u""},
      {u"v", DEF_DOUBLE, u"double", 8, 128, u"[2][8]", u""},
      {u"*p", DEF_INT_PTR, u"int", 8, 8, u"", u"&x"},
      {u"x", DEF_INT, u"int", 4, 4, u"", u""},
      {u"a", DEF_INT, u"int", 4, 12, u"[3]", u"5,,7"},
      {u"m", DEF_STRUCT, u"Motor", 10, 10, u"", u""},
      {u"big", DEF_UNSIGNED_LONG_LONG, u"unsigned long long", 8, 8, u"", u""},
      {u"tag", DEF_CONST_CHAR, u"const char", 1, 4, u"[4]", u""},
      {u"*s", DEF_VOID_PTR, u"char", 8, 8, u"", u""},
      {u"*q", DEF_VOID_PTR, u"long long", 8, 8, u"", u""},
      {u"k", DEF_INT, u"int", 4, 4, u"", u""},
  };
  // Fatal, because the loop and the checks after it index members by position.
  ASSERT_EQ(pump.members.size(), std::size(rows)) << "signed char c is not a known type";
  int offset = 0;
  int expectedOffset = 0;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row &row = rows[i];
    const StructMemberItem &member = pump.members[i];
    SCOPED_TRACE(qm::ToUtf8(row.name));
    EXPECT_EQ(member.name, row.name);
    EXPECT_EQ(member.type, row.type);
    EXPECT_EQ(member.typeName, row.typeName);
    EXPECT_EQ(member.elementSize, row.elementSize);
    EXPECT_EQ(member.size, row.size);
    EXPECT_EQ(member.dimensionText, row.dimensionText);
    EXPECT_EQ(member.initial, row.initial);
    // Compares the offsets before this member is added, so a wrong size shows up at the following
    // row; the last row is covered by the total below.
    EXPECT_EQ(offset, expectedOffset);
    offset += member.size;
    expectedOffset += row.size;
  }
  // Running sum by row: 4, 5, 9, 13, 21, 149, 157, 161, 173, 183, 191, 195, 203, 211, 215. Natural
  // alignment would have put speed at 8 instead of 5.
  EXPECT_EQ(pump.size, 215);
  EXPECT_EQ(pump.size, offset) << "no padding: the size is the running sum";

  const StructMemberItem &speed = pump.members[2];
  EXPECT_EQ(speed.unit, u"rpm");
  EXPECT_EQ(speed.min, u"0");
  EXPECT_EQ(speed.max, u"3000");
  EXPECT_FALSE(speed.readOnly);
  EXPECT_TRUE(pump.members[3].readOnly);
  // The extents are kept as numbers next to the text form "[8]", outermost first for more than
  // one.
  EXPECT_EQ(pump.members[4].dimensions, (std::vector<std::int32_t>{8}));
  EXPECT_EQ(pump.members[5].dimensions, (std::vector<std::int32_t>{2, 8}));
  // Compares addresses: the member points at the registry's own Motor item, not at a copy.
  EXPECT_EQ(pump.members[9].nestedType, registry.FindStructItem(u"Motor"));
  const StructMemberItem &k = pump.members[14];
  EXPECT_EQ(k.desc, u"Motor speed ,  in rpm");
  EXPECT_EQ(k.color[0], 0xFF);
  EXPECT_EQ(k.color[1], 0x80);
  EXPECT_EQ(k.color[2], 0x00);
  EXPECT_FALSE(k.visible);
  // The skipped member adds no bytes and does not stop the struct, as k after the known types is
  // still in the table.
  EXPECT_TRUE(Reported(project, u"warning : The type of the member is not known; the member is "
                                u"skipped.(signed char c)"));
}

TEST_F(HeaderParserTest, CommentMarksInCommentsAndStringsAreText) {
  ASSERT_TRUE(Load(u"task\\forms\\comments.h"));
  // A struct that appears only as comment text must not reach the registry.
  EXPECT_EQ(registry.FindStructItem(u"Ghost"), nullptr);

  const StructItem &alpha = Get(u"task\\forms\\comments.h", u"Alpha");
  ASSERT_EQ(alpha.members.size(), 3u);
  EXPECT_EQ(alpha.members[0].name, u"a");
  EXPECT_EQ(alpha.members[1].name, u"b");
  EXPECT_EQ(alpha.members[2].name, u"c");
  EXPECT_EQ(alpha.size, 16);
  // The marks inside the string survive, but the blanks around the star belong to the expected
  // text, so the string is not kept byte for byte.
  EXPECT_EQ(alpha.members[2].desc, u"path // kept / *  kept");

  // Read after a block comment holding "//", sized by a last define without a line end.
  const StructItem &beta = Get(u"task\\forms\\comments.h", u"Beta");
  ASSERT_EQ(beta.members.size(), 1u);
  EXPECT_EQ(beta.members[0].dimensionText, u"[4]");
  // Four elements of 2 bytes.
  EXPECT_EQ(beta.size, 8);
}

TEST_F(HeaderParserTest, DeclarationsItDoesNotTakeAreReportedAndTheRestIsRead) {
  ASSERT_TRUE(Load(u"task\\forms\\forms.h"));
  // Inner and Forward are absent too, yet they are not in the second list: they get no message of
  // their own.
  for (const char16_t *name : {u"Hidden", u"Tagged", u"Outer", u"Inner", u"Holder", u"Forward"})
    EXPECT_EQ(registry.FindStructItem(name), nullptr) << qm::ToUtf8(name);
  for (const char16_t *name : {u"Hidden", u"Tagged", u"Outer", u"Holder"}) {
    EXPECT_TRUE(Reported(project, u"error : The structure declaration form is not supported; it "
                                  u"is skipped.(" +
                                      CString(name) + u")"))
        << qm::ToUtf8(name);
  }

  const StructItem &after = Get(u"task\\forms\\forms.h", u"After");
  ASSERT_EQ(after.members.size(), 2u);
  EXPECT_EQ(after.members[0].name, u"ok");
  EXPECT_EQ(after.members[0].initial, u"1");
  EXPECT_EQ(after.members[1].name, u"*next");
  // A pointer does not need a known target type; it is stored as a void pointer of 8 bytes, which
  // with the 4 of ok gives 12.
  EXPECT_EQ(after.members[1].type, DEF_VOID_PTR);
  EXPECT_EQ(after.size, 12);
  // The exact count also catches an extra message for Inner, Forward or After.
  EXPECT_EQ(Messages(project).size(), 5u) << "four forms and the info line";
}

TEST_F(HeaderParserTest, IncludesStayInTheHeadersFolder) {
  const CString path = ProjectFolder() + u"task\\inc\\inc.h";
  ASSERT_TRUE(Load(u"task\\inc\\inc.h"));

  // QmrObject is the struct that the pump test finds in common.h, the file the refused include
  // names.
  EXPECT_EQ(registry.FindStructItem(u"QmrObject"), nullptr) << "../ is refused";
  EXPECT_TRUE(Reported(project, u"error : " + path +
                                    u" - The included file must be inside the folder of the "
                                    u"header.(../pump/common.h)"));
  EXPECT_TRUE(Reported(project, u"error : " + path +
                                    u" - The included file must be inside the folder of the "
                                    u"header.(/etc/hostname.h)"));

  EXPECT_EQ(Get(u"task\\inc\\shared.h", u"Shared").size, 4);
  // A subfolder is allowed, and its name becomes part of the key.
  EXPECT_EQ(Get(u"task\\inc\\sub\\deep.h", u"Deep").size, 2);
  EXPECT_EQ(Get(u"task\\inc\\loop.h", u"Loop").size, 4);
  const StructItem &top = Get(u"task\\inc\\inc.h", u"Top");
  EXPECT_EQ(top.size, 6);
  ASSERT_EQ(top.members.size(), 2u);
  // The type of a member comes from an included header, so includes have to be registered before
  // the struct that uses them.
  EXPECT_EQ(top.members[0].nestedType, registry.FindStructItem(u"Shared"));

  // The second include of shared.h adds nothing; the cycle through loop.h stops at once, so
  // Top and Loop are registered once.
  const std::vector<CString> messages = Messages(project);
  EXPECT_EQ(std::count(messages.begin(), messages.end(),
                       CString(u"error : The same structure name exists.(Shared)")),
            0);
  // Two refusals and the line for the loaded header.
  EXPECT_EQ(messages.size(), 3u) << "missing.h is skipped without a message";
  // Matches inc.h, loop.h and shared.h; deep.h lies one folder lower and is not counted.
  EXPECT_EQ(registry.GetHeaderFileListByPath(u"task\\inc").size(), 3u);
}

TEST_F(HeaderParserTest, SizesReadFromTheHeaderAreBounded) {
  ASSERT_TRUE(Load(u"task\\forms\\sizes.h"));
  // An undefined name, a define that leads to no valid size, a define loop and excessive sizes
  // each drop the whole struct, unlike an unknown member type, which drops one member.
  for (const char16_t *name : {u"BadDim", u"BadChain", u"BadLoop", u"Huge", u"Wide"})
    EXPECT_EQ(registry.FindStructItem(name), nullptr) << qm::ToUtf8(name);
  // A rejected struct does not end the parse or spoil the others in the same header.
  EXPECT_EQ(Get(u"task\\forms\\sizes.h", u"Fine").size, 8);
  const char16_t *expected[] = {
      u"error : The array size of the member is not valid; the structure is not "
      u"registered.(BadDim a[UNDEFINED])",
      u"error : The array size of the member is not valid; the structure is not "
      u"registered.(BadChain b[BAD])",
      u"error : The array size of the member is not valid; the structure is not "
      u"registered.(BadLoop c[LOOP1])",
      u"error : The structure is too large; it is not registered.(Huge)",
      u"error : The structure is too large; it is not registered.(Wide)",
  };
  for (const char16_t *message : expected)
    EXPECT_TRUE(Reported(project, message)) << qm::ToUtf8(message);
}

TEST_F(HeaderParserTest, ConstructorAssignmentsSetOneFieldEach) {
  CHeaderParser::DefineTable defines{{u"N", u"4"}};
  // The text is already in the form ParseStructs takes, with blanks around punctuation, because
  // this call bypasses LoadHeaderFile and its preparation of the file.
  parser.ParseStructs(u"struct Init { int a [N] ; Init ( ) { a[1] = 3 ; a[1] = 8 ; a[3] = 9 ; "
                      u"a[4] = 1 ; a[-1] = 2 ; } } ;",
                      registry, u"task\\t\\t.h", defines);
  const StructItem &init = Get(u"task\\t\\t.h", u"Init");
  ASSERT_EQ(init.members.size(), 1u);
  // One field per index up to the last one set: 0 is empty, 1 holds 8 because the later assignment
  // replaces 3, 2 is empty, 3 holds 9. Indexes 4 and -1 lie outside a[4] and leave no trace.
  EXPECT_EQ(init.members[0].initial, u",8,,9");
}

TEST_F(HeaderParserTest, BasesGiveTheirMembersFirst) {
  // Order matters in this text: Base comes before its users, and Later comes after Pair on
  // purpose.
  parser.ParseStructs(u"struct Base { int a ; short b ; } ;\r\n"
                      u"struct Empty : Base { } ;\r\n"
                      u"struct Loose : Nope { int c ; } ;\r\n"
                      u"struct Pair : Base { Base inner ; Later l ; double d ; } ;\r\n"
                      u"struct Later { int z ; } ;\r\n",
                      registry, u"task\\b\\b.h", {});
  const StructItem &empty = Get(u"task\\b\\b.h", u"Empty");
  // Both members are inherited: int 4 plus short 2.
  EXPECT_EQ(empty.size, 6);
  EXPECT_EQ(empty.members.size(), 2u);
  // The flag stays false although Empty has a base, so it cannot be used to ask whether a struct
  // inherits.
  EXPECT_FALSE(empty.derived);
  EXPECT_EQ(Get(u"task\\b\\b.h", u"Loose").size, 4) << "registered without its unknown base";
  EXPECT_TRUE(Reported(project, u"error : Can not find 'Nope' extend on your header file."));

  const StructItem &pair = Get(u"task\\b\\b.h", u"Pair");
  ASSERT_EQ(pair.members.size(), 4u) << "a struct declared later is not known yet";
  // Positions 0 and 1 hold the inherited a and b, so Pair's own members start at 2; Later l is
  // left out, which moves d up to 3.
  EXPECT_EQ(pair.members[2].name, u"inner");
  EXPECT_EQ(pair.members[2].size, 6);
  EXPECT_EQ(pair.members[3].name, u"d");
  // 6 inherited, 6 for the nested Base and 8 for the double, 20 in all.
  EXPECT_EQ(pair.size, 6 + 6 + 8);
}

TEST_F(HeaderParserTest, ADeclarationThatClosesEarlyIsNotRegistered) {
  // The parentheses inside the quoted description unbalance the declaration. It must be dropped as
  // a whole rather than registered with only the members read so far.
  parser.ParseStructs(u"struct Q { int a ; _desc ( \"x ) ) y\" ) int b ; } ;\r\n"
                      u"struct R { int r ; } ;",
                      registry, u"task\\q\\q.h", {});
  EXPECT_EQ(registry.FindStructItem(u"Q"), nullptr);
  EXPECT_TRUE(Reported(
      project, u"error : The structure declaration form is not supported; it is skipped.(Q)"));
  // Reading resumes at the next line, so one bad declaration does not cost the one after it.
  EXPECT_EQ(Get(u"task\\q\\q.h", u"R").size, 4);
}

TEST_F(HeaderParserTest, UnreadableHeadersAreReported) {
  EXPECT_FALSE(Load(u"task\\none\\none.h"));
  EXPECT_TRUE(Reported(project, u"error : " + ProjectFolder() +
                                    u"task\\none\\none.h - Parsing is unfinished. check your "
                                    u"hearder file."));

  const qm::test::TempFolder folder("qm_header_parser");
  const fs::path big = folder.Path() / "big.h";
  { std::ofstream(big) << "struct Big { int a; };"; }
  // Grows the file to 16777217 bytes, one more than the limit. The struct at its start is valid,
  // so its absence below shows that nothing was parsed before the size check.
  fs::resize_file(big, CHeaderParser::kMaxHeaderBytes + 1);
  const CString bigPath = qm::FromUtf8(big.string());
  EXPECT_FALSE(parser.LoadHeaderFile(bigPath, u"task\\big\\big.h", registry));
  EXPECT_TRUE(Reported(project, u"error : " + bigPath + u" - The header file is too large."));
  EXPECT_EQ(registry.FindStructItem(u"Big"), nullptr);
}

// Headers written into a folder of their own, loaded as the task loader loads them.
class GeneratedHeaderTest : public HeaderParserTest {
protected:
  // The temporary stream closes at the end of the statement, so the header is complete on disk
  // before a load opens it.
  void Write(const std::string &name, const std::string &text) {
    std::ofstream(folder.Path() / name) << text;
  }
  // The key is made up and does not match the real folder: the path decides what is read, the key
  // where the structs are registered.
  bool LoadGenerated(const std::string &name) {
    const CString key = u"task\\gen\\" + qm::FromUtf8(name);
    return parser.LoadHeaderFile(qm::FromUtf8((folder.Path() / name).string()), key, registry);
  }

  // Made anew for each test, so headers of one test cannot be included by another.
  qm::test::TempFolder folder{"qm_header_parser"};
};

// Each header includes the next one twice: parsed again at every level, the chain would take
// 2^kHeaders parses.
TEST_F(GeneratedHeaderTest, EachHeaderIsParsedOncePerLoad) {
  constexpr int kHeaders = 24;
  for (int i = 0; i < kHeaders; ++i) {
    std::string text;
    // The last header includes nothing and ends the chain.
    if (i + 1 < kHeaders) {
      const std::string next = "h" + std::to_string(i + 1) + ".h";
      text = "#include \"" + next + "\"\n#include \"" + next + "\"\n";
    }
    text += "struct S" + std::to_string(i) + " { int v; };\n";
    Write("h" + std::to_string(i) + ".h", text);
  }
  ASSERT_TRUE(LoadGenerated("h0.h"));
  for (int i = 0; i < kHeaders; ++i)
    EXPECT_NE(registry.FindStructItem(qm::FromUtf8("S" + std::to_string(i))), nullptr) << i;
  const std::vector<CString> messages = Messages(project);
  EXPECT_EQ(std::count(messages.begin(), messages.end(),
                       CString(u"error : The same structure name exists.(S1)")),
            0)
      << "the second include of a header adds nothing";
  // A second load reads the headers again.
  registry.RemoveAll();
  ASSERT_TRUE(LoadGenerated("h0.h"));
  // The registry was emptied, so S5 can only come from the second load. If the set of parsed
  // headers outlived a load, h0.h would be skipped and this lookup would give null.
  EXPECT_NE(registry.FindStructItem(u"S5"), nullptr);
}

TEST_F(GeneratedHeaderTest, IncludeDepthIsBounded) {
  // Far more levels than the parser follows; the test does not depend on the exact limit, only on
  // its being below 200.
  constexpr int kHeaders = 200;
  for (int i = 0; i < kHeaders; ++i) {
    std::string text;
    if (i + 1 < kHeaders)
      text = "#include \"c" + std::to_string(i + 1) + ".h\"\n";
    text += "struct C" + std::to_string(i) + " { int v; };\n";
    Write("c" + std::to_string(i) + ".h", text);
  }
  ASSERT_TRUE(LoadGenerated("c0.h"));
  // Reaching the limit cuts off the deep end only: the outer headers still register their structs
  // and the load still succeeds.
  EXPECT_NE(registry.FindStructItem(u"C0"), nullptr);
  EXPECT_EQ(registry.FindStructItem(u"C199"), nullptr);
  bool reported = false;
  for (const CString &message : Messages(project))
    reported = reported || message.Find(u"The headers are included too deeply") >= 0;
  EXPECT_TRUE(reported);
}

// One initial value of a large array is one field, not one comma per element.
TEST_F(GeneratedHeaderTest, ArrayInitialValuesKeepOnlyTheValuesGiven) {
  Write("big.h", "struct Big { char a[10000000]; char b[2][5000000];\n"
                 "Big() { a[0] = 1; b[0][2] = 2; } };\n");
  ASSERT_TRUE(LoadGenerated("big.h"));
  const StructItem &big = Get(u"task\\gen\\big.h", u"Big");
  ASSERT_EQ(big.members.size(), 2u);
  // No commas follow for the 9999999 elements without a value.
  EXPECT_EQ(big.members[0].initial, u"1");
  // Indexes are flattened row by row: b[0][2] is 0 * 5000000 + 2 = 2, hence two empty fields
  // before the value.
  EXPECT_EQ(big.members[1].initial, u",,2");
}

TEST(HeaderParserNoProject, AsksWithAMessageBox) {
  qm::ScriptedAnswerer answers;
  CStructRegistry registry(nullptr);
  // Without a project there is nowhere to report to, so the failure has to show up in the recorded
  // message boxes.
  CHeaderParser parser(nullptr);
  EXPECT_FALSE(parser.LoadHeaderFile(ProjectFolder() + u"task\\pump\\pump.h", u"task\\pump\\pump.h",
                                     registry));
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"error : Project handle is null.");
  EXPECT_NE(messages[0].flags & qm::MB_TOPMOST, 0u);
  // The load stops before it reads the file, although this header exists and loads in the pump
  // test.
  EXPECT_EQ(registry.FindStructItem(u"Pump"), nullptr);
}

} // namespace
