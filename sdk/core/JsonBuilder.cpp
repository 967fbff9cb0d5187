/*
 * Writes a flat JSON object as growing member text and reads name and value pairs back by counting
 * quotes. AddValue and AddArray append to m_members and GetJson puts the braces round a copy, so
 * it can be called between additions. Parse works on m_pairs alone: it cuts the text at closing
 * braces and lets QuotedString pick the name and value from each piece.
 */
#include "sdk/core/JsonBuilder.h"

#include <algorithm>
#include <string_view>

namespace {

// Text between the quotes number 2k+1 and 2k+2 (counted from 1) of piece, the first quote
// sought from the second character on; what a missing quote cuts short stays empty or short.
CString QuotedString(const CString &piece, int k) {
  // Room for 2k+2 positions up to k = 3, the largest k that Parse passes.
  int quotes[8];
  int found = 0;
  int from = 1;
  for (; found < 2 * k + 2; ++found) {
    const int at = piece.Find(u'"', from);
    if (at < 0)
      break;
    quotes[found] = at;
    from = at + 1;
  }
  if (found <= 2 * k)
    return CString();
  // For k = 1 in {"key":"t1" these are the third and fourth quotes, which enclose t1.
  const int start = quotes[2 * k] + 1;
  const int end = found > 2 * k + 1 ? quotes[2 * k + 1] : piece.GetLength();
  return piece.Mid(start, end - start);
}

} // namespace

CString CJsonBuilder::Escape(const CString &text) {
  const std::u16string_view view = text.View();
  const auto escaped = [](char16_t c) { return c < 0x20 || c == u'"' || c == u'\\'; };
  // Most texts need no escape: they are shared as they are.
  auto next = std::find_if(view.begin(), view.end(), escaped);
  if (next == view.end())
    return text;
  CString out;
  out.Preallocate(static_cast<int>(view.size()) + 8);
  // Stepping to next + 1 skips the character just escaped; the break below keeps that step from
  // passing the end.
  for (auto from = view.begin(); from != view.end(); from = next + 1) {
    next = std::find_if(from, view.end(), escaped);
    out.Append(&*from, static_cast<int>(next - from));
    if (next == view.end())
      break;
    const char16_t c = *next;
    switch (c) {
    case u'"':
      out += u"\\\"";
      break;
    case u'\\':
      out += u"\\\\";
      break;
    case u'\b':
      out += u"\\b";
      break;
    case u'\f':
      out += u"\\f";
      break;
    case u'\n':
      out += u"\\n";
      break;
    case u'\r':
      out += u"\\r";
      break;
    case u'\t':
      out += u"\\t";
      break;
    default:
      out.AppendFormat(u"\\u%04x", static_cast<unsigned>(c));
    }
  }
  return out;
}

void CJsonBuilder::AddValue(const CString &name, const CString &value) {
  // Empty m_members means that no member was added yet, so the comma is left out.
  m_members += m_members.IsEmpty() ? u" \"" : u", \"";
  m_members += Escape(name);
  m_members += u"\":\"";
  m_members += Escape(value);
  m_members += u"\" ";
}

void CJsonBuilder::AddArray(const CString &name, const CString &elements) {
  m_members += m_members.IsEmpty() ? u" \"" : u", \"";
  m_members += Escape(name);
  m_members += u"\":[";
  m_members += elements;
  m_members += u"] ";
}

CString CJsonBuilder::GetJson() const {
  return u"{ " + m_members + u" }";
}

bool CJsonBuilder::Parse(const CString &text) {
  m_pairs.clear();
  int start = 0;
  while (start < text.GetLength()) {
    int end = text.Find(u'}', start);
    if (end < 0)
      end = text.GetLength();
    const CString piece = text.Mid(start, end - start);
    // A piece without quotes still counts: the "]" after the last brace gives a pair of empty
    // strings, while two adjacent braces have no piece between them.
    if (!piece.IsEmpty())
      m_pairs.push_back({QuotedString(piece, 1), QuotedString(piece, 3)});
    start = end + 1;
  }
  return true;
}
