/*
 * Drives the varix functions from Lua chunks and compares what scripts see with what the C++ side
 * holds. The fixture initializes a Lua engine on the test project; chunks run through Run leave
 * their values in Lua globals, and Eval reads those globals back as text. Two further channels
 * check side effects: the size of the project's value list, and the messages collected by the test
 * base class. Refusals come in two forms that the tests keep apart: a report with a nil-like
 * result while the script runs on, or a Lua error that stops the chunk.
 */
#include "sdk/varix/VarixBinding.h"

#include "platform/File.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionHandler.h"
#include "sdk/script/FunctionLists.h"
#include "sdk/script/InterfaceLua.h"
#include "sdk/varix/VarixList.h"
#include "sdk/varix/VarixRandom.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VarixTestSupport.h"

#include <lua5.3/lua.hpp>

#include <cstdint>
#include <string>
#include <thread>

namespace {

using qm::test::TempFolder;
using qm::test::VarixTest;

// A block that looks like a value to anything that trusts the identity mark alone.
std::int32_t g_forgedMark[64] = {kVarixIdMark, 2, 1000000};

// Script helpers that hand out addresses no varix function made: a block carrying the mark and
// an address that is mapped nowhere.
int ForgedHandles(lua_State *state) {
  // The two results matter to callers: "mark = ForgedHandles()" keeps the first and drops the
  // second, while "varix.Devsq(ForgedHandles())" passes both and so becomes a call with two
  // arguments.
  lua_pushlightuserdata(state, g_forgedMark);
  lua_pushlightuserdata(state, reinterpret_cast<void *>(std::uintptr_t{0x10}));
  return 2;
}

// The tests share one engine per fixture object, so globals set by one Run are visible to later
// Run and Eval calls of the same test and gone in the next test.
class VarixBindingTest : public VarixTest {
protected:
  VarixBindingTest() {
    // The helper is registered before Initialize, and the scripts then call it as a plain global,
    // not through the varix table.
    m_project.GetFunctionHandler().RegisterFunction(u"ForgedHandles", &ForgedHandles);
    EXPECT_TRUE(m_lua.Initialize(&m_project));
  }

  // Runs a chunk; false (with Lua's text in the last message) when it raised an error.
  bool Run(const std::u16string &chunk) { return m_lua.RunChunk(chunk.c_str(), u"test"); }
  // The value of an expression as Lua's tostring gives it.
  std::string Eval(const std::u16string &expression) {
    // Going through tostring makes the number subtype part of the comparison: Lua 5.3 prints the
    // integer 5 as "5" and the float 5 as "5.0", so expected texts such as "6.0" pin the type as
    // well as the value.
    const std::u16string call = u"tostring(" + expression + u")";
    return qm::ToUtf8(m_lua.ExecuteLuaScript(call.c_str(), {{u"tostring", 1}}));
  }
  std::size_t Live() const {
    // No list at all counts as 0, so tests that must tell an empty list from an absent one look at
    // the pointer itself.
    const CVarixList *list = ActiveVarixList(false);
    return list ? list->GetCount() : 0;
  }
  std::string LastReport() const {
    // An empty string stands for "nothing reported yet"; otherwise this is the newest message,
    // which may stem from an earlier call than the one under test.
    const auto reports = Reports();
    return reports.empty() ? std::string() : qm::ToUtf8(reports.back());
  }

