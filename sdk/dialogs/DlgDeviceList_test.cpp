// The device list and the add-device form as real windows over a project database on a
// manual clock: the online texts of both lists, the form's checks in order, a refused device
// not listed, DEL with and without a row, the slave list's menu area, key copy and delete, and
// the CON/DIS pair (opened connected, and switched) through the project's network.
#include "sdk/dialogs/DlgDeviceList.h"

#include "platform/Clipboard.h"
#include "platform/Socket.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgDeviceAdd.h"
#include "sdk/project/ProjectNetwork.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/TagDatabase.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// The project's network as the list sees it: the device link's connect and its state. The
// link's own connection to peers is tested with the network layer.
class RecordingNetwork : public IProjectNetwork {
public:
  // Static, so that a test can set the state before a list is built and read the calls afterwards
  // without holding the network object that the project owns.
  static inline bool s_connected = false;
  static inline std::vector<bool> s_calls;
  void SetDBManager(CDBManager *) override {}
  void StartServersOnStartup() override {}
  void ApplyWebServerSetting(bool) override {}
  bool IsWebServerStart() const override { return false; }
  void ApplyLinkServerSetting(bool) override {}
  bool IsQmrServerStart() const override { return false; }
  void ConnectDevices(bool connect) override {
    // The order of the calls is kept as well as their values, and the state switches at once, with
    // no real connection behind it.
    s_calls.push_back(connect);
    s_connected = connect;
  }
  bool IsDevicesConnected() const override { return s_connected; }
  void SendNetData(const CString &, const void *, int) override {}
  void SetNetDataCallback(NetDataCallback) override {}
  void CloseServers() override {}
  static std::unique_ptr<IProjectNetwork> Make(CQMRProject &) {
    return std::make_unique<RecordingNetwork>();
  }
};

// Installs the recording network for its own lifetime and puts the previous maker back at the end.
// The static state is reset here because it would otherwise carry over from one test to the next.
struct NetworkMaker {
  NetworkMaker() : previous(SetProjectNetworkMaker(&RecordingNetwork::Make)) {
    RecordingNetwork::s_connected = false;
    RecordingNetwork::s_calls.clear();
  }
  ~NetworkMaker() { SetProjectNetworkMaker(previous); }
  ProjectNetworkMaker previous;
};

// Makes the project active while a test runs. The members exist before the constructor body and
// outlive the destructor body, so the active project is never a destroyed one.
class DeviceList : public ::testing::Test {
protected:
  DeviceList() { SetActiveProject(&project); }
  ~DeviceList() override { SetActiveProject(nullptr); }

  static std::vector<std::string> Rows(wxListCtrl *list) {
    std::vector<std::string> rows;
    for (long row = 0; row < list->GetItemCount(); ++row) {
      std::string text;
      for (int column = 0; column < list->GetColumnCount(); ++column)
        text += (column ? "|" : "") + list->GetItemText(row, column).utf8_string();
      rows.push_back(text);
    }
    return rows;
  }
  // Adds a slave device and moves its last contact back by heardAgo seconds; a negative value puts
  // it ahead of the clock, so -20 means 20 seconds in the future.
  void Slave(const char16_t *key, std::int64_t heardAgo) {
    ASSERT_EQ(manager.AddSlaveDevice(u"amy@x", u"pump", key, u"d"), 1);
    qm::ScopedLock lock(manager.GetTagLock());
    manager.FindSlaveDevice(key)->lastContact = DeviceClockSeconds() - heardAgo;
  }
  // Selects as the list control itself would, so the selection event follows; tests that read the
  // stored index pump events until it has arrived.
  static void Select(wxListCtrl *list, long row) {
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto &message : answerer.Messages())
      texts.push_back(qm::ToUtf8(message.text));
    return texts;
  }

  // The order of the members matters. The clock comes first, so it is set before anything else is
  // built, and the maker stands before the project, so the recording network is installed for the
  // project's whole life.
  qm::ManualClock clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  NetworkMaker maker;
  qm::ScriptedAnswerer answerer;
  CQMRProject project{nullptr, false};
  qm::test::TagDatabase db{"qm_dlg_devices"};
  // Refers into db and must therefore be declared after it.
  CDBManager &manager = db.manager;
};

