#pragma once
// The record of one web connection: the request being answered and the reply being built.
// REST handlers receive it on the database worker and fill its reply part.
#include "platform/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWebServer;

struct WebFileBytes;
struct WebPendingRest;

struct WebRequestStruct {
  CString method;   // "GET", "POST" or "NONE"
  CString target;   // as sent, query included
  CString protocol; // the request line's third word
  CString accept;
  CString acceptLanguage;
  CString userAgent;
  CString acceptEncoding;
  CString host; // without a port
  CString connection;
  CString contentType;
  CString charset;    // "utf-8" when the content type names it
  CString cookieLine; // "Cookie: " and the value, empty without a cookie
  std::int64_t contentLength = 0;
  std::string body;
};

// The logged-out state that a connection's first reply carries when the browser sent no cookie.
inline constexpr const char16_t *kLoggedOutCookie = u"userid:none logined : false";

struct WebReplyStruct {
  std::int64_t bodyLength = 0;
  std::vector<std::uint8_t> body;
  int contentKind = 0; // 4: a video streamed from the file
  CString contentType;
  CString reason = u"OK";
  CString status = u"200";
  CString cookie;
  // Where a redirection sends the browser; empty for no "Location".
  CString location;
  // A static file's bytes, sent instead of body, as the server's file cache shares them.
  std::shared_ptr<const WebFileBytes> file;

  // The body as UTF-8 text, its byte length, and the content type.
  void SetText(const CString &text, const char16_t *type);
  // The state a request starts from.
  void Reset();
};

// Shared by the connection and its requests queued on the database worker, so that a late
// request still finds it after the connection has gone.
struct WebClientStruct : std::enable_shared_from_this<WebClientStruct> {
  CWebServer *owner = nullptr;
  int socket = 0;
  CString peer;     // the client's IPv4 address
  int peerPort = 0; // and its TCP port
  WebRequestStruct request;
  WebReplyStruct reply;
  std::atomic<bool> closing{false};
  CString restPath;
  // Requests answered on this connection.
  int served = 0;
  // When the head of the request awaited must be in (steady-clock ticks); 0 while none is
  // awaited. The server's deadline thread ends the connection past it, however slowly bytes
  // trickle in.
  std::atomic<std::int64_t> headDue{0};
  // The suspended request of the REST call posted last, set before it is posted: a handler
  // that leaves the reply to the project worker hands this on.
  std::weak_ptr<WebPendingRest> waiting;
};

// The request fields from what the connection read: the method, the raw target, the protocol
// and the header lines (name, value) in order. 0 when they are taken; 431 when the request
// line or a header line is kRequestLineLimit bytes or longer (nothing is taken then).
inline constexpr std::size_t kRequestLineLimit = 1024;
int ReadRequestFields(WebRequestStruct &request, const std::string &method,
                      const std::string &target, const std::string &protocol,
                      const std::vector<std::pair<std::string, std::string>> &headers);
