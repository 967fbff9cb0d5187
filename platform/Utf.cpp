#include "platform/Utf.h"

#include "platform/String.h"

#include <climits>
#include <cstdint>

namespace qm {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void PutUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf16ToUtf8(out, text);
  return out;
}

void AppendUtf16ToUtf8(std::string &out, std::u16string_view text) {
  // Most texts are ASCII throughout: room for that case is made once and filled in one loop.
  const std::size_t at = out.size();
  out.resize(at + text.size());
  char *ascii = out.data() + at;
  std::size_t i = 0;
  for (; i < text.size() && text[i] < 0x80; ++i)
    ascii[i] = static_cast<char>(text[i]);
  out.resize(at + i);
  for (; i < text.size(); ++i) {
    // A run of ASCII goes over in one piece.
    std::size_t run = i;
    while (run < text.size() && text[run] < 0x80)
      ++run;
    if (run > i) {
      const std::size_t at = out.size();
      out.resize(at + (run - i));
      for (std::size_t k = i; k < run; ++k)
        out[at + (k - i)] = static_cast<char>(text[k]);
      i = run - 1;
      continue;
    }
    const char16_t c = text[i];
    if (c < 0xD800 || c > 0xDFFF) {
      PutUtf8(out, c);
    } else if (c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      PutUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      PutUtf8(out, kReplacement);
    }
  }
}

namespace {

// Writes the UTF-16 of text from out on and returns the units written, at most text.size():
// each sequence, and each invalid run given one U+FFFD, takes at least as many bytes as units.
std::size_t DecodeUtf8(std::string_view text, char16_t *out) {
  char16_t *const first = out;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const auto put = [&out](char32_t c) {
    if (c < 0x10000) {
      *out++ = static_cast<char16_t>(c);
    } else {
      c -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
      continue;
    }
    // Sequence length and the range of the second byte that keeps the sequence shortest and
    // within U+10FFFF, outside the surrogates.
    int extra = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      c = lead & 0x0F;
      if (lead == 0xE0)
        low = 0xA0;
      if (lead == 0xED)
        high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      c = lead & 0x07;
      if (lead == 0xF0)
        low = 0x90;
      if (lead == 0xF4)
        high = 0x8F;
    } else {
      put(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool valid = true;
    for (int k = 0; k < extra; ++k, ++j) {
      const std::uint8_t lo = k == 0 ? low : 0x80, hi = k == 0 ? high : 0xBF;
      if (j >= text.size() || byte(j) < lo || byte(j) > hi) {
        valid = false;
        break;
      }
      c = (c << 6) | (byte(j) & 0x3F);
    }
    // An invalid sequence yields one U+FFFD for its maximal valid prefix.
    put(valid ? c : kReplacement);
    i = j;
  }
  return static_cast<std::size_t>(out - first);
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(DecodeUtf8(text, out.data()));
  return out;
}

void AssignUtf8ToUtf16(std::u16string &out, std::string_view text) {
  out.resize(text.size());
  out.resize(DecodeUtf8(text, out.data()));
}

CString FromUtf8(std::string_view utf8) {
  // Short texts (names, numbers, most values) are decoded on the stack and copied once into a
  // string of their length; longer ones straight into the string's own buffer, which is made
  // again at the decoded length only when that leaves most of it unused.
  constexpr std::size_t kStackUnits = 256;
  if (utf8.size() <= kStackUnits) {
    char16_t units[kStackUnits];
    return CString(units, static_cast<int>(DecodeUtf8(utf8, units)));
  }
  if (utf8.size() > static_cast<std::size_t>(INT_MAX / 2))
    return CString(std::u16string_view(Utf8ToUtf16(utf8)));
  CString text;
  char16_t *out = text.GetBuffer(static_cast<int>(utf8.size()));
  const std::size_t units = DecodeUtf8(utf8, out);
  text.ReleaseBuffer(static_cast<int>(units));
  if (units * 2 < utf8.size())
    return CString(text.View());
  return text;
}

} // namespace qm
