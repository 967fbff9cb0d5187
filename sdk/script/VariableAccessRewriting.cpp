/*
 * Turns the names of bound variables in script text into calls and argument lists that carry
 * address, type code, element count and byte offset. ResolveWrittenVariable finds the descriptor
 * for a name as written; the Make functions format the forms, with MakeOffsetExpression working
 * out the offset that reads and writes share. The Rewrite functions and ReplaceScriptTokens find
 * their places by tokenizing the text and splice the new text in by position. Addresses are
 * written in as numbers, so the result is usable just as long as the variables stay where they
 * were.
 */
#include "sdk/script/VariableAccessRewriting.h"

#include "sdk/core/DataType.h"
#include "sdk/script/LuaText.h"
#include "sdk/script/LuaTokens.h"

#include <algorithm>
#include <cstdint>

namespace {

// Where the word's trailing indexes begin: the "[" after its last ".", else its first "[".
int IndexStart(const CString &word) {
  // In "a[1].b[i]" the last "." is at 4, so the "[" at 6 is found and the index of a stays part of
  // the name; "a[1].b" gives -1.
  const int dot = word.ReverseFind(u'.');
  return word.Find(u'[', dot < 0 ? 0 : dot);
}

} // namespace

long long AddressOfValue(const VariableStruct &var) {
  return static_cast<long long>(reinterpret_cast<std::intptr_t>(var.pValue));
}

CString MakeAddressForm(const CString &word, const VariableStruct &var) {
  CString offset = MakeOffsetExpression(word, var);
  // Relies on MakeOffsetExpression starting with a comma on each of its returns: ",0" becomes "+0"
  // and ",(1*i)*4" becomes "+(1*i)*4", ready to follow the address.
  offset.SetAt(0, u'+');
  return offset;
}

bool IsNameChar(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
         ch == u'_';
}

// The position after the string that opens at start.
int SkipString(const CString &text, int start) {
  const char16_t quote = text[start];
  int i = start + 1;
  // A backslash takes the next character with it, so an escaped quote does not end the string.
  while (i < text.GetLength() && text[i] != quote)
    i += text[i] == u'\\' ? 2 : 1;
  // An unclosed string ends at the length of the text; the clamp also covers a final backslash,
  // which moves i past the end.
  return std::min(i + 1, text.GetLength());
}

// The ")" that closes the "(" at open, strings skipped; -1 when none.
int MatchingParenthesis(const CString &text, int open) {
  // open must be the position of the "(", so the first return to depth 0 is its partner: in
  // "(a(b)c)" the ")" at 4 brings depth to 1 and the one at 6 to 0.
  int depth = 0;
  for (int i = open; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'"' || ch == u'\'') {
      // SkipString returns the position after the string; the loop's own ++i makes up for the - 1.
      i = SkipString(text, i) - 1;
    } else if (ch == u'(') {
      ++depth;
    } else if (ch == u')' && --depth == 0) {
      return i;
    }
  }
  return -1;
}

