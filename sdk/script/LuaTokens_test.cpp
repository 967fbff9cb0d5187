/*
 * Checks three steps over Lua source: cutting it into tokens, picking out the words that name
 * variables, and finding where an expression list ends. The tests walk tables of short sources.
 * Tokens and Words flatten the results into strings, so that a case is compared as one list and a
 * mismatch prints readably.
 */
#include "sdk/script/LuaTokens.h"

#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(const CString &text) {
  std::vector<std::string> out;
  for (const LuaToken &token : LuaTokenize(text))
    out.push_back(Utf8(LuaTokenText(text, token)));
  return out;
}

// Puts the flags of a word around its text in a fixed order: "local ", "=", "&", the text, "()". A
// plain read therefore shows as the bare name.
std::vector<std::string> Words(const CString &text) {
  std::vector<std::string> out;
  for (const LuaWord &word : LuaWords(text, LuaTokenize(text)))
    out.push_back((word.declared ? "local " : "") + std::string(word.target ? "=" : "") +
                  std::string(word.address ? "&" : "") + Utf8(word.text) + (word.call ? "()" : ""));
  return out;
}

TEST(LuaTokens, TokensAsLuaReadsThem) {
  const struct {
    const char16_t *text;
    std::vector<std::string> tokens;
  } cases[] = {
      {u"x=1.5e-3+0x1p4 ..y", {"x", "=", "1.5e-3", "+", "0x1p4", "..", "y"}},
      {u"n=1..2", {"n", "=", "1..2"}}, // a malformed numeral, as Lua reads it
      {u"a[ [=[ ]] ]=] ]", {"a", "[", "[=[ ]] ]=]", "]"}},
      {u"s = 'it\\'s' -- note\nt", {"s", "=", "'it\\'s'", "-- note", "t"}},
      {u"--[==[ a\n]] b ]==] c", {"--[==[ a\n]] b ]==]", "c"}},
      {u"a~=b<=c==d//e::f::", {"a", "~=", "b", "<=", "c", "==", "d", "//", "e", "::", "f", "::"}},
      {u"\"open\nx", {"\"open", "x"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Tokens(c.text), c.tokens) << Utf8(c.text);
}

// Names that are not variables must be absent: {k = v, [w] = 1} gives v and w but not k, and the
// label done gives nothing. Arguments of memcpy get "&" even where the source has none, as src[2]
// does.
TEST(LuaTokens, WordsNameVariablesOnly) {
  const struct {
    const char16_t *text;
    std::vector<std::string> words;
  } cases[] = {
      {u"a.b[ i + 1 ].c = t:m(x)", {"=a.b[i + 1].c", "i", "t", "x"}},
      {u"local p, q = {k = v, [w] = 1}", {"local p", "local q", "v", "w"}},
      {u"for i, v in pairs(t) do end", {"local i", "local v", "pairs()", "t"}},
      {u"function a.b(x, ...) return x end", {"local x", "x"}},
      {u"x, y = 1, 2 goto done ::done::", {"=x", "=y"}},
      {u"memcpy(&dst, src[2], n)", {"memcpy()", "&dst", "&src[2]", "&n"}},
      {u"f{1} g'a' u1.in = e", {"f()", "g()", "=u1.in", "e"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Words(c.text), c.words) << Utf8(c.text);
}

TEST(LuaTokens, ExpressionsEndWhereLuaEndsThem) {
  const struct {
    const char16_t *text; // the expression list begins at the first token
    const char *rest;     // the first token after it
  } cases[] = {
      {u"1 + f(2,\n 3) y = 2", "y"},
      {u"-x ^ 2 .. 'a' end", "end"},
      {u"function() return 1 end, 2 z()", "z"},
      {u"t.a[1]:m{} and not b or c; d", ";"},
      {u"a == b then", "then"},
  };
  for (const auto &c : cases) {
    const CString text = c.text;
    const std::vector<LuaToken> tokens = LuaTokenize(text);
    const int end = LuaExpressionListEnd(text, tokens, 0);
    // Stops the test here on failure, because the next line uses end as an index into tokens.
    ASSERT_LT(end, static_cast<int>(tokens.size())) << Utf8(c.text);
    EXPECT_EQ(Utf8(LuaTokenText(text, tokens[end])), c.rest) << Utf8(c.text);
  }
}

} // namespace
