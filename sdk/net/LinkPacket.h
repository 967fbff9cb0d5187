#pragma once
// The packets of the device link, both sides: a 20-byte header ("quillmar", payload length,
// reserved 0, command; little-endian 32-bit integers) and its payload. Free data, the client's
// name, the subscription request text and the server's value data all take this form.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm::link {

inline constexpr char kMarker[8] = {'q', 'u', 'i', 'l', 'l', 'm', 'a', 'r'};
inline constexpr std::int32_t kExtr = 0x45585452;
inline constexpr std::int32_t kName = 0x4E414D45;
inline constexpr std::int32_t kRequ = 0x52455155;

inline constexpr std::size_t kHeaderSize = 20;
// The largest payload a packet may carry; a header announcing more is a receive error.
inline constexpr std::int32_t kMaxPayload = 10220;
// Value packets are built in a buffer of this size, header included.
inline constexpr std::size_t kValuePacketSize = 10240;
inline constexpr std::size_t kMaxEntryName = 128;
// Client names and subscription words hold at most this many bytes.
inline constexpr std::size_t kMaxWord = 63;
inline constexpr std::size_t kMaxSubscriptions = 256;
// A send that is not done by then breaks the connection.
inline constexpr int kSendLimitMs = 10000;

// Little-endian 32-bit access.
void PutInt32(unsigned char *at, std::int32_t value);
std::int32_t GetInt32(const unsigned char *at);

// The header and payload of one packet.
std::string BuildPacket(std::int32_t command, const void *payload, std::size_t size);

struct LinkPacket {
  bool marked = false; // the header began with the marker
  std::int32_t command = 0;
  // The payload with one zero byte after it (not counted in size()).
  std::vector<unsigned char> payload;
  std::size_t Size() const { return payload.empty() ? 0 : payload.size() - 1; }
};

// Receives into buffer at most size bytes, waiting for the first; 0 when the connection
// failed or was closed.
using LinkReceive = std::function<std::size_t(void *buffer, std::size_t size)>;

// Reads one whole packet: the header (also when it arrives in pieces), then the payload the
// header announces. False on a receive error: the connection failed or closed, or the length
// lies outside 0..kMaxPayload (nothing is allocated for it).
bool ReadPacket(const LinkReceive &receive, LinkPacket &packet);

// A subscription request: "page=N period=N " and one word per variable, each word followed
// by a blank; text after the last blank is ignored.
struct SubscriptionRequest {
  std::int32_t page = 0;
  std::int32_t period = 1000;
  bool pageGiven = false;
  bool periodGiven = false;
  std::vector<std::string> names;
};
SubscriptionRequest ParseSubscription(const unsigned char *text, std::size_t size);
// The leading decimal number of a text (optional sign), clamped to 32 bits; 0 without digits.
std::int32_t LeadingInt(std::string_view text);

// One entry of a value packet, as read from the wire.
struct ValueEntry {
  std::int32_t index = 0;
  std::string_view name;
  std::int32_t type = 0;
  std::string_view value;
};

enum class ValueDataCheck { Ok, NameTooLong, Malformed };

// Reads every entry after the page number; a packet is taken only when every entry is whole:
// its fields within the payload, a name of 1..kMaxEntryName bytes, and a value of the size its
// type has (4 for int, float, bool and other codes, 8 for double, any size for a string).
ValueDataCheck ReadValueEntries(const unsigned char *payload, std::size_t size,
                                std::vector<ValueEntry> &entries);

// Builds the value packets of one subscription: entries are added in order, and a full packet
// goes out through the sender before the next entry starts a new packet with the same page;
// Finish sends the last one.
class ValuePacketWriter {
public:
  // Sends the bytes of one whole packet; false stops the pass.
  using Sender = std::function<bool(const unsigned char *data, std::size_t size)>;

  ValuePacketWriter(std::int32_t page, Sender sender);
  // The bytes an entry of that name and value takes.
  static std::size_t EntrySize(std::size_t name, std::size_t value) { return 16 + name + value; }
  // Whether an entry of that size fits into an empty packet.
  static bool Fits(std::size_t entry) { return entry <= kValuePacketSize - kHeaderSize - 4; }
  // The bytes of an entry before its value size: index, name and type. An entry made of it
  // takes head.size() + 4 + value bytes.
  static std::string EntryHead(std::int32_t index, std::string_view name, std::int32_t type);
  // Whether an entry of that size fits into the packet being built, so adding sends nothing.
  bool HasRoom(std::size_t entry) const { return !m_open || m_size + entry <= kValuePacketSize; }
  // Where the next entry starts in its packet, once HasRoom said it fits.
  std::size_t NextEntryAt() const { return m_open ? m_size : kHeaderSize + 4; }
  // Adds an entry that Fits; false when a send failed.
  bool Add(std::int32_t index, std::string_view name, std::int32_t type, const void *value,
           std::size_t valueSize);
  // Adds the entry of an EntryHead and a value, as Add does.
  bool AddEntry(std::string_view head, const void *value, std::size_t valueSize);
  // Closes the packet being built and sends it; false when the send failed.
  bool ClosePacket();
  // The same, at the end of a pass.
  bool Finish() { return ClosePacket(); }

private:
  // Room for the next entry: sends a full packet and opens one; false when a send failed.
  bool MakeRoom(std::size_t entry);

  std::int32_t m_page;
  Sender m_sender;
  // The packet being built; adding an entry only copies its bytes.
  unsigned char m_bytes[kValuePacketSize];
  std::size_t m_size = 0;
  bool m_open = false;
};

} // namespace qm::link
