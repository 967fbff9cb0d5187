/*
 * Checks the wire format from both ends: packets built here are compared byte for byte with
 * expected strings, and hand-made bytes are fed to the readers. Feed plays the connection for
 * ReadPacket, while a lambda that collects packets plays it for ValuePacketWriter. Header and the
 * support helpers build the expected bytes apart from the code under test, so a mistake in
 * BuildPacket or the writer cannot hide in the expectation.
 */
#include "sdk/net/LinkPacket.h"

#include "tests/support/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace qm::link;
using qm::test::LinkInt32;
using qm::test::LinkValuePayload;

// Takes numbers because the expected bytes contain zeros, at which a plain string literal would
// end when turned into a std::string.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values)
    bytes += static_cast<char>(value);
  return bytes;
}

// The length is whatever the caller claims, so it can disagree with the bytes that follow. The
// marker must have at least 8 characters, since exactly 8 are read.
std::string Header(const char *marker, std::int32_t length, std::int32_t command) {
  return std::string(marker, 8) + LinkInt32(length) + LinkInt32(0) + LinkInt32(command);
}

// Hands out the bytes in the given pieces, then reports the end of the connection.
class Feed {
public:
  Feed(std::string bytes, std::vector<std::size_t> pieces = {})
      : m_bytes(std::move(bytes)), m_pieces(std::move(pieces)) {}
  // The callback points back at this Feed, which must outlive it.
  LinkReceive Receive() {
    return [this](void *buffer, std::size_t size) -> std::size_t {
      ++calls;
      // Once the bytes have run out this is 0, the value ReadPacket takes for a lost connection. A
      // piece larger than the request is cut to it, and its remainder is not carried into the next
      // call.
      std::size_t take = std::min(size, m_bytes.size() - m_at);
      if (m_piece < m_pieces.size())
        take = std::min(take, m_pieces[m_piece++]);
      std::memcpy(buffer, m_bytes.data() + m_at, take);
      m_at += take;
      return take;
    };
  }
  int calls = 0;

private:
  std::string m_bytes;
  std::vector<std::size_t> m_pieces;
  std::size_t m_at = 0;
  std::size_t m_piece = 0;
};

TEST(LinkPacket, FreeDataOfThreeBytesIsTwentyThreeBytesOnTheWire) {
  const std::string packet = BuildPacket(kExtr, "xyz", 3);
  // Integers go out lowest byte first, so the command 0x45585452 appears as 52 54 58 45. With the
  // 8-byte marker, three integers of 4 and "xyz" that makes 23 bytes.
  EXPECT_EQ(packet, std::string("quillmar") + Bytes({3, 0, 0, 0, 0, 0, 0, 0}) +
                        Bytes({0x52, 0x54, 0x58, 0x45}) + "xyz");
  EXPECT_EQ(packet.size(), 23u);
  EXPECT_EQ(BuildPacket(kName, "ab", 2).substr(16), Bytes({0x45, 0x4D, 0x41, 0x4E}) + "ab");
  EXPECT_EQ(BuildPacket(kRequ, "", 0).substr(16), Bytes({0x55, 0x51, 0x45, 0x52}));
}

TEST(LinkPacket, TheReaderTakesWholePacketsAndRefusesBadLengthsBeforeAllocating) {
  struct Case {
    const char *label;
    std::string bytes;
    std::vector<std::size_t> pieces;
    bool read;
    bool marked;
    std::string payload;
  };
  // 23 bytes in all, which the cut cases below shorten: 19 bytes end inside the header, 22 inside
  // the payload.
  const std::string abc = Header("quillmar", 3, kExtr) + "abc";
  // The pieces 5, 9 and 6 add up to the 20 header bytes, and 1 and 2 to the payload. A wrong
  // marker does not fail the read; it only leaves marked false. For the refused cases the marked
  // and payload columns are not compared.
  const Case cases[] = {
      {"whole", abc, {}, true, true, "abc"},
      {"header in three pieces", abc, {5, 9, 6, 1, 2}, true, true, "abc"},
      {"capital marker", Header("QUILLMAR", 3, kExtr) + "abc", {}, true, false, "abc"},
      {"empty payload", Header("quillmar", 0, kName), {}, true, true, ""},
      {"largest payload",
       Header("quillmar", kMaxPayload, kExtr) + std::string(kMaxPayload, 'p'),
       {},
       true,
       true,
       std::string(kMaxPayload, 'p')},
      {"length 10221", Header("quillmar", kMaxPayload + 1, kExtr) + "abc", {}, false, true, ""},
      {"length -1", Header("quillmar", -1, kExtr) + "abc", {}, false, true, ""},
      {"header cut", abc.substr(0, 19), {}, false, true, ""},
      {"peer gone mid-payload", abc.substr(0, 22), {}, false, true, ""},
  };
  for (const Case &c : cases) {
    Feed feed(c.bytes, c.pieces);
    LinkPacket packet;
    EXPECT_EQ(ReadPacket(feed.Receive(), packet), c.read) << c.label;
    if (c.read) {
      EXPECT_EQ(packet.marked, c.marked) << c.label;
      // The last element is the added zero byte, so it is left out here and checked on its own
      // below.
      EXPECT_EQ(std::string(packet.payload.begin(), packet.payload.end() - 1), c.payload)
          << c.label;
      EXPECT_EQ(packet.payload.back(), 0) << c.label;
    }
  }
  for (std::int32_t length : {kMaxPayload + 1, -1, 0x7FFFFFFF}) {
    Feed feed(Header("quillmar", length, kExtr) + "abc");
    LinkPacket packet;
    EXPECT_FALSE(ReadPacket(feed.Receive(), packet));
    // The packet is new, so a capacity of 0 shows that no memory was taken for the announced
    // length, not even for 0x7FFFFFFF.
    EXPECT_EQ(packet.payload.capacity(), 0u) << length;
    // Feed hands over the whole header in one call, so a second call would mean that the payload
    // was being read.
    EXPECT_EQ(feed.calls, 1) << "nothing read past the header";
  }
}

