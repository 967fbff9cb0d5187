// Binding one Lua page function: its words are classified, every variable name is resolved
// once through the page, the text is rewritten into calls that carry type codes and addresses,
// and the result is loaded into the function's table.
#include "sdk/script/ScriptParsing.h"

#include "sdk/core/DataType.h"
#include "sdk/script/LuaText.h"
#include "sdk/script/LuaTokens.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

int CountLineFeeds(const CString &text, int end) {
  int count = 0;
  for (int i = 0; i < end && i < text.GetLength(); ++i)
    if (text[i] == u'\n')
      ++count;
  return count;
}

// Line number (from 1) of the text, without its line feed and carriage return; empty past the
// end.
CString LineOf(const CString &text, int number) {
  int start = 0;
  for (int line = 1; line < number && start >= 0; ++line) {
    start = text.Find(u'\n', start);
    if (start >= 0)
      ++start;
  }
  if (start < 0)
    return CString();
  int end = text.Find(u'\n', start);
  if (end < 0)
    end = text.GetLength();
  CString line = text.Mid(start, end - start);
  return line.TrimRight(u'\r');
}

// Lua's reason with its "at line N" in the lines of the user's text, where the function's text
// begins at firstLine.
CString WithUserLines(const CString &reason, int firstLine) {
  const int at = reason.Find(u"at line ");
  if (at < 0)
    return reason;
  const int digits = at + 8;
  int end = digits;
  while (end < reason.GetLength() && reason[end] >= u'0' && reason[end] <= u'9')
    ++end;
  if (end == digits)
    return reason;
  CString number;
  number.Format(u"%d",
                firstLine - 1 + std::atoi(qm::ToUtf8(reason.Mid(digits, end - digits)).c_str()));
  return reason.Left(digits) + number + reason.Mid(end);
}

// A syntax error of a bound function: the line of the function text, Lua's reason and, apart,
// the token it was found near ("'end'", "<eof>").
struct SyntaxError {
  int line = 0;
  CString reason;
  CString near;
};

// Compiles the bound text as the engine will load it, a function expression, in a state of its
// own; the error when it does not compile. Lua's "at line" numbers are left to the caller.
std::optional<SyntaxError> CheckSyntax(const CString &text) {
  const int keyword = text.Find(u"function");
  const int paren = keyword < 0 ? -1 : text.Find(u'(', keyword);
  if (paren < 0)
    return std::nullopt;
  const std::string chunk = qm::ToUtf8(text.Left(keyword) + u"return function" + text.Mid(paren));
  const std::unique_ptr<lua_State, void (*)(lua_State *)> state(luaL_newstate(), lua_close);
  if (state == nullptr || luaL_loadbuffer(state.get(), chunk.data(), chunk.size(), "=f") == LUA_OK)
    return std::nullopt;
  const char *message = lua_tostring(state.get(), -1);
  const std::string text8 = message != nullptr ? message : "";
  // "f:LINE: reason near 'token'"
  SyntaxError error;
  const std::size_t colon = text8.find(':', 2);
  if (text8.rfind("f:", 0) == 0 && colon != std::string::npos) {
    error.line = std::atoi(text8.c_str() + 2);
    std::string reason = text8.substr(colon + 1);
    const std::size_t near = reason.rfind(" near ");
    if (near != std::string::npos) {
      error.near = qm::FromUtf8(reason.substr(near + 6));
      error.near.Trim();
      reason.erase(near);
    }
    error.reason = qm::FromUtf8(reason);
    error.reason.Trim();
  } else {
    error.reason = qm::FromUtf8(text8);
  }
  return error;
}

} // namespace

void CScriptParsing::ClearWorkingState() {
  m_Parameters.clear();
  m_LocalNames.clear();
  m_VariableNames.clear();
  m_WrittenVariables.clear();
  m_ParameterMembers.clear();
  m_CalledSystemFunctions.clear();
  m_UnknownFunctions.clear();
  m_CallRewrites.clear();
  m_bReturnSeen = false;
}

