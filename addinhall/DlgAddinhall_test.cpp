/*
 * Tests the dialog against a local server that plays both list server and release host. Most tests
 * show the dialog without a modal loop and pump events until a condition holds, so that they can
 * look at the controls between steps. Holding one asset at the server freezes an installation
 * halfway, which gives the busy, closing and lifetime tests a stable moment to act in. Message
 * boxes are answered by a scripted answerer that also records them.
 */
#include "tests/support/WindowTestSupport.h"

#include "addinhall/DlgAddinhall.h"
#include "addinhall/PluginVersion.h"
#include "tests/support/DownloadTestSupport.h"

#include "platform/Ui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <condition_variable>
#include <fstream>
#include <set>

namespace qm::addin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The list server and the release host in one: "/plugin_list.php" answers list, "/rel/<name>"
// the release of that name (three assets "/a/1".."/a/3"); a held asset waits for Release.
class PluginServer {
public:
  PluginServer() : m_server([this](const test::TestHttpRequest &r) { return Answer(r); }) {}

  bool Start() { return static_cast<bool>(m_server.Start()); }
  CString Base() const { return FromUtf8(m_server.Url("")); }
  std::string Url(const std::string &target) const { return m_server.Url(target); }
  std::size_t RequestCount() const { return m_server.Requests().size(); }

  // The lock is needed because Answer reads the list while serving a request, apart from the
  // test's own calls.
  void SetList(std::string list) {
    std::lock_guard lock(m_mutex);
    m_list = std::move(list);
  }
  // Has to be called before the request arrives, as a path already answered cannot be held back.
  void Hold(const std::string &path) {
    std::lock_guard lock(m_mutex);
    m_held.insert(path);
  }
  // True as soon as the request has come in, even while its reply is held. The tests use this to
  // know that a download has begun.
  bool Asked(const std::string &path) {
    std::lock_guard lock(m_mutex);
    return m_asked.count(path) != 0;
  }
  // Held requests share one condition variable, so all are woken and each checks its own path
  // again.
  void Release(const std::string &path) {
    std::lock_guard lock(m_mutex);
    m_held.erase(path);
    m_wake.notify_all();
  }

  // The content follows from the path, so size and digest can be computed without stored files:
  // "/a/2" gives "asset /a/2", which is 10 bytes.
  static std::string AssetBody(const std::string &path) { return "asset " + path; }
  // Builds a release with assets f1.bin, f2.bin and so on; zero assets give an empty array. Answer
  // calls it with m_mutex held, so it must not take that lock itself.
  std::string ReleaseJson(const std::string &tag, int assets) const {
    std::string json = R"({"name":"Valve","tag_name":")" + tag +
                       R"(","html_url":"http://h/r","body":"notes","assets":[)";
    for (int i = 1; i <= assets; ++i) {
      const std::string path = "/a/" + std::to_string(i);
      json += std::string(i > 1 ? "," : "") + R"({"browser_download_url":")" + Url(path) +
              R"(","name":"f)" + std::to_string(i) + R"(.bin","size":)" +
              std::to_string(AssetBody(path).size()) + R"(,"digest":")" +
              test::Sha256Digest(AssetBody(path)) + "\"}";
    }
    return json + "]}";
  }

private:
  test::TestHttpReply Answer(const test::TestHttpRequest &request) {
    test::TestHttpReply reply;
    std::unique_lock lock(m_mutex);
    // Recorded before the wait, so that Asked can report a request that is still held.
    m_asked.insert(request.path);
    // Waiting gives up the lock, so other requests and the test's calls go on meanwhile. The time
    // limit keeps a forgotten Release from blocking the server for good.
    m_wake.wait_for(lock, test::kHangLimit, [&] { return m_held.count(request.path) == 0; });
    if (request.path == "/plugin_list.php")
      reply.body = m_list;
    else if (request.path == "/rel/three")
      reply.body = ReleaseJson("1.0", 3);
    else if (request.path == "/rel/none")
      reply.body = ReleaseJson("1.0", 0);
    else if (request.path.rfind("/a/", 0) == 0)
      reply.body = AssetBody(request.path);
    else
      reply.status = 404;
    return reply;
  }

  test::TestHttpServer m_server;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_list;
  std::set<std::string> m_held;
  std::set<std::string> m_asked;
};

