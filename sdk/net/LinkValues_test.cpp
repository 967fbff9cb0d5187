/*
 * Exercises both directions of the device link on a small tag table: received value data written
 * into tags, and tag values pushed out as packets. A fixture builds the tags, and the tests hand
 * payload bytes to ApplyValueData or collect what PushSubscription gives its send callback.
 * Expected payloads are built by LinkValuePayload for both directions. The later tests compare a
 * subscription that keeps its push cache from pass to pass with one that starts empty, since both
 * must give the same bytes and reports. Case tables often run on one table of tags, so the order
 * of their rows matters.
 */
#include "sdk/net/LinkValues.h"

#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "tests/support/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qm::link;
using qm::test::LinkBits;
using qm::test::LinkEntry;
using qm::test::LinkInt32;
using qm::test::LinkValuePayload;

// A tag added as D and i is looked up by the id @D.i, while packets carry only the bare name i.
// GoogleTest makes a new fixture object for each test, so the constructor's six tags and an empty
// report list are the starting point every time.
class LinkValues : public ::testing::Test {
protected:
  LinkValues() {
    table.Add(u"D", u"i", DEF_INT, u"5");
    table.Add(u"D", u"f", DEF_FLOAT, u"0.5");
    table.Add(u"D", u"d", DEF_DOUBLE, u"0");
    table.Add(u"D", u"b", DEF_BOOL, u"0");
    table.Add(u"D", u"s", DEF_STRING, u"old");
    // The one tag outside D. With P as the project, the word local misses as @local and is found
    // by the second lookup, @P.local.
    table.Add(u"P", u"local", DEF_INT, u"9");
  }
  // A subscription of page 0 to the tags of these ids, in order.
  std::vector<LinkSubscription> Subscribed(std::vector<CString> ids) {
    LinkSubscription subscription;
    // The page stays at its default of 0, which has to equal the position in the returned vector:
    // ApplyValueData uses the packet's page as an index and then compares it with the
    // subscription's own page.
    subscription.tagIds = std::move(ids);
    return {subscription};
  }
  bool Apply(const std::vector<LinkSubscription> &subscriptions, const std::string &payload) {
    // The client name dev is what the expected reports show as [dev].
    return ApplyValueData(&table.Database(), subscriptions, "dev",
                          reinterpret_cast<const unsigned char *>(payload.data()), payload.size(),
                          report);
  }
  std::int32_t Int(const char16_t *id) {
    std::int32_t value = 0;
    // The lookup result is used unchecked, so the id must exist and its value must take at least
    // four bytes.
    std::memcpy(&value, table.Database().FindTag(id)->pValue, 4);
    return value;
  }
  // The packets of one push pass of the subscription.
  std::vector<std::string> Push(LinkSubscription &subscription) {
    std::vector<std::string> packets;
    EXPECT_TRUE(PushSubscription(
        table.Database(), subscription,
        [&](const unsigned char *data, std::size_t size) {
          // Adds one element per send call, not per packet: PushSubscription joins packets until
          // kPushBatchBytes is reached. An element equals a single packet only while the
          // subscription is small enough to fit one.
          packets.emplace_back(reinterpret_cast<const char *>(data), size);
          return true;
        },
        report));
    return packets;
  }
  // The bytes of one push pass, and its reports.
  std::pair<std::string, std::vector<CString>> Pass(LinkSubscription &subscription,
                                                    const LinkSend &between = {}) {
    std::string bytes;
    std::vector<CString> said;
    EXPECT_TRUE(PushSubscription(
        table.Database(), subscription,
        [&](const unsigned char *data, std::size_t size) {
          bytes.append(reinterpret_cast<const char *>(data), size);
          // The bytes are recorded before between runs, and the tag lock is not held during a
          // send, so between may change tags in the middle of a pass. An empty between must be
          // skipped, as calling an empty std::function throws.
          return !between || between(data, size);
        },
        [&](const CString &message) { said.push_back(message); }));
    return {bytes, said};
  }
  // A pass of a subscription to the same ids that has pushed nothing before.
  std::pair<std::string, std::vector<CString>> FreshPass(const LinkSubscription &like) {
    // Only page and ids are taken over. Copying the whole subscription would bring its push cache
    // along, and the pass would rewrite old packets instead of building them from nothing.
    LinkSubscription fresh;
    fresh.page = like.page;
    fresh.tagIds = like.tagIds;
    return Pass(fresh);
  }
  CString Text(const char16_t *id) { return GetStringSlot(table.Database().FindTag(id)->pValue); }