TEST(LinkPacket, SubscriptionWordsEndAtBlanks) {
  struct Case {
    const char *text;
    std::int32_t page, period;
    bool pageGiven, periodGiven;
    std::vector<std::string> names;
  };
  // The first two words are used up by their position even when their key is wrong: "pg=3" leaves
  // page at 0 and "per=1" leaves period at 1000, and neither becomes a name. Numbers stop at the
  // first other character, so "-4x" is -4, and 99999999999 is clamped to 2147483647.
  const Case cases[] = {
      {"page=0 period=100 a b ", 0, 100, true, true, {"a", "b"}},
      {"page=2 period=500 a b", 2, 500, true, true, {"a"}},
      {"pg=3 period=250 x ", 0, 250, false, true, {"x"}},
      {"page=3 per=1 ", 3, 1000, true, false, {}},
      {"page=3 period=250  x ", 3, 250, true, true, {"", "x"}},
      {"page=-4x period=99999999999 ", -4, 2147483647, true, true, {}},
      {"", 0, 1000, false, false, {}},
  };
  for (const Case &c : cases) {
    const SubscriptionRequest request =
        ParseSubscription(reinterpret_cast<const unsigned char *>(c.text), std::strlen(c.text));
    EXPECT_EQ(request.page, c.page) << c.text;
    EXPECT_EQ(request.period, c.period) << c.text;
    EXPECT_EQ(request.pageGiven, c.pageGiven) << c.text;
    EXPECT_EQ(request.periodGiven, c.periodGiven) << c.text;
    EXPECT_EQ(request.names, c.names) << c.text;
  }
}

std::string F32(float value) {
  return qm::test::LinkBits(value);
}
std::string F64(double value) {
  return qm::test::LinkBits(value);
}

// Covers the codes 0 to 4 and, with 9, one that has no case of its own and so travels as four
// bytes. All seven entries are small enough to share one packet, which goes out only at Finish.
TEST(LinkPacket, AValuePacketOfEveryTypeIsWrittenAsTheWireHasIt) {
  std::vector<std::string> packets;
  ValuePacketWriter writer(5, [&](const unsigned char *data, std::size_t size) {
    packets.emplace_back(reinterpret_cast<const char *>(data), size);
    return true;
  });
  const std::int32_t one = 1, zero = 0, seven = 7, other = 0x11223344;
  const float f = 1.5f;
  const double d = -2.25;
  writer.Add(0, "i", 0, &seven, 4);
  writer.Add(1, "f", 1, &f, 4);
  writer.Add(2, "d", 2, &d, 8);
  writer.Add(3, "on", 3, &one, 4);
  writer.Add(4, "off", 3, &zero, 4);
  writer.Add(5, "s", 4, "abc", 3);
  writer.Add(6, "x", 9, &other, 4);
  ASSERT_TRUE(writer.Finish());
  const std::string payload = LinkValuePayload(5, {{0, "i", 0, LinkInt32(7)},
                                                   {1, "f", 1, F32(1.5f)},
                                                   {2, "d", 2, F64(-2.25)},
                                                   {3, "on", 3, LinkInt32(1)},
                                                   {4, "off", 3, LinkInt32(0)},
                                                   {5, "s", 4, "abc"},
                                                   {6, "x", 9, LinkInt32(0x11223344)}});
  ASSERT_EQ(packets.size(), 1u);
  // The length in the header counts the page number and the entries but not the header's own 20
  // bytes.
  EXPECT_EQ(packets[0], Header("quillmar", std::int32_t(payload.size()), kRequ) + payload);

  // The same bytes go back through the reader, so writer and reader are held to one format.
  std::vector<ValueEntry> entries;
  const auto *bytes = reinterpret_cast<const unsigned char *>(payload.data());
  ASSERT_EQ(ReadValueEntries(bytes, payload.size(), entries), ValueDataCheck::Ok);
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[5].name, "s");
  EXPECT_EQ(entries[5].value, "abc");
  EXPECT_EQ(entries[2].value, F64(-2.25));
}

