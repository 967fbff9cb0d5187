/*
 * Fetches and reads the two kinds of JSON the plug-in manager needs: the list server's plug-ins
 * and the release behind one of them. The request functions check the address before sending and
 * report failure by an error code or an empty text; the parse functions turn the reply into
 * entries or a release. Parsed results are built aside and handed over only when the whole reply
 * is valid, so callers never see half of one. The remaining helpers choose an error text and
 * recognise addresses on the local machine.
 */
#include "addinhall/PluginCatalog.h"

#include "platform/Http.h"

#include <json/json.h>

#include <array>
#include <memory>
#include <utility>

namespace qm::addin {

namespace {

// Parses reply as JSON; false when it does not parse.
bool ParseJson(const std::string &reply, Json::Value &root) {
  Json::CharReaderBuilder builder;
  // newCharReader hands over ownership, so the reader is kept in a unique_ptr. The parser's error
  // text is not passed on.
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors);
}

// A member as text: the empty text when it is missing; false when it is of another type.
bool ReadText(const Json::Value &object, const char *key, CString &text) {
  // Looking up a missing key in a const value gives null, so a missing member and an explicit null
  // both end as empty text. The value has to be an object or null, which the callers check
  // beforehand.
  const Json::Value &value = object[key];
  if (value.isNull()) {
    text.Empty();
    return true;
  }
  if (!value.isString())
    return false;
  text = FromUtf8(value.asString());
  return true;
}

struct ErrorText {
  std::uint32_t code;
  const char16_t *text;
};

// Searched from the top by FormatInternetError, so the order of the rows does not matter, and a
// code without a row gets the general text.
constexpr std::array kErrorTexts{
    ErrorText{12001, u"(Out of handles)"},
    ErrorText{12002, u"(Timeout)"},
    ErrorText{12004, u"(Internal Error)"},
    ErrorText{12005, u"(Invalid URL)"},
    ErrorText{12006, u"(Unrecognized Scheme : Please check the URL name in 'Kelvore.ini'.)"},
    ErrorText{12007, u"(Service Name Not Resolved)"},
    ErrorText{12008, u"(Protocol Not Found)"},
    ErrorText{12013, u"(Incorrect User Name)"},
    ErrorText{12014, u"(Incorrect Password)"},
    ErrorText{12015, u"(Login Failure)"},
    ErrorText{12016, u"(Invalid Operation)"},
    ErrorText{12017, u"(Operation Canceled)"},
    ErrorText{12020, u"(Not Proxy Request)"},
    ErrorText{12023, u"(No Direct Access)"},
    ErrorText{12026, u"(Request Pending)"},
    ErrorText{12027, u"(Incorrect Format)"},
    ErrorText{12028, u"(Item not found)"},
    ErrorText{12029, u"(Cannot connect)"},
    ErrorText{12030, u"(Connection Aborted)"},
    ErrorText{12031, u"(Connection Reset)"},
    ErrorText{12033, u"(Invalid Proxy Request)"},
    ErrorText{12034, u"(Need UI)"},
    ErrorText{12035, u"(Sec Cert Date Invalid)"},
    ErrorText{12038, u"(Sec Cert CN Invalid)"},
    ErrorText{12044, u"(Client Auth Cert Needed)"},
    ErrorText{12045, u"(Invalid CA Cert)"},
    ErrorText{12046, u"(Client Auth Not Setup)"},
    ErrorText{12150, u"(HTTP Header Not Found)"},
    ErrorText{12152, u"(Invalid HTTP Server Response)"},
    ErrorText{12153, u"(Invalid HTTP Header)"},
    ErrorText{12154, u"(Invalid Query Request)"},
    ErrorText{12156, u"(Redirect Failed)"},
    ErrorText{12159, u"(TCP/IP not installed)"},
};

struct FailureCode {
  HttpFailure failure;
  std::uint32_t code;
};

// Failures without a row here are reported as kErrorInternal. Timeouts are missing on purpose of
// the lookup, as ErrorCodeOf recognises them by the status before it searches.
constexpr std::array kFailureCodes{
    FailureCode{HttpFailure::BadUrl, kErrorInvalidUrl},
    FailureCode{HttpFailure::BadScheme, kErrorUnrecognizedScheme},
    FailureCode{HttpFailure::Unresolved, kErrorNameNotResolved},
    FailureCode{HttpFailure::Refused, kErrorCannotConnect},
    FailureCode{HttpFailure::RedirectRefused, kErrorRedirectFailed},
    FailureCode{HttpFailure::CertificateAuthority, kErrorCertAuthority},
    FailureCode{HttpFailure::CertificateName, kErrorCertName},
    FailureCode{HttpFailure::CertificateDate, kErrorCertDate},
};

std::uint32_t ErrorCodeOf(const HttpResult &result) {
  if (result.Ok())
    return 0;
  if (result.status == HttpStatus::TimedOut)
    return kErrorTimeout;
  for (const FailureCode &row : kFailureCodes)
    if (row.failure == result.failure)
      return row.code;
  return kErrorInternal;
}

bool HasHttpScheme(const CString &url) {
  return url.Left(7).CompareNoCase(u"http://") == 0 || url.Left(8).CompareNoCase(u"https://") == 0;
}

// Replies are small texts; anything larger is not a list or a release description.
constexpr std::uint64_t kMaxReplyBytes = 4u * 1024 * 1024;
constexpr int kConnectTimeoutMs = 10000;
constexpr int kReplyTimeoutMs = 30000;

} // namespace

