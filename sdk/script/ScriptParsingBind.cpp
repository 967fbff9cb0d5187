// Binding one Lua page function: its words are classified, every variable name is resolved
// once through the page, the text is rewritten into calls that carry type codes and addresses,
// and the result is loaded into the function's table.
#include "sdk/script/ScriptParsing.h"

#include "sdk/core/DataType.h"
#include "sdk/script/LuaText.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char16_t *kSplitSet = u" <>=+-;(),:*/^%#!&|{}[]\n";
constexpr const char16_t *kScanSet = u" <>=+-;(),*/^%#!|{}\r\n\t~&";

// The first character from pos that is no blank or tab; 0 at the end.
char16_t NextChar(const CString &text, int pos, const char16_t *skip = u" \t") {
  while (pos < text.GetLength() &&
         std::u16string_view(skip).find(text[pos]) != std::u16string_view::npos)
    ++pos;
  return pos < text.GetLength() ? text[pos] : u'\0';
}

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

// A function's text as the line-based binding reads it: the header, the body and the closing
// "end" each on lines of their own, so that a function written on one line ("function f() x =
// x + 1 end") is rewritten as its multi-line form is. The breaks added are remembered, so that
// a line of the text maps back to the line the user wrote.
struct SplitFunction {
  CString text;
  bool headerBreak = false; // a line feed added after the header's ")"
  int endLine = 0;          // line of the closing "end" when a line feed was added before it

  // The line of the user's function text that line (from 1) of text came from.
  int UserLine(int line) const {
    int user = line;
    if (headerBreak && line >= 2)
      --user;
    if (endLine > 0 && line >= endLine)
      --user;
    return user;
  }
};

