/*
 * Exercises the update check and its dialog against a local HTTP server, with message boxes
 * answered by script and the opener replaced by a recorder. UpdateServer answers the three queries
 * and serves the setup program and its digest; tests set its public fields before the requests
 * come in. The UpdateDialog fixture builds the dialog, presses its buttons and pumps events until
 * it ends, after which the tests compare return code, messages, opened paths and files on disk.
 * The last test goes through program start-up and supplies the dialog's answer itself.
 */
#include "app/AppTestSupport.h"

#include "app/DlgUpdate.h"

#include "platform/Ui.h"
#include "tests/support/DownloadTestSupport.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestTls.h"

#include <wx/app.h>
#include <wx/gauge.h>

#include <condition_variable>
#include <mutex>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(UpdateServerAddress, TakesAHostAPortAndAnHttpScheme) {
  struct Case {
    const char16_t *text;
    bool set;
    const char *base;
  };
  const Case cases[] = {
      {u"host:8080", true, "http://host:8080"},
      {u"host", true, "http://host"},
      {u"http://host", true, "http://host"},
      {u"HTTP://host:81/any/path", true, "http://host:81"},
      {u"https://host", true, "https://host"},
      {u"https://host:8443", true, "https://host:8443"},
      {u" 10.0.0.2:90 ", true, "http://10.0.0.2:90"},
      {u"[::1]:99", true, "http://[::1]:99"},
      {u"", false, ""},
      {u"ftp://host", false, ""},
      {u"file:///etc/passwd", false, ""},
      {u"host:", false, ""},
      {u"host:abc", false, ""},
      {u"host:0", false, ""},
      {u"host:65536", false, ""},
      {u"user@host", false, ""},
  };
  for (const Case &c : cases) {
    CUpdateServer server;
    EXPECT_EQ(server.SetUpdateServer(c.text), c.set) << ToUtf8(c.text);
    EXPECT_EQ(ToUtf8(server.BaseUrl()), c.set ? c.base : "http://") << ToUtf8(c.text);
  }
}

// The version becomes part of a URL and of a file name, so separators, spaces, line breaks and
// names made of dots are refused. A base needs an http or https scheme, which "h/files" lacks.
TEST(UpdateServerAddress, VersionsMustBePlainNamesAndBasesWebAddresses) {
  for (const char16_t *good : {u"1.2.3", u"2024_01-b", u"x"})
    EXPECT_TRUE(IsPlainVersion(good)) << ToUtf8(good);
  for (const char16_t *bad : {u"", u".", u"..", u"../x", u"a/b", u"a\\b", u"1 2", u"a\r\nb"})
    EXPECT_FALSE(IsPlainVersion(bad)) << ToUtf8(bad);
  for (const char16_t *good : {u"http://h/files", u"https://h:8443"})
    EXPECT_TRUE(IsHttpUrl(good)) << ToUtf8(good);
  for (const char16_t *bad : {u"ftp://x", u"h/files", u"", u"javascript:alert(1)"})
    EXPECT_FALSE(IsHttpUrl(bad)) << ToUtf8(bad);
}

// The update server: the three queries, the setup program and its digest under /files/.
class UpdateServer {
public:
  UpdateServer() : m_server([this](const TestHttpRequest &request) { return Answer(request); }) {}
  ~UpdateServer() { Release(); }

  bool Start() { return m_server.Start().Ok(); }
  std::string Address() const { return m_server.Url("").substr(7); }
  std::string Url(const std::string &target) const { return m_server.Url(target); }
  std::vector<TestHttpRequest> Requests() const { return m_server.Requests(); }
  std::uint16_t Port() const { return m_server.Port(); }
  void Stop() { m_server.Stop(); }

  // What the server answers; set before the requests.
  std::string versionReply = "Version 2\\nFixes";
  // Empty selects this server's own /files/ address, sent with an extra slash at each end for the
  // dialog to trim.
  std::string base;
  std::string version = "2.0.0.1";
  std::string setup = std::string(200000, 's');
  std::string digest; // empty: the right one; "missing": 404
  bool slow = false;  // the setup program trickles until released