  qm::test::LinkTagTable table;
  std::vector<CString> reports;
  // Reports pile up across calls, so a test with several cases clears the list before each one.
  LinkReport report = [this](const CString &message) { reports.push_back(message); };
};

// Numbers reach the tag as text, by way of ValueText and SetTagElementValue. The exact comparisons
// of 0.1f and 1.0 / 3 would therefore catch a text form that drops digits.
TEST_F(LinkValues, EveryTypeIsWrittenIntoItsTag) {
  const auto subscriptions = Subscribed({u"@D.i", u"@D.f", u"@D.d", u"@D.b", u"@D.s"});
  ASSERT_TRUE(Apply(subscriptions, LinkValuePayload(0, {{0, "i", 0, LinkInt32(-7)},
                                                        {1, "f", 1, LinkBits(0.1f)},
                                                        {2, "d", 2, LinkBits(1.0 / 3)},
                                                        {3, "b", 3, LinkInt32(2)},
                                                        {4, "s", 4, "abc"}})));
  EXPECT_TRUE(reports.empty());
  CDBManager &database = table.Database();
  EXPECT_EQ(Int(u"@D.i"), -7);
  float f = 0;
  std::memcpy(&f, database.FindTag(u"@D.f")->pValue, 4);
  EXPECT_EQ(f, 0.1f) << "the float's bits";
  double d = 0;
  std::memcpy(&d, database.FindTag(u"@D.d")->pValue, 8);
  EXPECT_EQ(d, 1.0 / 3) << "the double's bits";
  // A bool travels as a 32-bit integer but is stored in one byte. The 2 that was sent becomes the
  // text 1, so the byte holds 1 and not 2.
  EXPECT_EQ(*static_cast<unsigned char *>(database.FindTag(u"@D.b")->pValue), 1);
  EXPECT_EQ(Text(u"@D.s"), u"abc");
  ASSERT_TRUE(Apply(subscriptions, LinkValuePayload(0, {{3, "b", 3, LinkInt32(0)}})));
  EXPECT_EQ(*static_cast<unsigned char *>(database.FindTag(u"@D.b")->pValue), 0);
}

// ReadValueEntries goes through the whole payload before the first write. A valid entry therefore
// stands in front of each bad one: if entries were written as they were read, @D.i would change
// from 5 to 42.
TEST_F(LinkValues, AMalformedPacketWritesNothingAndBreaksTheConnection) {
  const LinkEntry first{0, "i", 0, LinkInt32(42)};
  struct Case {
    const char *label;
    LinkEntry bad;
    const char16_t *report;
  };
  // The layout check does not see the subscription, so a bad entry need not match its tag: index 1
  // is @D.s, yet one row sends an int named i there. A name length of 129 has its own report, as
  // names may have at most 128 bytes.
  const Case cases[] = {
      {"name length 0", {1, "", 4, "x"}, u"[dev] Malformed value data."},
      {"name length 129", {1, std::string(129, 's'), 4, "x"}, u"[dev] variable size too long."},
      {"name length -1", {1, "s", 4, "x", -1}, u"[dev] Malformed value data."},
      {"name past the end", {1, "s", 4, "x", 100}, u"[dev] Malformed value data."},
      {"int of size 2", {1, "i", 0, "xy"}, u"[dev] Malformed value data."},
      {"double of size 4", {1, "d", 2, LinkInt32(1)}, u"[dev] Malformed value data."},
      {"string past the end", {1, "s", 4, "x", -2, 50}, u"[dev] Malformed value data."},
  };
  const auto subscriptions = Subscribed({u"@D.i", u"@D.s", u"@D.d"});
  for (const Case &c : cases) {
    reports.clear();
    EXPECT_FALSE(Apply(subscriptions, LinkValuePayload(0, {first, c.bad}))) << c.label;
    EXPECT_EQ(Int(u"@D.i"), 5) << c.label << ": the earlier entry is not written";
    EXPECT_EQ(Text(u"@D.s"), u"old") << c.label;
    ASSERT_EQ(reports.size(), 1u) << c.label;
    EXPECT_EQ(reports[0], c.report) << c.label;
  }
  const std::string whole = LinkValuePayload(0, {first});
  // The cuts leave the four page bytes whole. A payload shorter than that returns true before
  // anything is read, so it would not reach the layout check.
  for (std::size_t cut : {std::size_t(6), std::size_t(10), whole.size() - 1}) {
    reports.clear();
    EXPECT_FALSE(Apply(subscriptions, whole.substr(0, cut))) << "cut at " << cut;
    EXPECT_EQ(Int(u"@D.i"), 5);
  }
}

