/*
 * Cuts Lua text into tokens and finds the variable words and the ends of expressions in them.
 * LuaTokenize makes one pass over the characters; WordWalk then walks the tokens with a stack of
 * open brackets and blocks, collects the words and marks the assigned ones at the end. The
 * expression functions step over operands and operators by token index. Tokens hold positions
 * instead of text, so a token list must be used with the very text it was cut from.
 */
#include "sdk/script/LuaTokens.h"

#include "sdk/script/LuaText.h"

#include <string_view>

namespace {

bool IsNameStart(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch == u'_';
}
bool IsDigit(char16_t ch) {
  return ch >= u'0' && ch <= u'9';
}
bool IsHexDigit(char16_t ch) {
  return IsDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}
bool IsBlank(char16_t ch) {
  return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\f' || ch == u'\v';
}

// The level of the long bracket ("[[", "[=[", ...) that opens at i; -1 for none.
int LongBracketLevel(const CString &text, int i) {
  if (i >= text.GetLength() || text[i] != u'[')
    return -1;
  int j = i + 1;
  while (j < text.GetLength() && text[j] == u'=')
    ++j;
  return j < text.GetLength() && text[j] == u'[' ? j - i - 1 : -1;
}

// The position after the close of the long bracket of that level that opens at i, or the end.
int LongBracketEnd(const CString &text, int i, int level) {
  // After a "]" that fails, the scan goes on with the next character instead of jumping to k,
  // because the "]" at k may itself begin the close: in "]]=]" at level 1 the first bracket fails
  // and the second matches.
  for (int j = i + level + 2; j < text.GetLength(); ++j) {
    if (text[j] != u']')
      continue;
    int k = j + 1;
    while (k < text.GetLength() && text[k] == u'=')
      ++k;
    if (k < text.GetLength() && text[k] == u']' && k - j - 1 == level)
      return k + 1;
  }
  return text.GetLength();
}

// The position after the quoted string that opens at i; a line break ends an unclosed one.
int QuotedEnd(const CString &text, int i) {
  const char16_t quote = text[i];
  int j = i + 1;
  while (j < text.GetLength() && text[j] != quote) {
    // The break stays outside the token, so an unclosed quote does not swallow the next line; a
    // backslash before the break carries the string on.
    if (text[j] == u'\n' || text[j] == u'\r')
      return j;
    j += text[j] == u'\\' ? 2 : 1;
  }
  // A backslash at the very end moves j one past the text, so the result is held to the length.
  return j < text.GetLength() ? j + 1 : text.GetLength();
}

// The position after the numeral that starts at i, read as Lua reads one: digits, points and
// exponents with their signs.
int NumberEnd(const CString &text, int i) {
  const bool hex =
      text[i] == u'0' && i + 1 < text.GetLength() && (text[i + 1] == u'x' || text[i + 1] == u'X');
  // In a hexadecimal numeral "e" is a digit and "p" starts the exponent. So "1e+2" is one numeral,
  // while "0x1e+2" is three tokens: "0x1e", "+" and "2".
  const std::u16string_view exponent = hex ? u"Pp" : u"Ee";
  int j = hex ? i + 2 : i;
  while (j < text.GetLength()) {
    const char16_t ch = text[j];
    if (exponent.find(ch) != std::u16string_view::npos) {
      ++j;
      if (j < text.GetLength() && (text[j] == u'+' || text[j] == u'-'))
        ++j;
    } else if (IsHexDigit(ch) || ch == u'.') {
      // Repeated points are taken too, so "1..2" is one (malformed) numeral, as it is to Lua, and
      // not a concatenation.
      ++j;
    } else {
      break;
    }
  }
  return j;
}

int SymbolEnd(const CString &text, int i) {
  // The first match wins, so "..." must stand before "..", which is its prefix.
  static constexpr std::u16string_view kLong[] = {u"...", u"..", u"==", u"~=", u"<=",
                                                  u">=",  u"//", u"::", u"<<", u">>"};
  const std::u16string_view rest = text.View().substr(static_cast<std::size_t>(i));
  for (std::u16string_view symbol : kLong)
    if (rest.starts_with(symbol))
      return i + static_cast<int>(symbol.size());
  return i + 1;
}

// One open construct while the words are walked: a bracket or a block.
struct Open {
  char16_t kind; // '(', '[', '{' or 'B' for a block that "end" or "until" closes
  // Set on the "(" of a memcpy call; AddWord looks for it through the whole stack, so words nested
  // deeper in the arguments count as well.
  bool memcpy = false;
};

// Holds the state of one walk: the open constructs, the token indexes of assigning "=" symbols and
// the words found so far. Text and tokens are kept by reference and must outlive the object, and
// Run moves the words out, so an object serves for one run.
class WordWalk {
public:
  WordWalk(const CString &text, const std::vector<LuaToken> &tokens)
      : m_Text(text), m_Tokens(tokens) {}