void CScriptParsing::ReportBinding(const CString &message, const CString &object) const {
  if (CScriptProjectServices *project = GetLoadedProject())
    project->ReportMessage(message, object);
}

bool CScriptParsing::RegisterScript(CScriptTextNode *node, const CString &page,
                                    const CString &object, const CString &function,
                                    const CString &text) {
  const auto lock = LockEngine();
  VariableResolver resolve;
  if (!StartBinding(node, page, object, function, text, m_Lua.IsLoaded(), resolve))
    return false;
  if (!resolve)
    return true;
  CString working = text + u"\n";
  working.TrimLeft();
  // Lines of working and of the user's text differ by the blank lines trimmed here; comment
  // removal keeps every line.
  const int trimmedLines = CountLineFeeds(text, text.GetLength() + 1 - working.GetLength());
  m_bReturnSeen = false;
  if (!m_bPageIndexValid && !page.IsEmpty())
    RebuildPageIndex();
  m_Lua.ClearLastMessage();
  working = RemoveLuaComments(working);

  // Cut the text into its functions.
  CString mismatch;
  mismatch.Format(u"error : %s end is not matched in pairs with code blocks \n",
                  object.GetString());
  std::vector<ScriptDataStruct> records;
  std::vector<int> firstLines;
  CString name;
  int depth = 0;
  int start = 0;
  const std::vector<LuaToken> tokens = LuaTokenize(working);
  const auto is = [&](int k, const char16_t *spelling) {
    return LuaTokenIs(working, tokens, k, spelling);
  };
  for (int k = 0; k < static_cast<int>(tokens.size()); ++k) {
    if (tokens[k].kind != LuaTokenKind::Name || is(k - 1, u".") || is(k - 1, u":"))
      continue;
    const CString w = LuaTokenText(working, tokens[k]);
    if (w == u"function" && !is(k + 1, u"(")) {
      if (depth != 0) {
        ReportBinding(mismatch, object);
        return false;
      }
      name.Empty();
      for (int j = k + 1; j < static_cast<int>(tokens.size()) && !is(j, u"(") && !is(j, u":"); ++j)
        name += LuaTokenText(working, tokens[j]);
      name = name.Left(127);
    }
    if (w == u"if" || w == u"do" || w == u"function")
      ++depth;
    else if (w == u"end" && --depth == 0) {
      const int end = std::min(tokens[k].end + 1, working.GetLength());
      ScriptDataStruct record{page, object, name, working.Mid(start, end - start)};
      const int firstLine = trimmedLines + CountLineFeeds(working, start) + 1;
      const auto same = std::find_if(records.begin(), records.end(),
                                     [&](const ScriptDataStruct &r) { return r.name == name; });
      if (same != records.end()) {
        *same = record;
        firstLines[same - records.begin()] = firstLine;
      } else {
        records.push_back(record);
        firstLines.push_back(firstLine);
      }
      start = end;
    }
  }
  if (depth != 0) {
    ReportBinding(mismatch, object);
    return false;
  }
  bool result = true;
  for (size_t k = 0; k < records.size(); ++k) {
    const int bound = BindFunction(resolve, records[k], function, text, firstLines[k]);
    ClearWorkingState();
    if (bound < 0)
      return false;
    result = result && bound == 0;
  }
  return result;
}