// An entry that is well formed but matches no tag costs only itself. The good entries on both
// sides of it must still be written, and the call returns true so the connection stays.
TEST_F(LinkValues, EntriesThatMatchNoTagAreSkippedAndReported) {
  struct Case {
    const char *label;
    LinkEntry middle;
    const char16_t *report;
  };
  // The checks run in the order index, name, type, and the first that fails gives the only report.
  // Index 7 lies past the four ids and index 3 holds an empty id; both end without a tag and share
  // one message.
  const Case cases[] = {
      {"other name",
       {1, "zz", 1, LinkBits(2.5f)},
       u"[dev] Request variable name and response variable name is not equal. f, zz"},
      {"unknown index", {7, "f", 1, LinkBits(2.5f)}, u"[dev] Could not find request data index. 7"},
      {"other type",
       {1, "f", 0, LinkInt32(3)},
       u"[dev] Request variable type and response variable type is not equal. f"},
      {"empty entry", {3, "f", 1, LinkBits(2.5f)}, u"[dev] Could not find request data index. 3"},
  };
  // Type code 9 is the same in the tag and in the packet, so the entry passes the name and type
  // comparisons and reaches the range check behind them.
  table.Add(u"D", u"odd", 9, u"");
  for (const Case &c : cases) {
    reports.clear();
    // Puts the old values back, so that 11 and new can only come from this row's packet.
    table.Database().Setvalue(u"@D.i", u"5");
    table.Database().Setvalue(u"@D.s", u"old");
    const auto subscriptions = Subscribed({u"@D.i", u"@D.f", u"@D.s", CString()});
    ASSERT_TRUE(
        Apply(subscriptions,
              LinkValuePayload(0, {{0, "i", 0, LinkInt32(11)}, c.middle, {2, "s", 4, "new"}})))
        << c.label;
    EXPECT_EQ(Int(u"@D.i"), 11) << c.label;
    EXPECT_EQ(Text(u"@D.s"), u"new") << c.label;
    ASSERT_EQ(reports.size(), 1u) << c.label;
    EXPECT_EQ(reports[0], c.report) << c.label;
  }
  reports.clear();
  ASSERT_TRUE(Apply(Subscribed({u"@D.odd"}), LinkValuePayload(0, {{0, "odd", 9, LinkInt32(1)}})));
  EXPECT_EQ(reports, std::vector<CString>{u"[dev] Unknown data type assigned."});
}

// Page 1 with one subscription is past the end of the vector. With a second one added the index is
// valid, but that subscription says page 4, so the packet is refused by the page comparison. Both
// calls return true and write nothing.
TEST_F(LinkValues, APacketOfAnotherPageIsIgnored) {
  auto subscriptions = Subscribed({u"@D.i"});
  const std::string payload = LinkValuePayload(1, {{0, "i", 0, LinkInt32(1)}});
  ASSERT_TRUE(Apply(subscriptions, payload));
  EXPECT_EQ(reports, std::vector<CString>{u"[dev] Could not find request index. 1"});
  subscriptions.push_back(subscriptions[0]);
  subscriptions[1].page = 4;
  reports.clear();
  ASSERT_TRUE(Apply(subscriptions, payload));
  EXPECT_EQ(reports, std::vector<CString>{u"[dev] Request page is not equal. 4,1"});
  EXPECT_EQ(Int(u"@D.i"), 5);
}

