// Binding one JavaScript page function: its words are classified, every variable name is
// resolved once through the page, the text is rewritten into calls that carry type codes and
// addresses, and the result is compiled into the function's holder.
#include "sdk/script/ScriptParsingJS.h"

#include "sdk/core/DataType.h"
#include "sdk/script/JsAccessRewriting.h"
#include "sdk/script/JsText.h"
#include "sdk/script/ScriptProjectServices.h"

#include <algorithm>
#include <string_view>

namespace {

// Ternaries and labels: "?" and ":" end words too.
constexpr std::u16string_view kScanSet = u" <>=+-;(),*/^%#!|{}\r\n\t~&?:";

// The first character from pos that is not in skip; 0 at the end or at a line feed.
char16_t NextChar(const CString &text, int pos, std::u16string_view skip) {
  while (pos < text.GetLength() && skip.find(text[pos]) != std::u16string_view::npos)
    ++pos;
  return pos < text.GetLength() && text[pos] != u'\n' ? text[pos] : u'\0';
}

// Compares counts, not order or nesting: ")(" passes. The caller removes line comments first, so
// brackets in those do not count.
bool Pairs(const CString &text) {
  const std::u16string_view view = text.View();
  const auto balance = [&](char16_t open, char16_t close) {
    return std::count(view.begin(), view.end(), open) ==
           std::count(view.begin(), view.end(), close);
  };
  return balance(u'[', u']') && balance(u'(', u')') && balance(u'{', u'}');
}

// True when a double- or single-quoted string of the text is not closed on its line.
bool HasOpenString(const CString &text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t quote = text[i];
    if (!IsJsQuote(quote))
      continue;
    int j = i + 1;
    // A backslash takes the next character with it, so the inner quote in "a\"b" does not close
    // the string. That step can carry j past the end, hence the length test before the character
    // is read. Backtick strings may span lines; the others have to close before the line feed.
    while (j < text.GetLength() && text[j] != quote && (quote == u'`' || text[j] != u'\n'))
      j += text[j] == u'\\' ? 2 : 1;
    if (j >= text.GetLength() || text[j] != quote)
      return true;
    i = j;
  }
  return false;
}

// The head of a word before its first "." or "[".
CString HeadOf(const CString &word) {
  // Gives "rows" for "rows[i].x", which the scan sees as one word. Parameters and locals are
  // compared by this head, so their members and elements are recognised too.
  int end = word.GetLength();
  for (int i = 0; i < word.GetLength(); ++i)
    if (word[i] == u'.' || word[i] == u'[') {
      end = i;
      break;
    }
  return word.Left(end);
}

} // namespace

// RegisterScript and TranslateFunctionForWeb share this state. Both clear it before scanning and
// again after the last use, so that names of one function do not leak into the next.
void CScriptParsingJS::ClearWorkingState() {
  m_VariableNames.clear();
  m_Parameters.clear();
  m_LocalNames.clear();
  m_CalledSystemFunctions.clear();
  m_CallRewrites.clear();
  m_WrittenVariables.clear();
  m_ReadVariables.clear();
  m_bReturnSeen = false;
}

void CScriptParsingJS::ReportBinding(const CString &message, const CString &object) const {
  if (CScriptProjectServices *project = GetLoadedProject())
    project->ReportMessage(message, object);
}

