/*
 * Runs Lua statements against real value memory and checks both the bytes left behind and the
 * messages reported. The fixture ties an interpreter to a project, and its helpers compare the
 * project's report list before and after a chunk to tell what that chunk reported. Addresses, type
 * codes and counts are pasted into the Lua text as numbers. A refused access makes a report and
 * lets the chunk go on, while a wrong argument ends the chunk with a Lua error. Blocks are freed
 * with the same type, item and count they were allocated with.
 */
#include "sdk/script/LuaValueFunctions.h"

#include "sdk/core/DataType.h"
#include "sdk/core/LiveValueRanges.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionHandler.h"
#include "sdk/script/InterfaceLua.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives the address as a signed decimal number, which Lua reads back as an integer argument.
std::string Address(const void *p) {
  return std::to_string(reinterpret_cast<std::intptr_t>(p));
}

class LuaValueFunctionsTest : public ::testing::Test {
protected:
  // The helpers read reports from this project, so a failed start ends the test before its body
  // runs.
  void SetUp() override { ASSERT_TRUE(lua.Initialize(&project)); }
  // Runs a statement; the last report, or "" when it reported nothing.
  std::string Run(const std::string &code) {
    // Reports pile up over a test, so the count taken here separates new ones from old. Only the
    // last new one is returned; a statement expected to make several needs Reports instead.
    const size_t before = project.GetReports().size();
    EXPECT_TRUE(lua.RunChunk(qm::FromUtf8(code), u"test")) << qm::ToUtf8(lua.GetLastMessage());
    const auto reports = project.GetReports();
    return reports.size() > before ? qm::ToUtf8(reports.back().message) : std::string();
  }
  // The text is pasted behind "v = ", so it may go on with further statements that set v again;
  // the threaded test below relies on this.
  std::string Value(const std::string &expression) {
    return qm::ToUtf8(lua.ExecuteLuaScript(qm::FromUtf8("v = " + expression), {}));
  }
  // Every report a statement made, in order.
  std::vector<std::string> Reports(const std::string &code) {
    const size_t before = project.GetReports().size();
    EXPECT_TRUE(lua.RunChunk(qm::FromUtf8(code), u"test")) << qm::ToUtf8(lua.GetLastMessage());
    std::vector<std::string> out;
    for (size_t i = before; i < project.GetReports().size(); ++i)
      out.push_back(qm::ToUtf8(project.GetReports()[i].message));
    return out;
  }

  // Declared before lua, so it is destroyed after the interpreter that was given its address.
  CQMRProject project;
  CInterfaceLua lua;
};

