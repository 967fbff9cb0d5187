/*
 * Turns variable names in JavaScript source into calls and addresses, working on words and offsets
 * of the text without building a syntax tree. The passes share no state; each takes a text and
 * returns a new one. Named calls have to be done first, because an inserted SetValue(2,... would
 * otherwise be taken for a call whose variable is named 2. Assignments come before reads, since a
 * target already turned into a GetValue call no longer matches its key.
 */
#include "sdk/script/JsAccessRewriting.h"

#include "sdk/core/DataType.h"
#include "sdk/script/JsText.h"

#include <string_view>
#include <vector>

namespace {

// Brackets and dots are in neither set, so flow[n] or u1.in can be looked up as one word.
constexpr std::u16string_view kAssignmentSet = u" <>=+-;(),:*/^%#!|{}\r\n\t~";
// Splitting at & as well makes hist and &hist give the same word; the memcpy lookup adds the &
// itself.
constexpr std::u16string_view kReadSet = u" <>=+-;(),:*/^%#!|{}\r\n\t~&";

// Returns the text's length when only blanks remain, so callers test the bound before reading.
// Line breaks are not skipped.
int SkipBlanks(const CString &text, int at) {
  while (at < text.GetLength() && (text[at] == u' ' || text[at] == u'\t'))
    ++at;
  return at;
}

// As a string literal the name is out of reach of later word passes, so a repeated read pass does
// not replace it again.
CString Quoted(const CString &name) {
  return JsQuoted(name, u'\'');
}

// Rewrites one target and returns at once, because the word offsets belong to the unchanged
// statement. Lines after the value are reached by recursion on the remaining text, which is always
// shorter.
CString RewriteStatement(const CString &statement, const WrittenVariables &variables) {
  for (const JsWord &word : JsWords(statement, kAssignmentSet)) {
    const int next = SkipBlanks(statement, word.start + word.length);
    if (next >= statement.GetLength() || statement[next] != u'=')
      continue;
    // A second = makes a comparison. In level += 1 the character after the name is +, so that word
    // was already passed over.
    if (next + 1 < statement.GetLength() && statement[next + 1] == u'=')
      continue;
    const CString w = statement.Mid(word.start, word.length);
    const int end = JsValueEnd(statement, next + 1);
    // A value that a line break ends is followed by statements of their own.
    const auto rest = [&] {
      return end < statement.GetLength() && statement[end] == u'\n'
                 ? RewriteStatement(statement.Mid(end), variables)
                 : statement.Mid(end);
    };
    const auto found = variables.find(w);
    // The value of another target may hold assignments of its own (a function's body).
    if (found == variables.end() || found->second == nullptr)
      continue;
    const VariableStruct &var = *found->second;
    // The value keeps its blanks: with a double at 1000, level = 5 gives SetValue(2,1000+0,
    // 5,'level').
    CString value = statement.Mid(next + 1, end - next - 1);
    CString form;
    if (var.type == DEF_STRUCT) {
      CString source = value;
      source.Trim();
      const auto from = variables.find(source);
      // Only a structure named alone can be copied. With another source the assignment stays as
      // written, but following lines are still rewritten.
      if (from == variables.end() || from->second == nullptr || from->second->type != DEF_STRUCT)
        return statement.Left(end) + rest();
      form = MakeStructCopyForm(var, *from->second);
    } else {
      form = MakeWriteForm(w, var, value, var.count > 1, &Quoted);
    }
    return statement.Left(word.start) + form + rest();
  }
  return statement;
}

} // namespace

CString MakeJsReadExpression(const CString &word, const VariableStruct &var) {
  return MakeReadForm(word, var, &Quoted);
}

CString RewriteJsAssignments(const CString &text, const WrittenVariables &variables) {
  // Keeping the head apart protects a parameter default such as level = 1 from being taken for an
  // assignment.
  const int brace = text.Find(u'{');
  const CString head = brace < 0 ? CString() : text.Left(brace + 1);
  std::vector<CString> statements = SplitJsStatements(brace < 0 ? text : text.Mid(brace + 1));
  for (CString &statement : statements)
    statement = RewriteStatement(statement, variables);
  return head + JoinJsStatements(statements);
}

