// The web server's frame on libmicrohttpd: starting and stopping it, the connections and their
// request heads, and the replies, some of which wait for the worker or the next page step.
// Routes, REST paths, users and values are in the other WebServer files.
#include "sdk/net/WebServer.h"

#include "platform/File.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/Utf.h"
#include "sdk/core/TextConvert.h"
#include "sdk/net/QmrNetwork.h"
#include "sdk/net/WebRest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/WebFileAccess.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <string_view>
#include <unordered_set>

namespace {

// Why a suspended REST request was resumed.
enum PendingState { kWaiting, kAnswered, kTimedOut, kStopped, kRefused };

// The memory of a connection, for its request header and its reply header. Requests keep
// every header line under kRequestLineLimit, so this leaves room for a dozen such lines, while
// libmicrohttpd clears no more than this after each request.
constexpr std::size_t kConnectionMemory = 16 * 1024;

// Process-wide request statistics.
std::atomic<std::int64_t> g_requestCount{0};
std::atomic<std::int64_t> g_requestMilliseconds{0};

// The leading decimal number of a text (an optional sign, then digits); 0 without digits.
// Values beyond 32 bits give -1, which no port accepts.
long long LeadingNumber(const char *text) {
  if (text == nullptr)
    return 0;
  std::string_view view(text);
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t'))
    view.remove_prefix(1);
  bool negative = false;
  if (!view.empty() && (view.front() == '+' || view.front() == '-')) {
    negative = view.front() == '-';
    view.remove_prefix(1);
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range)
    return -1;
  return negative ? -value : value;
}

// A header value without CR, LF and other controls, so that it stays one header line; a cookie
// also loses its ";", so that it stays one attribute.
std::string HeaderSafe(const CString &text, bool cookie) {
  std::string bytes = qm::Utf16ToUtf8(text.View());
  std::erase_if(bytes, [cookie](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || (cookie && c == ';');
  });
  return bytes;
}

constexpr const char *kServedMethods = "GET, HEAD, POST";

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether a header name is a token: white space before the colon, or a name that is empty or
// holds controls, would make a proxy and this server read the head differently.
bool IsFieldName(std::string_view name) {
  if (name.empty())
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && std::strchr("\"(),/:;<=>?@[\\]{}", c) == nullptr;
  });
}