  // Ends a slow reply.
  void Release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  bool SlowReplyStarted() {
    std::lock_guard lock(m_mutex);
    return m_slowStarted;
  }

private:
  // path carries no query part, so the three queries match whatever their arguments are; target is
  // the full text. An unknown name, or a digest set to "missing", falls through to 404.
  TestHttpReply Answer(const TestHttpRequest &request) {
    TestHttpReply reply;
    const std::string file = "/files/quillmar_setup_" + version + "_st.exe";
    if (request.path == "/check_quillmar_ver.php")
      reply.body = versionReply;
    else if (request.path == "/utility.php")
      reply.body = base.empty() ? "/" + Url("/files/") + "/" : base;
    else if (request.path == "/get_ver.php")
      reply.body = version;
    else if (request.target == file + ".sha256" && digest != "missing")
      reply.body = digest.empty() ? Sha256Digest(setup) + "\n" : digest;
    else if (request.target == file && slow) {
      // Promises all 200000 bytes but sends 10, then one more about every 20 ms. The other 199990
      // would take over an hour, so the download is still running when the test cancels it.
      reply.headers = {{"Content-Length", std::to_string(setup.size())}};
      reply.body = setup.substr(0, 10);
      reply.stream = [this](std::string &piece) {
        std::unique_lock lock(m_mutex);
        m_slowStarted = true;
        m_changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_released; });
        piece = "s";
        return !m_released;
      };
    } else if (request.target == file)
      reply.body = setup;
    else
      reply.status = 404;
    return reply;
  }

  TestHttpServer m_server;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_released = false;
  bool m_slowStarted = false;
};

// dialog points to the one opened last. Open overwrites it without destroying the earlier one, so
// a test that opens several calls Destroy in between.
class UpdateDialog : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.Start()); }
  void TearDown() override {
    server.Release();
    if (dialog != nullptr)
      dialog->Destroy();
  }

  // The dialog on the server, asked for the release; true when it offers one.
  bool Open(const std::string &address, const std::string &caFile = std::string()) {
    dialog = new CDlgUpdate(nullptr, FromUtf8(address), 1);
    dialog->SetExtraCaFile(FromUtf8(caFile));
    // The trailing slash is needed because OnUpdate appends "Update/" straight to this text.
    dialog->SetProgramFolder(FromUtf8(folder.Path().string() + "/"));
    dialog->SetOpener([this](const CString &path) {
      opened.push_back(ToUtf8(path));
      return true;
    });
    return dialog->CheckForUpdate();
  }
  // The event is handled before Press returns, including the posts and message boxes that OnUpdate
  // or ConfirmEnd make on the way.
  void Press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
  }
  // Shows the dialog, presses Update and waits until the dialog ends; its code.
  int UpdateAndWait() {
    // Show rather than ShowModal sends End down its modeless branch: it stores the return code and
    // hides the dialog, which is what the pumping waits for.
    dialog->Show();
    dialog->InitDialog();
    Press(wxID_OK);
    EXPECT_TRUE(PumpUntil([this] { return !dialog->IsShown(); }));
    return dialog->GetReturnCode();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto &message : answers.Messages())
      texts.push_back(ToUtf8(message.text));
    return texts;
  }
  fs::path UpdateFolder() const { return folder.Path() / "Update"; }
  // OnUpdate may create the folder before the download fails, so a folder with nothing in it
  // counts as well as a missing one.
  bool UpdateFolderEmpty() const {
    return !fs::exists(UpdateFolder()) || fs::is_empty(UpdateFolder());
  }

  UpdateServer server;
  TempFolder folder{"qm_update"};
  ScriptedAnswerer answers;
  CDlgUpdate *dialog = nullptr;
  std::vector<std::string> opened;
};

// The reply is trimmed before it is compared with "pass", and case counts: " pass\r\n" offers
// nothing while "Pass" is a release. A backslash followed by n becomes a CR LF pair, whereas a
// real newline stays as it is.
TEST_F(UpdateDialog, OnlyAReplyOtherThanPassOffersARelease) {
  struct Case {
    std::string reply;
    bool offered;
    std::string release;
  };
  const Case cases[] = {{" pass\r\n", false, ""},  {"pass", false, ""},    {"Pass", true, "Pass"},
                        {"a\\nb", true, "a\r\nb"}, {"a\nb", true, "a\nb"}, {"", false, ""},
                        {" \r\n", false, ""}};
  for (const Case &c : cases) {
    server.versionReply = c.reply;
    for (const std::string &address : {server.Address(), "http://" + server.Address()}) {
      EXPECT_EQ(Open(address), c.offered) << c.reply << " at " << address;
      EXPECT_EQ(ToUtf8(dialog->GetReleaseText()), c.release) << c.reply;
      dialog->Destroy();
      dialog = nullptr;
    }
  }
  // The loop's last request shows the form of a check: a POST with its arguments in the URL and an
  // empty body.
  const TestHttpRequest asked = server.Requests().back();
  EXPECT_EQ(asked.method, "POST");
  EXPECT_EQ(asked.version, "HTTP/1.0");
  EXPECT_EQ(asked.Header("User-Agent"), "QMRVEL WORLD");
  EXPECT_EQ(asked.target, "/check_quillmar_ver.php?ver=1.0.0.0&version_type=student");
  EXPECT_TRUE(asked.body.empty());

  server.versionReply = "newer";
  ASSERT_TRUE(Open(server.Address()));
  // The first 32 characters end just after the dash that opens the second line, so the library's
  // version is not compared.
  EXPECT_EQ(ToUtf8(dialog->GetInstalledText()).substr(0, 32), "- Quillmar Version : 1.0.0.0\r\n- ");
  dialog->Destroy();
  // A failed reply is no release either.
  server.Stop();
  EXPECT_FALSE(Open(server.Address()));
  EXPECT_TRUE(Texts().empty());
}

