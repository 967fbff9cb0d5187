/*
 * Splits a script into its top-level functions, then finds, edits and joins them. Both parsers
 * walk the tokens of NextToken, skip comments and count open blocks in depth; when depth falls
 * back to zero, Store files the text since the last cut under the name read after "function".
 * ListOf picks the list by name, and Find looks through the event handlers first. GetScriptText
 * joins the lists in that same order, which need not be the order of the script that was read.
 */
#include "sdk/page/ScriptFunctionList.h"

#include "sdk/page/PageProjectServices.h"
#include "sdk/page/ProjectReport.h"
#include "sdk/page/SvgEvent.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Both parsers cut tokens at these; braces are spaced out of JavaScript tokens first.
constexpr const char16_t *kTokenDelimiters = u" \t()\n";
// GetFunctionName cuts at operators too: from "function t:run()" it takes "t", where the parsers
// keep "t:run".
constexpr const char16_t *kNameDelimiters = u" <>=+-;(),:*/^%#!&|{}[]\n";
constexpr const char16_t *kNestedFunction =
    u"error : script end is not matched in pairs with code blocks \n";

// The next token from pos with the position where it began; false at the end of the text.
// pos ends one past the delimiter that ended the token, as CString::Tokenize leaves it.
bool NextToken(const CString &script, int &pos, CString &token, int &start) {
  token = script.Tokenize(kTokenDelimiters, pos);
  if (pos < 0)
    return false;
  // Taken before Trim, which may shorten the token: with CRLF line ends it can be "end\r", since
  // the carriage return is no delimiter.
  start = pos - 1 - token.GetLength();
  token.Trim();
  return true;
}

// True when the first character from pos that is no blank or tab (on the same line) is "(".
bool OpensAnonymousFunction(const CString &script, int pos) {
  const std::u16string_view text = script.View();
  // A line feed stops the search and is not "(", so a "function" at the end of a line counts as
  // named.
  const size_t next = text.find_first_not_of(u" \t", std::min<size_t>(pos, text.size()));
  return next != std::u16string_view::npos && text[next] == u'(';
}

// The scan position after the line comment whose token ended at pos - 1; -1 at the end.
int SkipLine(const CString &script, int pos) {
  // pos - 1 is the delimiter itself, which may be the line feed. In "--\nx" pos is 3 and the line
  // feed is at 2; a search from 3 would skip the next line as well.
  const int lineEnd = script.Find(u'\n', std::max(0, pos - 1));
  return lineEnd < 0 ? -1 : lineEnd + 1;
}

} // namespace

bool IsEventFunctionName(const char16_t *name) {
  return EventOfFunction(name).has_value();
}

// Ends the life of every pointer into the lists, including those from GetFunctionScript. Each
// parse begins with this call.
void CScriptFunctionList::RemoveAll() {
  m_systemFunctions.clear();
  m_userFunctions.clear();
}

// Each "if", "do" and "function" opens a block that one "end" closes; "while" and "for" count
// through their "do". In "function f() if x then y() end end" depth goes 1, 2, 1, 0, and the zero
// cuts the text.
CScriptFunctionList &CScriptFunctionList::ParseLuaScript(const CString &script,
                                                         CPageProjectServices *project) {
  RemoveAll();
  int depth = 0;
  int start = 0;
  CString name;
  bool afterNamedFunction = false;
  CString token;
  int tokenStart = 0;
  for (int pos = 0; pos >= 0 && NextToken(script, pos, token, tokenStart);) {
    if (token.View().starts_with(u"--[[")) {
      // Searches from inside the token, because "--[[note]]function" is a single token; pos then
      // lands on "function".
      const int close = script.Find(u"]]", tokenStart + 4);
      if (close < 0) {
        Report(project, u"error : script comment block ]] is not find in codes\n");
        break;
      }
      pos = close + 2;
      continue;
    }
    if (token.View().starts_with(u"--")) {
      pos = SkipLine(script, pos);
      continue;
    }
    bool namedFunction = false;
    // An anonymous function still adds to depth below but leaves name alone, so a callback does
    // not rename the function around it.
    if (token == u"function" && !OpensAnonymousFunction(script, pos - 1)) {
      namedFunction = true;
      if (depth > 0) {
        Report(project, kNestedFunction);
        Report(project, script);
      }
    }
    if (afterNamedFunction)
      name = token;
    if (token == u"if" || token == u"do" || token == u"function")
      ++depth;
    else if (token == u"end" && --depth == 0) {
      // The delimiter after "end" goes with this function. At the end of the script there is none
      // and pos is one too far: 17 for the 16 characters of "function f() end".
      const int end = std::min(pos, script.GetLength());
      Store(name, script.Mid(start, end - start));
      start = end;
    }
    // The comment branches skip this line, so a comment between "function" and the name leaves the
    // flag set and the name is still read.
    afterNamedFunction = namedFunction;
  }
  if (depth != 0) {
    Report(project, u"error : script end is not matched in pairs with code blocks\n");
    Report(project, script);
  }
  return *this;
}

