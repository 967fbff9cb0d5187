/*
 * Checks which addresses the process-wide registry of live memory accepts, and that memory cannot
 * leave it while a Reader is open. The first tests run on one thread and probe block edges, string
 * slots, pointers and owned fields through two helpers that open a Reader per question. The later
 * ones change ranges after a successful check, to catch remembered answers, and free blocks on one
 * thread while another holds a Reader. The registry is shared by the tests, so each takes out what
 * it entered. A thread must close its own Readers before it frees or enters memory.
 */
#include "sdk/core/LiveValueRanges.h"

#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The Reader ends with the call, so the answer is about that moment only; a test that needs it to
// stay true opens a Reader of its own around the check.
bool Live(const void *address, int code) {
  LiveValueRanges::Reader reader;
  return LiveValueRanges::IsLiveValue(address, code);
}

bool Plain(const void *address, std::int64_t bytes) {
  LiveValueRanges::Reader reader;
  return LiveValueRanges::IsLivePlainBytes(address, bytes);
}

// { int a; string s; double d; }: 4 + 8 + 8 bytes, the string slot at offset 4.
StructItem MixedStruct() {
  // The members are packed without padding, so one element takes 20 bytes and the double starts at
  // 12, which is not a multiple of 8.
  StructItem item;
  for (auto [type, size] : {std::pair{DEF_INT, 4}, {DEF_STRING, 8}, {DEF_DOUBLE, 8}}) {
    StructMemberItem member;
    member.type = type;
    member.elementSize = size;
    member.size = size;
    item.members.push_back(member);
    item.size += size;
  }
  return item;
}

TEST(LiveValueRanges, BlocksAreLiveFromAllocationToFree) {
  auto *block = static_cast<unsigned char *>(AllocateValueMemory(DEF_DOUBLE, nullptr, 4));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(Live(block, DEF_DOUBLE));
  EXPECT_TRUE(Live(block + 24, DEF_DOUBLE));
  // Four doubles take 32 bytes; a double at 25 would end at 33.
  EXPECT_FALSE(Live(block + 25, DEF_DOUBLE)) << "passes the end by one byte";
  EXPECT_FALSE(Live(block + 32, DEF_INT));
  EXPECT_FALSE(Live(block - 4, DEF_INT));
  EXPECT_TRUE(Plain(block, 32));
  EXPECT_FALSE(Plain(block, 33));
  {
    // BlockAt takes no lock itself, so the Reader has to stay open around the call.
    LiveValueRanges::Reader reader;
    const auto whole = LiveValueRanges::BlockAt(block);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->code, DEF_DOUBLE);
    EXPECT_EQ(whole->count, 4);
    EXPECT_EQ(whole->bytes, 32);
    EXPECT_FALSE(LiveValueRanges::BlockAt(block + 8).has_value()) << "inside, not at the start";
  }
  FreeValueMemory(block, DEF_DOUBLE, nullptr, 4);
  EXPECT_FALSE(Live(block, DEF_DOUBLE)) << "freed";
  int made_up = 0;
  EXPECT_FALSE(Live(&made_up, DEF_INT)) << "never entered";
  EXPECT_FALSE(Live(nullptr, DEF_INT));
}

