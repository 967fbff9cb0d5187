#pragma once
// The install thread: downloads every asset of a release into the plug-in's folder. The state
// it shares with the dialog is held by both and freed by whichever ends last, so the dialog may
// close before the thread ends.
#include "addinhall/PluginCatalog.h"

#include "platform/Sync.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qm::addin {

inline constexpr char16_t kStatusDownloading[] = u" : Downloading. It may take a few minutes.";
inline constexpr char16_t kStatusFailed[] =
    u"Module installation was not done finely. Please try again.";
inline constexpr char16_t kStatusCancelled[] = u"Plugin install cancel.";
inline constexpr char16_t kStatusComplete[] = u"Plugin install complete.";

class InstallState {
public:
  std::atomic<int> percent{0};
  std::atomic<bool> busy{false};
  std::atomic<bool> cancel{false};
  Event done{true};

  void SetStatus(const CString &text);
  CString Status() const;

private:
  mutable std::mutex m_mutex;
  CString m_status;
};

// What one installation downloads, copied for the thread.
struct InstallJob {
  CString moduleFolder; // ends with a separator
  CString pluginName;
  // Where the list and the release came from: an asset without a digest is kept only when
  // these and its own URL are all https.
  CString listServer;
  CString releaseAddress;
  std::vector<ReleaseAsset> assets;
  CString extraCaFile; // trusted authorities of the requests; empty: the system's
};

enum class InstallOutcome { Complete, Failed, Cancelled };

// Installs on the calling thread, keeping state's percent and status current; shows the
// completion notice (OK only) on success. Leaves busy and done alone.
InstallOutcome InstallPlugin(const InstallJob &job, InstallState &state);

// Removes the plug-in's folder when it is a real folder of exactly that name under a real
// "plugin" folder: never through a link, and never another folder that differs only in case.
void RemovePluginFolder(const CString &moduleFolder, const CString &pluginName);

// Starts InstallPlugin on a thread of its own, which clears busy and sets done as its last
// steps; the caller has set busy and reset done.
void StartPluginInstall(std::shared_ptr<InstallState> state, InstallJob job);

} // namespace qm::addin
