/*
 * Queries an update server over HTTP and downloads a setup program on a background thread.
 * CUpdateServer splits an address into scheme, host and port, and builds its request URLs from
 * them. A download fetches the published SHA-256 digest first and then the program, which is
 * checked against it. The worker and its starter share one UpdateDownloadState for progress,
 * cancelling and the outcome.
 */
#include "app/UpdateCheck.h"

#include "platform/DownloadCallback.h"
#include "platform/File.h"
#include "platform/Http.h"
#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "platform/VerifiedDownload.h"

#include <filesystem>
#include <thread>
#include <utility>

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr int kReplyTimeoutMs = 30000;
constexpr std::uint64_t kMaxReplyBytes = 1024 * 1024;
constexpr std::uint64_t kMaxDigestBytes = 4096;

bool StartsWithNoCase(const CString &text, const char16_t *prefix) {
  const int length = CString(prefix).GetLength();
  return text.Left(length).CompareNoCase(prefix) == 0;
}

} // namespace

// The host is stored only after the last check, so a rejected address leaves it empty.
// "host:8443/path" gives host "host", port 8443 and plain http; the path is dropped.
bool CUpdateServer::SetUpdateServer(const CString &address) {
  m_host = CString();
  m_port = 0;
  m_https = false;
  CString rest = address;
  rest.Trim();
  if (StartsWithNoCase(rest, u"https://")) {
    m_https = true;
    rest = rest.Mid(8);
  } else if (StartsWithNoCase(rest, u"http://")) {
    rest = rest.Mid(7);
  } else if (rest.Find(u"://") >= 0) {
    return false;
  }
  const int end = rest.FindOneOf(u"/?#");
  if (end >= 0)
    rest = rest.Left(end);
  // A bracketed IPv6 host keeps its colons.
  const int close = rest.Left(1) == u"[" ? rest.Find(u']') : -1;
  // The search starts at the closing bracket: in "[::1]:8080" that is index 4, so the colon at 5
  // is found and not one inside the address.
  const int colon = rest.Find(u':', close > 0 ? close : 0);
  CString host = colon > 0 ? rest.Left(colon) : rest;
  if (colon > 0) {
    const CString portText = rest.Mid(colon + 1);
    const char16_t *stop = nullptr;
    const std::int64_t port = qm::ReadInt64(portText, &stop);
    // The number must use up the whole text, so "80a" is refused. Port 0 is refused too, which
    // leaves m_port 0 free to mean that none was given.
    if (portText.IsEmpty() || *stop != u'\0' || port < 1 || port > 65535)
      return false;
    m_port = static_cast<std::uint16_t>(port);
  }
  if (host.IsEmpty() || host.FindOneOf(u"@ \t\\") >= 0)
    return false;
  m_host = host;
  return true;
}

CString CUpdateServer::BaseUrl() const {
  CString url;
  // Without a stored port the URL names none, and the scheme's default applies.
  if (m_port == 0)
    url.Format(u"%s%s", m_https ? u"https://" : u"http://", m_host.GetString());
  else
    url.Format(u"%s%s:%d", m_https ? u"https://" : u"http://", m_host.GetString(),
               static_cast<int>(m_port));
  return url;
}

bool CUpdateServer::IsLoopback() const {
  return m_host.CompareNoCase(u"localhost") == 0 || m_host == u"[::1]" || m_host.Left(4) == u"127.";
}

// The path is appended as it is and must bring its own leading slash. An unset server, a failed
// request and a status outside 200 to 299 all give an empty string.
CString CUpdateServer::HttpPostQuery(const CString &path) const {
  if (!IsSet())
    return CString();
  qm::HttpRequest request;
  request.method = u"POST";
  request.url = BaseUrl() + path;
  request.http10 = true;
  request.userAgent = kUpdateAgent;
  request.extraCaFile = extraCaFile;
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.timeoutMs = kReplyTimeoutMs;
  request.maxBytes = kMaxReplyBytes;
  const qm::HttpResult result = qm::HttpFetch(request);
  if (!result.Ok() || result.statusCode < 200 || result.statusCode > 299)
    return CString();
  return qm::FromUtf8(result.body);
}

