/*
 * Checks tag values as callers see them: read and written by path, described as raw memory, and
 * carried in JSON packages. Each test makes its tags through AddVariable on a fresh database, so
 * text parsing, memory and formatting are tested together. Failures matter as much as successes
 * here: outputs are filled with marker values first, to show that a refused call leaves them
 * alone. Reports are counted or compared through the test project.
 */
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "sdk/core/VariableStruct.h"
#include "tests/support/DBTestSupport.h"
#include "tests/support/JsonTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Opens the database before starting the manager. The helpers work on system P without a page, so
// these tags are not bound to page variables.
class DBManagerTagsTest : public ::testing::Test {
protected:
  DBManagerTagsTest()
      : m_folder("qm_dbtags"), m_dbFolder(qm::FromUtf8((m_folder.Path() / "db").string()) + u"/"),
        m_manager(m_project, false) {
    EXPECT_TRUE(m_manager.OpenLocalDB(m_dbFolder));
    m_manager.Start();
  }
  // Returns void because ASSERT_EQ can be used only in functions that do; a tag that cannot be
  // made counts as a failure of the test.
  void Add(const CString &type, const CString &variable, const CString &value,
           const CString &history = u"false") {
    ASSERT_EQ(m_manager.AddVariable(u"P", u"", type, variable, value, u"", history, u""), DB_DONE);
  }
  // Uses EXPECT and not ASSERT because it has to return a text. After a failed read that text is
  // empty.
  CString Get(const CString &path) {
    CString text;
    int type = -1;
    EXPECT_EQ(m_manager.Getvalue(path, text, type), DB_DONE) << qm::ToUtf8(path);
    return text;
  }

  // Declared ahead of the manager, so it exists before the manager starts and is destroyed after
  // it.
  qm::ManualClock m_clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  qm::test::TempFolder m_folder;
  CString m_dbFolder;
  qm::test::DBTestProject m_project;
  CDBManager m_manager;
};

TEST_F(DBManagerTagsTest, ArraysReadWholeOrByElement) {
  Add(u"int", u"a[3]", u"1;2;3");
  Add(u"double", u"m[2][2]", u"1;2;3;4");
  EXPECT_EQ(Get(u"@P.a"), u"1;2;3;");
  EXPECT_EQ(Get(u"@P.a[1]"), u"2");
  // Row 1, column 0 of a 2 by 2 array is flat position 1 * 2 + 0 = 2, the third value.
  EXPECT_EQ(Get(u"@P.m[1][0]"), u"3.000000");
  // Number parsing stops at the first character that does not fit, so "-9x" stores -9.
  EXPECT_EQ(m_manager.Setvalue(u"@P.a[2]", u"-9x"), DB_DONE);
  EXPECT_EQ(m_manager.Setvalue(u"@P.a", u"5"), DB_DONE) << "an array path writes element 0";
  EXPECT_EQ(Get(u"@P.a"), u"5;2;-9;");
  CString text;
  int type = -1;
  EXPECT_EQ(m_manager.Getvalue(u"@P.a", text, type), DB_DONE);
  EXPECT_EQ(type, DEF_INT);
}

// Memory holds just true or false and reads back as "TRUE" or "FALSE", whatever spelling was
// written. The record's value field keeps the spelling itself.
TEST_F(DBManagerTagsTest, BoolTextsAsTheTagMemoryReadsThem) {
  Add(u"bool", u"b", u"false");
  const struct {
    const char16_t *text;
    const char16_t *reads;
  } cases[] = {
      {u"TRUE", u"TRUE"}, {u"1", u"TRUE"},  {u"\x01", u"TRUE"},   {u"false", u"FALSE"},
      {u"True", u"TRUE"}, {u"0", u"FALSE"}, {u"FALSE", u"FALSE"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.text));
    EXPECT_EQ(m_manager.Setvalue(u"@P.b", c.text), DB_DONE);
    EXPECT_EQ(Get(u"@P.b"), c.reads);
    EXPECT_EQ(m_manager.FindTag(u"@P.b")->value, c.text) << "VALUE takes the text";
  }
}

TEST_F(DBManagerTagsTest, UnknownTagsAnswerFourteenWithTheirReports) {
  // Markers that a failed read has to leave in place.
  CString text = u"kept";
  int type = 77;
  EXPECT_EQ(m_manager.Getvalue(u"@P.none", text, type), DB_TAG_NOT_FOUND);
  EXPECT_EQ(text, u"kept");
  EXPECT_EQ(type, 77);
  EXPECT_EQ(m_manager.Setvalue(u"@P.none[1]", u"1"), DB_TAG_NOT_FOUND);
  const std::vector<CString> reports = m_project.Reports();
  ASSERT_EQ(reports.size(), 2u);
  // The read's report names no path, while the write's report below gives the full one with its
  // subscript.
  EXPECT_EQ(reports[0], u"error : CDBManager::Getvalue Could not find Object TagId ");
  EXPECT_EQ(reports[1], u"error : CDBManager::Setvalue Could not find Object TagId (@P.none[1])");
}