  CInterfaceLua m_lua;
};

TEST_F(VarixBindingTest, EveryNameOfTheTableIsBound) {
  const CFunctionHandler::FunctionList &list = m_project.GetFunctionHandler().GetVarixFunctions();
  ASSERT_EQ(list.size(), kVarixFunctionCount);
  std::size_t index = 0;
  LuaNativeFunction lgamma = nullptr, gammaLn = nullptr;
  for (const CFunctionHandler::FunctionRecord &record : list) {
    // The placeholder is looked up by position, so index has to advance with the records; a name
    // that was left unbound would still hold the placeholder of its own slot.
    EXPECT_NE(record.function, UnavailableVarixFunction(index)) << qm::ToUtf8(record.name);
    if (CString(record.name) == u"Lgamma")
      lgamma = record.function;
    if (CString(record.name) == u"GammaLn")
      gammaLn = record.function;
    ++index;
  }
  // Two names share one native function; the script comparison at the end of the test checks the
  // same through Lua.
  EXPECT_EQ(lgamma, gammaLn);
  CFunctionHandler fresh;
  // Binding into a handler that has no project behind it must also reach the full table, and the
  // return value is the number of names bound.
  EXPECT_EQ(BindVarixFunctions(fresh), static_cast<int>(kVarixFunctionCount));
  EXPECT_EQ(Eval(u"varix.GammaLn == varix.Lgamma"), "true");
}

TEST_F(VarixBindingTest, ScriptsCreateReadAndPassValuesOn) {
  // Sets up a as 2x3, its transpose t as 3x2, their product m as 2x2, and d filled from the range
  // 1:4. The first entry of m is 1*1 + 2*2 + 3*3 = 14, the mixed ones 1*4 + 2*5 + 3*6 = 32, the
  // last 16 + 25 + 36 = 77.
  ASSERT_TRUE(Run(u"a = varix.new('{{1,2,3},{4,5,6}}')\n"
                  u"t = varix.Transpose(a)\n"
                  u"m = varix.MatMul(a, t)\n"
                  u"d = varix.new('double', '[2][2]', '1:4')\n"));
  EXPECT_EQ(Eval(u"varix.GetShape(a)"), "[2][3]");
  EXPECT_EQ(Eval(u"math.type(varix.GetFlat(a, 4))"), "integer");
  EXPECT_EQ(Eval(u"varix.GetFlat(a, 4)"), "5");
  // The element count comes back as a float, 2 * 3 = 6.0, and so does the size of dimension 1,
  // counted from zero.
  EXPECT_EQ(Eval(u"varix.GetElement(a)"), "6.0");
  EXPECT_EQ(Eval(u"varix.GetDimElement(a, 1)"), "3.0");
  EXPECT_EQ(Eval(u"varix.Answer(m)"), "14, 32, 32, 77");
  EXPECT_EQ(Eval(u"varix.Answer(d)"), "1, 2, 3, 4");
  // Row 1, column 0 of a 2x2 value is flat index 1 * 2 + 0 = 2, which holds 3.
  EXPECT_EQ(Eval(u"varix.GetValue(d, '[1][0]')"), "3.0");
  EXPECT_EQ(Live(), 4u);
  // Every result is a new value of the list; the arguments stay as they were.
  ASSERT_TRUE(Run(u"s = varix.Sum(varix.Mul(d, 2))"));
  // Mul gives 2, 4, 6, 8 and Sum adds them to 20. The unnamed product of Mul stays in the list
  // too, which is why the count rises from 4 to 6 and not to 5.
  EXPECT_EQ(Eval(u"varix.GetFlat(s, 0)"), "20.0");
  EXPECT_EQ(Live(), 6u);
  EXPECT_EQ(Eval(u"varix.Answer(d)"), "1, 2, 3, 4");
  ASSERT_TRUE(Run(u"varix.Name(s, ' Total ') varix.RemoveAll()"));
  EXPECT_EQ(Live(), 0u);
}

// Handles that a script holds after removal, or that no varix function made, are refused like
// any argument that is not a value, and never read (ASan checks the freed value of b).
TEST_F(VarixBindingTest, StaleAndForgedHandlesAreRefusedWithoutBeingRead) {
  // b copies the address before the removal, so it still points at the freed value. Together with
  // mark and wild this covers three kinds of bad handle: freed memory, readable memory with the
  // right mark, and an unmapped address that would crash when read.
  ASSERT_TRUE(Run(u"a = varix.new('{1,2,3}') b = a varix.Remove(a)\n"
                  u"mark, wild = ForgedHandles()"));
  EXPECT_EQ(Live(), 0u);
  for (const char16_t *handle : {u"b", u"mark", u"wild"}) {
    const std::u16string h = handle;
    SCOPED_TRACE(qm::ToUtf8(handle));
    EXPECT_EQ(Eval(u"varix.GetElement(" + h + u")"), "-1.0");
    EXPECT_EQ(Eval(u"varix.GetShape(" + h + u")"), "");
    EXPECT_EQ(Eval(u"varix.GetFlat(" + h + u", 0)"), "UNKNOWN");
    EXPECT_EQ(Eval(u"varix.SetFlat(" + h + u", 1, 0)"), "false");
    // The nil result: a light userdata holding no address, true in a Lua test.
    ASSERT_TRUE(Run(u"r = varix.Add(" + h + u", 1)"));
    // A real nil would make this expression answer "nil"; "userdata" shows that the result is a
    // null address, which Lua treats as true. Scripts therefore cannot detect a failed call with a
    // plain "if r".
    EXPECT_EQ(Eval(u"r and type(r)"), "userdata");
    EXPECT_EQ(Eval(u"varix.GetElement(r)"), "-1.0");
    // Name and Remove on a refused handle must not raise a Lua error; Run would return false if
    // they did.
    ASSERT_TRUE(Run(u"varix.Name(" + h + u", 'x') varix.Remove(" + h + u")"));
    ASSERT_TRUE(Run(u"varix.Reshape(" + h + u", '[3]')"));
    EXPECT_EQ(LastReport(), "error : Failed to perform Reshape.");
    ASSERT_TRUE(Run(u"varix.Plot(" + h + u")"));
    EXPECT_EQ(LastReport(), "error : input data is not varix.");
    EXPECT_EQ(Live(), 0u);
  }
  // SetFlat, Name and Remove were all handed this block above, so an unchanged field shows that
  // none of them wrote to it here.
  EXPECT_EQ(g_forgedMark[2], 1000000) << "the forged block is never written";
}

TEST_F(VarixBindingTest, ClosingTheProjectFreesEveryValue) {
  ASSERT_TRUE(Run(u"a = varix.new('{1,2,3}')"));
  EXPECT_EQ(Live(), 1u);
  // The Lua state outlives the list, so the global a still holds the old address afterwards; the
  // call must refuse it although there is no list left to search.
  m_project.CloseProject();
  EXPECT_EQ(ActiveVarixList(false), nullptr);
  EXPECT_EQ(Eval(u"varix.GetElement(a)"), "-1.0");
}

// Integers are read as Lua converts them (2.5 gives 0, "4" gives 4), numbers likewise, and
// booleans are true for everything but nil and false.
TEST_F(VarixBindingTest, ArgumentsAreReadByTheEngineRules) {
  // Element k holds 10 + k, so the answer shows which index was read: '4' gives 14, while 2.5 and
  // a table both become index 0 and give 10. Adding '2.5' to 10 gives 12.5, kept as 12 in an int
  // value, and true as a number counts as 0. For the flag of NormalSDist, 0 is true as in Lua and
  // gives the cumulative 0.5; nil gives the density at 0, about 0.399.
  ASSERT_TRUE(Run(u"v = varix.new('{10,11,12,13,14}')"));
  struct Case {
    const char16_t *expression;
    const char *value;
  } cases[] = {
      {u"varix.GetFlat(v, 2.5)", "10"},
      {u"varix.GetFlat(v, '4')", "14"},
      {u"varix.GetFlat(v, 3.0)", "13"},
      {u"varix.GetFlat(v, {})", "10"},
      {u"varix.GetDimElement(v, '0')", "5.0"},
      {u"varix.GetFlat(varix.Add(v, '2.5'), 0)", "12"},
      {u"varix.GetFlat(varix.Add(v, true), 0)", "10"},
      {u"varix.GetFlat(varix.NormalSDist(varix.new('{0.0}'), 0), 0)", "0.5"},
      {u"varix.GetFlat(varix.NormalSDist(varix.new('{0.0}'), nil), 0) < 0.4", "true"},
      {u"varix.GetFlat(varix.NormalSDist(varix.new('{0.0}'), 0 == 0), 0)", "0.5"},
      {u"varix.GetShape(varix.new('int', '[3]', 7))", "[3]"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Eval(c.expression), c.value) << qm::ToUtf8(c.expression);
  // SetFlat takes numbers, numeric strings and booleans as values, nothing else.
  ASSERT_TRUE(Run(u"d = varix.new('double', '[3]')\n"
                  u"ok1 = varix.SetFlat(d, true, 0) ok2 = varix.SetFlat(d, '2.5', 1)\n"
                  u"ok3 = varix.SetFlat(d, {}, 2)"));
  // true is stored as 1 and '2.5' as 2.5; the refused table leaves the third element at 0.
  EXPECT_EQ(Eval(u"ok1 and ok2"), "true");
  EXPECT_EQ(Eval(u"ok3"), "false");
  EXPECT_EQ(Eval(u"varix.Answer(d)"), "1, 2.5, 0");
}

// A text argument of another kind raises Lua's standard argument error only after the C++
// objects of the call are gone (LSan and ASan check every path here).
TEST_F(VarixBindingTest, TextArgumentsOfOtherKindsRaiseLuaErrors) {
  ASSERT_TRUE(Run(u"a = varix.new('{{1,2},{3,4}}')"));
  // Taken after a was created, so that the comparison after the loop shows values left behind by
  // the failing calls.
  const std::size_t before = Live();
  struct Case {
    const char16_t *call;
    const char *argument;
    const char *error;
  } cases[] = {
      {u"varix.GetVarix(a, true)", "bad argument #2", "(string expected, got boolean)"},
      {u"varix.Sum(a, {})", "bad argument #2", "(string expected, got table)"},
      {u"varix.new('int', '[2]', false)", "bad argument #3", "(string expected, got boolean)"},
      {u"varix.Rand(nil)", "bad argument #1", "(string expected, got nil)"},
      {u"varix.SumIf(a, 'd > 1', {})", "bad argument #3", "(string expected, got table)"},
      {u"varix.SaveCSV(a, true)", "bad argument #2", "(string expected, got boolean)"},
      {u"varix.Name(a, nil)", "bad argument #2", "(string expected, got nil)"},
  };
  for (const Case &c : cases) {
    // pcall keeps the raised error inside the script as ok and err, so Run itself succeeds and the
    // message can be examined. The argument position and the type text are searched separately
    // because Lua puts the function name between them.
    const std::u16string chunk =
        u"ok, err = pcall(function() return " + std::u16string(c.call) + u" end)";
    ASSERT_TRUE(Run(chunk)) << qm::ToUtf8(c.call);
    EXPECT_EQ(Eval(u"ok"), "false") << qm::ToUtf8(c.call);
    EXPECT_NE(Eval(u"err").find(c.argument), std::string::npos) << Eval(u"err");
    EXPECT_NE(Eval(u"err").find(c.error), std::string::npos) << Eval(u"err");
  }
  EXPECT_EQ(Live(), before) << "a failed call appends nothing";
  // Without pcall the same error ends the chunk: Run returns false and the engine holds the text
  // as its last message.
  EXPECT_FALSE(Run(u"varix.GetVarix(a, true)"));
  EXPECT_NE(qm::ToUtf8(m_lua.GetLastMessage()).find("string expected, got boolean"),
            std::string::npos);
  // A number stands for its text.
  EXPECT_EQ(Eval(u"varix.GetShape(varix.new('int', '[2]', 3))"), "[2]");
}

TEST_F(VarixBindingTest, WrongArgumentCountsReportTheFunctionsText) {
  ASSERT_TRUE(Run(u"a = varix.new('{1,2}')"));
  // The reports are compared whole, with their spelling, spacing and punctuation, so correcting
  // the wording of a message in the functions means changing the row here as well.
  struct Case {
    const char16_t *call;
    const char *report;
  } cases[] = {
      {u"varix.Abs(a, 2)", "error : Abs arguments numbers (Data Varix)."},
      {u"varix.Sum()", "error : Sum arguments numbers (Data Varix) or (Data Varix,\"column\" or "
                       "\"row\")."},
      {u"varix.Add(a)",
       "error : Add arguments numbers (Data Varix1, Data Varix2 or scalor value))."},
      {u"varix.MatMul(a)", "error : MatMul arguments numbers (Data Varix1,Data Varix2)."},
      {u"varix.Unit()", "error :Unit arguments numbers (dimension number)."},
      {u"varix.new()", "error : Varix create fail. input parameter check."},
      {u"varix.new({})", "error : Varix create fail. input parameter must string format."},
      {u"varix.ReadCSV()", "error : Could not save csv. Input parameter is wrong."},
      {u"varix.VarS(a, a)", "error : VarS argument numbers (Data Varix1,Data Varix2)."},
      {u"varix.VarS(1)", "error : VarS argument numbers (Data Varix1)."},
      {u"varix.Devsq(ForgedHandles())", "error : Devsq argument numbers (Data Varix)."},
      {u"varix.Correl(a, 1)", "error : Correl argument numbers (Data Varix1,Data Varix2)."},
      {u"varix.Trend(a, a, 'x')", "error : if trend argument 3(x) is string, use Varix."},
      {u"varix.Growth(a, a, {})", "error : Growth argument 3(x) is unknown."},
      {u"varix.Gauss(1)", "error : argument numbers (Data Varix)."},
      {u"varix.Linest(varix.Abs(nil), a, 'Nope')", "error : Linest unknown argument 3 ."},
      {u"varix.Linest(a, a, {})", "error : Linest unknown argument 3 ."},
      {u"varix.TTest(a, a, 1)", "error : TTest argument numbers (Data Varix1,Data Varix2,tails = 1 "
                                "(one-tailed) or 2 (two-tailed),type(1,2,3)))."},
  };
  for (const Case &c : cases) {
    // Unlike a text argument of the wrong kind, a wrong count is no Lua error: the chunk runs to
    // its end and r receives the null address.
    ASSERT_TRUE(Run(u"r = " + std::u16string(c.call))) << qm::ToUtf8(c.call);
    EXPECT_EQ(LastReport(), c.report) << qm::ToUtf8(c.call);
    EXPECT_EQ(Eval(u"type(r)"), "userdata") << "the nil result";
  }
  // A forged handle with the mark: refused with the marker text.
  ASSERT_TRUE(Run(u"mark = ForgedHandles() r = varix.Devsq(mark)"));
  EXPECT_EQ(LastReport(), "error :  argument numbers (Data Varix)..");
  ASSERT_TRUE(Run(u"r = varix.StdevS(mark)"));
  EXPECT_EQ(LastReport(), "error : StdevS argument numbers (Data Varix1)..");
  // Just a is left, so none of the refused calls added a value.
  EXPECT_EQ(Live(), 1u);
}

// The second operand of the paired arithmetic: a number, a one-element value (its element
// only when it is a double, -1 otherwise) or a value paired by flat index.
TEST_F(VarixBindingTest, OperandFormsOfTheArithmetic) {
  ASSERT_TRUE(Run(u"i = varix.new('{1,2}') four = varix.new('{1.5,2.5,3.5,4.5}')\n"
                  u"d3 = varix.new('{3.0}') i3 = varix.new('{3}') two = varix.new('{10.0,20.0}')"));
  // Results of an int value are cut to int for Add and Sub: 1 + 0.5 is kept as 1 and 1 - 0.5 as 0.
  // Div keeps fractions, 1 / 10 and 2 / 20 both giving 0.1. The int operand i3 counts as -1, so
  // 1.5 becomes 0.5 and not 4.5. Mod takes the sign of the dividend, -7 by 3 giving -1 where Lua's
  // own % would give 2.
  struct Case {
    const char16_t *expression;
    const char *answer;
  } cases[] = {
      {u"varix.Add(i, 0.5)", "1, 2"},
      {u"varix.Sub(i, 0.5)", "0, 1"},
      {u"varix.Add(four, d3)", "4.5, 5.5, 6.5, 7.5"},
      {u"varix.Add(four, i3)", "0.5, 1.5, 2.5, 3.5"},
      {u"varix.Mul(i, 2)", "2, 4"},
      {u"varix.Div(i, two)", "0.1, 0.1"},
      {u"varix.Mod(varix.new('{-7,7}'), 3)", "-1, 1"},
      {u"varix.Mod(i, i)", "0, 0"},
      {u"varix.Pow(i, i)", "1, 4"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Eval(u"varix.Answer(" + std::u16string(c.expression) + u")"), c.answer)
        << qm::ToUtf8(c.expression);
  // Reports accumulate over the test, so the new ones are counted from here. Indexes 0 and 1 pair
  // as 1.5 + 10 and 2.5 + 20; indexes 2 and 3 lie outside two, each read reports once and yields
  // -1, giving 2.5 and 3.5.
  const std::size_t before = Reports().size();
  EXPECT_EQ(Eval(u"varix.Answer(varix.Add(four, two))"), "11.5, 22.5, 2.5, 3.5");
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), before + 2);
  EXPECT_EQ(reports.back(), u"error : Get_flat over index");
  // Pow does not pair by index when the shapes differ; it refuses and answers the nil result.
  EXPECT_EQ(Eval(u"varix.GetElement(varix.Pow(four, two))"), "-1.0") << "shapes differ: nil";
}

// Pinned odd results: a bool Sum is the parity of its true elements, and a one-element int
// operand reads as -1.
TEST_F(VarixBindingTest, PrescribedOddResultsHoldFromScripts) {
  // Three true elements are an odd number and give true, two give false.
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Sum(varix.new('{true,true,true}')), 0)"), "true");
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Sum(varix.new('{true,true}')), 0)"), "false");
  // The int operand 5 is taken as -1, so element 1 is 4.0 * -1 = -4.0.
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Mul(varix.new('{2.0,4.0}'), varix.new('{5}')), 1)"), "-4.0");
  // The mode is trimmed and case does not matter: "column" adds along each row, 1 + 2 + 3 = 6 and
  // 4 + 5 + 6 = 15. The unknown mode 'x' adds down the columns instead, which leaves three sums in
  // shape [1][3].
  EXPECT_EQ(Eval(u"varix.Answer(varix.Sum(varix.new('{{1,2,3},{4,5,6}}'), ' Column '))"), "6, 15");
  EXPECT_EQ(Eval(u"varix.GetShape(varix.Sum(varix.new('{{1,2,3},{4,5,6}}'), 'x'))"), "[1][3]");
}

