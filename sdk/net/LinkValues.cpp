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
      // The text goes out as far as its first zero character, as a C string would; no other
      // character has a zero byte in UTF-8.
      const std::u16string_view text = ViewStringSlot(memory);
      qm::AppendUtf16ToUtf8(value.text, text.substr(0, text.find(u'\0')));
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
  else if (entry.copy == 4) // the common sizes copy inline
    std::memcpy(value.fixed, memory, 4);
  else if (entry.copy == 8)
    std::memcpy(value.fixed, memory, 8);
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

// Forgets the packets from the index on, and their bytes.
void DropPackets(LinkPushCache &cache, std::size_t from) {
  if (from >= cache.packets.size())
    return;
  cache.wire.resize(cache.packets[from].at);
  cache.packets.resize(from);
}

// The bytes of a pass's first packets, up to the index: wire may still hold the last pass's
// packets after them.
std::size_t MadeBytes(const LinkPushCache &cache, std::size_t packets) {
  return packets < cache.packets.size() ? cache.packets[packets].at : cache.wire.size();
}

// The two reports of an entry that fits no packet.
void ReportLeftOut(const LinkPushCache::Entry &entry, std::string_view head,
                   std::vector<CString> &reports) {
  if (!entry.tooLong.IsEmpty())
    reports.push_back(entry.tooLong);
  // The name as it stands in the head, after index and length.
  reports.push_back(
      Formatted(u"%s:variable size too long.", std::string(head.substr(8, head.size() - 12))));
}

std::string_view HeadOf(const LinkPushCache &cache, const LinkPushCache::Entry &entry) {
  return std::string_view(cache.heads.data() + entry.headAt, entry.headSize);
}

constexpr std::size_t kFetchAhead = 4;

// Writes a text value that is ASCII and as long as the one it replaces straight over it, as
// most texts are. False for any other value, perhaps with some of its bytes written: the
// caller writes the value whole.
bool RewriteAsciiText(LinkPushCache &cache, const LinkPushCache::Entry &entry) {
  if (entry.type != DEF_STRING || entry.tag->pValue == nullptr)
    return false;
  std::u16string_view text = ViewStringSlot(entry.tag->pValue);
  text = text.substr(0, text.find(u'\0'));
  if (text.size() != entry.valueSize)
    return false;
  char *at = cache.wire.data() + entry.valueAt;
  for (const char16_t c : text) {
    if (c >= 0x80)
      return false;
    *at++ = static_cast<char>(c);
  }
  return true;
}

// Writes the current values over a packet of the last pass. False, with part of it written,
// when an entry's value no longer has the size it was laid out with, or an entry left out
// before fits now: the packet must be built anew.
bool RewritePacket(LinkPushCache &cache, std::size_t index, WireValue &value,
                   std::vector<CString> &reports) {
  const LinkPushCache::Packet &packet = cache.packets[index];
  for (std::size_t k = packet.first; k < packet.end; ++k) {
    // The records and their values lie apart in memory, and reading them is most of the pass:
    // they are fetched a few entries ahead.
    if (k + 2 * kFetchAhead < packet.end)
      if (const DBDataStruct *ahead = cache.entries[k + 2 * kFetchAhead].tag)
        __builtin_prefetch(&ahead->pValue);
    if (k + kFetchAhead < packet.end)
      if (const DBDataStruct *ahead = cache.entries[k + kFetchAhead].tag)
        __builtin_prefetch(ahead->pValue);
    const LinkPushCache::Entry &entry = cache.entries[k];
    if (entry.tag == nullptr)
      continue;
    if (entry.placed && entry.tooLong.IsEmpty() && RewriteAsciiText(cache, entry))
      continue;
    ReadWireValue(entry, value);
    if (!entry.placed) {
      if (ValuePacketWriter::Fits(entry.headSize + 4 + value.size))
        return false;
      ReportLeftOut(entry, HeadOf(cache, entry), reports);
      continue;
    }
    if (value.size != entry.valueSize)
      return false;
    if (!entry.tooLong.IsEmpty())
      reports.push_back(entry.tooLong);
    // Fixed sizes copy inline; they are most of the entries.
    char *at = cache.wire.data() + entry.valueAt;
    if (value.size == 4)
      std::memcpy(at, value.data, 4);
    else if (value.size == 8)
      std::memcpy(at, value.data, 8);
    else
      std::memcpy(at, value.data, value.size);
  }
  // The packet ended where the next entry that goes out had no room; that must hold still.
  const std::size_t size = MadeBytes(cache, index + 1) - packet.at;
  for (std::size_t k = packet.end; k < cache.entries.size(); ++k) {
    const LinkPushCache::Entry &entry = cache.entries[k];
    if (entry.tag == nullptr)
      continue;
    ReadWireValue(entry, value);
    const std::size_t entrySize = entry.headSize + 4 + value.size;
    if (ValuePacketWriter::Fits(entrySize))
      return size + entrySize > kValuePacketSize;
  }
  return true;
}