  std::vector<LuaWord> Run() {
    const int n = static_cast<int>(m_Tokens.size());
    for (int k = 0; k < n; ++k) {
      const LuaToken &t = m_Tokens[k];
      if (t.kind == LuaTokenKind::Symbol) {
        Symbol(k);
        continue;
      }
      if (t.kind != LuaTokenKind::Name)
        continue;
      // Member and method names (keywords too: a pin may be called "in") and labels.
      if (Is(k - 1, u".") || Is(k - 1, u":") || Is(k - 1, u"::") || Is(k - 1, u"goto"))
        continue;
      const CString name = LuaTokenText(m_Text, t);
      if (IsLuaKeyword(name)) {
        // Keyword returns the last token it used, such as the last name of a local list, and the
        // loop steps on from there. Names it declared are thus not added a second time as plain
        // words.
        k = Keyword(k, name);
        continue;
      }
      // In {x = 1} the name x is skipped. In {[x] = 1} the innermost open bracket is "[", so x is
      // a word, and in {x == 1} too, because "==" is a token of its own.
      if (!m_Open.empty() && m_Open.back().kind == u'{' && Is(k + 1, u"="))
        continue; // a table key
      // The walk does not jump over the word's suffixes: the i of temp[i] is visited next and
      // becomes a word itself, while members are dropped by the test for a "." before them.
      AddWord(k);
    }
    MarkTargets();
    return std::move(m_Words);
  }

private:
  bool Is(int k, const char16_t *spelling) const {
    return LuaTokenIs(m_Text, m_Tokens, k, spelling);
  }

  void Symbol(int k) {
    const char16_t ch = m_Text[m_Tokens[k].start];
    // Longer symbols are left out here; "==" would otherwise pass for an assignment.
    if (m_Tokens[k].end - m_Tokens[k].start != 1)
      return;
    if (ch == u'(' || ch == u'[' || ch == u'{') {
      const bool memcpy = ch == u'(' && !m_Words.empty() && m_Words.back().last == k &&
                          m_Words.back().text == u"memcpy";
      m_Open.push_back({ch, memcpy});
    } else if (ch == u')' || ch == u']' || ch == u'}') {
      // A closing bracket does not remove a block, so a stray ")" cannot unbalance the matching of
      // "end". The kinds of brackets are not compared.
      if (!m_Open.empty() && m_Open.back().kind != u'B')
        m_Open.pop_back();
    } else if (ch == u'=') {
      // An "=" directly inside brackets belongs to a table field and is not recorded. Those of
      // "local" and "for" are, but MarkTargets passes over declared words.
      if (m_Open.empty() || m_Open.back().kind == u'B')
        m_Assignments.push_back(k);
    }
  }

  // Handles the keyword at k; returns the last token it consumed.
  int Keyword(int k, const CString &name) {
    // "while" and "for" loops are counted through their "do", and "then", "else" and "elseif" open
    // nothing, so one closing word matches one entry.
    if (name == u"if" || name == u"do" || name == u"repeat") {
      m_Open.push_back({u'B'});
    } else if (name == u"end" || name == u"until") {
      // Brackets left open inside the block are dropped first, so that the pop below removes the
      // block itself.
      while (!m_Open.empty() && m_Open.back().kind != u'B')
        m_Open.pop_back();
      if (!m_Open.empty())
        m_Open.pop_back();
    } else if (name == u"function") {
      m_Open.push_back({u'B'});
      int j = k + 1;
      // A named function's name is a path of its own, no variable.
      while (j < static_cast<int>(m_Tokens.size()) && !Is(j, u"("))
        ++j;
      // The parameter list is consumed with its ")", and its "(" was not pushed, so the stack
      // stays balanced. In "function f(a, b)" at tokens 0 to 6, DeclareList gets 3 and returns 7,
      // which makes 6 the last token used.
      return DeclareList(j + 1, u")") - 1;
    } else if (name == u"local") {
      // Just the name is declared here; the walk then meets "function" itself, which opens the
      // block and declares the parameters.
      if (Is(k + 1, u"function"))
        Declare(k + 2);
      else
        return DeclareList(k + 1, nullptr) - 1;
    } else if (name == u"for") {
      return DeclareList(k + 1, nullptr) - 1;
    }
    return k;
  }

