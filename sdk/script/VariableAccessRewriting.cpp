#include "sdk/script/VariableAccessRewriting.h"

#include "sdk/core/DataType.h"
#include "sdk/script/LuaText.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char16_t *kReplaceSet = u" <>=+-;(),:*/^%#!|{}\r\n\t~&";
constexpr const char16_t *kAssignmentSet = u" <>=+-;(),:*/^%#!&|{}\r\n\t~";

// The lines of a text, the last one without its line feed.
std::vector<CString> Lines(const CString &text) {
  std::vector<CString> lines;
  int start = 0;
  for (int feed = text.Find(u'\n'); feed >= 0; feed = text.Find(u'\n', start)) {
    lines.push_back(text.Mid(start, feed - start));
    start = feed + 1;
  }
  if (start < text.GetLength())
    lines.push_back(text.Mid(start));
  return lines;
}

// Where the word's trailing indexes begin: the "[" after its last ".", else its first "[".
int IndexStart(const CString &word) {
  const int dot = word.ReverseFind(u'.');
  return word.Find(u'[', dot < 0 ? 0 : dot);
}

} // namespace

long long AddressOfValue(const VariableStruct &var) {
  return static_cast<long long>(reinterpret_cast<std::intptr_t>(var.pValue));
}

CString MakeAddressForm(const CString &word, const VariableStruct &var) {
  CString offset = MakeOffsetExpression(word, var);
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
  while (i < text.GetLength() && text[i] != quote)
    i += text[i] == u'\\' ? 2 : 1;
  return std::min(i + 1, text.GetLength());
}

// The ")" that closes the "(" at open, strings skipped; -1 when none.
int MatchingParenthesis(const CString &text, int open) {
  int depth = 0;
  for (int i = open; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'"' || ch == u'\'') {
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
  std::vector<long long> strides(n, 1);
  for (int k = n - 1; k >= 1; --k)
    strides[k - 1] = strides[k] * (k < static_cast<int>(dimensions.size()) ? dimensions[k] : 0);
  CString sum;
  for (int k = 0; k < n; ++k) {
    if (k > 0)
      sum += u'+';
    sum.AppendFormat(u"%lld*%s", strides[k], indexes[k].GetString());
  }
  CString result;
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
  if (base != nullptr)
    *base = trimmed.Left(start);
  for (const CString &index : IndexTexts(trimmed.Mid(start)))
    if (index.IsEmpty() || index[0] < u'0' || index[0] > u'9')
      return true;
  return false;
}

CString MakeReadForm(const CString &word, const VariableStruct &var, NameQuoting quote) {
  CString text;
  if (!word.IsEmpty() && word[0] == u'&') {
    text.Format(u"%lld%s,%d,%d", AddressOfValue(var), MakeOffsetExpression(word, var).GetString(),
                var.type, var.count);
  } else if (var.count > 1) {
    text.Format(u"GetArrayValue(%lld,%d,%d%s,%s)", AddressOfValue(var), var.count, var.type,
                MakeOffsetExpression(word, var).GetString(), quote(word).GetString());
  } else {
    text.Format(u"GetValue(%d,%lld%s,%s)", var.type, AddressOfValue(var),
                MakeAddressForm(word, var).GetString(), quote(word).GetString());
  }
  return text;
}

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
  text.Format(u"memcpy(%lld,0,%d,%d,%lld,0,%d,%d,%d)", AddressOfValue(target), DEF_BOOL,
              target.size, AddressOfValue(source), DEF_BOOL, source.size, target.size);
  return text;
}

CString MakeReadExpression(const CString &word, const VariableStruct &var) {
  return MakeReadForm(word, var, &LuaQuoted);
}

CString RewriteAssignments(const CString &text, const WrittenVariables &variables) {
  CString result;
  for (CString line : Lines(text)) {
    line.TrimRight();
    const int e = FindAssignment(line);
    int pos = 0;
    for (CString w = line.Tokenize(kAssignmentSet, pos); e >= 0 && pos >= 0 && pos - 1 <= e;
         w = line.Tokenize(kAssignmentSet, pos)) {
      const auto found = variables.find(w);
      if (found == variables.end())
        continue;
      const VariableStruct *var = found->second.get();
      if (var == nullptr)
        break;
      if (var->type == DEF_STRUCT) {
        int after = e + 1;
        const CString source = line.Tokenize(kAssignmentSet, after);
        const auto from = variables.find(source);
        if (from != variables.end() && from->second != nullptr)
          line = MakeStructCopyForm(*var, *from->second);
        break;
      }
      line = MakeWriteForm(w, *var, line.Mid(e + 1), HasIndexExpression(w, nullptr), &LuaQuoted);
      break;
    }
    result += line + u"\n";
  }
  return result;
}

