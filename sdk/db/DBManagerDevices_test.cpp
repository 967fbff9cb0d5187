/*
 * Tests master and slave devices against a real database manager in a temporary folder, under a
 * clock that is moved by hand. Requests go in as JSON text through SetDeviceEventValue and samples
 * through AddLinkValueSample; return codes, replies, reported messages and tag values show the
 * outcome. Separate SQLite connections look at the stored rows, so memory and database are checked
 * apart. The slave device tests first call Device, which gives the manager the device they work
 * on.
 */
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

namespace {

class DBManagerDevicesTest : public ::testing::Test {
protected:
  DBManagerDevicesTest()
      : m_folder("qm_dbdevices"),
        m_dbFolder(qm::FromUtf8((m_folder.Path() / "db").string()) + u"/"),
        m_manager(m_project, false) {
    EXPECT_TRUE(m_manager.OpenLocalDB(m_dbFolder));
    m_manager.Start();
  }
  // The device K1 of kim with the int variables a and b.
  SlaveDeviceStruct *Device() {
    EXPECT_EQ(m_manager.AddSlaveDevice(u"kim", u"pump", u"K1", u"main"), DB_DONE);
    for (const char16_t *name : {u"a", u"b"})
      EXPECT_EQ(m_manager.AddVariable(u"K1", u"", u"int", name, u"0", u"", u"false", u""), DB_DONE);
    return m_manager.FindSlaveDevice(u"K1");
  }
  CString Event(int i) {
    CString text;
    text.Format(u"{ \"VARIABLE\":\"v\", \"SETVALUE\":\"%d\" }", i);
    return text;
  }
  CString Value(const CString &path) {
    CString text;
    int type = -1;
    m_manager.Getvalue(path, text, type);
    return text;
  }
  // Counts through a connection of its own, so it sees what reached the file, not the manager's
  // map.
  int MasterRows() {
    qm::SqliteDatabase peer;
    peer.Open(m_dbFolder + u"quilmlar.db");
    return peer.GetTable(u"SELECT * FROM MASTER_DEVICE_LIST").RowCount();
  }

  // The third number is the day of the week, so the clock starts at 2026-12-15 10:20:30.400. Being
  // declared first, it is in place before the manager is built and until after the manager is
  // gone.
  qm::ManualClock m_clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  qm::test::TempFolder m_folder;
  CString m_dbFolder;
  qm::test::DBTestProject m_project;
  CDBManager m_manager;
};

TEST_F(DBManagerDevicesTest, TheFiveNewestEventsReachTheDeviceNewestFirst) {
  SlaveDeviceStruct *device = Device();
  CString reply;
  // This first request sets the last contact; without it the samples below would not be kept.
  ASSERT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\"}", reply), DB_DONE);
  EXPECT_EQ(reply, u"");
  for (int i = 1; i <= 6; ++i)
    AddLinkValueSample(device, Event(i));
  ASSERT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\"}", reply), DB_DONE);
  // Six samples went in and five are kept: sample 1 has dropped out.
  EXPECT_EQ(reply,
            Event(6) + u"," + Event(5) + u"," + Event(4) + u"," + Event(3) + u"," + Event(2));
  ASSERT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\"}", reply), DB_DONE);
  EXPECT_EQ(reply, u"") << "taken events are gone";
}

TEST_F(DBManagerDevicesTest, EventsKeepOnlyWithinNineteenSecondsOfTheLastRequest) {
  SlaveDeviceStruct *device = Device();
  AddLinkValueSample(device, Event(0));
  CString reply;
  ASSERT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\"}", reply), DB_DONE);
  EXPECT_EQ(reply, u"") << "nothing from before the first request";
  // Sample 1 comes 19 seconds after the request and is kept; sample 2 comes at 20 seconds and
  // empties the queue instead of joining it.
  m_clock.AdvanceMilliseconds(19000);
  AddLinkValueSample(device, Event(1));
  m_clock.AdvanceMilliseconds(1000);
  AddLinkValueSample(device, Event(2));
  ASSERT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\"}", reply), DB_DONE);
  EXPECT_EQ(reply, u"") << "20 seconds on, the queue was emptied";
  // The clock set back: the last request lies in the future.
  m_clock.SetSystemNow(m_clock.SystemNow() - 19 * qm::kFileTimeUnitsPerSecond);
  // Counted from the first request, the last one came at 20 seconds and the clock now reads 1, a
  // distance of 19, so sample 3 may stay. One second further back the distance is 20, and sample 4
  // clears the queue.
  AddLinkValueSample(device, Event(3));
  m_clock.SetSystemNow(m_clock.SystemNow() - 1 * qm::kFileTimeUnitsPerSecond);
  AddLinkValueSample(device, Event(4));
  EXPECT_TRUE(device->events[0].IsEmpty() && device->events[1].IsEmpty())
      << "20 seconds before the request count as far as after it";
  EXPECT_EQ(device->events[0], u"");
}

