#include "sdk/db/FlatJsonObject.h"

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The readValue() depth of a flat object: the object, then its members' values. jsoncpp throws
// at the first value nested deeper, so no request body drives its recursion further.
constexpr int kFlatDepth = 2;

struct Member {
  std::size_t start = 0; // of the value, bytes into the text
  std::string name;
  const Json::Value *value = nullptr;
};

// The members of a text jsoncpp reads as an object of scalars, in the order written; false for
// any other text.
bool ReadJsonMembers(const std::string &utf8, Json::Value &root, std::vector<Member> &members) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder.settings_["stackLimit"] = kFlatDepth;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors))
      return false;
  } catch (const Json::Exception &) {
    return false;
  }
  if (!root.isObject())
    return false;
  for (auto member = root.begin(); member != root.end(); ++member) {
    if (member->isObject() || member->isArray())
      return false;
    members.push_back(
        {static_cast<std::size_t>(member->getOffsetStart()), member.name(), &*member});
  }
  // jsoncpp keeps members sorted by name.
  std::sort(members.begin(), members.end(),
            [](const Member &a, const Member &b) { return a.start < b.start; });
  return true;
}

void SplitPieces(const CString &text,
                 const std::function<bool(const CString &, const CString &)> &pair,
                 const std::function<void()> &malformed) {
  CString body = text;
  body.TrimLeft(u'{');
  body.TrimRight(u'}');
  body.Trim();
  int pos = 0;
  for (CString token = body.Tokenize(u",", pos); pos >= 0; token = body.Tokenize(u",", pos)) {
    token.Trim();
    const int colon = token.Find(u':');
    if (colon <= 0) {
      malformed();
      continue;
    }
    CString name = token.Left(colon);
    CString value = token.Mid(colon + 1);
    name.TrimRight(u'"');
    name.TrimLeft(u'"');
    value.TrimRight(u'"');
    value.TrimLeft(u'"');
    if (!pair(name, value))
      return;
  }
}

} // namespace

void ReadFlatObject(const CString &text,
                    const std::function<bool(const CString &, const CString &)> &pair,
                    const std::function<void()> &malformed) {
  const std::string utf8 = qm::ToUtf8(text);
  Json::Value root;
  std::vector<Member> members;
  if (!ReadJsonMembers(utf8, root, members))
    return SplitPieces(text, pair, malformed);
  for (const Member &member : members) {
    const Json::Value &value = *member.value;
    const CString written =
        value.isString()
            ? qm::FromUtf8(value.asString())
            : qm::FromUtf8(std::string_view(utf8).substr(
                  member.start, static_cast<std::size_t>(value.getOffsetLimit()) - member.start));
    if (!pair(qm::FromUtf8(member.name), written))
      return;
  }
}
