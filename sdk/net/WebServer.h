#pragma once
// The project's HTTP server. libmicrohttpd accepts and reads the connections on its own epoll
// threads; this class turns each request into the connection record, routes it to a static
// file of the project folder or to a REST handler, and answers it. REST handlers run on the
// project database's worker, one at a time: a REST request suspends its connection, and
// exactly one of the worker's completion, the request's deadline or the server's stop resumes
// it. A handler that reads or writes a page leaves the rest of its request to the project
// worker, which then completes it, so that the database worker goes on meanwhile. The client
// list, the handlers and the stop are the database worker's alone.
//
// Files: start, stop, connections and replies here; routing and static files in
// WebServerRoute.cpp; parameters, cookies and sessions in WebServerRest.cpp; single values,
// pages and picture values in WebServerValues.cpp; users, devices and variables in
// WebServerUsers.cpp; packages, device events, history and the dashboard in WebServerData.cpp.
#include "platform/DynLib.h"
#include "platform/String.h"
#include "sdk/db/DBManager.h"
#include "sdk/net/PasswordChecks.h"
#include "sdk/net/QmrWebExtension.h"
#include "sdk/net/WebClient.h"
#include "sdk/project/WebFileAccess.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QmrNetwork;
class CQMRProject;
class RequestCompletion;
struct ResultRow;
struct MHD_Connection;
struct MHD_Daemon;
struct MHD_Response;

// The REST kinds that travel to the database worker.
enum WebRestKind {
  kRestRequestPage = 1,
  kRestGetValue = 2,
  kRestSetValue = 3,
  kRestAddDevice = 4,
  kRestAddVariable = 5,
  kRestDeleteDevice = 6,
  kRestDeleteVariable = 7,
  kRestExtension = 8,
  kRestLogin = 10,
  kRestLogout = 11,
  kRestRegisterUser = 12,
  kRestWithdrawUser = 13,
  kRestGetValuePackage = 14,
  kRestSetValuePackage = 15,
  kRestSetDeviceValueGetEvent = 16,
  kRestGetPictureValue = 17,
  kRestGetHistoricalData = 18,
  kRestTableSearch = 19,
  kRestColumnSearch = 20,
  kRestTableDataDelete = 22,
  kRestShowTableAll = 23,
  kRestShowTableHistory = 24,
  kRestAddValue = 26,
  kRestPictureList = 27,
  kRestCookieValue = 28,
  // No REST path: the end of a login whose password was checked on the password threads.
  kLoginChecked = 1000,
};

// What routing made of a request: a REST call for the worker, or a reply ready to send.
struct RestParameters;

struct WebRoute {
  bool rest = false;
  int kind = 0;
  CString parameters;
};

class CWebServer : public IDBWebServer {
public:
  // How long a REST request waits for the worker before it is answered 408.
  static constexpr std::uint32_t kRestWaitLimit = 10000;
  // How long closing waits for the stop on the worker.
  static constexpr std::uint32_t kStopWaitLimit = 10000;
  // Bodies above this size are refused (413).
  static constexpr std::int64_t kBodyLimit = 1 << 20;
  // A refused body sent in chunks is read and dropped up to this size, then the connection ends.
  static constexpr std::int64_t kDropLimit = 16 * kBodyLimit;
  // Connections in all and from one client address: no one address can take every slot, yet
  // a load test from one host still gets a thousand.
  static constexpr unsigned kConnectionLimit = 4096;
  static constexpr unsigned kAddressConnectionLimit = 1024;
  // A connection that sends nothing for this long while its request is read or answered ends.
  static constexpr unsigned kIdleSeconds = 60;
  // The same for the time a request head is awaited, on a new connection and between requests;
  // the whole head must also be in within this time from then on.
  static constexpr unsigned kHeadSeconds = 10;
  // "/getvalue_package" reads at most this many tag ids in one request.
  static constexpr int kPackageTagLimit = 1000;
  // Connection threads: one for each processor the server may run on, at most this many.
  static constexpr unsigned kPoolThreads = 4;
  // Videos go out in blocks of this size.
  static constexpr std::size_t kStreamBlock = 10240;

