// Page functions as browser JavaScript for the web export of a page: the names that the
// engine binds to memory are written as the objects that own them.
#include "sdk/script/ScriptParsingJS.h"

#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/script/JsAccessRewriting.h"
#include "sdk/script/JsText.h"
#include "sdk/script/ScriptProjectServices.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3D_Cdata.h"

#include <algorithm>
#include <string_view>

namespace {

// Unlike the set used for binding, this one also ends words at square brackets.
constexpr std::u16string_view kWebSet = u" <>=+-;(),:*/^%#!&|{}\r\n\t~[]";

void ShowBox(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

char16_t NextChar(const CString &text, int pos) {
  while (pos < text.GetLength() && (text[pos] == u' ' || text[pos] == u'\t'))
    ++pos;
  return pos < text.GetLength() ? text[pos] : u'\0';
}

bool IsNamedValueCall(const CString &word) {
  return word == u"GetValue" || word == u"SetValue";
}

// The double-quoted first argument of a GetValue or SetValue call whose "(" ends at open.
CString QuotedArgument(const CString &text, int open) {
  // Returns the argument with its quotes, so it can serve as a map key distinct from the bare
  // name. Anything but a closed double-quoted string gives the empty text.
  int at = open;
  while (at < text.GetLength() && (text[at] == u'(' || text[at] == u' ' || text[at] == u'\t'))
    ++at;
  if (at >= text.GetLength() || text[at] != u'"')
    return CString();
  const int end = SkipJsString(text, at);
  // For a lone quote at the end of the text, end - 1 is the opening quote itself, so the length is
  // tested too.
  return text[end - 1] == u'"' && end > at + 1 ? text.Mid(at, end - at) : CString();
}

// The assignment operator ("=", "+=", ..., "++", "--") that starts at at, or 0 characters.
int AssignmentLength(const CString &text, int at) {
  static constexpr std::u16string_view kOperators[] = {
      u">>>=", u"**=", u"<<=", u">>=", u"&&=", u"||=", u"\?\?=", u"+=", u"-=",
      u"*=",   u"/=",  u"%=",  u"&=",  u"|=",  u"^=",  u"++",    u"--", u"="};
  // substr throws for a start beyond the end, hence the limit.
  const std::u16string_view rest = text.View().substr(std::min(at, text.GetLength()));
  for (const std::u16string_view op : kOperators)
    if (rest.substr(0, op.size()) == op)
      return op == u"=" && rest.size() > 1 && rest[1] == u'=' ? 0 : int(op.size());
  return 0;
}

int SkipBlanks(const CString &text, int at) {
  while (at < text.GetLength() && (text[at] == u' ' || text[at] == u'\t'))
    ++at;
  return at;
}

// The parenthesis depth after text[from, to), outside strings, from depth.
int ParenDepth(const CString &text, int from, int to, int depth) {
  // An unmatched ")" does not take the depth below 0.
  for (int i = from; i < to && i < text.GetLength();) {
    if (IsJsQuote(text[i])) {
      i = SkipJsString(text, i);
      continue;
    }
    if (text[i] == u'(')
      ++depth;
    else if (text[i] == u')' && depth > 0)
      --depth;
    ++i;
  }
  return depth;
}

// "@" globals: quoted where they are read. An assignment to one (also "+=", "++" and the
// like) is taken out of the code: at the top of a statement it is commented out with "//" on
// each of its lines, what follows it moving to a line of its own; inside parentheses (a "for"
// header) it becomes "void 0" with the assignment in a block comment after it.
CString QuoteGlobalNames(const CString &text) {
  // The head up to the first brace is kept as it is. Without a brace, Find gives -1 and the whole
  // text is treated as the body.
  const int brace = text.Find(u'{');
  std::vector<CString> statements = SplitJsStatements(text.Mid(brace + 1));
  int depth = 0;
  for (size_t k = 0; k < statements.size(); ++k) {
    CString &statement = statements[k];
    // A "for" header is split at its semicolons, so the depth is carried from one statement to the
    // next: after "for (@i = 0" it is 1, which tells the following parts that they are inside
    // parentheses. It is taken before the statement is rewritten.
    const int nextDepth = ParenDepth(statement, 0, statement.GetLength(), depth);
    CString out;
    int copied = 0;
    for (const JsWord &word : JsWords(statement, kWebSet)) {
      const int after = word.start + word.length;
      // The word lies in an assignment that has been taken out already.
      if (word.start < copied)
        continue;
      const bool global = statement[word.start] == u'@';
      int start = word.start;
      int end = -1;
      const int op = SkipBlanks(statement, after);
      if (const int length = AssignmentLength(statement, op); length > 0) {
        if (!global)
          continue;
        // "++" and "--" have no value to the right, so the cut ends after the two signs. "+=" is
        // also two characters long, but they differ, and it runs to the end of its value.
        const bool step = length == 2 && statement[op] == statement[op + 1] &&
                          (statement[op] == u'+' || statement[op] == u'-');
        end = step ? op + 2 : JsValueEnd(statement, op + length);
      } else if (global) {
        // Looks back for a prefix step: in "++@n" the cut begins at the operator, not at the name.
        int before = word.start;
        while (before > 0 && (statement[before - 1] == u' ' || statement[before - 1] == u'\t'))
          --before;
        if (before >= 2 && statement[before - 1] == statement[before - 2] &&
            (statement[before - 1] == u'+' || statement[before - 1] == u'-')) {
          start = before - 2;
          end = after;
        }
      }
      if (end < 0) {
        if (global) {
          // The name is whatever the word holds, so it is escaped to stay one string.
          CString name = statement.Mid(word.start, word.length);
          // Backslashes are doubled before quotes are escaped; the other order would double the
          // backslashes just added for the quotes.
          name.Replace(u"\\", u"\\\\");
          name.Replace(u"\"", u"\\\"");
          out += statement.Mid(copied, word.start - copied) + u"\"" + name + u"\"";
          copied = after;
        }
        continue;
      }
      CString assignment = statement.Mid(start, end - start);
      out += statement.Mid(copied, start - copied);
      if (ParenDepth(statement, 0, start, depth) > 0) {
        assignment.Replace(u"*/", u"* /");
        out += u"void 0/*" + assignment + u"*/";
      } else {
        assignment.Replace(u"\n", u"\n//");
        out += u"//" + assignment;
        // Whatever follows must start on a new line, or it would be commented out too. If the
        // assignment ends its statement, the line feed goes to the front of the next one.
        if (end < statement.GetLength())
          out += u"\n";
        else if (k + 1 < statements.size())
          statements[k + 1] = u"\n" + statements[k + 1];
      }
      copied = end;
    }
    statement = out + statement.Mid(copied);
    depth = nextDepth;
  }
  return text.Left(brace + 1) + JoinJsStatements(statements);
}

// Names, and members of names, that are keys of the map take their owner's form; the first
// argument of GetValue and SetValue takes it as a quoted text.
CString ReplaceVariables(const CString &text, const std::map<CString, CString> &map) {
  CString out;
  int copied = 0;
  CString previous;
  for (const JsWord &word : JsWords(text, kWebSet)) {
    // The names inside an index replaced with its word are replaced already.
    if (word.start < copied)
      continue;
    const CString w = text.Mid(word.start, word.length);
    CString key = w;
    auto found = map.find(key);
    if (found == map.end() && w.ReverseFind(u'.') > 0) {
      // Drops just the last member: with the key "tank" and the owner form "P.tank", "tank.level"
      // becomes "P.tank.level", because only the length of the key is skipped in the source.
      key = w.Left(w.ReverseFind(u'.'));
      found = map.find(key);
    }
    if (found != map.end()) {
      const CString value =
          IsNamedValueCall(previous) ? u"\"" + found->second + u"\"" : found->second;
      out += text.Mid(copied, word.start - copied) + value;
      copied = word.start + key.GetLength();
    } else if (IsNamedValueCall(w)) {
      // Quoted names are in the map with their quotes, and so are their replacements.
      // QuotedArgument returns text without a position, so the literal is found again from the end
      // of the call's name.
      const int open = word.start + word.length;
      const CString quoted = QuotedArgument(text, open);
      const auto literal = quoted.IsEmpty() ? map.end() : map.find(quoted);
      if (literal != map.end()) {
        const int at = text.Find(quoted, open);
        out += text.Mid(copied, at - copied) + literal->second;
        copied = at + quoted.GetLength();
      }
    }
    previous = w;
  }
  return out + text.Mid(copied);
}

} // namespace

// Collects names from the unchanged text first, so the map keys are spelled as in the source, and
// then rewrites globals, variables and calls in turn. Failures before the project and node are
// known show a box; unpaired brackets are reported to the project.
CString CScriptParsingJS::TranslateFunctionForWeb(CScriptTextNode *node, const CString &page,
                                                  const CString &object, const CString &function,
                                                  const CString &source) {
  const auto lock = LockEngine();
  // The translation needs no engine: a project that has not loaded yet exports too.
  CScriptProjectServices *project = GetProject();
  if (project == nullptr) {
    ShowBox(u"Could not get project handle.");
    return CString();
  }
  if (node == nullptr || !node->HasScriptDocument()) {
    ShowBox(u"Could not get handle.");
    return CString();
  }
  CString text = source + u"\n";
  text.TrimLeft();
  if (!m_bPageIndexValid && !page.IsEmpty())
    RebuildPageIndex();
  m_JS.ClearMessageText();
  text = RemoveJsLineComments(text);
  // The view points into text, which must stay unchanged until the bracket checks are done.
  const std::u16string_view view = text.View();
  const auto balanced = [&](char16_t open, char16_t close) {
    return std::count(view.begin(), view.end(), open) ==
           std::count(view.begin(), view.end(), close);
  };
  if (!balanced(u'{', u'}') || !balanced(u'(', u')') || !balanced(u'[', u']')) {
    CString message;
    message.Format(u"error : %s end is not matched in pairs with code blocks \n",
                   object.GetString());
    project->ReportMessage(message, CString());
    return CString();
  }
  ClearWorkingState();
  CollectParameters(text);
  ScanFunctionForWeb(page, object, function, text);
  m_LocalNames.clear();
  std::map<CString, CString> replacements;
  for (const CString &written : m_VariableNames) {
    CString name = written;
    name.Remove(u'"');
    VariableStruct var;
    const CString owner = node->GetScriptVariablePath(object, name, &var);
    // A name without an owner, without a value pointer or outside this range of types stays as
    // written and is not reported, whereas binding fails on a name it cannot resolve.
    if (var.type < DEF_INT || var.type > DEF_STRING || var.pValue == nullptr || owner.IsEmpty())
      continue;
    // With the owner A, the name x becomes A.x, and a quoted "x" becomes "A.x" inside one pair of
    // quotes.
    replacements[written] =
        written[0] == u'"' ? u"\"" + owner + u"." + name + u"\"" : owner + u"." + written;
  }
  text = ReplaceVariables(QuoteGlobalNames(text), replacements);
  // ResolveCall filled these rewrites during the scan, so calls take the same holder form as in
  // binding.
  text = ReplaceJsScriptTokens(text, m_CallRewrites, m_ReservedWords);
  ClearWorkingState();
  return text;
}

// A lighter scan than the one for binding: it keeps no record of targets or reads, since both get
// the same owner form. The parameters must have been collected before.
void CScriptParsingJS::ScanFunctionForWeb(const CString &page, const CString &object,
                                          const CString &function, const CString &text) {
  int headEnd = std::max(0, text.Find(u'('));
  for (const CString &statement : SplitJsStatements(text)) {
    bool declaring = false, expectName = false;
    for (const JsWord &word : JsWords(statement, kWebSet)) {
      const CString plain = statement.Mid(word.start, word.length);
      const int after = word.start + word.length;
      if (word.start < headEnd)
        continue;
      // Comes before the skips below so that a literal argument is recorded with its quotes, the
      // form ReplaceVariables looks up.
      if (IsNamedValueCall(plain)) {
        const CString quoted = QuotedArgument(statement, after);
        if (!quoted.IsEmpty())
          AppendNameOnce(m_VariableNames, quoted);
      }
      // The comma after a word decides whether the next one is another declared name, so this too
      // runs before numbers are skipped.
      if (declaring) {
        if (expectName && IsJsName(plain))
          AppendNameOnce(m_LocalNames, plain);
        int next = after;
        while (next < statement.GetLength() &&
               (statement[next] == u' ' || statement[next] == u'\t' || statement[next] == u')'))
          ++next;
        expectName = next < statement.GetLength() && statement[next] == u',';
      }
      if (plain == u"var" || plain == u"let" || plain == u"const") {
        declaring = expectName = true;
        continue;
      }
      // Names with "@" are left to QuoteGlobalNames.
      if ((plain[0] >= u'0' && plain[0] <= u'9') || plain[0] == u'@')
        continue;
      const int dot = plain.Find(u'.');
      const CString head = dot < 0 ? plain : plain.Left(dot);
      if (ContainsName(m_Parameters, head) || ContainsName(m_LocalNames, head) ||
          m_ReservedWords.count(plain) != 0 || plain == function)
        continue;
      CString variable = plain;
      if (NextChar(statement, after) == u'(') {
        // Local and dropped after the call, so a memcpy does not mark later names with "&" here.
        // ResolveCall may still shorten variable to the part before a reserved ending.
        bool addressFlag = false;
        if (ResolveCall(page, object, plain, addressFlag, variable))
          continue;
      }
      // Unknown names are collected as well; the caller passes over those without an owner.
      AppendNameOnce(m_VariableNames, variable);
    }
    headEnd = 0;
  }
  // ResolveCall lists the registry functions it meets, but the web form does not rewrite them.
  m_CalledSystemFunctions.clear();
}