TEST(LinkPacket, AFullPacketGoesOutAndTheNextStartsWithTheSamePage) {
  std::vector<std::string> packets;
  ValuePacketWriter writer(3, [&](const unsigned char *data, std::size_t size) {
    packets.emplace_back(reinterpret_cast<const char *>(data), size);
    return true;
  });
  // Each entry takes 120 bytes, and the first starts at 24, behind header and page. So 85 entries
  // fit, ending at 10224, and the 200 go out as packets of 85, 85 and 30.
  const std::string name(100, 'n');
  const std::int32_t value = 1;
  for (int k = 0; k < 200; ++k)
    ASSERT_TRUE(writer.Add(k, name, 0, &value, 4));
  ASSERT_TRUE(writer.Finish());
  ASSERT_GT(packets.size(), 2u);
  // Runs on across the packets, so an entry lost, repeated or out of order where one packet ends
  // and the next begins breaks the count.
  std::int32_t next = 0;
  for (const std::string &packet : packets) {
    EXPECT_LE(packet.size(), kValuePacketSize);
    const auto *at = reinterpret_cast<const unsigned char *>(packet.data());
    EXPECT_EQ(GetInt32(at + 8), std::int32_t(packet.size() - kHeaderSize));
    EXPECT_EQ(GetInt32(at + kHeaderSize), 3);
    std::vector<ValueEntry> entries;
    ASSERT_EQ(ReadValueEntries(at + kHeaderSize, packet.size() - kHeaderSize, entries),
              ValueDataCheck::Ok);
    for (const ValueEntry &entry : entries)
      EXPECT_EQ(entry.index, next++);
  }
  EXPECT_EQ(next, 200);
}

// Each case but the valid ones breaks a single rule of an entry. The lengths 128 and 129 sit on
// either side of the name limit, and only the longer one gets its own result instead of Malformed.
TEST(LinkPacket, ValueEntriesAreCheckedWhole) {
  struct Case {
    const char *label;
    std::string payload;
    ValueDataCheck check;
  };
  // One whole entry of 21 bytes behind the page number. Appending to it tests a broken second
  // entry after a good first one; dropping its last byte leaves 3 of the 4 value bytes.
  const std::string good = LinkValuePayload(0, {{0, "a", 0, LinkInt32(1)}});
  const Case cases[] = {
      {"name length 0", LinkValuePayload(0, {{0, "", 0, LinkInt32(1)}}), ValueDataCheck::Malformed},
      {"name length 129", LinkValuePayload(0, {{0, std::string(129, 'n'), 0, LinkInt32(1)}}),
       ValueDataCheck::NameTooLong},
      {"name length 128", LinkValuePayload(0, {{0, std::string(128, 'n'), 0, LinkInt32(1)}}),
       ValueDataCheck::Ok},
      {"name length -1", LinkValuePayload(0, {{0, "a", 0, LinkInt32(1), -1}}),
       ValueDataCheck::Malformed},
      {"name past the end", LinkValuePayload(0, {{0, "a", 0, LinkInt32(1), 50}}),
       ValueDataCheck::Malformed},
      {"int of size 2", LinkValuePayload(0, {{0, "a", 0, "xy"}}), ValueDataCheck::Malformed},
      {"double of size 4", LinkValuePayload(0, {{0, "a", 2, LinkInt32(1)}}),
       ValueDataCheck::Malformed},
      {"other code of size 8", LinkValuePayload(0, {{0, "a", 7, F64(1)}}),
       ValueDataCheck::Malformed},
      {"string past the end", LinkValuePayload(0, {{0, "a", 4, "abc", -2, 9}}),
       ValueDataCheck::Malformed},
      {"negative value size", LinkValuePayload(0, {{0, "a", 4, "", -2, -1}}),
       ValueDataCheck::Malformed},
      {"cut index", good + "xy", ValueDataCheck::Malformed},
      {"cut after the name", good + LinkInt32(1) + LinkInt32(1) + "b", ValueDataCheck::Malformed},
      {"cut value", good.substr(0, good.size() - 1), ValueDataCheck::Malformed},
      {"empty string", LinkValuePayload(0, {{0, "a", 4, ""}}), ValueDataCheck::Ok},
  };
  for (const Case &c : cases) {
    std::vector<ValueEntry> entries;
    EXPECT_EQ(ReadValueEntries(reinterpret_cast<const unsigned char *>(c.payload.data()),
                               c.payload.size(), entries),
              c.check)
        << c.label;
  }
}

} // namespace