// One element that is not an object, or one member that is not text, rejects the whole list and
// leaves entries empty. A null document, or an object without a "quorvelts" array, is an empty
// list and a success; another kind of root, such as a number, is a failure.
bool ParsePluginList(const std::string &reply, bool host64, std::vector<PluginListEntry> &entries) {
  entries.clear();
  Json::Value root;
  if (!ParseJson(reply, root))
    return false;
  if (!root.isObject())
    return root.isNull();
  const Json::Value &list = root["quorvelts"];
  if (!list.isArray())
    return true;
  std::vector<PluginListEntry> kept;
  for (const Json::Value &element : list) {
    if (!element.isObject())
      return false;
    PluginListEntry entry;
    CString bit;
    if (!ReadText(element, "server_name", entry.serverName) ||
        !ReadText(element, "plugin_name", entry.pluginName) ||
        !ReadText(element, "address", entry.address) ||
        !ReadText(element, "version", entry.version) || !ReadText(element, "bit", bit))
      return false;
    // The bit width is compared as text, so "64" is kept for a 64-bit host. An entry with another
    // width, or none at all, is passed over without an error.
    if ((host64 && bit == u"64") || (!host64 && bit == u"32"))
      kept.push_back(std::move(entry));
  }
  entries = std::move(kept);
  return true;
}

// The release is cleared first and filled only at the end, so after a failure it is empty and not
// left over from an earlier call.
bool ParseReleaseInfo(const std::string &reply, ReleaseInfo &release) {
  release = ReleaseInfo();
  Json::Value root;
  if (!ParseJson(reply, root) || !root.isObject())
    return false;
  ReleaseInfo read;
  if (!ReadText(root, "name", read.name) || !ReadText(root, "tag_name", read.tag) ||
      !ReadText(root, "html_url", read.pageUrl) || !ReadText(root, "body", read.notes))
    return false;
  const Json::Value &assets = root["assets"];
  // A release may come without assets: iterating over null does nothing, and the asset list stays
  // empty.
  if (!assets.isNull() && !assets.isArray())
    return false;
  for (const Json::Value &element : assets) {
    if (!element.isObject())
      return false;
    ReleaseAsset asset;
    if (!ReadText(element, "browser_download_url", asset.url) ||
        !ReadText(element, "name", asset.name) || !ReadText(element, "digest", asset.digest))
      return false;
    const Json::Value &size = element["size"];
    // The size is required, unlike the text members. A missing, fractional or negative one rejects
    // the whole release.
    if (!size.isInt64() || !size.isIntegral() || size.asInt64() < 0)
      return false;
    asset.size = size.asInt64();
    read.assets.push_back(std::move(asset));
  }
  release = std::move(read);
  return true;
}

