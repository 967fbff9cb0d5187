/*
 * Selects elements of a value with a condition written in Lua and reduces them to a sum, mean,
 * count or bound. The condition's text is turned into a Lua function whose parameter is the first
 * name found in it; a scope object defines that function and guarantees its removal. SumIf adds
 * matching elements straight into its result, while the other reductions first collect them into a
 * temporary value. The function lives under one fixed global name, so a Lua state can hold one
 * condition at a time.
 */
#include "sdk/varix/VarixConditional.h"

#include "sdk/core/TextConvert.h"
#include "sdk/script/LuaProtected.h"
#include "sdk/varix/VarixMoments.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"

#include <lua.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Expects the error text on top of the stack and leaves it there; both callers pop it after the
// report.
void ReportLuaError(lua_State *L) {
  const char *text = lua_tostring(L, -1);
  CString message;
  message.Format(u"error : if condtion error (%s). ", AnsiToWide(text));
  ReportVarixMessage(message);
}

// Loads and runs a chunk; on failure reports the Lua error text and pops it.
bool RunChunk(lua_State *L, const CString &chunk) {
  // A failed load skips the call, and either failure leaves exactly one message on the stack.
  // Success leaves nothing, so the stack is balanced on both paths.
  const std::string text = CStringToStdString(chunk);
  if (luaL_loadstring(L, text.c_str()) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK)
    return true;
  ReportLuaError(L);
  lua_pop(L, 1);
  return false;
}

// Other characters, such as + or a comma, do not end a token and stay part of it.
bool IsSeparator(char16_t c) {
  return c == u' ' || c == u'<' || c == u'>' || c == u'=' || c == u'(' || c == u')';
}

// The name of the element in the condition, or empty when there is none.
CString ConditionName(const CString &condition) {
  // For "1.5 < d" the tokens are "1.5" and "d"; the first is a non-zero number and is skipped, so
  // the answer is "d".
  std::vector<CString> tokens;
  CString token;
  // Runs one step past the end with a made-up space, so that a token at the very end of the text
  // is stored too.
  for (int i = 0; i <= condition.GetLength(); ++i) {
    const char16_t c = i < condition.GetLength() ? condition[i] : u' ';
    if (!IsSeparator(c)) {
      token += c;
      continue;
    }
    token.Trim();
    if (!token.IsEmpty())
      tokens.push_back(token);
    token.Empty();
  }
  for (const CString &t : tokens) {
    const std::string narrow = CStringToStdString(t);
    // strtod gives 0 for a word and for a literal zero alike, so both reach the return; there a
    // leading digit answers the empty name.
    if (std::strtod(narrow.c_str(), nullptr) != 0)
      continue;
    return t[0] >= u'0' && t[0] <= u'9' ? CString() : t;
  }
  return CString();
}

// FuncCond defined for the lifetime of the scope, cleared at Clear() or at the latest when
// the scope ends.
class ConditionScope {
public:
  // The result of compiling is not kept: after a failure the scope still exists and still clears,
  // and the callers go on to evaluate their elements.
  ConditionScope(lua_State *L, const CString &condition) : m_L(L) {
    CompileCondition(L, condition);
  }
  ~ConditionScope() { Clear(); }
  ConditionScope(const ConditionScope &) = delete;
  ConditionScope &operator=(const ConditionScope &) = delete;

  // The flag makes a second call do nothing, so the destructor does not run the clearing chunk
  // again, nor report its failure twice.
  void Clear() {
    if (!m_cleared)
      ClearCondition(m_L);
    m_cleared = true;
  }

private:
  lua_State *m_L;
  bool m_cleared = false;
};

// The selection of v under the condition, FuncCond cleared before it is returned.
std::unique_ptr<Varix> Select(lua_State *L, const Varix &v, const CString &condition) {
  ConditionScope scope(L, condition);
  auto selection = FilterByCondition(L, v);
  scope.Clear();
  return selection;
}

} // namespace

bool CompileCondition(lua_State *L, const CString &condition) {
  const CString name = ConditionName(condition);
  if (name.IsEmpty()) {
    ReportVarixMessage(u"error : data name error. ");
    return false;
  }
  // "d > 1.5" becomes a function of d that returns 1 when the condition holds and 0 otherwise.
  // Running the chunk merely defines it, so an error inside the condition shows up later, when an
  // element is tested.
  CString chunk;
  chunk.Format(u"function FuncCond(%s) \n local cond \n if(%s) then \n  cond = 1 \n else \n  "
               u"cond = 0 \n end \n return cond \nend \n",
               name, condition);
  return RunChunk(L, chunk);
}

