/*
 * These tests run JavaScript text through the engine against real value memory and a loaded page,
 * and check both what a script gets back and what is reported. A test allocates blocks of typed
 * memory, puts their addresses into the script as plain numbers, and compares the result text, the
 * new reports and sometimes the bytes themselves. The first tests cover conversion and bounds. The
 * next ones change or free a value after a script has used it, once while a script is still
 * running on another thread. The last ones check the published function list and access to nodes
 * by number, including numbers that outlived their node.
 */
#include "sdk/script/JsValueFunctions.h"
#include "tests/support/TreePaths.h"

#include "sdk/core/DataType.h"
#include "sdk/core/LiveValueRanges.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionListsJS.h"
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/JsCallback.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives the address as a signed decimal number, so it can stand in a script as a literal. Where a
// test appends "+4", the script itself does the addition, and the function receives one finished
// address.
std::string Address(const void *p) {
  return std::to_string(reinterpret_cast<std::intptr_t>(p));
}

// Members are destroyed in reverse order, so js goes before the project it was initialized with.
// The destructor body runs before either, which means the blocks are freed while both still exist.
class JsValueFunctionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    const qm::ScopedLock pages(project.GetPageHandler().GetLock());
    js.Initialize(&project);
  }
  // Each block is freed with the type code and count it was allocated with. A block that a test
  // allocates and frees itself must stay out of this list, or it would be freed twice.
  ~JsValueFunctionsTest() override {
    for (auto [block, code, count] : blocks)
      FreeValueMemory(block, code, nullptr, count);
  }
  // Only code and count decide what is allocated; T merely types the returned pointer, and nothing
  // checks that the two agree. String blocks use void because the tests need just their address.
  template <typename T> T *Block(int code, int count) {
    void *block = AllocateValueMemory(code, nullptr, count);
    blocks.push_back({block, code, count});
    return static_cast<T *>(block);
  }
  // The value of the expression as text ("OK" for undefined); the reports it made. The page lock
  // comes before the process's JavaScript lock, as the project's engine takes them.
  std::string Value(const std::string &expression) {
    // Moves the mark that NewReports starts from, so each call of Value drops the reports of the
    // earlier calls from view.
    before = project.GetReports().size();
    const qm::ScopedLock pages(project.GetPageHandler().GetLock());
    return qm::ToUtf8(js.ExecuteText(qm::FromUtf8(expression)));
  }
  std::vector<std::string> NewReports() const {
    std::vector<std::string> out;
    for (size_t i = before; i < project.GetReports().size(); ++i)
      out.push_back(qm::ToUtf8(project.GetReports()[i].message));
    return out;
  }

  struct Allocation {
    void *block;
    int code;
    int count;
  };
  CQMRProject project;
  CInterfaceJS js;
  std::vector<Allocation> blocks;
  size_t before = 0;
};