// The arguments split at commas outside parentheses, braces, brackets and strings, as written.
std::vector<CString> SplitArguments(const CString &text) {
  std::vector<CString> parts;
  int depth = 0;
  int start = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'"' || ch == u'\'') {
      i = SkipString(text, i) - 1;
    } else if (ch == u'(' || ch == u'{' || ch == u'[') {
      ++depth;
    } else if (ch == u')' || ch == u'}' || ch == u']') {
      --depth;
    } else if (ch == u',' && depth == 0) {
      parts.push_back(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  // The rest is pushed even when empty, so there is at least one part and RewriteNamedCalls may
  // take parts[0]. "a, f(b, c)" gives "a" and " f(b, c)", blanks kept.
  parts.push_back(text.Mid(start));
  return parts;
}

std::vector<CString> IndexTexts(const CString &word) {
  std::vector<CString> texts;
  const int first = word.Find(u'[');
  if (first < 0)
    return texts;
  int depth = 0;
  CString current;
  for (int i = first; i < word.GetLength(); ++i) {
    const char16_t ch = word[i];
    // The outermost brackets are dropped and inner ones kept, because the depth changes even where
    // the test fails: "m[a[1]][2]" gives "a[1]" and "2".
    if (ch == u'[' && depth++ == 0)
      continue;
    if (ch == u']' && --depth == 0) {
      texts.push_back(current);
      current.Empty();
      continue;
    }
    if (depth > 0)
      current += ch;
  }
  return texts;
}

CString MakeOffsetExpression(const CString &word, const VariableStruct &var) {
  const int close = word.ReverseFind(u']');
  const int length = word.GetLength();
  // Offset 0 serves a single value, a word without indexes and a word whose indexes do not end it;
  // one character after the last "]" is tolerated.
  if (var.count <= 1 || word.Find(u'[') < 0 || close < length - 2)
    return u",0";
  const int start = IndexStart(word);
  if (start < 0)
    return u",0";
  const std::vector<CString> indexes = IndexTexts(word.Mid(start));
  std::vector<long long> dimensions;
  const CString dimensionText(var.dimension);
  int pos = 0;
  for (CString piece = dimensionText.Tokenize(u"[]", pos); pos >= 0;
       piece = dimensionText.Tokenize(u"[]", pos)) {
    long long value = 0;
    for (int i = 0; i < piece.GetLength() && piece[i] >= u'0' && piece[i] <= u'9'; ++i)
      value = value * 10 + (piece[i] - u'0');
    dimensions.push_back(value);
  }
  const int n = static_cast<int>(indexes.size());
  // A stride is the number of elements that one step of an index skips. For dimensions "[3][4]"
  // and two indexes the last stride is 1 and the first is 1 * 4 = 4; the first dimension is not
  // needed.
  std::vector<long long> strides(n, 1);
  for (int k = n - 1; k >= 1; --k)
    strides[k - 1] = strides[k] * (k < static_cast<int>(dimensions.size()) ? dimensions[k] : 0);
  CString sum;
  for (int k = 0; k < n; ++k) {
    if (k > 0)
      sum += u'+';
    // An index that is an expression keeps its own precedence: m[i + 1][j].
    const bool plain =
        std::all_of(indexes[k].View().begin(), indexes[k].View().end(), [](char16_t ch) {
          return IsNameChar(ch) || ch == u'.' || ch == u'[' || ch == u']';
        });
    // With those strides m[i][j] gives "4*i+1*j", and an index i+1 gives "4*(i+1)"; without
    // parentheses the stride would multiply i alone.
    sum.AppendFormat(plain ? u"%lld*%s" : u"%lld*(%s)", strides[k], indexes[k].GetString());
  }
  CString result;
  // The sum counts elements and the size turns it into bytes: m[2][3] of a 4-byte type lies at
  // (4*2+1*3)*4 = 44.
  result.Format(u",(%s)*%d", sum.GetString(), GetDataTypeSize(var.type));
  return result;
}

bool HasIndexExpression(const CString &word, CString *base) {
  CString trimmed = word;
  trimmed.Trim();
  const int open = trimmed.Find(u'[');
  if (open < 0 || trimmed.ReverseFind(u']') != trimmed.GetLength() - 1)
    return false;
  const int start = IndexStart(trimmed);
  if (start < 0)
    return false;
  // Set before the indexes are judged, so base is also filled when the result is false because all
  // of them are numbers.
  if (base != nullptr)
    *base = trimmed.Left(start);
  // The first character decides: "3" is a number, while "i" and an empty index count as
  // expressions.
  for (const CString &index : IndexTexts(trimmed.Mid(start)))
    if (index.IsEmpty() || index[0] < u'0' || index[0] > u'9')
      return true;
  return false;
}

CString MakeReadForm(const CString &word, const VariableStruct &var, NameQuoting quote) {
  CString text;
  // A "&" word becomes the four values memcpy takes for one side: address, offset, type and count.
  // The offset text brings its own leading comma, so the formats have none before it.
  if (!word.IsEmpty() && word[0] == u'&') {
    text.Format(u"%lld%s,%d,%d", AddressOfValue(var), MakeOffsetExpression(word, var).GetString(),
                var.type, var.count);
  } else if (var.count > 1) {
    text.Format(u"GetArrayValue(%lld,%d,%d%s,%s)", AddressOfValue(var), var.count, var.type,
                MakeOffsetExpression(word, var).GetString(), quote(word).GetString());
  } else {
    // GetValue is given no separate offset, so the offset is added to the address itself.
    text.Format(u"GetValue(%d,%lld%s,%s)", var.type, AddressOfValue(var),
                MakeAddressForm(word, var).GetString(), quote(word).GetString());
  }
  return text;
}

// array is the caller's choice, whereas MakeReadForm goes by var.count. WriteOf sets it for index
// expressions, so a[3] in an array of 4-byte values is written by SetValue at address+(1*3)*4.
CString MakeWriteForm(const CString &word, const VariableStruct &var, const CString &value,
                      bool array, NameQuoting quote) {
  CString text;
  if (array)
    text.Format(u"SetArrayValue(%lld,%d,%d%s,%s,%s)", AddressOfValue(var), var.count, var.type,
                MakeOffsetExpression(word, var).GetString(), value.GetString(),
                quote(word).GetString());
  else
    text.Format(u"SetValue(%d,%lld%s,%s,%s)", var.type, AddressOfValue(var),
                MakeAddressForm(word, var).GetString(), value.GetString(), quote(word).GetString());
  return text;
}

CString MakeStructCopyForm(const VariableStruct &target, const VariableStruct &source) {
  CString text;
  // Both sides are passed as DEF_BOOL, one byte per element, so the sizes serve as counts. n is
  // the target's size: a source of 16 bytes for a target of 24 is reported by CopyLiveValues and
  // not copied.
  text.Format(u"memcpy(%lld,0,%d,%d,%lld,0,%d,%d,%d)", AddressOfValue(target), DEF_BOOL,
              target.size, AddressOfValue(source), DEF_BOOL, source.size, target.size);
  return text;
}

CString MakeReadExpression(const CString &word, const VariableStruct &var) {
  return MakeReadForm(word, var, &LuaQuoted);
}

namespace {

const LuaWord *WordAt(const std::vector<LuaWord> &words, int firstToken) {
  for (const LuaWord &word : words)
    if (word.first == firstToken && !word.declared)
      return &word;
  return nullptr;
}

const VariableStruct *Bound(const WrittenVariables &variables, const CString &word) {
  const auto found = variables.find(word);
  // Null both for a word missing from the map and for one whose descriptor is null, so WriteOf
  // leaves an unresolved word as a plain Lua assignment.
  return found == variables.end() ? nullptr : found->second.get();
}

// The write of value to the target word: its SetValue or SetArrayValue form, the whole copy of
// a structure from the structure the value names, or the plain Lua assignment when the word is
// no bound variable.
CString WriteOf(const CString &text, const LuaWord &target, const CString &value,
                const std::vector<LuaToken> &valueTokens, const CString &valueText,
                const WrittenVariables &variables) {
  const VariableStruct *var = Bound(variables, target.text);
  const CString written = text.Mid(target.start, target.end - target.start);
  if (var == nullptr)
    return written + u" =" + value;
  if (var->type == DEF_STRUCT) {
    const std::vector<LuaWord> words = LuaWords(valueText, valueTokens);
    const LuaWord *source = WordAt(words, 0);
    // The copy form needs a value that is one word spanning all the tokens: with s2 a bound
    // structure, "s = s2" becomes a memcpy, while "s = f(s2)" stays a Lua assignment.
    const VariableStruct *from = source != nullptr && source->last == int(valueTokens.size())
                                     ? Bound(variables, source->text)
                                     : nullptr;
    return from != nullptr && from->type == DEF_STRUCT ? MakeStructCopyForm(*var, *from)
                                                       : written + u" =" + value;
  }
  return MakeWriteForm(target.text, *var, value, HasIndexExpression(target.text, nullptr),
                       &LuaQuoted);
}

} // namespace

CString RewriteAssignments(const CString &text, const WrittenVariables &variables) {
  const std::vector<LuaToken> tokens = LuaTokenize(text);
  const std::vector<LuaWord> words = LuaWords(text, tokens);
  CString result;
  int copied = 0;
  for (const LuaWord &first : words) {
    // Passes over words that are not assigned, words within a statement already rewritten, and
    // later targets of a list, which are handled together with its first.
    if (!first.target || first.start < copied || LuaTokenIs(text, tokens, first.first - 1, u","))
      continue;
    std::vector<const LuaWord *> targets{&first};
    int k = first.last;
    while (LuaTokenIs(text, tokens, k, u",")) {
      const LuaWord *next = WordAt(words, k + 1);
      if (next == nullptr || !next->target)
        break;
      targets.push_back(next);
      k = next->last;
    }
    if (!LuaTokenIs(text, tokens, k, u"="))
      continue;
    const bool bound = std::any_of(targets.begin(), targets.end(), [&](const LuaWord *t) {
      return Bound(variables, t->text) != nullptr;
    });
    // copied does not move here, so the statement stays as written and assignments inside its
    // values are still reached by later rounds.
    if (!bound)
      continue;
    const int valuesEnd = LuaExpressionListEnd(text, tokens, k + 1);
    // With no value after the "=", stop falls on the end of the "=" itself and the value text is
    // empty.
    const int stop = valuesEnd > k + 1 ? tokens[valuesEnd - 1].end : tokens[k].end;
    const int valueStart = tokens[k].end;
    // A function among the values may assign variables of its own.
    const CString values = RewriteAssignments(text.Mid(valueStart, stop - valueStart), variables);
    const std::vector<LuaToken> valueTokens = LuaTokenize(values);
    // One target with several values, as in a = 1, 2, fails this test and takes the branch with
    // locals, where Lua evaluates the extra value and drops it.
    const bool oneValue =
        LuaExpressionEnd(values, valueTokens, 0) == static_cast<int>(valueTokens.size());
    result += text.Mid(copied, first.start - copied);
    if (targets.size() == 1 && oneValue) {
      result += WriteOf(text, first, values, valueTokens, values, variables);
    } else {
      // Lua evaluates every value before it assigns any: the values go to locals first.
      CString names;
      CString writes;
      for (std::size_t i = 0; i < targets.size(); ++i) {
        CString local;
        local.Format(u"qm__value%d", static_cast<int>(i + 1));
        names += (i == 0 ? u"" : u", ") + local;
        const std::vector<LuaToken> localTokens = LuaTokenize(local);
        writes += u" " + WriteOf(text, *targets[i], u" " + local, localTokens, local, variables);
      }
      // "a, b = b, a" becomes "do local qm__value1, qm__value2 = b, a", a write per target from
      // its local, and "end". The block confines the locals, so their names can be used again by
      // the next statement.
      result += u"do local " + names + u" =" + values + writes + u" end";
    }
    copied = stop;
  }
  return result + text.Mid(copied);
}

CString ReplaceScriptTokens(const CString &text, const std::map<CString, CString> &replacements) {
  const std::vector<LuaToken> tokens = LuaTokenize(text);
  CString result;
  int copied = 0;
  for (const LuaWord &word : LuaWords(text, tokens)) {
    // A word that starts inside one already replaced is gone from the result. Inserted texts are
    // not searched again, since the tokens are those of the original text.
    if (word.declared || word.start < copied)
      continue;
    const auto found = replacements.find(word.address ? u"&" + word.text : word.text);
    if (found == replacements.end())
      continue;
    result += text.Mid(copied, word.start - copied) + found->second;
    copied = word.end;
  }
  return result + text.Mid(copied);
}

CString RewriteNamedCalls(const CString &text, const CString &function, const CString &page,
                          const CString &object, const VariableResolver &resolve,
                          const std::function<void(const CString &)> &notFound) {
  CString result = text;
  // Each rewrite changes the text after the call's "(": the tokens are read again from there.
  for (int from = 0;;) {
    const std::vector<LuaToken> tokens = LuaTokenize(result);
    const std::vector<LuaWord> words = LuaWords(result, tokens);
    const auto call = std::find_if(words.begin(), words.end(), [&](const LuaWord &w) {
      return w.start >= from && w.call && w.text == function &&
             LuaTokenIs(result, tokens, w.last, u"(");
    });
    if (call == words.end())
      return result;
    const int open = tokens[call->last].start;
    const int close = MatchingParenthesis(result, open);
    // Without a closing ")" the search stops, and the text is returned with the rewrites made so
    // far.
    if (close < 0)
      return result;
    const CString arguments = result.Mid(open + 1, close - open - 1);
    CString trimmed = arguments;
    trimmed.Trim();
    CString replacement;
    if (function == u"GetValue" || function == u"SetValue") {
      if (!trimmed.IsEmpty()) {
        const std::vector<CString> parts = SplitArguments(trimmed);
        const CString &nameArgument = parts[0];
        // The lookup needs the bare name, while nameArgument keeps the quotes as written and goes
        // last in the new call.
        CString name = nameArgument;
        name.Remove(u'"');
        name.Trim();
        VariableStruct var;
        if (resolve(name, var) && var.pValue != nullptr) {
          // For a single value, SetValue("speed", 5) becomes SetValue(type,address+0, 5,"speed"),
          // with the real numbers for type and address.
          if (parts.size() > 1)
            replacement.Format(u"%d,%lld%s,%s,%s", var.type, AddressOfValue(var),
                               MakeAddressForm(name, var).GetString(), parts[1].GetString(),
                               nameArgument.GetString());
          else
            replacement.Format(u"%d,%lld%s,%s", var.type, AddressOfValue(var),
                               MakeAddressForm(name, var).GetString(), nameArgument.GetString());
        } else {
          // notFound gets the name of the function, and the call is left with an empty argument
          // list.
          notFound(function);
        }
      }
    } else if (function == u"memcpy") {
      // Nothing is replaced, so the search must be moved past the call by hand or it would find
      // the same one again.
      from = close + 1;
      continue;
    } else {
      replacement = LuaQuoted(page) + u"," + LuaQuoted(object);
      // With page P and object B, f(x) becomes f("P","B",x) and the search resumes at x; a call
      // without arguments gets no trailing comma.
      if (!trimmed.IsEmpty())
        replacement += u"," + arguments;
    }
    result = result.Left(open + 1) + replacement + result.Mid(close);
    // The arguments kept after the page and object may hold calls of their own.
    from = open + 1 +
           (function == u"GetValue" || function == u"SetValue"
                ? replacement.GetLength()
                : replacement.GetLength() - arguments.GetLength());
  }
}

CString RewriteParameterMembers(const CString &text, const std::vector<CString> &members) {
  const std::vector<LuaToken> tokens = LuaTokenize(text);
  CString result = text;
  const std::vector<LuaWord> words = LuaWords(text, tokens);
  // From the end, so the positions before each insertion stay valid.
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    for (const CString &member : members) {
      const int dot = member.ReverseFind(u'.');
      // The match must end at a "." or "[", so p.x fits p.x.y and p.x[1] but not p.xy. Equality is
      // tested first, which keeps the character read after the member inside the word.
      const bool within =
          word->text == member ||
          (word->text.View().starts_with(member.View()) &&
           (word->text[member.GetLength()] == u'.' || word->text[member.GetLength()] == u'['));
      if (dot < 0 || word->declared || !within)
        continue;
      // Names and dots alternate as tokens, so two tokens are counted per dot: for member a.b.c,
      // first + 4 is c, and the word becomes a.b.O__c.
      const int last = word->first + 2 * static_cast<int>(std::count(member.View().begin(),
                                                                     member.View().end(), u'.'));
      if (last < word->last && tokens[last].kind == LuaTokenKind::Name)
        result.Insert(tokens[last].start, u"O__");
      // The first member that fits settles the word, so it gets at most one prefix; when both p.x
      // and p.x.y are listed, their order decides.
      break;
    }
  }
  return result;
}

