/*
 * Runs conditional aggregates over small values through a Lua state and compares element type,
 * shape, number and title of each result. The fixture owns the state, and its ExpectClean check
 * follows the calls to show that they leave neither stack entries nor a global behind. Reports
 * gathered by the base fixture add up within a test, so later checks count on from earlier ones.
 * The last two tests start from a changed global table: one with FuncCond already set, one whose
 * lookups throw.
 */
#include "sdk/varix/VarixConditional.h"

#include "tests/support/VarixTestSupport.h"

#include <lua.hpp>

#include <cmath>

namespace {

using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

class VarixConditionalTest : public qm::test::VarixTest {
protected:
  // The libraries are needed by the scripts the tests run themselves, such as the one calling
  // setmetatable and error.
  VarixConditionalTest() : L(luaL_newstate()) { luaL_openlibs(L); }
  ~VarixConditionalTest() override { lua_close(L); }

  // FuncCond is gone and the stack is as it was after every call.
  void ExpectClean() {
    EXPECT_EQ(lua_gettop(L), 0);
    // lua_getglobal pushes a value even when the global is nil, hence the pop that follows.
    EXPECT_EQ(lua_getglobal(L, "FuncCond"), LUA_TNIL);
    lua_pop(L, 1);
  }

  lua_State *L;
};

TEST_F(VarixConditionalTest, AggregatesOfTheSelection) {
  const auto v = Make(2, {4}, {1, 2, 3, 4});
  const CString condition = u"d > 1.5 and d < 3.5";
  struct Case {
    std::unique_ptr<Varix> result;
    int type;
    double value;
    const char16_t *title;
  };
  // The calls all run while this array is built, so the single ExpectClean after the loop covers
  // them together. Of 1, 2, 3, 4 the condition selects 2 and 3: sum 5, count 2, average 2.5. The
  // float row expects rounding to float after each addition, and the bool rows expect 0 for two
  // selected trues but 1 for one.
  Case cases[] = {
      {VarixSumIf(L, *v, condition, nullptr), 2, 5, u"Sumation If All"},
      {VarixCount(L, *v, condition), 0, 2, u"Count"},
      {VarixAverageIf(L, *v, condition), 2, 2.5, u"AverageIf"},
      {VarixMaxIf(L, *v, condition), 2, 3, u"MaxIf"},
      {VarixMinIf(L, *v, condition), 2, 2, u"MinIf"},
      {VarixCount(L, *v, u"-1 < d"), 0, 4, u"Count"},
      {VarixMaxIf(L, *Make(0, {3}, {7, 9, 8}), u"x ~= 0"), 0, 9, u"MaxIf"},
      {VarixSumIf(L, *Make(3, {2}, {1, 1}), u"b == 1", nullptr), 3, 0, u"Sumation If All"},
      {VarixSumIf(L, *Make(3, {2}, {1, 0}), u"b == 1", nullptr), 3, 1, u"Sumation If All"},
      {VarixSumIf(L, *Make(1, {3}, {0.1, 0.2, 0.3}), u"f>0", nullptr), 1,
       double(float(float(float(0.1f) + float(0.2f)) + float(0.3f))), u"Sumation If All"},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.result, nullptr) << qm::ToUtf8(c.title);
    EXPECT_EQ(c.result->GetType(), c.type) << qm::ToUtf8(c.title);
    EXPECT_TRUE(c.result->GetShape().empty());
    EXPECT_EQ(c.result->Get_flat(0), c.value) << qm::ToUtf8(c.title);
    EXPECT_EQ(c.result->GetName(), c.title);
  }
  ExpectClean();
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixConditionalTest, SumsPerRowOrColumn) {
  const auto v = Make(0, {2, 3}, {1, 2, 3, 4, 5, 6});
  const CString column = u"Column ", row = u"row";
  // Column mode adds across the columns of a row: 1, 2, 3 leaves 3, and 4, 5, 6 gives 15. The
  // capital and the trailing blank in the mode text are accepted.
  const auto perRow = VarixSumIf(L, *v, u"v > 2", &column);
  EXPECT_EQ(perRow->GetType(), 0);
  EXPECT_EQ(perRow->GetShape(), (Sizes{2}));
  EXPECT_EQ(Values(*perRow), (Doubles{3, 15}));
  EXPECT_EQ(perRow->GetName(), u"Sumation If Column");
  // Row mode adds down the rows and keeps a leading dimension of 1: 4 alone, 5 alone, then 3 + 6 =
  // 9.
  const auto perColumn = VarixSumIf(L, *v, u"v > 2", &row);
  EXPECT_EQ(perColumn->GetShape(), (Sizes{1, 3}));
  EXPECT_EQ(Values(*perColumn), (Doubles{4, 5, 9}));
  EXPECT_EQ(perColumn->GetName(), u"Sumation If Row");
  // A mode needs two dimensions; the condition is then not compiled at all.
  EXPECT_EQ(VarixSumIf(L, *Make(2, {3}, {1, 2, 3}), u"v > 2", &row), nullptr);
  EXPECT_EQ(VarixCount(L, Varix(), u"v > 2"), nullptr);
  ExpectClean();
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixConditionalTest, FailingConditions) {
  const auto v = Make(2, {3}, {1, 2, 3});
  // No name: one compile report, then one report per element.
  const auto count = VarixCount(L, *v, u"0 < d");
  EXPECT_EQ(count->Get_flat(0), 0);
  ExpectClean();
  EXPECT_EQ(Reports(),
            (Strings{u"error : data name error. ", u"error : if condtion error (). ",
                     u"error : if condtion error (). ", u"error : if condtion error (). "}));
  // A run-time error counts as not selected, silently.
  EXPECT_EQ(VarixCount(L, *v, u"d .. nil > 1")->Get_flat(0), 0);
  EXPECT_EQ(Reports().size(), 4u);
  ExpectClean();
  // A chunk that does not load.
  EXPECT_EQ(VarixSumIf(L, *v, u"d >> and", nullptr)->Get_flat(0), 0);
  // The first call left four reports and the second none, so those of this call start at index 4.
  // Just the start of the text and the function name are compared, because the rest is Lua's own
  // wording.
  const Strings reports = Reports();
  ASSERT_EQ(reports.size(), 8u);
  EXPECT_EQ(reports[4].Left(26), u"error : if condtion error ");
  EXPECT_NE(reports[4].Find(u"FuncCond"), -1);
  ExpectClean();
  // An empty selection.
  const auto none = VarixMaxIf(L, *v, u"d > 10");
  EXPECT_EQ(none->Get_flat(0), -1);
  EXPECT_TRUE(std::isnan(VarixAverageIf(L, *v, u"d > 10")->Get_flat(0)));
  EXPECT_EQ(VarixMinIf(L, *Make(3, {1}, {0}), u"d > 10")->Get_flat(0), 0);
  EXPECT_EQ(Reports().back(), u"error : Get_flat over index");
  ExpectClean();
}