// The version is made from the name, "three" giving "v-three", so a test can tell that both
// columns come from the same entry.
std::string Entry(const std::string &name, const std::string &address, const std::string &bit) {
  return R"({"server_name":"s","plugin_name":")" + name + R"(","address":")" + address +
         R"(","version":"v-)" + name + R"(","bit":")" + bit + "\"}";
}

// Gives each test a fresh plug-in folder, server and message script. The dialog is created by
// Open, not by SetUp, so that a test can first change the list or prepare folders.
class AddinDialog : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    // Six entries, of which the 32-bit one must be dropped, leaving five rows. The two named
    // "three" lead to different releases, so picking the wrong one would show in the file list.
    server.SetList(R"({"quorvelts":[)" + Entry("three", server.Url("/rel/three"), "64") + "," +
                   Entry("skip", server.Url("/rel/three"), "32") + "," +
                   Entry("none", server.Url("/rel/none"), "64") + "," +
                   Entry("three", server.Url("/rel/none"), "64") + "," +
                   Entry("ftp", "ftp://127.0.0.1/x", "64") + "," +
                   Entry("refused", RefusedUrl(), "64") + "]}");
  }
  // Destroy puts off the deletion of a top-level window until events are processed, hence the
  // pumping. A test that destroys the dialog itself has to set the pointer to null.
  void TearDown() override {
    if (dialog != nullptr)
      dialog->Destroy();
    test::PumpPending();
  }
  // Starts a server only to obtain an address. The server is gone when the function returns, so a
  // connection to that address is refused.
  std::string RefusedUrl() {
    test::TestHttpServer closed(
        [](const test::TestHttpRequest &) { return test::TestHttpReply(); });
    EXPECT_TRUE(closed.Start());
    return closed.Url("/rel/x");
  }
  // Appending an empty path adds the trailing separator that the dialog expects of its module
  // folder.
  CString ModuleFolder() const { return FromUtf8((folder.Path() / "").string()); }
  fs::path Plugin(const char *name) const { return folder.Path() / "plugin" / name; }

  // Opens the dialog without its modal loop; showing it runs its initialisation.
  void Open() {
    dialog = new CDlgAddinhall(nullptr, ModuleFolder(), server.Base());
    dialog->Show();
    ASSERT_TRUE(test::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
  }
  template <typename T> T *Control(int id) const {
    return wxDynamicCast(dialog->FindWindow(id), T);
  }
  wxString Description() const { return Control<wxTextCtrl>(ID_ADDIN_DESCRIPTION)->GetValue(); }
  bool InstallOn() const { return Control<wxButton>(ID_ADDIN_INSTALL)->IsEnabled(); }
  bool UpdateOn() const { return Control<wxButton>(ID_ADDIN_UPDATE)->IsEnabled(); }
  // The search starts at the top, so a name that occurs twice gives its first row; -1 when there
  // is none.
  long Row(const char *name) const {
    return Control<wxListCtrl>(ID_ADDIN_LIST)->FindItem(-1, wxString::FromUTF8(name));
  }
  // Sends the event straight to the button's handler, so even a disabled button reaches the
  // dialog. Some tests rely on this to press UPDATE while it is disabled.
  void Press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
  }
  std::vector<CString> Texts() const {
    std::vector<CString> texts;
    for (const auto &message : answerer.Messages())
      texts.push_back(message.text);
    return texts;
  }
  // Opens the dialog and installs "three" until the held second asset is asked for.
  void InstallUntilTheSecondAsset() {
    // An ASSERT inside a called function leaves only that function, so the failure has to be
    // checked for here to stop the helper as well.
    ASSERT_NO_FATAL_FAILURE(Open());
    server.Hold("/a/2");
    dialog->OnClickPluginList(Row("three"));
    Press(ID_ADDIN_INSTALL);
    ASSERT_TRUE(test::PumpUntil([&] { return server.Asked("/a/2"); }));
  }
  // The timer is still running for a moment after busy clears. Waiting for both means that the
  // dialog has seen the end of the job and has filled the gauge.
  bool Finished() const { return !dialog->TimerRunning() && !dialog->State()->busy; }

  test::TempFolder folder{"qm_addin_dialog"};
  PluginServer server;
  ScriptedAnswerer answerer;
  CDlgAddinhall *dialog = nullptr;
};