CString ReplaceScriptTokens(const CString &text, const std::map<CString, CString> &replacements) {
  CString result;
  bool inDouble = false;
  bool inSingle = false;
  for (CString line : Lines(text)) {
    int first = 0;
    const bool memcpyLine = line.Tokenize(kReplaceSet, first) == u"memcpy";
    int pos = 0;
    for (CString w = line.Tokenize(kReplaceSet, pos); pos >= 0;
         w = line.Tokenize(kReplaceSet, pos)) {
      const int start = pos - 1 - w.GetLength();
      const char16_t head = w[0];
      const bool escapedEnd = w.GetLength() >= 2 && w[w.GetLength() - 2] == u'\\';
      if (!inDouble && !inSingle && (head == u'"' || head == u'\'')) {
        const bool closes = w.GetLength() > 1 && w[w.GetLength() - 1] == head && !escapedEnd;
        (head == u'"' ? inDouble : inSingle) = !closes;
        continue;
      }
      if (inDouble || inSingle) {
        const char16_t quote = inDouble ? u'"' : u'\'';
        if ((w.GetLength() == 1 && head == quote) ||
            (w.GetLength() > 1 && w[w.GetLength() - 1] == quote && !escapedEnd))
          inDouble = inSingle = false;
        continue;
      }
      const CString key = memcpyLine && w != u"memcpy" ? u"&" + w : w;
      const auto found = replacements.find(key);
      if (found == replacements.end())
        continue;
      int from = start;
      int count = w.GetLength();
      if (memcpyLine && from > 0 && line[from - 1] == u'&') {
        --from;
        ++count;
      }
      line.Delete(from, count);
      line.Insert(from, found->second);
      pos = from + found->second.GetLength();
    }
    result += line + u"\n";
  }
  return result;
}

CString RewriteNamedCalls(const CString &text, const CString &function, const CString &page,
                          const CString &object, const VariableResolver &resolve,
                          const std::function<void(const CString &)> &notFound) {
  CString result = text;
  const int length = function.GetLength();
  for (int i = 0; i < result.GetLength();) {
    const char16_t ch = result[i];
    if (ch == u'"' || ch == u'\'') {
      i = SkipString(result, i);
      continue;
    }
    const bool wordStart = i == 0 || (!IsNameChar(result[i - 1]) && result[i - 1] != u'.');
    if (!wordStart || !result.Mid(i).View().starts_with(function.View()) ||
        (i + length < result.GetLength() && IsNameChar(result[i + length]))) {
      ++i;
      continue;
    }
    int open = i + length;
    while (open < result.GetLength() && (result[open] == u' ' || result[open] == u'\t'))
      ++open;
    const int close =
        open < result.GetLength() && result[open] == u'(' ? MatchingParenthesis(result, open) : -1;
    if (close < 0) {
      i += length;
      continue;
    }
    const CString arguments = result.Mid(open + 1, close - open - 1);
    CString trimmed = arguments;
    trimmed.Trim();
    CString replacement;
    if (function == u"GetValue" || function == u"SetValue") {
      if (!trimmed.IsEmpty()) {
        const std::vector<CString> parts = SplitArguments(trimmed);
        const CString &nameArgument = parts[0];
        CString name = nameArgument;
        name.Remove(u'"');
        name.Trim();
        VariableStruct var;
        if (resolve(name, var) && var.pValue != nullptr) {
          if (parts.size() > 1)
            replacement.Format(u"%d,%lld%s,%s,%s", var.type, AddressOfValue(var),
                               MakeAddressForm(name, var).GetString(), parts[1].GetString(),
                               nameArgument.GetString());
          else
            replacement.Format(u"%d,%lld%s,%s", var.type, AddressOfValue(var),
                               MakeAddressForm(name, var).GetString(), nameArgument.GetString());
        } else {
          notFound(function);
        }
      }
    } else if (function == u"memcpy") {
      i = close + 1;
      continue;
    } else {
      replacement = LuaQuoted(page) + u"," + LuaQuoted(object);
      if (!trimmed.IsEmpty())
        replacement += u"," + arguments;
    }
    result = result.Left(open + 1) + replacement + result.Mid(close);
    i = open + 1 + replacement.GetLength();
  }
  return result;
}

CString RewriteParameterMembers(const CString &text, const std::vector<CString> &members) {
  CString result = text;
  for (const CString &member : members) {
    const int dot = member.ReverseFind(u'.');
    if (dot < 0)
      continue;
    const CString prefixed = member.Left(dot + 1) + u"O__" + member.Mid(dot + 1);
    result.Replace(member, prefixed);
  }
  return result;
}

CString LuaMemberPath(const CString &table, const CString &member) {
  // A reserved word is no name: "t.or" does not compile, "t["or"]" does.
  const auto plain = [](const CString &name) { return IsLuaName(name) && !IsLuaKeyword(name); };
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
                            VariableStruct &var) {
  const auto contains = [](const std::vector<CString> &list, const CString &name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  CString n = written;
  CString base;
  const bool indexed = HasIndexExpression(written, &base);
  if (indexed)
    n = base;
  if (!n.IsEmpty() && n[0] == u'&') {
    n = n.Mid(1);
    n.Trim();
    const int close = n.ReverseFind(u']');
    if (n.Find(u'[') >= 0 && close >= n.GetLength() - 2) {
      const int dot = n.ReverseFind(u'.');
      n = n.Left(n.Find(u'[', dot < 0 ? 0 : dot));
    }
  }
  if (written.Find(u'[') >= 0)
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
  return !(indexed && static_cast<int>(IndexTexts(written.Mid(base.GetLength())).size()) >
                          std::max(1, dimensions));
}
