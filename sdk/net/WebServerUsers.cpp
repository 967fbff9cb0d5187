// Users and their sessions, slave devices and device variables over REST.
#include "platform/Utf.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/net/WebRest.h"
#include "sdk/net/WebServer.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

namespace {

// A database result as the reply of a path: the named results first, then the fallback.
struct NamedResult {
  int result;
  const char16_t *code;
  const char16_t *message;
};
// DB_DONE is tested before the named rows, so a row listed for it would not be reached. Of the
// others the first match is taken, and a result without a row gets the fallback. OnLogout, for
// example, passes an empty list and its own fallback, so each result but DB_DONE becomes
// CODE_SYSTEM_ERROR there.
ResultRow RowOf(int result, const char16_t *success, std::initializer_list<NamedResult> named,
                ResultRow fallback = {u"FAIL", u"CODE_UNKNOWN_ERROR", u"UNKNOWN ERROR"}) {
  if (result == DB_DONE)
    return {u"OK", u"RESULT_OK", success};
  for (const NamedResult &row : named)
    if (row.result == result)
      return {u"FAIL", row.code, row.message};
  return fallback;
}

// Listed by handlers that tell a system error apart from the fallback's CODE_UNKNOWN_ERROR.
constexpr NamedResult kSystemError{DB_SYSTEM_ERROR, u"CODE_SYSTEM_ERROR", u"SYSTEM ERROR"};
constexpr ResultRow kInvalidParameter{u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER"};

// Plain ASCII ranges on purpose of the check: a Hangul or accented letter is refused, whatever the
// locale.
bool IsNameStart(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// A plain variable name with an optional dimension text of sizes of at least 1 whose product
// stays within the web's element limit; the product is bounded as it is read, so no size of
// the text can overflow it.
bool IsWebVariableName(const CString &text) {
  const int length = text.GetLength();
  // The length is tested first, so text[0] is not read from an empty text.
  if (length == 0 || !IsNameStart(text[0]))
    return false;
  int i = 1;
  while (i < length && (IsNameStart(text[i]) || IsDigit(text[i])))
    ++i;
  std::int64_t elements = 1;
  // Each round takes one "[size]" group. For "m[3][4]" the product goes from 1 to 3 to 12; a name
  // without a group skips the loop and passes.
  while (i < length) {
    // Anything but a bracket after the name or after a group ends the check, so "v')--" fails at
    // its quote.
    if (text[i] != u'[')
      return false;
    ++i;
    std::int64_t size = 0;
    const int first = i;
    while (i < length && IsDigit(text[i])) {
      size = size * 10 + (text[i] - u'0');
      // Tested after each digit, so size is at most ten times the limit plus nine when it is
      // refused. "v[99999999999999999999]" stops long before its value could pass 64 bits.
      if (size > CWebServer::kMaxVariableElements)
        return false;
      ++i;
    }
    // Refuses "[]", a group without its closing bracket and "[0]". The test of i against length
    // has to stand before text[i] is read.
    if (i == first || i >= length || text[i] != u']' || size < 1)
      return false;
    ++i;
    // Both factors are within the limit here, and the product is tested before another size is
    // multiplied in.
    elements *= size;
    if (elements > CWebServer::kMaxVariableElements)
      return false;
  }
  return true;
}

// Builds "userid:kim logined:true session:" with the token behind it. The parts are separated by
// single spaces, and OnCookieValue later adds " picture:" in the same manner.
CString LoginCookie(const CString &userId, const CString &token) {
  CString cookie;
  cookie.Format(u"userid:%s logined:true", userId.GetString());
  return cookie + u" session:" + token;
}

} // namespace

// Turns the outcome of CheckDeviceWrite into the row to answer with, or nullptr when the write may
// go on. The rows are static, so the pointer stays valid after the return.
const ResultRow *CWebServer::RefusalOf(DeviceWrite check) {
  static constexpr ResultRow kLogin{u"FAIL", u"CODE_LOGIN_REQUIRED", u"LOGIN REQUIRED"};
  static constexpr ResultRow kMissing{u"FAIL", u"CODE_DEVICE_NOT_FOUND", u"DEVICE NOT FOUND"};
  static constexpr ResultRow kOwner{u"FAIL", u"CODE_WRONG_DEVICE_OWNER",
                                    u"DEVICE OWNER IS DIFFERENT"};
  switch (check) {
  case DeviceWrite::LoginRequired:
    return &kLogin;
  case DeviceWrite::DeviceNotFound:
    return &kMissing;
  case DeviceWrite::WrongOwner:
    return &kOwner;
  // A new DeviceWrite value needs its own case above: without one it would end in nullptr as well,
  // which the callers take as allowed.
  case DeviceWrite::Allowed:
    break;
  }
  return nullptr;
}

// Decides in a fixed order: database, login, device, owner. A client without a session therefore
// learns nothing of whether the key exists. The callers use the database without a null test after
// Allowed, because a missing one is refused here.
CWebServer::DeviceWrite CWebServer::CheckDeviceWrite(const WebClientStruct &client,
                                                     const CString &deviceKey, bool mustExist) {
  CDBManager *database = GetDBManager();
  if (database == nullptr)
    return DeviceWrite::DeviceNotFound;
  // Just the exact text "0" opens the server for writes without a login; any other setting keeps
  // the login and owner checks.
  const bool open = database->GetConfiguration(u"WebWriteLogin") == u"0";
  // On an open server the user stays empty and is not compared with anything below.
  const CString user = open ? CString() : GetCookieUserId(client.request.cookieLine);
  if (!open && user == u"none")
    return DeviceWrite::LoginRequired;
  // Held until the return, since the device found is read through a pointer for its owner.
  qm::ScopedLock lock(database->GetTagLock());
  const SlaveDeviceStruct *device = database->FindSlaveDevice(deviceKey);
  // With mustExist false an unknown key passes, as there is no owner to compare with.
  if (device == nullptr)
    return mustExist ? DeviceWrite::DeviceNotFound : DeviceWrite::Allowed;
  if (!open && device->owner != user)
    return DeviceWrite::WrongOwner;
  return DeviceWrite::Allowed;
}

// Checks the text first, then the setting, and asks the database last. The refusals for unknown or
// empty parameters show " " as the name and no id; later replies echo what was sent.
void CWebServer::OnRegisterUser(WebClientStruct &client, const CString &parameters) {
  // The values come in the order of the names listed here, so the indexes below have to follow any
  // change of the list.
  const RestParameters read =
      ReadRestParameters(parameters, {u"userid", u"name", u"password"}, true);
  const CString &userId = read.values[0];
  const CString &name = read.values[1];
  const CString &password = read.values[2];
  const auto reply = [&](ResultRow row, const CString &shownName, const CString &shownId) {
    SetJsonReply(client, row.result, row.code, row.message,
                 {{u"NAME", shownName}, {u"ID", shownId}, {u"PROFILE_IMG", CString()}});
  };
  if (read.unknown)
    return reply({u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER"}, u" ", CString());
  if (userId.IsEmpty() || name.IsEmpty() || password.IsEmpty())
    return reply({u"FAIL", u"CODE_EMPTY_PARAMETER", u"USER ID OR PASSWORD OR NAME IS EMPTY"}, u" ",
                 CString());
  CDBManager *database = GetDBManager();
  // Registration needs the exact setting "1"; a missing database is answered as switched off too.
  if (database == nullptr || database->GetConfiguration(u"WebSelfRegister") != u"1")
    return reply({u"FAIL", u"CODE_REGISTER_OFF", u"USER REGISTRATION IS OFF"}, name, userId);
  const int result = database->RegisterUser(userId, name, password, u"user");
  reply(RowOf(result, u"REGISTER USER COMPLETE",
              {{DB_EXIST_USER, u"CODE_EXIST_USER", u"NOT REGISTERED USER"},
               {DB_SYSTEM_ERROR, u"CODE_SYSTEM_ERROR", u"WRONG PASSWORD"}}),
        name, userId);
  // Registration logs the user in at once: the session is opened after the database has taken the
  // user, and its token goes out in the cookie.
  if (result == DB_DONE)
    client.reply.cookie = LoginCookie(userId, OpenSession(userId));
}

// The user is proved by the password in the request, not by the cookie: a client without a session
// can withdraw too.
void CWebServer::OnWithdrawUser(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"userid", u"password"}, true);
  const CString &userId = read.values[0];
  const CString &password = read.values[1];
  const auto reply = [&](ResultRow row, const CString &shownName, const CString &shownId) {
    SetJsonReply(client, row.result, row.code, row.message,
                 {{u"NAME", shownName}, {u"ID", shownId}});
  };
  if (read.unknown)
    return reply({u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER"}, u" ", userId);
  if (userId.IsEmpty() || password.IsEmpty())
    return reply({u"FAIL", u"CODE_EMPTY_PARAMETER", u"USER ID OR PASSWORD IS EMPTY"}, u" ",
                 CString());
  CDBManager *database = GetDBManager();
  const int result = database != nullptr ? database->RemoveUser(userId, password, false) : 0;
  reply(RowOf(result, u"REGISTER USER COMPLETE",
              {{DB_USER_NOT_FOUND, u"CODE_USER_NOT_FOUND", u"NOT REGISTERED USER"},
               {DB_WRONG_PASSWORD, u"CODE_WRONG_PASSWORD", u"WRONG PASSWORD"},
               kSystemError}),
        CString(), userId);
  // The cookie may belong to a different user than the one withdrawn, so the caller's own session
  // is closed as well as the sessions of userId.
  if (result == DB_DONE) {
    client.reply.cookie = kLogoutCookie;
    CloseSession(client.request.cookieLine);
    CloseUserSessions(userId);
  }
}

// Runs in two halves. This one checks the text, the waits and the stored hash; FinishLogin decides
// and replies, either in this call or later through OnLoginChecked.
void CWebServer::OnLogin(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"userid", u"password"}, true);
  const CString &userId = read.values[0];
  const CString &password = read.values[1];
  if (read.unknown)
    return SetLoginReply(client, {u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER"}, u" ",
                         CString());
  if (userId.IsEmpty() || password.IsEmpty())
    return SetLoginReply(client,
                         {u"FAIL", u"CODE_EMPTY_PARAMETER", u"USER ID OR PASSWORD IS EMPTY"}, u" ",
                         CString());
  // Asked before the database and the password check, so a login that has to wait costs neither.
  // It gets the wrong-password row even when its password is right, and it is not counted as a
  // further failure.
  if (LoginRefused({u"address:" + client.peer, u"user:" + userId})) {
    client.reply.status = u"429";
    client.reply.reason = u"Too Many Requests";
    return SetLoginReply(client, {u"FAIL", u"CODE_WRONG_PASSWORD", u"WRONG PASSWORD"}, CString(),
                         userId);
  }
  CDBManager *database = GetDBManager();
  CString hash;
  const int found =
      database != nullptr ? database->GetConnector().ReadLoginHash(userId, hash) : DB_SYSTEM_ERROR;
  // Other errors end the login here. An unknown user goes on to the password check like a known
  // one and is told apart in FinishLogin.
  if (found != DB_DONE && found != DB_USER_NOT_FOUND)
    return FinishLogin(client, userId, found, false);
  // The check takes about a tenth of a second: it runs on the password threads while this
  // worker goes on, and the login ends back here (kLoginChecked).
  const auto check = [hash, userId, password, found] {
    // Runs on another thread after this handler may have returned, which is why the closure holds
    // copies and touches neither the client nor the server's members.
    const bool verified = CDBConnector::CheckLoginPassword(hash, userId, password);
    // The outcome travels as one text: "11kim" is a right password, "01kim" a wrong one, "02lee"
    // an unknown user. The id stands last and needs no separator. The CString in the middle makes
    // the pluses join text, as two bare literals cannot be added.
    return (verified ? u"1" : u"0") + CString(found == DB_DONE ? u"1" : u"2") + userId;
  };
  // After Yes the reply belongs to OnLoginChecked, so nothing more is set on the client here.
  switch (HandToPasswordThreads(client, kLoginChecked, check)) {
  case Handed::Yes:
    return;
  case Handed::Busy:
    // A flood of logins waits no longer than the threads' queue allows.
    client.reply.status = u"503";
    client.reply.reason = u"Service Unavailable";
    return SetLoginReply(client, {u"FAIL", u"CODE_SYSTEM_ERROR", u"SYSTEM ERROR"}, CString(),
                         userId);
  case Handed::NotSuspended:
    break;
  }
  // The request could not be suspended, so the check runs on this thread and the login ends within
  // this call.
  FinishLogin(client, userId, found, CDBConnector::CheckLoginPassword(hash, userId, password));
}

// Takes apart the text built in OnLogin: character 0 is the verdict, character 1 whether the user
// was found, the rest the id. The positions have to change in both places together.
void CWebServer::OnLoginChecked(WebClientStruct &client, const CString &checked) {
  FinishLogin(client, checked.Mid(2), checked.Mid(1, 1) == u"1" ? DB_DONE : DB_USER_NOT_FOUND,
              checked.Left(1) == u"1");
}

void CWebServer::SetLoginReply(WebClientStruct &client, const ResultRow &row,
                               const CString &shownName, const CString &shownId) {
  SetJsonReply(client, row.result, row.code, row.message,
               {{u"NAME", shownName}, {u"ID", shownId}, {u"PROFILE_IMG", CString()}});
}

// The common end of a login, whether its password was checked on this thread or on a password
// thread. It settles the result, then the failure counts, and opens a session on success alone.
void CWebServer::FinishLogin(WebClientStruct &client, const CString &userId, int found,
                             bool verified) {
  const CString address = u"address:" + client.peer;
  const CString user = u"user:" + userId;
  CDBManager *database = GetDBManager();
  UserLoginInfo info;
  int result = found;
  // A result other than DB_DONE is kept as it is, whatever verified says. CompleteLogin is reached
  // with a verified password alone.
  if (found == DB_DONE)
    result = !verified ? DB_WRONG_PASSWORD
                       : (database != nullptr ? database->GetConnector().CompleteLogin(userId, info)
                                              : DB_SYSTEM_ERROR);
  // A system error does neither: it says nothing about the password, so it adds no wait and clears
  // none.
  if (result == DB_USER_NOT_FOUND || result == DB_WRONG_PASSWORD)
    CountLoginFailure({address, user});
  else if (result == DB_DONE)
    ForgetLoginFailures({address, user});
  // DB_DONE cannot reach this RowOf, so its success text is not shown.
  if (result != DB_DONE)
    return SetLoginReply(client,
                         RowOf(result, u"",
                               {{DB_USER_NOT_FOUND, u"CODE_USER_NOT_FOUND", u"NOT REGISTERED USER"},
                                {DB_WRONG_PASSWORD, u"CODE_WRONG_PASSWORD", u"WRONG PASSWORD"}},
                               {u"FAIL", u"CODE_SYSTEM_ERROR", u"SYSTEM ERROR"}),
                         CString(), userId);
  // The page list changes on the project worker; its names are read there.
  auto names = std::make_shared<CString>();
  auto work = std::make_shared<std::function<void()>>([names] {
    CQMRProject *project = GetActiveProject();
    if (project == nullptr)
      return;
    CDataPageHandler &pages = project->GetPageHandler();
    qm::ScopedLock lock(pages.GetLock());
    for (const auto &page : pages.GetPageList()) {
      // "picture\Main.svg" becomes "Main.svg", the form in which the client gets its pages.
      CString name = page->szFileName;
      name.Replace(u"picture\\", u"");
      // Builds the inside of a JSON list, such as "Main.svg","Second.svg" with the quotes: each
      // name is escaped by itself, so the commas between them stay separators.
      if (!names->IsEmpty())
        *names += u',';
      *names += u'"' + CJsonBuilder::Escape(name) + u'"';
    }
  });
  if (!RunOnProjectWorker(work, kPageTimeout))
    names->Empty();
  // The names are already quoted and escaped, hence the true that goes with them and not with the
  // plain texts.
  SetJsonReply(client, u"OK", u"RESULT_OK", u"LOGIN COMPLETE",
               {{u"NAME", info.name},
                {u"ID", info.userId},
                {u"PROFILE_IMG", CString()},
                {u"INDEX_PICTURE", *names, true}});
  client.reply.cookie = LoginCookie(info.userId, OpenSession(info.userId));
}

// The client is logged out before the text is looked at, so the failing replies below carry the
// logged-out cookie too.
void CWebServer::OnLogout(WebClientStruct &client, const CString &parameters) {
  // The session's own user, read before its session closes.
  const CString sessionUser = GetCookieUserId(client.request.cookieLine);
  client.reply.cookie = kLogoutCookie;
  CloseSession(client.request.cookieLine);
  // The id counts when the text begins with it; a text that starts with another parameter is
  // treated as having none.
  const CString userId =
      parameters.Left(6) == u"userid" ? GetParameterValue(u"userid", parameters) : CString();
  const auto reply = [&](ResultRow row, const CString &shownName) {
    SetJsonReply(client, row.result, row.code, row.message,
                 {{u"NAME", shownName}, {u"ID", CString()}});
  };
  if (userId.IsEmpty())
    return reply({u"FAIL", u"CODE_USER_NOT_FOUND", u"USER ID IS EMPTY"}, u" ");
  // What ended is the cookie's session, whoever the text names: its own user is the one logged
  // out, in the log too. Without a session nothing ended, and no user's logout is logged.
  if (sessionUser == u"none")
    return reply({u"FAIL", u"CODE_LOGIN_REQUIRED", u"LOGIN REQUIRED"}, CString());
  CDBManager *database = GetDBManager();
  // The id from the session is passed, not the one in the text, which has served its purpose by
  // not being empty.
  const int result = database != nullptr ? database->GetConnector().LogoutUser(sessionUser) : 0;
  reply(RowOf(result, u"LOGOUT COMPLETE", {}, {u"FAIL", u"CODE_SYSTEM_ERROR", u"SYSTEM ERROR"}),
        CString());
}

// read.unknown is not looked at, so "other=1&picture=A" still sets page A.
void CWebServer::OnCookieValue(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"picture"}, false);
  const CString &page = read.values[0];
  CString line = client.request.cookieLine;
  line.Replace(u"Cookie:", u"");
  CString oldPage;
  // Without a page the new one is added behind the client's own text, which keeps its user and
  // session parts. With one, the line is rebuilt, as a second "picture:" would otherwise stand
  // beside the old.
  client.reply.cookie = line.Find(u"picture:") < 0
                            ? line + u" picture:" + page
                            : RebuildPictureCookie(client.request.cookieLine, &page, oldPage);
  SetJsonReply(client, u"OK", u"RESULT_OK", u"Cookie Add COMPLETE", {});
}

// The reply echoes the four parameters in success and failure alike; the description may be empty.
void CWebServer::OnAddDevice(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(
      parameters, {u"userid", u"devicename", u"devicekey", u"description"}, true);
  const CString &userId = read.values[0];
  const CString &name = read.values[1];
  const CString &key = read.values[2];
  const CString &description = read.values[3];
  const auto reply = [&](ResultRow row) {
    SetJsonReply(client, row.result, row.code, row.message,
                 {{u"USERID", userId},
                  {u"DEVICE_NAME", name},
                  {u"DEVICE_KEY", key},
                  {u"DESCRIPTION", description}});
  };
  if (read.unknown)
    return reply({u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER"});
  if (userId.IsEmpty() || name.IsEmpty() || key.IsEmpty())
    return reply({u"FAIL", u"CODE_EMPTY_PARAMETER", u"USER ID OR DEVICE NAME OR KEY IS EMPTY"});
  // The user named in the text has to be the one of the cookie's session: tom's cookie cannot add
  // a device for ann.
  if (GetCookieUserId(client.request.cookieLine) != userId)
    return reply({u"FAIL", u"CODE_LOGIN_REQUIRED", u"LOGIN REQUIRED"});
  CDBManager *database = GetDBManager();
  CQMRProject *project = Project();
  // The project's own system id names the tags of its pages: a device of that key would own
  // them, and its removal would remove them.
  if (database == nullptr || (project != nullptr && key == project->GetProjectName()))
    return reply({u"FAIL", u"CODE_EXIST_DEVICEKEY", u"EXIST DEVICEKEY"});
  const int result = database->AddSlaveDevice(userId, name, key, description);
  reply(RowOf(result, u"REGISTER DEVICE COMPLETE",
              {{DB_EXIST_DEVICE_KEY, u"CODE_EXIST_DEVICEKEY", u"EXIST DEVICEKEY"}, kSystemError}));
}

// The session shows who is asking; whether that user owns the device is left to the database,
// which answers DB_WRONG_DEVICE_OWNER.
void CWebServer::OnDeleteDevice(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"userid", u"devicekey"}, true);
  const CString &userId = read.values[0];
  const CString &key = read.values[1];
  const auto reply = [&](ResultRow row) {
    SetJsonReply(client, row.result, row.code, row.message,
                 {{u"USER_ID", userId}, {u"DEVICE_KEY", key}});
  };
  if (read.unknown)
    return reply({u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER"});
  if (userId.IsEmpty() || key.IsEmpty())
    return reply({u"FAIL", u"CODE_EMPTY_PARAMETER", u"USER ID OR DEVICEKEY IS EMPTY"});
  if (GetCookieUserId(client.request.cookieLine) != userId)
    return reply({u"FAIL", u"CODE_LOGIN_REQUIRED", u"LOGIN REQUIRED"});
  CDBManager *database = GetDBManager();
  const int result = database != nullptr ? database->DeleteSlaveDevice(userId, key) : 0;
  reply(RowOf(result, u"DELETE DEVICE COMPLETE",
              {{DB_DEVICE_NOT_FOUND, u"CODE_DEVICE_NOT_FOUND", u"DEVICE NOT FOUND"},
               {DB_WRONG_DEVICE_OWNER, u"CODE_WRONG_DEVICE_OWNER", u"DEVICE OWNER IS DIFFERENT"},
               kSystemError}));
  // Closes the caller's session alone; other sessions of the same user go on, unlike after a
  // withdrawal.
  if (result == DB_DONE) {
    client.reply.cookie = kLogoutCookie;
    CloseSession(client.request.cookieLine);
  }
}

// Unknown parameters are not refused here, so a userid sent along does no harm.
void CWebServer::OnAddVariable(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(
      parameters,
      {u"devicekey", u"mode", u"type", u"variable", u"value", u"history", u"description"}, false);
  const CString &key = read.values[0];
  const CString &mode = read.values[1];
  const CString &type = read.values[2];
  const CString &variable = read.values[3];
  const CString &value = read.values[4];
  // A copy, unlike the other values: it is normalised below, and the reply lambda, holding it by
  // reference, then shows the normalised text.
  CString history = read.values[5];
  const CString &description = read.values[6];
  const auto reply = [&](ResultRow row) {
    SetJsonReply(client, row.result, row.code, row.message,
                 {{u"DEVICE_KEY", key},
                  {u"MODE", mode},
                  {u"TYPE", type},
                  {u"VARIABLE", variable},
                  {u"VALUE", value},
                  {u"HISTORY", history},
                  {u"DESCRIPTION", description}});
  };
  // Stands before the normalising, so this refusal echoes history as sent, for example "TRUE".
  if (key.IsEmpty() || type.IsEmpty() || variable.IsEmpty())
    return reply(
        {u"FAIL", u"CODE_EMPTY_PARAMETER", u"DEVICEKEY, TYPE AND VAIRABLE PARAMETER NECESSARY"});
  // "TRUE" or " true " becomes "true"; anything else, such as "yes" or nothing, becomes "false".
  history.Trim();
  history.MakeLower();
  if (history != u"true")
    history = u"false";
  // Has to come before the database is used below: passing it means that the database is there and
  // the device is known.
  if (const ResultRow *refused = RefusalOf(CheckDeviceWrite(client, key, true)))
    return reply(*refused);
  CDBManager *database = GetDBManager();
  std::size_t held = 0;
  {
    // The inner scope gives the lock back before AddVariable is called.
    qm::ScopedLock lock(database->GetTagLock());
    if (const SlaveDeviceStruct *device = database->FindSlaveDevice(key))
      held = device->variables.size();
  }
  // Tested after the access check, so a client without the right to write gets that refusal first.
  // A device already at its limit gets the same row as a bad name.
  if (!IsWebVariableName(variable) || held >= kMaxDeviceVariables)
    return reply(kInvalidParameter);
  const int result =
      database->AddVariable(key, CString(), type, variable, value, mode, history, description);
  reply(RowOf(result, u"ADD VARIABLE COMPLETE",
              {{DB_EXIST_TAG, u"CODE_EXIST_VARIABLE", u"EXIST VARIABLE"}, kSystemError}));
}

// Same order of checks as for adding, except that an unknown parameter is refused. A dimension
// text in the name is accepted, as in "a[2]".
void CWebServer::OnDeleteVariable(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"devicekey", u"variable"}, true);
  const CString &key = read.values[0];
  const CString &variable = read.values[1];
  const auto reply = [&](ResultRow row) {
    SetJsonReply(client, row.result, row.code, row.message,
                 {{u"DEVICE_KEY", key}, {u"VARIABLE", variable}});
  };
  if (read.unknown)
    return reply(kInvalidParameter);
  if (key.IsEmpty() || variable.IsEmpty())
    return reply({u"FAIL", u"CODE_EMPTY_PARAMETER", u"DEVICEKEY AND VARIABLE IS NECESSARY"});
  if (const ResultRow *refused = RefusalOf(CheckDeviceWrite(client, key, true)))
    return reply(*refused);
  if (!IsWebVariableName(variable))
    return reply(kInvalidParameter);
  CDBManager *database = GetDBManager();
  const int result = database->DeleteVariable(key, variable);
  reply(RowOf(result, u"DELETE DEVICE COMPLETE",
              {{DB_TAG_NOT_FOUND, u"CODE_VARIABLE_NOUT_FOUND", u"VARIABLE NOT FOUND"},
               {DB_WRONG_SYSTEM_ID, u"CODE_WRONG_DEVICE", u"DEVICE KEY IS WRONG"},
               kSystemError}));
  // A removed variable logs the client out, as a removed device does; a failed removal leaves the
  // session alone.
  if (result == DB_DONE) {
    client.reply.cookie = kLogoutCookie;
    CloseSession(client.request.cookieLine);
  }
}

// One waiting key is enough to refuse, so a user's wait holds from any address and an address's
// wait for any user.
bool CWebServer::LoginRefused(std::initializer_list<CString> keys) {
  const auto now = m_sessionClock();
  for (const CString &key : keys) {
    // A lookup that adds nothing: clients that have not failed leave no entry behind.
    const auto found = m_loginFailures.find(key);
    // At the exact end of the wait the login is let through again.
    if (found != m_loginFailures.end() && now < found->second.refusedUntil)
      return true;
  }
  return false;
}

// Counts one failure for each key and, beyond the free ones, sets a wait that doubles with every
// further failure up to kLoginDelayLimit.
void CWebServer::CountLoginFailure(std::initializer_list<CString> keys) {
  CDBManager *database = GetDBManager();
  long long delay = kLoginDelaySeconds;
  if (database != nullptr) {
    const std::string text = qm::Utf16ToUtf8(database->GetConfiguration(u"WebLoginDelay").View());
    long long set = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), set);
    // The whole text has to be a number of at least 0. An empty text, "2s", "-1" or a number too
    // large for the type leaves the default in place.
    if (error == std::errc() && end == text.data() + text.size() && set >= 0)
      delay = std::min<long long>(set, kLoginDelayLimit);
  }
  const auto now = m_sessionClock();
  // Entries whose wait is over and that fail no more are dropped before the table grows far.
  if (m_loginFailures.size() > 4096)
    std::erase_if(m_loginFailures, [now](const auto &entry) {
      // Entries still within the free failures go as well, and their count starts anew with the
      // next failure.
      return entry.second.count <= kLoginFreeFailures || entry.second.refusedUntil < now;
    });
  for (const CString &key : keys) {
    LoginFailures &failures = m_loginFailures[key];
    // The cap keeps the count from growing without end; it lies far beyond the point where the
    // wait has reached its limit.
    failures.count = std::min(failures.count + 1, kLoginFreeFailures + 32);
    // The first failure past the free ones gives 0 and so the plain delay. With a delay of 2 the
    // waits run 2, 4, 8 seconds. Below 0 there is no wait yet, and a delay of 0 counts without
    // waiting.
    const int doublings = failures.count - kLoginFreeFailures - 1;
    if (doublings < 0 || delay == 0)
      continue;
    // From ten doublings on the limit is taken directly, which keeps the shift at 9 or less.
    const long long wait = doublings >= 10
                               ? kLoginDelayLimit
                               : std::min<long long>(delay << doublings, kLoginDelayLimit);
    failures.refusedUntil = now + std::chrono::seconds(wait);
  }
}

// Erasing a key without an entry does nothing, so a first login needs no test.
void CWebServer::ForgetLoginFailures(std::initializer_list<CString> keys) {
  for (const CString &key : keys)
    m_loginFailures.erase(key);
}