TEST_F(AddinDialog, ListsThe64BitPluginsAndClicksSelectTheFirstOfAName) {
  Open();
  auto *list = Control<wxListCtrl>(ID_ADDIN_LIST);
  ASSERT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(list->GetColumnCount(), 2);
  EXPECT_EQ(list->GetItemText(0, 0), "three");
  EXPECT_EQ(list->GetItemText(0, 1), "v-three");
  EXPECT_EQ(list->GetItemText(1, 0), "none");
  EXPECT_FALSE(InstallOn());
  EXPECT_FALSE(UpdateOn());
  EXPECT_FALSE(Control<wxGauge>(ID_ADDIN_PROGRESS)->IsShown());
  EXPECT_EQ(dialog->GetTitle(), "Plugin Manager");

  dialog->OnClickPluginList(2); // the second "three" row
  ASSERT_NE(dialog->SelectedEntry(), nullptr);
  // Compares addresses, not names: both rows say "three", and only the pointer shows that the
  // first entry was taken.
  EXPECT_EQ(dialog->SelectedEntry(), &dialog->Entries()[0]);
  EXPECT_EQ(Description(), "PLUGIN NAME : Valve\r\nTAG NAME : 1.0\r\n\r\nURL : http://h/r\r\n\r\n"
                           "Plugin Info : notes\r\n\r\nFile list ...\r\nf1.bin\r\nf2.bin\r\n"
                           "f3.bin\r\n");
  EXPECT_TRUE(InstallOn());
  EXPECT_FALSE(UpdateOn());

  // A real click below the last row.
  test::ClickAt(list, wxPoint(20, list->GetClientSize().y - 4));
  ASSERT_TRUE(test::PumpUntil([&] { return dialog->SelectedEntry() == nullptr; }));
  EXPECT_EQ(Description(), "PLUGIN NAME : \r\nTAG NAME : \r\n\r\nURL : \r\n\r\nPlugin Info : "
                           "\r\n\r\nFile list ...\r\n");
  EXPECT_FALSE(InstallOn());
  EXPECT_FALSE(UpdateOn());
  EXPECT_TRUE(answerer.Messages().empty());
}

// Names arrive as UTF-8, are kept as UTF-16 and are shown as wxString. The click adds the way
// back, since the entry is found by the text read from the list.
TEST_F(AddinDialog, ListsKoreanNamesIntact) {
  server.SetList(R"({"quorvelts":[)" + Entry("밸브 제어", server.Url("/rel/none"), "64") + "]}");
  Open();
  auto *list = Control<wxListCtrl>(ID_ADDIN_LIST);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0, 0), wxString::FromUTF8("밸브 제어"));
  EXPECT_EQ(list->GetItemText(0, 1), wxString::FromUTF8("v-밸브 제어"));
  dialog->OnClickPluginList(0);
  ASSERT_NE(dialog->SelectedEntry(), nullptr);
  EXPECT_EQ(dialog->SelectedEntry()->pluginName, u"밸브 제어");
}