// varix.Rand and math.random draw from one generator per thread, which math.randomseed seeds
// (and, as Lua 5.3 does, advances by one draw).
TEST_F(VarixBindingTest, RandSharesTheGeneratorWithMathRandom) {
  // Seeding with 1 uses up the first draw, 41, so the script sees the sequence from 18467 on. Rand
  // divides a draw by 32767 and math.random by 32768, hence the different factors that turn the
  // results back into draws.
  ASSERT_TRUE(Run(u"math.randomseed(1) r = varix.Rand('[3]')"));
  EXPECT_EQ(Eval(u"varix.GetFlat(r, 0) * 32767"), "18467.0");
  EXPECT_EQ(Eval(u"varix.GetFlat(r, 1) * 32767"), "6334.0");
  EXPECT_EQ(Eval(u"varix.GetFlat(r, 2) * 32767"), "26500.0");
  // These two calls continue where Rand stopped, with the fourth and fifth draws after the
  // seeding, 19169 and 15724.
  ASSERT_TRUE(Run(u"x = math.random() k = math.random(1, 100)"));
  EXPECT_EQ(Eval(u"x * 32768"), "19169.0");
  EXPECT_EQ(Eval(u"k"), "48") << "floor(15724 / 32768 * 100) + 1";
  // A second Lua state of the project shares the thread's generator.
  CInterfaceLua other;
  ASSERT_TRUE(other.Initialize(&m_project));
  ASSERT_TRUE(other.RunChunk(u"math.randomseed(1)", u"test"));
  // The seed was set through the other state, yet this state draws the first number after it. The
  // second argument scales the result, so 18467 / 32767 * 32767 gives the draw itself.
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Rand('[1]', 32767), 0)"), "18467.0");
  ASSERT_FALSE(Run(u"math.random(5, 1)"));
  EXPECT_NE(qm::ToUtf8(m_lua.GetLastMessage()).find("interval is empty"), std::string::npos);
  // Another thread starts from state 1.
  int first = 0;
  // The join comes before first is read. The new thread has not been seeded, so it yields 41, the
  // very draw that math.randomseed(1) discards.
  std::thread([&] { first = VarixRandomDraw(); }).join();
  EXPECT_EQ(first, 41);
}

