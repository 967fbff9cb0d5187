#pragma once
// The update server's conversation and the download of a newer setup program: the server is
// an http or https address taken from the profile; its replies are plain text. The download
// runs on a thread of its own, shares only UpdateDownloadState with the dialog, and keeps the
// setup program only when its SHA-256 equals the digest the server gives beside it.
#include "platform/String.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdint>
#include <memory>

inline constexpr char16_t kUpdateAgent[] = u"QMRVEL WORLD";
inline constexpr char16_t kVersionType[] = u"student";
inline constexpr char16_t kTextDownloadFailed[] = u"Could not download Quillmar.";

// Where the update server is: "host", "host:port", "http://host[:port]" or
// "https://host[:port]"; a path after the address is ignored.
class CUpdateServer {
public:
  // False, leaving no server, for an empty text, another scheme or a port that is not a
  // number from 1 to 65535.
  bool SetUpdateServer(const CString &address);
  bool IsSet() const { return !m_host.IsEmpty(); }
  const CString &Host() const { return m_host; }
  // 0: the scheme's own port.
  std::uint16_t Port() const { return m_port; }
  bool IsHttps() const { return m_https; }
  // "http://host:port" (the port only when given), without a trailing slash.
  CString BaseUrl() const;
  // Whether the host is this machine (checked without the network being up).
  bool IsLoopback() const;

  // One POST of path (with its query) as HTTP/1.0 without a body; the reply's text, empty
  // when the server cannot be reached or answers with anything but a success.
  CString HttpPostQuery(const CString &path) const;

  // Trusted authorities of https requests (tests use their own); empty: the system's.
  CString extraCaFile;

private:
  CString m_host;
  std::uint16_t m_port = 0;
  bool m_https = false;
};

// The version-check reply as the release text: "pass" (after trimming) or an empty reply
// means no update (false); otherwise the text with each backslash-n made a line break.
bool ReleaseTextOfReply(CString reply, CString &releaseText);

// Whether a version reply can name a file: letters, digits, '.', '-' and '_' only, not only
// dots. Whether a base reply is an http or https address.
bool IsPlainVersion(const CString &version);
bool IsHttpUrl(const CString &url);

// What the download thread and the dialog share; the thread holds it until it ends.
struct UpdateDownloadState {
  std::atomic<int> percent{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> busy{false};
  std::atomic<int> result{-1}; // -1 running, 1 landed and checked, 0 failed or cancelled
  qm::Event done{true};
};

struct UpdateDownloadJob {
  CString url;         // of the setup program; its digest is at url + ".sha256"
  CString destination; // a file in the "Update" folder
  CString extraCaFile;
};

// Downloads the job on the calling thread: the digest first, then the program into a
// temporary file beside the destination, put in place when the digests match. Shows the
// failure notice itself. Returns the result (1 or 0; 0 also when cancelled).
int RunUpdateDownload(const UpdateDownloadJob &job, UpdateDownloadState &state);
// Starts RunUpdateDownload on a thread of its own; it stores the result, clears busy and sets
// done as its last steps. The caller has set busy and reset done.
void StartUpdateDownload(std::shared_ptr<UpdateDownloadState> state, UpdateDownloadJob job);
