#pragma once
// Text between CString and the wx controls, for the program and its side libraries alike. wx keeps
// its text as wchar_t (UTF-32 here): UTF-16 goes over unit by unit, without a UTF-8 text between,
// giving what the UTF-8 conversions give for valid text and U+FFFD for each lone surrogate; a wx
// character that is no Unicode scalar value also becomes one U+FFFD.
#include "platform/String.h"

#include <wx/string.h>

#include <string_view>

static_assert(sizeof(wchar_t) == 4, "wx text is held as UTF-32");

inline wxString ToWx(const CString &text) {
  const std::u16string_view units = text.View();
  wxString out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (c < 0xD800 || c > 0xDFFF)
      out.append(1, wchar_t(c));
    else if (c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      out.append(1, wchar_t(0x10000 + ((char32_t(c) - 0xD800) << 10) + (units[++i] - 0xDC00)));
    else
      out.append(1, wchar_t(0xFFFD));
  }
  return out;
}

inline CString FromWx(const wxString &text) {
  const std::wstring_view wide(text.wc_str(), text.length());
  std::u16string out;
  out.reserve(wide.size());
  for (const wchar_t w : wide) {
    const auto c = static_cast<char32_t>(w);
    if (c >= 0xD800 && c <= 0xDFFF) {
      out.push_back(u'\uFFFD');
    } else if (c < 0x10000) {
      out.push_back(char16_t(c));
    } else if (c <= 0x10FFFF) {
      out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(u'\uFFFD');
    }
  }
  return CString(out.data(), int(out.size()));
}
