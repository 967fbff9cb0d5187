#pragma once
// A small HTTP/1.1 server on the loopback interface for tests of HTTP clients.
//
//   qm::test::TestHttpServer server([](const qm::test::TestHttpRequest& request) {
//     qm::test::TestHttpReply reply;
//     if (request.path != "/data.bin")
//       reply.status = 404;
//     else
//       reply.body = "bytes";
//     return reply;
//   });
//   ASSERT_TRUE(server.Start());
//   fetch(server.Url("/data.bin"));          // "http://127.0.0.1:<port>/data.bin"
//   EXPECT_EQ(server.Requests().size(), 1u);
//
// - Start() listens on 127.0.0.1 at a free port; Stop() (also run by the destructor) closes
//   the listener and every open connection and joins all threads.
// - Every connection gets a thread of its own and carries one request: the reply always says
//   "Connection: close" and the server closes the connection after it.
// - The handler runs on the connection's thread, possibly on several threads at once; guard
//   what it shares with the test. Requests() lists every request read so far, in the order
//   they were read, recorded before the handler runs.
// - A request is read up to its Content-Length; "Expect: 100-continue" is answered. Requests
//   with a chunked body, a header larger than 64 KiB or a body larger than 64 MiB get 400
//   without calling the handler, as do requests that cannot be parsed.
// - TestHttpReply shapes faulty replies: contentLength announces more (or fewer) bytes than
//   the body holds, cutAfter closes the connection after that many bytes of the whole reply
//   (status line and headers included), delay holds the reply back (Stop cuts it short).
// - stream sends the body piece by piece after the header (no Content-Length unless given; the
//   connection's end closes the body): the handler's thread calls it for each piece, so it may
//   wait for the test between pieces; it ends the body by returning false.
#include "platform/Socket.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace qm::test {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

namespace detail {

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

inline const char *ReasonPhrase(int status) {
  switch (status) {
  case 100:
    return "Continue";
  case 200:
    return "OK";
  case 201:
    return "Created";
  case 204:
    return "No Content";
  case 206:
    return "Partial Content";
  case 301:
    return "Moved Permanently";
  case 302:
    return "Found";
  case 304:
    return "Not Modified";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 403:
    return "Forbidden";
  case 404:
    return "Not Found";
  case 408:
    return "Request Time-out";
  case 500:
    return "Internal Server Error";
  case 503:
    return "Service Unavailable";
  default:
    return "Status";
  }
}

} // namespace detail

struct TestHttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as sent: "/a/b.json?x=1"
  std::string path;    // the target before '?': "/a/b.json"
  std::string query;   // the target after '?', empty when there is none
  std::string version; // "HTTP/1.1"
  HttpHeaders headers; // in the order sent, names as sent
  std::string body;

  // The value of the first header of that name (any case), empty when there is none.
  std::string Header(std::string_view name) const {
    for (const auto &[key, value] : headers)
      if (detail::EqualsNoCase(key, name))
        return value;
    return {};
  }
};

struct TestHttpReply {
  int status = 200;
  std::string reason;  // empty: the usual phrase for the status
  HttpHeaders headers; // sent as given; Content-Length and Connection are added unless given
  std::string body;
  // The Content-Length to announce instead of body.size(); a larger one gives a short body.
  std::optional<std::size_t> contentLength;
  // Close the connection after this many bytes of the whole reply.
  std::optional<std::size_t> cutAfter;
  // How long to wait before sending anything.
  std::chrono::milliseconds delay{0};
  // Called for each next piece of the body after body; false ends the body.
  std::function<bool(std::string &piece)> stream;
};

class TestHttpServer {
public:
  using Handler = std::function<TestHttpReply(const TestHttpRequest &)>;

  explicit TestHttpServer(Handler handler) : m_handler(std::move(handler)) {}
  TestHttpServer(const TestHttpServer &) = delete;
  TestHttpServer &operator=(const TestHttpServer &) = delete;
  ~TestHttpServer() { Stop(); }

  // Listens on 127.0.0.1 at a free port and starts accepting. Not Ok when the socket fails.
  SocketResult Start() {
    Stop();
    SocketResult listening = m_listener.Listen("127.0.0.1", 0, 16);
    if (!listening)
      return listening;
    m_port = m_listener.LocalPort();
    m_stopping = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return listening;
  }

  void Stop() {
    if (!m_acceptThread.joinable())
      return;
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
      for (Connection &connection : m_connections)
        connection.socket.Shutdown();
    }
    m_wake.notify_all();
    m_listener.Shutdown();
    m_acceptThread.join();
    m_listener.Close();
    // No thread adds connections any more; each one ends once its socket is shut down.
    for (Connection &connection : m_connections)
      connection.thread.join();
    m_connections.clear();
  }

  std::uint16_t Port() const { return m_port; }
  // "http://127.0.0.1:<port>" followed by target ("/path?query").
  std::string Url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(target);
  }
  std::vector<TestHttpRequest> Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
  }

