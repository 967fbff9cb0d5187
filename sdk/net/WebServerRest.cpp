// Parameter items, JSON replies, the login cookie and the sessions of the REST paths.
#include "sdk/net/WebRest.h"
#include "sdk/net/WebServer.h"

#include "platform/Utf.h"
#include "sdk/core/PercentDecode.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>

// Values come back in the order of the keys, not of the items; an absent key leaves its value
// empty, and a repeated one keeps the last value.
RestParameters ReadRestParameters(const CString &text, std::initializer_list<const char16_t *> keys,
                                  bool refuseUnknown) {
  RestParameters read;
  read.values.resize(keys.size());
  int position = 0;
  for (;;) {
    CString item = text.Tokenize(u"&", position);
    if (position < 0)
      break;
    item.Trim();
    std::size_t index = 0;
    bool matched = false;
    for (const char16_t *key : keys) {
      const int length = static_cast<int>(std::char_traits<char16_t>::length(key));
      // This compares only the start of the item, and the first key that fits takes it. A key that
      // begins another one must therefore stand after it: with "id" before "idx", the item "idx=5"
      // goes to "id", where GetParameterValue finds a different name and stores an empty value.
      if (item.GetLength() >= length && item.Left(length) == key) {
        read.values[index] = CWebServer::GetParameterValue(key, item);
        matched = true;
        break;
      }
      ++index;
    }
    if (!matched && refuseUnknown) {
      read.unknown = true;
      break;
    }
  }
  return read;
}

// Cuts at the first "=", so "a=1=2" gives key "a" and value "1=2". Without "=" or with nothing
// before it the result is false, and key and value stay as they were.
bool SplitSingleParameter(const CString &text, CString &key, CString &value) {
  const int equals = text.Find(u'=');
  if (text.IsEmpty() || equals <= 0)
    return false;
  key = text.Left(equals);
  value = text.Mid(equals + 1);
  // Trimming comes before decoding, so blanks that were sent percent-encoded stay part of the
  // value.
  value.Trim();
  value = PercentDecode(value);
  return true;
}

void SetJsonReply(WebClientStruct &client, const char16_t *result, const char16_t *code,
                  const char16_t *message, std::initializer_list<RestMember> members) {
  CJsonBuilder json;
  json.AddValue(u"RESULT", result);
  json.AddValue(u"RESULT_CODE", code);
  // A null message leaves the member out of the reply instead of sending it empty.
  if (message != nullptr)
    json.AddValue(u"MESSAGE", message);
  for (const RestMember &member : members) {
    if (member.array)
      json.AddArray(member.name, member.value);
    else
      json.AddValue(member.name, member.value);
  }
  client.reply.SetText(json.GetJson(), kJsonType);
}

CString CWebServer::GetParameterValue(const CString &key, const CString &item) {
  const int equals = item.Find(u'=');
  if (item.IsEmpty() || equals <= 0)
    return CString();
  // The whole name has to match here, since ReadRestParameters compares only the beginning.
  if (item.Left(equals) != key)
    return CString();
  CString value = item.Mid(equals + 1);
  value.Trim();
  return PercentDecode(value);
}

namespace {

constexpr const char16_t *kSessionMarker = u"session";

// The token after the session marker's "session:" (a word of its own), up to a blank or ";".
CString SessionToken(const CString &line) {
  const CString marker = CString(kSessionMarker) + u":";
  int at = -1;
  // Goes on past hits inside a longer word: in "xsession:1 session:ab" the first is preceded by
  // "x", the second by a blank, so the token is "ab".
  for (int from = 0; (from = line.Find(marker, from)) >= 0; from += marker.GetLength()) {
    if (from == 0 || line[from - 1] == u' ' || line[from - 1] == u';') {
      at = from;
      break;
    }
  }
  if (at < 0)
    return CString();
  CString token = line.Mid(at + marker.GetLength());
  const int end = token.FindOneOf(u" ;");
  return end >= 0 ? token.Left(end) : token;
}

} // namespace