  void Declare(int k) {
    if (k < static_cast<int>(m_Tokens.size()) && m_Tokens[k].kind == LuaTokenKind::Name) {
      LuaWord word;
      word.first = k;
      word.last = k + 1;
      word.start = m_Tokens[k].start;
      word.end = m_Tokens[k].end;
      word.text = LuaTokenText(m_Text, m_Tokens[k]);
      word.declared = true;
      m_Words.push_back(word);
    }
  }

  // Declares the names separated by commas from k on; with a close, the list ends there (a
  // parameter list). Returns the token after the list.
  int DeclareList(int k, const char16_t *close) {
    const int n = static_cast<int>(m_Tokens.size());
    while (k < n) {
      if (close != nullptr && Is(k, close))
        return k + 1;
      if (Is(k, u"...")) {
        ++k;
        continue;
      }
      // A token that cannot be a name ends the list and is handed back unconsumed for the walk to
      // handle.
      if (m_Tokens[k].kind != LuaTokenKind::Name || IsLuaKeyword(LuaTokenText(m_Text, m_Tokens[k])))
        return k;
      Declare(k);
      if (!Is(k + 1, u","))
        return close != nullptr && Is(k + 1, close) ? k + 2 : k + 1;
      k += 2;
    }
    return k;
  }

  void AddWord(int k) {
    const int n = static_cast<int>(m_Tokens.size());
    // j runs past the ".member" and "[index]" suffixes, with nested brackets counted, so
    // temp[a[i]].x is one word. A ":" ends it: obj.list:add(1) gives obj.list, which is not marked
    // as called. An unclosed "[" takes the tokens up to the end.
    int j = k + 1;
    for (;;) {
      if (Is(j, u".") && j + 1 < n && m_Tokens[j + 1].kind == LuaTokenKind::Name) {
        j += 2;
      } else if (Is(j, u"[")) {
        int depth = 0;
        for (; j < n; ++j) {
          if (Is(j, u"["))
            ++depth;
          else if (Is(j, u"]") && --depth == 0)
            break;
        }
        j = j < n ? j + 1 : n;
      } else {
        break;
      }
    }
    LuaWord word;
    word.first = k;
    word.last = j;
    word.start = m_Tokens[k].start;
    word.end = m_Tokens[j - 1].end;
    for (const Open &open : m_Open)
      word.address = word.address || open.memcpy;
    // The "&" widens the text range only; first and the joined text leave it out.
    if (word.address && Is(k - 1, u"&"))
      word.start = m_Tokens[k - 1].start;
    for (int i = k; i < j; ++i) {
      // Gaps next to brackets and points vanish, others shrink to one space: "a[ i  + 1 ]" becomes
      // "a[i + 1]". An index written "i+1" stays without spaces, so the two give different texts.
      const bool bracketEdge =
          Is(i - 1, u"[") || Is(i - 1, u".") || Is(i, u"[") || Is(i, u"]") || Is(i, u".");
      if (i > k && !bracketEdge && m_Tokens[i].start > m_Tokens[i - 1].end)
        word.text += u' ';
      word.text += LuaTokenText(m_Text, m_Tokens[i]);
    }
    word.call = j < n && (Is(j, u"(") || Is(j, u"{") || m_Tokens[j].kind == LuaTokenKind::String);
    m_Words.push_back(word);
  }