// Works in stages on one copy of the text: checks, node calls, scan, resolving, then the rewriting
// of named calls, assignments, reads and calls, and last the compile. From the scan on, a failure
// just clears result, so further problems are still reported in the same pass, but nothing is
// compiled.
bool CScriptParsingJS::RegisterScript(CScriptTextNode *node, const CString &page,
                                      const CString &object, const CString &function,
                                      const CString &text) {
  const auto lock = LockEngine();
  VariableResolver resolve;
  if (!StartBinding(node, page, object, function, text, m_JS.GetProject() != nullptr, resolve))
    return false;
  // StartBinding succeeded without giving a resolver, so there is nothing to bind here and the
  // registration counts as done.
  if (!resolve)
    return true;
  ClearWorkingState();
  CString objectKey = object;
  objectKey.Replace(u'.', u'_');
  CString working = text + u"\n";
  working.TrimLeft();
  if (!m_bPageIndexValid && !page.IsEmpty())
    RebuildPageIndex();
  // Cleared here so that a message found after RegisterFunction belongs to this compile.
  m_JS.ClearMessageText();
  working = RemoveBracketBlanks(RemoveJsLineComments(working));
  if (!Pairs(working)) {
    CString message;
    message.Format(u"error : %s end is not matched in pairs with code blocks \n",
                   object.GetString());
    ReportBinding(message, object);
    return false;
  }
  working = TranslateDomCalls(CString(), working);
  if (working.IsEmpty())
    return false;
  // Has to come before the scan, which would otherwise take the parameters for variables.
  CollectParameters(working);
  // The earlier version goes before the outcome is known: a function that fails from here on does
  // not keep running its old text. The returns above leave it in place.
  m_JS.RemoveFunctions(page, object, function);
  bool result = true;
  CString message;
  CString scanText = working;
  scanText.Replace(u"&&", u" && ");
  if (ScanFunction(page, object, function, scanText) != 0) {
    message.Format(u"error : %s::%s script parsing javascript error.", object.GetString(),
                   function.GetString());
    ReportBinding(message, object);
    result = false;
  }
  std::map<CString, CString> reads;
  if (!ResolveVariables(object, function, resolve, reads))
    result = false;
  m_LocalNames.clear();
  // Internal functions, which have no page, skip this step. The messages read "info", yet each of
  // them makes the registration fail.
  if (!page.IsEmpty()) {
    for (const CString &called : m_CalledSystemFunctions)
      working = RewriteJsNamedCalls(
          working, called, page, objectKey, resolve, [&](NamedCallProblem problem) {
            message.Format(problem == NamedCallProblem::NoParameter
                               ? u"info %s::%s %s is not exist parameter."
                               : u"info %s::%s %s is not valid parameter.",
                           object.GetString(), function.GetString(), called.GetString());
            ReportBinding(message, object);
            result = false;
          });
  }
  m_CalledSystemFunctions.clear();
  // Assignments are rewritten before reads, while each target still stands under its own name.
  // Were the reads replaced first, the targets would turn into read expressions and the records
  // would no longer match them.
  working = RewriteJsAssignments(working, m_WrittenVariables);
  m_WrittenVariables.clear();
  // The second pass goes over what the first one put in, so a key that arrives inside a
  // replacement is replaced as well.
  working = ReplaceJsScriptTokens(ReplaceJsScriptTokens(working, reads, m_ReservedWords), reads,
                                  m_ReservedWords);
  if (result) {
    working = ReplaceJsScriptTokens(working, m_CallRewrites, m_ReservedWords);
    m_JS.RegisterFunction(page, object, function, u"function", working);
    if (!m_JS.GetMessageText().IsEmpty()) {
      ReportBinding(m_JS.GetMessageText() + u"\n", object);
      result = false;
    }
  }
  // Functions that read no page variable are listed by level.
  if (m_ReadVariables.empty()) {
    // Level 1 is a function without a page, 2 one of the page itself, 3 one of an object.
    if (page.IsEmpty())
      m_FunctionLevels[function] = 1;
    else if (object.IsEmpty())
      m_FunctionLevels[page + u"." + function] = 2;
    else
      m_FunctionLevels[page + u"." + object + u"." + function] = 3;
  }
  ClearWorkingState();
  return result;
}

