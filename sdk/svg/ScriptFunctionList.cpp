/*
 * Splits a Lua or JavaScript source into one text record per top-level function and joins the
 * records back into a script. Both parsers empty the lists, then pull tokens from NextToken and
 * follow the nesting depth. When the depth returns to zero under a known name, Store files the
 * text gathered since the previous record in the list that ListOf picks for that name. Parse
 * errors go to the project as messages and leave the records stored so far in place.
 */
#include "sdk/svg/ScriptFunctionList.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgEvent.h"

#include <algorithm>
#include <string_view>

bool IsEventFunctionName(const char16_t *name) {
  return EventOfFunction(name).has_value();
}

void CScriptFunctionList::RemoveAll() {
  m_systemFunctions.clear();
  m_userFunctions.clear();
}

// Depth rises at function, if and do and falls at end; while and for need no case of their own
// because their blocks open with do. In "function f() if a then end end" it runs 1, 2, 1, 0.
void CScriptFunctionList::ParseLuaScript(const CString &script, CQMRProject *project) {
  RemoveAll();
  int depth = 0;
  int start = 0;
  bool expectName = false;
  CString name;
  Token token;
  for (int pos = 0;;) {
    const Scan scan = NextToken(script, pos, false, token);
    if (scan == Scan::OpenComment) {
      Report(project, u"error : script comment block ]] is not find in codes");
      return;
    }
    if (scan == Scan::End)
      break;
    if (expectName) {
      name = token.text;
      expectName = false;
    }
    if (token.text == u"function") {
      if (depth > 0) {
        Report(project, CString(kMismatchedEnd) + script);
        return;
      }
      ++depth;
      expectName = true;
      name.Empty();
    } else if (token.text == u"if" || token.text == u"do") {
      ++depth;
    } else if (token.text == u"end" && depth > 0 && --depth == 0 && !name.IsEmpty()) {
      // The record starts where the previous one ended, so comments and line breaks before a
      // function stay with it. A top-level if block has no name: start is left alone and its text
      // joins the next function's record.
      Store(name, script.Mid(start, token.end - start));
      start = token.end;
      name.Empty();
    }
  }
  if (depth > 0)
    Report(project, CString(kMismatchedEnd) + script);
}

// A name waits in pendingName until the outermost brace takes it over as blockName. Parameters in
// between are passed over, and a top-level block without a function stays unnamed.
void CScriptFunctionList::ParseJavaScript(const CString &script, CQMRProject *project) {
  RemoveAll();
  int depth = 0;
  int start = 0;
  bool expectName = false;
  CString pendingName;
  CString blockName;
  Token token;
  for (int pos = 0;;) {
    const Scan scan = NextToken(script, pos, true, token);
    if (scan == Scan::OpenComment) {
      Report(project, u"error : script comment block */ is not find in codes");
      return;
    }
    if (scan == Scan::End)
      break;
    if (expectName) {
      expectName = false;
      if (token.text != u"{")
        pendingName = token.text;
    }
    if (token.text == u"function") {
      // An anonymous function belongs to the code around it, and its braces still count. Without
      // this test, one inside a body would be reported as a nested function and end the parse.
      if (FollowedByParenthesis(script, pos))
        continue;
      if (depth > 0) {
        Report(project, CString(kMismatchedEnd) + script);
        return;
      }
      expectName = true;
    } else if (token.text == u"{") {
      if (depth++ == 0) {
        blockName = pendingName;
        pendingName.Empty();
      }
    } else if (token.text == u"}" && depth > 0 && --depth == 0) {
      if (!blockName.IsEmpty()) {
        Store(blockName, script.Mid(start, token.end - start));
        start = token.end;
      }
      blockName.Empty();
    }
  }
  if (depth > 0)
    Report(project, u"error : script {} is not matched in pairs with code blocks" + script);
}

// The pointer reads the stored record's own text, so it must not be kept across a change to the
// list. Null means that no such function exists.
const char16_t *CScriptFunctionList::GetFunctionScript(const char16_t *name) const {
  const ScriptFunction *function = Find(name);
  return function != nullptr ? function->text.GetString() : nullptr;
}

// An empty text removes the function. False means there was nothing to remove.
bool CScriptFunctionList::SetFunctionScript(const char16_t *name, const CString &text) {
  const CString key(name);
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
  // With an empty name, the name is read from the text: "function found(a) end" is stored as
  // found.
  CopyName(function.name, key.IsEmpty() ? FunctionNameIn(text) : key);
  function.text = text;
  return true;
}

