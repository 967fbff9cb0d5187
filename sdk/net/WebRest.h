#pragma once
// What every REST handler shares: reading the parameter items of a path and writing the JSON
// reply into the connection record.
#include "platform/String.h"
#include "sdk/core/JsonBuilder.h"

#include <initializer_list>
#include <vector>

struct WebClientStruct;

inline constexpr const char16_t *kJsonType = u"application/json; charset=UTF-8";
// Reported when the project worker does not answer a page read in time.
inline constexpr const char16_t *kPageTimeout = u"timeout : qmrGetSvgPageClass function";

// One reply row of a path: "RESULT", "RESULT_CODE" and "MESSAGE".
struct ResultRow {
  const char16_t *result;
  const char16_t *code;
  const char16_t *message;
};

// The values of a path's keys, in key order, from an "&"-separated parameter text. An item
// goes to the first key it begins with; the last item of a key counts. With refuseUnknown an
// item that begins with no key ends the reading (unknown is set, the values read so far stay).
struct RestParameters {
  std::vector<CString> values;
  bool unknown = false;
};
RestParameters ReadRestParameters(const CString &text, std::initializer_list<const char16_t *> keys,
                                  bool refuseUnknown);

// The reply "RESULT", "RESULT_CODE", "MESSAGE" (left out when null) and then the members
// given, as JSON; an array member's value is its ready element text.
struct RestMember {
  const char16_t *name;
  CString value;
  bool array = false;
};
void SetJsonReply(WebClientStruct &client, const char16_t *result, const char16_t *code,
                  const char16_t *message, std::initializer_list<RestMember> members);

// The key and the decoded rest of a one-item parameter text ("page=..."): false when the text is
// empty, has no "=" or begins with one.
bool SplitSingleParameter(const CString &text, CString &key, CString &value);

// The login cookie of a request's cookie line ("Cookie:" removed) rebuilt around its page
// element: the user id, "logined" and the session element kept, the old page taken out into
// oldPage and, when newPage is given, " picture:" and it appended. A line without "picture:"
// comes back as it is.
CString RebuildPictureCookie(const CString &cookieLine, const CString *newPage, CString &oldPage);

// The logged-out login state that the logout, withdrawal and deletion replies set.
inline constexpr const char16_t *kLogoutCookie = u"userid:none logined:false";