TEST_F(JsValueFunctionsTest, ValuesAreReadAndWrittenByTheirTextRules) {
  auto *ints = Block<std::int32_t>(DEF_INT, 3);
  auto *real = Block<float>(DEF_FLOAT, 1);
  auto *number = Block<double>(DEF_DOUBLE, 1);
  auto *flag = Block<bool>(DEF_BOOL, 1);
  void *text = Block<void>(DEF_STRING, 2);
  auto **pointer = Block<bool *>(DEF_BOOL_PTR, 1);
  *pointer = flag;
  const std::string i = Address(ints), f = Address(real), d = Address(number), b = Address(flag),
                    s = Address(text), p = Address(pointer);
  // 41.9 is cut to 41 on its way into an int, and below the text '7 apples' gives its leading
  // number, 7.
  EXPECT_EQ(Value("SetValue(0," + i + "+0, 41.9,'level'); GetValue(0," + i + "+0,'level')"), "41");
  EXPECT_EQ(Value("SetValue(0," + i + "+4, '7 apples','n'); GetValue(0," + i + "+4,'n')"), "7");
  // 0.5 + 22.5 makes 23 only if both reads return numbers; as texts they would join to "0.522.5".
  EXPECT_EQ(Value("SetValue(1," + f + "+0, 0.5,'f'); SetValue(2," + d + "+0, '2.25e1','d');" +
                  "GetValue(1," + f + "+0,'f') + GetValue(2," + d + "+0,'d')"),
            "23");
  // A bool takes exactly "true"; it reads back as 0 or 1, through its pointer as a truth.
  EXPECT_EQ(Value("SetValue(3," + b + "+0, true,'b'); GetValue(3," + b + "+0,'b')"), "1");
  EXPECT_EQ(Value("GetValue(31," + p + "+0,'p')"), "true");
  EXPECT_EQ(Value("SetValue(3," + b + "+0, 1,'b'); GetValue(3," + b + "+0,'b')"), "0");
  // The write goes through the pointer and the read goes to the flag itself, which shows that both
  // reach the same byte. The array read gives "true" where GetValue with type 3 gave 1.
  EXPECT_EQ(Value("SetValue(31," + p + "+0, 'true','p'); GetArrayValue(" + b + ",1,3,0,'b')"),
            "true");
  EXPECT_EQ(Value("SetArrayValue(" + s + ",2,4,8, 'h\xc3\xa9llo','s[1]');" + "GetArrayValue(" + s +
                  ",2,4,8,'s[1]')"),
            "h\xc3\xa9llo");
  // 4094 characters is the longest text that is kept: one more reads back as an empty string, not
  // as a shortened one. Offset 0 is the first slot, and offset 8 above is the second.
  EXPECT_EQ(Value("SetArrayValue(" + s + ",2,4,0, 'x'.repeat(4095),'s[0]');" + "GetArrayValue(" +
                  s + ",2,4,0,'s[0]').length"),
            "0");
  EXPECT_EQ(Value("SetArrayValue(" + s + ",2,4,0, 'x'.repeat(4094),'s[0]');" + "GetArrayValue(" +
                  s + ",2,4,0,'s[0]').length"),
            "4094");
  EXPECT_TRUE(NewReports().empty());
  // The third int was never written, so its 0 shows that a block starts zeroed.
  EXPECT_EQ(Value("JSON.stringify(GetValuePackage(0," + i + ",3))"), "[41,7,0]");
  EXPECT_EQ(Value("JSON.stringify(GetValuePackage(4," + s + ",0))"), "[]");
  // -2.9 becomes -2: the fraction is cut toward zero, not rounded down to -3.
  EXPECT_EQ(Value("SetValuePackage(0," + i + ",3,[1.9,-2.9,3]); JSON.stringify(GetValuePackage(0," +
                  i + ",3))"),
            "[1,-2,3]");
  EXPECT_EQ(
      Value("SetValuePackage(4," + s + ",2,['a','b']); GetValuePackage(4," + s + ",2).join('+')"),
      "a+b");
}

TEST_F(JsValueFunctionsTest, BadAddressesAndOffsetsAreReportedAndTouchNothing) {
  auto *ints = Block<std::int32_t>(DEF_INT, 2);
  auto *reals = Block<float>(DEF_FLOAT, 2);
  ints[0] = 5;
  const std::string i = Address(ints), r = Address(reals);
  // The blocks hold two 4-byte elements, so offset 8 is the first byte past the end and -4 lies
  // before the start. memcpy takes address, offset, type and element count for the target, then
  // the same for the source, then the number of elements to copy. With source offset 4 and two
  // elements, the copy would end at 12, beyond 8. The case with type 4 is refused for its type,
  // although the address belongs to ints.
  const struct {
    std::string expression;
    std::string result;
    std::string report;
  } cases[] = {
      {"GetValue(0,12345+0,'made')", "OK",
       "error : GetValue \"made\": not a live variable address"},
      {"SetValue(0," + i + "+8, 1,'past')", "OK",
       "error : SetValue \"past\": not a live variable address"},
      {"GetArrayValue(" + i + ",2,0,8,'a[2]')", "OK",
       "GetArrayValue \"a[2]\": MemOffset > DimSize"},
      {"SetArrayValue(" + i + ",2,0,-4, 1,'a[-1]')", "OK",
       "SetArrayValue \"a[-1]\": MemOffset > DimSize"},
      {"SetArrayValue(0,2,0,0, 1,'z')", "OK", "Null Pointer \"z\"\n"},
      {"memcpy(" + i + ",0,0,2, " + r + ",0,1,2, 2)", "OK",
       "error : memcpy source and target is difference type"},
      {"memcpy(" + i + ",0,0,2, " + i + ",4,0,2, 2)", "OK",
       "error : memcpy source copy end is greater than source end"},
      {"memcpy(" + i + ",0,4,2, " + i + ",0,4,2, 1)", "OK",
       "error : memcpy not supprot string object"},
      {"GetValuePackage(0,777,2)", "OK",
       "error : GetValuePackage \"\": not a live variable address"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Value(c.expression), c.result) << c.expression;
    EXPECT_EQ(NewReports(), std::vector<std::string>{c.report}) << c.expression;
  }
  EXPECT_EQ(ints[0], 5);
  EXPECT_EQ(ints[1], 0);
  // A valid copy of one element from offset 0 to offset 4 shows that the refusals above come from
  // their arguments: the second int takes the 5 of the first.
  EXPECT_EQ(Value("memcpy(" + i + ",4,0,2, " + i + ",0,0,2, 1); GetValue(0," + i + "+4,'a')"), "5");
}

