/*
 * Runs the installer against a test server that answers with predictable bytes, then checks the
 * outcome, the shared state and the files left on disk. Asset computes a matching size and digest
 * for a name, Job adds a temporary module folder, and the failure cases each bend one detail of
 * that. Tests of progress and cancelling hold a path on the server, so the install thread stands
 * still at a known point while they look at the state. The answerer's record of message boxes
 * tells whether the completion notice appeared.
 */
#include "addinhall/PluginInstaller.h"

#include "tests/support/DownloadTestSupport.h"

#include "platform/Ui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestTls.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <set>

namespace qm::addin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An upper bound for the waits and not a delay: it is used up only when something hangs, and then
// the test fails instead of blocking.
constexpr auto kHang = 60s;

// Lists folders as well as files, relative to root, so comparing the whole set also catches
// leftovers such as a partial download.
std::set<std::string> Tree(const fs::path &root) {
  std::set<std::string> names;
  for (const auto &entry : fs::recursive_directory_iterator(root))
    names.insert(fs::relative(entry.path(), root).string());
  return names;
}

// Serves "/<name>" with the file's bytes; a held path waits for Release before it answers.
class AssetServer {
public:
  AssetServer()
      : m_server([this](const test::TestHttpRequest &request) { return Answer(request); }) {}

  bool Start() { return static_cast<bool>(m_server.Start()); }
  std::uint16_t Port() const { return m_server.Port(); }
  CString Url(const std::string &path) const { return FromUtf8(m_server.Url(path)); }

  // Call this before the request is made; a path that was already answered can no longer be held.
  void Hold(const std::string &path) {
    std::lock_guard lock(m_mutex);
    m_held.insert(path);
  }
  // Waits until the held path was asked for.
  bool WaitAsked(const std::string &path) {
    std::unique_lock lock(m_mutex);
    // Asked paths stay in the set, so the wait also succeeds when the request came first.
    return m_wake.wait_for(lock, kHang, [&] { return m_asked.count(path) != 0; });
  }
  void Release(const std::string &path) {
    std::lock_guard lock(m_mutex);
    m_held.erase(path);
    m_wake.notify_all();
  }

private:
  test::TestHttpReply Answer(const test::TestHttpRequest &request) {
    {
      std::unique_lock lock(m_mutex);
      // Noted before the wait below, so WaitAsked can return while the reply is still held back.
      m_asked.insert(request.path);
      m_wake.notify_all();
      // Waiting gives up the mutex, which lets Release and other requests in. After kHang the
      // reply goes out even if the path is still held.
      m_wake.wait_for(lock, kHang, [&] { return m_held.count(request.path) == 0; });
    }
    test::TestHttpReply reply;
    if (request.path == "/missing") {
      reply.status = 404;
      reply.body = "gone";
    } else if (request.path == "/to-ftp") {
      reply.status = 302;
      reply.headers = {{"Location", "ftp://127.0.0.1/b.bin"}};
    } else if (request.path == "/to-http") {
      reply.status = 302;
      reply.headers = {{"Location", m_server.Url("/b.bin")}};
    } else if (request.path == "/endless") {
      reply.stream = [](std::string &piece) {
        piece.assign(4096, 'e');
        return true;
      };
    } else {
      reply.body = "bytes of " + request.path;
    }
    return reply;
  }

  test::TestHttpServer m_server;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::set<std::string> m_held;
  std::set<std::string> m_asked;
};

class Installer : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.Start()); }

  ReleaseAsset Asset(const std::string &name) const {
    // Must equal what Answer sends for the same path, slash included: "a.bin" gives "bytes of
    // /a.bin", 15 bytes.
    const std::string body = "bytes of /" + name;
    return {server.Url("/" + name), FromUtf8(name), static_cast<std::int64_t>(body.size()),
            FromUtf8(test::Sha256Digest(body))};
  }
  InstallJob Job(std::vector<ReleaseAsset> assets) const {
    InstallJob job;
    // Appending an empty path adds the trailing separator that moduleFolder has to end with.
    job.moduleFolder = FromUtf8((folder.Path() / "").string());
    job.pluginName = u"valve";
    job.listServer = server.Url("");
    job.releaseAddress = server.Url("/release");
    job.assets = std::move(assets);
    return job;
  }
  fs::path PluginFolder() const { return folder.Path() / "plugin" / "valve"; }
  // Runs the installation on its own thread and waits for its end.
  bool Finish(const std::shared_ptr<InstallState> &state) {
    return state->done.Wait(static_cast<std::uint32_t>(kHang.count() * 1000)) ==
           WaitResult::Signalled;
  }

  test::TempFolder folder{"qm_addin_install"};
  AssetServer server;
  ScriptedAnswerer answerer;
};

