// The web server's intake of outside text: the first byte picks the reader, the rest is its
// input. 0: parameter items; 1: the cookie's user id against a live session; 2: the request
// fields (lines of method, target, protocol, then "name:value" headers) and their routing; 3:
// the login cookie rebuilt around its page.
// Besides not failing, each result must keep the reader's promises.
#include "platform/Utf.h"
#include "sdk/net/WebRest.h"
#include "sdk/net/WebServer.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

void Parameters(const CString &text) {
  for (const bool refuse : {true, false}) {
    const RestParameters read =
        ReadRestParameters(text, {u"devicekey", u"variable", u"tagid", u"value", u"page"}, refuse);
    Check(read.values.size() == 5);
    Check(refuse || !read.unknown);
    // Values are trimmed before their escapes are decoded: a blank at either end can only have
    // come from an escape.
    for (const CString &value : read.values)
      Check(value.IsEmpty() || text.Find(u'%') >= 0 ||
            (!IsBlank(value[0]) && !IsBlank(value[value.GetLength() - 1])));
  }
}

void Cookie(const CString &text) {
  CWebServer server;
  const CString token = server.OpenSession(u"tom");
  for (const CString &line : {text, text + u" session:" + token, u"Cookie: userid:" + text}) {
    const CString user = server.GetCookieUserId(line);
    Check(user == u"none" || (user == u"tom" && line.Find(token) >= 0));
  }
}

void PictureCookie(const CString &text) {
  const CString page = u"P";
  for (const CString &line :
       {text, u"Cookie: userid:tom logined:true session:ab picture:" + text}) {
    CString oldPage;
    const CString rebuilt = RebuildPictureCookie(line, &page, oldPage);
    // A line with a page gets the new page; one without comes back as it is.
    CString stripped = line;
    stripped.Replace(u"Cookie:", u"");
    Check(stripped.Find(u"picture:") >= 0 || rebuilt == stripped);
    CString taken;
    const CString without = RebuildPictureCookie(line, nullptr, taken);
    Check(taken == oldPage);
    Check(without.GetLength() <= rebuilt.GetLength() || stripped.Find(u"picture:") < 0);
  }
}

void Request(std::string_view input) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    lines.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  while (lines.size() < 3)
    lines.emplace_back();
  std::vector<std::pair<std::string, std::string>> headers;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const std::size_t colon = lines[i].find(':');
    headers.emplace_back(lines[i].substr(0, colon),
                         colon == std::string::npos ? "" : lines[i].substr(colon + 1));
  }
  auto client = std::make_shared<WebClientStruct>();
  const int result = ReadRequestFields(client->request, lines[0], lines[1], lines[2], headers);
  Check(result == 0 || result == 431);
  if (result != 0)
    return;
  const CString &method = client->request.method;
  Check(method == u"GET" || method == u"POST" || method == u"NONE");
  Check(client->request.contentLength >= 0);
  CWebServer server;
  const WebRoute route = server.RouteRequest(*client);
  Check(!route.rest || (route.kind >= 1 && route.kind <= 28));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view rest = qm::fuzz::AsText(data + 1, size - 1);
  const CString text(qm::Utf8ToUtf16(rest));
  switch (data[0] % 4) {
  case 0:
    Parameters(text);
    break;
  case 1:
    Cookie(text);
    break;
  case 2:
    Request(rest);
    break;
  default:
    PictureCookie(text);
    break;
  }
  return 0;
}