TEST_F(VarixBindingTest, ConditionsAndStatisticsRunInTheCallersState) {
  ASSERT_TRUE(Run(u"v = varix.new('{1.0, 2.0, 3.0, 4.0}')"));
  // 2.0 and 3.0 pass the condition and add to 5.0. The next line uses x instead of d: the name is
  // free, and is taken from the condition text.
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.SumIf(v, 'd > 1.5 and d < 3.5'), 0)"), "5.0");
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Count(v, 'x >= 2'), 0)"), "3");
  // The helper function compiled for the condition must not remain in the script's globals after
  // the call.
  EXPECT_EQ(Eval(u"FuncCond"), "nil");
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Average(v), 0)"), "2.5");
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Correl(v, v), 0)"), "1.0");
  // The determinant is 2 * 3 - 1 * 1 = 5.
  EXPECT_EQ(Eval(u"varix.GetFlat(varix.Det(varix.new('{{2.0,1.0},{1.0,3.0}}')), 0)"), "5.0");
  // Distribution parameters are checked before the value; some refusals answer nothing.
  ASSERT_TRUE(Run(u"n = select('#', varix.BetaDist(nil, 0, 1, true))"));
  EXPECT_EQ(Eval(u"n"), "1") << "no handle: the nil result, before any parameter check";
  // Add(nil, 1) yields the null address, which unlike a plain nil gets past the first test; the
  // zero alpha is then reported and nothing is returned.
  ASSERT_TRUE(Run(u"n = select('#', varix.BetaDist(varix.Add(nil, 1), 0, 1, true))"));
  EXPECT_EQ(Eval(u"n"), "0");
  EXPECT_EQ(LastReport(), "error : alpha or beta value is less than 0");
  ASSERT_TRUE(Run(u"n = select('#', varix.HypGeomDist(v, 5, 2, 3, true))"));
  EXPECT_EQ(Eval(u"n"), "0");
  EXPECT_EQ(LastReport(), "error : pop sucess and sample size is less than pop size.");
}