// Each word is trimmed and tried as it stands, then under the project. The bare i fails because
// @P.i does not exist, though @D.i does. Words without a tag keep an empty id, so the indexes of
// later words do not shift.
TEST_F(LinkValues, NamesFindTheirTagWithOrWithoutTheProjectsName) {
  SubscriptionRequest request;
  request.pageGiven = request.periodGiven = true;
  request.names = {"D.i", "local", "P.local", " D.s ", "nothing", std::string(64, 'x'), "i"};
  const LinkSubscription subscription = MakeSubscription(&table.Database(), u"P", request, report);
  EXPECT_EQ(subscription.tagIds,
            (std::vector<CString>{u"@D.i", u"@P.local", u"@P.local", u"@D.s", u"", u"", u""}));
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], u"nothing : Could not get DBObject pointer.");
  // The word of 64 characters is refused for its length, and its report shows the first 63, which
  // is kMaxWord.
  EXPECT_EQ(reports[1],
            CString(std::u16string(63, u'x').c_str()) + u" : Could not get DBObject pointer.");
  request.pageGiven = request.periodGiven = false;
  request.names.clear();
  reports.clear();
  const LinkSubscription defaults = MakeSubscription(&table.Database(), u"P", request, report);
  EXPECT_EQ(defaults.page, 0);
  EXPECT_EQ(defaults.period, 1000);
  EXPECT_EQ(reports,
            (std::vector<CString>{u"error : recv data page.", u"error : recv data period."}));
}

// Indexes on the wire are positions in tagIds. The empty id at 1 and the unknown id at 4 are
// passed over without a report, and the entries between them still go out as 2 and 3.
TEST_F(LinkValues, APushSendsTheLiveValuesAndSkipsEmptyAndDeletedEntries) {
  table.Database().Setvalue(u"@D.s", u"abc");
  table.Database().Setvalue(u"@D.b", u"1");
  LinkSubscription subscription;
  subscription.page = 2;
  subscription.tagIds = {u"@D.i", CString(), u"@D.s", u"@D.b", u"@D.gone"};
  const std::vector<std::string> packets = Push(subscription);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].substr(kHeaderSize),
            LinkValuePayload(
                2, {{0, "i", 0, LinkInt32(5)}, {2, "s", 4, "abc"}, {3, "b", 3, LinkInt32(1)}}));
  EXPECT_TRUE(reports.empty());
}

// The text of 10300 characters does not fit even an empty packet, so index 0 is missing and the
// next entry keeps index 1. The name of 130 characters goes out cut to 128, but its report shows
// it in full.
TEST_F(LinkValues, AnEntryThatFitsNoPacketIsLeftOutAndTheIndexesCountOn) {
  table.Add(u"D", CString(std::u16string(130, u'n').c_str()), DEF_INT, u"1");
  DBDataStruct &big = table.Add(u"D", u"big", DEF_STRING, u"");
  SetStringSlot(big.pValue, CString(std::u16string(10300, u'x').c_str()));
  LinkSubscription subscription;
  subscription.tagIds = {u"@D.big", CString(u"@D.") + std::u16string(130, u'n').c_str(), u"@D.i"};
  const std::vector<std::string> packets = Push(subscription);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].substr(kHeaderSize),
            LinkValuePayload(
                0, {{1, std::string(128, 'n'), 0, LinkInt32(1)}, {2, "i", 0, LinkInt32(5)}}));
  const std::u16string longName(130, u'n');
  EXPECT_EQ(reports,
            (std::vector<CString>{u"big:variable size too long.",
                                  CString(longName.c_str()) + u":variable size too long."}));
}