TEST_F(Installer, DownloadsEveryAssetAndReportsEachStep) {
  // With both paths held, the thread pauses after one and after two of three assets, where percent
  // stands at 33 and 66.
  server.Hold("/b.bin");
  server.Hold("/c.bin");
  auto state = std::make_shared<InstallState>();
  state->busy = true;
  StartPluginInstall(state, Job({Asset("a.bin"), Asset("b.bin"), Asset("c.bin")}));

  ASSERT_TRUE(server.WaitAsked("/b.bin"));
  EXPECT_EQ(state->percent.load(), 33);
  // The status is set before each download starts, so it names b.bin already and has replaced the
  // "(1/3)a.bin" text that followed the first asset.
  EXPECT_EQ(state->Status(), u"b.bin : Downloading. It may take a few minutes.");
  EXPECT_EQ(test::ReadBytes(PluginFolder() / "a.bin"), "bytes of /a.bin");
  server.Release("/b.bin");
  ASSERT_TRUE(server.WaitAsked("/c.bin"));
  EXPECT_EQ(state->percent.load(), 66);
  EXPECT_EQ(state->Status(), u"c.bin : Downloading. It may take a few minutes.");
  EXPECT_TRUE(state->busy);
  server.Release("/c.bin");

  ASSERT_TRUE(Finish(state));
  EXPECT_FALSE(state->busy);
  EXPECT_EQ(state->percent.load(), 100);
  EXPECT_EQ(state->Status(), u"Plugin install complete.");
  EXPECT_EQ(Tree(PluginFolder()), (std::set<std::string>{"a.bin", "b.bin", "c.bin"}));
  EXPECT_EQ(test::ReadBytes(PluginFolder() / "c.bin"), "bytes of /c.bin");
  const auto messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"Plugin install complete.");
  // The mask leaves only the button bits; the notice also carries MB_TOPMOST and MB_SETFOREGROUND.
  EXPECT_EQ(messages[0].flags & MB_TYPEMASK, MB_OK);
}

TEST_F(Installer, AReleaseWithoutAssetsCompletesAtOnce) {
  InstallState state;
  // The download loop does not run at all, yet the folders are created before it and the notice is
  // shown after it.
  EXPECT_EQ(InstallPlugin(Job({}), state), InstallOutcome::Complete);
  EXPECT_EQ(state.Status(), u"Plugin install complete.");
  EXPECT_TRUE(fs::is_directory(PluginFolder()));
  EXPECT_TRUE(fs::is_empty(PluginFolder()));
  EXPECT_EQ(answerer.Messages().size(), 1u);
}

TEST_F(Installer, ASecondAssetThatFailsRemovesThePlugin) {
  struct Case {
    const char *what;
    ReleaseAsset asset;
  };
  // The names refer to the stated size, not to the body: one byte too many stated leaves the body
  // short, one too few makes it run into the cap.
  ReleaseAsset longer = Asset("b.bin");
  longer.size += 1;
  ReleaseAsset shorter = Asset("b.bin");
  shorter.size -= 1;
  ReleaseAsset wrongDigest = Asset("b.bin");
  wrongDigest.digest = FromUtf8(test::Sha256Digest("other bytes"));
  ReleaseAsset otherForm = Asset("b.bin");
  otherForm.digest = u"md5:0123456789abcdef0123456789abcdef";
  ReleaseAsset noDigest = Asset("b.bin");
  // The list, the release and the asset all have http addresses here, so without a digest the
  // asset is refused before a request goes out.
  noDigest.digest.Empty();
  ReleaseAsset missing = Asset("b.bin");
  missing.url = server.Url("/missing");
  // Size and digest match the body of the 404 reply, so only its status can make this case fail.
  missing.size = 4;
  missing.digest = FromUtf8(test::Sha256Digest("gone"));
  ReleaseAsset toFtp = Asset("b.bin");
  toFtp.url = server.Url("/to-ftp");
  ReleaseAsset endless = Asset("b.bin");
  endless.url = server.Url("/endless");
  // 1 MiB, which the 4096-byte pieces reach after 256 calls; from there on the size cap has to end
  // the stream.
  endless.size = 1 << 20;
  const auto named = [this](const char16_t *name) {
    ReleaseAsset asset = Asset("b.bin");
    asset.name = name;
    return asset;
  };
  const Case cases[] = {
      {"size larger", longer},
      {"size smaller", shorter},
      {"digest", wrongDigest},
      {"digest form", otherForm},
      {"no digest over http", noDigest},
      {"not found", missing},
      {"redirect to ftp", toFtp},
      {"endless", endless},
      {"../x", named(u"../x")},
      {"a\\b", named(u"a\\b")},
      {"..", named(u"..")},
      {"empty name", named(u"")},
  };
  for (const Case &c : cases) {
    InstallState state;
    // The bad asset stands between two good ones: a.bin is already in place when it fails, so the
    // checks below show that finished files are removed too.
    EXPECT_EQ(InstallPlugin(Job({Asset("a.bin"), c.asset, Asset("c.bin")}), state),
              InstallOutcome::Failed)
        << c.what;
    EXPECT_EQ(state.Status(), u"Module installation was not done finely. Please try again.")
        << c.what;
    EXPECT_FALSE(fs::exists(PluginFolder())) << c.what;
    // The "plugin" folder stays; only the plug-in's own folder below it goes.
    EXPECT_EQ(Tree(folder.Path()), (std::set<std::string>{"plugin"})) << c.what;
  }
  EXPECT_TRUE(answerer.Messages().empty());
}

