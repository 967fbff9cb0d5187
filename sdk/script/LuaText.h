#pragma once
// Text helpers that the Lua preprocessor's steps share.
#include "platform/String.h"

// Removes the "--" comments of a Lua text, leaving quoted strings and long strings ("[[...]]",
// "[==[...]==]") as they are. A long comment ("--[[", "--[==[") whose close of the same level
// stands on its first line (or is missing) ends at that line's end, one spanning lines right
// after its close, leaving its line feeds; a line comment ends at its line feed or carriage
// return, which stays.
CString RemoveLuaComments(const CString &text);

// True for the reserved words of Lua, which cannot be names.
bool IsLuaKeyword(const CString &text);

// The number of values a return statement gives: the expressions separated by top-level
// commas from from up to the end of its line, a ";" or a block word (end, else, elseif,
// until); 0 for a bare return.
int CountReturnValues(const CString &text, int from);

// True when the text is a Lua name (letters, digits and "_", not beginning with a digit,
// ASCII only).
bool IsLuaName(const CString &text);
// The text as a Lua string literal in double quotes, its specials escaped.
CString LuaQuoted(const CString &text);

// The position of the first "=" that assigns: not part of "==", "~=", "<=" or ">="; -1 when
// there is none.
int FindAssignment(const CString &text);