int CScriptParsing::BindFunction(const VariableResolver &resolve, const ScriptDataStruct &record,
                                 const CString &function, const CString &userText, int firstLine) {
  const CString &page = record.page;
  const CString &object = record.object;
  // Header: the parameters stand on the function's own line.
  const int keyword = record.text.Find(u"function");
  const int open = keyword < 0 ? -1 : record.text.Find(u'(', keyword);
  const int close = open < 0 ? -1 : record.text.Find(u')', open);
  const CString header =
      keyword < 0
          ? record.text
          : record.text.Mid(keyword, (close < 0 ? record.text.GetLength() : close) - keyword);
  if (header.Find(u'\n') >= 0) {
    CString message;
    message.Format(u"error : function parameters or braces are used incorrectly in the sentenses "
                   u"of %s. \n function parameters must be written same line with funcname. \n",
                   header.GetString());
    ReportBinding(message, object);
    return -1;
  }
  const CString parameters = open < 0 ? CString() : header.Mid(open - keyword + 1) + u"\n";
  int pos = 0;
  for (CString piece = parameters.Tokenize(u",\n", pos); pos >= 0;
       piece = parameters.Tokenize(u",\n", pos)) {
    piece.Trim();
    if (!piece.IsEmpty())
      m_Parameters.push_back(piece);
  }
  m_Lua.RemoveFunctions(page, object, record.name);
  m_bReturnSeen = false;
  if (ScanFunction(page, object, record.name, record.text) != 0) {
    for (const CString &called : m_UnknownFunctions) {
      CString message;
      message.Format(u"error : %s::%s %s function can not be found.", object.GetString(),
                     function.GetString(), called.GetString());
      ReportBinding(message, object);
    }
    return -1;
  }
  int result = 0;
  std::map<CString, CString> reads;
  for (size_t k = 0; k < m_VariableNames.size(); ++k) {
    const CString e = m_VariableNames[k];
    VariableStruct var;
    // The names inside an index are words of the scan already.
    const bool found =
        ResolveWrittenVariable(e, resolve, m_LocalNames, m_VariableNames, var, false);
    if (!found) {
      CString message;
      message.Format(u"error : %s::%s %s variable can not be found.", object.GetString(),
                     function.GetString(), e.GetString());
      ReportBinding(message, object);
      result = 1;
      continue;
    }
    if (var.type == DEF_STRUCT) {
      m_WrittenVariables[e] = std::make_unique<VariableStruct>(var);
      continue;
    }
    if (m_WrittenVariables.count(e) != 0)
      m_WrittenVariables[e] = std::make_unique<VariableStruct>(var);
    reads[e] = MakeReadExpression(e, var);
  }
  CString text = record.text;
  if (!page.IsEmpty()) {
    for (const CString &called : m_CalledSystemFunctions)
      text = RewriteNamedCalls(text, called, page, object, resolve, [&](const CString &name) {
        CString message;
        message.Format(u"info %s::%s %s is not exist parameter.", object.GetString(),
                       function.GetString(), name.GetString());
        ReportBinding(message, object);
      });
  }
  m_CalledSystemFunctions.clear();
  text = RewriteAssignments(text, m_WrittenVariables);
  m_WrittenVariables.clear();
  text = ReplaceScriptTokens(ReplaceScriptTokens(text, reads), reads);
  text = RewriteParameterMembers(text, m_ParameterMembers);
  text = ReplaceScriptTokens(text, m_CallRewrites);
  // The rewritten text keeps the lines of the user's: a syntax error is told once, in the
  // user's words, and the function is not loaded.
  if (const std::optional<SyntaxError> rewritten = CheckSyntax(text)) {
    // The user's own text, before any rewriting, holds the error in the user's words, with the
    // token Lua stopped at; only a text that compiles as written but not rewritten is told with
    // the rewritten one's reason, whose token would be ours.
    const std::optional<SyntaxError> own = CheckSyntax(record.text);
    const SyntaxError &error = own ? *own : *rewritten;
    const CString reason =
        own && !own->near.IsEmpty() ? own->reason + u" near " + own->near : error.reason;
    const int line = firstLine + error.line - 1;
    CString message;
    message.Format(u"error : %s::%s syntax error in line %d : %s\n%s", object.GetString(),
                   record.name.GetString(), line, WithUserLines(reason, firstLine).GetString(),
                   LineOf(userText, line).GetString());
    ReportBinding(message, object);
    m_Lua.RegisterUncompiledFunction(page, object, record.name, text);
    return 1;
  }
  m_Lua.RegisterScriptFunction(page, object, record.name, u"function", text);
  if (!m_Lua.GetLastMessage().IsEmpty()) {
    ReportBinding(m_Lua.GetLastMessage() + u"\n", object);
    result = 1;
  }
  return result;
}

