#pragma once
// Test helpers for the web server: the fixture project loaded into an active project with a
// worker, requests over libcurl, and raw exchanges over a socket for what curl will not send.
#include "platform/Socket.h"
#include "platform/Sqlite.h"
#include "platform/Utf.h"
#include "sdk/net/WebServer.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/ProjectFixture.h"

#include "sdk/db/DBManager.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CQMRProject;

namespace qm::test {

// The fixture project, loaded with a worker; its web server starts on a free port of
// 127.0.0.1 when asked.
class WebProject {
public:
  WebProject() {
    m_project = qmrCreateProject(nullptr);
    EXPECT_TRUE(qmrLoadProjectFile(Utf8ToUtf16(m_fixture.File().string()).c_str()));
  }
  ~WebProject() { qmrDestoryProject(m_project); }

  CQMRProject &Project() { return *m_project; }
  // The project's database, whose worker the helpers below run work on.
  CDBManager &Database();
  const std::filesystem::path &Folder() const { return m_fixture.Folder(); }
  CWebServer &Server();
  void Set(const char16_t *key, const char16_t *value) {
    EXPECT_TRUE(qmrSetConfiguration(key, value));
  }
  // Loads the project file again, as a host does.
  void Reload() { EXPECT_TRUE(qmrLoadProjectFile(Utf8ToUtf16(m_fixture.File().string()).c_str())); }
  // Starts the server on a free port and returns its base URL.
  std::string Start() {
    Set(u"WebServerPort", u"0");
    qmrWebServerStart();
    EXPECT_TRUE(qmrIsWebServerStart());
    return Url();
  }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(const_cast<WebProject *>(this)->Server().GetPort());
  }
  std::uint16_t Port() { return Server().GetPort(); }
  bool Reported(const std::u16string &text) const;
  int CountReports(const std::u16string &text) const;

private:
  ProjectFixture m_fixture;
  CQMRProject *m_project = nullptr;
};

// Runs work on the database worker and waits for it; also a barrier behind every request
// posted before it.
class WorkerCall : public IDBWebServer {
public:
  explicit WorkerCall(std::function<void()> work) : m_work(std::move(work)) {}
  void DispatchRequest(int, void *, const CString &) override { m_work(); }
  void CloseClient(void *) override {}
  void AddClient(void *) override {}
  void Stop() override {}

private:
  std::function<void()> m_work;
};

inline void OnDatabaseWorker(CDBManager &database, std::function<void()> work) {
  WorkerCall call(std::move(work));
  auto completion = std::make_shared<DBRequestCompletion>();
  ASSERT_TRUE(
      database.PostRequest(DBRequest::kWebRequest, 0, &call, nullptr, CString(), completion));
  completion->done.Wait();
}

// Waits, with a bound only a hang reaches, until the database queue holds count requests.
inline bool WaitForQueued(CDBManager &database, std::size_t count) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (database.GetQueuedRequestCount() < count)
    if (std::chrono::steady_clock::now() > bound)
      return false;
    else
      std::this_thread::yield();
  return true;
}

struct HttpReply {
  long status = 0;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool ok = false;
  // The first header of that name (any case); "" when none.
  std::string Header(const std::string &name) const {
    for (const auto &[key, value] : headers)
      if (key.size() == name.size() &&
          std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          }))
        return value;
    return "";
  }
  bool Has(const std::string &name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto &h) {
      std::string a = h.first, b = name;
      for (auto *s : {&a, &b})
        for (char &c : *s)
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return a == b;
    });
  }
};

struct HttpCall {
  std::string method = "GET";
  std::string body;
  std::vector<std::string> headers;
  bool head = false;
};

