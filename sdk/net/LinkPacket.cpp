/*
 * Turns packets into bytes and back. BuildPacket and ReadPacket handle a whole packet, the latter
 * through a receive callback that may deliver it in pieces. ParseSubscription and ReadValueEntries
 * then take payloads apart, while ValuePacketWriter gathers entries in one fixed buffer and passes
 * each full packet to its sender. Lengths from the wire are checked before they are used to
 * allocate or to read.
 */
#include "sdk/net/LinkPacket.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace qm::link {

void PutInt32(unsigned char *at, std::int32_t value) {
  // Shifting the unsigned bits makes the byte order independent of the machine: 3 becomes 03 00 00
  // 00.
  const auto bits = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k)
    at[k] = static_cast<unsigned char>(bits >> (8 * k));
}

std::int32_t GetInt32(const unsigned char *at) {
  std::uint32_t bits = 0;
  for (int k = 3; k >= 0; --k)
    bits = (bits << 8) | at[k];
  return static_cast<std::int32_t>(bits);
}

namespace {

void PutHeader(unsigned char *at, std::int32_t command, std::size_t size) {
  std::memcpy(at, kMarker, sizeof kMarker);
  PutInt32(at + 8, static_cast<std::int32_t>(size));
  PutInt32(at + 12, 0);
  PutInt32(at + 16, command);
}

// Receives exactly size bytes; false when the connection fails first.
bool ReceiveAll(const LinkReceive &receive, unsigned char *at, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    // A stream may deliver less than asked, so the rest is requested until the count is full.
    const std::size_t bytes = receive(at + got, size - got);
    if (bytes == 0)
      return false;
    got += bytes;
  }
  return true;
}

} // namespace

std::string BuildPacket(std::int32_t command, const void *payload, std::size_t size) {
  std::string bytes(kHeaderSize + size, '\0');
  auto *at = reinterpret_cast<unsigned char *>(bytes.data());
  PutHeader(at, command, size);
  if (size > 0)
    std::memcpy(at + kHeaderSize, payload, size);
  return bytes;
}

bool ReadPacket(const LinkReceive &receive, LinkPacket &packet) {
  unsigned char header[kHeaderSize];
  if (!ReceiveAll(receive, header, kHeaderSize))
    return false;
  const std::int32_t length = GetInt32(header + 8);
  // Checked before the assign below: a header announcing 10221 bytes is refused with the payload
  // untouched.
  if (length < 0 || length > kMaxPayload)
    return false;
  packet.marked = std::memcmp(header, kMarker, sizeof kMarker) == 0;
  packet.command = GetInt32(header + 16);
  // The extra byte stays zero, so text in the payload can be read as a C string.
  packet.payload.assign(static_cast<std::size_t>(length) + 1, 0);
  return ReceiveAll(receive, packet.payload.data(), static_cast<std::size_t>(length));
}

std::int32_t LeadingInt(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  constexpr long long top = std::numeric_limits<std::int32_t>::max();
  // On overflow from_chars leaves value at 0, so the error is tested along with the bound. A
  // negative number may reach one further: -99999999999 becomes -2147483648. Without digits value
  // also stays 0, which is then the result.
  if (error == std::errc::result_out_of_range || value > top)
    value = top + (negative ? 1 : 0);
  return static_cast<std::int32_t>(negative ? -value : value);
}

SubscriptionRequest ParseSubscription(const unsigned char *text, std::size_t size) {
  SubscriptionRequest request;
  const std::string_view all(reinterpret_cast<const char *>(text), size);
  std::size_t start = 0;
  int number = 0;
  // A word counts only once its blank is found, so in "page=2 period=500 a b" the b is left out.
  // Two blanks in a row give an empty word, which as a name keeps its place in the list.
  for (std::size_t blank = all.find(' '); blank != std::string_view::npos;
       start = blank + 1, blank = all.find(' ', start), ++number) {
    const std::string_view word = all.substr(start, blank - start);
    if (number == 0) {
      request.pageGiven = word.substr(0, 5) == "page=";
      if (request.pageGiven)
        request.page = LeadingInt(word.substr(5));
    } else if (number == 1) {
      request.periodGiven = word.substr(0, 7) == "period=";
      if (request.periodGiven)
        request.period = LeadingInt(word.substr(7));
    } else {
      request.names.emplace_back(word);
    }
  }
  return request;
}

namespace {

// The value size a type code carries on the wire; -1 for a string (any size).
int WireValueSize(std::int32_t type) {
  switch (type) {
  case 2:
    return 8;
  case 4:
    return -1;
  default:
    return 4;
  }
}

} // namespace

