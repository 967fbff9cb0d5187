#include "sdk/net/LinkValues.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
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

// The wire bytes of a tag's current value, in a buffer kept from value to value.
struct WireValue {
  unsigned char fixed[8];
  std::string text;
  const void *data = nullptr;
  std::size_t size = 0;
};

void ReadWireValue(const LinkPushCache::Entry &entry, WireValue &value) {
  const auto *memory = static_cast<const unsigned char *>(entry.tag->pValue);
  if (entry.type == DEF_STRING) {
    value.text.clear();
    if (memory != nullptr) {
      qm::AppendUtf16ToUtf8(value.text, ViewStringSlot(memory));
      // The text goes out as far as its first zero character, as a C string would.
      if (const void *zero = std::memchr(value.text.data(), 0, value.text.size()))
        value.text.resize(
            static_cast<std::size_t>(static_cast<const char *>(zero) - value.text.data()));
    }
    value.data = value.text.data();
    value.size = value.text.size();
    return;
  }
  value.data = value.fixed;
  value.size = entry.type == DEF_DOUBLE ? 8 : 4;
  std::memset(value.fixed, 0, sizeof value.fixed);
  if (memory == nullptr)
    return;
  if (entry.type == DEF_BOOL)
    PutInt32(value.fixed, memory[0] != 0 ? 1 : 0);
  else
    std::memcpy(value.fixed, memory, entry.copy);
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

// Looks the subscription's ids up again and keeps their records and wire names. The caller
// holds the tag lock.
void RefreshPushCache(CDBManager &database, LinkSubscription &subscription) {
  LinkPushCache &cache = subscription.pushCache;
  cache.entries.assign(subscription.tagIds.size(), LinkPushCache::Entry());
  cache.heads.clear();
  for (std::size_t k = 0; k < subscription.tagIds.size(); ++k) {
    const CString &tagId = subscription.tagIds[k];
    const DBDataStruct *tag = tagId.IsEmpty() ? nullptr : database.FindTag(tagId);
    if (tag == nullptr)
      continue;
    std::string name = Narrow(tag->variable);
    if (name.empty())
      continue;
    LinkPushCache::Entry &entry = cache.entries[k];
    entry.tag = tag;
    entry.type = tag->type;
    if (name.size() > kMaxEntryName) {
      entry.tooLong = Formatted(u"%s:variable size too long.", name);
      name.resize(kMaxEntryName);
    }
    // Other codes send the first bytes of their memory, as far as the memory reaches.
    const int memorySize = GetDataTypeSize(tag->type);
    const std::size_t wireSize = tag->type == DEF_DOUBLE ? 8 : 4;
    entry.copy = memorySize > 0
                     ? static_cast<std::uint32_t>(std::min(wireSize, std::size_t(memorySize)))
                     : 0;
    const std::string head =
        ValuePacketWriter::EntryHead(static_cast<std::int32_t>(k), name, tag->type);
    entry.headAt = static_cast<std::uint32_t>(cache.heads.size());
    entry.headSize = static_cast<std::uint32_t>(head.size());
    cache.heads += head;
  }
  cache.tagMapStamp = database.GetTagMapStamp();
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

bool PushSubscription(CDBManager &database, LinkSubscription &subscription,
                      ValuePacketWriter &writer, const LinkReport &report) {
  const std::size_t count = subscription.tagIds.size();
  std::vector<CString> reports;
  WireValue value;
  std::size_t next = 0;
  while (next < count) {
    bool full = false;
    {
      // The lock is held while one packet is built, never while it is sent.
      qm::ScopedLock lock(database.GetTagLock());
      if (subscription.pushCache.tagMapStamp != database.GetTagMapStamp() ||
          subscription.pushCache.entries.size() != count)
        RefreshPushCache(database, subscription);
      for (; next < count; ++next) {
        const LinkPushCache::Entry &entry = subscription.pushCache.entries[next];
        if (entry.tag == nullptr)
          continue;
        ReadWireValue(entry, value);
        const std::string_view head(subscription.pushCache.heads.data() + entry.headAt,
                                    entry.headSize);
        const std::size_t size = head.size() + 4 + value.size;
        if (!ValuePacketWriter::Fits(size)) {
          if (!entry.tooLong.IsEmpty())
            reports.push_back(entry.tooLong);
          // The name as it stands in the head, after index and length.
          reports.push_back(Formatted(u"%s:variable size too long.",
                                      std::string(head.substr(8, head.size() - 12))));
          continue;
        }
        if (!writer.HasRoom(size)) {
          full = true;
          break;
        }
        if (!entry.tooLong.IsEmpty())
          reports.push_back(entry.tooLong);
        writer.AddEntry(head, value.data, value.size);
      }
    }
    for (const CString &message : reports)
      report(message);
    reports.clear();
    if (full && !writer.ClosePacket())
      return false;
  }
  return writer.Finish();
}

bool PushSubscriptions(CDBManager &database, std::vector<LinkSubscription> &subscriptions,
                       const LinkSend &send, const LinkReport &report) {
  for (LinkSubscription &subscription : subscriptions) {
    ValuePacketWriter writer(subscription.page, send, kPushBatchBytes);
    if (!PushSubscription(database, subscription, writer, report))
      return false;
  }
  return true;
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