TEST(LiveValueRanges, StringSlotsAreReachedOnlyAsStrings) {
  auto *texts = static_cast<unsigned char *>(AllocateValueMemory(DEF_STRING, nullptr, 2));
  EXPECT_TRUE(Live(texts, DEF_STRING));
  EXPECT_TRUE(Live(texts + 8, DEF_STRING));
  // In a block of strings a slot starts at each multiple of 8, and 4 is none.
  EXPECT_FALSE(Live(texts + 4, DEF_STRING)) << "inside a slot";
  EXPECT_FALSE(Live(texts, DEF_INT)) << "a slot read as a number";
  // The plain-bytes check comes before the pointer is followed, so the text handle is never used
  // as an address.
  EXPECT_FALSE(Live(texts, DEF_INT_PTR)) << "a text handle read as a pointer";
  EXPECT_FALSE(Plain(texts, 8));
  FreeValueMemory(texts, DEF_STRING, nullptr, 2);

  const StructItem item = MixedStruct();
  // Two elements of 20 bytes: the string slots start at 4 and 24, and the block ends at 40.
  auto *values = static_cast<unsigned char *>(AllocateValueMemory(DEF_STRUCT, &item, 2));
  // A row fails for one of three reasons: its bytes touch a slot (an int at 8 covers 8 to 12, the
  // slot 4 to 12), a string does not start at a slot (28, 12), or the value passes the end (a
  // double at 36 would end at 44).
  const struct {
    int offset;
    int code;
    bool live;
  } cases[] = {
      {0, DEF_INT, true},     {4, DEF_STRING, true},   {12, DEF_DOUBLE, true},
      {4, DEF_DOUBLE, false}, {0, DEF_DOUBLE, false},  {8, DEF_INT, false},
      {20, DEF_INT, true},    {24, DEF_STRING, true},  {28, DEF_STRING, false},
      {32, DEF_DOUBLE, true}, {36, DEF_DOUBLE, false}, {12, DEF_STRING, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Live(values + c.offset, c.code), c.live) << c.offset << " code " << c.code;
  EXPECT_TRUE(Plain(values, 4));
  EXPECT_FALSE(Plain(values, 5)) << "reaches into the string slot";
  EXPECT_FALSE(Plain(values, 40)) << "a byte copy of the whole block would copy text handles";
  FreeValueMemory(values, DEF_STRUCT, &item, 2);
}

TEST(LiveValueRanges, PointersMustPointAtLiveValues) {
  auto *target = static_cast<int *>(AllocateValueMemory(DEF_INT, nullptr, 1));
  auto *pointer = static_cast<unsigned char *>(AllocateValueMemory(DEF_INT_PTR, nullptr, 1));
  // The address is stored as raw bytes, the same way the check reads it back.
  std::memcpy(pointer, &target, sizeof(target));
  EXPECT_TRUE(Live(pointer, DEF_INT_PTR));
  // The target block holds 4 bytes and a double needs 8, so the pointed-to value is refused
  // although the pointer itself is live.
  EXPECT_FALSE(Live(pointer, DEF_DOUBLE_PTR)) << "an int read through a double pointer passes it";
  // Only the pointer codes of the four plain kinds are followed; a void pointer is refused
  // whatever it points at.
  EXPECT_FALSE(Live(pointer, DEF_VOID_PTR));
  FreeValueMemory(target, DEF_INT, nullptr, 1);
  // The pointer's bytes and its own block are unchanged. Answers for pointer codes are not
  // remembered, so the target is looked up again and its range is gone.
  EXPECT_FALSE(Live(pointer, DEF_INT_PTR)) << "points at freed memory";
  FreeValueMemory(pointer, DEF_INT_PTR, nullptr, 1);
}

TEST(LiveValueRanges, OwnedStorageIsLiveWhileItsOwnerHoldsIt) {
  double steps[3] = {};
  {
    LiveValueRange range(steps, sizeof(steps), DEF_DOUBLE, nullptr, 3);
    EXPECT_TRUE(Live(&steps[2], DEF_DOUBLE));
  }
  EXPECT_FALSE(Live(&steps[2], DEF_DOUBLE));
}

// A node's fields: live once handed out, each as its own kind, until the owner goes; a field
// in a value block keeps the block as its owner.
TEST(LiveValueRanges, HandedOutFieldsLiveWithTheirOwner) {
  struct Fields {
    float x = 0;
    double size[2] = {};
    CString text;
  };
  // Declared outside the owner's scope, so the storage still exists when the checks after that
  // scope find it no longer live.
  auto fields = std::make_unique<Fields>();
  auto *block = static_cast<double *>(AllocateValueMemory(DEF_DOUBLE, nullptr, 2));
  VariableStruct var;
  {
    LiveFieldSet owner;
    auto handOut = [&](int type, void *address) {
      var.type = type;
      var.pValue = address;
      owner.Enter(&var);
    };
    EXPECT_FALSE(Live(&fields->x, DEF_FLOAT)) << "live before it was handed out";
    handOut(DEF_FLOAT, &fields->x);
    handOut(DEF_DOUBLE, &fields->size[1]);
    handOut(DEF_STRING, &fields->text);
    // This address already lies in the range of the value block, so the set records nothing for it
    // and will not take it out later.
    handOut(DEF_DOUBLE, &block[1]);
    handOut(DEF_FLOAT, &fields->x); // handed out twice, entered once
    EXPECT_TRUE(Live(&fields->x, DEF_FLOAT));
    // The check looks at size and string slots, not at the code the range was entered with, so 4
    // bytes of float also pass as an int.
    EXPECT_TRUE(Live(&fields->x, DEF_INT));
    EXPECT_FALSE(Live(&fields->x, DEF_DOUBLE)) << "reaches past the field";
    EXPECT_FALSE(Live(&fields->size[0], DEF_DOUBLE)) << "never handed out";
    EXPECT_TRUE(Live(&fields->size[1], DEF_DOUBLE));
    EXPECT_TRUE(Live(&fields->text, DEF_STRING));
    EXPECT_FALSE(Live(&fields->text, DEF_DOUBLE)) << "a string slot reached as a number";
    EXPECT_FALSE(Live(&fields->x, DEF_INT_PTR)) << "a float field read as a pointer";
  }
  EXPECT_FALSE(Live(&fields->x, DEF_FLOAT));
  EXPECT_FALSE(Live(&fields->size[1], DEF_DOUBLE));
  EXPECT_FALSE(Live(&fields->text, DEF_STRING));
  EXPECT_TRUE(Live(&block[1], DEF_DOUBLE)) << "the owner took the value block with it";
  EXPECT_TRUE(Live(&block[0], DEF_DOUBLE));
  FreeValueMemory(block, DEF_DOUBLE, nullptr, 2);
}

// Readers check and read while another thread frees and allocates blocks: a reader never sees
// a block go away between its check and its read.
// A thread remembers the range it found last; every change of the ranges makes it look again,
// so an address found live before the change is judged by the ranges after it.
TEST(LiveValueRanges, ARangeFoundBeforeAChangeIsLookedUpAgain) {
  // The storage outlives the cases, so only the registry's view of it changes.
  alignas(8) unsigned char storage[16] = {};
  // After the shorter entry the range ends at 8, just where the probed double starts. After the
  // entry as strings, offset 0 is a slot and no longer a double. The last case changes the ranges
  // elsewhere: the remembered answer is dropped, but the new look-up must still say live.
  const struct {
    const char *change;
    int code; // the code probed at storage + offset, live before the change
    int offset;
    void (*make)(unsigned char *storage); // from storage entered as 16 bytes of doubles
    bool liveAfter;
  } cases[] = {
      {"left", DEF_DOUBLE, 8, [](unsigned char *at) { LiveValueRanges::Leave(at); }, false},
      {"entered again shorter", DEF_DOUBLE, 8,
       [](unsigned char *at) { LiveValueRanges::Enter(at, 8, DEF_DOUBLE, nullptr, 1); }, false},
      {"entered again as strings", DEF_DOUBLE, 0,
       [](unsigned char *at) { LiveValueRanges::Enter(at, 16, DEF_STRING, nullptr, 2); }, false},
      {"another range entered", DEF_DOUBLE, 8,
       [](unsigned char *) {
         static int other = 0;
         LiveValueRanges::Enter(&other, sizeof(other), DEF_INT, nullptr, 1);
         LiveValueRanges::Leave(&other);
       },
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    LiveValueRanges::Enter(storage, sizeof(storage), DEF_DOUBLE, nullptr, 2);
    // This check also makes the thread remember the range and the value; without it the check
    // after the change would have nothing outdated to fall for.
    ASSERT_TRUE(Live(storage + c.offset, c.code));
    c.make(storage);
    EXPECT_EQ(Live(storage + c.offset, c.code), c.liveAfter);
    // In the first case the range has left already, and leaving an unknown start does nothing.
    LiveValueRanges::Leave(storage);
  }
}

// A reader inside another on the same thread holds the ranges with it: the outer one still
// keeps a block from leaving once the inner one is gone.
TEST(LiveValueRanges, ReadersNestOnOneThread) {
  void *block = AllocateValueMemory(DEF_INT, nullptr, 1);
  std::atomic<bool> freeing{false};
  std::atomic<bool> freed{false};
  // Declared outside the outer Reader's scope because the join must come after that Reader closes:
  // joining inside would wait for a free that waits for this thread.
  std::thread writer;
  {
    LiveValueRanges::Reader outer;
    {
      LiveValueRanges::Reader inner;
      EXPECT_TRUE(LiveValueRanges::IsLiveValue(block, DEF_INT));
    }
    writer = std::thread([&] {
      freeing = true;
      freeing.notify_all();
      FreeValueMemory(block, DEF_INT, nullptr, 1);
      freed = true;
    });
    // Only shows that the other thread is about to free. The checks below hold however far it has
    // come, since the free cannot finish while the outer Reader is open.
    freeing.wait(false);
    EXPECT_TRUE(LiveValueRanges::IsLivePlainBytes(block, 4)) << "left under the outer reader";
    EXPECT_FALSE(freed.load());
  }
  writer.join();
  EXPECT_TRUE(freed.load());
  EXPECT_FALSE(Live(block, DEF_INT));
}

// A thread that reads often marks its readers without a fence; a free on another thread still
// waits for its reader, and a free on its own thread needs no wait.
TEST(LiveValueRanges, AThreadThatReadsOftenStillHoldsOffFrees) {
  // A change from another thread takes away the bias of whichever thread held it.
  std::thread([] {
    FreeValueMemory(AllocateValueMemory(DEF_INT, nullptr, 1), DEF_INT, nullptr, 1);
  }).join();
  // 65536 reads, four times the 16384 fenced sections after which a thread tries to take the bias.
  constexpr int kReads = 1 << 16;
  void *block = AllocateValueMemory(DEF_INT, nullptr, 1);
  std::atomic<int> stage{0};
  std::atomic<bool> freed{false};
  std::thread reader([&] {
    for (int i = 0; i < kReads; ++i)
      ASSERT_TRUE(Live(block, DEF_INT));
    {
      LiveValueRanges::Reader held;
      // Stage 1 says that the reader is inside its section, stage 2 that the writer is about to
      // free.
      stage = 1;
      stage.notify_all();
      stage.wait(1);
      EXPECT_TRUE(LiveValueRanges::IsLivePlainBytes(block, 4)) << "left under a frequent reader";
      EXPECT_FALSE(freed.load());
    }
    void *own = AllocateValueMemory(DEF_INT, nullptr, 1);
    // Enough reads to earn the bias again after the other thread's free has taken it away.
    for (int i = 0; i < kReads; ++i)
      ASSERT_TRUE(Live(own, DEF_INT));
    // Must stand outside any Reader: a writer waits for the depth of every listed thread, its own
    // included, and would wait here forever.
    FreeValueMemory(own, DEF_INT, nullptr, 1);
    EXPECT_FALSE(Live(own, DEF_INT));
  });
  stage.wait(0);
  std::thread writer([&] {
    stage = 2;
    stage.notify_all();
    FreeValueMemory(block, DEF_INT, nullptr, 1);
    freed = true;
  });
  writer.join();
  reader.join();
  EXPECT_TRUE(freed.load());
  EXPECT_FALSE(Live(block, DEF_INT));
}

TEST(LiveValueRanges, FreeWaitsForReaders) {
  std::atomic<void *> current{AllocateValueMemory(DEF_DOUBLE, nullptr, 16)};
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        // One Reader spans the load, the check and the copy, so the block cannot leave between the
        // check and the memcpy.
        LiveValueRanges::Reader reader;
        auto *block = static_cast<double *>(current.load());
        // Element 15 is the last of 16, so its bytes end exactly where the block does.
        if (LiveValueRanges::IsLiveValue(block + 15, DEF_DOUBLE)) {
          double value = 0;
          std::memcpy(&value, block + 15, sizeof(value));
          EXPECT_EQ(value, 0.0);
          ++reads;
        }
      }
    });
  }
  // At least 2000 swaps, and more until 1000 reads have succeeded, so readers that start late
  // still meet the frees.
  for (int i = 0; i < 2000 || reads < 1000; ++i) {
    void *next = AllocateValueMemory(DEF_DOUBLE, nullptr, 16);
    // The new block is published before the old one is freed, so a reader that enters after the
    // free finds the new address.
    FreeValueMemory(current.exchange(next), DEF_DOUBLE, nullptr, 16);
  }
  stop = true;
  for (std::thread &reader : readers)
    reader.join();
  // The last block is freed after the joins, when no reader can load its address any more.
  FreeValueMemory(current.load(), DEF_DOUBLE, nullptr, 16);
  EXPECT_GT(reads.load(), 0);
}

} // namespace