// Besides the file's bytes and the single call to the opener, this checks that one file is left in
// the folder, and that the digest is fetched before the setup program.
TEST_F(UpdateDialog, TheRightDigestLandsTheSetupProgramAndOpensItOnce) {
  ASSERT_TRUE(Open(server.Address()));
  EXPECT_EQ(UpdateAndWait(), wxID_OK);
  const fs::path setup = UpdateFolder() / "quillmar_setup_2.0.0.1_st.exe";
  EXPECT_EQ(ReadBytes(setup), server.setup);
  EXPECT_EQ(opened, std::vector<std::string>{setup.string()});
  EXPECT_EQ(dialog->Progress()->GetValue(), 100);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(UpdateFolder()), fs::directory_iterator()), 1);
  std::vector<std::string> asked;
  for (const TestHttpRequest &request : server.Requests())
    asked.push_back(request.target);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "/check_quillmar_ver.php?ver=1.0.0.0&version_type=student",
                       "/utility.php?utility=quillmar_download&version_type=student",
                       "/get_ver.php?major_version=1&version_type=student&program_version=x64",
                       "/files/quillmar_setup_2.0.0.1_st.exe.sha256",
                       "/files/quillmar_setup_2.0.0.1_st.exe"}));
}

TEST_F(UpdateDialog, RunModallyItsTimersEndItOnceTheSetupIsOpened) {
  ASSERT_TRUE(Open(server.Address()));
  // ShowModal blocks, so the press is queued beforehand and handled by the modal loop. End then
  // goes through EndModal.
  wxTheApp->CallAfter([this] { Press(wxID_OK); });
  ModalDialogsDriven modal;
  EXPECT_EQ(dialog->ShowModal(), wxID_OK);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(fs::exists(UpdateFolder() / "quillmar_setup_2.0.0.1_st.exe"));
}

TEST_F(UpdateDialog, AnUncheckedOrUnsafeDownloadLandsNothingAndOpensNothing) {
  struct Case {
    const char *what;
    std::function<void(UpdateServer &)> set;
  };
  // The digest cases fail inside the download; the bad version and the bad base are stopped in
  // OnUpdate before a job starts. The user sees the same message for all five.
  const Case cases[] = {
      {"wrong digest", [](UpdateServer &s) { s.digest = Sha256Digest("other"); }},
      {"missing digest", [](UpdateServer &s) { s.digest = "missing"; }},
      {"malformed digest", [](UpdateServer &s) { s.digest = "sha256:00"; }},
      {"version ../x", [](UpdateServer &s) { s.version = "../x"; }},
      {"base ftp://x", [](UpdateServer &s) { s.base = "ftp://x"; }},
  };
  for (const Case &c : cases) {
    UpdateServer local;
    ASSERT_TRUE(local.Start());
    c.set(local);
    ScriptedAnswerer scripted;
    opened.clear();
    ASSERT_TRUE(Open(local.Address())) << c.what;
    EXPECT_EQ(UpdateAndWait(), wxID_CANCEL) << c.what;
    std::vector<std::string> texts;
    for (const auto &message : scripted.Messages())
      texts.push_back(ToUtf8(message.text));
    EXPECT_EQ(texts, std::vector<std::string>{"Could not download Quillmar."}) << c.what;
    EXPECT_TRUE(opened.empty()) << c.what;
    EXPECT_TRUE(UpdateFolderEmpty()) << c.what;
    dialog->Destroy();
    dialog = nullptr;
  }
}

// Both TLS fronts are set before the same plain server and differ in their certificate, so a
// refusal comes from the connection and not from the reply.
TEST_F(UpdateDialog, AnHttpsServerIsTrustedOnlyWithAValidCertificate) {
  fs::create_directories(folder.Path() / "tls");
  const TestCertificates certificates(folder.Path() / "tls");
  TestTlsFront good(server.Port(), certificates.Good());
  TestTlsFront unknown(server.Port(), certificates.Unknown());
  ASSERT_TRUE(good.Start());
  ASSERT_TRUE(unknown.Start());
  const std::string port = std::to_string(good.Port());
  EXPECT_FALSE(Open("https://127.0.0.1:" + std::to_string(unknown.Port()), certificates.CaFile()));
  dialog->Destroy();
  EXPECT_FALSE(Open("https://127.0.0.1:" + port)) << "our authority is not the system's";
  dialog->Destroy();
  EXPECT_FALSE(Open("127.0.0.1:" + port, certificates.CaFile())) << "plain http to a TLS port";
  dialog->Destroy();
  // Takes the download through the TLS front too, so the extra CA file has to reach the job as
  // well as the queries.
  server.base = good.Url("/files");
  ASSERT_TRUE(Open("https://127.0.0.1:" + port, certificates.CaFile()));
  EXPECT_EQ(UpdateAndWait(), wxID_OK);
  const fs::path setup = UpdateFolder() / "quillmar_setup_2.0.0.1_st.exe";
  EXPECT_EQ(ReadBytes(setup), server.setup);
  EXPECT_EQ(opened, std::vector<std::string>{setup.string()});
}