CString FormatInternetError(std::uint32_t code) {
  for (const ErrorText &row : kErrorTexts)
    if (row.code == code)
      return row.text;
  return u"UnKnown";
}

// Returns 0 on success and otherwise a code that FormatInternetError can turn into text. The reply
// holds something only in the first case.
std::uint32_t HttpRequestText(const CString &url, const CString &verb, const std::string &body,
                              std::string &reply, const CString &extraCaFile) {
  reply.clear();
  if (!HasHttpScheme(url))
    return url.Find(u"://") > 0 ? kErrorUnrecognizedScheme : kErrorInvalidUrl;
  HttpRequest request;
  request.method = verb;
  request.url = url;
  request.body = body;
  // The header block replaces the agent name the request would send.
  request.headers = {{u"Accept", u"text*/*"},
                     {u"Content-type", u"application/x-www-form-urlencoded"}};
  request.userAgent = u"Mozilla/4.0 (compatible; MSIE 5.0;* Windows NT)";
  request.extraCaFile = extraCaFile;
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.timeoutMs = kReplyTimeoutMs;
  request.maxBytes = kMaxReplyBytes;
  HttpResult result = HttpFetch(request);
  const std::uint32_t code = ErrorCodeOf(result);
  if (code == 0)
    reply = std::move(result.body);
  return code;
}

// Reduces each failure to an empty text, be it the address, the transfer or a status outside 200
// to 299. The caller therefore cannot tell them apart from an empty reply.
std::string PluginListHttpPost(const CString &server, const CString &path,
                               const CString &extraCaFile) {
  if (server.IsEmpty() || !HasHttpScheme(server))
    return {};
  CString base = server;
  base.TrimRight(u'/');
  HttpRequest request;
  request.method = u"POST";
  request.url = base + path;
  request.userAgent = u"QMRVEL WORLD";
  request.extraCaFile = extraCaFile;
  request.http10 = true;
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.timeoutMs = kReplyTimeoutMs;
  request.maxBytes = kMaxReplyBytes;
  HttpResult result = HttpFetch(request);
  if (!result.Ok() || result.statusCode < 200 || result.statusCode > 299)
    return {};
  // The body is a member of a local object, which a plain return would copy, so it is moved
  // explicitly.
  return std::move(result.body);
}

bool IsLoopbackUrl(const CString &url) {
  const int start = url.Find(u"://");
  if (start < 0)
    return false;
  CString rest = url.Mid(start + 3);
  const int end = rest.FindOneOf(u"/?#");
  if (end >= 0)
    rest = rest.Left(end);
  const int at = rest.ReverseFind(u'@');
  if (at >= 0)
    rest = rest.Mid(at + 1);
  CString host;
  // An IPv6 address contains colons itself, so the brackets must be handled before a port is cut
  // off: "[::1]:80" gives "::1". Without a closing bracket the host is empty and the answer false.
  if (rest.Left(1) == u"[") {
    const int close = rest.Find(u']');
    host = close > 0 ? rest.Mid(1, close - 1) : CString();
  } else {
    const int colon = rest.Find(u':');
    host = colon >= 0 ? rest.Left(colon) : rest;
  }
  if (host.CompareNoCase(u"localhost") == 0 || host == u"::1")
    return true;
  if (host.Left(4) != u"127.")
    return false;
  // A name may begin with "127." as well. "127.example.com" is turned down at its first letter,
  // since only digits and dots make it a numeric address.
  for (int i = 0; i < host.GetLength(); ++i)
    if ((host[i] < u'0' || host[i] > u'9') && host[i] != u'.')
      return false;
  return true;
}

} // namespace qm::addin