// The refusal of a request head that no browser sends, 0 when it is served: another method
// than those served (405); an HTTP/1.1 request without Host or with several (400); a header
// name with white space or other bytes no name holds (400); Content-Length lines that
// disagree, or a Content-Length beside a body coding, either of which would let the rest of a
// body pass for a second request (400); a body coding other than chunked, whose end could not
// be found (501).
unsigned CheckRequestHead(const char *method, const char *version,
                          const std::vector<std::pair<std::string, std::string>> &headers) {
  const std::string_view verb = method != nullptr ? method : "";
  if (verb != "GET" && verb != "HEAD" && verb != "POST")
    return MHD_HTTP_METHOD_NOT_ALLOWED;
  int hosts = 0;
  bool coded = false;
  bool unknownCoding = false;
  const std::string *length = nullptr;
  for (const auto &[name, value] : headers) {
    if (!IsFieldName(name))
      return MHD_HTTP_BAD_REQUEST;
    if (SameNoCase(name, MHD_HTTP_HEADER_HOST))
      ++hosts;
    else if (SameNoCase(name, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
      if (length != nullptr && *length != value)
        return MHD_HTTP_BAD_REQUEST;
      length = &value;
    } else if (SameNoCase(name, MHD_HTTP_HEADER_TRANSFER_ENCODING)) {
      coded = true;
      unknownCoding = unknownCoding || !SameNoCase(value, "chunked");
    }
  }
  if (hosts > 1 || (coded && length != nullptr))
    return MHD_HTTP_BAD_REQUEST;
  if (unknownCoding)
    return MHD_HTTP_NOT_IMPLEMENTED;
  if (hosts == 0 && version != nullptr && std::string_view(version) == MHD_HTTP_VERSION_1_1)
    return MHD_HTTP_BAD_REQUEST;
  return 0;
}

// The origin form of a request target: a target in absolute form ("http://host:port/path?q")
// loses its scheme and authority, which it gives in authority. Others stay as sent.
std::string OriginForm(const std::string &target, std::string &authority) {
  const std::size_t scheme = target.find("://");
  if (scheme == std::string::npos || target.empty() || target.front() == '/')
    return target;
  const std::string name = target.substr(0, scheme);
  if (!SameNoCase(name, "http") && !SameNoCase(name, "https"))
    return target;
  const std::size_t path = target.find_first_of("/?", scheme + 3);
  authority =
      target.substr(scheme + 3, path == std::string::npos ? std::string::npos : path - scheme - 3);
  if (path == std::string::npos)
    return "/";
  return target[path] == '?' ? "/" + target.substr(path) : target.substr(path);
}

// Whether the request names another origin than the one it was sent to: its Origin, or without
// one the origin of its Referer, against "http://" and its Host. A request that names none is
// no browser's cross-site request.
bool ForeignOrigin(const std::vector<std::pair<std::string, std::string>> &headers) {
  const std::string *host = nullptr;
  const std::string *origin = nullptr;
  const std::string *referer = nullptr;
  for (const auto &[name, value] : headers) {
    if (SameNoCase(name, MHD_HTTP_HEADER_HOST))
      host = &value;
    else if (SameNoCase(name, MHD_HTTP_HEADER_ORIGIN))
      origin = &value;
    else if (SameNoCase(name, MHD_HTTP_HEADER_REFERER))
      referer = &value;
  }
  std::string named;
  if (origin != nullptr) {
    named = *origin;
  } else if (referer != nullptr) {
    const std::size_t scheme = referer->find("://");
    const std::size_t path =
        scheme == std::string::npos ? std::string::npos : referer->find('/', scheme + 3);
    named = referer->substr(0, path);
  } else {
    return false;
  }
  return host == nullptr || !SameNoCase(named, "http://" + *host);
}

// The REST kinds that change what the server keeps.
bool ChangesState(int kind) {
  switch (kind) {
  case kRestSetValue:
  case kRestSetValuePackage:
  case kRestAddDevice:
  case kRestAddVariable:
  case kRestDeleteDevice:
  case kRestDeleteVariable:
  case kRestLogout:
  case kRestWithdrawUser:
  case kRestSetDeviceValueGetEvent:
  case kRestTableDataDelete:
  case kRestAddValue:
  case kRestExtension:
    return true;
  default:
    return false;
  }
}

// The REST kinds whose handler changes what the database or the server keeps, logins and
// registrations included: a HEAD request of them is answered without running them.
bool WritesWhenRun(int kind) {
  return ChangesState(kind) || kind == kRestLogin || kind == kRestRegisterUser;
}

// The body of a reply whose length is not known without running its handler: none.
ssize_t ReadNothing(void *, std::uint64_t, char *, std::size_t) {
  return MHD_CONTENT_READER_END_OF_STREAM;
}

MHD_Response *EmptyResponse() {
  return MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
}

void AddStandardHeaders(MHD_Response *response) {
  MHD_add_response_header(response, "Server", "Quillmar Server");
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
}

// A video of the project folder, read in blocks as libmicrohttpd asks for them.
struct StreamedFile {
  std::string path;
  std::uint64_t size = 0;
  std::ifstream in;
  const std::atomic<bool> *closing = nullptr;
  // For the report at the end.
  CString peer;
  int peerPort = 0;
  CString target;
};

ssize_t ReadStream(void *cls, std::uint64_t position, char *buffer, std::size_t max) {
  auto *file = static_cast<StreamedFile *>(cls);
  if (file->closing->load())
    return MHD_CONTENT_READER_END_WITH_ERROR;
  if (!file->in.is_open()) {
    file->in.open(file->path, std::ios::binary);
    if (!file->in)
      return MHD_CONTENT_READER_END_WITH_ERROR;
  }
  if (position >= file->size)
    return MHD_CONTENT_READER_END_OF_STREAM;
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::uint64_t>({max, CWebServer::kStreamBlock, file->size - position}));
  file->in.seekg(static_cast<std::streamoff>(position));
  file->in.read(buffer, static_cast<std::streamsize>(want));
  const std::streamsize got = file->in.gcount();
  // The header promised the size: a file that ends early can only end the connection.
  if (got <= 0)
    return MHD_CONTENT_READER_END_WITH_ERROR;
  if (position + static_cast<std::uint64_t>(got) >= file->size)
    if (CQMRProject *project = GetActiveProject()) {
      CString message;
      message.Format(u"[%s]:[%d] => (stream complete job) %s", file->peer.GetString(),
                     file->peerPort, file->target.GetString());
      project->ReportMessage(message, CString());
    }
  return got;
}

void FreeStream(void *cls) {
  delete static_cast<StreamedFile *>(cls);
}

void FreeFileShare(void *cls) {
  delete static_cast<std::shared_ptr<const WebFileBytes> *>(cls);
}

void FreeBody(void *cls) {
  delete[] static_cast<std::uint8_t *>(cls);
}

} // namespace

struct WebPendingRest {
  std::atomic<int> state{kWaiting};
  MHD_Connection *connection = nullptr;
  std::chrono::steady_clock::time_point deadline;
  // Its handler left the reply to a step on the project worker (pageStep) or to the password
  // threads.
  std::atomic<bool> handedOn{false};
  std::atomic<bool> pageStep{false};
};

struct CWebServer::Suspended {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::shared_ptr<PendingRest>> pending;
  // Until when the deadline thread sleeps: only a request due before it needs to wake it.
  std::chrono::steady_clock::time_point sleepsUntil = std::chrono::steady_clock::time_point::max();
  bool stop = false;
  // The open connections, whose heads the deadline thread watches. A connection leaves before
  // libmicrohttpd closes its socket, so a socket listed here is still the connection's own.
  std::unordered_set<WebClientStruct *> open;

  // Resumes the request when it still waits, marking why; under the mutex.
  void Claim(const std::shared_ptr<PendingRest> &request, int why) {
    int expected = kWaiting;
    if (!request->state.compare_exchange_strong(expected, why))
      return;
    std::erase(pending, request);
    MHD_resume_connection(request->connection);
  }
  void Resume(const std::weak_ptr<PendingRest> &request, int why) {
    const std::shared_ptr<PendingRest> waiting = request.lock();
    if (!waiting)
      return;
    std::lock_guard lock(mutex);
    Claim(waiting, why);
  }
};

