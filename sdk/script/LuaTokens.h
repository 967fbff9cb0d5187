#pragma once
// A Lua text cut into tokens as Lua's lexer reads it (names, numbers, quoted and long strings,
// comments and symbols), and the words of it that name variables: a name with its ".member"
// and "[index]" suffixes, the unit in which the binder resolves and rewrites variable access.
#include "platform/String.h"

#include <vector>

enum class LuaTokenKind { Name, Number, String, Comment, Symbol };

struct LuaToken {
  LuaTokenKind kind;
  int start;
  int end; // one past the token's last character
};

// The tokens of the text; blanks and line breaks lie between them. An unclosed string or long
// comment runs to the end of the text, a character Lua does not know is a symbol of its own.
std::vector<LuaToken> LuaTokenize(const CString &text);

// One variable word: tokens [first, last) of the token list.
struct LuaWord {
  int first = 0;
  int last = 0;
  int start = 0; // text range, with a "&" that stands before a memcpy argument
  int end = 0;
  CString text;         // the tokens joined, blanks inside brackets dropped: alarm[ i ] is alarm[i]
  bool address = false; // an argument of a memcpy call
  bool target = false;  // assigned by a statement
  bool call = false;    // called: followed by "(", a string or a table
  bool declared = false; // a name a local, a for loop or a function's parameters declare
};

// The words of the tokenized text, in order. A word also stands inside the brackets of another
// (temp[i] gives temp[i] and i). Member and method names, table keys, labels and the names of
// named functions are no words.
std::vector<LuaWord> LuaWords(const CString &text, const std::vector<LuaToken> &tokens);

// The token after the expression list that begins at token first (a statement's values).
int LuaExpressionListEnd(const CString &text, const std::vector<LuaToken> &tokens, int first);
// The token after the one expression that begins at token first.
int LuaExpressionEnd(const CString &text, const std::vector<LuaToken> &tokens, int first);
// True when token k is the symbol or name spelled as text.
bool LuaTokenIs(const CString &text, const std::vector<LuaToken> &tokens, int k,
                const char16_t *spelling);
CString LuaTokenText(const CString &text, const LuaToken &token);