TEST_F(Installer, OverHttpsOnlyAnAssetWithoutDigestIsKept) {
  test::TempFolder keys("qm_addin_keys");
  const test::TestCertificates certificates(keys.Path());
  // The front sits before the plain asset server, so the same paths can be reached as https
  // through front and as http through server.
  test::TestTlsFront front(server.Port(), certificates.Good());
  ASSERT_TRUE(front.Start());
  const auto secure = [&](const std::string &path) { return FromUtf8(front.Url(path)); };
  const auto job = [&](CString list, CString release, ReleaseAsset second) {
    // a.bin keeps its digest and may therefore come over http in each case; only the second asset
    // depends on the https rule.
    InstallJob result = Job({Asset("a.bin"), std::move(second)});
    result.listServer = std::move(list);
    result.releaseAddress = std::move(release);
    result.extraCaFile = FromUtf8(certificates.CaFile());
    return result;
  };
  ReleaseAsset plain = Asset("b.bin");
  plain.url = secure("/b.bin");
  plain.digest.Empty();
  ReleaseAsset toHttp = plain;
  // All three addresses are https here, so the request does go out. The redirect leads to a b.bin
  // of the right size over http, so the refusal has to come from the change of scheme.
  toHttp.url = secure("/to-http");
  ReleaseAsset overHttp = plain;
  overHttp.url = server.Url("/b.bin");
  struct Case {
    const char *what;
    InstallJob job;
    InstallOutcome outcome;
  };
  const Case cases[] = {
      {"all https", job(secure(""), secure("/release"), plain), InstallOutcome::Complete},
      {"list over http", job(server.Url(""), secure("/release"), plain), InstallOutcome::Failed},
      {"release over http", job(secure(""), server.Url("/r"), plain), InstallOutcome::Failed},
      {"asset over http", job(secure(""), secure("/release"), overHttp), InstallOutcome::Failed},
      {"https to http", job(secure(""), secure("/release"), toHttp), InstallOutcome::Failed},
  };
  for (const Case &c : cases) {
    InstallState state;
    EXPECT_EQ(InstallPlugin(c.job, state), c.outcome) << c.what;
    EXPECT_EQ(fs::exists(PluginFolder() / "b.bin"), c.outcome == InstallOutcome::Complete)
        << c.what;
    // The completed case leaves its folder behind; without this its b.bin would still be there
    // when the next case is checked.
    fs::remove_all(PluginFolder());
  }
  EXPECT_EQ(answerer.Messages().size(), 1u);
}

TEST_F(Installer, LinkedFoldersFailAndLeaveTheirTargetAlone) {
  test::TempFolder outside("qm_addin_outside");
  std::ofstream(outside.Path() / "keep.txt") << "keep";
  for (const bool linkRoot : {false, true}) {
    // remove_all deletes a symbolic link and not its target, so clearing the first round's link
    // leaves the outside folder as it was.
    fs::remove_all(folder.Path() / "plugin");
    if (linkRoot) {
      fs::create_directory_symlink(outside.Path(), folder.Path() / "plugin");
    } else {
      fs::create_directory(folder.Path() / "plugin");
      fs::create_directory_symlink(outside.Path(), PluginFolder());
    }
    InstallState state;
    EXPECT_EQ(InstallPlugin(Job({Asset("a.bin")}), state), InstallOutcome::Failed) << linkRoot;
    EXPECT_EQ(Tree(outside.Path()), (std::set<std::string>{"keep.txt"})) << linkRoot;
    EXPECT_EQ(test::ReadBytes(outside.Path() / "keep.txt"), "keep");
  }
  EXPECT_TRUE(answerer.Messages().empty());
}

TEST_F(Installer, CancelStopsTheDownloadAndRemovesThePlugin) {
  server.Hold("/b.bin");
  auto state = std::make_shared<InstallState>();
  state->busy = true;
  StartPluginInstall(state, Job({Asset("a.bin"), Asset("b.bin")}));
  ASSERT_TRUE(server.WaitAsked("/b.bin"));
  // Set while b.bin is held, so the thread meets the flag during that download or in the check
  // after it; both ways end in Cancelled.
  state->cancel = true;
  server.Release("/b.bin");
  ASSERT_TRUE(Finish(state));
  EXPECT_EQ(state->Status(), u"Plugin install cancel.");
  EXPECT_FALSE(fs::exists(PluginFolder()));
  EXPECT_TRUE(answerer.Messages().empty());
}

} // namespace
} // namespace qm::addin