inline HttpReply Curl(const std::string &url, const HttpCall &call = {}) {
  HttpReply reply;
  CURL *curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Targets go out exactly as written.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
  if (call.head)
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (call.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
  }
  curl_slist *list = nullptr;
  for (const std::string &header : call.headers)
    list = curl_slist_append(list, header.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char *data, size_t size, size_t count, void *user) -> size_t {
        static_cast<std::string *>(user)->append(data, size * count);
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(
      curl, CURLOPT_HEADERFUNCTION,
      +[](char *data, size_t size, size_t count, void *user) -> size_t {
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
          line.pop_back();
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
          std::string value = line.substr(colon + 1);
          while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
          static_cast<HttpReply *>(user)->headers.emplace_back(line.substr(0, colon), value);
        }
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
  reply.ok = curl_easy_perform(curl) == CURLE_OK;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return reply;
}

// A raw connection: sends bytes as given, reads whole replies by their Content-Length.
class RawConnection {
public:
  explicit RawConnection(std::uint16_t port) {
    EXPECT_TRUE(m_socket.Connect("127.0.0.1", port, 10000).Ok());
  }
  bool Send(const std::string &bytes) {
    return m_socket.SendAll(bytes.data(), bytes.size(), 10000).Ok();
  }
  // The next reply's header text (up to and with the empty line) and body; empty when the
  // connection ended first.
  std::pair<std::string, std::string> ReadReply() {
    for (;;) {
      const auto end = m_buffer.find("\r\n\r\n");
      if (end != std::string::npos) {
        const std::string header = m_buffer.substr(0, end + 4);
        std::size_t length = 0;
        std::string lower = header;
        for (char &c : lower)
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto at = lower.find("\r\ncontent-length:");
        if (at != std::string::npos)
          length = std::stoul(header.substr(at + 17));
        if (m_buffer.size() >= end + 4 + length) {
          std::string body = m_buffer.substr(end + 4, length);
          m_buffer.erase(0, end + 4 + length);
          return {header, body};
        }
      }
      if (!Fill())
        return {};
    }
  }
  // Whether the server closes the connection (reading what remains).
  bool ClosedByPeer() {
    while (Fill()) {
    }
    return m_closed;
  }
  // Whether the server closes the connection within the time (reading what arrives).
  bool ClosedWithin(int timeoutMs) {
    while (m_socket.WaitReadable(timeoutMs).Ok()) {
      if (!Fill())
        return m_closed;
    }
    return false;
  }
  // What arrived beyond the replies read.
  const std::string &Leftover() const { return m_buffer; }

private:
  bool Fill() {
    char chunk[65536];
    const SocketResult got = m_socket.Receive(chunk, sizeof chunk, 30000);
    if (!got.Ok() || got.bytes == 0) {
      m_closed = got.status == SocketStatus::Closed;
      return false;
    }
    m_buffer.append(chunk, got.bytes);
    return true;
  }
  Socket m_socket;
  std::string m_buffer;
  bool m_closed = false;
};

// The request header that sends a cookie text.
inline std::string CookieHeader(const std::string &text) {
  return "Cookie: " + text;
}

// The cookie text of a new session of the user, opened on the database worker.
inline std::string SessionCookie(WebProject &web, const char16_t *user) {
  std::string cookie;
  OnDatabaseWorker(web.Database(), [&] {
    cookie = "userid:" + Utf16ToUtf8(user) +
             " logined:true session:" + Utf16ToUtf8(web.Server().OpenSession(user).View());
  });
  return cookie;
}
// The user id that the server finds for the cookie text.
inline std::string CookieUser(WebProject &web, const std::string &cookie) {
  std::string user;
  OnDatabaseWorker(web.Database(), [&] {
    user = Utf16ToUtf8(web.Server().GetCookieUserId(FromUtf8(CookieHeader(cookie))).View());
  });
  return user;
}

// The first cell of a query on the project's data database, read through a connection of
// its own.
inline std::string DataCell(WebProject &web, const std::string &sql) {
  SqliteDatabase db;
  db.Open(FromUtf8((web.Folder() / "db" / "data_table.db").string()));
  SqliteTable table = db.GetTable(FromUtf8(sql));
  return table.RowCount() > 0 ? Utf16ToUtf8(table.GetText(0, 0).View()) : std::string();
}

// A JSON reply as the server's builder writes it: string members, and array members with
// their element text.
struct JsonMember {
  std::string name;
  std::string value;
  bool array = false;
};
inline std::string JsonText(const std::vector<JsonMember> &members) {
  std::string text = "{ ";
  bool first = true;
  for (const JsonMember &member : members) {
    text += std::string(first ? " \"" : ", \"") + member.name +
            "\":" + (member.array ? "[" + member.value + "]" : "\"" + member.value + "\"") + " ";
    first = false;
  }
  return text + " }";
}

// A REST reply: "RESULT", "RESULT_CODE", "MESSAGE" and the members after them.
inline std::string RestReply(const std::string &result, const std::string &code,
                             const std::string &message, std::vector<JsonMember> members = {}) {
  members.insert(members.begin(),
                 {{"RESULT", result}, {"RESULT_CODE", code}, {"MESSAGE", message}});
  return JsonText(members);
}

// The cookie text of a reply's Set-Cookie header, without the attributes the server adds.
inline std::string CookieText(const HttpReply &reply) {
  const std::string header = reply.Header("Set-Cookie");
  return header.substr(0, header.find("; Path=/"));
}

// A request with an optional cookie, by GET with the parameters in the target or by POST with
// them as the body.
inline HttpReply Rest(const std::string &url, const std::string &path,
                      const std::string &parameters, const std::string &cookie = "",
                      bool post = false) {
  HttpCall call;
  if (!cookie.empty())
    call.headers.push_back(CookieHeader(cookie));
  if (post) {
    call.method = "POST";
    call.body = parameters;
    return Curl(url + path, call);
  }
  return Curl(url + path + "?" + parameters, call);
}

inline std::string StatusLine(const std::string &header) {
  return header.substr(0, header.find("\r\n"));
}

} // namespace qm::test