  // The words before each statement's "=", separated by commas, are its targets.
  void MarkTargets() {
    for (const int equals : m_Assignments) {
      // Goes leftwards from the "=", looking for the word that ends exactly there. In "a, b[i] =
      // 1, 2" the "=" is token 6: b[i] ends at 6 and is marked, the comma at 1 leads on to a, and
      // i, which ends at 5, is not marked.
      int before = equals;
      for (;;) {
        LuaWord *target = nullptr;
        for (LuaWord &word : m_Words)
          if (word.last == before && !word.declared)
            target = &word;
        if (target == nullptr)
          break;
        target->target = true;
        if (!Is(target->first - 1, u","))
          break;
        before = target->first - 1;
      }
    }
  }

  const CString &m_Text;
  const std::vector<LuaToken> &m_Tokens;
  std::vector<Open> m_Open;
  std::vector<int> m_Assignments;
  std::vector<LuaWord> m_Words;
};

// Expects an opening bracket at k and returns the token after its partner, or the token count when
// there is none. The three kinds share one depth counter.
int SkipBrackets(const CString &text, const std::vector<LuaToken> &tokens, int k) {
  const int n = static_cast<int>(tokens.size());
  int depth = 0;
  for (; k < n; ++k) {
    if (LuaTokenIs(text, tokens, k, u"(") || LuaTokenIs(text, tokens, k, u"[") ||
        LuaTokenIs(text, tokens, k, u"{"))
      ++depth;
    else if ((LuaTokenIs(text, tokens, k, u")") || LuaTokenIs(text, tokens, k, u"]") ||
              LuaTokenIs(text, tokens, k, u"}")) &&
             --depth == 0)
      return k + 1;
  }
  return n;
}

// The token after the "end" of the function whose keyword stands at k.
int SkipFunction(const CString &text, const std::vector<LuaToken> &tokens, int k) {
  const int n = static_cast<int>(tokens.size());
  // The function's own keyword raises the depth to 1, so nested blocks must close first:
  // "function() if x then end end" gives 1, 2, 1, 0. Loops with "while" or "for" count through
  // their "do".
  int depth = 0;
  for (; k < n; ++k) {
    if (tokens[k].kind != LuaTokenKind::Name)
      continue;
    const CString word = LuaTokenText(text, tokens[k]);
    if (word == u"function" || word == u"if" || word == u"do" || word == u"repeat")
      ++depth;
    else if ((word == u"end" || word == u"until") && --depth == 0)
      return word == u"until" ? LuaExpressionEnd(text, tokens, k + 1) : k + 1;
  }
  return n;
}

bool IsBinaryOperator(const CString &spelling) {
  static constexpr std::u16string_view kOperators[] = {
      u"+",  u"-", u"*",  u"/", u"//", u"%", u"^",  u"..", u"==",  u"~=", u"<",
      u"<=", u">", u">=", u"&", u"|",  u"~", u"<<", u">>", u"and", u"or"};
  for (std::u16string_view op : kOperators)
    if (spelling.View() == op)
      return true;
  return false;
}

} // namespace

CString LuaTokenText(const CString &text, const LuaToken &token) {
  return text.Mid(token.start, token.end - token.start);
}

bool LuaTokenIs(const CString &text, const std::vector<LuaToken> &tokens, int k,
                const char16_t *spelling) {
  // An index outside the list is simply no match, so callers can ask about k - 1 at the first
  // token or k + 1 at the last without a check.
  if (k < 0 || k >= static_cast<int>(tokens.size()))
    return false;
  const LuaToken &t = tokens[k];
  if (t.kind != LuaTokenKind::Symbol && t.kind != LuaTokenKind::Name)
    return false;
  return text.View().substr(static_cast<std::size_t>(t.start),
                            static_cast<std::size_t>(t.end - t.start)) == spelling;
}