CString LuaMemberPath(const CString &table, const CString &member) {
  // A reserved word is no name: "t.or" does not compile, "t["or"]" does.
  const auto plain = [](const CString &name) { return IsLuaName(name) && !IsLuaKeyword(name); };
  // A table name that cannot stand as a Lua name is reached as a key of the global table: "my
  // table" becomes _G["my table"].
  const CString head = plain(table) ? table : u"_G[" + LuaQuoted(table) + u"]";
  return plain(member) ? head + u"." + member : head + u"[" + LuaQuoted(member) + u"]";
}

CString RemoveBracketBlanks(const CString &text) {
  CString result;
  bool open = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'[')
      open = true;
    else if (ch == u']')
      open = false;
    else if (open && (ch == u' ' || ch == u'\t'))
      continue;
    result += ch;
  }
  return result;
}

bool ResolveWrittenVariable(const CString &written, const VariableResolver &resolve,
                            const std::vector<CString> &locals, std::vector<CString> &names,
                            VariableStruct &var, bool collectIndexes) {
  const auto contains = [](const std::vector<CString> &list, const CString &name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  CString n = written;
  CString base;
  const bool indexed = HasIndexExpression(written, &base);
  // The indexes come off here if one of them is an expression; a[3] stays whole and is looked up
  // under that name.
  if (indexed)
    n = base;
  if (!n.IsEmpty() && n[0] == u'&') {
    n = n.Mid(1);
    n.Trim();
    const int close = n.ReverseFind(u']');
    // A "&" word loses its trailing indexes even when they are numbers, so "&a[3]" is looked up as
    // "a" and MakeReadForm puts the index into the offset.
    if (n.Find(u'[') >= 0 && close >= n.GetLength() - 2) {
      const int dot = n.ReverseFind(u'.');
      n = n.Left(n.Find(u'[', dot < 0 ? 0 : dot));
    }
  }
  // This runs before the lookup, so the index names are collected even when the variable itself is
  // not found; "a[i].b[j]" adds i and j, skipping those already listed.
  if (collectIndexes && written.Find(u'[') >= 0)
    for (const CString &index : IndexTexts(written.Mid(written.Find(u'['))))
      if (!index.IsEmpty() && !(index[0] >= u'0' && index[0] <= u'9') && !contains(locals, index) &&
          !contains(names, index))
        names.push_back(index);
  int dimensions = 0;
  // More indexes than the variable has dimensions name no element of it.
  if (!resolve(n, var))
    return false;
  for (const char16_t *at = var.dimension; *at != u'\0'; ++at)
    dimensions += *at == u'[' ? 1 : 0;
  // A variable without dimension text still accepts one index. With "[3][4]", m[i][j] passes and
  // m[i][j][k] is refused; var has been filled by then, so callers must go by the result.
  return !(indexed && static_cast<int>(IndexTexts(written.Mid(base.GetLength())).size()) >
                          std::max(1, dimensions));
}