TEST_F(DeviceList, BothListsShowTheDevicesWithTheirOnlineState) {
  ASSERT_TRUE(manager.AddMasterDevice(u"M1", u"plc", u"10.0.0.1", u"502", u"line"));
  ASSERT_TRUE(manager.AddMasterDevice(u"M2", u"iot", u"10.0.0.2", u"80", u""));
  {
    qm::ScopedLock lock(manager.GetTagLock());
    // Sets the flag directly in place of a device link, under the same lock that the fill takes.
    manager.GetMasterDeviceMap().at(u"M1")->online = true;
  }
  // The three contacts lie around the limit of 19 seconds: exactly on it, one second past it, and
  // 20 seconds ahead.
  Slave(u"k19", 19);
  Slave(u"k20", 20);
  Slave(u"kahead", -20);
  CDlgDeviceList list(manager);
  EXPECT_EQ(Rows(list.GetMasterList()), (std::vector<std::string>{"Online|M1|plc|10.0.0.1|502|line",
                                                                  "Offline|M2|iot|10.0.0.2|80|"}));
  EXPECT_EQ(Rows(list.GetSlaveList()),
            (std::vector<std::string>{"Online|k19|pump|amy@x|d", "Offline|k20|pump|amy@x|d",
                                      "Offline|kahead|pump|amy@x|d"}));
  EXPECT_EQ(list.GetMasterList()->GetItemBackgroundColour(0), wxColour(0, 255, 0));
  EXPECT_EQ(list.GetMasterList()->GetItemBackgroundColour(1), *wxBLACK);
}

// Runs the form through its refusals and ends with a passing case. The third case leaves id,
// address and port all empty and expects the id message, which shows that the id is checked before
// the other two.
TEST_F(DeviceList, TheFormChecksTypeIdIpAndPortInOrder) {
  struct Case {
    int type; // -1: none chosen, -2: a typed text
    const char *id;
    int ip0;
    const char *port;
    const char *message;
  } cases[] = {
      {-1, "M9", 10, "502", "Device Type is not set."},
      {-2, "M9", 10, "502", "Device Type is not set."},
      {0, "", 0, "", "Device ID is empty."},
      {0, "M9", 0, "502", "Device Ip is empty."},
      {0, "M9", 10, "", "Device port number is empty."},
      {0, "M9", 10, "502", nullptr},
  };
  // One form serves all cases, so each case sets every field that the checks look at.
  CDlgDeviceAdd form(nullptr);
  form.Show();
  for (const Case &test : cases) {
    SCOPED_TRACE(test.message ? test.message : "passes");
    if (test.type == -2)
      form.GetTypeBox()->SetValue("Modbus");
    else if (test.type == -1)
      form.GetTypeBox()->SetSelection(wxNOT_FOUND);
    else
      form.GetTypeBox()->SetSelection(test.type);
    static_cast<wxTextCtrl *>(form.FindWindow(CDlgDeviceAdd::kIdDeviceId))->ChangeValue(test.id);
    form.GetIpField(0)->SetValue(test.ip0);
    form.GetIpField(3)->SetValue(test.ip0 ? 7 : 0);
    static_cast<wxTextCtrl *>(form.FindWindow(CDlgDeviceAdd::kIdPort))->ChangeValue(test.port);
    // The count before the call shows that a refusal opens exactly one box, not several.
    const size_t before = answerer.Messages().size();
    EXPECT_EQ(form.OnOK(), test.message == nullptr);
    if (test.message) {
      ASSERT_EQ(answerer.Messages().size(), before + 1);
      EXPECT_EQ(BoxTexts().back(), test.message);
    }
  }
  // The passing case comes last, so the getters hold its values here.
  EXPECT_EQ(form.GetIp(), u"10.0.0.7");
  EXPECT_EQ(form.GetDeviceType(), u"IoT") << "the sorted list's first kind";
}

