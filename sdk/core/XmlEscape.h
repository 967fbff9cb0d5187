#pragma once
// Escaping of texts written into XML by the page writers of both page families, so that the
// reader gives the same text back.
#include "platform/String.h"

#include <cstddef>
#include <string_view>

// Passes value to emit in runs, with "&", "<" and ">" replaced by their entities, each in its
// place; nothing is copied. For an attribute value in double quotes the double quote becomes
// an entity too, and every control character a character reference: a reader folds raw line
// breaks and tabs in attributes into blanks.
template <typename Emit> void EncodeXml(std::u16string_view value, bool attribute, Emit &&emit) {
  char16_t reference[6]; // "&#127;" at the longest
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    std::u16string_view entity;
    if (c == u'&') {
      entity = u"&amp;";
    } else if (c == u'<') {
      entity = u"&lt;";
    } else if (c == u'>') {
      entity = u"&gt;";
    } else if (attribute && c == u'"') {
      entity = u"&quot;";
    } else if (attribute && (c < 0x20 || c == 0x7F)) {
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
    } else {
      continue;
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