  CWebServer();
  CWebServer(const CWebServer &) = delete;
  CWebServer &operator=(const CWebServer &) = delete;
  // Closes a started server and waits until the worker has run every request that names it.
  ~CWebServer() override;

  void SetOwner(QmrNetwork *owner) { m_owner = owner; }
  CDBManager *GetDBManager() const;

  // Loads the extension module, then listens on address ("" means 127.0.0.1) and the port
  // text's leading decimal number (0: a free port). Failures are reported and leave the
  // server stopped.
  void Start(const char *name, const char *address, const char *port);
  // Hands the stop to the database worker and waits at most kStopWaitLimit for it (the
  // SetStopWaitLimit seam shortens it). Without a
  // running worker the caller stops the server itself.
  void CloseWebServer();
  // Whether the server listens.
  bool IsStarted() const { return m_bStarted.load(); }
  // The port listened on; 0 when stopped.
  std::uint16_t GetPort() const { return m_nPort.load(); }

  // Worker requests (kinds 0, 1, 2 and 4).
  void DispatchRequest(int restKind, void *client, const CString &parameters) override;
  void CloseClient(void *client) override;
  void AddClient(void *client) override;
  void Stop() override;
  // The listed connections; worker only.
  std::size_t GetClientCount() const { return m_clients.size(); }

  // Routing, on the connection's thread: fills the reply of a static request, or says which
  // REST kind and parameter text the worker gets.
  WebRoute RouteRequest(WebClientStruct &client);

  // ---- REST conventions (worker only).
  // The value of one "key=value" item for that key; empty when the item names another key.
  static CString GetParameterValue(const CString &key, const CString &item);
  // The user id of the request's session, or "none". A session idle for longer than the
  // hours of "WebSessionHours" (kSessionHours when unset or not a positive number) has
  // expired and is closed; a live one counts as used now.
  CString GetCookieUserId(const CString &cookieLine);
  // A new session of the user; its token. A user holds at most kUserSessionLimit sessions: the
  // one used longest ago gives way.
  CString OpenSession(const CString &userId);
  static constexpr int kSessionHours = 12;
  static constexpr std::size_t kUserSessionLimit = 16;
  // Failed logins in a row from one client address or for one user id: after
  // kLoginFreeFailures each further one doubles the time in which that address or user id is
  // refused (429) without a password check, starting at the seconds of "WebLoginDelay"
  // (kLoginDelaySeconds when unset or not a number; "0" turns it off), at most kLoginDelayLimit.
  static constexpr int kLoginFreeFailures = 5;
  static constexpr int kLoginDelaySeconds = 1;
  static constexpr int kLoginDelayLimit = 900;
  // Closes the session the cookie line carries; every session of the user; all.
  void CloseSession(const CString &cookieLine);
  void CloseUserSessions(const CString &userId);
  void CloseAllSessions();

  // ---- REST handlers (worker only): each fills the reply of the record.
  void OnRequestPage(WebClientStruct &client, const CString &parameters);
  void OnGetValue(WebClientStruct &client, const CString &parameters);
  void OnSetValue(WebClientStruct &client, const CString &parameters);
  void OnGetPictureValue(WebClientStruct &client, const CString &parameters);
  // A request that only reads a page ("/getvalue" of a page variable, "/getpicturevalue")
  // needs no database: the connection's thread hands it to the project worker itself, after the
  // dispatch hook. False, answering nothing, for any other request and while the project has
  // no worker to hand it to.
  bool AnswerPageRead(WebClientStruct &client, int kind, const CString &parameters);
  void OnExtensionRequest(WebClientStruct &client, const CString &parameters);
  // Users and sessions.
  void OnRegisterUser(WebClientStruct &client, const CString &parameters);
  void OnWithdrawUser(WebClientStruct &client, const CString &parameters);
  void OnLogin(WebClientStruct &client, const CString &parameters);
  // The rest of a login once its password was checked: checked is "1" or "0" (verified), "1" or
  // "2" (the user was found) and the user id.
  void OnLoginChecked(WebClientStruct &client, const CString &checked);
  void FinishLogin(WebClientStruct &client, const CString &userId, int found, bool verified);
  static void SetLoginReply(WebClientStruct &client, const ResultRow &row, const CString &shownName,
                            const CString &shownId);
  // Runs check on the password threads, then kind on the worker with the check's text as its
  // parameters, which answers the request. Nothing is done when the request is not suspended
  // (then the caller checks) or the threads' queue is full.
  enum class Handed { Yes, NotSuspended, Busy };
  Handed HandToPasswordThreads(WebClientStruct &client, int kind, std::function<CString()> check);
  void OnLogout(WebClientStruct &client, const CString &parameters);
  void OnCookieValue(WebClientStruct &client, const CString &parameters);
  // Slave devices and their variables.
  void OnAddDevice(WebClientStruct &client, const CString &parameters);
  void OnDeleteDevice(WebClientStruct &client, const CString &parameters);
  void OnAddVariable(WebClientStruct &client, const CString &parameters);
  void OnDeleteVariable(WebClientStruct &client, const CString &parameters);
  // Value packages, device events and history.
  void OnGetValuePackage(WebClientStruct &client, const CString &parameters);
  void OnSetValuePackage(WebClientStruct &client, const CString &parameters);
  void OnSetDeviceValueGetEvent(WebClientStruct &client, const CString &parameters);
  void OnGetHistoricalData(WebClientStruct &client, const CString &parameters);
  // The dashboard's table queries, favourites and page list (kinds 19 to 27).
  void OnDashboardRequest(WebClientStruct &client, const CString &parameters, int kind);