int CScriptParsing::ScanFunction(const CString &page, const CString &object, const CString &name,
                                 const CString &text) {
  const std::vector<LuaToken> tokens = LuaTokenize(text);
  unsigned returnCount = 0;
  for (int k = 0; k < static_cast<int>(tokens.size()) && !m_bReturnSeen; ++k) {
    if (!LuaTokenIs(text, tokens, k, u"return") || LuaTokenIs(text, tokens, k - 1, u"."))
      continue;
    m_bReturnSeen = true;
    for (int at = k + 1, end = LuaExpressionEnd(text, tokens, at); end > at;
         at = end + 1, end = LuaExpressionEnd(text, tokens, at)) {
      ++returnCount;
      if (!LuaTokenIs(text, tokens, end, u","))
        break;
    }
  }
  for (const LuaWord &word : LuaWords(text, tokens)) {
    const CString &plain = word.text;
    if (word.declared) {
      if (!ContainsName(m_Parameters, plain))
        AppendNameOnce(m_LocalNames, plain);
      continue;
    }
    const CString w = word.address ? u"&" + plain : plain;
    int headLength = 0;
    while (headLength < plain.GetLength() && plain[headLength] != u'.' && plain[headLength] != u'[')
      ++headLength;
    const CString head = plain.Left(headLength);
    const bool member = headLength < plain.GetLength() && plain[headLength] == u'.';
    // The members and elements of a local or a parameter are Lua's own values.
    if (ContainsName(m_Parameters, w) || ContainsName(m_LocalNames, plain) ||
        ContainsName(m_LocalNames, head) ||
        (ContainsName(m_Parameters, head) && (word.call || !member)))
      continue;
    if (m_ReservedWords.count(w) != 0 || w == name)
      continue;
    if (word.target)
      m_WrittenVariables.emplace(w, nullptr);
    if (ContainsName(m_VariableNames, w)) {
    } else if (word.target) {
      m_VariableNames.push_back(w);
    } else if (word.call) {
      ResolveCall(page, object, plain);
    } else if (ContainsName(m_Parameters, head)) {
      AppendNameOnce(m_ParameterMembers, plain);
    } else {
      m_VariableNames.push_back(w);
    }
  }
  if (m_bReturnSeen) {
    CString key;
    if (!page.IsEmpty())
      key += page + u".";
    if (!object.IsEmpty())
      key += object + u".";
    m_ObjectReturnCounts[key + name] = returnCount;
    ClearBoundCalls();
  }
  return m_UnknownFunctions.empty() ? 0 : 1;
}

void CScriptParsing::ResolveCall(const CString &page, const CString &object, const CString &word) {
  const int lastDot = word.ReverseFind(u'.');
  const CString lastPart = lastDot < 0 ? word : word.Mid(lastDot + 1);
  const CString path = FindCalledPath(page, object, word);
  if (!path.IsEmpty()) {
    if (m_CallRewrites.count(word) == 0) {
      CString table = path;
      table.Replace(u'.', u'_');
      m_CallRewrites[word] = LuaMemberPath(table, lastPart);
    }
    return;
  }
  const bool dotted = word.Find(u'.') >= 0;
  if (dotted && word.Left(lastDot) == u"varix" && ContainsName(m_ArrayFunctionNames, lastPart))
    return;
  if (ContainsName(m_InternalFunctionNames, word))
    return;
  if (ContainsName(m_SystemFunctionNames, word)) {
    AppendNameOnce(m_CalledSystemFunctions, word);
    return;
  }
  if (m_GlobalReturnCounts.count(word) != 0)
    return;
  AppendNameOnce(m_UnknownFunctions, word);
}