TEST_F(LuaValueFunctionsTest, ReadAndWriteEveryPlainKind) {
  auto *ints = static_cast<std::int32_t *>(AllocateValueMemory(DEF_INT, nullptr, 3));
  auto *number = static_cast<double *>(AllocateValueMemory(DEF_DOUBLE, nullptr, 1));
  auto *flag = static_cast<bool *>(AllocateValueMemory(DEF_BOOL, nullptr, 1));
  auto *text = AllocateValueMemory(DEF_STRING, nullptr, 1);
  auto *real = static_cast<float *>(AllocateValueMemory(DEF_FLOAT, nullptr, 1));
  const std::string i = Address(ints), d = Address(number), b = Address(flag), s = Address(text),
                    f = Address(real);
  // 41.0 is a Lua float with an exact integer value, so it converts and is stored as 41.
  EXPECT_EQ(Run("SetValue(0," + i + "+0, 41.0, 'level')"), "");
  EXPECT_EQ(ints[0], 41);
  // The offset counts bytes, not elements: (1*2)*4 is 8, which is ints[2]. The value is the 41
  // stored above plus 1.
  EXPECT_EQ(Run("SetArrayValue(" + i + ",3,0,(1*2)*4, GetValue(0," + i + "+0,'level') + 1,'a')"),
            "");
  EXPECT_EQ(ints[2], 42);
  EXPECT_EQ(Value("GetArrayValue(" + i + ",3,0,8,'a[2]')"), "42");
  EXPECT_EQ(Run("SetValue(2," + d + "+0, 2.5, 'd') SetValue(1," + f + "+0, 0.5, 'f')"), "");
  EXPECT_EQ(*number, 2.5);
  EXPECT_EQ(*real, 0.5f);
  EXPECT_EQ(Run("SetValue(3," + b + "+0, true, 'b')"), "");
  EXPECT_TRUE(*flag);
  // Lua itself treats 0 as true; ReadValue compares a number with 0.0 instead, so this stores
  // false.
  EXPECT_EQ(Run("SetValue(3," + b + "+0, 0, 'b')"), "");
  EXPECT_FALSE(*flag) << "a number is true when it is not 0";
  // The text crosses Lua as UTF-8: the bytes c3 a9 arrive in the slot as the one character U+00E9,
  // and reading gives the same two bytes back.
  EXPECT_EQ(Run("SetValue(4," + s + "+0, 'h\xc3\xa9llo', 's')"), "");
  EXPECT_EQ(GetStringSlot(text), CString(u"h\u00e9llo"));
  EXPECT_EQ(Value("GetValue(4," + s + "+0,'s')"), "h\xc3\xa9llo");
  // A pointer value reaches its target.
  auto *pointer = AllocateValueMemory(DEF_DOUBLE_PTR, nullptr, 1);
  // Stores the address of number in the pointer slot, so the write below must land in number and
  // not in the slot.
  std::memcpy(pointer, &number, sizeof(number));
  EXPECT_EQ(Run("SetValue(30," + Address(pointer) + "+0, 7, 'p')"), "");
  EXPECT_EQ(*number, 7.0);
  EXPECT_EQ(Value("GetValue(30," + Address(pointer) + "+0,'p')"), "7");
  // Only the slot that held the address goes; number has its own block, freed further down.
  FreeValueMemory(pointer, DEF_DOUBLE_PTR, nullptr, 1);
  // Through a pointer the value is read as the target's kind takes it.
  auto *intPointer = AllocateValueMemory(DEF_INT_PTR, nullptr, 1);
  std::memcpy(intPointer, &ints, sizeof(ints));
  const std::string setInt =
      "SetValue(" + std::to_string(DEF_INT_PTR) + "," + Address(intPointer) + "+0, ";
  // TargetKind turns the pointer code into DEF_INT, so the string '9' is converted as for a plain
  // int. The 2.5 below has no exact integer and stores 0.
  EXPECT_EQ(Run(setInt + "'9', 'p')"), "");
  EXPECT_EQ(ints[0], 9);
  EXPECT_EQ(Run(setInt + "2.5, 'p')"), "");
  EXPECT_EQ(ints[0], 0);
  FreeValueMemory(intPointer, DEF_INT_PTR, nullptr, 1);
  FreeValueMemory(ints, DEF_INT, nullptr, 3);
  FreeValueMemory(number, DEF_DOUBLE, nullptr, 1);
  FreeValueMemory(flag, DEF_BOOL, nullptr, 1);
  FreeValueMemory(text, DEF_STRING, nullptr, 1);
  FreeValueMemory(real, DEF_FLOAT, nullptr, 1);
}

// Values with no exact integer (2.5, 'x', true) store 0 without a report. Larger integers keep
// their low 32 bits: 2^32 + 5 is the float 4294967301.0 and leaves 5, and 4294967295 has all 32
// bits set and leaves -1.
TEST_F(LuaValueFunctionsTest, IntTargetsTakeOnlyExactIntegers) {
  auto *ints = static_cast<std::int32_t *>(AllocateValueMemory(DEF_INT, nullptr, 2));
  const std::string i = Address(ints);
  const struct {
    const char *value;
    std::int32_t stored;
  } cases[] = {{"2.5", 0},      {"3.0", 3}, {"'3'", 3},  {"'x'", 0},
               {"2^32 + 5", 5}, {"-7", -7}, {"true", 0}, {"4294967295", -1}};
  for (const auto &c : cases) {
    // 99 is not among the expected results, so a stored 0 proves that the write took place.
    ints[0] = ints[1] = 99;
    EXPECT_EQ(Run("SetValue(0," + i + "+0, " + c.value + ", 'n')"), "") << c.value;
    EXPECT_EQ(ints[0], c.stored) << c.value;
    // SetArrayValue converts through ReadValue, while SetValue reads an int target on a path of
    // its own; both must agree. Offset 4 is ints[1].
    EXPECT_EQ(Run("SetArrayValue(" + i + ",2,0,4, " + c.value + ", 'n')"), "") << c.value;
    EXPECT_EQ(ints[1], c.stored) << c.value;
  }
  FreeValueMemory(ints, DEF_INT, nullptr, 2);
}