struct CWebServer::RequestContext {
  std::string rawTarget;
  bool started = false;
  bool routed = false;
  // Refused (431 or 413): refusal is the status, answered once it is queued, dropped the body
  // bytes read and not kept since.
  bool refused = false;
  bool answered = false;
  // The request names another origin than the server's.
  bool foreignOrigin = false;
  // A HEAD request: answered as its GET is, without a body.
  bool head = false;
  unsigned refusal = 0;
  std::int64_t dropped = 0;
  std::shared_ptr<PendingRest> pending;
  std::int64_t startTicks = 0;
};

// The C entry points that libmicrohttpd calls, forwarding to the server.
struct WebServerCallbacks {
  static MHD_Result Access(void *cls, MHD_Connection *connection, const char *, const char *method,
                           const char *version, const char *upload, std::size_t *uploadSize,
                           void **requestContext) {
    auto *server = static_cast<CWebServer *>(cls);
    auto *context = static_cast<CWebServer::RequestContext *>(*requestContext);
    if (context == nullptr)
      return MHD_NO;
    return server->Answer(connection, *context, method, version, upload, uploadSize) ? MHD_YES
                                                                                     : MHD_NO;
  }
  static void *UriLog(void *, const char *uri, MHD_Connection *) {
    auto *context = new CWebServer::RequestContext;
    context->rawTarget = uri != nullptr ? uri : "";
    context->startTicks = qm::MonotonicTicks();
    return context;
  }
  // Targets and parameters are used as sent.
  static std::size_t Unescape(void *, MHD_Connection *, char *text) { return std::strlen(text); }
  static void Completed(void *cls, MHD_Connection *connection, void **requestContext,
                        MHD_RequestTerminationCode) {
    auto *server = static_cast<CWebServer *>(cls);
    auto *context = static_cast<CWebServer::RequestContext *>(*requestContext);
    *requestContext = nullptr;
    // The next request's head is awaited for the shorter time.
    MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT,
                              server->m_limits.headSeconds);
    const MHD_ConnectionInfo *info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    auto *holder = info != nullptr
                       ? static_cast<std::shared_ptr<WebClientStruct> *>(info->socket_context)
                       : nullptr;
    if (holder != nullptr && *holder)
      server->AwaitHead(**holder);
    server->Finished(holder != nullptr ? holder->get() : nullptr, context);
  }
  static void Connection(void *cls, MHD_Connection *connection, void **socketContext,
                         MHD_ConnectionNotificationCode code) {
    auto *server = static_cast<CWebServer *>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
      server->ConnectionStarted(connection, socketContext);
    else
      server->ConnectionClosed(socketContext);
  }
};

void WebReplyStruct::SetText(const CString &text, const char16_t *type) {
  const std::string bytes = qm::Utf16ToUtf8(text.View());
  body.assign(bytes.begin(), bytes.end());
  bodyLength = static_cast<std::int64_t>(body.size());
  contentType = type;
}

void WebReplyStruct::Reset() {
  bodyLength = 0;
  body.clear();
  contentKind = 0;
  contentType = CString();
  reason = u"OK";
  status = u"200";
  cookie = CString();
  location = CString();
  file.reset();
}

CWebServer::CWebServer() : m_suspended(std::make_shared<Suspended>()) {}

CWebServer::~CWebServer() {
  CloseWebServer();
  // The password threads post no more requests naming this server.
  m_passwordChecks.Stop();
  // Requests queued before naming this server run first; the last one tells when.
  CDBManager *database = GetDBManager();
  if (database != nullptr && database->IsWorkerRunning() && !database->IsWorkerThread()) {
    auto completion = std::make_shared<DBRequestCompletion>();
    if (database->PostRequest(DBRequest::kStopWebServer, -1, this, nullptr, CString(), completion))
      completion->done.Wait();
  }
  if (IsStarted())
    Stop();
  m_clients.clear();
}

CDBManager *CWebServer::GetDBManager() const {
  return m_owner != nullptr ? m_owner->GetDBManager() : nullptr;
}

CQMRProject *CWebServer::Project() const {
  return GetActiveProject();
}

void CWebServer::Report(const CString &message) const {
  if (CQMRProject *project = GetActiveProject())
    project->ReportMessage(message, CString());
}

void CWebServer::LoadExtension() {
  UnloadExtension();
  const std::string path = qm::ToUtf8(qm::ExecutableFolder()) + "webextension.so";
  std::lock_guard lock(m_extensionMutex);
  if (!m_extension.Open(path))
    return;
  Report(u"loaded : Web extension moudle loaded:webextension.so");
  m_extensionEntry = reinterpret_cast<QmrWebExtensionRequest>(m_extension.Symbol("Request"));
  if (m_extensionEntry == nullptr)
    Report(u"error : Web extension moudle, Request Address fail");
}

void CWebServer::UnloadExtension() {
  std::lock_guard lock(m_extensionMutex);
  m_extensionEntry = nullptr;
  m_extension.Close();
}

