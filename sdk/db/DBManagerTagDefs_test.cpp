/*
 * Exercises adding, modifying, moving and deleting tags through a real manager on a SQLite folder
 * of its own, with a test project that collects reports. The tests compare three places that have
 * to agree after a change: the data table, the tag map and the variable lists of the devices.
 * Record and memory addresses are compared as well as values, because other code holds pointers to
 * both. The steps within a test build on one another, so their order matters.
 */
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// Gives each test a fresh folder and a started manager. The database is opened before Start, and a
// failure to open shows as a test failure from the constructor.
class DBManagerTagDefsTest : public ::testing::Test {
protected:
  DBManagerTagDefsTest()
      : m_folder("qm_dbtagdefs"),
        m_dbFolder(qm::FromUtf8((m_folder.Path() / "db").string()) + u"/"),
        m_manager(m_project, false) {
    EXPECT_TRUE(m_manager.OpenLocalDB(m_dbFolder));
    m_manager.Start();
  }
  // Adds a tag without a page and without recording. It returns the manager's code, so refusals
  // can be tested too.
  int Add(const CString &sysId, const CString &type, const CString &variable,
          const CString &value) {
    return m_manager.AddVariable(sysId, u"", type, variable, value, u"", u"false", u"");
  }
  // The system is fixed to P, so this helper can rename or reshape a tag but not move it to a
  // device.
  int Modify(const CString &former, const CString &type, const CString &variable,
             const CString &value, const CString &description = CString()) {
    return m_manager.ModifyVariable(former, u"P", u"", type, variable, value, u"", u"false",
                                    description);
  }

  // The order of these members matters: m_dbFolder is built from m_folder's path and m_manager
  // from m_project. Destruction runs in reverse, so the manager goes before the project and the
  // folder.
  qm::test::TempFolder m_folder;
  CString m_dbFolder;
  qm::test::DBTestProject m_project;
  CDBManager m_manager;
};

// The subscript is split off the name: key and variable lose it, while dimension and count keep
// it.
TEST_F(DBManagerTagDefsTest, AnArrayVariableMakesATagOfItsShape) {
  ASSERT_EQ(Add(u"P", u"float", u"speed[4]", u"1;2"), DB_DONE);
  const DBDataStruct *tag = m_manager.FindTag(u"@P.speed");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->count, 4);
  EXPECT_EQ(tag->dimension, u"[4]");
  EXPECT_EQ(tag->key, u"P.speed");
  EXPECT_EQ(tag->variable, u"speed");
  EXPECT_EQ(tag->type, DEF_FLOAT);
  ASSERT_EQ(Add(u"P", u"int", u"n", u"3"), DB_DONE);
  // A scalar has count 0, not 1, which is how it differs from an array in the record.
  EXPECT_EQ(m_manager.FindTag(u"@P.n")->count, 0);
}

// The stamp has to move whenever a record is added, changed or removed, so that a reader can tell
// from the number alone that pointers or fields it has kept may be out of date.
TEST_F(DBManagerTagDefsTest, EveryChangeOfTheTagMapMovesItsStamp) {
  struct Case {
    const char *label;
    std::function<int()> change; // the result it must give
    int expected;
  };
  // Run in order on one tag: x is added, changed in place, given a new type, renamed to y and
  // deleted. Taking a case out breaks those after it.
  const Case cases[] = {
      {"add", [&] { return Add(u"P", u"int", u"x", u"1"); }, DB_DONE},
      {"modify, same shape", [&] { return Modify(u"@P.x", u"int", u"x", u"2"); }, DB_DONE},
      {"modify, other type", [&] { return Modify(u"@P.x", u"double", u"x", u"2"); }, DB_DONE},
      {"rename", [&] { return Modify(u"@P.x", u"double", u"y", u"2"); }, DB_DONE},
      {"delete", [&] { return m_manager.DeleteVariable(u"P", u"y"); }, DB_DONE},
      {"free",
       [&] {
         // The tag of the earlier cases is already deleted here, and the stamp still has to move.
         m_manager.FreeTags();
         return DB_DONE;
       },
       DB_DONE},
  };
  for (const Case &c : cases) {
    const std::uint64_t before = m_manager.GetTagMapStamp();
    ASSERT_EQ(c.change(), c.expected) << c.label;
    EXPECT_NE(m_manager.GetTagMapStamp(), before) << c.label;
  }
  const std::uint64_t still = m_manager.GetTagMapStamp();
  ASSERT_EQ(Add(u"P", u"int", u"x", u"1"), DB_DONE);
  const std::uint64_t added = m_manager.GetTagMapStamp();
  // The connector refuses the row, so AddVariable returns before it reaches the map or the stamp.
  EXPECT_EQ(Add(u"P", u"int", u"x", u"1"), DB_EXIST_TAG);
  m_manager.Setvalue(u"@P.x", u"5");
  EXPECT_EQ(m_manager.GetTagMapStamp(), added)
      << "a refused add and a value write change no record";
  EXPECT_NE(added, still);
  // A manager made later never shows a stamp seen on another.
  CDBManager other(m_project, false);
  // Greater, not just different: stamps go on rising from one manager to the next.
  EXPECT_GT(other.GetTagMapStamp(), added);
}