TEST_F(DeviceList, AnAddedDeviceIsListedOfflineAndARefusedOneIsNot) {
  CDlgDeviceList list(manager);
  CDlgDeviceAdd form(list.GetWindow());
  // The entry is looked up by its text because sorting moves it: PLC is given third but listed
  // second.
  form.GetTypeBox()->SetSelection(form.GetTypeBox()->FindString("PLC"));
  static_cast<wxTextCtrl *>(form.FindWindow(CDlgDeviceAdd::kIdDeviceId))->ChangeValue("M1");
  form.GetIpField(0)->SetValue(127);
  form.GetIpField(3)->SetValue(1);
  static_cast<wxTextCtrl *>(form.FindWindow(CDlgDeviceAdd::kIdPort))->ChangeValue("502");
  // OnOK is called without a modal run. It fills the texts that AddFrom reads, so it has to come
  // first.
  ASSERT_TRUE(form.OnOK());
  EXPECT_TRUE(list.AddFrom(form));
  // The same form is offered twice. The second call must leave both the list and the manager's map
  // with one device, as the checks below show.
  EXPECT_FALSE(list.AddFrom(form)) << "the id exists";
  EXPECT_EQ(Rows(list.GetMasterList()),
            (std::vector<std::string>{"Offline|M1|PLC|127.0.0.1|502|"}));
  EXPECT_EQ(manager.GetMasterDeviceMap().size(), 1u);
}

TEST_F(DeviceList, DelAsksForTheSelectedDeviceAndNeedsARow) {
  ASSERT_TRUE(manager.AddMasterDevice(u"M1", u"plc", u"10.0.0.1", u"502", u""));
  CDlgDeviceList list(manager);
  list.Show();
  // Nothing is selected yet, so DEL shows its notice and asks no question.
  list.OnDeleteDevice();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select delete item."}));
  Select(list.GetMasterList(), 0);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return list.GetSelectedMaster() == 0; }));
  // The answer must be queued before the call, because the question is asked and answered inside
  // OnDeleteDevice.
  answerer.Push(qm::IDYES);
  list.OnDeleteDevice();
  EXPECT_EQ(BoxTexts().back(), "Do you want delete M1 device.");
  EXPECT_EQ(list.GetMasterList()->GetItemCount(), 0);
  EXPECT_TRUE(manager.GetMasterDeviceMap().empty());
}

// Covers the selection after a refill: the stored index may still name a row that the new list
// does not show as selected, and DEL has to go by the list.
TEST_F(DeviceList, DelTakesTheRowTheListShowsSelected) {
  for (const char16_t *id : {u"M1", u"M2", u"M3"})
    ASSERT_TRUE(manager.AddMasterDevice(id, u"plc", u"10.0.0.1", u"502", u""));
  CDlgDeviceList list(manager);
  list.Show();
  Select(list.GetMasterList(), 0);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return list.GetSelectedMaster() == 0; }));
  answerer.Push(qm::IDYES);
  list.OnDeleteDevice();
  ASSERT_EQ(Rows(list.GetMasterList()).size(), 2u);
  // The refilled list shows no row selected: DEL deletes nothing.
  list.OnDeleteDevice();
  EXPECT_EQ(BoxTexts().back(), "Select delete item.");
  EXPECT_EQ(manager.GetMasterDeviceMap().size(), 2u);
  // The row shown selected is the one asked about and deleted.
  Select(list.GetMasterList(), 1);
  // The id is read from the row itself, before the deletion refills the list, so the test does not
  // depend on the order in which the devices are listed.
  const std::string shown = list.GetMasterList()->GetItemText(1, 1).utf8_string();
  answerer.Push(qm::IDYES);
  list.OnDeleteDevice();
  EXPECT_EQ(BoxTexts().back(), "Do you want delete " + shown + " device.");
  EXPECT_EQ(manager.GetMasterDeviceMap().size(), 1u);
}

