/*
 * Checks over real connections what the server answers for static files and for requests that are
 * malformed, too long or oddly split. The WebStatic fixture writes a project folder with files of
 * several types, a large video and a link that leads out of the served folder, then starts the
 * server on it. Tests of ordinary replies go through Curl. Those that depend on exact bytes, on
 * several requests in one connection or on its closing use RawConnection or a plain socket. One
 * test works without the fixture because it removes the project's own index page.
 */
#include "sdk/net/WebServer.h"

#include "sdk/project/QMRProject.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using qm::test::Curl;
using qm::test::HttpCall;
using qm::test::HttpReply;
using qm::test::RawConnection;
using qm::test::StatusLine;
using qm::test::WebProject;

// 5 MiB, or 5 x 1048576 bytes.
constexpr std::size_t kMovieSize = 5242880;

// The pattern can be rebuilt for comparison instead of being kept. Multiplying by 131 alone would
// repeat every 256 bytes; adding i / 977 shifts it as the file goes on, so that lost or swapped
// blocks are noticed. For example, byte 2 is 262 & 0xFF = 6.
std::string MovieBytes() {
  std::string bytes(kMovieSize, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return bytes;
}

// The files are written before the server starts, and url holds the address that Start returns.
// Each test gets a fresh project, so it may change or remove files freely.
class WebStatic : public ::testing::Test {
protected:
  WebStatic() {
    std::ofstream(web.Folder() / "index.html", std::ios::binary) << "<p>root</p>";
    std::ofstream(web.Folder() / "www" / "pic.PNG", std::ios::binary) << "PNGDATA";
    std::ofstream(web.Folder() / "www" / "style.css", std::ios::binary) << "p{}";
    std::ofstream(web.Folder() / "www" / "blob.xyz", std::ios::binary) << "xyz";
    std::ofstream(web.Folder() / "www" / "movie.mp4", std::ios::binary) << MovieBytes();
    // The link's name lies inside www and ends in a servable extension, but it points to the
    // project file one level up.
    fs::create_symlink(web.Folder() / "Demo.qmrp", web.Folder() / "www" / "out.html");
    url = web.Start();
  }
  WebProject web;
  std::string url;
};

// "/getvalue" without a "?" is a static target and has no extension, so it gets the project's
// index page. "/www/none/" also counts as a page, which explains its type although nothing is
// found; "/www/none.html" is not a folder and gives 204 in the same way.
TEST_F(WebStatic, FilesOfTheServedFoldersWithTheirTypes) {
  struct Case {
    const char *target;
    long status;
    const char *type;
    std::string body;
  };
  const std::string www = qm::test::ReadBytes(web.Folder() / "www" / "index.html");
  const Case cases[] = {
      {"/", 200, "text/html", "<p>root</p>"},
      {"/www/", 200, "text/html", www},
      {"/www/none/", 204, "text/html", ""},
      {"/getvalue", 200, "text/html", "<p>root</p>"},
      {"/www/index.html", 200, "text/html", www},
      {"/www/pic.PNG", 200, "image/png", "PNGDATA"},
      {"/www/style.css", 200, "text/css", "p{}"},
      {"/www/blob.xyz", 200, "application/octet-stream", "xyz"},
      {"/www/none.html", 204, "application/octet-stream", ""},
  };
  for (const Case &c : cases) {
    const HttpReply reply = Curl(url + c.target);
    ASSERT_TRUE(reply.ok) << c.target;
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(reply.body, c.body) << c.target;
    // The type is compared only for files that were found; the other two headers must be in every
    // reply, 204 included.
    if (c.status == 200) {
      EXPECT_EQ(reply.Header("Content-Type"), c.type) << c.target;
    }
    EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff") << c.target;
    EXPECT_EQ(reply.Header("Server"), "Quillmar Server") << c.target;
  }
}

TEST_F(WebStatic, AVideoIsStreamedWholeAndByteExact) {
  const HttpReply reply = Curl(url + "/www/movie.mp4");
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.Header("Content-Length"), std::to_string(kMovieSize));
  EXPECT_EQ(reply.Header("Content-Type"), "video/mp4");
  // Compared as a plain truth value, so that a failure does not print megabytes of binary data.
  EXPECT_TRUE(reply.body == MovieBytes());
  // A finished stream leaves a report in the project that begins with the client's address and
  // names the target.
  bool reported = false;
  for (const auto &report : web.Project().GetReports())
    reported = reported || (report.message.Find(u"[127.0.0.1]:[") == 0 &&
                            report.message.Find(u"] => (stream complete job) /www/movie.mp4") > 0);
  EXPECT_TRUE(reported);
  // A head request announces the same length as the download but must send no body.
  HttpCall head_call;
  head_call.head = true;
  const HttpReply head = Curl(url + "/www/movie.mp4", head_call);
  EXPECT_EQ(head.Header("Content-Length"), std::to_string(kMovieSize));
  EXPECT_TRUE(head.body.empty());
  EXPECT_EQ(Curl(url + "/www/gone.mp4").status, 204);
}