// Accesses remember the values they found live; a value whose range changes after a script
// reached it (it left, or another range was entered at its address) is judged anew: refused,
// and its bytes are not touched.
TEST_F(JsValueFunctionsTest, AValueWhoseRangeChangedAfterAScriptReachedItIsRefused) {
  // The test owns these bytes and enters their range itself, so they can still be read after the
  // range is gone. The alignment suits both the ints and the string range.
  alignas(8) unsigned char storage[8] = {};
  const struct {
    const char *change;
    int offset; // of the int reached, live before the change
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
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    LiveValueRanges::Enter(storage, sizeof(storage), DEF_INT, nullptr, 2);
    const std::string at = Address(storage) + "+" + std::to_string(c.offset);
    // The write and read must succeed first: they make the engine remember the range as live,
    // which is the state the change then has to undo.
    ASSERT_EQ(Value("SetValue(0," + at + ", 7,'v'); GetValue(0," + at + ",'v')"), "7");
    // After the shorter entry the range covers bytes 0 to 3, so the int at offset 4 is outside it.
    // After the string entry offset 0 is still covered, but by another type.
    c.make(storage);
    EXPECT_EQ(Value("SetValue(0," + at + ", 9,'v'); GetValue(0," + at + ",'v')"), "OK");
    EXPECT_EQ(NewReports(), refused);
    std::int32_t held = 0;
    std::memcpy(&held, storage + c.offset, sizeof(held));
    // The refused script tried to write 9, so the 7 from before the change proves that the bytes
    // were left alone.
    EXPECT_EQ(held, 7);
    // Clears the address for the next case. In the first case the range has already left, and
    // there is nothing more to remove.
    LiveValueRanges::Leave(storage);
  }
  // A freed block, whose place a new block may take (a string block, which no int reads).
  void *block = AllocateValueMemory(DEF_INT, nullptr, 1);
  const std::string b = Address(block) + "+0";
  ASSERT_EQ(Value("SetValue(0," + b + ", 3,'v'); GetValue(0," + b + ",'v')"), "3");
  // Freed directly, since this block was not made through Block and the destructor does not know
  // it.
  FreeValueMemory(block, DEF_INT, nullptr, 1);
  Block<void>(DEF_STRING, 1);
  EXPECT_EQ(Value("SetValue(0," + b + ", 9,'v'); GetValue(0," + b + ",'v')"), "OK");
  EXPECT_EQ(NewReports(), refused);
}

std::atomic<int> g_reached{0};

// The value is stored before the notification, so a waiter that wakes, or one that arrives late,
// sees 1 and goes on.
void Reached(const JsArgs &) {
  g_reached = 1;
  g_reached.notify_all();
}

// A script on another thread reads and writes a value while this thread frees its block and
// makes another: the script's accesses end refused, never on freed bytes.
TEST_F(JsValueFunctionsTest, AValueFreedWhileAScriptRunsIsRefused) {
  // The function has to be added before Initialize, which publishes the user list to the engine.
  project.GetFunctionHandler().AddJsUserFunction(u"Reached", Reached);
  js.Initialize(&project);
  void *block = AllocateValueMemory(DEF_INT, nullptr, 1);
  const std::string b = Address(block) + "+0";
  g_reached = 0;
  std::string result;
  std::thread script([&] {
    // The loop ends only when GetValue gives undefined, so a read that kept succeeding after the
    // free would hang the test. Reached is called at the 1000th pass, when the accesses have long
    // remembered the range. The number of reports depends on where the free falls, so only the
    // result is compared.
    result = Value("var n = 0; while (GetValue(0," + b + ",'v') !== undefined) {" + " SetValue(0," +
                   b + ", ++n % 100,'v'); if (n == 1000) Reached(); } 'refused'");
  });
  g_reached.wait(0);
  // The page lock must not be taken here: Value holds it on the script thread until the loop ends,
  // and the loop waits for this very free.
  FreeValueMemory(block, DEF_INT, nullptr, 1);
  // If the new block lands on the old address, its string type still keeps the int read from
  // succeeding, so the loop ends either way.
  Block<void>(DEF_STRING, 1);
  script.join();
  EXPECT_EQ(result, "refused");
}

