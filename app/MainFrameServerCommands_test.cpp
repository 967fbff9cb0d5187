/*
 * Sends menu commands to a running main frame and judges them by the library's state, the messages
 * shown and the files on disk. Apart from the address table, each test starts its own program, and
 * those that need a project copy the fixture into the program's folder first, so snapshots land in
 * the copy. Commands go in as wxEVT_MENU events handled before ProcessWindowEvent returns, so a
 * scripted answer has to be queued before its event is sent. Task modes may change later and are
 * awaited with PumpUntil.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/DlgSnap.h"
#include "platform/WxText.h"

#include "platform/Socket.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(WebStartPage, TheAddressIsTheConfiguredServersOrTheLoopbackDefault) {
  struct Case {
    const char16_t *address;
    const char16_t *port;
    const char *url;
  } cases[] = {
      {u"", u"", "http://127.0.0.1:8080/www/index.html"},
      {u"0.0.0.0", u"", "http://127.0.0.1:8080/www/index.html"},
      {u" 192.168.10.5 ", u"9090", "http://192.168.10.5:9090/www/index.html"},
      {u"plant-host", u"80", "http://plant-host:80/www/index.html"},
      {u"a b&c", u"81", "http://127.0.0.1:81/www/index.html"},
      {u"host", u"70000", "http://host:8080/www/index.html"},
      {u"host", u"0", "http://host:8080/www/index.html"},
      {u"host", u"80;x", "http://host:8080/www/index.html"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ToUtf8(CMainFrame::WebStartPageAddress(c.address, c.port)), c.url) << c.url;
}

// Names the snapshot and presses OK, or cancels (empty name).
class SnapAnswer : public wxExpectModalBase<CDlgSnap> {
public:
  explicit SnapAnswer(std::string name) : m_name(std::move(name)) {}

protected:
  // Runs in place of the modal loop; the returned id is what ShowModal gives TakeSnapshot.
  int OnInvoked(CDlgSnap *dialog) const override {
    if (m_name.empty())
      return wxID_CANCEL;
    dialog->GetNameEdit()->SetValue(wxString::FromUTF8(m_name));
    return PressDialogButton(dialog, wxID_OK);
  }

private:
  std::string m_name;
};

TEST(ConditionCommands, SnapFreezesRunningTasksWritesTheFileAndCancelChangesNothing) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  {
    // The inner scope keeps this message out of the later counts. Without a project TakeSnapshot
    // only tells the user, so no dialog is expected here.
    ScriptedAnswerer answers;
    frame.TakeSnapshot(false);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "프로젝트가 로드되어 있지 않습니다.");
  }
  const fs::path project = program.Folder() / "project";
  fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
  frame.OpenProject(FromUtf8((project / "Demo.qmrp").string()));
  ASSERT_TRUE(frame.IsProjectLoaded());

  // The library tells when a snapshot is complete.
  ScriptedAnswerer completions;
  // The rows share one program and depend on their order: "edit" needs the mode 0 of a freshly
  // opened project, "run" goes from 3 to 1, and "freeze" starts at the 1 that "run" left.
  struct Case {
    int command; // the task mode command before the snapshot, 0 for none
    int before, after;
    const char *name;
  } cases[] = {{0, 0, 0, "edit"}, {32949, 3, 1, "run"}, {32947, 1, 1, "freeze"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.command != 0) {
      wxCommandEvent event(wxEVT_MENU, c.command);
      frame.ProcessWindowEvent(event);
    }
    // The command only asks for the mode; the snapshot must not begin until the library reports
    // it.
    ASSERT_TRUE(PumpUntil([&] { return qmrGetTaskOperationMode() == c.before; }));
    wxTEST_DIALOG(frame.TakeSnapshot(false), SnapAnswer(c.name));
    EXPECT_EQ(qmrGetTaskOperationMode(), c.after);
    EXPECT_TRUE(fs::exists(project / "IC" / (std::string(c.name) + ".ic")));
  }

  // Cancel in run mode: the tasks keep running and nothing is written.
  wxCommandEvent run(wxEVT_MENU, 32949);
  // The last row left the mode at 1, so the tasks are started again; otherwise a cancel that froze
  // them would go unnoticed.
  frame.ProcessWindowEvent(run);
  ASSERT_TRUE(PumpUntil([] { return qmrGetTaskOperationMode() == 3; }));
  // The empty braces become the end iterator, so this counts the folder's entries. The rows above
  // have already made the folder.
  const auto files = std::distance(fs::directory_iterator(project / "IC"), {});
  wxTEST_DIALOG(frame.TakeSnapshot(false), SnapAnswer(""));
  EXPECT_EQ(qmrGetTaskOperationMode(), 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(project / "IC"), {}), files);

  // A name with a folder is refused before anything is frozen or written.
  const std::size_t told = completions.Messages().size();
  wxTEST_DIALOG(frame.TakeSnapshot(false), SnapAnswer("..\\out"));
  ASSERT_EQ(completions.Messages().size(), told + 1);
  // The count is taken relative to "told" because the completions of the earlier snapshots are in
  // the same list.
  EXPECT_NE(ToUtf8(completions.Messages().back().text).find("invalid ic file name"),
            std::string::npos);
  EXPECT_EQ(qmrGetTaskOperationMode(), 3);
  // Seen from the IC folder, "..\out" would lead to out.ic in the project folder, so that is where
  // a stray file is looked for.
  EXPECT_FALSE(fs::exists(project / "out.ic"));
  EXPECT_EQ(std::distance(fs::directory_iterator(project / "IC"), {}), files);
}

TEST(ConditionCommands, WwwWithTheServerStoppedAsksAndACancelOpensNothing) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  std::vector<std::string> opened;
  // Records the address instead of starting a browser.
  program.Frame().SetBrowserOpener([&](const CString &url) { opened.push_back(ToUtf8(url)); });
  ASSERT_FALSE(qmrIsWebServerStart());
  ScriptedAnswerer answers;
  answers.Push(IDCANCEL);
  wxCommandEvent www(wxEVT_MENU, 33143);
  program.Frame().ProcessWindowEvent(www);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
            "The web server has not been started. Do you want to start the web server?");
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(qmrIsWebServerStart());
}

TEST(ConditionCommands, WwwOpensThePortTheSystemPickedForAnEmptySetting) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  const fs::path project = program.Folder() / "project";
  fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
  CMainFrame &frame = program.Frame();
  frame.OpenProject(FromUtf8((project / "Demo.qmrp").string()));
  ASSERT_TRUE(frame.IsProjectLoaded());
  // The fixture sets neither: the server listens on 127.0.0.1 and a port the system picks.
  ASSERT_EQ(std::u16string(qmrGetConfiguration(u"WebServerIP")), u"");
  ASSERT_EQ(std::u16string(qmrGetConfiguration(u"WebServerPort")), u"");
  std::vector<std::string> opened;
  frame.SetBrowserOpener([&](const CString &url) { opened.push_back(ToUtf8(url)); });
  ScriptedAnswerer answers;
  answers.Push(IDOK);
  wxCommandEvent www(wxEVT_MENU, 33143);
  frame.ProcessWindowEvent(www);
  ASSERT_TRUE(qmrIsWebServerStart());
  // With an empty setting only the running server knows its port. An address built from the
  // setting would carry the default 8080 and fail the comparison below.
  const int port = qmrGetWebServerPort();
  ASSERT_NE(port, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://127.0.0.1:" + std::to_string(port) + "/www/index.html");
  Socket client;
  EXPECT_TRUE(client.Connect("127.0.0.1", static_cast<std::uint16_t>(port), 10000).Ok());
  qmrWebServerStop();
  EXPECT_EQ(qmrGetWebServerPort(), 0);
}

// Whether the frame's update handler checks the command's button now.
bool Checked(CMainFrame &frame, int command) {
  // The handler writes its answer into the event. A command that no handler marks reads as
  // unchecked.
  wxUpdateUIEvent update(command);
  update.SetEventObject(&frame);
  frame.ProcessWindowEvent(update);
  return update.GetChecked();
}

// The start and stop buttons carry opposite marks, checked before the start, while running and
// after the stop.
TEST(ServerCommands, WebServerStartedTwiceListensOnceAndTheMarksFollow) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  const fs::path project = program.Folder() / "project";
  fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
  CMainFrame &frame = program.Frame();
  frame.OpenProject(FromUtf8((project / "Demo.qmrp").string()));
  ASSERT_TRUE(frame.IsProjectLoaded());
  std::uint16_t port = 0;
  {
    // Listening on port 0 lets the system choose a free port. The probe closes at the end of the
    // scope, which frees that port for the server.
    Socket probe;
    ASSERT_TRUE(probe.Listen("127.0.0.1", 0, 1).Ok());
    port = probe.LocalPort();
  }
  ASSERT_TRUE(qmrSetConfiguration(u"WebServerIP", u"127.0.0.1"));
  ASSERT_TRUE(qmrSetConfiguration(u"WebServerPort", FromUtf8(std::to_string(port))));
  EXPECT_FALSE(Checked(frame, 33125));
  EXPECT_TRUE(Checked(frame, 33126));

  ScriptedAnswerer answers;
  // The second pass sends start to a server that is already running; it must stay up and show no
  // message.
  for (int i = 0; i < 2; ++i) {
    wxCommandEvent start(wxEVT_MENU, 33125);
    frame.ProcessWindowEvent(start);
    ASSERT_TRUE(qmrIsWebServerStart()) << i;
  }
  EXPECT_TRUE(answers.Messages().empty());
  Socket client;
  EXPECT_TRUE(client.Connect("127.0.0.1", port, 10000).Ok());
  Socket second;
  // The port is taken, so a second listener on it has to fail.
  EXPECT_FALSE(second.Listen("127.0.0.1", port, 1).Ok());
  EXPECT_TRUE(Checked(frame, 33125));
  EXPECT_FALSE(Checked(frame, 33126));

  wxCommandEvent stop(wxEVT_MENU, 33126);
  frame.ProcessWindowEvent(stop);
  EXPECT_FALSE(qmrIsWebServerStart());
  EXPECT_FALSE(Checked(frame, 33125));
  EXPECT_TRUE(Checked(frame, 33126));
}

} // namespace
} // namespace qm::test