// Every spelling of a path out of the served folders must get the same empty 204 as a missing
// file: plain dots, backslashes, escapes and a link.
TEST_F(WebStatic, NothingOutsideTheServedFoldersIsSent) {
  // The database file has to be there, otherwise a 204 would only mean that it is missing.
  ASSERT_TRUE(fs::exists(web.Folder() / "db" / "data_table.db"));
  // This agent switches on the rewriting of "%5C" in ReadRequestFields. With it
  // "/www/%5C..%5Cdb%5Cdata_table.db" turns into "/../db/data_table.db", so the same target is
  // tried with and without it.
  const char *mozilla = "User-Agent: Mozilla/5.0";
  struct Case {
    const char *target;
    const char *agent;
  };
  const Case cases[] = {
      {"/../db/data_table.db", nullptr},
      {"/db/data_table.db", nullptr},
      {"/www/../db/data_table.db", nullptr},
      {"/www/\\..\\db\\data_table.db", nullptr},
      {"/www/%2e%2e/db/data_table.db", nullptr},
      {"/%2e%2e/Demo.qmrp", nullptr},
      {"/www/%5C..%5Cdb%5Cdata_table.db", nullptr},
      {"/www/%5C..%5Cdb%5Cdata_table.db", mozilla},
      {"/www/a/%5C../db/data_table.db", mozilla},
      {"/www/out.html", nullptr},
      {"/Demo.qmrp", nullptr},
  };
  for (const Case &c : cases) {
    HttpCall call;
    if (c.agent != nullptr)
      call.headers.push_back(c.agent);
    const HttpReply reply = Curl(url + c.target, call);
    ASSERT_TRUE(reply.ok) << c.target;
    EXPECT_EQ(reply.status, 204) << c.target << (c.agent ? " mozilla" : "");
    EXPECT_TRUE(reply.body.empty()) << c.target;
  }
}

TEST_F(WebStatic, AVideoCutShortAfterItsSizeWasPromisedClosesTheConnection) {
  // Larger than what the loopback's socket buffers can hold, so most of it is still to be read
  // from the file when it shrinks.
  constexpr std::size_t kSize = 48u << 20;
  const fs::path movie = web.Folder() / "www" / "long.mp4";
  {
    // Writes 48 blocks of 1 MiB, which make up kSize.
    std::ofstream out(movie, std::ios::binary);
    const std::string block(1 << 20, 'v');
    for (std::size_t i = 0; i < kSize / block.size(); ++i)
      out << block;
  }
  qm::Socket socket;
  ASSERT_TRUE(socket.Connect("127.0.0.1", web.Port(), 10000).Ok());
  const std::string request = "GET /www/long.mp4 HTTP/1.1\r\nHost: a\r\n\r\n";
  ASSERT_TRUE(socket.SendAll(request.data(), request.size(), 10000).Ok());
  std::string received;
  char chunk[65536];
  // Reads only until the header is complete. The unread body then fills the socket buffers and
  // holds the server back in the middle of the file.
  while (received.find("\r\n\r\n") == std::string::npos) {
    const qm::SocketResult got = socket.Receive(chunk, sizeof chunk, 30000);
    ASSERT_TRUE(got.Ok() && got.bytes > 0);
    received.append(chunk, got.bytes);
  }
  EXPECT_NE(received.find("Content-Length: " + std::to_string(kSize)), std::string::npos);
  // From here on the server cannot deliver the length it has announced. Closing the connection is
  // the one way left to tell the client that the body is incomplete.
  fs::resize_file(movie, 0);
  // The last chunk may already hold the start of the body; the 4 skips the blank line that ends
  // the header.
  std::size_t body = received.size() - (received.find("\r\n\r\n") + 4);
  qm::SocketResult got;
  while ((got = socket.Receive(chunk, sizeof chunk, 30000)).Ok() && got.bytes > 0)
    body += got.bytes;
  EXPECT_EQ(got.status, qm::SocketStatus::Closed) << "the connection ends instead of hanging";
  EXPECT_LT(body, kSize);
}