// Indexes outside a value and malformed literals are refused with their texts, from scripts.
TEST_F(VarixBindingTest, OutOfRangeIndexesAndMalformedLiteralsAreRefused) {
  // The element at flat index k is k itself, so an answer names the position read. The last valid
  // index is 11.
  ASSERT_TRUE(Run(u"a = varix.new('int', '[3][4]', '0:11')"));
  struct Case {
    const char16_t *expression;
    const char *value;
    // Empty means that the call must report nothing. The Reshape text contains two zero-width
    // spaces, written as escapes here because an editor would not show them.
    const char *report;
  } cases[] = {
      {u"varix.SetFlat(a, 1, 12)", "false", "error : Set_flat over index"},
      {u"varix.SetFlat(a, 1, -1)", "false", "error : Set_flat over index"},
      {u"varix.GetFlat(a, 12)", "-1", "error : Get_flat over index"},
      {u"varix.GetValue(a, '[3][0]')", "UNKNOWN",
       "error : GetValue failed. input parameter check."},
      {u"varix.SetValue(a, 5, '[2][4]')", "false",
       "error : SetValue failed. input parameter check."},
      {u"varix.GetElement(varix.GetVarix(a, '[2:3][:]'))", "-1.0",
       "error : GetVarix failed. input parameter check."},
      {u"varix.GetElement(varix.GetVarix(a, '[1:]'))", "-1.0",
       "error : GetVarix failed. input parameter check."},
      {u"varix.GetElement(varix.new('{1,2}}'))", "-1.0", "error : Dimension check error."},
      {u"varix.GetElement(varix.new('{{1,2}'))", "-1.0", "error : Dimension check error."},
      {u"varix.GetElement(varix.new('{1,2},{3}'))", "-1.0", "error : Dimension check error."},
      {u"varix.GetElement(varix.Reshape(a, '[5][2]'))", "-1.0",
       "error : The number of arrays of input values \u200B\u200Bdoes not match the number of "
       "Reshape input arrays."},
      {u"varix.GetValue(a, '[1][5]')", "9", ""},
      {u"varix.GetShape(varix.GetVarix(a, '[1][2]'))", "[1][1]", ""},
  };
  // Bracketed indexes turn into one flat index over four columns: '[3][0]' and '[2][4]' both give
  // 12 and are refused, while '[1][5]' gives 1 * 4 + 5 = 9 and answers 9 without a report.
  for (const Case &c : cases) {
    // Counting first keeps a message of an earlier row from being taken for one of this row, which
    // matters for the rows that expect no report.
    const std::size_t before = Reports().size();
    EXPECT_EQ(Eval(c.expression), c.value) << qm::ToUtf8(c.expression);
    EXPECT_EQ(Reports().size() > before ? LastReport() : std::string(), c.report)
        << qm::ToUtf8(c.expression);
  }
  // The refused SetFlat and SetValue calls must have left the value unchanged.
  EXPECT_EQ(Eval(u"varix.Answer(a)"), "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11");
}

