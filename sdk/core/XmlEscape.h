#pragma once
// Escaping of texts written into XML by the page writers of both page families, so that the
// reader gives the same text back.
#include "platform/File.h"
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether an attribute value in double quotes (attribute) or character content escapes c: "&",
// "<" and ">" always; in attributes also the double quote and every control character, since a
// reader folds raw line breaks and tabs in attributes into blanks.
constexpr bool IsXmlEscaped(char16_t c, bool attribute) {
  // The characters below 64 that are escaped, one bit each.
  constexpr std::uint64_t kMarkup = 1ull << u'&' | 1ull << u'<' | 1ull << u'>';
  constexpr std::uint64_t kAttribute = kMarkup | 1ull << u'"' | 0xFFFFFFFFull;
  return c < 64 ? ((attribute ? kAttribute : kMarkup) >> c & 1) != 0 : attribute && c == 0x7F;
}

// Passes value to emit in runs, with "&", "<" and ">" replaced by their entities, each in its
// place; nothing is copied. For an attribute value in double quotes the double quote becomes
// an entity too, and every control character a character reference (see IsXmlEscaped).
template <typename Emit> void EncodeXml(std::u16string_view value, bool attribute, Emit &&emit) {
  char16_t reference[6]; // "&#127;" at the longest
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (!IsXmlEscaped(c, attribute))
      continue;
    std::u16string_view entity;
    if (c == u'&') {
      entity = u"&amp;";
    } else if (c == u'<') {
      entity = u"&lt;";
    } else if (c == u'>') {
      entity = u"&gt;";
    } else if (c == u'"') {
      entity = u"&quot;";
    } else {
      // A control character in an attribute.
      std::size_t n = 0;
      reference[n++] = u'&';
      reference[n++] = u'#';
      if (c >= 100)
        reference[n++] = static_cast<char16_t>(u'0' + c / 100);
      if (c >= 10)
        reference[n++] = static_cast<char16_t>(u'0' + c / 10 % 10);
      reference[n++] = static_cast<char16_t>(u'0' + c % 10);
      reference[n++] = u';';
      entity = std::u16string_view(reference, n);
    }
    if (i > start)
      emit(value.substr(start, i - start));
    emit(entity);
    start = i + 1;
  }
  if (start < value.size())
    emit(value.substr(start));
}

// The value escaped for an attribute value in double quotes: entities for "&", "<", ">" and
// the double quote, character references for control characters.
CString EscapeXmlAttribute(const CString &value);
// The text with "&", "<" and ">" replaced by their entities, for character content.
CString EscapeXmlText(const CString &text);

// Writes lead, separator, name, "=", the value escaped for an attribute in double quotes and
// tail to the file: in one write when the attribute is short and its value needs no escaping,
// the common case, else gathered into few writes.
void WriteXmlAttribute(qm::Writer &file, std::u16string_view lead, std::u16string_view separator,
                       std::u16string_view name, std::u16string_view value,
                       std::u16string_view tail);