bool EvaluateCondition(lua_State *L, double x) {
  // Protected: a metatable that a script gave _G may raise an error when FuncCond is missing.
  if (ProtectedGetGlobal(L, "FuncCond") && lua_type(L, -1) == LUA_TFUNCTION) {
    lua_pushnumber(L, x);
    // One value is left on the stack either way: the result, or the error message in its place. A
    // message that is not a number converts to 0 and so counts as not selected.
    lua_pcall(L, 1, 1, 0);
    if (!lua_isnil(L, -1)) {
      const double answer = lua_tonumberx(L, -1, nullptr);
      lua_pop(L, 1);
      return answer > 0;
    }
  }
  ReportLuaError(L);
  lua_pop(L, 1);
  return false;
}

bool ClearCondition(lua_State *L) {
  return RunChunk(L, u"FuncCond = nil \n");
}

std::unique_ptr<Varix> FilterByCondition(lua_State *L, const Varix &v) {
  // The elements are gathered first because the selection's shape needs their number; with no
  // match the shape is [0].
  std::vector<double> kept;
  for (int i = 0; i < v.GetCount(); ++i) {
    const double x = v.Get_flat(i);
    if (EvaluateCondition(L, x))
      kept.push_back(x);
  }
  auto selection = std::make_unique<Varix>();
  selection->Create(v.GetType(), {static_cast<int>(kept.size())});
  for (std::size_t i = 0; i < kept.size(); ++i)
    selection->Set_flat(kept[i], static_cast<int>(i));
  return selection;
}

std::unique_ptr<Varix> VarixSumIf(lua_State *L, const Varix &v, const CString &condition,
                                  const CString *mode) {
  // Checked before Lua is touched, so a refused value neither defines the function nor reports
  // anything.
  if (v.GetType() < 0 || (mode && v.GetDimensions() != 2))
    return nullptr;
  bool column = false;
  if (mode) {
    CString text = *mode;
    text.Trim();
    text.MakeLower();
    column = text == u"column";
  }
  // Without a mode the value is treated as one row of all its elements, so the same double loop
  // serves values of any shape.
  const int rows = mode ? v.Shape()[0] : 1;
  const int columns = mode ? v.Shape()[1] : v.GetCount();
  auto result = std::make_unique<Varix>();
  if (!mode)
    result->Create(v.GetType(), {});
  else if (column)
    result->Create(v.GetType(), {rows});
  else
    result->Create(v.GetType(), {1, columns});
  ConditionScope scope(L, condition);
  for (int j = 0; j < rows; ++j)
    for (int c = 0; c < columns; ++c) {
      const double x = v.Get_flat(j * columns + c);
      if (!EvaluateCondition(L, x))
        continue;
      // For {{1,2,3},{4,5,6}} and "d > 2", "column" gives 3 and 4 + 5 + 6 = 15, another mode gives
      // 4, 5 and 3 + 6 = 9, and no mode gives 18.
      const int target = !mode ? 0 : column ? j : c;
      result->Set_flat(result->Get_flat(target) + x, target);
    }
  scope.Clear();
  result->SetName(!mode ? u"Sumation If All" : column ? u"Sumation If Column" : u"Sumation If Row");
  return result;
}

std::unique_ptr<Varix> VarixAverageIf(lua_State *L, const Varix &v, const CString &condition) {
  if (v.GetType() < 0)
    return nullptr;
  // The temporary selection lives until the end of the full expression, so the reference into it
  // stays valid while the mean is computed.
  return MakeScalarVarix(2, MeanOfElements(*Select(L, v, condition)), u"AverageIf");
}

std::unique_ptr<Varix> VarixCount(lua_State *L, const Varix &v, const CString &condition) {
  if (v.GetType() < 0)
    return nullptr;
  return MakeScalarVarix(0, Select(L, v, condition)->GetCount(), u"Count");
}

std::unique_ptr<Varix> VarixMaxIf(lua_State *L, const Varix &v, const CString &condition) {
  if (v.GetType() < 0)
    return nullptr;
  // Unlike the mean and the count, which have a fixed result type, the bound keeps the element
  // type of v.
  return MakeScalarVarix(v.GetType(), MaxElement(*Select(L, v, condition)), u"MaxIf");
}

std::unique_ptr<Varix> VarixMinIf(lua_State *L, const Varix &v, const CString &condition) {
  if (v.GetType() < 0)
    return nullptr;
  return MakeScalarVarix(v.GetType(), MinElement(*Select(L, v, condition)), u"MinIf");
}