TEST_F(AddinDialog, FailedReleaseRequestsShowTheirText) {
  Open();
  // Counted after Open, so the list request is already included and a further request would show
  // up as a difference.
  const std::size_t before = server.RequestCount();
  dialog->OnClickPluginList(Row("ftp"));
  // The ftp address is turned down by its scheme, before anything is sent.
  EXPECT_EQ(server.RequestCount(), before);
  dialog->OnClickPluginList(Row("refused"));
  EXPECT_EQ(Texts(), (std::vector<CString>{
                         u"(Unrecognized Scheme : Please check the URL name in 'Kelvore.ini'.)",
                         u"(Cannot connect)"}));
  EXPECT_FALSE(InstallOn());
  EXPECT_FALSE(UpdateOn());
  EXPECT_TRUE(Description().EndsWith("File list ...\r\n"));
}

// Text that is not JSON and an empty reply both end the dialog with the failure box. A JSON object
// without the expected list counts as an empty list, so that dialog stays open.
TEST_F(AddinDialog, ListRepliesThatAreNotJsonEndTheDialog) {
  struct Case {
    std::string list;
    bool ends;
  };
  const Case cases[] = {{"plain text", true}, {"", true}, {R"({"other":1})", false}};
  for (const Case &c : cases) {
    server.SetList(c.list);
    // A separate answerer for each case, so that the message count starts at zero.
    ScriptedAnswerer scripted;
    auto *opened = new CDlgAddinhall(nullptr, ModuleFolder(), server.Base());
    bool ended = false;
    // Ends a dialog that would otherwise stay open, so that ShowModal returns for the third case
    // too, with wxID_ABORT as the mark of this path.
    wxTheApp->CallAfter([&] {
      ended = true;
      if (opened->IsModal())
        opened->EndModal(wxID_ABORT);
    });
    test::ModalDialogsDriven modal;
    const int code = opened->ShowModal();
    EXPECT_TRUE(ended);
    EXPECT_EQ(code, c.ends ? wxID_CANCEL : wxID_ABORT) << c.list;
    EXPECT_EQ(scripted.Messages().size(), c.ends ? 1u : 0u) << c.list;
    if (c.ends && !scripted.Messages().empty()) {
      EXPECT_EQ(scripted.Messages()[0].text, CString(kTextConnectFailed));
    }
    EXPECT_EQ(wxDynamicCast(opened->FindWindow(ID_ADDIN_LIST), wxListCtrl)->GetItemCount(), 0);
    opened->Destroy();
  }
}

TEST_F(AddinDialog, InstallFollowsTheThreadAndRefusesASecondStart) {
  Open();
  server.Hold("/a/2");
  dialog->OnClickPluginList(Row("three"));
  Press(ID_ADDIN_INSTALL);
  EXPECT_TRUE(Control<wxGauge>(ID_ADDIN_PROGRESS)->IsShown());
  // The thread's progress and its status text reach the dialog as separate posts: the wait is
  // for both, the second file held at the server meanwhile.
  const wxString downloading = "f2.bin : Downloading. It may take a few minutes.";
  ASSERT_TRUE(test::PumpUntil([&] {
    // One of three files is done and the second is held, so the gauge is expected to stand at 33.
    return server.Asked("/a/2") && Control<wxGauge>(ID_ADDIN_PROGRESS)->GetValue() == 33 &&
           Control<wxStaticText>(ID_ADDIN_STATUS)->GetLabel() == downloading;
  })) << Control<wxStaticText>(ID_ADDIN_STATUS)->GetLabel();
  // Both presses come while the installation is busy. Each must bring up the busy box and leave
  // the running job alone.
  Press(ID_ADDIN_INSTALL);
  Press(ID_ADDIN_UPDATE);
  EXPECT_EQ(Texts(), (std::vector<CString>{kTextBusy, kTextBusy}));
  server.Release("/a/2");
  ASSERT_TRUE(test::PumpUntil([&] { return Finished(); }));
  EXPECT_EQ(Control<wxGauge>(ID_ADDIN_PROGRESS)->GetValue(), 100);
  EXPECT_EQ(Control<wxStaticText>(ID_ADDIN_STATUS)->GetLabel(), "Plugin install complete.");
  // The completion box comes third, so the two refused presses did not start jobs that report an
  // end of their own.
  EXPECT_EQ(Texts(), (std::vector<CString>{kTextBusy, kTextBusy, kStatusComplete}));
  EXPECT_TRUE(fs::exists(Plugin("three") / "f3.bin"));
  // The buttons keep their state until the next click.
  EXPECT_TRUE(InstallOn());
}

