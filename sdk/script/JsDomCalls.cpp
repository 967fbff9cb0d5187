/*
 * Rewrites browser node calls in one left-to-right scan that copies the source to an output and
 * replaces each call it recognizes. The node before a "." is already in the output, translated, so
 * Member takes it back off the end; this is how chained calls come to nest. Ids, arguments and
 * assigned values are shorter pieces that go through Run again. A failure at any depth comes up as
 * an empty optional and ends the whole translation.
 */
#include "sdk/script/JsDomCalls.h"

#include "sdk/script/JsText.h"
#include "sdk/script/VariableAccessRewriting.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::u16string_view kElementCall = u"document.getElementById";

bool StartsAt(const CString &text, int at, std::u16string_view word) {
  // at may equal the length, as after a final ".", and then nothing matches; beyond the length
  // substr would throw.
  return text.View().substr(static_cast<size_t>(at)).starts_with(word);
}

bool IsWordChar(char16_t ch) {
  return IsNameChar(ch) || ch == u'$';
}

int SkipBlanks(const CString &text, int at) {
  // Line breaks are not skipped, so a "(" on the next line does not belong to the call.
  while (at < text.GetLength() && (text[at] == u' ' || text[at] == u'\t'))
    ++at;
  return at;
}

// The start of the operand that ends at end of out: names, members, indexes and calls.
int OperandStart(const CString &out, int end) {
  // Walks backwards: for "x = items[i]" the end is 12, the bracket pair takes k to 9, the name
  // takes it to 4, and the blank stops it there.
  int k = end;
  while (k > 0) {
    const char16_t ch = out[k - 1];
    if (IsWordChar(ch) || ch == u'.') {
      --k;
      continue;
    }
    if (ch != u']' && ch != u')')
      break;
    const char16_t open = ch == u']' ? u'[' : u'(';
    int depth = 0;
    int j = k - 1;
    for (; j >= 0; --j) {
      if (out[j] == ch)
        ++depth;
      else if (out[j] == open && --depth == 0)
        break;
    }
    // Without an opening partner the bracket is not part of the operand, and k stays behind it.
    if (j < 0)
      break;
    k = j;
  }
  return k;
}

// The end of the statement from at: a ";" or an unmatched ")", "]" or "}" outside strings, or
// the end of the text.
int StatementEnd(const CString &text, int at) {
  int depth = 0;
  for (int i = at; i < text.GetLength();) {
    const char16_t ch = text[i];
    if (ch == u'"' || ch == u'\'' || ch == u'`') {
      i = SkipJsString(text, i);
      continue;
    }
    // The depth is tested before it is lowered, so only a bracket opened before at ends the
    // statement. In "{ n.textContent = f(b) }" the ")" is matched and the "}" ends it.
    if (ch == u'(' || ch == u'[' || ch == u'{')
      ++depth;
    else if ((ch == u')' || ch == u']' || ch == u'}') && depth-- == 0)
      return i;
    else if (ch == u';' && depth == 0)
      return i;
    ++i;
  }
  return text.GetLength();
}

class Translator {
public:
  explicit Translator(CString *failed) : m_failed(failed) {}

  std::optional<CString> Run(const CString &text) {
    CString out;
    for (int i = 0; i < text.GetLength();) {
      const char16_t ch = text[i];
      // Strings are copied whole, so a call spelled inside one is never rewritten.
      if (ch == u'"' || ch == u'\'' || ch == u'`') {
        const int end = SkipJsString(text, i);
        out += text.Mid(i, end - i);
        i = end;
        continue;
      }
      // Looks at the source before i: "mydocument.getElementById" and
      // "window.document.getElementById" are no element calls.
      const bool wordStart = i == 0 || (!IsWordChar(text[i - 1]) && text[i - 1] != u'.');
      if (wordStart && StartsAt(text, i, kElementCall) &&
          !IsWordChar(CharAt(text, i + static_cast<int>(kElementCall.size())))) {
        const int open = SkipBlanks(text, i + static_cast<int>(kElementCall.size()));
        const int close = CharAt(text, open) == u'(' ? MatchingParenthesis(text, open) : -1;
        if (close > 0) {
          const auto id = Run(text.Mid(open + 1, close - open - 1));
          if (!id)
            return std::nullopt;
          // The call goes into the output before the scan moves on, so a ".getAttribute" right
          // behind it finds GetNodePointer(...) as its operand.
          out += u"GetNodePointer(" + *id + u")";
          i = close + 1;
          continue;
        }
      }
      if (ch == u'.') {
        const auto next = Member(text, i, out);
        if (!next)
          return std::nullopt;
        // An unchanged position means that nothing was rewritten, and the "." is then copied like
        // other text.
        if (*next > i) {
          i = *next;
          continue;
        }
      }
      out += ch;
      ++i;
    }
    return out;
  }

private:
  static char16_t CharAt(const CString &text, int at) {
    return at < text.GetLength() ? text[at] : u'\0';
  }