// Adds its results to the working state without clearing it first, and resolves no variable
// address; ResolveVariables does that afterwards.
int CScriptParsingJS::ScanFunction(const CString &page, const CString &object,
                                   const CString &function, const CString &text) {
  if (HasOpenString(text))
    return 1;
  // The head's words up to its "(" ("function" and the declared name) are no variables.
  int headEnd = std::max(0, text.Find(u'('));
  for (const CString &statement : SplitJsStatements(text)) {
    bool declaring = false, expectName = false, hasTarget = false, addressFlag = false;
    // Where a line break ends the target's value, a statement of its own begins.
    int targetEnd = -1;
    for (const JsWord &word : JsWords(statement, kScanSet)) {
      if (word.start < headEnd)
        continue;
      // In "a = b" followed by "c = d" on the next line, with no semicolon, the value of a ends at
      // the line feed. The word c lies beyond it and can be a target again.
      if (targetEnd >= 0 && word.start > targetEnd) {
        hasTarget = declaring = false;
        targetEnd = -1;
      }
      const CString plain = statement.Mid(word.start, word.length);
      const int after = word.start + word.length;
      // Runs before numbers and reserved words are skipped, because the last word of a value
      // decides whether another name follows. In "var a = 1, b" the word 1 is followed by a comma,
      // so b is taken as a local.
      if (declaring) {
        if (expectName && IsJsName(plain))
          AppendNameOnce(m_LocalNames, plain);
        expectName = NextChar(statement, after, u" \t)") == u',';
      }
      if (plain == u"var" || plain == u"let" || plain == u"const") {
        declaring = expectName = true;
        continue;
      }
      // Numbers and object keys, such as x in "{x: 1}", name no variable.
      if ((plain[0] >= u'0' && plain[0] <= u'9') || IsJsObjectKey(statement, word))
        continue;
      // After a memcpy call the rest of the statement is taken by address: "memcpy(a, b)" records
      // "&a" and "&b". Locals and parameters are still compared without the prefix.
      const CString w = addressFlag ? u"&" + plain : plain;
      const CString head = HeadOf(plain);
      if (ContainsName(m_Parameters, head) || ContainsName(m_LocalNames, head))
        continue;
      if (m_ReservedWords.count(plain) != 0 || plain == function) {
        if (plain == u"return")
          m_bReturnSeen = true;
        continue;
      }
      bool target = false;
      // At most one target at a time: the first word followed by a single "=". "a == b" has none,
      // so both names are reads.
      if (!hasTarget) {
        int next = after;
        while (next < statement.GetLength() &&
               (statement[next] == u' ' || statement[next] == u'\t' || statement[next] == u')'))
          ++next;
        if (next + 1 < statement.GetLength() && statement[next] == u'=' &&
            statement[next + 1] != u'=') {
          target = hasTarget = true;
          // The null record is a placeholder that ResolveVariables fills in or erases.
          m_WrittenVariables.emplace(w, nullptr);
          const int end = JsValueEnd(statement, next + 1);
          targetEnd = end < statement.GetLength() && statement[end] == u'\n' ? end : -1;
        }
      }
      // The name is listed already. In "a = a + 1" the first a is the target and the second one
      // marks it as read too.
      if (ContainsName(m_VariableNames, w)) {
        if (m_WrittenVariables.count(w) != 0 && !target)
          m_ReadVariables[w] = true;
        continue;
      }
      CString variable = w;
      // A call that resolves nowhere stays in the list as a variable name, so ResolveVariables
      // looks it up and reports it if that fails.
      if (!target && NextChar(statement, after, u" \t") == u'(') {
        if (ResolveCall(page, object, plain, addressFlag, variable))
          continue;
      } else if (!target && variable.View().ends_with(u".length")) {
        // Drops the seven characters of ".length": "list.length" depends on the variable "list".
        variable = variable.Left(variable.GetLength() - 7);
      }
      // The name may have been shortened just above, so it is compared with the locals again.
      if (ContainsName(m_LocalNames, variable))
        continue;
      AppendNameOnce(m_VariableNames, variable);
      if (!target)
        m_ReadVariables[variable] = true;
    }
    // Only the first statement holds the head; word positions start over in each statement.
    headEnd = 0;
  }
  if (m_bReturnSeen) {
    CString key;
    if (!page.IsEmpty())
      key += page + u".";
    if (!object.IsEmpty())
      key += object + u".";
    m_ObjectReturnCounts[key + function] = 0;
  }
  return 0;
}

