/*
 * Downloads the assets of a release one after another into the plug-in's folder, and removes that
 * folder when one fails or the cancel flag is set. InstallPlugin does the work on the calling
 * thread and reports through the InstallState it is given. StartPluginInstall runs it on a
 * detached thread that signals the end through the same state.
 */
#include "addinhall/PluginInstaller.h"

#include "addinhall/PluginVersion.h"

#include "platform/DownloadCallback.h"
#include "platform/File.h"
#include "platform/Http.h"
#include "platform/Ui.h"
#include "platform/VerifiedDownload.h"

#include <filesystem>
#include <thread>
#include <utility>

namespace qm::addin {

namespace fs = std::filesystem;

void InstallState::SetStatus(const CString &text) {
  std::lock_guard lock(m_mutex);
  m_status = text;
}

// Returns a copy made under the lock, so the caller can use the text while the install thread sets
// the next one.
CString InstallState::Status() const {
  std::lock_guard lock(m_mutex);
  return m_status;
}

namespace {

constexpr int kConnectTimeoutMs = 10000;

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
  // create_directory also returns false when the folder exists by now, so one that appeared since
  // the check above counts as a failure.
  return fs::create_directory(path, ec) && !IsSymlink(path);
}

// Downloads one asset into folder under its name, capped at its size, put in place only when
// the size and (given one) the digest match.
bool DownloadPluginFile(const InstallJob &job, const ReleaseAsset &asset, const fs::path &folder,
                        InstallState &state) {
  DownloadCheck check;
  check.size = static_cast<std::uint64_t>(asset.size);
  if (!asset.digest.IsEmpty()) {
    check.sha256 = ParseSha256Digest(asset.digest);
    // A digest in another form, such as "md5:...", ends the download here; it does not fall back
    // to the https rule for assets without one.
    if (!check.sha256)
      return false;
  } else if (!(IsHttps(job.listServer) && IsHttps(job.releaseAddress) && IsHttps(asset.url))) {
    return false;
  }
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
  callback.Attach(request);
  return DownloadCheckedFile(request, folder, ToUtf8(asset.name), check);
}

} // namespace

void RemovePluginFolder(const CString &moduleFolder, const CString &pluginName) {
  if (!IsPlainName(pluginName) || moduleFolder.IsEmpty())
    return;
  const fs::path root = NativePluginRoot(moduleFolder);
  const fs::path folder = NativePluginFolder(moduleFolder, pluginName);
  std::error_code ec;
  if (IsSymlink(root) || !fs::is_directory(fs::symlink_status(folder, ec)))
    return;
  DeleteFolderTree(FromUtf8(folder.string() + "/"));
}

InstallOutcome InstallPlugin(const InstallJob &job, InstallState &state) {
  const fs::path root = NativePluginRoot(job.moduleFolder);
  const fs::path folder = NativePluginFolder(job.moduleFolder, job.pluginName);
  // The order matters: || stops at the first true term, so a refused name or an empty module
  // folder creates nothing, and root exists before the folder inside it is made.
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
    // Replaces the running download's own percentage with the share of finished assets; the cast
    // drops the fraction, so three assets give 33, 66 and 100.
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
    RemovePluginFolder(job.moduleFolder, job.pluginName);
  }
  // A download stopped by the cancel flag fails like any other, so this check comes after the
  // failure branch and overrides its status. It also catches a cancel that arrives after the last
  // asset. A second removal finds no folder and does nothing.
  if (state.cancel) {
    RemovePluginFolder(job.moduleFolder, job.pluginName);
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
    // busy is cleared before done is set, so whoever wakes on done finds busy false.
    state->busy = false;
    state->done.Set();
  }).detach();
}

} // namespace qm::addin
