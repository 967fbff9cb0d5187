// Single values, page requests, picture values and the extension module's paths.
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/net/WebRest.h"
#include "sdk/net/WebServer.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/WebFileAccess.h"
#include "sdk/svg/SvgHandler.h"

#include <cstring>

namespace {

// The reply of a value service's result.
ResultRow RowOf(int result, const char16_t *success) {
  // Only 1 is a success. Callers start their result at 0, so a step that never ran, a missing page
  // or a missing database lands in the default case and answers UNKNOWN ERROR.
  switch (result) {
  case 1:
    return {u"OK", u"RESULT_OK", success};
  case 14:
    return {u"FAIL", u"CODE_VARIABLE_NOUT_FOUND", u"VARIABLE NOUT FOUND"};
  case 5:
    return {u"FAIL", u"CODE_SYSTEM_ERROR", u"SYSTEM ERROR"};
  default:
    return {u"FAIL", u"CODE_UNKNOWN_ERROR", u"UNKNOWN ERROR"};
  }
}

// The "/setvalue" reply of a write's result: a write may also find no data type for the text.
ResultRow SetRowOf(int result) {
  // This test has to come before RowOf, which has no case for 16 and would report it as an unknown
  // error.
  if (result == 16)
    return {u"FAIL", u"CODE_UNKNOWN_DATATYPE", u"UNKNOWN DATATYPE"};
  return RowOf(result, u"SETVALUE COMPLETE");
}

// The parameter is a copy, so trimming leaves the caller's text alone: " main.svg " gives
// "picture\main.svg".
CString PageFile(CString page) {
  page.Trim();
  return u"picture\\" + page;
}

// The content type of a page of the web folder by its extension.
const char16_t *PageType(const CString &name) {
  // Without a dot ReverseFind gives -1 and Mid(0) takes the whole name, so a page called just
  // "svg" would look like an extension. The tests below therefore ask for a dot as well. "a.b.SVG"
  // gives "svg".
  CString extension = name.Mid(name.ReverseFind(u'.') + 1);
  extension.MakeLower();
  if (name.ReverseFind(u'.') >= 0 && extension == u"svg")
    return u"image/svg+xml; charset=UTF-8";
  if (name.ReverseFind(u'.') >= 0 && extension == u"x3d")
    return u"model/x3d+xml; charset=UTF-8";
  return u"text/html; charset=UTF-8";
}

// The page name of a one-item "page=..." text; false when the reply is settled: left empty
// without an item, or the parameter error for another key.
bool ReadPageParameter(WebClientStruct &client, const CString &parameters, CString &name) {
  CString key;
  if (!SplitSingleParameter(parameters, key, name))
    return false;
  if (key == u"page")
    return true;
  SetJsonReply(client, u"FAIL", u"CODE_INVALID_PARAMETER", u"Invalid requestpage parameter", {});
  return false;
}

// The order of the names fixes the indexes that AnswerPageRead and AnswerGetValue use: 0 device
// key, 1 variable, 2 tag id, 3 page. Change them together.
RestParameters ReadGetValueParameters(const CString &parameters) {
  return ReadRestParameters(parameters, {u"devicekey", u"variable", u"tagid", u"page"}, true);
}

} // namespace

// Runs the work on the project's worker and waits for it, up to the REST wait limit. True means
// the work has run. False covers no project, a refused post, a timeout and a request that ended in
// a state other than Done. After a timeout the work may still run later, so it must own or share
// what it touches and not refer to the caller's locals.
bool CWebServer::RunOnProjectWorker(const std::shared_ptr<std::function<void()>> &work,
                                    const char16_t *timeoutText) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return false;
  // Requests no longer pending have no more need of their function, so their entries go. The
  // pending ones must stay, because the worker may still call them.
  std::erase_if(m_lateWork,
                [](const auto &late) { return late.second->GetState() != RequestState::Pending; });
  // On the worker's own thread a wait would block the very thread that has to run the work, so it
  // is called directly, as it is when there is no worker.
  if (!project->HasWorker() || project->IsWorkerThread()) {
    (*work)();
    return true;
  }
  auto completion = std::make_shared<RequestCompletion>();
  // The request carries only the raw pointer of the function. The shared pointer held by the
  // caller keeps it alive during the wait.
  if (!project->PostRequest(kRequestDatabaseWork, work.get(), nullptr, nullptr, nullptr, nullptr,
                            completion))
    return false;
  if (completion->GetEvent().Wait(m_nRestWaitLimit.load()) == qm::WaitResult::TimedOut) {
    // The request is still out with its raw pointer, so the list takes over a share of the
    // function and its completion. Without it the worker could call a destroyed function.
    m_lateWork.emplace_back(work, completion);
    Report(timeoutText);
    return false;
  }
  return completion->GetState() == RequestState::Done;
}

