#include "sdk/net/LinkValues.h"

#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/core/TextConvert.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"

#include <cstring>
#include <memory>

namespace qm::link {

namespace {

std::string Narrow(const CString &text) {
  const std::unique_ptr<char[]> bytes(WideToAnsi(text));
  return bytes.get();
}

CString Wide(std::string_view text) {
  return AnsiToWide(std::string(text).c_str());
}

// The wire bytes of a tag's current value.
std::string ValueBytes(const DBDataStruct &tag) {
  std::string bytes;
  const auto *memory = static_cast<const unsigned char *>(tag.pValue);
  switch (tag.type) {
  case DEF_DOUBLE:
    bytes.assign(8, '\0');
    break;
  case DEF_STRING:
    return memory != nullptr ? Narrow(GetStringSlot(memory)) : std::string();
  case DEF_BOOL: {
    bytes.assign(4, '\0');
    if (memory != nullptr)
      PutInt32(reinterpret_cast<unsigned char *>(bytes.data()), memory[0] != 0 ? 1 : 0);
    return bytes;
  }
  default:
    bytes.assign(4, '\0');
    break;
  }
  // Other codes send the first bytes of their memory, as far as the memory reaches.
  const int size = GetDataTypeSize(tag.type);
  if (memory != nullptr && size > 0)
    std::memcpy(bytes.data(), memory, std::min<std::size_t>(bytes.size(), std::size_t(size)));
  return bytes;
}

// The value text that the tag write stores back into the same bits.
CString ValueText(std::int32_t type, std::string_view value) {
  const auto *at = reinterpret_cast<const unsigned char *>(value.data());
  switch (type) {
  case DEF_INT: {
    CString text;
    text.Format(u"%d", GetInt32(at));
    return text;
  }
  case DEF_FLOAT: {
    float number = 0;
    std::memcpy(&number, at, sizeof number);
    return qm::DoubleToShortestText(number);
  }
  case DEF_DOUBLE: {
    double number = 0;
    std::memcpy(&number, at, sizeof number);
    return qm::DoubleToShortestText(number);
  }
  case DEF_BOOL:
    return GetInt32(at) != 0 ? u"1" : u"0";
  default:
    return Wide(value);
  }
}

CString Formatted(const char16_t *format, const std::string &client) {
  CString message;
  message.Format(format, Wide(client).GetString());
  return message;
}

} // namespace

DBDataStruct *FindLinkTag(CDBManager &database, const CString &project, std::string_view word) {
  if (word.size() > kMaxWord)
    return nullptr;
  CString name = Wide(word);
  name.Trim();
  if (DBDataStruct *tag = database.FindTag(u"@" + name))
    return tag;
  return database.FindTag(u"@" + project + u"." + name);
}

LinkSubscription MakeSubscription(CDBManager *database, const CString &project,
                                  const SubscriptionRequest &request, const LinkReport &report) {
  LinkSubscription subscription;
  if (request.pageGiven)
    subscription.page = request.page;
  else
    report(u"error : recv data page.");
  if (request.periodGiven)
    subscription.period = request.period;
  else
    report(u"error : recv data period.");
  for (const std::string &word : request.names) {
    CString tagId;
    if (database != nullptr) {
      qm::ScopedLock lock(database->GetTagLock());
      if (const DBDataStruct *tag = FindLinkTag(*database, project, word))
        tagId = tag->tagId;
    }
    if (tagId.IsEmpty()) {
      CString message;
      message.Format(u"%s : Could not get DBObject pointer.",
                     Wide(std::string_view(word).substr(0, kMaxWord)).GetString());
      report(message);
    }
    subscription.tagIds.push_back(tagId);
  }
  return subscription;
}

bool PushSubscription(CDBManager &database, const LinkSubscription &subscription,
                      ValuePacketWriter &writer, const LinkReport &report) {
  std::int32_t index = 0;
  for (const CString &tagId : subscription.tagIds) {
    const std::int32_t position = index++;
    if (tagId.IsEmpty())
      continue;
    std::string name;
    std::string value;
    std::int32_t type = 0;
    {
      qm::ScopedLock lock(database.GetTagLock());
      const DBDataStruct *tag = database.FindTag(tagId);
      if (tag == nullptr)
        continue;
      name = Narrow(tag->variable);
      value = ValueBytes(*tag);
      type = tag->type;
    }
    if (name.empty())
      continue;
    if (name.size() > kMaxEntryName) {
      report(Formatted(u"%s:variable size too long.", name));
      name.resize(kMaxEntryName);
    }
    if (!ValuePacketWriter::Fits(ValuePacketWriter::EntrySize(name.size(), value.size()))) {
      report(Formatted(u"%s:variable size too long.", name));
      continue;
    }
    if (!writer.Add(position, name, type, value.data(), value.size()))
      return false;
  }
  return writer.Finish();
}

bool ApplyValueData(CDBManager *database, const std::vector<LinkSubscription> &subscriptions,
                    const std::string &client, const unsigned char *payload, std::size_t size,
                    const LinkReport &report) {
  if (size < 4)
    return true;
  const CString who = Wide(client);
  const std::int32_t page = GetInt32(payload);
  CString message;
  if (page < 0 || static_cast<std::size_t>(page) >= subscriptions.size()) {
    message.Format(u"[%s] Could not find request index. %d", who.GetString(), page);
    report(message);
    return true;
  }
  const LinkSubscription &subscription = subscriptions[static_cast<std::size_t>(page)];
  if (subscription.page != page) {
    message.Format(u"[%s] Request page is not equal. %d,%d", who.GetString(), subscription.page,
                   page);
    report(message);
    return true;
  }
  std::vector<ValueEntry> entries;
  switch (ReadValueEntries(payload, size, entries)) {
  case ValueDataCheck::NameTooLong:
    report(Formatted(u"[%s] variable size too long.", client));
    return false;
  case ValueDataCheck::Malformed:
    report(Formatted(u"[%s] Malformed value data.", client));
    return false;
  case ValueDataCheck::Ok:
    break;
  }
  if (database == nullptr)
    return true;
  qm::ScopedLock lock(database->GetTagLock());
  for (const ValueEntry &entry : entries) {
    DBDataStruct *tag = nullptr;
    if (entry.index >= 0 && static_cast<std::size_t>(entry.index) < subscription.tagIds.size()) {
      const CString &tagId = subscription.tagIds[static_cast<std::size_t>(entry.index)];
      if (!tagId.IsEmpty())
        tag = database->FindTag(tagId);
    }
    if (tag == nullptr) {
      message.Format(u"[%s] Could not find request data index. %d", who.GetString(), entry.index);
      report(message);
      continue;
    }
    const CString name = Wide(entry.name);
    if (name != tag->variable) {
      message.Format(u"[%s] Request variable name and response variable name is not equal. %s, %s",
                     who.GetString(), tag->variable.GetString(), name.GetString());
      report(message);
      continue;
    }
    if (entry.type != tag->type) {
      message.Format(u"[%s] Request variable type and response variable type is not equal. %s",
                     who.GetString(), tag->variable.GetString());
      report(message);
      continue;
    }
    if (entry.type < DEF_INT || entry.type > DEF_STRING) {
      report(Formatted(u"[%s] Unknown data type assigned.", client));
      continue;
    }
    database->SetTagElementValue(tag, ValueText(entry.type, entry.value), 0);
  }
  return true;
}

} // namespace qm::link