// The release "none" has no assets, so an empty folder afterwards shows that the old content was
// removed and not merely overwritten.
TEST_F(AddinDialog, UpdateRemovesTheOldFolderFirst) {
  fs::create_directories(Plugin("none") / "sub" / "deeper");
  std::ofstream(Plugin("none") / "sub" / "old.txt") << "old";
  Open();
  dialog->OnClickPluginList(Row("none"));
  Press(ID_ADDIN_UPDATE);
  ASSERT_TRUE(test::PumpUntil([&] { return Finished(); }));
  EXPECT_TRUE(fs::is_directory(Plugin("none")));
  EXPECT_TRUE(fs::is_empty(Plugin("none")));
}

// An update of "none" touches "plugin/none/" only, never "plugin/None/".
TEST_F(AddinDialog, UpdateLeavesAFolderDifferingInCase) {
  fs::create_directories(Plugin("None"));
  std::ofstream(Plugin("None") / "None.so") << "other";
  Open();
  dialog->OnClickPluginList(Row("none"));
  // The folder "None" must not count as an installed "none", so no update is offered. The button
  // is pressed all the same, to run the removal.
  EXPECT_FALSE(UpdateOn());
  Press(ID_ADDIN_UPDATE);
  ASSERT_TRUE(test::PumpUntil([&] { return Finished(); }));
  EXPECT_EQ(test::ReadBytes(Plugin("None") / "None.so"), "other");
  EXPECT_TRUE(fs::is_directory(Plugin("none")));
}

TEST_F(AddinDialog, ClosingDuringADownloadAsksAndStopsOnYes) {
  ASSERT_NO_FATAL_FAILURE(InstallUntilTheSecondAsset());
  // Answers are queued before the press, because the question is asked and answered inside it.
  answerer.Push(IDNO);
  Press(ID_ADDIN_CLOSE);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(dialog->State()->busy);
  ASSERT_EQ(Texts(), (std::vector<CString>{kTextAskEnd}));
  // The box also carries icon and placement flags, so only the button type is compared.
  EXPECT_EQ(answerer.Messages()[0].flags & MB_TYPEMASK, MB_YESNO);

  answerer.Push(IDYES);
  // The asset must be released before Close is pressed. The press itself waits for the thread to
  // finish, so a later Release would come only after that wait.
  server.Release("/a/2");
  Press(ID_ADDIN_CLOSE);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  EXPECT_FALSE(dialog->State()->busy);
  EXPECT_EQ(dialog->State()->Status(), CString(kStatusCancelled));
  EXPECT_FALSE(fs::exists(Plugin("three")));
  EXPECT_EQ(Texts(), (std::vector<CString>{kTextAskEnd, kTextAskEnd}));
}

TEST_F(AddinDialog, TheThreadOutlivesTheDialog) {
  ASSERT_NO_FATAL_FAILURE(InstallUntilTheSecondAsset());
  // With no waiting time the dialog closes while the thread still hangs on the held asset.
  dialog->SetCloseWait(0);
  answerer.Push(IDYES);
  // A reference of the test's own, needed to watch the thread after the dialog and its reference
  // are gone.
  const std::shared_ptr<InstallState> state = dialog->State();
  Press(ID_ADDIN_CLOSE);
  dialog->Destroy();
  dialog = nullptr;
  // Lets the postponed deletion happen before the asset is released, so the thread really finishes
  // without a dialog.
  test::PumpPending();
  server.Release("/a/2");
  ASSERT_EQ(state->done.Wait(60000), WaitResult::Signalled);
  EXPECT_EQ(state->Status(), CString(kStatusCancelled));
  EXPECT_FALSE(fs::exists(Plugin("three")));
}

} // namespace
} // namespace qm::addin