// A second add can be stopped in two places, by the table and by the map, with a different code
// from each. Both times the first record has to keep its address.
TEST_F(DBManagerTagDefsTest, AddingTwice) {
  ASSERT_EQ(Add(u"P", u"int", u"x", u"1"), DB_DONE);
  const DBDataStruct *first = m_manager.FindTag(u"@P.x");
  EXPECT_EQ(Add(u"P", u"int", u"x", u"2"), DB_EXIST_TAG) << "the connector refuses the row";
  EXPECT_EQ(m_manager.FindTag(u"@P.x"), first);
  // A row the data table no longer holds, while memory still does.
  qm::SqliteDatabase peer;
  // A second connection to the same file empties the table without the manager's knowledge.
  peer.Open(m_dbFolder + u"data_table.db");
  peer.Exec(u"DELETE FROM DATA_TABLE");
  // The table now accepts the row, so the check of the map inside AddVariable is what stops the
  // add.
  EXPECT_EQ(Add(u"P", u"int", u"x", u"2"), DB_SYSTEM_ERROR);
  EXPECT_TRUE(m_project.Reported(u"error : CDBManager::AddVariable Exist Object TagId : @P.x"));
  EXPECT_EQ(m_manager.FindTag(u"@P.x"), first);
}

TEST_F(DBManagerTagDefsTest, DeletingADeviceVariableTakesItOffTheDevice) {
  ASSERT_EQ(m_manager.AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  ASSERT_EQ(Add(u"K1", u"int", u"a", u"0"), DB_DONE);
  ASSERT_EQ(Add(u"K1", u"int", u"b", u"0"), DB_DONE);
  SlaveDeviceStruct *device = m_manager.FindSlaveDevice(u"K1");
  // Both adds were listed on the device because their sysId is its key.
  EXPECT_EQ(device->variables.size(), 2u);
  EXPECT_EQ(m_manager.DeleteVariable(u"K1", u"a"), DB_DONE);
  EXPECT_EQ(device->variables.count(u"a"), 0u);
  EXPECT_EQ(m_manager.FindTag(u"@K1.a"), nullptr);
  EXPECT_TRUE(m_manager.GetTagsChanged());
  CString reply;
  // An event for the device names its variables through the device's list, so the deleted one is
  // reported as not found.
  EXPECT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\",\"a\":\"5\"}", reply),
            DB_TAG_NOT_FOUND);
  EXPECT_EQ(reply, u"COULD NOT FIND DEVICE VARIABLE: K1, a\n");
  // The row is already gone, so the call ends at the connector and never gets to its own search of
  // the map.
  EXPECT_EQ(m_manager.DeleteVariable(u"K1", u"a"), DB_TAG_NOT_FOUND) << "the connector's answer";
}