TEST_F(UpdateDialog, AnEmptyBaseEndsTheDialogWithoutAMessage) {
  // Trimming the slashes leaves nothing. An empty string would not do here, because Answer would
  // then send the server's own address.
  server.base = "//";
  ASSERT_TRUE(Open(server.Address()));
  EXPECT_EQ(UpdateAndWait(), wxID_CANCEL);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(opened.empty());
}

// Takes one slow download through a second press of Update, a declined cancel and a confirmed one.
// Each answer is pushed before the press, because the box is answered while Press is still
// running.
TEST_F(UpdateDialog, CancelDuringASlowReplyStopsTheDownloadAndOpensNothing) {
  server.slow = true;
  ASSERT_TRUE(Open(server.Address()));
  dialog->Show();
  dialog->InitDialog();
  Press(wxID_OK);
  ASSERT_TRUE(PumpUntil([this] { return server.SlowReplyStarted(); }));
  Press(wxID_OK);
  answers.Push(IDNO);
  Press(wxID_CANCEL);
  EXPECT_TRUE(dialog->IsShown()) << "No keeps the dialog open";
  EXPECT_TRUE(dialog->State()->busy);
  answers.Push(IDYES);
  Press(wxID_CANCEL);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
  EXPECT_FALSE(dialog->State()->busy);
  EXPECT_EQ(dialog->State()->result, 0);
  // The failure text comes from the cancelled download and is already listed when Press returns,
  // as ConfirmEnd waits for done before the dialog ends.
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{ToUtf8(kTextUpdateBusy), ToUtf8(kTextUpdateAskEnd),
                                      ToUtf8(kTextUpdateAskEnd), "Could not download Quillmar."}));
  // Runs what is still queued, to show that nothing left over opens a file after the dialog has
  // ended.
  PumpPending();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(UpdateFolderEmpty());
}

// Answers the update dialog with a button, after checking the release it offers.
class AnswerUpdate : public wxExpectModalBase<CDlgUpdate, AnswerUpdate> {
public:
  AnswerUpdate(std::string release, int answer) : m_release(std::move(release)), m_answer(answer) {}

protected:
  // Runs in place of showing the dialog, and the returned id becomes ShowModal's result. With
  // wxID_OK, OfferUpdate therefore returns true although nothing was downloaded.
  int OnInvoked(CDlgUpdate *dialog) const override {
    EXPECT_EQ(ToUtf8(dialog->GetReleaseText()), m_release);
    return m_answer;
  }
  wxString GetDefaultDescription() const override { return "update dialog"; }

private:
  std::string m_release;
  int m_answer;
};

TEST(UpdateOffer, StartUpOffersANewerVersionAndClosesWhenItsSetupStarted) {
  UpdateServer server;
  ASSERT_TRUE(server.Start());
  {
    server.versionReply = "pass";
    StartedProgram program("UpdateServer=" + server.Address() + "\n");
    ASSERT_TRUE(program.Start()) << "no dialog when the version is current";
    // A single request means that the check was made and no download was asked for.
    EXPECT_EQ(server.Requests().size(), 1u);
  }
  {
    server.versionReply = "newer";
    StartedProgram program("UpdateServer=http://" + server.Address() + "\n");
    bool started = false;
    wxTEST_DIALOG(started = program.Start(), AnswerUpdate("newer", wxID_CANCEL));
    EXPECT_TRUE(started);
    EXPECT_TRUE(program.Frame().IsShown());
  }
  {
    StartedProgram program("UpdateServer=" + server.Address() + "\n");
    wxTEST_DIALOG(program.Start(), AnswerUpdate("newer", wxID_OK));
    // Accepting the offer makes the program close, seen here by the main frame's instance going
    // away. The reply is still "newer" from the block before.
    EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
  }
  // Counted before the last start, so a request made without a configured server would show.
  const std::size_t asked = server.Requests().size();
  {
    StartedProgram program;
    ASSERT_TRUE(program.Start()) << "no server, no question";
  }
  EXPECT_EQ(server.Requests().size(), asked);
}

} // namespace
} // namespace qm::test
