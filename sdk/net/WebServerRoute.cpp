// Request fields, routing of a request to a REST handler or a static file, and static files.
#include "sdk/net/WebServer.h"

#include "platform/Utf.h"
#include "sdk/core/TextConvert.h"
#include "sdk/project/ActiveProject.h"
#include "sdk/project/WebFileAccess.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// Pairs a path with the handler kind RouteRequest puts into the route. The comparison is for the
// whole path, so "/getvalue" does not catch "/getvalue_package".
struct RestPath {
  const char16_t *path;
  int kind;
};

// In the order the router tests them.
constexpr RestPath kRestPaths[] = {
    {u"/requestpage", kRestRequestPage},
    {u"/getvalue", kRestGetValue},
    {u"/setvalue", kRestSetValue},
    {u"/getvalue_package", kRestGetValuePackage},
    {u"/setvalue_package", kRestSetValuePackage},
    {u"/adddevice", kRestAddDevice},
    {u"/addvariable", kRestAddVariable},
    {u"/deletedevice", kRestDeleteDevice},
    {u"/deletevariable", kRestDeleteVariable},
    {u"/registeruser", kRestRegisterUser},
    {u"/withdrawuser", kRestWithdrawUser},
    {u"/login", kRestLogin},
    {u"/logout", kRestLogout},
    {u"/setdevicevalue_getevent", kRestSetDeviceValueGetEvent},
    {u"/getpicturevalue", kRestGetPictureValue},
    {u"/gethistoricaldata", kRestGetHistoricalData},
    {u"/showtableall", kRestShowTableAll},
    {u"/tablesearch", kRestTableSearch},
    {u"/columnsearch", kRestColumnSearch},
    {u"/showtableHistory", kRestShowTableHistory},
    {u"/addvalue", kRestAddValue},
    {u"/picturelist", kRestPictureList},
    {u"/cookievalue", kRestCookieValue},
    {u"/TableDataDelete", kRestTableDataDelete},
};

// Ties an extension to its content type. The video flag decides whether RouteRequest only measures
// the file or loads its bytes through the cache.
struct StaticType {
  const char16_t *extension;
  const char16_t *type;
  bool video;
};

// Extensions stand here in lower case because the target's extension is lower-cased before an
// exact comparison: "pic.PNG" finds "png".
constexpr StaticType kStaticTypes[] = {
    {u"png", u"image/png", false},      {u"bmp", u"image/bmp", false},
    {u"jpg", u"image/jpeg", false},     {u"jpeg", u"image/jpeg", false},
    {u"svg", u"image/svg+xml", false},  {u"html", u"text/html", false},
    {u"htm", u"text/html", false},      {u"css", u"text/css", false},
    {u"js", u"text/javascript", false}, {u"avi", u"video/x-msvideo", true},
    {u"wmv", u"video/x-ms-wmv", true},  {u"mp4", u"video/mp4", true},
    {u"asf", u"video/x-ms-asf", true},  {u"flv", u"video/x-flv", true},
    {u"mov", u"video/quicktime", true}, {u"mpeg", u"video/mpeg", true},
    {u"mpeg4", u"video/mp4", true},
};

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts are needed since std::tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

CString Text(const std::string &bytes) {
  return CString(qm::Utf8ToUtf16(bytes));
}

// A header value as the record keeps it: trimmed, lower-cased, cut before a ":".
CString FieldValue(const std::string &value) {
  // For example " Example.COM:8080" becomes "example.com". Trimming comes after the cut, so blanks
  // before the colon go too.
  CString text = Text(value);
  const int colon = text.Find(u':');
  if (colon >= 0)
    text = text.Left(colon);
  text.Trim();
  text.MakeLower();
  return text;
}

