#pragma once
// The conditional functions SumIf, AverageIf, Count, MaxIf and MinIf: the condition is a Lua
// expression over one name (as in "d > 1.5 and d < 3.5"), compiled into the global function
// FuncCond of the caller's Lua state, called once per element, and set to nil again before
// the function returns, also when the condition fails to compile or run. A condition that
// does not compile is reported once, and every element then counts as not selected with one
// report each. Null (silently) for a value without element type.
#include "sdk/varix/Varix.h"

#include <memory>

struct lua_State;

// Defines FuncCond from the condition; false after "error : data name error. " (no name in
// the text) or "error : if condtion error (%s). " (the chunk fails to load or run).
bool CompileCondition(lua_State *L, const CString &condition);
// FuncCond(x) > 0; a run-time error counts as false without a report, a missing FuncCond as
// false with "error : if condtion error (%s). ".
bool EvaluateCondition(lua_State *L, double x);
// Sets FuncCond to nil; false after "error : if condtion error (%s). ".
bool ClearCondition(lua_State *L);
// The selected elements in flat order, of v's element type, shape [k].
std::unique_ptr<Varix> FilterByCondition(lua_State *L, const Varix &v);

// mode null: the sum of the selected elements as a scalar of v's type ("Sumation If All").
// Otherwise v must have two dimensions: the trimmed, lower-cased mode "column" sums per row
// (shape [rows]), any other mode per column (shape [1, columns]). Every partial sum is stored
// as an element of v's type.
std::unique_ptr<Varix> VarixSumIf(lua_State *L, const Varix &v, const CString &condition,
                                  const CString *mode);
// The mean of the selection (NaN when empty).
std::unique_ptr<Varix> VarixAverageIf(lua_State *L, const Varix &v, const CString &condition);
// The int count of the selection.
std::unique_ptr<Varix> VarixCount(lua_State *L, const Varix &v, const CString &condition);
// The selection's bound in v's type; an empty selection reads its element 0 (reported, -1).
std::unique_ptr<Varix> VarixMaxIf(lua_State *L, const Varix &v, const CString &condition);
std::unique_ptr<Varix> VarixMinIf(lua_State *L, const Varix &v, const CString &condition);