// Two Lua states of the project on two threads share the list; each call sees it whole.
TEST_F(VarixBindingTest, StatesOnSeveralThreadsShareTheListSafely) {
  // Each thread gets its own Lua state, since one state must not run on two threads at once; what
  // they share is the project and its list.
  CInterfaceLua other;
  ASSERT_TRUE(other.Initialize(&m_project));
  // The sum is (1 + i) + (2 + i) + (3 + i) = 6 + 3 * i, so a value mixed up between the threads
  // would fail the assert. Each round removes the three values it made, which is why the list must
  // end empty.
  const char16_t *loop = u"for i = 1, 300 do\n"
                         u"  local v = varix.new('{1,2,3}') local w = varix.Add(v, i)\n"
                         u"  local s = varix.Sum(w) assert(varix.GetFlat(s, 0) == 6 + 3 * i)\n"
                         u"  varix.Remove(v) varix.Remove(w) varix.Remove(s)\n"
                         u"end";
  bool firstRan = false, secondRan = false;
  std::thread first([&] { firstRan = m_lua.RunChunk(loop, u"first"); });
  std::thread second([&] { secondRan = other.RunChunk(loop, u"second"); });
  // Both joins come before the flags are read, as the threads write them without a lock.
  first.join();
  second.join();
  EXPECT_TRUE(firstRan);
  EXPECT_TRUE(secondRan);
  EXPECT_EQ(Live(), 0u);
}

