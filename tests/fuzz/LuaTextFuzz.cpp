// The Lua preprocessor's text passes: the input (UTF-8) is a Lua text. When it compiles, the
// text without its comments must compile too, with the same lines; and the input as a table's
// member name, or as the table's name, must give a member path that compiles; its tokens cover
// it, and the binder's passes without variables give it back.
#include "platform/String.h"
#include "sdk/script/LuaText.h"
#include "sdk/script/LuaTokens.h"
#include "sdk/script/VariableAccessRewriting.h"
#include "tests/fuzz/FuzzInput.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool Compiles(const std::string &code) {
  const std::unique_ptr<lua_State, void (*)(lua_State *)> state(luaL_newstate(), lua_close);
  return luaL_loadbuffer(state.get(), code.data(), code.size(), "=fuzz") == LUA_OK;
}

[[noreturn]] void Fail(const char *what, const std::string &code) {
  std::fprintf(stderr, "lua text: %s\n%s\n", what, code.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const CString text = qm::FromUtf8(qm::fuzz::AsText(data, size));
  const std::string source = qm::ToUtf8(text);
  if (Compiles(source)) {
    const std::string removed = qm::ToUtf8(RemoveLuaComments(text));
    if (!Compiles(removed))
      Fail("the text without comments does not compile", removed);
    if (std::count(removed.begin(), removed.end(), '\n') !=
        std::count(source.begin(), source.end(), '\n'))
      Fail("comment removal changed the number of lines", removed);
    // The tokens cover the text, in order, leaving only blanks between them.
    int at = 0;
    for (const LuaToken &token : LuaTokenize(text)) {
      for (; at < token.start; ++at)
        if (text[at] != u' ' && text[at] != u'\t' && text[at] != u'\n' && text[at] != u'\r' &&
            text[at] != u'\f' && text[at] != u'\v')
          Fail("a character lies outside the tokens", source);
      if (token.end <= token.start)
        Fail("an empty token", source);
      at = token.end;
    }
    // With nothing to bind, the binder's passes give the text back.
    if (RewriteAssignments(text, {}) != text || ReplaceScriptTokens(text, {}) != text)
      Fail("a pass without variables changed the text", source);
  }
  const std::string member = "local t = {} return " + qm::ToUtf8(LuaMemberPath(u"t", text));
  if (!Compiles(member))
    Fail("a member path does not compile", member);
  const std::string table = "return " + qm::ToUtf8(LuaMemberPath(text, u"m"));
  if (!Compiles(table))
    Fail("a table path does not compile", table);
  return 0;
}
