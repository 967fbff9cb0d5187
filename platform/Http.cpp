/*
 * Runs one blocking libcurl transfer per call and turns its outcome into an HttpResult. The three
 * public request functions differ only in where the body goes: each fills a Transfer with its
 * destination and calls Perform, which checks the request, sets the options, runs the transfer and
 * has ReadReply interpret the outcome. While the transfer runs, libcurl calls WriteBody and
 * Progress with that Transfer; when one of them stops the transfer it records why, because
 * libcurl's own code does not say. Each call has its own handle and Transfer, so calls share
 * nothing but the one-time library set-up. IsOnline stands apart and only inspects the local
 * network interfaces.
 */
#include "platform/Http.h"

#include "platform/File.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <filesystem>
#include <memory>
#include <mutex>

namespace qm {

namespace {

// Concurrent first calls wait until the set-up has finished, so no thread creates a handle on a
// half-initialised library.
void InitialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasLineBreak(const CString &text) {
  return text.FindOneOf(u"\r\n") >= 0;
}

// Where the body goes while the transfer runs.
struct Transfer {
  // The pointers are borrowed and must outlive the transfer. One of memory, sink and file has to
  // be set: WriteBody tries them in that order and uses file without a null check.
  const HttpRequest *request = nullptr;
  std::string *memory = nullptr;
  FileWriter *file = nullptr;
  const std::function<bool(const char *, std::size_t)> *sink = nullptr;
  std::uint64_t received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  bool aborted = false;
};

// libcurl continues only if the return value equals the number of bytes it offered; the error
// value ends the transfer. The flag set beforehand tells StatusOf which of the reasons it was.
size_t WriteBody(char *data, size_t size, size_t count, void *user) {
  auto *transfer = static_cast<Transfer *>(user);
  const size_t bytes = size * count;
  // Checked before anything is stored, so the destination never receives more than maxBytes. A
  // body of exactly maxBytes passes; with a cap of 4999 a 5000-byte body fails at the chunk that
  // crosses it. This also catches replies that announce no length.
  if (transfer->received + bytes > transfer->request->maxBytes) {
    transfer->tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer->received += bytes;
  if (transfer->memory != nullptr) {
    transfer->memory->append(data, bytes);
  } else if (transfer->sink != nullptr) {
    if (!(*transfer->sink)(data, bytes)) {
      transfer->writeFailed = true;
      return CURL_WRITEFUNC_ERROR;
    }
  } else if (!transfer->file->WriteBytes(data, bytes)) {
    transfer->writeFailed = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

// libcurl also calls this before any data has arrived, with now at 0, so a callback must accept
// zero bytes if the transfer is to start. A non-zero return aborts the transfer.
int Progress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto *transfer = static_cast<Transfer *>(user);
  if (transfer->request->progress &&
      !transfer->request->progress(static_cast<std::uint64_t>(now),
                                   static_cast<std::uint64_t>(total))) {
    transfer->aborted = true;
    return 1;
  }
  return 0;
}

// The flags come before the code: a stop requested by WriteBody or Progress reaches here as a
// generic write or abort code, which the switch would turn into Failed.
HttpStatus StatusOf(CURLcode code, const Transfer &transfer) {
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return HttpStatus::TooLarge;
  if (transfer.writeFailed)
    return HttpStatus::WriteFailed;
  if (transfer.aborted)
    return HttpStatus::Aborted;
  switch (code) {
  // Includes replies such as 404, since libcurl is not told to treat error statuses as failures.
  case CURLE_OK:
    return HttpStatus::Ok;
  case CURLE_UNSUPPORTED_PROTOCOL:
  case CURLE_URL_MALFORMAT:
    return HttpStatus::InvalidRequest;
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_CONNECT:
    return HttpStatus::ConnectFailed;
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
  case CURLE_SSL_INVALIDCERTSTATUS:
    return HttpStatus::TlsFailed;
  case CURLE_OPERATION_TIMEDOUT:
    return HttpStatus::TimedOut;
  case CURLE_PARTIAL_FILE:
  case CURLE_GOT_NOTHING:
  case CURLE_RECV_ERROR:
  case CURLE_SEND_ERROR:
  case CURLE_HTTP2:
  case CURLE_HTTP2_STREAM:
    return HttpStatus::Incomplete;
  default:
    return HttpStatus::Failed;
  }
}

// The certificate checks OpenSSL reports by number (x509_vfy.h).
constexpr long kVerifyOk = 0;
constexpr long kVerifyUnspecified = 1;
constexpr long kVerifyCertNotYetValid = 9;
constexpr long kVerifyCertExpired = 10;
constexpr long kVerifyHostnameMismatch = 62;

// Refines the status using the code first. Only TLS failures go on to the certificate checks;
// time-outs, oversized replies and cut connections end as Other.
HttpFailure FailureOf(CURLcode code, HttpStatus status, long verifyResult, bool redirected) {
  if (status == HttpStatus::Ok)
    return HttpFailure::None;
  switch (code) {
  case CURLE_URL_MALFORMAT:
    return HttpFailure::BadUrl;
  case CURLE_UNSUPPORTED_PROTOCOL:
    // libcurl gives the same code for a bad scheme in the first URL and in a redirect's target, so
    // the caller has to say whether a redirect was involved.
    return redirected ? HttpFailure::RedirectRefused : HttpFailure::BadScheme;
  case CURLE_TOO_MANY_REDIRECTS:
    return HttpFailure::RedirectRefused;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
    return HttpFailure::Unresolved;
  case CURLE_COULDNT_CONNECT:
    return HttpFailure::Refused;
  default:
    break;
  }
  if (status != HttpStatus::TlsFailed)
    return HttpFailure::Other;
  if (verifyResult == kVerifyCertExpired || verifyResult == kVerifyCertNotYetValid)
    return HttpFailure::CertificateDate;
  if (verifyResult == kVerifyHostnameMismatch)
    return HttpFailure::CertificateName;
  // libcurl checks the host name itself once OpenSSL has accepted the chain, and reports a
  // mismatch with an unspecified verify result.
  if (code == CURLE_PEER_FAILED_VERIFICATION &&
      (verifyResult == kVerifyOk || verifyResult == kVerifyUnspecified))
    return HttpFailure::CertificateName;
  return HttpFailure::CertificateAuthority;
}

struct CurlDeleter {
  void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
// Frees the whole chain, so a unique_ptr to the first node owns every header line.
struct SlistDeleter {
  void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// What makes the request unsendable (a header or method that could split the request's lines),
// or null.
const char16_t *RequestFault(const HttpRequest &request) {
  // A colon in a name would shift the point where name and value are divided; in a value it is
  // harmless and allowed. Line breaks are refused in both, as they would start a header line of
  // their own.
  for (const auto &[name, value] : request.headers)
    if (name.IsEmpty() || HasLineBreak(name) || HasLineBreak(value) || name.Find(u':') >= 0)
      return u"invalid header";
  if (HasLineBreak(request.method) || request.method.IsEmpty())
    return u"invalid method";
  return nullptr;
}

// The request's address, limits, method and body, and the transfer's callbacks (the library
// copies the texts it is given).
void SetTransferOptions(CURL *handle, const HttpRequest &request, Transfer &transfer) {
  const std::string url = ToUtf8(request.url);
  const std::string agent = ToUtf8(request.userAgent);
  const std::string method = ToUtf8(request.method);
  const std::string extraCa = ToUtf8(request.extraCaFile);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request made over TLS never continues in the clear.
  const bool secure = request.url.Left(8).CompareNoCase(u"https://") == 0;
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals for its time-outs; signals affect the whole process and do
  // not suit calls from several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  if (!extraCa.empty())
    curl_easy_setopt(handle, CURLOPT_CAINFO, extraCa.c_str());
  // The connection phase also counts towards the total time-out set next, so the smaller of the
  // two limits ends a slow connection.
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  // Lets libcurl give up on a reply whose announced length is above the cap before its body
  // arrives. StatusOf maps that code and WriteBody's own flag to the same TooLarge.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION,
                   request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  if (!agent.empty())
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
  // Unlike the texts, transfer is not copied: libcurl keeps this address and passes it to the
  // callbacks, so the object must stay in place until the transfer ends.
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  // Progress reporting is off by default; without this line Progress would never be called.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

  if (method == "GET") {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    if (method == "POST" || !request.body.empty()) {
      // The size must be set before the body is copied, because it tells libcurl how many bytes to
      // take. Otherwise the copy would stop at the first zero byte in the body.
      curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
    // Giving a body turns the request into a POST, so any other verb is put back here: a PUT with
    // a body is sent as a POST whose verb is replaced. Without a body it is the default GET that
    // gets the new verb.
    if (method != "POST")
      curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
}

// The reply's status, type, final address and size, and what went wrong.
void ReadReply(CURL *handle, CURLcode code, const Transfer &transfer, const char *errorText,
               HttpResult &result) {
  long statusCode = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &statusCode);
  result.statusCode = static_cast<int>(statusCode);
  // The texts returned by curl_easy_getinfo belong to the handle, so they are converted into the
  // result while the handle still exists.
  const char *contentType = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    result.contentType = FromUtf8(contentType);
  const char *effective = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    result.url = FromUtf8(effective);
  result.bytes = transfer.received;
  result.status = StatusOf(code, transfer);
  long verifyResult = 0;
  curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
  long redirects = 0;
  curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &redirects);
  // A redirect that was refused may be missing from the count of followed ones, so a known
  // redirect target counts as a sign of one as well.
  const char *redirectTarget = nullptr;
  curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &redirectTarget);
  result.failure =
      FailureOf(code, result.status, verifyResult, redirects > 0 || redirectTarget != nullptr);
  // Replaces libcurl's text, which would speak of a failed write when WriteBody enforced the cap.
  // Other failures use the detailed message if libcurl wrote one, else the general text for the
  // code.
  if (result.status == HttpStatus::TooLarge)
    result.error = u"reply larger than allowed";
  else if (code != CURLE_OK)
    result.error = FromUtf8(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
}

// The URL is stored first so that early returns carry it too. A faulty request is turned down
// before a handle exists, so nothing of it reaches the network.
HttpResult Perform(const HttpRequest &request, Transfer &transfer) {
  InitialiseCurl();
  HttpResult result;
  transfer.request = &request;
  result.url = request.url;
  if (const char16_t *fault = RequestFault(request)) {
    result.status = HttpStatus::InvalidRequest;
    result.error = fault;
    return result;
  }

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = u"cannot create a transfer";
    return result;
  }
  CURL *handle = curl.get();
  // Starts out empty so that ReadReply can tell whether libcurl wrote a message.
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  SetTransferOptions(handle, request, transfer);

  curl_slist *list = nullptr;
  for (const auto &[name, value] : request.headers) {
    const std::string line = ToUtf8(name) + ": " + ToUtf8(value);
    curl_slist *appended = curl_slist_append(list, line.c_str());
    // A failed append returns null and leaves the earlier nodes alone, so the old list is kept in
    // its own variable and freed here.
    if (appended == nullptr) {
      curl_slist_free_all(list);
      result.error = u"out of memory";
      return result;
    }
    list = appended;
  }
  // libcurl uses the list without copying it, so its owner has to live until curl_easy_perform has
  // returned.
  const std::unique_ptr<curl_slist, SlistDeleter> headers(list);
  if (headers)
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

  const CURLcode code = curl_easy_perform(handle);

  ReadReply(handle, code, transfer, errorText, result);
  return result;
}

} // namespace

HttpResult HttpFetch(const HttpRequest &request) {
  std::string body;
  Transfer transfer;
  transfer.memory = &body;
  HttpResult result = Perform(request, transfer);
  // Done for failures too, so after a cut connection the result holds the part that arrived.
  result.body = std::move(body);
  return result;
}

HttpResult HttpFetchTo(const HttpRequest &request,
                       const std::function<bool(const char *data, std::size_t size)> &sink) {
  Transfer transfer;
  transfer.sink = &sink;
  return Perform(request, transfer);
}

HttpResult HttpDownloadToFile(const HttpRequest &request, const CString &path) {
  FileWriter file;
  // Opened before the request is made, so a path that cannot be written costs no network traffic.
  if (!file.Open(path)) {
    HttpResult result;
    result.status = HttpStatus::WriteFailed;
    result.url = request.url;
    result.error = FromUtf8(file.LastError());
    return result;
  }
  Transfer transfer;
  transfer.file = &file;
  HttpResult result = Perform(request, transfer);
  // Closing can still fail when the last data is written out, which spoils an otherwise good
  // download. If the transfer had already failed, its own status and error are kept.
  if (!file.Close() && result.Ok()) {
    result.status = HttpStatus::WriteFailed;
    result.error = FromUtf8(file.LastError());
  }
  // Runs after Close, and the error_code overload keeps a failed removal from throwing or hiding
  // the original cause. An error status such as 404 still counts as Ok, so that reply's body stays
  // in the file.
  if (!result.Ok()) {
    std::error_code ec;
    std::filesystem::remove(NativePath(path), ec);
  }
  return result;
}

// Contacts no host: true means only that the machine could have a network, not that a request will
// succeed.
bool IsOnline() {
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0)
    return false;
  bool online = false;
  for (const ifaddrs *entry = list; entry != nullptr && !online; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    const bool up = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
    const bool loopback = (flags & IFF_LOOPBACK) != 0;
    // An interface can appear several times, once per address, and ifa_addr may be null. Entries
    // of families other than IPv4 and IPv6 do not count.
    const bool hasAddress = entry->ifa_addr != nullptr && (entry->ifa_addr->sa_family == AF_INET ||
                                                           entry->ifa_addr->sa_family == AF_INET6);
    online = up && !loopback && hasAddress;
  }
  freeifaddrs(list);
  return online;
}

} // namespace qm