TEST_F(JsValueFunctionsTest, TheListHoldsTheSixtyFourNamesAndReportsUnboundOnes) {
  const CFunctionHandler &handler = project.GetFunctionHandler();
  std::vector<std::string> names;
  for (const CFunctionHandler::JsFunctionRecord &record : handler.GetJsSystemFunctions())
    names.push_back(qm::ToUtf8(record.name));
  // An assertion that stops the test, because names[42] below would otherwise read past a shorter
  // list.
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names.front(), "GetValue");
  EXPECT_EQ(names[42], "GetNodePointer");
  EXPECT_EQ(names.back(), "SendBackwardObject");
  // Calling a function that does not exist gives undefined without any report.
  EXPECT_EQ(Value("ExecFunctionSync('p','o','f')"), "OK");
  EXPECT_TRUE(NewReports().empty());
  // A name without its function reports so; the user list is published after the system one.
  project.GetFunctionHandler().AddJsUserFunction(u"Later", UnavailableJsFunction(10));
  js.Initialize(&project);
  EXPECT_EQ(Value("Later('p','o')"), "OK");
  // The report names CreateRect although the script called Later: the name comes from the index 10
  // given to UnavailableJsFunction, not from the name it was added under.
  EXPECT_EQ(NewReports(), std::vector<std::string>{"error : CreateRect is not available."});
}

// A page of the project loaded from its file: nodes are found by id at any depth, read and
// written in place, and a number kept across a reload is refused.
TEST_F(JsValueFunctionsTest, NodeFunctionsWorkOnLiveNodesOfALoadedPage) {
  CSvgHandler *page = project.GetPageHandler().NewPageFile(u"picture\\main.svg");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->LoadSvgFile(
      qm::FromUtf8(std::string(QM_FIXTURES_DIR) + "/pages/web_export.svg").GetString(),
      ProjectFileKind::Picture));
  js.Initialize(&project);
  const std::string r1 = Value("GetNodePointer('main','r1')");
  // The number a script gets for a node is the node's own address in decimal.
  ASSERT_EQ(r1, Address(page->GetObjectById(page->GetRootObject(), u"r1", 0)));
  EXPECT_EQ(Value("GetNodeAttribute(" + r1 + ",'width')"), "30");
  EXPECT_EQ(
      Value("SetNodeAttribute(" + r1 + ",'width', '12.5'); GetNodeAttribute(" + r1 + ",'width')"),
      "12.5");
  // The new id counts at once: the second lookup in the same script already finds the node as
  // 'caption'.
  EXPECT_EQ(Value("SetNodeAttribute(GetNodePointer('main','label'),'id', 'caption');"
                  "GetNodeAttribute(GetNodePointer('main','caption'),'id')"),
            "caption");
  EXPECT_TRUE(NewReports().empty());
  EXPECT_EQ(Value("GetNodePointer('main','nothing')"), "OK");
  EXPECT_EQ(NewReports(), std::vector<std::string>{"Can't find node \"nothing\"\n"});
  EXPECT_EQ(Value("GetNodePointer('other','r1')"), "OK");
  EXPECT_TRUE(NewReports().empty()) << "a page that does not exist is silent";

  ASSERT_TRUE(LoadEmptyPage(*page, ProjectFileKind::Picture));
  // If the new root were allocated at the old node's address, the kept number would name a live
  // node again and the refusal could not be tested.
  ASSERT_NE(Address(page->GetRootObject()), r1) << "the new root took the old node's place";
  // The first two calls use the number of a node that is gone, and 4096 never was one; all three
  // must end in the same report. The literal is wrapped in std::string because the elements of the
  // braced list must share one type.
  for (const std::string &call :
       {"GetNodeAttribute(" + r1 + ",'width')", "SetNodeAttribute(" + r1 + ",'width', '1')",
        std::string("GetNodeAttribute(4096,'width')")}) {
    EXPECT_EQ(Value(call), "OK") << call;
    EXPECT_EQ(NewReports(),
              std::vector<std::string>{"Can't find unknown node attribute \"width\"\n"})
        << call;
  }
}

} // namespace
