// Value packages, device events, history and the dashboard's table queries over REST.
#include "platform/File.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/db/FlatJsonObject.h"
#include "sdk/net/WebRest.h"
#include "sdk/net/WebServer.h"
#include "sdk/project/QMRProject.h"

namespace {

// The device key of a tag id "@key.name", empty for another form.
CString DeviceKeyOfTag(const CString &tagId) {
  // The shortest form with both a "@" and a character behind it has two characters; the length
  // test also keeps tagId[0] from reading an empty string.
  if (tagId.GetLength() < 2 || tagId[0] != u'@')
    return CString();
  // "@K1.x" has its dot at 3, so Mid(1, 2) gives "K1". "@.x" has it at 1 and "@K1" has none, and
  // both give an empty key.
  const int dot = tagId.Find(u'.');
  return dot > 1 ? tagId.Mid(1, dot - 1) : CString();
}

// Makes one quoted JSON element for lists that are joined by hand and handed on as ready JSON; raw
// text there could break the array.
CString JsonString(const CString &text) {
  return u'"' + CJsonBuilder::Escape(text) + u'"';
}

// The parameters of a dashboard request (table, page, option, ...); false for no such request.
bool ReadDashboardParameters(const CString &parameters, int kind, RestParameters &read) {
  // The names are read in the order listed, and AddDashboardMembers picks the values by that
  // position, so a name moved or inserted here must be moved there too.
  switch (kind) {
  case kRestTableSearch:
    read = ReadRestParameters(parameters, {u"tableName", u"pageNo", u"option"}, true);
    break;
  case kRestColumnSearch:
    read = ReadRestParameters(parameters, {u"tableName"}, true);
    break;
  case kRestTableDataDelete:
    read = ReadRestParameters(parameters, {u"tableName", u"targetVal"}, true);
    break;
  // The false lets extra parameters pass, such as color=red beside the three names. The table
  // requests pass true, and a name outside their list marks the request as unknown.
  case kRestAddValue:
    read = ReadRestParameters(parameters, {u"tagitem", u"type", u"option"}, false);
    break;
  // These requests take no parameters: whatever came along is ignored and read.values stays empty
  // until the caller resizes it.
  case kRestShowTableAll:
  case kRestShowTableHistory:
  case kRestPictureList:
    break;
  default:
    return false;
  }
  return true;
}

// The dashboard reply's own members for the request; false when the database refused it.
bool AddDashboardMembers(CJsonBuilder &json, int kind, const RestParameters &read,
                         const CString &user, CDBManager &database, CQMRProject *project,
                         WebClientStruct &client) {
  CDBConnector &connector = database.GetConnector();
  // Taken for every kind, even those that read no parameter, so the caller must have resized
  // values to three entries first.
  const CString &table = read.values[0];
  switch (kind) {
  case kRestTableSearch: {
    if (connector.SelectTable(table) != 1)
      return false;
    // Copied at once because SelectUserTable below puts its own result in the same place:
    // GetQueryResult gives the column names here and the column count afterwards.
    const CString columns = database.GetQueryResult();
    // The user goes along so that the database can choose or refuse by who asks; a refusal drops
    // the whole reply.
    if (database.SelectUserTable(user, table, read.values[2]) != 1)
      return false;
    const std::vector<CString> rows = connector.GetTableRows();
    CString count;
    count.Format(u"%d", static_cast<int>(rows.size()));
    json.AddValue(u"ROWCOUNT", count);
    json.AddValue(u"LOGIN", user);
    json.AddValue(u"COLUMNCOUNT", database.GetQueryResult());
    json.AddArray(u"COLUMNNAME", columns);
    // The row members count from one, so two rows become ROW1 and ROW2, and ROWCOUNT tells the
    // client where to stop.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      CString name;
      name.Format(u"ROW%d", static_cast<int>(i + 1));
      json.AddArray(name, rows[i]);
    }
    break;
  }
  case kRestColumnSearch:
    if (connector.SelectTable(table) != 1)
      return false;
    json.AddArray(u"VALUES", database.GetQueryResult());
    break;
  case kRestTableDataDelete:
    // A deletion without a condition would empty the table.
    if (read.values[1].IsEmpty() || database.DeleteTableRow(user, table, read.values[1]) != 1)
      return false;
    json.AddArray(u"VALUES", CString());
    break;
  case kRestShowTableAll:
    // The flag picks which tables are listed: false gives the general ones, true in the next case
    // the history tables.
    if (connector.GetTableList(user, false) != 1)
      return false;
    json.AddArray(u"DATABASE", database.GetQueryResult());
    json.AddValue(u"LOGIN", user);
    json.AddArray(u"PICTURE", CString());
    break;
  case kRestShowTableHistory:
    if (connector.GetTableList(user, true) != 1)
      return false;
    json.AddArray(u"VALUES", database.GetQueryResult());
    break;
  case kRestAddValue: {
    // Trim changes the string it is called on and read is const, hence the copies. " @P.t " is
    // stored as "@P.t", so blanks around a name make no second favourite.
    CString item = read.values[0];
    CString type = read.values[1];
    CString chart = read.values[2];
    if (database.SetFavorite(user, item.Trim(), type.Trim(), chart.Trim()) != 1)
      return false;
    json.AddArray(u"VALUES", CString());
    break;
  }
  case kRestPictureList: {
    CString page;
    CString line = client.request.cookieLine;
    line.Replace(u"Cookie:", u"");
    // The page that the cookie carried is handed out once.
    if (line.Find(u"picture:") >= 0)
      client.reply.cookie = RebuildPictureCookie(client.request.cookieLine, nullptr, page);
    CString pictures;
    // Without a project the list stays empty and the request still succeeds. Each name is quoted
    // on its own because AddArray below receives the elements already joined by commas.
    if (project != nullptr)
      for (const CString &name : qm::FindFiles(project->GetProjectPath() + u"web\\*.svg")) {
        if (!pictures.IsEmpty())
          pictures += u',';
        pictures += JsonString(name);
      }
    json.AddValue(u"GET_PICTURE", page);
    json.AddValue(u"LOGIN", user);
    json.AddArray(u"PICTURE", pictures);
    break;
  }
  default:
    return false;
  }
  return true;
}

} // namespace