void CWebServer::Start(const char *name, const char *address, const char *port) {
  if (IsStarted())
    return;
  LoadExtension();
  m_name = AnsiToWide(name);
  std::string host = address != nullptr ? address : "";
  if (host.empty())
    host = "127.0.0.1";
  const long long number = LeadingNumber(port);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  if (number < 0 || number > 65535 || inet_pton(AF_INET, host.c_str(), &bound.sin_addr) != 1) {
    Report(u"bind failed with error");
    return;
  }
  bound.sin_port = htons(static_cast<std::uint16_t>(number));
  {
    std::lock_guard lock(m_suspended->mutex);
    m_suspended->stop = false;
  }
  const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
  // More connection threads than processors only take turns on them, waking one another.
  const unsigned poolThreads =
      std::clamp(static_cast<unsigned>(qm::UsableProcessorCount()), 1u, kPoolThreads);
  MHD_Daemon *daemon = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &WebServerCallbacks::Access, this, MHD_OPTION_SOCK_ADDR,
      reinterpret_cast<const sockaddr *>(&bound), MHD_OPTION_THREAD_POOL_SIZE, poolThreads,
      MHD_OPTION_CONNECTION_LIMIT, m_limits.total, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      m_limits.perAddress, MHD_OPTION_CONNECTION_TIMEOUT, m_limits.headSeconds,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_LISTEN_BACKLOG_SIZE, 64u,
      MHD_OPTION_URI_LOG_CALLBACK, &WebServerCallbacks::UriLog, this, MHD_OPTION_UNESCAPE_CALLBACK,
      &WebServerCallbacks::Unescape, this, MHD_OPTION_NOTIFY_COMPLETED,
      &WebServerCallbacks::Completed, this, MHD_OPTION_NOTIFY_CONNECTION,
      &WebServerCallbacks::Connection, this, MHD_OPTION_END);
  if (daemon == nullptr) {
    Report(u"bind failed with error");
    return;
  }
  const MHD_DaemonInfo *info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
  m_nPort.store(info != nullptr ? info->port : 0);
  m_daemon.store(daemon);
  m_deadlineThread = std::thread([this] { DeadlineMain(); });
  m_bStarted.store(true);
  CString message;
  message.Format(u"****** Web Server Start : %s ******", m_name.GetString());
  Report(message);
  // The port may be the system's choice: the address says where browsers find the server.
  message.Format(u"****** Web Server Address : http://%s:%d/ ******",
                 qm::FromUtf8(host).GetString(), static_cast<int>(m_nPort.load()));
  Report(message);
}

void CWebServer::CloseWebServer() {
  if (!IsStarted())
    return;
  CDBManager *database = GetDBManager();
  if (database == nullptr || !database->IsWorkerRunning() || database->IsWorkerThread()) {
    // No worker to hand the stop to: the caller is the only one left to run it.
    Stop();
    return;
  }
  auto completion = std::make_shared<DBRequestCompletion>();
  database->PostRequest(DBRequest::kStopWebServer, -1, this, nullptr, CString(), completion);
  if (completion->done.Wait(m_nStopWaitLimit.load()) == qm::WaitResult::TimedOut)
    Report(u"CloseWebServer function timeout.");
}

void CWebServer::Stop() {
  MHD_Daemon *daemon = m_daemon.load();
  if (daemon == nullptr)
    return;
  m_bStarted.store(false);
  {
    // Every suspended request is resumed once more, to be closed.
    std::lock_guard lock(m_suspended->mutex);
    for (const std::shared_ptr<PendingRest> &pending : std::vector(m_suspended->pending))
      m_suspended->Claim(pending, kStopped);
    m_suspended->stop = true;
  }
  m_suspended->changed.notify_all();
  if (m_deadlineThread.joinable())
    m_deadlineThread.join();
  for (const std::shared_ptr<WebClientStruct> &client : m_clients)
    client->closing.store(true);
  MHD_stop_daemon(daemon);
  m_daemon.store(nullptr);
  m_nPort.store(0);
  CloseAllSessions();
  // Unloaded only here, after the last handler that could call it.
  UnloadExtension();
  CString message;
  message.Format(u"------ Web Server Stop : %s ------", m_name.GetString());
  Report(message);
}

void CWebServer::AddClient(void *data) {
  auto *client = static_cast<WebClientStruct *>(data);
  if (client == nullptr)
    return;
  m_clients.push_back(client->shared_from_this());
  CString message;
  message.Format(u"### Web New client Socket Connected : (%s:%d) - total:%d",
                 client->peer.GetString(), client->peerPort, static_cast<int>(m_clients.size()));
  Report(message);
}

void CWebServer::CloseClient(void *data) {
  auto *client = static_cast<WebClientStruct *>(data);
  if (client == nullptr)
    return;
  const auto found = std::find_if(m_clients.begin(), m_clients.end(),
                                  [client](const auto &listed) { return listed.get() == client; });
  if (found != m_clients.end()) {
    m_clients.erase(found);
    return;
  }
  CString message;
  message.Format(u"error - close Socket [%s]:[%d]. total:%d", client->peer.GetString(),
                 client->peerPort, static_cast<int>(m_clients.size()));
  Report(message);
}

