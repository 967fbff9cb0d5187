#pragma once
// HTTP and HTTPS requests over libcurl: GET or POST, the reply into memory or into a file,
// with connect and total time-outs, a cap on the reply's size, and the reply's status code and
// content type. Redirects are followed (HTTP and HTTPS only; from an https URL to https only);
// certificates are checked by the system's rules; proxies come from the environment. A reply
// that ends before the length it announced, or that passes the cap, is a failure. Safe to use
// from several threads at once.
#include "platform/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

struct HttpRequest {
  CString method = u"GET"; // "GET", "POST" or another verb
  CString url;             // "http://..." or "https://..."
  std::string body;        // sent with POST and other verbs that carry one
  // Extra header lines; a name or value holding a line break makes the request invalid.
  std::vector<std::pair<CString, CString>> headers;
  CString userAgent;
  bool http10 = false; // HTTP/1.0 instead of HTTP/1.1
  // A file of trusted certificate authorities (PEM) used instead of the system's bundle; empty:
  // the system's.
  CString extraCaFile;
  int connectTimeoutMs = 10000;
  int timeoutMs = 60000; // the whole transfer
  std::uint64_t maxBytes = 64u * 1024 * 1024;
  // Called as data arrives with the bytes so far and the announced total (0: unknown); false
  // aborts the transfer.
  std::function<bool(std::uint64_t received, std::uint64_t total)> progress;
};

enum class HttpStatus {
  Ok,             // a complete reply arrived (whatever its status code)
  InvalidRequest, // malformed URL, a scheme other than http/https, a bad header
  ConnectFailed,  // name lookup or connection failed
  TlsFailed,      // the TLS handshake or the certificate check failed
  TimedOut,
  TooLarge,   // the reply passed maxBytes
  Incomplete, // the connection ended early or before any reply
  Aborted,    // the progress callback asked to stop
  WriteFailed,
  Failed, // any other failure
};

// What exactly failed, where the status groups several causes.
enum class HttpFailure {
  None,
  BadUrl,               // the URL does not parse
  BadScheme,            // the URL's scheme is not http or https
  Unresolved,           // the host name did not resolve
  Refused,              // the connection was refused or could not be made
  RedirectRefused,      // a redirect to another scheme, from https to http, or too many
  CertificateAuthority, // the server's certificate comes from no trusted authority
  CertificateName,      // the certificate is not for the host asked
  CertificateDate,      // the certificate has expired or is not yet valid
  Other,
};

struct HttpResult {
  HttpStatus status = HttpStatus::Failed;
  HttpFailure failure = HttpFailure::None;
  int statusCode = 0;      // the HTTP status of the last reply; 0 when none arrived
  CString contentType;     // empty when the reply gave none
  std::string body;        // the reply, for requests into memory
  std::uint64_t bytes = 0; // body bytes received
  CString url;             // the URL last requested (after redirects)
  CString error;           // why it failed; empty on success

  bool Ok() const { return status == HttpStatus::Ok; }
};

// Performs the request; the reply's body lands in the result.
HttpResult HttpFetch(const HttpRequest &request);
// Performs the request, handing the body to sink piece by piece as it arrives; sink returning
// false stops the transfer (WriteFailed).
HttpResult HttpFetchTo(const HttpRequest &request,
                       const std::function<bool(const char *data, std::size_t size)> &sink);
// Performs the request, writing the body into the file at a system path (created or emptied).
// On failure the file is removed.
HttpResult HttpDownloadToFile(const HttpRequest &request, const CString &path);

// True when a network interface other than loopback is up and has an address.
bool IsOnline();

} // namespace qm