// Refuses bad parameters and overlong lists before the database is asked, then turns the
// database's result into one reply. One unknown tag fails the whole package.
void CWebServer::OnGetValuePackage(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"tagid"}, true);
  const CString &list = read.values[0];
  if (read.unknown)
    return SetJsonReply(client, u"FAIL", u"CODE_INVALID_ID", u"INVALID TAGID",
                        {{u"VALUES", CString()}});
  if (list.IsEmpty())
    return SetJsonReply(client, u"FAIL", u"CODE_EMPTY_PARAMETER", u"TAGLIST PARAM IS NECESSARY",
                        {{u"VALUES", CString()}});
  // The reply grows with every id listed, a repeated one too: one request asks for no more
  // than a page shows.
  int ids = 0;
  // Position turns negative when no token is left. A run of blanks and commas yields no empty
  // token, so "@P.a, ,,@P.on" counts as two ids. The loop ends at one past the limit, so a huge
  // list is not counted through.
  for (int position = 0; ids <= kPackageTagLimit;) {
    list.Tokenize(u" ,", position);
    if (position < 0)
      break;
    ++ids;
  }
  if (ids > kPackageTagLimit)
    return SetJsonReply(client, u"FAIL", u"CODE_INVALID_ID", u"INVALID TAGID",
                        {{u"VALUES", CString()}});
  CDBManager *database = GetDBManager();
  CString values;
  const int result = database != nullptr ? database->GetValuePackage(list, values) : 0;
  // The true marks values as ready JSON, so VALUES is an array in these replies, while the
  // refusals above send it as an empty string.
  const auto reply = [&](const char16_t *outcome, const char16_t *code, const char16_t *message) {
    SetJsonReply(client, outcome, code, message, {{u"VALUES", values, true}});
  };
  switch (result) {
  case DB_DONE:
    return reply(u"OK", u"RESULT_OK", u"GETVALUE COMPLETE");
  case DB_TAG_NOT_FOUND:
    return reply(u"FAIL", u"CODE_VARIABLE_NOT_FOUND", u"VARIABLE NOT FOUND");
  case DB_SYSTEM_ERROR:
    return reply(u"FAIL", u"CODE_SYSTEM_ERROR", u"SYSTEM ERROR");
  default:
    return reply(u"FAIL", u"CODE_UNKNOWN_ERROR", u"UNKNOWN ERROR");
  }
}