TEST_F(WebStatic, RawRequestsSplitPipelinedAndLowerCase) {
  {
    RawConnection raw(web.Port());
    // The cut falls inside the header name "Host", so the server has to join both pieces before it
    // reads the line.
    ASSERT_TRUE(raw.Send("GET /www/style.css HTTP/1.1\r\nHo"));
    ASSERT_TRUE(raw.Send("st: a\r\n\r\n"));
    const auto [header, body] = raw.ReadReply();
    EXPECT_EQ(StatusLine(header), "HTTP/1.1 200 OK");
    EXPECT_EQ(body, "p{}");
  }
  {
    RawConnection raw(web.Port());
    // Two requests arrive in one send; each needs its own reply, in the order they were sent.
    ASSERT_TRUE(raw.Send("GET /www/style.css HTTP/1.1\r\nHost: a\r\n\r\n"
                         "GET /www/pic.PNG HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_EQ(raw.ReadReply().second, "p{}");
    EXPECT_EQ(raw.ReadReply().second, "PNGDATA");
  }
  {
    // The body's length comes from a lower-case header; the request after it is served too.
    RawConnection raw(web.Port());
    ASSERT_TRUE(raw.Send("POST /nothing HTTP/1.1\r\nHost: a\r\ncontent-length: 5\r\n\r\nabcde"
                         "GET /www/pic.PNG HTTP/1.1\r\nHost: a\r\n\r\n"));
    const auto [header, body] = raw.ReadReply();
    EXPECT_EQ(StatusLine(header), "HTTP/1.1 200 OK");
    EXPECT_EQ(raw.ReadReply().second, "PNGDATA");
  }
}

// Each refusal also has to end the connection, because the rest of the refused request may still
// be on its way.
TEST_F(WebStatic, LongLinesAndLargeBodiesAreRefusedBeforeTheyAreKept) {
  struct Case {
    std::string request;
    const char *status;
  };
  // "GET", two blanks and "HTTP/1.1" take 13 bytes, which leaves 1011 for the target and makes the
  // request line exactly 1024 bytes long, the shortest that is refused.
  const std::string target(1024 - std::string("GET  HTTP/1.1").size(), 'a');
  // Sixteen chunks of hex 10000, or 65536 bytes, make 1 MiB, and the last chunk adds one byte
  // more. No length is announced, so the server can only find out by counting while the chunks
  // come in.
  const std::string chunked = [] {
    std::string text = "POST /setvalue HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string piece(65536, 'x');
    for (int i = 0; i < 16; ++i)
      text += "10000\r\n" + piece + "\r\n";
    text += "1\r\nx\r\n0\r\n\r\n";
    return text;
  }();
  const Case cases[] = {
      {"GET /" + target.substr(1) + " HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 431"},
      {"GET / HTTP/1.1\r\nHost: a\r\nX-Long: " + std::string(1024 - 8, 'b') + "\r\n\r\n",
       "HTTP/1.1 431"},
      {"POST /setvalue HTTP/1.1\r\nHost: a\r\nContent-Length: 2147483648\r\n\r\n", "HTTP/1.1 413"},
      {chunked, "HTTP/1.1 413"},
  };
  for (const Case &c : cases) {
    RawConnection raw(web.Port());
    raw.Send(c.request);
    const auto [header, body] = raw.ReadReply();
    // The first 12 characters hold the protocol and the status number; the reason text is left
    // open.
    EXPECT_EQ(StatusLine(header).substr(0, 12), c.status) << c.request.substr(0, 60);
    EXPECT_TRUE(raw.ClosedByPeer());
  }
  // One byte less is no refusal.
  RawConnection raw(web.Port());
  raw.Send("GET /" + target.substr(2) + " HTTP/1.1\r\nHost: a\r\n\r\n");
  EXPECT_EQ(StatusLine(raw.ReadReply().first), "HTTP/1.1 200 OK");
  // Nor a dozen header lines of that length: they fit a connection's memory.
  std::string many = "GET /www/style.css HTTP/1.1\r\nHost: a\r\n";
  // A name of 4 bytes, a colon, a blank and 1017 bytes of value make 1023, one less than the
  // length refused above.
  for (char name = 'a'; name < 'a' + 12; ++name)
    many += std::string("X-L") + name + ": " + std::string(1024 - 4 - 2 - 1, 'b') + "\r\n";
  RawConnection longLines(web.Port());
  longLines.Send(many + "\r\n");
  const auto [header, body] = longLines.ReadReply();
  EXPECT_EQ(StatusLine(header), "HTTP/1.1 200 OK");
  EXPECT_EQ(body, "p{}");
}

// Where the end of a request is in doubt, the bytes after it cannot be trusted to start a new one.
// Several cases therefore append a proper request, which must stay unanswered.
TEST_F(WebStatic, HeadsNoBrowserSendsAreAnsweredAndTheConnectionEnds) {
  struct Case {
    std::string request;
    const char *status;
  };
  const std::string next = "GET /www/style.css HTTP/1.1\r\nHost: a\r\n\r\n";
  const Case cases[] = {
      // The rest of the body must not pass for a request of its own.
      {"POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nContent-Length: 10\r\n\r\nhello" + next,
       "HTTP/1.1 400 Bad Request"},
      {"PUT /www/style.css HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"DELETE /www/style.css HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"FOO /getvalue?tagid=a HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"GETX /www/style.css HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"GET /www/style.css HTTP/1.1\r\n\r\n" + next, "HTTP/1.1 400 Bad Request"},
      {"POST /setvalue HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\nabc",
       "HTTP/1.1 501 Not Implemented"},
      // A length beside a body coding: either reading leaves bytes for a second request.
      {"POST /nothing HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n"
       "\r\n0\r\n\r\n" +
           next,
       "HTTP/1.1 400 Bad Request"},
      {"POST /nothing HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n"
       "\r\n0\r\n\r\n" +
           next,
       "HTTP/1.1 400 Bad Request"},
      // White space before the colon: a proxy may take the length the server would not.
      {"POST /nothing HTTP/1.1\r\nHost: a\r\nContent-Length : 5\r\n\r\nhello" + next,
       "HTTP/1.1 400 Bad Request"},
      {"POST /nothing HTTP/1.1\r\nHost: a\r\nContent-Length\t: 5\r\n\r\nhello" + next,
       "HTTP/1.1 400 Bad Request"},
      {"GET /www/style.css HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + next,
       "HTTP/1.1 400 Bad Request"},
  };
  for (const Case &c : cases) {
    RawConnection raw(web.Port());
    raw.Send(c.request);
    const auto [header, body] = raw.ReadReply();
    EXPECT_EQ(StatusLine(header), c.status) << c.request.substr(0, 60);
    // The first and last "Server:" being the same shows that the refusal was not written on top of
    // another reply's header.
    EXPECT_EQ(header.find("Server:"), header.rfind("Server:")) << "one header block";
    // A 405 reply has to name the methods that are allowed.
    if (std::string_view(c.status).find("405") != std::string_view::npos) {
      EXPECT_NE(header.find("\r\nAllow: GET, HEAD, POST\r\n"), std::string::npos) << header;
    }
    EXPECT_TRUE(raw.ClosedByPeer()) << c.request.substr(0, 60);
    // Anything left over here would be an answer to the appended request.
    EXPECT_TRUE(raw.Leftover().empty()) << raw.Leftover();
  }
  // What browsers send is served: equal lengths, a head request, HTTP/1.0 without Host.
  const std::string served[] = {
      "POST /x HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 2\r\n"
      "Content-Length: 2\r\n\r\nhi",
      "HEAD /www/style.css HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
      "GET /www/style.css HTTP/1.0\r\n\r\n",
      "POST /nothing HTTP/1.1\r\nHost: a\r\nConnection: close\r\nTransfer-Encoding: Chunked\r\n"
      "\r\n2\r\nhi\r\n0\r\n\r\n",
  };
  // Each of these ends its connection after one reply, three by asking for it and the last plain
  // GET by being HTTP/1.0.
  for (const std::string &request : served) {
    RawConnection raw(web.Port());
    raw.Send(request);
    // Called for its effect, not its result: the connection has to run to its end before Leftover
    // is read for the status line.
    raw.ClosedByPeer();
    EXPECT_EQ(StatusLine(raw.Leftover()), "HTTP/1.1 200 OK") << request.substr(0, 60);
  }
}

} // namespace

namespace {

// Begins with a project that has no index page of its own, so "/" redirects to the www folder
// instead of answering 204.
TEST(WebStart, TheServersAddressOpensTheStartPageWhereItsFilesAreFound) {
  WebProject web;
  const std::string url = web.Start();
  // The page is removed after the start, so the server has to notice its absence when the request
  // comes.
  std::filesystem::remove(web.Folder() / "index.html");
  ASSERT_TRUE(std::filesystem::exists(web.Folder() / "www" / "index.html"));
  const std::string start = qm::test::ReadBytes(web.Folder() / "www" / "index.html");
  const HttpReply root = Curl(url + "/");
  EXPECT_EQ(root.status, 302);
  EXPECT_EQ(root.Header("Location"), "/www/");
  // As a browser follows it: the start page, from its folder, where its relative links lead.
  const HttpReply page = Curl(url + root.Header("Location"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, start);
  // A missing file is still answered 204; a page of the project's own at its root is served.
  EXPECT_EQ(Curl(url + "/www/none.html").status, 204);
  // The page appears while the server runs, after "/" has already been answered with a redirect.
  // That earlier miss must not be remembered.
  std::ofstream(web.Folder() / "index.html", std::ios::binary) << "<p>own</p>";
  EXPECT_EQ(Curl(url + "/").body, "<p>own</p>");
}

// A request line may hold a whole address instead of a path. The scheme counts in either case, and
// an address without a path means "/".
TEST_F(WebStatic, ATargetInAbsoluteFormIsServedAsItsPath) {
  const std::string authority = "127.0.0.1:" + std::to_string(web.Port());
  struct Case {
    std::string target;
    std::string body;
  };
  const Case cases[] = {
      {"http://" + authority + "/www/style.css", "p{}"},
      {"HTTP://" + authority + "/www/pic.PNG", "PNGDATA"},
      {"http://" + authority, "<p>root</p>"},
      {"http://" + authority + "/", "<p>root</p>"},
  };
  for (const Case &c : cases) {
    RawConnection raw(web.Port());
    raw.Send("GET " + c.target + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n");
    const auto [header, body] = raw.ReadReply();
    EXPECT_EQ(StatusLine(header), "HTTP/1.1 200 OK") << c.target;
    EXPECT_EQ(body, c.body) << c.target;
  }
  // A REST path too, with its parameters, on the same connection as its origin form.
  RawConnection raw(web.Port());
  // Both forms go out in one send. The tag does not exist, so the error code proves that the
  // parameters reached the handler, and equal bodies prove that the form of the target made no
  // difference.
  raw.Send("GET http://" + authority + "/getvalue?tagid=none HTTP/1.1\r\nHost: " + authority +
           "\r\n\r\nGET /getvalue?tagid=none HTTP/1.1\r\nHost: " + authority + "\r\n\r\n");
  // Replies come in the order of the requests, so the first one read belongs to the absolute form.
  const auto absolute = raw.ReadReply();
  const auto origin = raw.ReadReply();
  EXPECT_NE(absolute.second.find("\"RESULT_CODE\":\"CODE_VARIABLE_NOUT_FOUND\""), std::string::npos)
      << absolute.second;
  EXPECT_EQ(absolute.second, origin.second);
}

} // namespace
