#pragma once
// The text forms through which a bound Lua function reaches page and object variables: reads
// become GetValue or GetArrayValue calls carrying the variable's type code, address and
// element count, assignments become SetValue or SetArrayValue calls, an assignment between
// structures a whole copy, memcpy arguments address quadruples, named GetValue and SetValue
// calls get the resolved address, and every other script function receives the calling page
// and object first.
#include "platform/String.h"
#include "sdk/core/VariableStruct.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Resolves a variable name of the calling page and object; false when it is not found.
using VariableResolver = std::function<bool(const CString &name, VariableStruct &var)>;
// The value address of var as the number the bound texts carry.
long long AddressOfValue(const VariableStruct &var);
// The offset of the word as an address suffix: "+0" or "+(" sum ")*" element size.
CString MakeAddressForm(const CString &word, const VariableStruct &var);
bool IsNameChar(char16_t ch);
// The position after the string that opens at start (a quote character).
int SkipString(const CString &text, int start);
// The ")" that closes the "(" at open, strings skipped; -1 when none.
int MatchingParenthesis(const CString &text, int open);
// The arguments split at commas outside parentheses, braces, brackets and strings, as written.
std::vector<CString> SplitArguments(const CString &text);
// Deletes blanks and tabs between "[" and the next "]", so alarm[ i ] is one word.
CString RemoveBracketBlanks(const CString &text);
// Resolves one variable name as a function writes it (indexes, members, a leading "&" of a
// memcpy argument): the lookup name drops the "&" and trailing indexes; with collectIndexes,
// index words that are no number and no local are appended to names. False when it resolves
// nowhere or names more indexes than the variable has dimensions.
bool ResolveWrittenVariable(const CString &written, const VariableResolver &resolve,
                            const std::vector<CString> &locals, std::vector<CString> &names,
                            VariableStruct &var, bool collectIndexes = true);

// ",0", or ",(" sum ")*" element size from the word's indexes and the dimensions of var.
CString MakeOffsetExpression(const CString &word, const VariableStruct &var);
// True when the word ends with indexes of which one is not a plain number; base gets the word
// without them.
bool HasIndexExpression(const CString &word, CString *base);
// The index texts of the outermost brackets from the first "[" of the word on.
std::vector<CString> IndexTexts(const CString &word);
// How a language writes a variable's name as a text literal in the forms below.
using NameQuoting = CString (*)(const CString &name);
// The forms both languages write: the read form of the word ("%lld%s,%d,%d" for "&" words,
// GetArrayValue for arrays, GetValue otherwise), the write of value to it (SetArrayValue when
// array, SetValue otherwise) and the whole copy of one structure onto another.
CString MakeReadForm(const CString &word, const VariableStruct &var, NameQuoting quote);
CString MakeWriteForm(const CString &word, const VariableStruct &var, const CString &value,
                      bool array, NameQuoting quote);
CString MakeStructCopyForm(const VariableStruct &target, const VariableStruct &source);
// The read form of the word, the name in Lua's quotes.
CString MakeReadExpression(const CString &word, const VariableStruct &var);

// Written variables: the word as the script writes it, with its descriptor (null when it
// could not be resolved).
using WrittenVariables = std::map<CString, std::unique_ptr<VariableStruct>>;
// Rewrites each statement that assigns a key of the map: its target and values become the
// target's write form; a statement of several targets assigns its values to locals first. The
// statements are read on Lua's tokens, wherever they stand on their lines.
CString RewriteAssignments(const CString &text, const WrittenVariables &variables);
// Replaces the variable words outside strings and comments by their texts; a word among the
// arguments of memcpy is looked up with "&" in front, and a "&" before it goes with it.
CString ReplaceScriptTokens(const CString &text, const std::map<CString, CString> &replacements);

// Rewrites every call of the function named function: GetValue and SetValue get the resolved
// address of the variable that they name (report gets the text when it is not found), memcpy
// stays, every other function gets the page and the object as its first two arguments.
CString RewriteNamedCalls(const CString &text, const CString &function, const CString &page,
                          const CString &object, const VariableResolver &resolve,
                          const std::function<void(const CString &)> &notFound);
// Inserts "O__" after the last "." of each member word where a word of the text begins with it.
CString RewriteParameterMembers(const CString &text, const std::vector<CString> &members);
// table.member as Lua code; a name that is no Lua name (or is a reserved word) enters as an
// escaped string key.
CString LuaMemberPath(const CString &table, const CString &member);