// The cache keeps pointers to tag records, so a push has to notice a changed tag map and look the
// ids up again before it uses them. Each payload includes the effects of the rows above it.
TEST_F(LinkValues, APushFollowsTheTagMapBetweenPasses) {
  struct Case {
    const char *label;
    std::function<void()> change;
    std::string payload; // of the pass after the change
  };
  CDBManager &database = table.Database();
  const Case cases[] = {
      {"a value written", [&] { database.Setvalue(u"@D.i", u"6"); },
       LinkValuePayload(0, {{0, "i", 0, LinkInt32(6)}, {1, "s", 4, "old"}})},
      {"a subscribed id made", [&] { table.Add(u"D", u"late", DEF_INT, u"3"); },
       LinkValuePayload(
           0, {{0, "i", 0, LinkInt32(6)}, {1, "s", 4, "old"}, {2, "late", 0, LinkInt32(3)}})},
      {"a record replaced by one of another type",
       [&] {
         database.GetTagMap().erase(u"@D.i");
         table.Add(u"D", u"i", DEF_DOUBLE, u"0");
       },
       LinkValuePayload(
           0, {{0, "i", 2, LinkBits(0.0)}, {1, "s", 4, "old"}, {2, "late", 0, LinkInt32(3)}})},
      {"a record deleted", [&] { database.GetTagMap().erase(u"@D.s"); },
       LinkValuePayload(0, {{0, "i", 2, LinkBits(0.0)}, {2, "late", 0, LinkInt32(3)}})},
      {"every record freed", [&] { database.FreeTags(); }, ""},
  };
  LinkSubscription subscription;
  subscription.tagIds = {u"@D.i", u"@D.s", u"@D.late"};
  // Fills the cache while @D.late does not exist yet, so a later row can show that an id without a
  // record is picked up once it is made.
  ASSERT_EQ(Push(subscription).size(), 1u);
  for (const Case &c : cases) {
    c.change();
    const std::vector<std::string> packets = Push(subscription);
    // With no records left no packet is made and send is not called at all, so there is no element
    // to compare.
    if (c.payload.empty()) {
      EXPECT_TRUE(packets.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(packets.size(), 1u) << c.label;
    EXPECT_EQ(packets[0].substr(kHeaderSize), c.payload) << c.label;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(LinkValues, APassOfManySubscriptionsGoesOutInFewSendsOfTheSameBytes) {
  std::vector<LinkSubscription> subscriptions(3);
  std::string expected;
  for (int page = 0; page < 3; ++page) {
    subscriptions[page].page = page;
    // Enough entries for several packets per subscription.
    for (int k = 0; k < 400; ++k) {
      CString name;
      name.Format(u"v%d", page * 1000 + k);
      table.Add(u"D", name, DEF_STRING, CString(std::u16string(500, u't').c_str()));
      subscriptions[page].tagIds.push_back(u"@D." + name);
    }
    for (const std::string &packet : Push(subscriptions[page]))
      expected += packet;
  }
  // 400 texts of 500 bytes are over 200,000 bytes per subscription, less than one batch, but the
  // three together exceed two batches.
  ASSERT_GT(expected.size(), 2 * kPushBatchBytes);
  std::vector<std::size_t> sends;
  std::string sent;
  ASSERT_TRUE(PushSubscriptions(
      table.Database(), subscriptions,
      [&](const unsigned char *data, std::size_t size) {
        sends.push_back(size);
        sent.append(reinterpret_cast<const char *>(data), size);
        return true;
      },
      report));
  EXPECT_EQ(sent, expected);
  // Each subscription ends with a send of what is left; every other send holds a whole batch.
  EXPECT_LE(sends.size(), expected.size() / kPushBatchBytes + 3);
  // The batch size is tested after each packet, so a send can pass kPushBatchBytes by at most the
  // packet that crossed it.
  for (std::size_t size : sends)
    EXPECT_LE(size, kPushBatchBytes + kValuePacketSize);
  // A failed send stops the pass there.
  int calls = 0;
  EXPECT_FALSE(PushSubscriptions(
      table.Database(), subscriptions,
      [&](const unsigned char *, std::size_t) {
        ++calls;
        return false;
      },
      report));
  // The failure in the first subscription also keeps the other two from being pushed.
  EXPECT_EQ(calls, 1);
}

// Enough tags of every type, with 40-byte names, for several packets; the texts are the ids
// "@D.t<k>". Every tenth text starts out beyond any packet.
std::vector<CString> ManyTags(qm::test::LinkTagTable &table) {
  static const int types[] = {DEF_INT, DEF_FLOAT, DEF_DOUBLE, DEF_BOOL, DEF_STRING};
  std::vector<CString> ids;
  for (int k = 0; k < 600; ++k) {
    // The types repeat every five tags, so texts are those whose number ends in 4 or 9. The tests
    // rely on this when they pick tags by number.
    const int type = types[k % 5];
    CString name;
    name.Format(type == DEF_STRING ? u"t%d" : u"v%d", k);
    std::u16string padded(name.GetString());
    if (type != DEF_STRING)
      padded.resize(40, u'x');
    DBDataStruct &tag = table.Add(u"D", CString(padded.c_str()), type, u"1");
    if (type == DEF_STRING)
      SetStringSlot(tag.pValue,
                    k % 50 == 4 ? CString(std::u16string(10300, u'w').c_str()) : CString(u"abc"));
    ids.push_back(tag.tagId);
  }
  // Names cut to fit, reported on every pass.
  for (const int type : {DEF_STRING, DEF_INT}) {
    // Both names have 131 characters and differ only in the last, so the cut to 128 leaves them
    // equal on the wire, where only index and type tell them apart.
    const CString name((std::u16string(130, u'n') + (type == DEF_INT ? u"i" : u"s")).c_str());
    table.Add(u"D", name, type, u"5");
    ids.push_back(u"@D." + name);
  }
  return ids;
}

// The first pass fills the cache, and later ones write over its packets where the layout still
// holds. Whatever changed in between, the result must equal that of a subscription with no cache.
TEST_F(LinkValues, APassAfterChangedValuesSendsWhatAFreshPassWould) {
  LinkSubscription subscription;
  subscription.page = 4;
  subscription.tagIds = ManyTags(table);
  const auto first = Pass(subscription);
  ASSERT_GT(first.first.size(), 3 * kValuePacketSize) << "several packets";
  CDBManager &database = table.Database();
  const auto text = [&](int k, const std::u16string &value) {
    CString id;
    id.Format(u"@D.t%d", k);
    // Writes the slot directly, without the database manager, so the push has to find the change
    // by comparing value sizes. For example, 한 is one character but three bytes in UTF-8: it fails
    // the ASCII shortcut, yet it still fits the place of abc.
    SetStringSlot(database.FindTag(id)->pValue, CString(value.c_str()));
  };
  struct Case {
    const char *label;
    std::function<void()> change;
  };
  // Each change adds to the ones before it.
  const Case cases[] = {
      {"nothing changed", [] {}},
      {"numbers written",
       [&] {
         // The numbers pick one tag of each fixed type: 0 is an int, 2 a double, 3 a bool, and 596
         // a float, as 596 % 5 is 1. The size on the wire stays the same, so these can be written
         // in place.
         for (const auto &[k, value] : {std::pair{0, u"-7"}, std::pair{2, u"2.5"},
                                        std::pair{3, u"0"}, std::pair{596, u"0.25"}}) {
           std::u16string id = u"v" + qm::Utf8ToUtf16(std::to_string(k));
           // Must pad just as ManyTags does, or the id finds no tag.
           id.resize(40, u'x');
           ASSERT_NE(database.FindTag(CString(u"@D.") + id.c_str()), nullptr);
           database.Setvalue(CString(u"@D.") + id.c_str(), value);
         }
       }},
      {"a text of the same length", [&] { text(9, u"xyz"); }},
      {"a text of the same UTF-8 length, not ASCII", [&] { text(19, u"한"); }},
      {"a text of another length not ASCII", [&] { text(29, u"한국"); }},
      {"a text that grows in an early packet", [&] { text(39, std::u16string(900, u'g')); }},
      {"a text cut at a zero character", [&] { text(49, std::u16string(u"ab\0cd", 5)); }},
      {"a text beyond any packet that shrinks", [&] { text(4, u"fits now"); }},
      {"a text that grows beyond any packet", [&] { text(9, std::u16string(10300, u'z')); }},
      {"a text that grows to open a packet of its own",
       [&] { text(309, std::u16string(9000, u'm')); }},
      {"that text shrinks to fit the packet before", [&] { text(309, u"abc"); }},
      {"a text in the last packet that grows", [&] { text(594, std::u16string(300, u'q')); }},
      {"texts back to their first length",
       [&] {
         text(39, u"abc");
         text(594, u"abc");
         // This text was beyond any packet and had been left out. Now that it fits, the packet
         // covering its index must be built anew, although no entry already in that packet needs
         // it.
         text(9, u"abc");
       }},
  };
  for (const Case &c : cases) {
    c.change();
    // The kept cache goes first, and the fresh pass uses a subscription of its own, so neither can
    // help the other. Reports are compared as well, because names cut to fit and texts left out
    // must be reported even when a packet is only rewritten.
    const auto cached = Pass(subscription);
    const auto fresh = FreshPass(subscription);
    EXPECT_EQ(cached.first, fresh.first) << c.label;
    EXPECT_EQ(cached.second, fresh.second) << c.label;
  }
  EXPECT_NE(Pass(subscription).first, first.first) << "the changes reached the wire";
}

// PushSubscription releases the tag lock while it sends, so tags may change halfway through a
// pass. That pass may mix old and new values, but its packets must be whole, and the next pass
// must not reuse a layout made from outdated records.
TEST_F(LinkValues, ChangesBetweenTheSendsOfAPassLeaveWholePacketsAndAFreshNextPass) {
  LinkSubscription subscription;
  subscription.tagIds = ManyTags(table);
  // Texts long enough for more than one send per pass.
  for (int k = 14; k < 600; k += 10) {
    CString id;
    id.Format(u"@D.t%d", k);
    SetStringSlot(table.Database().FindTag(id)->pValue,
                  CString(std::u16string(10000, u'l').c_str()));
  }
  // The loop above sets 59 texts of 10000 bytes, 590,000 in all, against 524,288 for two batches.
  ASSERT_GT(Pass(subscription).first.size(), 2 * kPushBatchBytes);
  struct Case {
    const char *label;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a later text grows",
       [&] { SetStringSlot(table.Database().FindTag(u"@D.t584")->pValue, CString(u"short")); }},
      {"a subscribed id is made", [&] { table.Add(u"D", u"late", DEF_INT, u"3"); }},
      {"a record is deleted", [&] { table.Database().GetTagMap().erase(u"@D.t594"); }},
  };
  for (const Case &c : cases) {
    int sends = 0;
    const auto during = Pass(subscription, [&](const unsigned char *, std::size_t) {
      // Runs the change once, after the first batch has gone out and before the remaining packets
      // are made.
      if (sends++ == 0)
        c.change();
      return true;
    });
    // With a single send the change would come after the last packet was made, and the case would
    // prove nothing.
    ASSERT_GT(sends, 1) << c.label;
    // Every packet of the pass is whole.
    std::size_t at = 0;
    while (at < during.first.size()) {
      ASSERT_GE(during.first.size() - at, kHeaderSize) << c.label;
      const auto *packet = reinterpret_cast<const unsigned char *>(during.first.data() + at);
      // The payload length is stored 8 bytes into the header and does not count the header, so the
      // next packet starts at kHeaderSize + length. The checks around it keep the walk inside the
      // collected bytes.
      const auto length = static_cast<std::size_t>(GetInt32(packet + 8));
      ASSERT_LE(kHeaderSize + length, during.first.size() - at) << c.label;
      std::vector<ValueEntry> entries;
      EXPECT_EQ(ReadValueEntries(packet + kHeaderSize, length, entries), ValueDataCheck::Ok)
          << c.label;
      at += kHeaderSize + length;
    }
    // If the ids were looked up again in mid-pass, packets sent before that came from the old
    // records. PushSubscription then drops the whole layout at the end, which this comparison
    // depends on.
    const auto after = Pass(subscription);
    const auto fresh = FreshPass(subscription);
    EXPECT_EQ(after.second, fresh.second) << c.label;
    // The sizes must be equal before std::mismatch is used below, as its three-iterator form reads
    // the second range as far as the first one goes.
    ASSERT_EQ(after.first.size(), fresh.first.size()) << c.label;
    EXPECT_TRUE(after.first == fresh.first)
        << c.label << ": bytes differ from "
        << std::mismatch(after.first.begin(), after.first.end(), fresh.first.begin()).first -
               after.first.begin();
  }
}

} // namespace