// Decides whether the client may write, by comparing the cookie's user with the owner of the
// addressed device. When no device is found for the key, or there is no key, as with a page write,
// a user id other than "none" is enough.
bool CWebServer::MayWrite(const WebClientStruct &client, const CString &deviceKey,
                          const CString &tagId) {
  CDBManager *database = GetDBManager();
  // With no database the check passes, and a device or tag write then ends with result 0 in
  // OnSetValue.
  if (database == nullptr || database->GetConfiguration(u"WebWriteLogin") == u"0")
    return true;
  const CString user = GetCookieUserId(client.request.cookieLine);
  if (user == u"none")
    return false;
  CString key = deviceKey;
  // The device key is cut out of a tag id of the form "@key.rest": for "@PLC1.temp" the dot is at
  // 5 and Mid(1, 4) gives "PLC1". No dot, or a dot right after the "@", leaves the key empty.
  if (key.IsEmpty() && tagId.GetLength() > 1 && tagId[0] == u'@') {
    const int dot = tagId.Find(u'.');
    key = dot > 1 ? tagId.Mid(1, dot - 1) : CString();
  }
  // The lock spans both the lookup and the read of the owner, since the device is reached through
  // a pointer into the database.
  qm::ScopedLock lock(database->GetTagLock());
  const SlaveDeviceStruct *device = key.IsEmpty() ? nullptr : database->FindSlaveDevice(key);
  return device == nullptr || device->owner == user;
}

// Picks one destination for the value, checks the right to write to it, then writes. A page write
// goes through AnswerAfterPageStep; device and tag writes are made directly and answered here.
void CWebServer::OnSetValue(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(
      parameters, {u"devicekey", u"variable", u"tagid", u"value", u"page"}, true);
  const CString &device = read.values[0];
  const CString &variable = read.values[1];
  const CString &tagId = read.values[2];
  const CString &value = read.values[3];
  const CString &page = read.values[4];
  // The texts are captured as copies and the client record comes in as an argument, so the page
  // branch can hand this lambda on without depending on locals of this call.
  const auto reply = [device, variable, tagId, value](WebClientStruct &record,
                                                      const ResultRow &row) {
    SetJsonReply(
        record, row.result, row.code, row.message,
        {{u"DEVICE_KEY", device}, {u"VARIABLE", variable}, {u"TAGID", tagId}, {u"VALUE", value}});
  };
  if (read.unknown)
    return reply(client, {u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER"});
  // The first complete address wins: device key with variable, then tag id, then variable with
  // page. A device key without a variable but with a tag id writes to the tag.
  const bool toDevice = !device.IsEmpty() && !variable.IsEmpty();
  const bool toTag = !toDevice && !tagId.IsEmpty();
  const bool toPage = !toDevice && !toTag && !variable.IsEmpty() && !page.IsEmpty();
  if (!toDevice && !toTag && !toPage)
    return reply(
        client, {u"FAIL", u"CODE_EMPTY_PARAMETER", u"DEVICE KEY, VARIABLE AND VALUE IS NECESSARY"});
  // Only the key of the chosen destination is passed, so an unused device key or tag id in the
  // request has no say in the check.
  if (!MayWrite(client, toDevice ? device : CString(), toTag ? tagId : CString()))
    return reply(client, {u"FAIL", u"CODE_LOGIN_REQUIRED", u"LOGIN REQUIRED"});
  if (toPage) {
    struct Write {
      CString file, variable, value;
      int result = 0;
    };
    // Both lambdas share this record: the step stores the result and the reply reads it, and it
    // lives as long as either of them.
    auto state = std::make_shared<Write>(Write{PageFile(page), variable, value});
    return AnswerAfterPageStep(
        client,
        [state] {
          // The project is looked up when the step runs, not captured earlier. If it or the page
          // is missing, the result stays 0.
          if (CQMRProject *project = GetActiveProject())
            if (CSvgHandler *document = project->GetPageHandler().GetPageClass(state->file))
              state->result = document->SetVariableValueByMap(state->variable, state->value);
        },
        [state, reply](WebClientStruct &record, bool ran) {
          reply(record, SetRowOf(ran ? state->result : 0));
        });
  }
  CDBManager *database = GetDBManager();
  int result = 0;
  if (toDevice && database != nullptr)
    result = database->SetSlaveValue(device, variable, value);
  else if (toTag && database != nullptr)
    result = database->Setvalue(tagId, value);
  reply(client, SetRowOf(result));
}

// Takes over the two kinds of page read when the project has a worker. True means the request was
// handled here. On false neither the hook nor the client's reply has been touched, so the caller
// can still treat it as unhandled.
bool CWebServer::AnswerPageRead(WebClientStruct &client, int kind, const CString &parameters) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || !project->HasWorker())
    return false;
  if (kind == kRestGetPictureValue) {
    CString key, name;
    // OnGetPictureValue tests the same key but writes an error for a wrong one. Testing first
    // keeps the reply untouched when this method declines.
    if (!SplitSingleParameter(parameters, key, name) || key != u"page")
      return false;
    CallDispatchHook(kind, client);
    OnGetPictureValue(client, parameters);
    return true;
  }
  if (kind != kRestGetValue)
    return false;
  const RestParameters read = ReadGetValueParameters(parameters);
  // What passes has a variable and a page but neither device key nor tag id, so AnswerGetValue is
  // bound to take its page branch.
  if (read.unknown || !read.values[0].IsEmpty() || !read.values[2].IsEmpty() ||
      read.values[1].IsEmpty() || read.values[3].IsEmpty())
    return false;
  CallDispatchHook(kind, client);
  AnswerGetValue(client, read);
  return true;
}