private:
  static constexpr std::size_t kMaxHeader = 64 * 1024;
  static constexpr std::size_t kMaxBody = 64 * 1024 * 1024;
  static constexpr int kIoTimeoutMs = 10000;

  struct Connection {
    Socket socket;
    std::thread thread;
  };

  void AcceptLoop() {
    for (;;) {
      Socket client;
      if (!m_listener.Accept(client, -1))
        return;
      std::lock_guard lock(m_mutex);
      if (m_stopping)
        return;
      Connection &connection = m_connections.emplace_back();
      connection.socket = std::move(client);
      connection.thread = std::thread([this, &connection] { Serve(connection.socket); });
    }
  }

  void Serve(Socket &socket) {
    TestHttpRequest request;
    TestHttpReply reply;
    if (ReadRequest(socket, request)) {
      {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
      }
      reply = m_handler(request);
    } else {
      reply.status = 400;
    }
    if (reply.delay.count() > 0) {
      std::unique_lock lock(m_mutex);
      if (m_wake.wait_for(lock, reply.delay, [this] { return m_stopping; }))
        return;
    }
    const std::string bytes = FormatReply(request, reply);
    const std::size_t count = std::min(bytes.size(), reply.cutAfter.value_or(bytes.size()));
    bool sent = static_cast<bool>(socket.SendAll(bytes.data(), count, kIoTimeoutMs));
    while (sent && reply.stream && !Stopping()) {
      std::string piece;
      if (!reply.stream(piece))
        break;
      sent = static_cast<bool>(socket.SendAll(piece.data(), piece.size(), kIoTimeoutMs));
    }
    socket.Shutdown();
  }

  bool Stopping() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
  }

  // Reads one request: header, then the body its Content-Length announces.
  static bool ReadRequest(Socket &socket, TestHttpRequest &request) {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (data.size() > kMaxHeader || !ReceiveMore(socket, data))
        return false;
    }
    if (!ParseHeader(std::string_view(data).substr(0, headerEnd), request))
      return false;
    if (!request.Header("Transfer-Encoding").empty())
      return false;
    std::size_t length = 0;
    const std::string lengthText = request.Header("Content-Length");
    if (!lengthText.empty()) {
      const auto [end, error] =
          std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
      if (error != std::errc() || end != lengthText.data() + lengthText.size() || length > kMaxBody)
        return false;
    }
    if (detail::EqualsNoCase(request.Header("Expect"), "100-continue")) {
      const std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
      if (!socket.SendAll(proceed.data(), proceed.size(), kIoTimeoutMs))
        return false;
    }
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length)
      if (!ReceiveMore(socket, request.body))
        return false;
    request.body.resize(length);
    return true;
  }

  static bool ReceiveMore(Socket &socket, std::string &data) {
    char buffer[16384];
    const SocketResult got = socket.Receive(buffer, sizeof buffer, kIoTimeoutMs);
    if (!got)
      return false;
    data.append(buffer, got.bytes);
    return true;
  }

  static bool ParseHeader(std::string_view header, TestHttpRequest &request) {
    const std::size_t lineEnd = std::min(header.find("\r\n"), header.size());
    const std::string_view line = header.substr(0, lineEnd);
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find(' ', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos || first == 0)
      return false;
    request.method = line.substr(0, first);
    request.target = line.substr(first + 1, second - first - 1);
    request.version = line.substr(second + 1);
    if (request.target.empty() || request.version.rfind("HTTP/", 0) != 0)
      return false;
    const std::size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    if (question != std::string::npos)
      request.query = request.target.substr(question + 1);

    std::string_view rest = header.substr(lineEnd);
    while (!rest.empty()) {
      rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
      const std::size_t end = std::min(rest.find("\r\n"), rest.size());
      const std::string_view field = rest.substr(0, end);
      rest = rest.substr(end);
      const std::size_t colon = field.find(':');
      if (colon == std::string_view::npos || colon == 0)
        return false;
      request.headers.emplace_back(field.substr(0, colon),
                                   detail::TrimBlanks(field.substr(colon + 1)));
    }
    return true;
  }

  static std::string FormatReply(const TestHttpRequest &request, const TestHttpReply &reply) {
    const auto given = [&reply](std::string_view name) {
      return std::any_of(reply.headers.begin(), reply.headers.end(),
                         [name](const auto &h) { return detail::EqualsNoCase(h.first, name); });
    };
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                       (reply.reason.empty() ? detail::ReasonPhrase(reply.status) : reply.reason) +
                       "\r\n";
    for (const auto &[name, value] : reply.headers)
      text += name + ": " + value + "\r\n";
    if (!given("Content-Length") && !given("Transfer-Encoding") && !reply.stream)
      text += "Content-Length: " + std::to_string(reply.contentLength.value_or(reply.body.size())) +
              "\r\n";
    if (!given("Connection"))
      text += "Connection: close\r\n";
    text += "\r\n";
    if (request.method != "HEAD")
      text += reply.body;
    return text;
  }

  Handler m_handler;
  Socket m_listener;
  std::uint16_t m_port = 0;
  std::thread m_acceptThread;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::list<Connection> m_connections;
  std::vector<TestHttpRequest> m_requests;
};

} // namespace qm::test