CScriptFunctionList &CScriptFunctionList::ParseJavaScript(const CString &script,
                                                          CPageProjectServices *project) {
  RemoveAll();
  // The spaced copy, and for each of its characters the position in the script (-1 for an
  // inserted blank), so a function's text is cut from the script itself.
  CString spaced;
  std::vector<int> origin;
  for (int i = 0; i < script.GetLength(); ++i) {
    const char16_t ch = script[i];
    const bool brace = ch == u'{' || ch == u'}';
    // Blanks on both sides make each brace a token of its own. "a(){}" becomes "a() {  } " with
    // origin 0, 1, 2, -1, 3, -1, -1, 4, -1.
    if (brace) {
      spaced += u' ';
      origin.push_back(-1);
    }
    spaced += ch;
    origin.push_back(i);
    if (brace) {
      spaced += u' ';
      origin.push_back(-1);
    }
  }
  const auto original = [&](int from, int to) {
    CString text;
    for (int i = from; i < to && i < static_cast<int>(origin.size()); ++i)
      if (origin[i] >= 0)
        text += script[origin[i]];
    return text;
  };
  int depth = 0;
  int start = 0;
  CString name;
  bool afterNamedFunction = false;
  bool commentOpen = false;
  CString token;
  int tokenStart = 0;
  for (int pos = 0; pos >= 0 && NextToken(spaced, pos, token, tokenStart);) {
    if (token.View().starts_with(u"//")) {
      pos = SkipLine(spaced, pos);
      continue;
    }
    if (commentOpen || token.View().starts_with(u"/*")) {
      const int close = spaced.Find(u"*/", commentOpen ? pos : tokenStart + 2);
      if (close < 0) {
        // Reported again as later tokens are read. They do not reach the depth count, so nothing
        // after the open comment is stored.
        Report(project, u"error : script comment block */ is not find in codes\n");
        commentOpen = true;
        continue;
      }
      commentOpen = false;
      pos = close + 2;
      continue;
    }
    bool namedFunction = false;
    if (token == u"function" && !OpensAnonymousFunction(spaced, pos - 1)) {
      namedFunction = true;
      if (depth > 0) {
        Report(project, kNestedFunction);
        Report(project, script);
      }
    }
    if (afterNamedFunction)
      name = token;
    if (token == u"{") {
      ++depth;
    } else if (token == u"}" && --depth == 0) {
      // The inserted blank ends the "}" token, so the cut falls right behind the brace and a
      // following line feed opens the next function's text, unlike in Lua.
      const int end = std::min(pos, spaced.GetLength());
      Store(name, original(start, end));
      start = end;
    }
    afterNamedFunction = namedFunction;
  }
  if (depth != 0) {
    Report(project, u"error : script {} is not matched in pairs with code blocks\n");
    Report(project, script);
  }
  return *this;
}

const char16_t *CScriptFunctionList::GetFunctionScript(const char16_t *name) const {
  const ScriptFunction *function = Find(name);
  return function != nullptr ? function->text.GetString() : nullptr;
}

bool CScriptFunctionList::SetFunctionScript(const char16_t *name, const CString &text) {
  const CString key(name);
  // The list follows from the name given, not from the one in the text, so an empty name leads to
  // the plain functions.
  FunctionList &list = ListOf(key);
  const auto found = std::find_if(list.begin(), list.end(), [&](const ScriptFunction &function) {
    return key == function.name;
  });
  if (found != list.end()) {
    if (text.IsEmpty())
      list.erase(found);
    else
      found->text = text;
    return true;
  }
  if (text.IsEmpty())
    return false;
  ScriptFunction &function = list.emplace_back();
  CopyName(function.name, key.IsEmpty() ? GetFunctionName(text) : key);
  function.text = text;
  return true;
}

bool CScriptFunctionList::IsExistFunction(const char16_t *name) const {
  return Find(name) != nullptr;
}

CString CScriptFunctionList::GetScriptText() const {
  CString text;
  // Each function's trailing white space goes; a function that begins with its own line break
  // after one whose text did not end with one gets no second. So a script read back and joined
  // again keeps its blank lines instead of gaining one per round.
  bool brokeLine = true;
  for (const FunctionList *list : {&m_systemFunctions, &m_userFunctions}) {
    for (const ScriptFunction &function : *list) {
      CString body = function.text;
      const bool beginsWithBreak = !body.IsEmpty() && (body[0] == u'\n' || body[0] == u'\r');
      if (!beginsWithBreak || brokeLine)
        text += u'\n';
      // Must be read before TrimRight removes the break. After "f() end\n", a "\ng() end" gets a
      // line feed besides its own, which keeps the blank line; after "a(){}", the one that
      // "\nb(){}" brings is enough.
      brokeLine = !body.IsEmpty() && body[body.GetLength() - 1] == u'\n';
      text += body.TrimRight();
    }
  }
  return text.Trim();
}

CString CScriptFunctionList::GetFunctionName(const CString &text) {
  int pos = 0;
  bool afterKeyword = false;
  for (CString token = text.Tokenize(kNameDelimiters, pos); pos >= 0;
       token = text.Tokenize(kNameDelimiters, pos)) {
    token.Trim();
    if (afterKeyword)
      return token;
    afterKeyword = token == u"function";
  }
  return CString();
}

void CScriptFunctionList::Report(CPageProjectServices *project, const CString &message) {
  if (project != nullptr)
    ReportTo(project, message, CString());
}

void CScriptFunctionList::CopyName(char16_t (&target)[1024], const CString &name) {
  // 1023 characters and the closing null fill the array; a longer name is cut rather than written
  // past its end.
  const int count = std::min(name.GetLength(), 1023);
  std::copy_n(name.GetString(), count, target);
  target[count] = u'\0';
}

void CScriptFunctionList::Store(const CString &name, const CString &text) {
  // Appends without a look-up, so a name defined twice keeps both texts; Find and
  // SetFunctionScript reach the first.
  ScriptFunction &function = ListOf(name).emplace_back();
  CopyName(function.name, name);
  function.text = text;
}

const ScriptFunction *CScriptFunctionList::Find(const char16_t *name) const {
  // A string view must not be built from a null pointer.
  if (name == nullptr)
    return nullptr;
  const std::u16string_view key(name);
  for (const FunctionList *list : {&m_systemFunctions, &m_userFunctions}) {
    for (const ScriptFunction &function : *list) {
      if (key == function.name)
        return &function;
    }
  }
  return nullptr;
}
