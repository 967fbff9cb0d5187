#pragma once
// The text forms through which a bound JavaScript function reaches page and object variables:
// reads become GetValue or GetArrayValue calls carrying the variable's type code, address and
// element count, plain assignments SetValue or SetArrayValue calls, an assignment between
// structures a whole copy, memcpy arguments address quadruples, named GetValue, SetValue and
// GetValuePackage calls get the resolved address, GetNodePointer the page, and every other
// script function the calling page and object first. The passes work statement by statement
// (pieces between ";" outside strings) and never touch strings.
#include "platform/String.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/script/VariableAccessRewriting.h"

#include <functional>
#include <map>

// The read form of the word: "%lld%s,%d,%d" for "&" words, GetArrayValue for arrays,
// GetValue otherwise; the name in single quotes.
CString MakeJsReadExpression(const CString &word, const VariableStruct &var);
// Rewrites the first plain assignment of each statement after the head (the text up to the
// first "{") whose target is a key of the map with a descriptor; the value runs to the end of
// its statement or to a bracket it does not open.
CString RewriteJsAssignments(const CString &text, const WrittenVariables &variables);
// Replaces the words outside strings that are keys of the map; in a statement that calls
// memcpy the words are looked up with "&" in front; a reserved ".name" ending is kept after
// the replacement.
CString ReplaceJsScriptTokens(const CString &text, const std::map<CString, CString> &replacements,
                              const std::map<CString, int> &reserved);
// How a named call could not be rewritten: without arguments, or naming no variable.
enum class NamedCallProblem { NoParameter, InvalidParameter };
// Rewrites every call of the function (whole words outside strings, arguments to the matching
// ")"); the page and the object key are inserted as escaped texts.
CString RewriteJsNamedCalls(const CString &text, const CString &function, const CString &page,
                            const CString &objectKey, const VariableResolver &resolve,
                            const std::function<void(NamedCallProblem)> &report);