  // Why a write to a slave device is refused (the write rule of "WebWriteLogin").
  enum class DeviceWrite { Allowed, LoginRequired, DeviceNotFound, WrongOwner };

  // A slave device may hold at most this many variables added over the web.
  static constexpr std::size_t kMaxDeviceVariables = 10000;
  // A variable added over the web has at most this many elements.
  static constexpr std::int64_t kMaxVariableElements = 65536;

  // Test seams: the REST deadline, the stop's deadline, and a call at the start of every
  // dispatch (set before the requests it concerns).
  using DispatchHook = std::function<void(int kind, WebClientStruct &client)>;
  void SetRestWaitLimit(std::uint32_t milliseconds) { m_nRestWaitLimit.store(milliseconds); }
  void SetStopWaitLimit(std::uint32_t milliseconds) { m_nStopWaitLimit.store(milliseconds); }
  void SetDispatchHook(DispatchHook hook);
  // A call on the password threads before each check (set before the logins it concerns).
  void SetPasswordCheckHook(std::function<void()> hook) {
    std::lock_guard lock(m_passwordHookMutex);
    m_passwordCheckHook = std::move(hook);
  }
  // The clock of the sessions' idle time and of the login waits (worker only).
  using SessionClock = std::function<std::chrono::steady_clock::time_point()>;
  void SetSessionClock(SessionClock clock) { m_sessionClock = std::move(clock); }
  // The connection limits of the next start.
  struct ConnectionLimits {
    unsigned total = kConnectionLimit;
    unsigned perAddress = kAddressConnectionLimit;
    unsigned headSeconds = kHeadSeconds;
  };
  void SetConnectionLimits(const ConnectionLimits &limits) { m_limits = limits; }

private:
  using PendingRest = WebPendingRest;
  struct Suspended;
  struct RequestContext;
  friend struct WebServerCallbacks;

  void Report(const CString &message) const;
  CQMRProject *Project() const;
  void LoadExtension();
  void UnloadExtension();
  // Runs work on the project worker, waiting at most kRestWaitLimit; false on time-out (the
  // timeout text is reported) or when it did not run. Work must own what it touches.
  // Whether the request may write: always when "WebWriteLogin" is "0", else only with a
  // session, and a slave device's values only for its owner.
  bool MayWrite(const WebClientStruct &client, const CString &deviceKey, const CString &tagId);
  // Why a write to the slave device of that key is refused; Allowed when it is not. With
  // mustExist an unknown key is refused too; without it an unknown key is no device's.
  DeviceWrite CheckDeviceWrite(const WebClientStruct &client, const CString &deviceKey,
                               bool mustExist);
  // The reply row of a refused write; null when the write is allowed.
  static const ResultRow *RefusalOf(DeviceWrite check);
  bool RunOnProjectWorker(const std::shared_ptr<std::function<void()>> &work,
                          const char16_t *timeoutText);
  // The page part of a handler: step runs on the project worker, then answer builds the reply
  // (ran: the step ran) there and the request is resumed; the handler returns at once and
  // touches the record no more. Without a project worker both run here. Both must own what they
  // use apart from the record they are given.
  using PageAnswer = std::function<void(WebClientStruct &client, bool ran)>;
  void AnswerAfterPageStep(WebClientStruct &client, std::function<void()> step, PageAnswer answer);