void CWebServer::DispatchRequest(int kind, void *data, const CString &parameters) {
  auto *client = static_cast<WebClientStruct *>(data);
  if (client == nullptr || !IsStarted())
    return;
  CallDispatchHook(kind, *client);
  switch (kind) {
  case kRestRequestPage:
    OnRequestPage(*client, parameters);
    break;
  case kRestGetValue:
    OnGetValue(*client, parameters);
    break;
  case kRestSetValue:
    OnSetValue(*client, parameters);
    break;
  case kRestGetPictureValue:
    OnGetPictureValue(*client, parameters);
    break;
  case kRestExtension:
    OnExtensionRequest(*client, parameters);
    break;
  case kRestRegisterUser:
    OnRegisterUser(*client, parameters);
    break;
  case kRestWithdrawUser:
    OnWithdrawUser(*client, parameters);
    break;
  case kRestLogin:
    OnLogin(*client, parameters);
    break;
  case kLoginChecked:
    OnLoginChecked(*client, parameters);
    break;
  case kRestLogout:
    OnLogout(*client, parameters);
    break;
  case kRestCookieValue:
    OnCookieValue(*client, parameters);
    break;
  case kRestAddDevice:
    OnAddDevice(*client, parameters);
    break;
  case kRestDeleteDevice:
    OnDeleteDevice(*client, parameters);
    break;
  case kRestAddVariable:
    OnAddVariable(*client, parameters);
    break;
  case kRestDeleteVariable:
    OnDeleteVariable(*client, parameters);
    break;
  case kRestGetValuePackage:
    OnGetValuePackage(*client, parameters);
    break;
  case kRestSetValuePackage:
    OnSetValuePackage(*client, parameters);
    break;
  case kRestSetDeviceValueGetEvent:
    OnSetDeviceValueGetEvent(*client, parameters);
    break;
  case kRestGetHistoricalData:
    OnGetHistoricalData(*client, parameters);
    break;
  case kRestTableSearch:
  case kRestColumnSearch:
  case kRestTableDataDelete:
  case kRestShowTableAll:
  case kRestShowTableHistory:
  case kRestAddValue:
  case kRestPictureList:
    OnDashboardRequest(*client, parameters, kind);
    break;
  default:
    break;
  }
}

void CWebServer::SetDispatchHook(DispatchHook hook) {
  std::lock_guard lock(m_dispatchHookMutex);
  m_dispatchHook = std::move(hook);
  m_hasDispatchHook.store(static_cast<bool>(m_dispatchHook));
}

void CWebServer::CallDispatchHook(int kind, WebClientStruct &client) {
  if (!m_hasDispatchHook.load())
    return;
  DispatchHook hook;
  {
    std::lock_guard lock(m_dispatchHookMutex);
    hook = m_dispatchHook;
  }
  if (hook)
    hook(kind, client);
}