CString ReplaceJsScriptTokens(const CString &text, const std::map<CString, CString> &replacements,
                              const std::map<CString, int> &reserved) {
  std::vector<CString> statements = SplitJsStatements(text);
  for (CString &statement : statements) {
    const std::vector<JsWord> words = JsWords(statement, kReadSet);
    bool memcpyMode = false;
    CString out;
    int copied = 0;
    for (const JsWord &word : words) {
      CString w = statement.Mid(word.start, word.length);
      // A word starting inside a part already replaced must be skipped, or copied would move back
      // and repeat text.
      if (word.start < copied || IsJsObjectKey(statement, word))
        continue;
      if (w == u"memcpy") {
        memcpyMode = true;
        continue;
      }
      CString lookup = w;
      // For hist.push with .push reserved, the lookup is hist and copied stops after its 4
      // characters, so .push follows the replacement.
      const int dot = w.ReverseFind(u'.');
      if (dot > 0 && reserved.count(w.Mid(dot)) != 0)
        lookup = w.Left(dot);
      int from = word.start;
      if (memcpyMode) {
        lookup = u"&" + lookup;
        if (from > 0 && statement[from - 1] == u'&')
          --from;
      }
      const auto found = replacements.find(lookup);
      if (found == replacements.end())
        continue;
      out += statement.Mid(copied, from - copied) + found->second;
      // The & was put in front of lookup here and is not part of the word, so it is not counted.
      copied = word.start + (lookup.GetLength() - (memcpyMode ? 1 : 0));
    }
    statement = out + statement.Mid(copied);
  }
  return JoinJsStatements(statements);
}

CString RewriteJsNamedCalls(const CString &text, const CString &function, const CString &page,
                            const CString &objectKey, const VariableResolver &resolve,
                            const std::function<void(NamedCallProblem)> &report) {
  CString result = text;
  const int length = function.GetLength();
  for (int i = 0; i < result.GetLength();) {
    if (IsJsQuote(result[i])) {
      i = SkipJsString(result, i);
      continue;
    }
    const bool wordStart =
        i == 0 || (!IsNameChar(result[i - 1]) && result[i - 1] != u'.' && result[i - 1] != u'$');
    if (!wordStart || !result.View().substr(static_cast<size_t>(i)).starts_with(function.View()) ||
        (i + length < result.GetLength() &&
         (IsNameChar(result[i + length]) || result[i + length] == u'$'))) {
      ++i;
      continue;
    }
    const int open = SkipBlanks(result, i + length);
    const int close =
        open < result.GetLength() && result[open] == u'(' ? MatchingParenthesis(result, open) : -1;
    if (close < 0) {
      i += length;
      continue;
    }
    const CString arguments = result.Mid(open + 1, close - open - 1);
    CString trimmed = arguments;
    trimmed.Trim();
    // Starting from the arguments themselves leaves the call as written when a problem is reported
    // or the function needs no change.
    CString replacement = arguments;
    if (function == u"GetValue" || function == u"SetValue" || function == u"GetValuePackage") {
      if (trimmed.IsEmpty()) {
        report(NamedCallProblem::NoParameter);
      } else {
        const std::vector<CString> parts = SplitArguments(trimmed);
        CString name = parts[0];
        // Only double quotes are removed; a name in single quotes keeps them and is looked up with
        // them.
        name.Remove(u'"');
        name.Trim();
        // The array is resolved by its bare name and the index goes into the address: flow[2] with
        // doubles at 2000 gives 2000+(1*2)*8, which is 2016.
        const int bracket = name.Find(u'[');
        VariableStruct var;
        if (resolve(bracket < 0 ? name : name.Left(bracket), var) && var.pValue != nullptr) {
          if (function == u"GetValuePackage") {
            replacement.Format(u"%d,%lld,%d", var.type, AddressOfValue(var), var.count);
          } else {
            replacement.Format(u"%d,%lld%s", var.type, AddressOfValue(var),
                               MakeAddressForm(name, var).GetString());
            for (size_t k = 1; k < parts.size(); ++k)
              replacement += u"," + parts[k];
          }
        } else {
          report(NamedCallProblem::InvalidParameter);
        }
      }
    } else if (function == u"GetNodePointer") {
      if (trimmed.IsEmpty())
        report(NamedCallProblem::NoParameter);
      else
        replacement = JsQuoted(page, u'"') + u"," + arguments;
    } else if (function != u"GetNodeAttribute" && function != u"SetNodeAttribute" &&
               function != u"SetTagValue" && function != u"GetTagValue" && function != u"memcpy") {
      replacement = JsQuoted(page, u'"') + u"," + JsQuoted(objectKey, u'"');
      if (!trimmed.IsEmpty())
        replacement += u"," + arguments;
    }
    result = result.Left(open + 1) + replacement + result.Mid(close);
    // Calls nested in the arguments are rewritten too.
    i = open + 1;
  }
  return result;
}