void CWebServer::OnGetValue(WebClientStruct &client, const CString &parameters) {
  AnswerGetValue(client, ReadGetValueParameters(parameters));
}

void CWebServer::AnswerGetValue(WebClientStruct &client, const RestParameters &read) {
  const CString &device = read.values[0];
  const CString &variable = read.values[1];
  const CString &tagId = read.values[2];
  const CString &page = read.values[3];
  // The type and the value go out only with a good read.
  const auto reply = [device, variable, tagId](WebClientStruct &record, int result,
                                               const CString &text, int code) {
    const ResultRow row = RowOf(result, u"GETVALUE COMPLETE");
    SetJsonReply(record, row.result, row.code, row.message,
                 {{u"DEVICE_KEY", device},
                  {u"VARIABLE", variable},
                  {u"TAGID", tagId},
                  {u"TYPE", result == 1 ? DataTypeCodeToName(code) : CString()},
                  {u"VALUE", result == 1 ? text : CString()}});
  };
  // Capturing by reference is fine here, as this lambda is called only before the method returns,
  // unlike the one above, which is handed on.
  const auto refuse = [&](const char16_t *code, const char16_t *message) {
    SetJsonReply(client, u"FAIL", code, message,
                 {{u"DEVICE_KEY", device},
                  {u"VARIABLE", variable},
                  {u"TAGID", tagId},
                  {u"TYPE", CString()},
                  {u"VALUE", CString()}});
  };
  if (read.unknown)
    return refuse(u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER");
  // Same precedence as in OnSetValue: device key with variable, then tag id, then variable with
  // page.
  const bool fromDevice = !device.IsEmpty() && !variable.IsEmpty();
  const bool fromTag = !fromDevice && !tagId.IsEmpty();
  const bool fromPage = !fromDevice && !fromTag && !variable.IsEmpty() && !page.IsEmpty();
  if (!fromDevice && !fromTag && !fromPage)
    return refuse(u"CODE_EMPTY_PARAMETER", u"DEVICE KEY, VARIABLE OR TAGID VALUE IS NECESSARY");
  if (fromPage) {
    struct Read {
      CString file, variable, text;
      int type = -1;
      int result = 0;
    };
    auto state = std::make_shared<Read>(Read{PageFile(page), variable, CString()});
    return AnswerAfterPageStep(
        client,
        [state] {
          // The output pointers aim into the shared record, which the step itself keeps alive.
          if (CQMRProject *project = GetActiveProject())
            if (CSvgHandler *document = project->GetPageHandler().GetPageClass(state->file))
              state->result =
                  document->GetVariableValueByMap(state->variable, &state->text, &state->type);
        },
        [state, reply](WebClientStruct &record, bool ran) {
          // If the step did not run, 0 is passed, and the reply then leaves type and value blank
          // whatever the record holds.
          reply(record, ran ? state->result : 0, state->text, state->type);
        });
  }
  CDBManager *database = GetDBManager();
  int result = 0;
  int code = -1;
  CString text;
  if (fromDevice && database != nullptr)
    result = database->GetSlaveValue(device, variable, text, code);
  else if (fromTag && database != nullptr)
    result = database->Getvalue(tagId, text, code);
  reply(client, result, text, code);
}

void CWebServer::OnRequestPage(WebClientStruct &client, const CString &parameters) {
  CString name;
  if (!ReadPageParameter(client, parameters, name))
    return;
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  // The file access keeps the name inside the web folder: ".." and roots find no page.
  const CString text = LoadWebPageText(project, u"\\web\\" + name);
  // The type follows the requested name, not the loaded text.
  client.reply.SetText(text, PageType(name));
}

void CWebServer::OnGetPictureValue(WebClientStruct &client, const CString &parameters) {
  CString name;
  if (!ReadPageParameter(client, parameters, name))
    return;
  struct Read {
    CString file, values;
    // Tells a page without values from a page that was not found; both would leave the text empty.
    bool found = false;
  };
  auto state = std::make_shared<Read>(Read{u"picture\\" + name, CString()});
  AnswerAfterPageStep(
      client,
      [state] {
        if (CQMRProject *project = GetActiveProject())
          if (CSvgHandler *document = project->GetPageHandler().GetPageClass(state->file)) {
            state->values = document->GetPictureValue();
            state->found = true;
          }
      },
      [state](WebClientStruct &record, bool ran) {
        // The project is fetched again because this runs after the step, and the time fields need
        // it. Testing "ran" before "found" means the record is read only after a completed step.
        CQMRProject *project = GetActiveProject();
        if (project == nullptr || !ran || !state->found)
          return SetJsonReply(record, u"FAIL", u"CODE_INVALID_PAGE", u"Invalid page", {});
        project->GetCurrentTime();
        CJsonBuilder json;
        json.AddValue(u"RESULT", u"OK");
        json.AddValue(u"RESULT_CODE", u"RESULT_OK");
        json.AddValue(u"MESSAGE", u"GETPICTURE VALUE COMPLETE");
        json.AddValue(u"TIME_FORMAT", project->IsSystemTimeMode() ? u"SYS" : u"SIM");
        json.AddValue(u"TIME", project->FormatCurrentTime());
        json.AddArray(u"VALUES", state->values);
        record.reply.SetText(json.GetJson(), kJsonType);
      });
}

// The mutex is held through the call and the copying, so calls to the module run one at a time and
// its reply is taken over before the next call starts. Without an entry the client's reply stays
// as it was.
void CWebServer::OnExtensionRequest(WebClientStruct &client, const CString &parameters) {
  std::lock_guard lock(m_extensionMutex);
  if (m_extensionEntry == nullptr)
    return;
  // Zeroed first, so a field the module leaves alone is null and the reply keeps its present value
  // for it.
  QmrWebExtensionReply reply{};
  m_extensionEntry(&reply, client.restPath.GetString(), parameters.GetString());
  // The length must be positive before the cast, since a negative one would turn into a huge size.
  // The body is copied by length, so it may contain zero bytes.
  if (reply.body != nullptr && reply.bodyLength > 0) {
    const auto length = static_cast<std::size_t>(reply.bodyLength);
    client.reply.body.assign(reply.body, reply.body + length);
    client.reply.bodyLength = static_cast<std::int64_t>(length);
  }
  if (reply.contentType != nullptr)
    client.reply.contentType = reply.contentType;
  if (reply.status != nullptr)
    client.reply.status = reply.status;
  if (reply.cookie != nullptr)
    client.reply.cookie = reply.cookie;
}