// Follows one tag through changes that keep its value memory and changes that replace it. The
// record object is to stay the same throughout, even under another name.
TEST_F(DBManagerTagDefsTest, ModifyingKeepsOrReplacesTheMemory) {
  ASSERT_EQ(Add(u"P", u"int", u"x", u"1"), DB_DONE);
  void *memory = m_manager.FindTag(u"@P.x")->pValue;
  ASSERT_EQ(Modify(u"@P.x", u"int", u"x", u"7", u"described"), DB_DONE);
  const DBDataStruct *tag = m_manager.FindTag(u"@P.x");
  EXPECT_EQ(tag->pValue, memory) << "the same type and size keep the memory";
  EXPECT_EQ(tag->description, u"described");
  CString text;
  int type = -1;
  m_manager.Getvalue(u"@P.x", text, type);
  EXPECT_EQ(text, u"7");

  ASSERT_EQ(Modify(u"@P.x", u"double", u"x", u"2.5"), DB_DONE);
  tag = m_manager.FindTag(u"@P.x");
  EXPECT_EQ(tag->type, DEF_DOUBLE);
  m_manager.Getvalue(u"@P.x", text, type);
  // Doubles are written with six decimals, so 2.5 reads back as "2.500000".
  EXPECT_EQ(text, u"2.500000");

  // The former id carries a subscript, which has to be cut off before the lookup; the tag is filed
  // as "@P.x".
  ASSERT_EQ(Modify(u"@P.x[0]", u"double", u"y", u"2.5"), DB_DONE);
  EXPECT_EQ(m_manager.FindTag(u"@P.x"), nullptr);
  ASSERT_NE(m_manager.FindTag(u"@P.y"), nullptr);
  EXPECT_EQ(m_manager.FindTag(u"@P.y"), tag) << "a rename keeps the record";

  ASSERT_EQ(Modify(u"@P.y", u"double", u"y[3]", u"1;2;3"), DB_DONE);
  EXPECT_EQ(m_manager.FindTag(u"@P.y")->count, 3);
  ASSERT_EQ(Modify(u"@P.y", u"double", u"y", u"4"), DB_DONE);
  tag = m_manager.FindTag(u"@P.y");
  EXPECT_EQ(tag->count, 0) << "a text without dimensions makes a scalar";
  EXPECT_EQ(tag->dimension, u"");
  m_manager.Getvalue(u"@P.y", text, type);
  EXPECT_EQ(text, u"4.000000");
  EXPECT_EQ(Modify(u"@P.none", u"int", u"none", u"0"), DB_TAG_NOT_FOUND);
}

// Device and name change in one call. The old device has to lose the entry under the old name, and
// the new one has to list the same record that the map holds.
TEST_F(DBManagerTagDefsTest, MovingATagBetweenDevices) {
  ASSERT_EQ(m_manager.AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  ASSERT_EQ(m_manager.AddSlaveDevice(u"kim", u"fan", u"K2", u""), DB_DONE);
  ASSERT_EQ(Add(u"K1", u"int", u"a", u"0"), DB_DONE);
  ASSERT_EQ(m_manager.ModifyVariable(u"@K1.a", u"K2", u"", u"int", u"b", u"1", u"", u"false", u""),
            DB_DONE);
  EXPECT_TRUE(m_manager.FindSlaveDevice(u"K1")->variables.empty());
  ASSERT_EQ(m_manager.FindSlaveDevice(u"K2")->variables.count(u"b"), 1u);
  EXPECT_EQ(m_manager.FindSlaveDevice(u"K2")->variables.at(u"b"), m_manager.FindTag(u"@K2.b"));
}

// A table can turn down recording for an array this large while still taking the row. Memory then
// has to show the stored "false" and not the "true" asked for, both when adding and when
// modifying.
TEST_F(DBManagerTagDefsTest, ARefusedRecordingIsNotRecordedInMemoryEither) {
  ASSERT_EQ(m_manager.AddVariable(u"P", u"", u"int", u"big[2000]", u"", u"", u"true", u""),
            DB_DONE);
  EXPECT_EQ(m_manager.FindTag(u"@P.big")->history, u"false");
  ASSERT_EQ(m_manager.AddVariable(u"P", u"", u"int", u"x", u"1", u"", u"true", u""), DB_DONE);
  EXPECT_EQ(m_manager.FindTag(u"@P.x")->history, u"true");
  ASSERT_EQ(
      m_manager.ModifyVariable(u"@P.x", u"P", u"", u"int", u"x[2000]", u"", u"", u"true", u""),
      DB_DONE);
  EXPECT_EQ(m_manager.FindTag(u"@P.x")->history, u"false");
  // Earlier reports are cleared so that the last check sees just those of the writes and the
  // history pass.
  m_project.ClearReports();
  m_manager.Setvalue(u"@P.big[0]", u"5");
  m_manager.Setvalue(u"@P.x[1]", u"5");
  m_manager.WriteHistory(true);
  EXPECT_TRUE(m_project.Reports().empty()) << "no pass writes into a table that is not there";
}

} // namespace