// Builds the packet that starts at entry first onto the end of wire, as far as it has room.
// False when no entry from first on goes out, so no packet was made.
bool BuildPacket(LinkPushCache &cache, std::size_t &first, ValuePacketWriter &writer,
                 WireValue &value, std::vector<CString> &reports) {
  const std::size_t at = cache.wire.size();
  std::size_t k = first;
  bool made = false;
  for (; k < cache.entries.size(); ++k) {
    LinkPushCache::Entry &entry = cache.entries[k];
    entry.placed = false;
    if (entry.tag == nullptr)
      continue;
    ReadWireValue(entry, value);
    const std::string_view head = HeadOf(cache, entry);
    const std::size_t size = head.size() + 4 + value.size;
    if (!ValuePacketWriter::Fits(size)) {
      ReportLeftOut(entry, head, reports);
      continue;
    }
    if (!writer.HasRoom(size))
      break;
    if (!entry.tooLong.IsEmpty())
      reports.push_back(entry.tooLong);
    entry.placed = true;
    entry.valueAt = static_cast<std::uint32_t>(at + writer.NextEntryAt() + head.size() + 4);
    entry.valueSize = static_cast<std::uint32_t>(value.size);
    writer.AddEntry(head, value.data, value.size);
    made = true;
  }
  // The writer hands the closed packet to wire at once.
  writer.ClosePacket();
  if (made)
    cache.packets.push_back({at, first, k});
  first = k;
  return made;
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

bool PushSubscription(CDBManager &database, LinkSubscription &subscription, const LinkSend &send,
                      const LinkReport &report) {
  LinkPushCache &cache = subscription.pushCache;
  const std::size_t count = subscription.tagIds.size();
  // Packets are built one at a time, each appended to wire as it closes.
  ValuePacketWriter writer(subscription.page,
                           [&cache](const unsigned char *data, std::size_t size) {
                             cache.wire.append(reinterpret_cast<const char *>(data), size);
                             return true;
                           });
  std::vector<CString> reports;
  WireValue value;
  std::size_t next = 0;
  std::size_t packet = 0;
  std::size_t sent = 0;
  // Set when the tag records were looked up again after the pass had made packets: those
  // packets' entries are the old records', so the next pass builds every packet anew.
  bool stale = false;
  while (next < count) {
    {
      // The lock is held while one packet is made, never while it is sent.
      qm::ScopedLock lock(database.GetTagLock());
      if (cache.tagMapStamp != database.GetTagMapStamp() || cache.entries.size() != count) {
        stale = packet > 0;
        RefreshPushCache(database, subscription);
        DropPackets(cache, packet);
      }
      if (packet < cache.packets.size() && !RewritePacket(cache, packet, value, reports)) {
        reports.clear();
        DropPackets(cache, packet);
      }
      if (packet < cache.packets.size())
        next = cache.packets[packet++].end;
      else if (BuildPacket(cache, next, writer, value, reports))
        ++packet;
    }
    for (const CString &message : reports)
      report(message);
    reports.clear();
    const std::size_t made = MadeBytes(cache, packet);
    if (made - sent >= kPushBatchBytes) {
      if (!send(reinterpret_cast<const unsigned char *>(cache.wire.data()) + sent, made - sent)) {
        // The connection breaks; nothing of this pass's layout is worth keeping.
        DropPackets(cache, 0);
        return false;
      }
      sent = made;
    }
  }
  const std::size_t made = MadeBytes(cache, packet);
  if (sent < made &&
      !send(reinterpret_cast<const unsigned char *>(cache.wire.data()) + sent, made - sent)) {
    DropPackets(cache, 0);
    return false;
  }
  if (stale)
    DropPackets(cache, 0);
  return true;
}

bool PushSubscriptions(CDBManager &database, std::vector<LinkSubscription> &subscriptions,
                       const LinkSend &send, const LinkReport &report) {
  for (LinkSubscription &subscription : subscriptions)
    if (!PushSubscription(database, subscription, send, report))
      return false;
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