bool ReleaseTextOfReply(CString reply, CString &releaseText) {
  reply.Trim();
  if (reply.IsEmpty() || reply == u"pass")
    return false;
  // The reply spells a line break as a backslash followed by the letter n; each such pair becomes
  // a real CR LF.
  reply.Replace(u"\\n", u"\r\n");
  releaseText = reply;
  return true;
}

// Accepts ASCII letters, digits, dots, hyphens and underscores, with at least one character that
// is not a dot: "1.2.0-rc1" passes, while "..", "a/b" and an empty text fail.
bool IsPlainVersion(const CString &version) {
  bool allDots = true;
  for (int i = 0; i < version.GetLength(); ++i) {
    const char16_t c = version[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !digit && c != u'.' && c != u'-' && c != u'_')
      return false;
    allDots = allDots && c == u'.';
  }
  return !version.IsEmpty() && !allDots;
}

// The scheme is tested separately because SetUpdateServer also accepts a bare host.
bool IsHttpUrl(const CString &url) {
  CUpdateServer server;
  return (StartsWithNoCase(url, u"http://") || StartsWithNoCase(url, u"https://")) &&
         server.SetUpdateServer(url);
}

namespace {

// The digest served beside the setup program; nothing when it is missing or malformed.
std::optional<qm::Sha256Hash> FetchDigest(const UpdateDownloadJob &job,
                                          const UpdateDownloadState &state) {
  qm::HttpRequest request;
  request.url = job.url + u".sha256";
  request.userAgent = kUpdateAgent;
  request.extraCaFile = job.extraCaFile;
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.timeoutMs = kReplyTimeoutMs;
  request.maxBytes = kMaxDigestBytes;
  // Reports false once cancel is set, so the user can also stop the digest request.
  request.progress = [&state](std::uint64_t, std::uint64_t) { return !state.cancel.load(); };
  const qm::HttpResult result = qm::HttpFetch(request);
  if (!result.Ok() || result.statusCode < 200 || result.statusCode > 299)
    return std::nullopt;
  CString text = qm::FromUtf8(result.body);
  text.Trim();
  return qm::ParseSha256Digest(text);
}

bool DownloadSetup(const UpdateDownloadJob &job, UpdateDownloadState &state) {
  const std::optional<qm::Sha256Hash> digest = FetchDigest(job, state);
  // Without a well-formed digest the program is not requested at all.
  if (!digest || state.cancel)
    return false;
  // Holds pointers into state and must stay in scope until the download returns.
  qm::CDownloadCallback callback;
  callback.url = job.url;
  callback.percent = &state.percent;
  callback.cancel = &state.cancel;
  qm::HttpRequest request;
  request.url = job.url;
  request.userAgent = kUpdateAgent;
  request.extraCaFile = job.extraCaFile;
  request.connectTimeoutMs = kConnectTimeoutMs;
  // A setup program may take long; the cancel flag ends a stuck one.
  request.timeoutMs = 0;
  request.maxBytes = 1024ull * 1024 * 1024;
  callback.Attach(request);
  const std::filesystem::path destination = qm::NativePath(job.destination);
  qm::DownloadCheck check;
  check.sha256 = digest;
  return qm::DownloadCheckedFile(request, destination.parent_path(), destination.filename(), check);
}

} // namespace

int RunUpdateDownload(const UpdateDownloadJob &job, UpdateDownloadState &state) {
  state.percent = 0;
  const bool landed = DownloadSetup(job, state);
  if (!landed)
    qm::MessageBox(kTextDownloadFailed, CString(), qm::MB_OK | qm::MB_TOPMOST);
  // A cancel that arrives after the file has landed still gives 0.
  return landed && !state.cancel ? 1 : 0;
}

void StartUpdateDownload(std::shared_ptr<UpdateDownloadState> state, UpdateDownloadJob job) {
  // The thread is detached, so its own shared_ptr keeps the state alive even if the starter lets
  // go of its copy.
  std::thread([state = std::move(state), job = std::move(job)] {
    // The result and busy are written before done is set, so a thread woken by done finds both
    // final.
    state->result = RunUpdateDownload(job, *state);
    state->busy = false;
    state->done.Set();
  }).detach();
}