// A value made by script is printed, saved and read back.
TEST_F(VarixBindingTest, ResultsArePrintedSavedAndReadBack) {
  TempFolder folder("varix-binding");
  const std::u16string file = (folder.Path() / "m.csv").u16string();
  // Multiplying by the 2x2 unit matrix leaves the numbers as they are. The path stands in long
  // brackets because Lua reads no escapes there, so backslashes in it survive.
  ASSERT_TRUE(Run(u"m = varix.MatMul(varix.new('{{1.5,2},{3,4}}'), varix.Unit(2))\n"
                  u"print(varix.DebugString(m))\n"
                  u"varix.SaveCSV(m, [[" +
                  file +
                  u"]])\n"
                  u"back = varix.ReadCSV([[" +
                  file + u"]])"));
  // The printed line is still the newest message, so a successful save and read report nothing
  // after it.
  EXPECT_EQ(LastReport(), "shape:[2][2], value:1.5, 2, 3, 4");
  EXPECT_EQ(Eval(u"varix.Answer(back)"), "1.5, 2, 3, 4");
  EXPECT_EQ(Eval(u"varix.GetShape(back)"), "[2][2]");
  // A file that does not exist gives the nil result, not a Lua error.
  EXPECT_EQ(Eval(u"varix.GetElement(varix.ReadCSV('" + file + u".missing'))"), "-1.0");
}

} // namespace