TEST_F(VarixConditionalTest, ScriptGlobalIsCleared) {
  // A value that was there before the call is expected to be gone afterwards, not restored.
  luaL_dostring(L, "FuncCond = 42");
  lua_settop(L, 0);
  VarixCount(L, *Make(2, {2}, {1, 2}), u"d > 1");
  ExpectClean();
  // A condition that is a whole chunk of its own cannot leave FuncCond behind either.
  VarixCount(L, *Make(2, {2}, {1, 2}), u"d) then end end FuncCond = 1 function q(d");
  ExpectClean();
}

TEST_F(VarixConditionalTest, AThrowingGlobalMetatableIsReported) {
  ASSERT_EQ(luaL_dostring(L, "setmetatable(_G, {__index = function() error('x') end})"), LUA_OK);
  // No name: FuncCond is never made, and looking it up runs the metatable.
  EXPECT_EQ(VarixCount(L, *Make(2, {2}, {1, 2}), u"0 < d")->Get_flat(0), 0);
  // ExpectClean cannot be used here: its lua_getglobal would run the throwing __index outside a
  // protected call and abort the process.
  EXPECT_EQ(lua_gettop(L), 0);
  const Strings reports = Reports();
  // One report for the missing name and one for each of the two elements.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], u"error : data name error. ");
  for (const CString &report : {reports[1], reports[2]}) {
    EXPECT_EQ(report.Left(27), u"error : if condtion error (") << qm::ToUtf8(report);
    // Lua puts the chunk position before the message, so x is looked for at the end of the report.
    EXPECT_NE(report.Find(u": x)"), -1) << qm::ToUtf8(report);
  }
}

} // namespace