// An index past its dimension has to be refused by reading, writing, history and pointers alike.
// Past the block it would touch foreign memory, and inside the block it would hit another element.
TEST_F(DBManagerTagsTest, IndexesOutsideTheDimensionsAreRefusedAndMemoryStaysIntact) {
  Add(u"int", u"a[3]", u"1;2;3", u"true");
  Add(u"string", u"s[2][2]", u"a;b;c;d");
  // "@P.a[3]" is the first index past the end. "@P.s[0][2]" would be flat position 2 of 4, so a
  // check of the total alone would let it through.
  for (const char16_t *path : {u"@P.a[3]", u"@P.a[99999]", u"@P.s[0][2]", u"@P.s[2][0]"}) {
    SCOPED_TRACE(qm::ToUtf8(path));
    m_project.ClearReports();
    CString text;
    int type = -1;
    EXPECT_EQ(m_manager.Getvalue(path, text, type), DB_TAG_NOT_FOUND);
    EXPECT_EQ(m_manager.Setvalue(path, u"7"), DB_TAG_NOT_FOUND);
    CString end = u"0";
    CString out;
    EXPECT_EQ(m_manager.ReadHistory(path, u"300", end, out), DB_TAG_NOT_FOUND);
    VariableStruct var;
    // A marker type, to show that the descriptor is not half filled in before the index is
    // refused.
    var.type = 55;
    m_manager.GetTagVariablePointer(path, &var);
    EXPECT_EQ(var.type, 55) << "the descriptor is left as it was";
    EXPECT_EQ(var.pValue, nullptr);
    // One report from each of the four calls above.
    EXPECT_EQ(m_project.Reports().size(), 4u);
  }
  // Read after all the refused writes, so a "7" stored in the wrong place would show up here.
  EXPECT_EQ(Get(u"@P.a"), u"1;2;3;");
  EXPECT_EQ(Get(u"@P.s"), u"a;b;c;d;");
}

// Sizes are in bytes: three ints make 12, and element 2 starts 8 bytes in. String elements also
// take 8 bytes each in the block, so "s[1]" lies 8 bytes after the start.
TEST_F(DBManagerTagsTest, VariablePointersOfTagsAndElements) {
  Add(u"int", u"a[3]", u"1;2;3");
  Add(u"double", u"d", u"2.5");
  Add(u"string", u"s[2]", u"x;y");
  VariableStruct whole;
  m_manager.GetTagVariablePointer(u"@P.a", &whole);
  const DBDataStruct *a = m_manager.FindTag(u"@P.a");
  EXPECT_EQ(whole.pValue, a->pValue);
  EXPECT_EQ(whole.type, DEF_INT);
  EXPECT_EQ(whole.count, 3);
  EXPECT_EQ(whole.size, 12);
  EXPECT_EQ(CString(whole.dimension), u"[3]");
  VariableStruct element;
  m_manager.GetTagVariablePointer(u"@P.a[2]", &element);
  EXPECT_EQ(element.pValue, static_cast<char *>(a->pValue) + 8);
  EXPECT_EQ(element.count, 1);
  EXPECT_EQ(element.size, 4);
  int value = 0;
  std::memcpy(&value, element.pValue, 4);
  EXPECT_EQ(value, 3);
  VariableStruct scalar;
  m_manager.GetTagVariablePointer(u"@P.d", &scalar);
  // The count stays 0 for a scalar while the size is that of one value.
  EXPECT_EQ(scalar.count, 0);
  EXPECT_EQ(scalar.size, 8) << "a single value's size lets pins and links copy it";
  VariableStruct text;
  m_manager.GetTagVariablePointer(u"@P.s[1]", &text);
  EXPECT_EQ(text.type, DEF_STRING);
  EXPECT_EQ(text.pValue, static_cast<char *>(m_manager.FindTag(u"@P.s")->pValue) + 8);
}