TEST_F(DeviceList, TheSlaveMenuCopiesTheKeyAndDeletesTheDevice) {
  Slave(u"key-1", 0);
  CDlgDeviceList list(manager);
  list.Show();
  // Screen rectangles mean something only once the window has its final size, so the test waits
  // for it.
  ASSERT_TRUE(qm::test::WaitForClientSize(list.GetWindow(), list.GetWindow()->GetClientSize()));
  const wxRect slave = list.GetSlaveList()->GetScreenRect();
  const wxRect master = list.GetMasterList()->GetScreenRect();
  // A point 5 pixels inside the corner lies clearly within the one list and outside the other.
  EXPECT_TRUE(list.HasMenuAt(slave.GetPosition() + wxPoint(5, 5)));
  EXPECT_FALSE(list.HasMenuAt(master.GetPosition() + wxPoint(5, 5)));

  // A known text on the clipboard makes it visible that the copy without a selected row changes
  // nothing.
  qm::SetClipboardText("before");
  list.OnDeviceKeyCopy();
  std::string text;
  ASSERT_TRUE(qm::GetClipboardText(text));
  EXPECT_EQ(text, "before") << "no slave row selected";
  Select(list.GetSlaveList(), 0);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return list.GetSelectedSlave() == 0; }));
  list.OnDeviceKeyCopy();
  ASSERT_TRUE(qm::GetClipboardText(text));
  EXPECT_EQ(text, "key-1");

  answerer.Push(qm::IDYES);
  list.OnSlaveDeviceDelete();
  // The count of one also shows that the two key copies before opened no box.
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(qm::ToUtf8(answerer.Messages()[0].text),
            "key-1 - 슬래이브 디바이스 리스트 제거를 수행하시겠습니까? 관련 변수 및 히스토리 "
            "테이블도 함께 제거 됩니다.");
  EXPECT_EQ(list.GetSlaveList()->GetItemCount(), 0);
  EXPECT_EQ(manager.FindSlaveDevice(u"key-1"), nullptr);
}

// Answers the message boxes and keeps the window each one was opened over; other dialogs run.
class BoxParents : public wxModalDialogHook {
public:
  // The hook sees dialogs from here until the destructor unregisters it.
  BoxParents() { Register(); }
  ~BoxParents() override { Unregister(); }
  std::vector<std::pair<std::string, wxWindow *>> boxes;

protected:
  int Enter(wxDialog *dialog) override {
    auto *box = dynamic_cast<wxMessageDialog *>(dialog);
    // Returning wxID_NONE lets a dialog run as usual; another value becomes the result of its
    // ShowModal without the dialog being shown. The form itself therefore runs, and only message
    // boxes are answered.
    if (box == nullptr)
      return wxID_NONE;
    boxes.emplace_back(box->GetMessage().utf8_string(), box->GetParent());
    return wxID_OK;
  }
  void Exit(wxDialog *) override {}
};