std::vector<LuaToken> LuaTokenize(const CString &text) {
  std::vector<LuaToken> tokens;
  const int n = text.GetLength();
  int i = 0;
  while (i < n) {
    const char16_t ch = text[i];
    if (IsBlank(ch)) {
      ++i;
      continue;
    }
    // Starts as a symbol of one character; the branches below set kind and end. The end lies
    // beyond i in each of them, which keeps the loop moving.
    LuaToken token{LuaTokenKind::Symbol, i, i + 1};
    if (ch == u'-' && i + 1 < n && text[i + 1] == u'-') {
      token.kind = LuaTokenKind::Comment;
      const int level = LongBracketLevel(text, i + 2);
      if (level >= 0) {
        token.end = LongBracketEnd(text, i + 2, level);
      } else {
        int j = i + 2;
        while (j < n && text[j] != u'\n' && text[j] != u'\r')
          ++j;
        token.end = j;
      }
    } else if (IsNameStart(ch)) {
      token.kind = LuaTokenKind::Name;
      int j = i + 1;
      while (j < n && (IsNameStart(text[j]) || IsDigit(text[j])))
        ++j;
      token.end = j;
    } else if (IsDigit(ch) || (ch == u'.' && i + 1 < n && IsDigit(text[i + 1]))) {
      // A point starts a numeral when a digit follows: ".5" is a number, while the point in "a.b"
      // is a symbol.
      token.kind = LuaTokenKind::Number;
      token.end = NumberEnd(text, i);
    } else if (ch == u'"' || ch == u'\'') {
      token.kind = LuaTokenKind::String;
      token.end = QuotedEnd(text, i);
    } else if (const int level = LongBracketLevel(text, i); level >= 0) {
      token.kind = LuaTokenKind::String;
      token.end = LongBracketEnd(text, i, level);
    } else {
      token.end = SymbolEnd(text, i);
    }
    tokens.push_back(token);
    i = token.end;
  }
  return tokens;
}

std::vector<LuaWord> LuaWords(const CString &text, const std::vector<LuaToken> &tokens) {
  return WordWalk(text, tokens).Run();
}

// Alternates between an operand with its prefixes and suffixes and a binary operator, and stops at
// the first token that fits neither. In "x = a.b + f(1) y = 2", starting at token 2, it passes
// a.b, the "+" and f(1) and returns 10, the index of y.
int LuaExpressionEnd(const CString &text, const std::vector<LuaToken> &tokens, int k) {
  const int n = static_cast<int>(tokens.size());
  const auto is = [&](int at, const char16_t *spelling) {
    return LuaTokenIs(text, tokens, at, spelling);
  };
  for (;;) {
    while (is(k, u"-") || is(k, u"not") || is(k, u"#") || is(k, u"~"))
      ++k;
    if (k >= n)
      return k;
    const LuaToken &t = tokens[k];
    bool suffixes = true;
    if (t.kind == LuaTokenKind::Name) {
      const CString word = LuaTokenText(text, t);
      if (word == u"function") {
        k = SkipFunction(text, tokens, k);
        suffixes = false;
      } else if (word == u"nil" || word == u"true" || word == u"false" || !IsLuaKeyword(word)) {
        ++k;
      } else {
        // A keyword that cannot begin an expression is not consumed, so an empty list before "end"
        // returns the index it was given.
        return k;
      }
    } else if (t.kind == LuaTokenKind::Number || is(k, u"...")) {
      ++k;
      // No call or index can follow a numeral or "..." directly, so a "(" after it is left for the
      // next statement.
      suffixes = false;
    } else if (t.kind == LuaTokenKind::String) {
      ++k;
    } else if (is(k, u"(") || is(k, u"{")) {
      k = SkipBrackets(text, tokens, k);
    } else {
      return k;
    }
    while (suffixes && k < n) {
      if (is(k, u".") || is(k, u":")) {
        k += 2;
      } else if (is(k, u"[") || is(k, u"(") || is(k, u"{")) {
        // Tokens carry no line breaks, so a "(" on the next line still counts as a call of what
        // precedes it, as in Lua.
        k = SkipBrackets(text, tokens, k);
      } else if (tokens[k].kind == LuaTokenKind::String) {
        ++k;
      } else {
        break;
      }
    }
    if (k >= n || !IsBinaryOperator(LuaTokenText(text, tokens[k])) ||
        tokens[k].kind == LuaTokenKind::String)
      return k;
    ++k;
  }
}

// For "a, b = 1, 2 c = 3", starting at token 4, the comma leads to a second expression, and the
// result is 7, the index of c.
int LuaExpressionListEnd(const CString &text, const std::vector<LuaToken> &tokens, int k) {
  k = LuaExpressionEnd(text, tokens, k);
  while (LuaTokenIs(text, tokens, k, u","))
    k = LuaExpressionEnd(text, tokens, k + 1);
  return k;
}