TEST_F(DBManagerDevicesTest, DeviceEventsSetTheVariablesTheyName) {
  Device();
  CString reply;
  EXPECT_EQ(m_manager.SetDeviceEventValue(u"{\"key\":\"K1\",\"a\":\"1\"}", reply), 6);
  EXPECT_EQ(Value(u"@K1.a"), u"0") << "nothing changes";
  EXPECT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K9\",\"a\":\"1\"}", reply),
            DB_DEVICE_NOT_FOUND);
  EXPECT_TRUE(m_project.Reported(u"warning : Client device(K9) call SetDeviceEvent_Value"));
  // The unknown zz is followed by b, and the last member decides the code.
  EXPECT_EQ(m_manager.SetDeviceEventValue(
                u"{\"devicekey\":\"K1\",\"a\":\"4\",\"zz\":\"1\",\"b\":\"5\"}", reply),
            DB_DONE);
  EXPECT_EQ(Value(u"@K1.a"), u"4");
  EXPECT_EQ(Value(u"@K1.b"), u"5");
  EXPECT_EQ(
      m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\",\"a\":\"6\",\"zz\":\"1\"}", reply),
      DB_TAG_NOT_FOUND);
  EXPECT_EQ(reply, u"COULD NOT FIND DEVICE VARIABLE: K1, zz\n");
  EXPECT_EQ(Value(u"@K1.a"), u"6");
  // The first member is well formed, so the device is found before the reading fails; the format
  // error still decides the code.
  EXPECT_EQ(m_manager.SetDeviceEventValue(u"{\"devicekey\":\"K1\", nonsense}", reply), 17);
  EXPECT_EQ(reply, u"WRONG JSON FORMAT: {\"devicekey\":\"K1\", nonsense}\n");
}

TEST_F(DBManagerDevicesTest, SlaveDevicesAddOnceAndDeleteByTheirOwner) {
  Device();
  EXPECT_EQ(m_manager.AddSlaveDevice(u"lee", u"other", u"K1", u""), DB_EXIST_DEVICE_KEY);
  EXPECT_TRUE(m_project.Reported(u"error : Slave device key aready exist. (K1)"));
  EXPECT_EQ(m_manager.FindSlaveDevice(u"K1")->owner, u"kim");
  // The owner check fails before a tag is touched, so @K1.a is still there; the delete by kim
  // takes both tags along with the record.
  EXPECT_EQ(m_manager.DeleteSlaveDevice(u"lee", u"K1"), DB_WRONG_DEVICE_OWNER);
  EXPECT_NE(m_manager.FindTag(u"@K1.a"), nullptr);
  EXPECT_EQ(m_manager.DeleteSlaveDevice(u"kim", u"K1"), DB_DONE);
  EXPECT_EQ(m_manager.FindSlaveDevice(u"K1"), nullptr);
  EXPECT_EQ(m_manager.FindTag(u"@K1.a"), nullptr);
  EXPECT_EQ(m_manager.FindTag(u"@K1.b"), nullptr);
  EXPECT_EQ(m_manager.DeleteSlaveDevice(u"kim", u"K1"), DB_DEVICE_NOT_FOUND);
}

TEST_F(DBManagerDevicesTest, AFailedRowCheckKeepsTheDevice) {
  Device();
  qm::SqliteDatabase peer;
  peer.Open(m_dbFolder + u"data_table.db");
  // A second row for K1 makes the connector's check fail although memory knows a single device.
  // DeleteSlaveDevice returns before it deletes anything, so both rows stay.
  peer.Exec(u"INSERT INTO SLAVE_DEVICE_LIST VALUES ('copy', 'K1', 'kim', '')");
  EXPECT_EQ(m_manager.DeleteSlaveDevice(u"kim", u"K1"), DB_SYSTEM_ERROR);
  EXPECT_NE(m_manager.FindSlaveDevice(u"K1"), nullptr);
  EXPECT_NE(m_manager.FindTag(u"@K1.a"), nullptr);
  EXPECT_EQ(peer.GetTable(u"SELECT * FROM SLAVE_DEVICE_LIST").RowCount(), 2);
}

TEST_F(DBManagerDevicesTest, MasterDevices) {
  EXPECT_TRUE(m_manager.AddMasterDevice(u" M1 ", u" PLC ", u"10.0.0.1", u"502", u"line"));
  ASSERT_EQ(m_manager.GetMasterDeviceMap().count(u"M1"), 1u);
  EXPECT_EQ(m_manager.GetMasterDeviceMap().at(u"M1")->kind, 3);
  EXPECT_EQ(MasterRows(), 1);
  // The refused add changes neither the row count nor the kind of the device already there.
  EXPECT_FALSE(m_manager.AddMasterDevice(u"M1", u"iot", u"", u"", u""));
  EXPECT_TRUE(m_project.Reported(u"M1 : Master device id already exist."));
  EXPECT_EQ(MasterRows(), 1);
  EXPECT_EQ(m_manager.GetMasterDeviceMap().at(u"M1")->kind, 3);
  m_manager.DeleteMasterDevice(u"M2");
  EXPECT_TRUE(m_project.Reported(u"error : Device delete command incorrected. (M2)"));
  m_manager.DeleteMasterDevice(u"M1");
  EXPECT_TRUE(m_manager.GetMasterDeviceMap().empty());
  EXPECT_EQ(MasterRows(), 0);
}

} // namespace