// Starts behind the 4-byte page number. The entries are views into payload and hold only while it
// lives. After a failure the list still has the entries read before the bad one, so the caller
// must go by the result.
ValueDataCheck ReadValueEntries(const unsigned char *payload, std::size_t size,
                                std::vector<ValueEntry> &entries) {
  entries.clear();
  std::size_t at = 4;
  // Each field is checked against what is left before it is read.
  const auto take32 = [&](std::int32_t &out) {
    // The sizes are unsigned: without the first test size - at could wrap to a huge number.
    if (size < at || size - at < 4)
      return false;
    out = GetInt32(payload + at);
    at += 4;
    return true;
  };
  while (at < size) {
    ValueEntry entry;
    std::int32_t nameLength = 0;
    if (!take32(entry.index) || !take32(nameLength))
      return ValueDataCheck::Malformed;
    // Tested before the bounds, so a length of 129 gives NameTooLong even if the payload ends
    // earlier.
    if (nameLength > static_cast<std::int32_t>(kMaxEntryName))
      return ValueDataCheck::NameTooLong;
    if (nameLength < 1 || size - at < static_cast<std::size_t>(nameLength))
      return ValueDataCheck::Malformed;
    entry.name = std::string_view(reinterpret_cast<const char *>(payload + at),
                                  static_cast<std::size_t>(nameLength));
    at += static_cast<std::size_t>(nameLength);
    std::int32_t valueSize = 0;
    if (!take32(entry.type) || !take32(valueSize))
      return ValueDataCheck::Malformed;
    const int expected = WireValueSize(entry.type);
    if (valueSize < 0 || (expected >= 0 && valueSize != expected) ||
        size - at < static_cast<std::size_t>(valueSize))
      return ValueDataCheck::Malformed;
    entry.value = std::string_view(reinterpret_cast<const char *>(payload + at),
                                   static_cast<std::size_t>(valueSize));
    at += static_cast<std::size_t>(valueSize);
    entries.push_back(entry);
  }
  return ValueDataCheck::Ok;
}

ValuePacketWriter::ValuePacketWriter(std::int32_t page, Sender sender)
    : m_page(page), m_sender(std::move(sender)) {}

std::string ValuePacketWriter::EntryHead(std::int32_t index, std::string_view name,
                                         std::int32_t type) {
  // Three integers and the name: for "a" 13 bytes, with the index at 0, the length at 4, the name
  // at 8 and the type at 9.
  std::string head(12 + name.size(), '\0');
  auto *at = reinterpret_cast<unsigned char *>(head.data());
  PutInt32(at, index);
  PutInt32(at + 4, static_cast<std::int32_t>(name.size()));
  std::memcpy(at + 8, name.data(), name.size());
  PutInt32(at + 8 + name.size(), type);
  return head;
}

bool ValuePacketWriter::ClosePacket() {
  if (!m_open)
    return true;
  // Cleared before the send, so a packet that failed is not sent again by a later Finish.
  m_open = false;
  // The header is written last because the payload length is known only now.
  PutHeader(m_bytes, kRequ, m_size - kHeaderSize);
  return m_sender(m_bytes, m_size);
}

// With 10200 bytes used, an entry of 120 would end at 10320, past 10240, so the packet goes out
// and a new one opens. The room is not checked again after that, so the entry must pass Fits.
bool ValuePacketWriter::MakeRoom(std::size_t entry) {
  if (!HasRoom(entry) && !ClosePacket())
    return false;
  if (m_open)
    return true;
  std::memset(m_bytes, 0, kHeaderSize);
  PutInt32(m_bytes + kHeaderSize, m_page);
  m_size = kHeaderSize + 4;
  m_open = true;
  return true;
}

bool ValuePacketWriter::Add(std::int32_t index, std::string_view name, std::int32_t type,
                            const void *value, std::size_t valueSize) {
  return AddEntry(EntryHead(index, name, type), value, valueSize);
}

bool ValuePacketWriter::AddEntry(std::string_view head, const void *value, std::size_t valueSize) {
  // The 4 are the value size field: a 100-byte name with an int takes 112 + 4 + 4 = 120 bytes.
  const std::size_t entry = head.size() + 4 + valueSize;
  if (!MakeRoom(entry))
    return false;
  unsigned char *at = m_bytes + m_size;
  std::memcpy(at, head.data(), head.size());
  PutInt32(at + head.size(), static_cast<std::int32_t>(valueSize));
  if (valueSize > 0)
    std::memcpy(at + head.size() + 4, value, valueSize);
  m_size += entry;
  return true;
}

} // namespace qm::link