// With newPage "7", "Cookie: userid:kim logined:1 session:ab picture:3" becomes "userid:kim
// logined:1 session:ab picture:7" and oldPage "3". A null newPage drops the picture element. A
// line without "picture:" only loses its header name, and oldPage is not touched.
CString RebuildPictureCookie(const CString &cookieLine, const CString *newPage, CString &oldPage) {
  CString line = cookieLine;
  line.Replace(u"Cookie:", u"");
  if (line.Find(u"picture:") < 0)
    return line;
  std::vector<CString> pieces;
  int position = 0;
  for (;;) {
    CString piece = line.Tokenize(u": ", position);
    if (position < 0)
      break;
    pieces.push_back(piece.Trim());
  }
  CString rebuilt = line;
  // Each element's name takes the piece after it as its value.
  const auto next = [&pieces](std::size_t &i) {
    ++i;
    return i < pieces.size() ? pieces[i] : CString();
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i] == u"userid")
      rebuilt = u"userid:" + next(i);
    // next() may have moved i past the last piece, hence the bounds check before each further
    // comparison.
    if (i < pieces.size() && pieces[i] == u"logined")
      rebuilt += u" logined:" + next(i);
    if (i < pieces.size() && pieces[i] == kSessionMarker)
      rebuilt += CString(u" ") + kSessionMarker + u":" + next(i);
    if (i < pieces.size() && pieces[i] == u"picture") {
      oldPage = next(i);
      if (newPage != nullptr)
        rebuilt += u" picture:" + *newPage;
    }
  }
  return rebuilt;
}

std::chrono::steady_clock::duration CWebServer::SessionIdleLimit() const {
  long long hours = 0;
  if (CDBManager *database = GetDBManager()) {
    const std::string text = qm::Utf16ToUtf8(database->GetConfiguration(u"WebSessionHours").View());
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    // The whole text must be a number: "12h" stops at the "h" and falls back to kSessionHours, as
    // an empty text does.
    if (error != std::errc() || end != text.data() + text.size())
      hours = 0;
  }
  // Beyond a few years of hours the sum with a time point would overflow.
  if (hours <= 0 || hours > 100000)
    hours = kSessionHours;
  return std::chrono::hours(hours);
}

// The name in the cookie is only a claim; it counts when the session token belongs to the same
// user. Otherwise the answer is "none".
CString CWebServer::GetCookieUserId(const CString &cookieLine) {
  std::vector<CString> pieces;
  int position = 0;
  for (;;) {
    CString piece = cookieLine.Tokenize(u":", position);
    if (position < 0)
      break;
    pieces.push_back(piece.Trim());
  }
  std::size_t index = 0;
  while (index < pieces.size() && pieces[index] != u"userid")
    ++index;
  if (index + 1 >= pieces.size())
    return u"none";
  CString claimed = pieces[index + 1];
  // Pieces are split at ":" alone, so "userid:kim logined:1" yields "kim logined" here and the
  // next element's name has to be cut off.
  claimed.Replace(u"logined", u"");
  claimed.Trim();
  if (claimed.IsEmpty())
    return u"none";
  const CString token = SessionToken(cookieLine);
  const auto found = m_sessions.find(token);
  if (token.IsEmpty() || found == m_sessions.end() || found->second.userId != claimed)
    return u"none";
  const auto now = m_sessionClock();
  if (now - found->second.used > SessionIdleLimit()) {
    m_sessions.erase(found);
    return u"none";
  }
  // Each accepted lookup restarts the idle time, so a session in use does not expire.
  found->second.used = now;
  return claimed;
}

CString CWebServer::OpenSession(const CString &userId) {
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  CString token;
  for (const unsigned char byte : bytes) {
    // High half first: the byte 0x3f becomes "3f", and 16 bytes give a token of 32 digits.
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  std::vector<std::map<CString, Session>::iterator> held;
  for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it)
    if (it->second.userId == userId)
      held.push_back(it);
  // One session is dropped before one is added, which keeps a user at the limit; the one unused
  // for longest goes. The limit must be at least 1, or min_element could run on an empty list.
  if (held.size() >= kUserSessionLimit) {
    const auto oldest = std::min_element(
        held.begin(), held.end(), [](auto a, auto b) { return a->second.used < b->second.used; });
    m_sessions.erase(*oldest);
  }
  m_sessions[token] = Session{userId, m_sessionClock()};
  return token;
}

void CWebServer::CloseSession(const CString &cookieLine) {
  // A line without a token gives an empty key, which no session has, so nothing is erased.
  m_sessions.erase(SessionToken(cookieLine));
}

void CWebServer::CloseUserSessions(const CString &userId) {
  // Sessions are keyed by token, so finding a user's means going through the whole map.
  std::erase_if(m_sessions, [&userId](const auto &entry) { return entry.second.userId == userId; });
}

void CWebServer::CloseAllSessions() {
  m_sessions.clear();
}