  // libmicrohttpd's calls.
  int Answer(MHD_Connection *connection, RequestContext &context, const char *method,
             const char *version, const char *upload, std::size_t *uploadSize);
  int Intake(MHD_Connection *connection, WebClientStruct &client, RequestContext &context,
             const char *method, const char *version);
  int SendReply(MHD_Connection *connection, WebClientStruct &client, RequestContext &context);
  int SendRefusal(MHD_Connection *connection, unsigned status, RequestContext &context);
  // The head of a reply to a HEAD request whose GET would change what is kept: nothing is run.
  int SendHeadOfWrite(MHD_Connection *connection, WebClientStruct &client, RequestContext &context,
                      int kind);
  // The process-wide request statistics, reported every hundredth request.
  void CountRequest(const RequestContext &context);
  int SuspendForWorker(MHD_Connection *connection, WebClientStruct &client, RequestContext &context,
                       const WebRoute &route);
  void Finished(WebClientStruct *client, RequestContext *context);
  void ConnectionStarted(MHD_Connection *connection, void **socketContext);
  void ConnectionClosed(void **socketContext);
  void DeadlineMain();
  // Starts the wait for a connection's next head.
  void AwaitHead(WebClientStruct &client) const;
  MHD_Response *StreamResponse(WebClientStruct &client);

  QmrNetwork *m_owner = nullptr;
  CString m_name;
  std::atomic<MHD_Daemon *> m_daemon{nullptr};
  std::atomic<bool> m_bStarted{false};
  std::atomic<std::uint16_t> m_nPort{0};
  std::atomic<std::uint32_t> m_nRestWaitLimit{kRestWaitLimit};
  std::atomic<std::uint32_t> m_nStopWaitLimit{kStopWaitLimit};
  std::mutex m_dispatchHookMutex;
  DispatchHook m_dispatchHook;
  std::atomic<bool> m_hasDispatchHook{false};
  void CallDispatchHook(int kind, WebClientStruct &client);
  // "/getvalue" with its parameters read.
  void AnswerGetValue(WebClientStruct &client, const RestParameters &read);
  std::mutex m_passwordHookMutex;
  std::function<void()> m_passwordCheckHook;
  ConnectionLimits m_limits;
  PasswordChecks m_passwordChecks;

  // Worker only.
  std::vector<std::shared_ptr<WebClientStruct>> m_clients;
  struct Session {
    CString userId;
    std::chrono::steady_clock::time_point used;
  };
  std::map<CString, Session> m_sessions; // by token
  SessionClock m_sessionClock = [] { return std::chrono::steady_clock::now(); };
  std::chrono::steady_clock::duration SessionIdleLimit() const;
  struct LoginFailures {
    int count = 0;
    std::chrono::steady_clock::time_point refusedUntil;
  };
  std::map<CString, LoginFailures> m_loginFailures; // by "address:" or "user:" and the text
  // Whether a login for the keys is refused now; counts a failure; forgets the keys.
  bool LoginRefused(std::initializer_list<CString> keys);
  void CountLoginFailure(std::initializer_list<CString> keys);
  void ForgetLoginFailures(std::initializer_list<CString> keys);
  // Project-worker work whose wait timed out, kept until the worker is done with it.
  std::vector<std::pair<std::shared_ptr<std::function<void()>>, std::shared_ptr<RequestCompletion>>>
      m_lateWork;

  // The static files' bytes between requests.
  WebFileCache m_fileCache;

  // The suspended REST requests, shared with the project-worker steps that answer some of them
  // and may end after the server; the thread that answers their deadlines.
  const std::shared_ptr<Suspended> m_suspended;
  std::thread m_deadlineThread;

  std::mutex m_extensionMutex;
  qm::DynLib m_extension;
  QmrWebExtensionRequest m_extensionEntry = nullptr;
};
