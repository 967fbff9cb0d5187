#include "sdk/script/LuaText.h"

#include "platform/Utf.h"

#include <lua5.3/lua.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// True when the text compiles as a Lua chunk.
bool Compiles(const CString &text) {
  const std::unique_ptr<lua_State, void (*)(lua_State *)> state(luaL_newstate(), lua_close);
  const std::string code = qm::ToUtf8(text);
  return luaL_loadbuffer(state.get(), code.data(), code.size(), "=t") == LUA_OK;
}

TEST(LuaText, CommentRemovalKeepsStringsAndLines) {
  const struct {
    const char16_t *text;
    const char16_t *result;
  } cases[] = {
      {u"x = 1 -- note\ny = 2", u"x = 1 \ny = 2"},
      {u"x = 1, -- note\r\ny", u"x = 1, \r\ny"},
      {u"x = 1, -- note\ry", u"x = 1, \ry"},
      {u"s = \"--\" -- c", u"s = \"--\" "},
      // Long strings are no comments, whatever they hold.
      {u"x = [[a--b]]", u"x = [[a--b]]"},
      {u"x = [==[a]]--b]==] -- c", u"x = [==[a]]--b]==] "},
      {u"x = [[a\n--b]] y = 1", u"x = [[a\n--b]] y = 1"},
      // A long comment ends at the close of its own level; its line feeds stay.
      {u"--[==[ a\n]] b\n]==]x = 1", u"\n\nx = 1"},
      {u"--[[ a\nb ]]x = 1\ny = 2", u"\nx = 1\ny = 2"},
      // Closed on its first line, it ends with that line.
      {u"--[[ a ]] b\nx = 1", u"\nx = 1"},
      {u"--[=[ open to the end\nx = 1", u"\nx = 1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.text)));
    const CString removed = RemoveLuaComments(c.text);
    EXPECT_EQ(qm::ToUtf8(removed), qm::ToUtf8(CString(c.result)));
    EXPECT_TRUE(Compiles(removed));
  }
}

TEST(LuaText, ReservedWords) {
  for (const char16_t *word : {u"and", u"or", u"end", u"goto", u"function", u"nil", u"while"})
    EXPECT_TRUE(IsLuaKeyword(word)) << qm::ToUtf8(CString(word));
  for (const char16_t *word : {u"orange", u"End", u"", u"_or", u"x"})
    EXPECT_FALSE(IsLuaKeyword(word)) << qm::ToUtf8(CString(word));
}

} // namespace