// Reads the digits at the front: " 12abc" gives 12, and text without digits gives 0. Blanks are
// skipped by hand because std::from_chars does not accept them. A number with too many digits
// becomes the largest value instead of 0, so it cannot pass for an empty body.
std::int64_t LeadingLength(const std::string &value) {
  std::string_view view(value);
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t'))
    view.remove_prefix(1);
  std::int64_t length = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), length);
  (void)end;
  if (error == std::errc::result_out_of_range)
    return std::numeric_limits<std::int64_t>::max();
  // A negative length announces no body.
  return std::max<std::int64_t>(length, 0);
}

constexpr const char16_t *kStartPage = u"/www/index.html";

// The folder a static target addresses ("/", "/www/"): its path when it ends with "/", else
// empty.
CString StaticFolder(const CString &target) {
  // The query goes first, so "/www/?a=1" still gives "/www/", while "/www/x" gives an empty
  // string.
  const int query = target.Find(u'?');
  const CString path = query >= 0 ? target.Left(query) : target;
  return !path.IsEmpty() && path[path.GetLength() - 1] == u'/' ? path : CString();
}

// Used where no file can be sent. The content type the caller has already chosen stays in the
// reply.
void Reply204(WebReplyStruct &reply) {
  reply.status = u"204";
  reply.reason = u"No Content";
  reply.bodyLength = 0;
  reply.body.clear();
}

} // namespace

// Returns 0, or 431 when the request line or a header line is too long. The lengths are checked
// before anything is stored, so a refused request leaves the record as it was. If a header is
// repeated, the last one counts.
int ReadRequestFields(WebRequestStruct &request, const std::string &method,
                      const std::string &target, const std::string &protocol,
                      const std::vector<std::pair<std::string, std::string>> &headers) {
  // The 2 stands for the blanks between method, target and protocol; for a header below it stands
  // for the colon and the blank after it.
  if (method.size() + target.size() + protocol.size() + 2 >= kRequestLineLimit)
    return 431;
  for (const auto &[name, value] : headers)
    if (name.size() + value.size() + 2 >= kRequestLineLimit)
      return 431;
  request = WebRequestStruct();
  // Other methods, HEAD among them, become NONE, which RouteRequest never treats as REST and so
  // answers from the static files.
  request.method = method.starts_with("GET")    ? u"GET"
                   : method.starts_with("POST") ? u"POST"
                                                : u"NONE";
  request.target = Text(target);
  request.protocol = Text(protocol);
  // Maps a header name to the member that receives it, so a further plain text header needs only a
  // new row.
  struct Field {
    const char *name;
    CString WebRequestStruct::*field;
  };
  static const Field kFields[] = {
      {"Accept", &WebRequestStruct::accept},
      {"Accept-Language", &WebRequestStruct::acceptLanguage},
      {"User-Agent", &WebRequestStruct::userAgent},
      {"Accept-Encoding", &WebRequestStruct::acceptEncoding},
      {"Host", &WebRequestStruct::host},
      {"Connection", &WebRequestStruct::connection},
      {"Content-Type", &WebRequestStruct::contentType},
  };
  for (const auto &[name, value] : headers) {
    if (EqualNoCase(name, "Content-Length")) {
      request.contentLength = LeadingLength(value);
      continue;
    }
    // The cookie bypasses FieldValue, which would cut "userid:tom" at its colon and lower-case the
    // rest.
    if (EqualNoCase(name, "Cookie")) {
      request.cookieLine = u"Cookie: " + Text(value);
      continue;
    }
    for (const Field &field : kFields)
      if (EqualNoCase(name, field.name))
        request.*field.field = FieldValue(value);
  }
  // The agent is already lower-cased here. For such clients an escaped backslash counts as "/",
  // and what stands before the first "/%5C" is dropped: "/www/a/%5C../db/x" becomes "%5C../db/x"
  // and then "/../db/x". The result is still only a requested path, which the file lookup has to
  // judge.
  if (request.userAgent.Find(u"mozilla") == 0) {
    const int escaped = request.target.Find(u"/%5C");
    if (escaped > 0)
      request.target = request.target.Mid(escaped + 1);
    request.target.Replace(u"%5C", u"/");
  }
  // Looks for "utf-8" only after the word "charset", as in "text/html; charset=utf-8"; otherwise
  // the record keeps its default.
  const int charset = request.contentType.Find(u"charset");
  if (charset > 0 && request.contentType.Find(u"utf-8", charset) > charset)
    request.charset = u"utf-8";
  return 0;
}