bool CScriptFunctionList::IsExistFunction(const char16_t *name) const {
  return Find(name) != nullptr;
}

CString CScriptFunctionList::GetScriptText() const {
  CString text;
  // The two lists are written one after the other, so the functions may come out in another order
  // than in the source.
  for (const FunctionList *list : {&m_systemFunctions, &m_userFunctions}) {
    for (const ScriptFunction &function : *list) {
      // A record read back from a saved script begins with the line break written before
      // it; adding another would grow the script by a line at every save.
      if (function.text.IsEmpty() || (function.text[0] != u'\n' && function.text[0] != u'\r'))
        text += u'\n';
      text += function.text;
    }
  }
  return text;
}

// Skips separators and comments from pos, then leaves pos just past the token. The start and end
// offsets let the parsers cut records out of the untouched script.
CScriptFunctionList::Scan CScriptFunctionList::NextToken(const CString &script, int &pos,
                                                         bool javaScript, Token &token) {
  const std::u16string_view text = script.View();
  const auto at = [&](std::u16string_view mark) { return text.substr(pos).starts_with(mark); };
  const auto skipPast = [&](std::u16string_view mark) {
    const size_t found = text.find(mark, pos);
    if (found == std::u16string_view::npos)
      return false;
    pos = static_cast<int>(found + mark.size());
    return true;
  };
  const auto isSeparator = [](char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'(' || ch == u')' || ch == u'\r' || ch == u'\n';
  };
  const int length = static_cast<int>(text.size());
  while (pos < length) {
    // The block mark is tested before the line comment, since it begins with the same two dashes.
    if (!javaScript && at(u"--[[")) {
      if (!skipPast(u"]]"))
        return Scan::OpenComment;
    } else if (javaScript && at(u"/*")) {
      // Steps over the opening mark first, so that its star cannot also serve as the star of the
      // closing mark.
      pos += 2;
      if (!skipPast(u"*/"))
        return Scan::OpenComment;
    } else if (at(javaScript ? u"//" : u"--")) {
      const size_t lineEnd = text.find(u'\n', pos);
      pos = lineEnd == std::u16string_view::npos ? length : static_cast<int>(lineEnd);
    } else if (isSeparator(text[pos])) {
      ++pos;
    } else {
      break;
    }
  }
  if (pos >= length)
    return Scan::End;
  token.start = pos;
  if (javaScript && (text[pos] == u'{' || text[pos] == u'}')) {
    ++pos;
  } else {
    // A token also ends where a comment begins, so "end--x" yields end. The loop above stopped at
    // neither a separator nor a comment, so at least one character is taken.
    while (pos < length && !isSeparator(text[pos]) &&
           !(javaScript && (text[pos] == u'{' || text[pos] == u'}' || at(u"//") || at(u"/*"))) &&
           !(!javaScript && at(u"--")))
      ++pos;
  }
  token.end = pos;
  token.text = script.Mid(token.start, token.end - token.start);
  return Scan::Token;
}

bool CScriptFunctionList::FollowedByParenthesis(const CString &script, int pos) {
  const std::u16string_view text = script.View();
  const size_t next = text.find_first_not_of(u" \t\r\n", pos);
  return next != std::u16string_view::npos && text[next] == u'(';
}

void CScriptFunctionList::Report(CQMRProject *project, const CString &message) {
  if (project != nullptr)
    project->ReportMessage(message, CString());
}

CString CScriptFunctionList::FunctionNameIn(const CString &text) {
  int pos = 0;
  for (CString token = text.Tokenize(u" \t()\r\n{}", pos); !token.IsEmpty();
       token = text.Tokenize(u" \t()\r\n{}", pos)) {
    if (token == u"function")
      return text.Tokenize(u" \t()\r\n{}", pos);
  }
  return CString();
}

// Keeps at most 1023 characters, which leaves room for the terminator in the 1024-element array.
void CScriptFunctionList::CopyName(char16_t (&target)[1024], const CString &name) {
  const int count = std::min(name.GetLength(), 1023);
  std::copy_n(name.GetString(), count, target);
  target[count] = u'\0';
}

// Appends without looking for the same name; when a script defines a name twice, Find returns the
// earlier record.
void CScriptFunctionList::Store(const CString &name, const CString &text) {
  ScriptFunction &function = ListOf(name).emplace_back();
  CopyName(function.name, name);
  function.text = text;
}

const ScriptFunction *CScriptFunctionList::Find(const char16_t *name) const {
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