// Checks the package and writes it in two passes over the same text: the first asks for the right
// to each device, the second, in the database, writes.
void CWebServer::OnSetValuePackage(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"tagid_list"}, true);
  const CString &set = read.values[0];
  if (read.unknown)
    return SetJsonReply(client, u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER", {});
  if (set.IsEmpty())
    return SetJsonReply(client, u"FAIL", u"CODE_EMPTY_PARAMETER", u"TAGLIST PARAM IS NECESSARY",
                        {});
  // Every pair passes the write rule before any is written.
  DeviceWrite check = DeviceWrite::Allowed;
  ReadFlatObject(
      set,
      [&](const CString &name, const CString &) {
        const DeviceWrite pair = CheckDeviceWrite(client, DeviceKeyOfTag(name), false);
        // Only a refusal is stored, so a later allowed pair cannot clear it: with "@P.a[1]"
        // allowed and "@K1.x" owned by another user, the package is refused whichever comes first.
        if (pair != DeviceWrite::Allowed)
          check = pair;
        // Returning false ends the reading. A missing login stops it at once; after another
        // refusal the reading goes on, and the last refusal found is the one reported.
        return pair != DeviceWrite::LoginRequired;
      },
      [] {});
  if (const ResultRow *refused = RefusalOf(check))
    return SetJsonReply(client, refused->result, refused->code, refused->message, {});
  CDBManager *database = GetDBManager();
  CString errors;
  const int result = database != nullptr ? database->SetValuePackage(set, errors) : 0;
  if (result == DB_DONE)
    return SetJsonReply(client, u"OK", u"RESULT_OK", u"GETVALUE COMPLETE", {});
  // A FAIL here doesn't mean that nothing was written: pairs with a known tag keep their new
  // values, and MESSAGE carries the database's text about the others.
  CJsonBuilder json;
  json.AddValue(u"RESULT", u"FAIL");
  json.AddValue(u"RESULT_CODE", u"CODE_UNKNOWN_ERROR");
  json.AddValue(u"MESSAGE", errors);
  client.reply.SetText(json.GetJson(), kJsonType);
}