TEST_F(DBManagerTagsTest, ValuePackagesOfKnownTagsOnly) {
  Add(u"int", u"a[2]", u"1;2");
  Add(u"string", u"s", u"say \"hi\"\\ \nnext");
  Add(u"bool", u"b", u"true");
  CString json;
  // The doubled comma gives no empty entry, so three objects come back.
  ASSERT_EQ(m_manager.GetValuePackage(u"@P.a, @P.s,,@P.b", json), DB_DONE);
  // A package is a bare list of objects, so the brackets are added to make it parse as an array.
  const Json::Value parsed = qm::test::ParseJson(u"[" + json + u"]");
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0]["VALUE"].asString(), "1;2;");
  EXPECT_EQ(parsed[0]["TAGID"].asString(), "@P.a");
  EXPECT_EQ(parsed[0]["VARTYPE"].asString(), "INT");
  EXPECT_EQ(parsed[0]["ARRAYSIZE"].asString(), "2");
  EXPECT_EQ(parsed[0]["DIMENSION"].asString(), "[2]");
  EXPECT_EQ(parsed[1]["VALUE"].asString(), "say \"hi\"\\ \nnext") << "escaped exactly once";
  EXPECT_EQ(parsed[1]["ARRAYSIZE"].asString(), "0");
  EXPECT_EQ(parsed[2]["VARTYPE"].asString(), "");
  CString untouched = u"old";
  // The first tag is found and the second is not; the caller's text is still untouched, as nothing
  // is handed over until the whole list has succeeded.
  EXPECT_EQ(m_manager.GetValuePackage(u"@P.a @P.none", untouched), DB_TAG_NOT_FOUND);
  EXPECT_EQ(untouched, u"old");
  EXPECT_EQ(m_manager.GetValuePackage(u"@P.a[1]", untouched), DB_TAG_NOT_FOUND)
      << "a package names whole tags";
  EXPECT_EQ(m_manager.GetValuePackage(u"", untouched), DB_DONE);
  EXPECT_EQ(untouched, u"");
}

// A package is not all or nothing. Good pairs are written wherever they stand, and the result
// tells of the last failure.
TEST_F(DBManagerTagsTest, SettingPackagesReportsEachFailure) {
  Add(u"int", u"a[2]", u"1;2");
  Add(u"int", u"x", u"0");
  CString errors;
  // The broken start sets 17, "@P.a[1]" is written, "@P.none" replaces 17 with DB_TAG_NOT_FOUND,
  // and "@P.x" is written without clearing that.
  const CString input = u"{ broken, \"@P.a[1]\":\"5\", \"@P.none\":\"1\", \"@P.x\":\"8\" }";
  EXPECT_EQ(m_manager.SetValuePackage(input, errors), DB_TAG_NOT_FOUND)
      << "the last failing member decides";
  EXPECT_EQ(errors, u"WRONG JSON FORMAT: " + input + u"\nCOULD NOT FIND TAGID: @P.none\n");
  EXPECT_EQ(Get(u"@P.a"), u"1;5;");
  EXPECT_EQ(Get(u"@P.x"), u"8");
  EXPECT_EQ(m_manager.SetValuePackage(u"{\"@P.x\":\"1\", nothing}", errors), 17);
  EXPECT_EQ(m_manager.SetValuePackage(u"{nothing, \"@P.x\":\"2\"}", errors), 17)
      << "a good last pair hides no failure";
  EXPECT_EQ(Get(u"@P.x"), u"2");
  EXPECT_EQ(m_manager.SetValuePackage(u"{\"@P.x\":\"3\"}", errors), DB_DONE);
  EXPECT_EQ(m_manager.SetValuePackage(u"{}", errors), DB_DONE);
  // The errors of the earlier calls are gone, because each call replaces the text.
  EXPECT_EQ(errors, u"");
}

// Commas, escaped quotes and colons inside a string must not be taken for the end of a pair. The
// unquoted 4 arrives as the text "4".
TEST_F(DBManagerTagsTest, APackageInJsonCarriesAnyText) {
  Add(u"string", u"s", u"");
  Add(u"int", u"x", u"0");
  CString errors;
  EXPECT_EQ(m_manager.SetValuePackage(u"{\"@P.s\":\"a, \\\"b\\\": c\", \"@P.x\" : 4}", errors),
            DB_DONE);
  EXPECT_EQ(errors, u"");
  EXPECT_EQ(Get(u"@P.s"), u"a, \"b\": c");
  EXPECT_EQ(Get(u"@P.x"), u"4");
}

TEST_F(DBManagerTagsTest, SlaveValuesByDeviceAndName) {
  ASSERT_EQ(m_manager.AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  ASSERT_EQ(m_manager.AddVariable(u"K1", u"", u"float", u"speed", u"1.5", u"", u"false", u""),
            DB_DONE);
  EXPECT_EQ(m_manager.SetSlaveValue(u"K1", u"speed", u"2.25"), DB_DONE);
  CString text;
  int type = -1;
  EXPECT_EQ(m_manager.GetSlaveValue(u"K1", u"speed", text, type), DB_DONE);
  EXPECT_EQ(text, u"2.250000");
  EXPECT_EQ(type, DEF_FLOAT);
  // There is no K2, and the answer is the ordinary one for an unknown tag, since the lookup is for
  // "@K2.speed".
  EXPECT_EQ(m_manager.GetSlaveValue(u"K2", u"speed", text, type), DB_TAG_NOT_FOUND);
}

} // namespace