// Works without the fixture and its scripted answers, since the box has to reach the hook as a
// wxMessageDialog for its parent to be seen.
TEST(DeviceAddRefusal, OpensOverTheFormNotBehindIt) {
  qm::test::TagDatabase db{"qm_dlg_devices_box"};
  CDlgDeviceList list(db.manager);
  list.Show();
  CDlgDeviceAdd form(list.GetWindow());
  BoxParents parents;
  qm::test::ModalDialogsDriven driven;
  // Queued before ShowModal and run by the modal event loop, so the click happens while the form
  // is truly modal.
  form.CallAfter([&] {
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(form.FindWindow(wxID_OK));
    form.FindWindow(wxID_OK)->ProcessWindowEvent(click);
    // Ends the run, which the refused OK left open; without this call ShowModal would keep
    // waiting.
    form.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(form.ShowModal(), wxID_CANCEL);
  ASSERT_EQ(parents.boxes.size(), 1u);
  EXPECT_EQ(parents.boxes[0].first, "Device Type is not set.");
  EXPECT_EQ(parents.boxes[0].second, &form);
}

TEST_F(DeviceList, ConAndDisFollowTheDeviceLink) {
  // Set after the maker's reset and before the list is built, because the constructor picks the
  // visible button from this state.
  RecordingNetwork::s_connected = true;
  {
    CDlgDeviceList list(manager);
    EXPECT_FALSE(list.GetButton(CDlgDeviceList::kIdConnect)->IsShown());
    EXPECT_TRUE(list.GetButton(CDlgDeviceList::kIdDisconnect)->IsShown());
    list.OnDisconnect();
    EXPECT_TRUE(list.GetButton(CDlgDeviceList::kIdConnect)->IsShown());
    EXPECT_FALSE(list.GetButton(CDlgDeviceList::kIdDisconnect)->IsShown());
    list.OnConnect();
    EXPECT_FALSE(list.GetButton(CDlgDeviceList::kIdConnect)->IsShown());
  }
  // Opening the list only asks for the state: the two presses are the only calls.
  EXPECT_EQ(RecordingNetwork::s_calls, (std::vector<bool>{false, true}));
}

// The project's own network (the device link of this program's network layer) against a
// listening peer on 127.0.0.1.
class DeviceLink : public ::testing::Test {
protected:
  DeviceLink() {
    SetActiveProject(&project);
    // Port 0 lets the system choose a free port, which the test later reads with LocalPort. The
    // check is an EXPECT because a constructor cannot use ASSERT.
    EXPECT_TRUE(peer.Listen("127.0.0.1", 0, 4).Ok());
  }
  ~DeviceLink() override {
    // Disconnects while the members still exist: db and peer are destroyed before the project, and
    // the network was given a pointer to the manager inside db.
    if (project.GetNetwork())
      project.GetNetwork()->ConnectDevices(false);
    SetActiveProject(nullptr);
  }
  qm::ScriptedAnswerer answerer;
  CQMRProject project{nullptr, false};
  qm::test::TagDatabase db{"qm_dlg_devicelink"};
  qm::Socket peer;
};

TEST_F(DeviceLink, ConConnectsTheMasterDevicesAndDisDropsThem) {
  IProjectNetwork *network = project.GetNetwork();
  ASSERT_NE(network, nullptr) << "the network layer is linked";
  // The network needs the manager before the connect, as the devices to reach are stored there.
  network->SetDBManager(&db.manager);
  const CString port = qm::FromUtf8(std::to_string(peer.LocalPort()));
  ASSERT_TRUE(db.manager.AddMasterDevice(u"M1", u"plc", u"127.0.0.1", port, u""));
  CDlgDeviceList list(db.manager);
  EXPECT_TRUE(list.GetButton(CDlgDeviceList::kIdConnect)->IsShown());
  list.OnConnect();
  qm::Socket accepted;
  // Accepting proves that CON opened a real connection to the address of M1.
  ASSERT_TRUE(peer.Accept(accepted, 60000).Ok());
  EXPECT_TRUE(network->IsDevicesConnected());
  EXPECT_TRUE(list.GetButton(CDlgDeviceList::kIdDisconnect)->IsShown());
  // The rows do not follow the link by themselves, so the list is filled again before its state
  // text is read.
  list.FillDeviceLists();
  EXPECT_EQ(list.GetMasterList()->GetItemText(0, 0), "Online");
  {
    // A second list over the same database, to check the button choice made in the constructor
    // against the real network.
    CDlgDeviceList reopened(db.manager);
    EXPECT_FALSE(reopened.GetButton(CDlgDeviceList::kIdConnect)->IsShown())
        << "opened while connected";
  }
  list.OnDisconnect();
  EXPECT_FALSE(network->IsDevicesConnected());
  char byte = 0;
  qm::SocketResult read;
  // Reads byte by byte until a read is no longer Ok, so that whatever the link sent before DIS is
  // consumed first.
  do
    read = accepted.Receive(&byte, 1, 60000);
  while (read.Ok());
  EXPECT_TRUE(list.GetButton(CDlgDeviceList::kIdConnect)->IsShown());
}

} // namespace