// The order decides which function a name means: page functions come before internal ones, then
// the registry's, then those of the global script.
bool CScriptParsingJS::ResolveCall(const CString &page, const CString &object, const CString &word,
                                   bool &addressFlag, CString &variable) {
  const int lastDot = word.ReverseFind(u'.');
  // Reserved endings are listed with their dot. If ".push" is among them, "list.push" is a call on
  // a variable and "list" is handed back.
  if (lastDot > 0 && m_ReservedWords.count(word.Mid(lastDot)) != 0) {
    variable = (addressFlag ? u"&" : u"") + word.Left(lastDot);
    return false;
  }
  const CString path = FindCalledPath(page, object, word);
  if (!path.IsEmpty()) {
    if (m_CallRewrites.count(word) == 0) {
      // The holder is the path with underscores for dots, the member the last part of the word:
      // "O.F" calls F in its holder.
      CString holder = path;
      holder.Replace(u'.', u'_');
      m_CallRewrites[word] = JsMemberPath(holder, lastDot < 0 ? word : word.Mid(lastDot + 1));
    }
    return true;
  }
  if (ContainsName(m_InternalFunctionNames, word))
    return true;
  if (ContainsName(m_SystemFunctionNames, word)) {
    AppendNameOnce(m_CalledSystemFunctions, word);
    if (word == u"memcpy")
      addressFlag = true;
    return true;
  }
  // Needs no rewrite entry: a global function is called by its plain name.
  return m_GlobalReturnCounts.count(word) != 0;
}

void CScriptParsingJS::CollectParameters(const CString &working) {
  const int open = working.Find(u'(');
  const int close = open < 0 ? -1 : working.Find(u')', open);
  if (close > open) {
    // The added ")" gives the last name a separator as well: "(a, b)" is cut into "a" and "b". A
    // text without parentheses yields no parameters.
    const CString parameters = working.Mid(open + 1, close - open - 1) + u")";
    int pos = 0;
    for (CString piece = parameters.Tokenize(u",)\n", pos); pos >= 0;
         piece = parameters.Tokenize(u",)\n", pos)) {
      piece.Trim();
      if (!piece.IsEmpty())
        m_Parameters.push_back(piece);
    }
  }
}

bool CScriptParsingJS::ResolveVariables(const CString &object, const CString &function,
                                        const VariableResolver &resolve,
                                        std::map<CString, CString> &reads) {
  bool resolved = true;
  CString message;
  for (size_t k = 0; k < m_VariableNames.size(); ++k) {
    // The name is copied and the loop goes by index because the list itself is passed to the
    // resolving call; a reference into it would dangle if the list grew.
    const CString e = m_VariableNames[k];
    VariableStruct var;
    // The names inside an index are words of the scan already.
    if (!ResolveWrittenVariable(e, resolve, m_LocalNames, m_VariableNames, var, false)) {
      // Takes the null placeholder away, since the assignments are rewritten even after a failure.
      m_WrittenVariables.erase(e);
      message.Format(u"error : %s::%s %s variable can not be found.", object.GetString(),
                     function.GetString(), e.GetString());
      ReportBinding(message, object);
      resolved = false;
      continue;
    }
    // A struct gets a record even where it is just read, and no read expression.
    if (var.type == DEF_STRUCT) {
      m_WrittenVariables[e] = std::make_unique<VariableStruct>(var);
      continue;
    }
    // The count test matters: the index operator alone would enter a variable that is merely read
    // among the written ones.
    if (m_WrittenVariables.count(e) != 0)
      m_WrittenVariables[e] = std::make_unique<VariableStruct>(var);
    reads[e] = MakeJsReadExpression(e, var);
  }
  return resolved;
}