void CWebServer::ConnectionStarted(MHD_Connection *connection, void **socketContext) {
  auto client = std::make_shared<WebClientStruct>();
  client->owner = this;
  if (const MHD_ConnectionInfo *info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
    client->socket = info->connect_fd;
  if (const MHD_ConnectionInfo *info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
    if (info->client_addr != nullptr && info->client_addr->sa_family == AF_INET) {
      const auto *in = reinterpret_cast<const sockaddr_in *>(info->client_addr);
      const auto *bytes = reinterpret_cast<const unsigned char *>(&in->sin_addr);
      client->peer.Format(u"%d.%d.%d.%d", static_cast<int>(bytes[0]), static_cast<int>(bytes[1]),
                          static_cast<int>(bytes[2]), static_cast<int>(bytes[3]));
      client->peerPort = ntohs(in->sin_port);
    }
  }
  if (CDBManager *database = GetDBManager())
    database->PostRequest(DBRequest::kAddClient, -1, this, client, CString(), nullptr);
  AwaitHead(*client);
  bool first = false;
  {
    std::lock_guard lock(m_suspended->mutex);
    first = m_suspended->open.empty();
    m_suspended->open.insert(client.get());
  }
  // The deadline thread looks at heads only while connections are open.
  if (first)
    m_suspended->changed.notify_all();
  *socketContext = new std::shared_ptr<WebClientStruct>(std::move(client));
}

void CWebServer::AwaitHead(WebClientStruct &client) const {
  const unsigned seconds = m_limits.headSeconds;
  client.headDue.store(seconds == 0
                           ? 0
                           : (std::chrono::steady_clock::now() + std::chrono::seconds(seconds))
                                 .time_since_epoch()
                                 .count());
}

void CWebServer::ConnectionClosed(void **socketContext) {
  auto *holder = static_cast<std::shared_ptr<WebClientStruct> *>(*socketContext);
  *socketContext = nullptr;
  if (holder == nullptr)
    return;
  {
    std::lock_guard lock(m_suspended->mutex);
    m_suspended->open.erase(holder->get());
  }
  if (CDBManager *database = GetDBManager())
    database->PostRequest(DBRequest::kCloseClient, -1, this, *holder, CString(), nullptr);
  delete holder;
}

int CWebServer::Answer(MHD_Connection *connection, RequestContext &context, const char *method,
                       const char *version, const char *upload, std::size_t *uploadSize) {
  const MHD_ConnectionInfo *info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  auto *holder = info != nullptr
                     ? static_cast<std::shared_ptr<WebClientStruct> *>(info->socket_context)
                     : nullptr;
  if (holder == nullptr || !*holder)
    return false;
  WebClientStruct &client = **holder;
  if (context.refused) {
    // A body sent beyond the limit is read and dropped, then refused; one that goes on far
    // beyond it ends the connection.
    context.dropped += static_cast<std::int64_t>(*uploadSize);
    if (context.dropped > kDropLimit)
      return false;
    if (*uploadSize > 0) {
      *uploadSize = 0;
      return true;
    }
    return context.answered ||
           (context.answered = SendRefusal(connection, context.refusal, context));
  }
  if (!context.started) {
    context.started = true;
    return Intake(connection, client, context, method, version);
  }
  if (*uploadSize > 0) {
    if (static_cast<std::int64_t>(client.request.body.size() + *uploadSize) > kBodyLimit) {
      context.refused = true;
      context.refusal = MHD_HTTP_CONTENT_TOO_LARGE;
      context.dropped = static_cast<std::int64_t>(*uploadSize);
      client.request.body.clear();
      *uploadSize = 0;
      return true;
    }
    client.request.body.append(upload, *uploadSize);
    *uploadSize = 0;
    return true;
  }
  if (context.pending) {
    // Resumed: the state says by whom.
    const int state = context.pending->state.load();
    if (state == kWaiting)
      return true;
    if (state == kStopped)
      return false;
    if (state == kTimedOut) {
      CString message = u"timeout : Web Resfulapi function\n";
      Report(message);
      if (context.pending->pageStep.load())
        Report(kPageTimeout);
      // The late handler may still write the record's reply: this one is built apart.
      return SendRefusal(connection, MHD_HTTP_REQUEST_TIMEOUT, context);
    }
    if (state == kRefused)
      return SendRefusal(connection, MHD_HTTP_SERVICE_UNAVAILABLE, context);
    return SendReply(connection, client, context);
  }
  if (context.routed)
    return true;
  context.routed = true;
  if (client.request.contentLength == 0)
    client.request.contentLength = static_cast<std::int64_t>(client.request.body.size());
  // The first reply of a connection tells a browser without a cookie that it is logged out.
  if (client.served == 0 && client.request.cookieLine.IsEmpty())
    client.reply.cookie = kLoggedOutCookie;
  const WebRoute route = RouteRequest(client);
  // A page of another origin must not write with the browser's session (cookies do not
  // separate ports).
  if (route.rest && context.foreignOrigin && ChangesState(route.kind) &&
      client.request.cookieLine.Find(u"session:") >= 0)
    return SendRefusal(connection, MHD_HTTP_FORBIDDEN, context);
  if (route.rest && context.head && WritesWhenRun(route.kind))
    return SendHeadOfWrite(connection, client, context, route.kind);
  if (route.rest)
    return SuspendForWorker(connection, client, context, route);
  return SendReply(connection, client, context);
}

int CWebServer::Intake(MHD_Connection *connection, WebClientStruct &client, RequestContext &context,
                       const char *method, const char *version) {
  std::vector<std::pair<std::string, std::string>> headers;
  MHD_get_connection_values(
      connection, MHD_HEADER_KIND,
      [](void *cls, MHD_ValueKind, const char *name, const char *value) -> MHD_Result {
        static_cast<std::vector<std::pair<std::string, std::string>> *>(cls)->emplace_back(
            name != nullptr ? name : "", value != nullptr ? value : "");
        return MHD_YES;
      },
      &headers);
  // A target in absolute form names the server itself: its authority stands for Host.
  std::string authority;
  const std::string target = OriginForm(context.rawTarget, authority);
  if (!authority.empty())
    for (auto &[name, value] : headers)
      if (SameNoCase(name, MHD_HTTP_HEADER_HOST))
        value = authority;
  // The head is in: the rest of the request and its answer get the longer idle time.
  client.headDue.store(0);
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, kIdleSeconds);
  if (const unsigned refusal = CheckRequestHead(method, version, headers); refusal != 0) {
    context.refused = context.answered = true;
    return SendRefusal(connection, refusal, context);
  }
  context.foreignOrigin = ForeignOrigin(headers);
  context.head = method != nullptr && std::string_view(method) == MHD_HTTP_METHOD_HEAD;
  client.reply.Reset();
  client.request = WebRequestStruct();
  // A HEAD request is routed as its GET.
  if (ReadRequestFields(client.request, context.head ? "GET" : (method != nullptr ? method : ""),
                        target, version != nullptr ? version : "", headers) != 0) {
    context.refused = context.answered = true;
    return SendRefusal(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, context);
  }
  if (client.request.contentLength > kBodyLimit) {
    context.refused = context.answered = true;
    return SendRefusal(connection, MHD_HTTP_CONTENT_TOO_LARGE, context);
  }
  return true;
}

int CWebServer::SendRefusal(MHD_Connection *connection, unsigned status, RequestContext &context) {
  MHD_Response *response = EmptyResponse();
  AddStandardHeaders(response);
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  if (status == MHD_HTTP_METHOD_NOT_ALLOWED)
    MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, kServedMethods);
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  if (queued == MHD_YES)
    CountRequest(context);
  return queued == MHD_YES;
}

int CWebServer::SendHeadOfWrite(MHD_Connection *connection, WebClientStruct &client,
                                RequestContext &context, int kind) {
  // The status, type and cookie its GET would carry; the length only running it would tell.
  MHD_Response *response =
      MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 1, &ReadNothing, nullptr, nullptr);
  if (response == nullptr)
    return false;
  AddStandardHeaders(response);
  // The extension module's replies have the type it gives them.
  if (kind != kRestExtension)
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                            HeaderSafe(kJsonType, false).c_str());
  if (!client.reply.cookie.IsEmpty())
    MHD_add_response_header(
        response, MHD_HTTP_HEADER_SET_COOKIE,
        (HeaderSafe(client.reply.cookie, true) + "; Path=/; HttpOnly; SameSite=Strict").c_str());
  const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
  MHD_destroy_response(response);
  if (queued == MHD_YES)
    CountRequest(context);
  return queued == MHD_YES;
}

