#include "addinhall/PluginInstaller.h"

#include "addinhall/PluginVersion.h"

#include "platform/DownloadCallback.h"
#include "platform/File.h"
#include "platform/Http.h"
#include "platform/Ui.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <utility>

namespace qm::addin {

namespace fs = std::filesystem;

void InstallState::SetStatus(const CString &text) {
  std::lock_guard lock(m_mutex);
  m_status = text;
}

CString InstallState::Status() const {
  std::lock_guard lock(m_mutex);
  return m_status;
}

namespace {

constexpr char16_t kDigestPrefix[] = u"sha256:";
constexpr int kConnectTimeoutMs = 10000;

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool IsHttps(const CString &url) {
  return url.Left(8).CompareNoCase(u"https://") == 0;
}

bool IsSymlink(const fs::path &path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec));
}

// Creates the folder unless it exists as a real folder; false for a link or another file.
bool MakeRealFolder(const fs::path &path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status))
    return false;
  if (fs::is_directory(status))
    return true;
  return fs::create_directory(path, ec) && !IsSymlink(path);
}

// The expected SHA-256 of a "sha256:<hex>" digest; false for any other form.
bool ParseDigest(const CString &digest, unsigned char (&hash)[crypto_hash_sha256_BYTES]) {
  if (digest.Left(7).CompareNoCase(kDigestPrefix) != 0)
    return false;
  const std::string hex = ToUtf8(digest.Mid(7));
  if (hex.size() != 2 * crypto_hash_sha256_BYTES)
    return false;
  std::size_t length = 0;
  return sodium_hex2bin(hash, sizeof hash, hex.data(), hex.size(), nullptr, &length, nullptr) ==
             0 &&
         length == sizeof hash;
}

class Descriptor {
public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return m_fd; }
  bool Close() {
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
  }

private:
  int m_fd;
};

// A new file of its own in folder, never following a link; its path in path.
int CreateTemporaryFile(const fs::path &folder, fs::path &path) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    path = folder / (".download-" + std::to_string(randombytes_random()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// Downloads one asset into folder under its name: into a temporary file, capped at its size,
// put in place only when the size and (given one) the digest match.
bool DownloadPluginFile(const InstallJob &job, const ReleaseAsset &asset, const fs::path &folder,
                        InstallState &state) {
  unsigned char expected[crypto_hash_sha256_BYTES];
  if (!SodiumReady())
    return false;
  const bool hasDigest = !asset.digest.IsEmpty();
  if (hasDigest && !ParseDigest(asset.digest, expected))
    return false;
  if (!hasDigest && !(IsHttps(job.listServer) && IsHttps(job.releaseAddress) && IsHttps(asset.url)))
    return false;

  fs::path partial;
  Descriptor file(CreateTemporaryFile(folder, partial));
  if (file.Get() < 0)
    return false;
  crypto_hash_sha256_state hash;
  crypto_hash_sha256_init(&hash);

  CDownloadCallback callback;
  callback.url = asset.url;
  callback.percent = &state.percent;
  callback.cancel = &state.cancel;
  HttpRequest request;
  request.url = asset.url;
  request.extraCaFile = job.extraCaFile;
  request.connectTimeoutMs = kConnectTimeoutMs;
  // Large assets may take long; the cancel flag and the size cap end a stuck one.
  request.timeoutMs = 0;
  request.maxBytes = static_cast<std::uint64_t>(asset.size);
  callback.Attach(request);
  const HttpResult result = HttpFetchTo(request, [&](const char *data, std::size_t size) {
    crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char *>(data), size);
    while (size > 0) {
      const ssize_t written = ::write(file.Get(), data, size);
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
        return false;
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  });
  unsigned char actual[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&hash, actual);
  bool good = result.Ok() && result.statusCode >= 200 && result.statusCode <= 299 &&
              result.bytes == static_cast<std::uint64_t>(asset.size) &&
              (!hasDigest || sodium_memcmp(actual, expected, sizeof actual) == 0);
  good = file.Close() && good;
  std::string error;
  if (good && ReplaceFile(FromUtf8(partial.string()),
                          FromUtf8((folder / ToUtf8(asset.name)).string()), error))
    return true;
  std::error_code ec;
  fs::remove(partial, ec);
  return false;
}

// Removes the plug-in's folder when it is a real folder under a real "plugin" folder: never
// through a link, and never another folder that differs only in case.
void RemovePluginFolder(const InstallJob &job, const fs::path &root, const fs::path &folder) {
  std::error_code ec;
  if (!IsPlainName(job.pluginName) || job.moduleFolder.IsEmpty() || IsSymlink(root) ||
      !fs::is_directory(fs::symlink_status(folder, ec)))
    return;
  DeleteFolderTree(PluginFolder(job.moduleFolder, job.pluginName));
}

} // namespace

InstallOutcome InstallPlugin(const InstallJob &job, InstallState &state) {
  // Without a trailing separator, so that a link named there is seen, not followed.
  const fs::path root = NativePath(job.moduleFolder) / "plugin";
  const fs::path folder = root / ToUtf8(job.pluginName);
  bool failed = !IsPlainName(job.pluginName) || job.moduleFolder.IsEmpty() ||
                !MakeRealFolder(root) || !MakeRealFolder(folder);
  const int count = static_cast<int>(job.assets.size());
  for (int i = 0; i < count && !failed; ++i) {
    const ReleaseAsset &asset = job.assets[i];
    state.SetStatus(asset.name + kStatusDownloading);
    if (!IsPlainName(asset.name) || !DownloadPluginFile(job, asset, folder, state)) {
      failed = true;
      break;
    }
    state.percent =
        static_cast<int>(static_cast<float>(i + 1) / static_cast<float>(count) * 100.0f);
    CString status;
    status.Format(u"(%d/%d)%s : Downloading. It may take a few minutes.", i + 1, count, asset.name);
    state.SetStatus(status);
    if (state.cancel)
      break;
  }
  if (failed) {
    state.SetStatus(kStatusFailed);
    RemovePluginFolder(job, root, folder);
  }
  if (state.cancel) {
    RemovePluginFolder(job, root, folder);
    state.SetStatus(kStatusCancelled);
    return InstallOutcome::Cancelled;
  }
  if (failed)
    return InstallOutcome::Failed;
  state.SetStatus(kStatusComplete);
  MessageBox(kStatusComplete, CString(), MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
  return InstallOutcome::Complete;
}

void StartPluginInstall(std::shared_ptr<InstallState> state, InstallJob job) {
  std::thread([state = std::move(state), job = std::move(job)] {
    InstallPlugin(job, *state);
    state->busy = false;
    state->done.Set();
  }).detach();
}

} // namespace qm::addin