  // A node member at the "." at dot, rewritten into out with its node taken from out's end:
  // the position after it, dot itself when none stands there, none after an error.
  std::optional<int> Member(const CString &text, int dot, CString &out) {
    int kind = -1;
    static constexpr std::u16string_view kMembers[] = {u"getAttribute", u"setAttribute",
                                                       u"textContent"};
    for (int k = 0; k < 3; ++k) {
      const int after = dot + 1 + static_cast<int>(kMembers[k].size());
      // The character after the name is checked so that a longer name with the same beginning does
      // not match.
      if (StartsAt(text, dot + 1, kMembers[k]) && !IsWordChar(CharAt(text, after)))
        kind = k;
    }
    if (kind < 0)
      return dot;
    // The node is read from out, not from text, because only out has its inner calls translated.
    const int start = OperandStart(out, out.GetLength());
    if (start == out.GetLength())
      return dot;
    const CString node = out.Mid(start);
    const int after = dot + 1 + static_cast<int>(kMembers[kind].size());
    if (kind == 2) {
      const int at = SkipBlanks(text, after);
      // A single "=" is an assignment; "==" and "===" compare, so the member is then read.
      if (CharAt(text, at) == u'=' && CharAt(text, at + 1) != u'=') {
        // The value runs to the end of the statement, and its closing ";" or bracket is left for
        // the caller to copy. "n.textContent = 'abc';" resumes at the ";".
        const int end = StatementEnd(text, at + 1);
        const auto value = Run(text.Mid(at + 1, end - at - 1));
        if (!value)
          return std::nullopt;
        out = out.Left(start) + u"SetNodeAttribute(" + node + u",\"text\"," + *value + u")";
        return end;
      }
      out = out.Left(start) + u"GetNodeAttribute(" + node + u",\"text\")";
      return after;
    }
    const int open = SkipBlanks(text, after);
    const int close = CharAt(text, open) == u'(' ? MatchingParenthesis(text, open) : -1;
    const std::vector<CString> arguments =
        close > 0 ? SplitArguments(text.Mid(open + 1, close - open - 1)) : std::vector<CString>();
    // A missing ")" leaves the list empty, so it fails here as well as a call with too few
    // arguments.
    if (kind == 1 && arguments.size() < 2) {
      if (m_failed != nullptr) {
        const int end = text.Find(u';', dot);
        *m_failed = node + text.Mid(dot, (end < 0 ? text.GetLength() : end) - dot);
      }
      return std::nullopt;
    }
    // Only getAttribute gets here unclosed; it stays in the text as written.
    if (close < 0)
      return dot;
    CString call = kind == 0 ? u"GetNodeAttribute(" : u"SetNodeAttribute(";
    call += node;
    for (const CString &argument : arguments) {
      const auto translated = Run(argument);
      if (!translated)
        return std::nullopt;
      call += u"," + *translated;
    }
    out = out.Left(start) + call + u")";
    return close + 1;
  }

  // May be null. The first failure stops the translation, so it is written at most once.
  CString *m_failed;
};

} // namespace

CString TranslateDomCallText(const CString &text, CString *failed) {
  const std::u16string_view view = text.View();
  if (view.find(kElementCall) == std::u16string_view::npos &&
      view.find(u".getAttribute") == std::u16string_view::npos &&
      view.find(u".setAttribute") == std::u16string_view::npos)
    return text;
  // A text that gets this far holds a call and so cannot translate to nothing; an empty result
  // therefore means failure.
  const auto result = Translator(failed).Run(text);
  return result ? *result : CString();
}