TEST_F(LuaValueFunctionsTest, BadAddressesAreRefusedAndNothingIsTouched) {
  auto *ints = static_cast<std::int32_t *>(AllocateValueMemory(DEF_INT, nullptr, 4));
  auto *texts = static_cast<unsigned char *>(AllocateValueMemory(DEF_STRING, nullptr, 2));
  auto *freed = AllocateValueMemory(DEF_INT, nullptr, 4);
  FreeValueMemory(freed, DEF_INT, nullptr, 4);
  auto *dead = static_cast<double *>(AllocateValueMemory(DEF_DOUBLE, nullptr, 1));
  auto *pointer = AllocateValueMemory(DEF_DOUBLE_PTR, nullptr, 1);
  // The pointer slot stays live while the double it points to is freed on the next line. The
  // 'dangling' case thus passes only if the target is checked as well as the slot.
  std::memcpy(pointer, &dead, sizeof(dead));
  FreeValueMemory(dead, DEF_DOUBLE, nullptr, 1);
  std::int32_t madeUp = 5;
  const std::string i = Address(ints);
  // The cases differ in which check stops them. With 4 ints, offset 16 is already past the end
  // (4*4) and fails the offset check. 'grown' claims 5 elements, so 16 is below 20 and it is the
  // live range that refuses it. Likewise memcpy with n = 8 fails against a source count of 4, but
  // with a claimed count of 8 it gets as far as the range check. The memcpy on texts would copy a
  // string slot as plain bools, and is refused.
  const struct {
    std::string code;
    std::string report;
  } cases[] = {
      {"SetValue(0," + Address(freed) + "+0, 1, 'gone')",
       "error : SetValue \"gone\": not a live variable address"},
      {"SetValue(0," + Address(&madeUp) + "+0, 1, 'made')",
       "error : SetValue \"made\": not a live variable address"},
      {"SetValue(0," + Address(texts + 4) + "+0, 1, 'inside')",
       "error : SetValue \"inside\": not a live variable address"},
      {"SetValue(0," + Address(texts) + "+0, 1, 'handle')",
       "error : SetValue \"handle\": not a live variable address"},
      {"SetValue(4," + Address(texts + 4) + "+0, 'x', 'half')",
       "error : SetValue \"half\": not a live variable address"},
      {"SetArrayValue(" + i + ",4,0,16, 1, 'a[4]')", "SetArrayValue \"a[4]\": MemOffset > DimSize"},
      {"SetArrayValue(" + i + ",4,0,-4, 1, 'a[-1]')",
       "SetArrayValue \"a[-1]\": MemOffset > DimSize"},
      {"x = GetArrayValue(" + i + ",4,0,16,'a[4]')", "GetArrayValue \"a[4]\": MemOffset > DimSize"},
      {"SetArrayValue(0,4,0,0, 1, 'n')", "Null Pointer \"n\"\n"},
      {"SetArrayValue(" + i + ",5,0,16, 1, 'grown')",
       "error : SetArrayValue \"grown\": not a live variable address"},
      {"SetValue(30," + Address(pointer) + "+0, 1, 'dangling')",
       "error : SetValue \"dangling\": not a live variable address"},
      {"memcpy(" + i + ",0,0,8, " + i + ",0,0,4, 8)",
       "error : memcpy source copy end is greater than source end"},
      {"memcpy(" + i + ",0,0,8, " + i + ",0,0,8, 8)",
       "error : memcpy \"\": not a live variable address"},
      {"memcpy(" + Address(texts) + ",0,3,16, " + Address(texts) + ",8,3,16, 8)",
       "error : memcpy \"\": not a live variable address"},
      {"memcpy(" + i + ",0,4,1, " + i + ",0,4,1, 1)", "error : memcpy not supprot string object"},
      {"memcpy(" + i + ",0,0,4, " + i + ",0,2,4, 1)",
       "error : memcpy source and target is difference type"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Run(c.code), c.report) << c.code;
  // Nothing in this test writes to ints, so these checks also rely on AllocateValueMemory handing
  // out zeroed memory.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(ints[k], 0);
  EXPECT_EQ(madeUp, 5);
  EXPECT_TRUE(GetStringSlot(texts).IsEmpty());
  FreeValueMemory(pointer, DEF_DOUBLE_PTR, nullptr, 1);
  FreeValueMemory(ints, DEF_INT, nullptr, 4);
  FreeValueMemory(texts, DEF_STRING, nullptr, 2);
}

// Accesses remember the values they found live; a value whose range changes after a script
// reached it (it left, or another range was entered at its address) is judged anew: refused,
// and its bytes are not touched.
TEST_F(LuaValueFunctionsTest, AValueWhoseRangeChangedAfterAScriptReachedItIsRefused) {
  // Plain storage, entered and left by hand, stays readable after its range is gone, so the test
  // can check that a refused write left the bytes alone. The alignment suits both an int and a
  // string slot.
  alignas(8) unsigned char storage[8] = {};
  const struct {
    const char *change;
    int offset; // of the int reached, live before the change
    // Takes the start of the storage, not the int reached. Entering 4 bytes at the start leaves
    // the int at offset 4 outside the range, while the string case keeps the address live but
    // changes its type.
    void (*make)(unsigned char *storage);
  } cases[] = {
      {"left", 4, [](unsigned char *at) { LiveValueRanges::Leave(at); }},
      {"entered again shorter", 4,
       [](unsigned char *at) { LiveValueRanges::Enter(at, 4, DEF_INT, nullptr, 1); }},
      {"left and entered again as a string", 0,
       [](unsigned char *at) {
         LiveValueRanges::Leave(at);
         LiveValueRanges::Enter(at, 8, DEF_STRING, nullptr, 1);
       }},
  };
  const std::vector<std::string> refused = {"error : SetValue \"v\": not a live variable address",
                                            "error : GetValue \"v\": not a live variable address"};
  // One write followed by one read, so a refusal gives two reports in the order of the refused
  // list.
  const auto access = [](const std::string &at, int stored) {
    return "SetValue(0," + at + ", " + std::to_string(stored) + ",'v') v = GetValue(0," + at +
           ",'v')";
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    LiveValueRanges::Enter(storage, sizeof(storage), DEF_INT, nullptr, 2);
    const std::string at = Address(storage) + "+" + std::to_string(c.offset);
    // This access has to succeed first: it stores 7 and lets the value be remembered as live,
    // which is what the change then has to undo.
    ASSERT_TRUE(Reports(access(at, 7)).empty());
    c.make(storage);
    EXPECT_EQ(Reports(access(at, 9)), refused);
    std::int32_t held = 0;
    std::memcpy(&held, storage + c.offset, sizeof(held));
    // Still the 7 from before the change; the refused write of 9 did not land.
    EXPECT_EQ(held, 7);
    LiveValueRanges::Leave(storage);
  }
  // A freed block, whose place a new block may take (a string block, which no int reads).
  void *block = AllocateValueMemory(DEF_INT, nullptr, 1);
  const std::string b = Address(block) + "+0";
  ASSERT_TRUE(Reports(access(b, 3)).empty());
  FreeValueMemory(block, DEF_INT, nullptr, 1);
  void *taker = AllocateValueMemory(DEF_STRING, nullptr, 1);
  EXPECT_EQ(Reports(access(b, 9)), refused);
  FreeValueMemory(taker, DEF_STRING, nullptr, 1);
}

// Global because Reached is registered as a plain function pointer and cannot capture anything. It
// is atomic since the script thread sets it while the test thread waits on it.
std::atomic<int> g_reached{0};

// Runs on the script thread. The value is stored before the notification, so the woken thread sees
// it differ from 0.
int Reached(lua_State *) {
  g_reached = 1;
  g_reached.notify_all();
  return 0;
}

// A script on another thread reads and writes a value while this thread frees its block and
// makes another: the script's accesses end refused, never on freed bytes.
TEST_F(LuaValueFunctionsTest, AValueFreedWhileAScriptRunsIsRefused) {
  ASSERT_TRUE(project.GetFunctionHandler().RegisterFunction(u"Reached", Reached));
  // SetUp started lua before Reached was registered, so it is started again for the script to find
  // the function.
  ASSERT_TRUE(lua.Initialize(&project));
  void *block = AllocateValueMemory(DEF_INT, nullptr, 1);
  const std::string b = Address(block) + "+0";
  g_reached = 0;
  std::string result;
  std::thread script([&] {
    // Becomes "v = 'running'" followed by the loop. A refused GetValue returns no value, which
    // compares as nil and ends the loop, so v becomes 'refused'. Round 1000 calls Reached, by
    // which time the address has been used many times, and n % 100 keeps the stored numbers from 0
    // to 99.
    result = Value("'running' local n = 0 while GetValue(0," + b + ",'v') ~= nil do n = n + 1" +
                   " SetValue(0," + b + ", n % 100,'v') if n == 1000 then Reached() end end" +
                   " v = 'refused'");
  });
  // Returns once Reached has stored 1, so the block below is freed while the loop is running.
  g_reached.wait(0);
  FreeValueMemory(block, DEF_INT, nullptr, 1);
  // If this block takes the freed address, the address is live again but holds a string, and the
  // int accesses must still be refused.
  void *taker = AllocateValueMemory(DEF_STRING, nullptr, 1);
  // The script thread writes result, so it must have ended before result is read or the fixture
  // goes away.
  script.join();
  EXPECT_EQ(result, "refused");
  FreeValueMemory(taker, DEF_STRING, nullptr, 1);
}

TEST_F(LuaValueFunctionsTest, MemcpyCopiesElementsAndWholeStructures) {
  auto *dst = static_cast<std::int32_t *>(AllocateValueMemory(DEF_INT, nullptr, 10));
  auto *src = static_cast<std::int32_t *>(AllocateValueMemory(DEF_INT, nullptr, 10));
  for (int k = 0; k < 10; ++k)
    src[k] = k + 1;
  // Offsets are in bytes but n counts elements: offset 8 is dst[2], and 5 ints fill dst[2] to
  // dst[6] with 1 to 5. The neighbours dst[1] and dst[7] must stay 0.
  EXPECT_EQ(Run("memcpy(" + Address(dst) + ",(1*2)*4,0,10, " + Address(src) + ",0,0,10, 5)"), "");
  EXPECT_EQ(dst[1], 0);
  EXPECT_EQ(dst[2], 1);
  EXPECT_EQ(dst[6], 5);
  EXPECT_EQ(dst[7], 0);

  // { int n; string s; } copied as a whole: the text is assigned, not its handle shared.
  StructItem item;
  // The members are packed without padding, with the int at 0, the string at 4 and 12 bytes in
  // all. The string slot is therefore not 8-byte aligned within the structure.
  for (auto [type, size] : {std::pair{DEF_INT, 4}, {DEF_STRING, 8}}) {
    StructMemberItem member;
    member.type = type;
    member.elementSize = size;
    member.size = size;
    item.members.push_back(member);
    item.size += size;
  }
  auto *p = static_cast<unsigned char *>(AllocateValueMemory(DEF_STRUCT, &item, 1));
  auto *q = static_cast<unsigned char *>(AllocateValueMemory(DEF_STRUCT, &item, 1));
  const std::int32_t seven = 7;
  std::memcpy(q, &seven, 4);
  SetStringSlot(q + 4, u"text");
  // The whole structure is given as 12 elements of type 3, one byte apiece, so n = 12 covers both
  // members.
  EXPECT_EQ(Run("memcpy(" + Address(p) + ",0,3,12," + Address(q) + ",0,3,12,12)"), "");
  EXPECT_EQ(GetStringSlot(p + 4), CString(u"text"));
  // Changing the source afterwards shows that the copy holds a text of its own.
  SetStringSlot(q + 4, u"changed");
  EXPECT_EQ(GetStringSlot(p + 4), CString(u"text"));
  std::int32_t n = 0;
  std::memcpy(&n, p, 4);
  EXPECT_EQ(n, 7);
  FreeValueMemory(p, DEF_STRUCT, &item, 1);
  FreeValueMemory(q, DEF_STRUCT, &item, 1);
  FreeValueMemory(dst, DEF_INT, nullptr, 10);
  FreeValueMemory(src, DEF_INT, nullptr, 10);
}

// Arguments are checked in order and before the memory is touched, so the error names the first
// bad one: 'x' is reported although {} is wrong too, and the address 8 is never written even when
// only the name is bad. Unlike a refused address, such an error makes RunChunk return false.
TEST_F(LuaValueFunctionsTest, ArgumentErrorsAreLuaErrors) {
  const struct {
    const char16_t *chunk;
    const char *error;
  } cases[] = {{u"GetValue('x', {}, 'n')", "bad argument #1 to 'GetValue'"},
               {u"SetValue(0, 8)", "bad argument #3 to 'SetValue'"},
               {u"SetValue(28, 8)", "bad argument #3 to 'SetValue'"},
               {u"SetValue(0, 8, 1, {})", "bad argument #4 to 'SetValue'"},
               {u"memcpy(1, 2)", "bad argument #3 to 'memcpy'"}};
  for (const auto &c : cases) {
    EXPECT_FALSE(lua.RunChunk(c.chunk, u"test")) << c.error;
    // Looks for a part of the message, since Lua puts the place before it and the reason after it.
    EXPECT_NE(qm::ToUtf8(lua.GetLastMessage()).find(c.error), std::string::npos)
        << qm::ToUtf8(lua.GetLastMessage());
  }
}

} // namespace