MHD_Response *CWebServer::StreamResponse(WebClientStruct &client) {
  auto file = std::make_unique<StreamedFile>();
  const CString path = ResolveWebFilePath(Project(), client.request.target);
  file->path = qm::ToUtf8(path);
  file->size = static_cast<std::uint64_t>(std::max<std::int64_t>(client.reply.bodyLength, 0));
  file->closing = &client.closing;
  file->peer = client.peer;
  file->peerPort = client.peerPort;
  file->target = client.request.target;
  MHD_Response *response = MHD_create_response_from_callback(file->size, kStreamBlock, &ReadStream,
                                                             file.get(), &FreeStream);
  if (response != nullptr)
    file.release();
  return response;
}

int CWebServer::SendReply(MHD_Connection *connection, WebClientStruct &client,
                          RequestContext &context) {
  WebReplyStruct &reply = client.reply;
  MHD_Response *response = nullptr;
  if (reply.contentKind == 4 && reply.bodyLength > 0) {
    response = StreamResponse(client);
  } else if (reply.file) {
    // The cached bytes are sent where they are; the response holds its share until it is freed.
    const std::size_t size =
        std::min(static_cast<std::size_t>(reply.file->size),
                 static_cast<std::size_t>(std::max<std::int64_t>(reply.bodyLength, 0)));
    auto *share = new std::shared_ptr<const WebFileBytes>(reply.file);
    response = MHD_create_response_from_buffer_with_free_callback_cls(size, (*share)->data.get(),
                                                                      &FreeFileShare, share);
    if (response == nullptr)
      delete share;
  } else if (!reply.body.empty()) {
    const std::size_t size = std::min(
        reply.body.size(), static_cast<std::size_t>(std::max<std::int64_t>(reply.bodyLength, 0)));
    auto *bytes = new std::uint8_t[size > 0 ? size : 1];
    std::memcpy(bytes, reply.body.data(), size);
    response = MHD_create_response_from_buffer_with_free_callback(size, bytes, &FreeBody);
    if (response == nullptr)
      delete[] bytes;
  } else {
    response = EmptyResponse();
  }
  if (response == nullptr)
    return false;
  AddStandardHeaders(response);
  if (!reply.contentType.IsEmpty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                            HeaderSafe(reply.contentType, false).c_str());
  if (!reply.cookie.IsEmpty()) {
    const std::string cookie =
        HeaderSafe(reply.cookie, true) + "; Path=/; HttpOnly; SameSite=Strict";
    MHD_add_response_header(response, MHD_HTTP_HEADER_SET_COOKIE, cookie.c_str());
  }
  if (!reply.location.IsEmpty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_LOCATION,
                            HeaderSafe(reply.location, false).c_str());
  long long status = LeadingNumber(qm::ToUtf8(reply.status).c_str());
  if (status < 100 || status > 999)
    status = 200;
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
  MHD_destroy_response(response);
  if (queued == MHD_YES)
    CountRequest(context);
  return queued == MHD_YES;
}

int CWebServer::SuspendForWorker(MHD_Connection *connection, WebClientStruct &client,
                                 RequestContext &context, const WebRoute &route) {
  CDBManager *database = GetDBManager();
  if (database == nullptr)
    return SendRefusal(connection, MHD_HTTP_SERVICE_UNAVAILABLE, context);
  auto pending = std::make_shared<PendingRest>();
  pending->connection = connection;
  pending->deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nRestWaitLimit.load());
  bool sooner = false;
  {
    std::lock_guard lock(m_suspended->mutex);
    // Once the stop has resumed the suspended requests nothing may be suspended again: the
    // daemon refuses to end while any connection is still suspended.
    if (m_suspended->stop)
      return false;
    context.pending = pending;
    client.waiting = pending;
    MHD_suspend_connection(connection);
    m_suspended->pending.push_back(pending);
    sooner = pending->deadline < m_suspended->sleepsUntil;
  }
  if (sooner)
    m_suspended->changed.notify_all();
  if (AnswerPageRead(client, route.kind, route.parameters)) {
    if (!pending->handedOn.load())
      m_suspended->Resume(pending, kAnswered);
    return true;
  }
  auto completion = std::make_shared<DBRequestCompletion>();
  completion->onDone = [suspended = m_suspended,
                        weak = std::weak_ptr<PendingRest>(pending)](bool executed) {
    const std::shared_ptr<PendingRest> waiting = weak.lock();
    // A request handed on to the project worker is resumed from there.
    if (!waiting || (executed && waiting->handedOn.load()))
      return;
    std::lock_guard lock(suspended->mutex);
    suspended->Claim(waiting, executed ? kAnswered : kRefused);
  };
  database->PostRequest(DBRequest::kWebRequest, route.kind, this, client.shared_from_this(),
                        route.parameters, completion);
  return true;
}

namespace {

// A page step handed to the project worker with what answers its request. The project request
// owns it through its completion, which lives inside: run and answer stay valid until the
// worker ran the step or dropped it, and a step freed unrun still answers, as not run.
struct HandedStep {
  RequestCompletion completion;
  std::function<void()> step;
  std::function<void(WebClientStruct &client, bool ran)> answer;
  std::shared_ptr<WebClientStruct> client;
  std::function<void()> resume;
  bool answered = false;
  std::function<void()> run = [this] { Answer(true); };