bool IsBlankRun(const CString &text, int from, int to) {
  for (int i = from; i < to; ++i)
    if (text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r')
      return false;
  return true;
}

SplitFunction SplitHeaderAndEnd(const CString &text) {
  SplitFunction split{text};
  const int keyword = text.Find(u"function");
  const int close = keyword < 0 ? -1 : text.Find(u')', keyword);
  if (close < 0)
    return split;
  int lineEnd = text.Find(u'\n', close);
  if (lineEnd < 0)
    lineEnd = text.GetLength();
  if (!IsBlankRun(text, close + 1, lineEnd)) {
    split.text = text.Left(close + 1) + u"\n" + text.Mid(close + 1);
    split.headerBreak = true;
  }
  // The text ends with its closing "end" and the one character that ended that word.
  const std::size_t found = split.text.View().rfind(u"end");
  const int end = found == std::u16string_view::npos ? -1 : static_cast<int>(found);
  if (end <= close + 1)
    return split;
  int lineStart = end;
  while (lineStart > 0 && split.text[lineStart - 1] != u'\n')
    --lineStart;
  if (!IsBlankRun(split.text, lineStart, end)) {
    split.text = split.text.Left(end) + u"\n" + split.text.Mid(end);
    split.endLine = CountLineFeeds(split.text, end + 1) + 1;
  }
  return split;
}

// Lua's reason with its "at line N" in the lines of the user's text.
CString WithUserLines(const CString &reason, int firstLine, const SplitFunction &split) {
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
  number.Format(
      u"%d", firstLine - 1 +
                 split.UserLine(std::atoi(qm::ToUtf8(reason.Mid(digits, end - digits)).c_str())));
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

// Whether the words of a Lua text being scanned stand in a string: a double- or single-quoted
// one, or a long "[[ ]]" one.
struct LuaStrings {
  bool inDouble = false, inSingle = false, inLong = false;

  bool Inside() const { return inDouble || inSingle || inLong; }
  // The word opens a string (outside one); true when it did.
  bool Open(const CString &w) {
    if (Inside())
      return false;
    if (w[0] == u'"')
      inDouble = true;
    else if (w[0] == u'\'')
      inSingle = true;
    else if (w.View().starts_with(u"[["))
      inLong = true;
    return Inside();
  }
  // The string the word ends, if any; started when the word opened it.
  void Close(const CString &w, bool started) {
    if (!started) {
      const bool escaped = w.GetLength() >= 2 && w[w.GetLength() - 2] == u'\\';
      const char16_t last = w[w.GetLength() - 1];
      if (w.GetLength() == 1) {
        if (last == u'"')
          inDouble = false;
        if (last == u'\'')
          inSingle = false;
      } else {
        if (last == u'"' && !escaped)
          inDouble = false;
        if (last == u'\'' && !escaped)
          inSingle = false;
        if (w.View().ends_with(u"]]"))
          inLong = false;
      }
    } else if (w.GetLength() > 1 && w[w.GetLength() - 1] == w[0] && w[0] != u'[') {
      inDouble = inSingle = false; // a string that closes within its word
    } else if (inLong && w.GetLength() > 3 && w.View().ends_with(u"]]")) {
      inLong = false;
    }
  }
};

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
  working = RemoveBracketBlanks(RemoveLuaComments(working));

  // Cut the text into its functions.
  CString mismatch;
  mismatch.Format(u"error : %s end is not matched in pairs with code blocks \n",
                  object.GetString());
  std::vector<ScriptDataStruct> records;
  std::vector<int> firstLines;
  CString previous, name;
  bool anonymous = false;
  int depth = 0;
  int start = 0;
  int pos = 0;
  for (CString w = working.Tokenize(kSplitSet, pos); pos >= 0;
       w = working.Tokenize(kSplitSet, pos)) {
    w.Trim();
    bool opensAnonymous = false;
    if (w == u"function") {
      opensAnonymous = NextChar(working, pos - 1) == u'(';
      if (!opensAnonymous && depth != 0) {
        ReportBinding(mismatch, object);
        return false;
      }
    }
    if (previous == u"function" && !anonymous)
      name = w.Left(127);
    if (w == u"if" || w == u"do" || w == u"function")
      ++depth;
    else if (w == u"end" && --depth == 0) {
      const int end = std::min(pos, working.GetLength());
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
    if (w == u"function")
      anonymous = opensAnonymous;
    previous = w;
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
  int headerPos = 0;
  const CString header = record.text.Tokenize(u")", headerPos);
  if (header.Find(u'\n') >= 0) {
    CString message;
    message.Format(u"error : function parameters or braces are used incorrectly in the sentenses "
                   u"of %s. \n function parameters must be written same line with funcname. \n",
                   header.GetString());
    ReportBinding(message, object);
    return -1;
  }
  const int open = header.Find(u'(');
  const CString parameters = open < 0 ? CString() : header.Mid(open + 1) + u"\n";
  int pos = 0;
  for (CString piece = parameters.Tokenize(u",\n", pos); pos >= 0;
       piece = parameters.Tokenize(u",\n", pos)) {
    piece.Trim();
    if (!piece.IsEmpty())
      m_Parameters.push_back(piece);
  }
  m_Lua.RemoveFunctions(page, object, record.name);
  m_bReturnSeen = false;
  const SplitFunction split = SplitHeaderAndEnd(record.text);
  if (ScanFunction(page, object, record.name, split.text) != 0) {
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
    const bool found = ResolveWrittenVariable(e, resolve, m_LocalNames, m_VariableNames, var);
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
  CString text = split.text;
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
    const std::optional<SyntaxError> own = CheckSyntax(split.text);
    const SyntaxError &error = own ? *own : *rewritten;
    const CString reason =
        own && !own->near.IsEmpty() ? own->reason + u" near " + own->near : error.reason;
    const int line = firstLine + split.UserLine(error.line) - 1;
    CString message;
    message.Format(u"error : %s::%s syntax error in line %d : %s\n%s", object.GetString(),
                   record.name.GetString(), line,
                   WithUserLines(reason, firstLine, split).GetString(),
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
  LuaStrings strings;
  unsigned returnCount = 0;
  int lineStart = 0;
  while (lineStart < text.GetLength()) {
    int lineEnd = text.Find(u'\n', lineStart);
    if (lineEnd < 0)
      lineEnd = text.GetLength();
    const CString line = text.Mid(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    bool localMode = false, comma = false, hasTarget = false, addressFlag = false;
    int pos = 0;
    for (CString w = line.Tokenize(kScanSet, pos); pos >= 0; w = line.Tokenize(kScanSet, pos)) {
      w.Trim();
      if (w.IsEmpty())
        continue;
      const int after = pos - 1; // the delimiter that ended the word
      const bool stringStart = strings.Open(w);
      const bool outside = !stringStart && !strings.Inside();
      if (localMode && comma && outside) {
        AppendNameOnce(m_LocalNames, w);
        comma = NextChar(line, after, u" \t)") == u',';
      }
      if (outside && w == u"local")
        localMode = comma = true;
      const bool number = w[0] >= u'0' && w[0] <= u'9';
      const CString plain = w;
      if (addressFlag)
        w = u"&" + w;
      if (outside && !number) {
        const CString dotHead =
            plain.Left(plain.Find(u'.') < 0 ? plain.GetLength() : plain.Find(u'.'));
        if (ContainsName(m_Parameters, w) || ContainsName(m_LocalNames, plain)) {
        } else if (m_ReservedWords.count(w) != 0 || w == name) {
          if (w == u"return" && !m_bReturnSeen) {
            m_bReturnSeen = true;
            returnCount = static_cast<unsigned>(CountReturnValues(line, after));
          }
        } else {
          bool target = false;
          if (!hasTarget) {
            int next = after;
            while (next < line.GetLength() && (line[next] == u' ' || line[next] == u'\t'))
              ++next;
            if (next < line.GetLength() && line[next] == u'=' &&
                !(next + 1 < line.GetLength() && line[next + 1] == u'=')) {
              target = hasTarget = true;
              m_WrittenVariables.emplace(w, nullptr);
            }
          }
          if (ContainsName(m_VariableNames, w)) {
          } else if (target) {
            m_VariableNames.push_back(w);
          } else if (NextChar(line, after) == u'(') {
            ResolveCall(page, object, plain, addressFlag);
          } else if (plain.Find(u'.') > 0 && ContainsName(m_Parameters, dotHead)) {
            AppendNameOnce(m_ParameterMembers, plain);
          } else {
            m_VariableNames.push_back(w);
          }
        }
      }
      strings.Close(w, stringStart);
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

void CScriptParsing::ResolveCall(const CString &page, const CString &object, const CString &word,
                                 bool &addressFlag) {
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
    if (word == u"memcpy")
      addressFlag = true;
    return;
  }
  if (m_GlobalReturnCounts.count(word) != 0)
    return;
  AppendNameOnce(m_UnknownFunctions, word);
}