void CWebServer::OnSetDeviceValueGetEvent(WebClientStruct &client, const CString &parameters) {
  const RestParameters read = ReadRestParameters(parameters, {u"device_event"}, true);
  const CString &set = read.values[0];
  if (read.unknown)
    return SetJsonReply(client, u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER", {});
  if (set.IsEmpty())
    return SetJsonReply(client, u"FAIL", u"CODE_EMPTY_PARAMETER",
                        u"DEVICE_VALUE PARAM IS NECESSARY", {});
  // The device named by the first pair; when that pair is no device key, the database
  // answers without writing.
  CString key;
  bool named = false;
  ReadFlatObject(
      set,
      [&](const CString &name, const CString &value) {
        // Returning false after one pair means that the key must come first. In
        // {"x":"3","devicekey":"K1"} the first name is x, so named stays false and the check gets
        // an empty key.
        named = name == u"devicekey";
        key = value;
        return false;
      },
      [] {});
  const DeviceWrite check = CheckDeviceWrite(client, named ? key : CString(), false);
  if (const ResultRow *refused = RefusalOf(check))
    return SetJsonReply(client, refused->result, refused->code, refused->message, {});
  CDBManager *database = GetDBManager();
  CString events;
  const int result = database != nullptr ? database->SetDeviceEventValue(set, events) : 0;
  // On success events is already a joined list of JSON objects and goes into the array unquoted.
  if (result == DB_DONE)
    return SetJsonReply(client, u"OK", u"RESULT_OK", nullptr, {{u"EVENT", events, true}});
  // On failure events holds plain error text, so it is quoted to form one array element. Empty
  // text is left out, which gives an empty array instead of one with an empty string.
  SetJsonReply(client, u"FAIL", u"CODE_UNKNOWN_ERROR", nullptr,
               {{u"EVENT", events.IsEmpty() ? CString() : JsonString(events), true}});
}

void CWebServer::OnGetHistoricalData(WebClientStruct &client, const CString &parameters) {
  const RestParameters read =
      ReadRestParameters(parameters, {u"tagid", u"duration", u"endtime"}, true);
  const CString &tagId = read.values[0];
  const CString &duration = read.values[1];
  CString end = read.values[2];
  if (read.unknown)
    return SetJsonReply(client, u"FAIL", u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER", {});
  if (tagId.IsEmpty() || duration.IsEmpty() || end.IsEmpty())
    return SetJsonReply(client, u"FAIL", u"CODE_EMPTY_PARAMETER",
                        u"TAGID, STARTTIME OR ENDTIME VALUE IS NECESSARY", {});
  // From here on a refusal names the tag and carries an empty VALUES array; the parameter refusals
  // above have neither member.
  const auto fail = [&](const char16_t *code, const char16_t *message) {
    SetJsonReply(client, u"FAIL", code, message, {{u"TAGID", tagId}, {u"VALUES", CString(), true}});
  };
  // An end that names no time would select by an undefined time.
  if (end != u"0" && ParseHistoryTime(end) == 0)
    return fail(u"CODE_INVALID_PARAMETER", u"INVALID PARAMETER");
  CDBManager *database = GetDBManager();
  CQMRProject *project = Project();
  CString rows;
  // An end of "0" stands for the project's present time. At 100 s a duration of 60 reaches back to
  // 40 s, so rows at 41, 70 and 100 s are read and one at 39 s is not.
  const int result = database != nullptr ? database->ReadHistory(tagId, duration, end, rows) : 0;
  switch (result) {
  case DB_DONE:
    // TIME_FORMAT tells the client how to take the row times: SYS when the project runs on system
    // time, SIM in other modes and also without a project.
    return SetJsonReply(
        client, u"OK", u"RESULT_OK", u"GETHISTORICAL DATA COMPLETE",
        {{u"TIME_FORMAT", project != nullptr && project->IsSystemTimeMode() ? u"SYS" : u"SIM"},
         {u"TAGID", tagId},
         {u"VALUES", rows, true}});
  case DB_TAG_NOT_FOUND:
    return fail(u"CODE_VARIABLE_NOUT_FOUND", u"VARIABLE NOUT FOUND");
  case DB_SYSTEM_ERROR:
    return fail(u"CODE_SYSTEM_ERROR", u"SYSTEM ERROR");
  default:
    return fail(u"CODE_UNKNOWN_ERROR", u"UNKNOWN ERROR");
  }
}

void CWebServer::OnDashboardRequest(WebClientStruct &client, const CString &parameters, int kind) {
  RestParameters read;
  // For a kind that is no dashboard request the reply is left as it was.
  if (!ReadDashboardParameters(parameters, kind, read))
    return;
  // Each kind reads between none and three values. The resize fills up with empty strings, so the
  // indexes 0 to 2 used below and in AddDashboardMembers exist for every kind.
  read.values.resize(3);
  if (read.unknown)
    return SetJsonReply(client, u"FAIL", u"CODE_INVALID_PARAMETER", u"TABLE NOT FOUND", {});
  const bool needsTable =
      kind == kRestTableSearch || kind == kRestColumnSearch || kind == kRestTableDataDelete;
  if (needsTable && read.values[0].IsEmpty())
    return SetJsonReply(client, u"FAIL", u"CODE_EMPTY_PARAMETER", u"TABLE NOT FOUND", {});
  // Without a valid session the id comes back as "none", which is refused below and also shown as
  // LOGIN in that reply.
  const CString user = GetCookieUserId(client.request.cookieLine);
  const auto failed = [&] {
    SetJsonReply(client, u"Failed", u"RESULT_Failed", u"DASHBOARD ERROR",
                 {{u"LOGIN", user}, {u"VALUES", CString(), true}});
  };
  CDBManager *database = GetDBManager();
  if (user == u"none" || database == nullptr)
    return failed();
  // The OK members go in first, before the outcome is known. If a member cannot be added, this
  // half-built object is dropped and failed() writes the reply from scratch.
  CJsonBuilder json;
  json.AddValue(u"RESULT", u"OK");
  json.AddValue(u"RESULT_CODE", u"RESULT_OK");
  json.AddValue(u"MESSAGE", u"DASHBOARD COMPLETE");
  if (!AddDashboardMembers(json, kind, read, user, *database, Project(), client))
    return failed();
  client.reply.SetText(json.GetJson(), kJsonType);
}