// Decides between REST and static files. A REST route only carries the kind and the parameters for
// a handler to work on; for a static target the reply itself is filled in here.
WebRoute CWebServer::RouteRequest(WebClientStruct &client) {
  const WebRequestStruct &request = client.request;
  WebRoute route;
  CString path;
  if (request.method == u"GET") {
    const int question = request.target.Find(u'?');
    // "/getvalue?tagid=a" gives the path "/getvalue" and the parameters "tagid=a". Without a "?"
    // the same path is a static target.
    if (question > 0) {
      path = request.target.Left(question);
      path.Trim();
      path.MakeLower();
      route.parameters = request.target.Mid(question + 1);
      route.rest = true;
    }
  } else if (request.method == u"POST") {
    // Only the last part of a POST path counts, so "/a/setvalue" is handled as "/setvalue". Unlike
    // a GET path it is compared in the case it was sent in.
    const int slash = request.target.ReverseFind(u'/');
    path = slash > 0 ? request.target.Mid(slash) : request.target;
    if (!request.body.empty()) {
      // The text is passed without its length, so it ends at the first zero byte.
      route.parameters = Utf8ToWide(request.body.c_str());
      route.rest = true;
    } else if (request.contentLength == 0) {
      route.rest = true;
    }
  }
  if (route.rest) {
    client.restPath = path;
    // Stands when the table has no such path; whoever handles the extension can tell from
    // client.restPath what was asked for.
    route.kind = kRestExtension;
    for (const RestPath &rest : kRestPaths)
      if (path == rest.path) {
        route.kind = rest.kind;
        break;
      }
    return route;
  }

  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return route;
  WebReplyStruct &reply = client.reply;
  const int dot = request.target.ReverseFind(u'.');
  CString file = request.target;
  const StaticType *type = nullptr;
  // A folder's address serves the folder's index; any other target without an extension the
  // project folder's.
  const CString folder = StaticFolder(request.target);
  if (dot < 0) {
    file = folder.IsEmpty() ? CString(u"\\index.html") : folder + u"index.html";
    reply.contentType = u"text/html";
  } else {
    CString extension = request.target.Mid(dot + 1);
    extension.MakeLower();
    reply.contentType = u"application/octet-stream";
    for (const StaticType &known : kStaticTypes)
      if (extension == known.extension) {
        type = &known;
        reply.contentType = known.type;
        break;
      }
  }
  if (type != nullptr && type->video) {
    reply.contentKind = 4;
    // Only the size is asked for, so a long video is not loaded into memory here. Zero is a valid
    // size for a video, while an empty file of another type is answered 204 below.
    const std::int64_t size = GetWebFileSize(project, file);
    if (size < 0) {
      Reply204(reply);
      return route;
    }
    reply.bodyLength = size;
    reply.reason = u"OK";
    return route;
  }
  // The reply shares the cached bytes instead of copying them, and its pointer keeps them alive
  // for as long as it is held.
  std::shared_ptr<const WebFileBytes> data = m_fileCache.Load(project, file);
  if (data == nullptr || data->size <= 0) {
    // The server's own address opens the web pages' start page when the project has no page
    // of its own there; it is sent from its folder, so that its links find their files.
    if (dot < 0 && folder == u"/" && GetWebFileSize(project, kStartPage) > 0) {
      // Only "/" leads here. Another folder without an index, such as "/www/none/", is answered
      // 204.
      reply.status = u"302";
      reply.reason = u"Found";
      reply.location = u"/www/";
      return route;
    }
    Reply204(reply);
    return route;
  }
  // The size has to be read before the pointer is moved into the reply, which leaves data empty.
  reply.bodyLength = data->size;
  reply.file = std::move(data);
  reply.reason = u"OK";
  return route;
}
