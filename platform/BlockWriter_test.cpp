#include "platform/BlockWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps every write it is handed, failing each one from the given write on.
class RecordingWriter : public qm::Writer {
public:
  explicit RecordingWriter(std::size_t failFrom = SIZE_MAX) : m_failFrom(failFrom) {}
  bool WriteBytes(const void *data, std::size_t size) override {
    if (sizes.size() >= m_failFrom) {
      SetError("disk full");
      return false;
    }
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    this->bytes.insert(this->bytes.end(), bytes, bytes + size);
    sizes.push_back(size);
    return true;
  }
  bool Close() override {
    ++closes;
    return true;
  }

  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> sizes;
  int closes = 0;

private:
  std::size_t m_failFrom;
};

constexpr std::size_t kBlock = qm::BlockWriter::kBlockSize;

// The target gets the same bytes in the same order, in as few writes as the blocks allow.
TEST(BlockWriter, PassesTheBytesOnInBlocks) {
  const struct {
    const char *name;
    std::vector<std::size_t> writes;
    std::vector<std::size_t> passed;
  } cases[] = {
      {"nothing", {}, {}},
      {"empty writes", {0, 0}, {}},
      {"small writes", {3, 5, 7}, {15}},
      {"exactly a block", {kBlock - 10, 10}, {kBlock}},
      {"past a block", {kBlock - 10, 20}, {kBlock - 10, 20}},
      {"a large write", {5, kBlock + 3, 7}, {5, kBlock + 3, 7}},
  };
  for (const auto &c : cases) {
    RecordingWriter target;
    qm::BlockWriter writer(target);
    std::vector<std::uint8_t> expected;
    for (const std::size_t size : c.writes) {
      std::vector<std::uint8_t> piece(size);
      for (std::size_t i = 0; i < size; ++i)
        piece[i] = static_cast<std::uint8_t>(expected.size() + i);
      EXPECT_TRUE(writer.WriteBytes(piece.data(), piece.size())) << c.name;
      expected.insert(expected.end(), piece.begin(), piece.end());
    }
    EXPECT_TRUE(writer.Close()) << c.name;
    EXPECT_EQ(target.bytes, expected) << c.name;
    EXPECT_EQ(target.sizes, c.passed) << c.name;
    EXPECT_EQ(target.closes, 1) << c.name;
  }
}

// Bytes put in place and committed follow the written ones, in the same blocks; room that does
// not fit after them comes after passing them on, and no room is given for more than a block.
TEST(BlockWriter, GivesRoomInPlace) {
  RecordingWriter target;
  qm::BlockWriter writer(target);
  ASSERT_TRUE(writer.WriteBytes("ab", 2));
  unsigned char *room = writer.Room(4);
  ASSERT_NE(room, nullptr);
  room[0] = 'c';
  room[1] = 'd';
  writer.Commit(2);
  std::vector<std::uint8_t> expected = {'a', 'b', 'c', 'd'};
  room = writer.Room(kBlock - 3);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(target.bytes, expected);
  room[0] = 'e';
  writer.Commit(1);
  expected.push_back('e');
  EXPECT_EQ(writer.Room(kBlock + 1), nullptr);
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(target.bytes, expected);
  EXPECT_EQ(target.sizes, (std::vector<std::size_t>{4, 1}));
}

// Once passing bytes on failed, no room is given.
TEST(BlockWriter, GivesNoRoomAfterAFailure) {
  RecordingWriter target(0);
  qm::BlockWriter writer(target);
  ASSERT_TRUE(writer.WriteBytes("ab", 2));
  EXPECT_EQ(writer.Room(kBlock), nullptr);
  EXPECT_EQ(writer.Room(1), nullptr);
  EXPECT_EQ(writer.LastError(), "disk full");
}

TEST(BlockWriter, TextReachesTheTargetOnFlush) {
  RecordingWriter target;
  qm::BlockWriter writer(target);
  ASSERT_TRUE(writer.WriteText(u"ab"));
  EXPECT_TRUE(target.bytes.empty());
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(target.bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0}));
  EXPECT_EQ(target.closes, 0);
}

// A failed write of the target fails that call and every later one, with the target's reason.
TEST(BlockWriter, AFailureOfTheTargetStaysWithItsReason) {
  RecordingWriter target(1);
  qm::BlockWriter writer(target);
  const std::vector<std::uint8_t> block(kBlock, 7);
  ASSERT_TRUE(writer.WriteBytes(block.data(), block.size()));
  EXPECT_TRUE(writer.WriteBytes(block.data(), 1));
  EXPECT_FALSE(writer.Flush());
  EXPECT_EQ(writer.LastError(), "disk full");
  EXPECT_FALSE(writer.WriteBytes(block.data(), 1));
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(target.sizes, std::vector<std::size_t>{kBlock});
}

} // namespace