  void Answer(bool ran) {
    answered = true;
    if (ran)
      step();
    answer(*client, ran);
    resume();
  }
  ~HandedStep() {
    if (!answered)
      Answer(false);
  }
};

} // namespace

void CWebServer::AnswerAfterPageStep(WebClientStruct &client, std::function<void()> step,
                                     PageAnswer answer) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || !project->HasWorker() || project->IsWorkerThread()) {
    // A page read from a connection's thread finds no worker only while the project closes.
    CDBManager *database = GetDBManager();
    if (database == nullptr || !database->IsWorkerThread())
      return answer(client, false);
    const bool ran =
        RunOnProjectWorker(std::make_shared<std::function<void()>>(std::move(step)), kPageTimeout);
    answer(client, ran);
    return;
  }
  const std::shared_ptr<PendingRest> pending = client.waiting.lock();
  if (pending) {
    pending->pageStep.store(true);
    pending->handedOn.store(true);
  }
  auto handed = std::make_shared<HandedStep>();
  handed->step = std::move(step);
  handed->answer = std::move(answer);
  handed->client = client.shared_from_this();
  handed->resume = [suspended = m_suspended, weak = std::weak_ptr<PendingRest>(pending)] {
    suspended->Resume(weak, kAnswered);
  };
  // The completion shares the ownership of the whole step.
  const std::shared_ptr<RequestCompletion> completion(handed, &handed->completion);
  project->PostRequest(kRequestDatabaseWork, &handed->run, nullptr, nullptr, nullptr, nullptr,
                       completion);
}

CWebServer::Handed CWebServer::HandToPasswordThreads(WebClientStruct &client, int kind,
                                                     std::function<CString()> check) {
  const std::shared_ptr<PendingRest> pending = client.waiting.lock();
  if (!pending)
    return Handed::NotSuspended;
  pending->handedOn.store(true);
  auto job = [this, kind, check = std::move(check), record = client.shared_from_this(),
              suspended = m_suspended, weak = std::weak_ptr<PendingRest>(pending)] {
    std::function<void()> hook;
    {
      std::lock_guard lock(m_passwordHookMutex);
      hook = m_passwordCheckHook;
    }
    if (hook)
      hook();
    const CString text = check();
    auto completion = std::make_shared<DBRequestCompletion>();
    completion->onDone = [suspended, weak](bool executed) {
      suspended->Resume(weak, executed ? kAnswered : kRefused);
    };
    CDBManager *database = GetDBManager();
    if (database == nullptr ||
        !database->PostRequest(DBRequest::kWebRequest, kind, this, record, text, completion))
      suspended->Resume(weak, kRefused);
  };
  if (m_passwordChecks.Submit(std::move(job)))
    return Handed::Yes;
  pending->handedOn.store(false);
  return Handed::Busy;
}

void CWebServer::DeadlineMain() {
  Suspended &suspended = *m_suspended;
  std::unique_lock lock(suspended.mutex);
  while (!suspended.stop) {
    const auto now = std::chrono::steady_clock::now();
    auto next = now + std::chrono::hours(1);
    for (const std::shared_ptr<PendingRest> &pending : std::vector(suspended.pending)) {
      if (pending->deadline <= now)
        suspended.Claim(pending, kTimedOut);
      else
        next = std::min(next, pending->deadline);
    }
    if (!suspended.open.empty()) {
      // A head past its time ends its connection: libmicrohttpd's own timer starts anew with
      // every byte. Looked at a few times within the head's time.
      const std::int64_t nowTicks = now.time_since_epoch().count();
      for (WebClientStruct *client : suspended.open) {
        const std::int64_t due = client->headDue.load();
        if (due != 0 && due <= nowTicks && client->headDue.exchange(0) != 0)
          ::shutdown(client->socket, SHUT_RDWR);
      }
      next = std::min(next, now + std::chrono::milliseconds(
                                      std::clamp(m_limits.headSeconds * 250u, 100u, 1000u)));
    }
    suspended.sleepsUntil = next;
    suspended.changed.wait_until(lock, next);
  }
}

void CWebServer::CountRequest(const RequestContext &context) {
  const std::int64_t ticksPerMillisecond =
      std::max<std::int64_t>(qm::MonotonicFrequency() / 1000, 1);
  const std::int64_t elapsed = (qm::MonotonicTicks() - context.startTicks) / ticksPerMillisecond;
  const std::int64_t total = g_requestMilliseconds.fetch_add(elapsed) + elapsed;
  const std::int64_t count = g_requestCount.fetch_add(1) + 1;
  if (count % 100 != 0)
    return;
  CString message;
  message.Format(u"--- 서버 평균 처리(평균처리 시간:%f, 요청횟수:%d, 전체수행 시간:%ld) ",
                 static_cast<double>(total) / static_cast<double>(count), static_cast<int>(count),
                 static_cast<long>(total));
  Report(message);
}

void CWebServer::Finished(WebClientStruct *client, RequestContext *context) {
  if (context == nullptr)
    return;
  const int state = context->pending ? context->pending->state.load() : kWaiting;
  delete context;
  if (client == nullptr)
    return;
  ++client->served;
  // After a time-out or the stop a late handler or page step may still write the reply; the
  // connection closes.
  if (state != kTimedOut && state != kStopped)
    client->reply.Reset();
}
