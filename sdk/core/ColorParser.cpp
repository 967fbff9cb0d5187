#include "sdk/core/ColorParser.h"

#include "platform/StringNumber.h"
#include "platform/TextViews.h"
#include "sdk/core/NamedColors.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr const char16_t *kColorSeparators = u", ()";

// Two hexadecimal digits, read as the C library reads base 16: leading digits of either case,
// reading stops at the first other character, and no digit gives 0.
unsigned char ReadHexPair(const CString &pair) {
  return static_cast<unsigned char>(qm::ReadLong(pair, nullptr, 16) & 0xFF);
}

// Reads count further tokens; false when one is missing.
bool ReadTokens(std::u16string_view text, int &pos, std::u16string_view *tokens, int count) {
  for (int i = 0; i < count; ++i) {
    tokens[i] = qm::NextToken(text, kColorSeparators, pos);
    if (pos < 0) {
      return false;
    }
  }
  return true;
}

// The low eight bits of a number truncated toward zero; numbers beyond the 32-bit range and NaN
// give 0 instead of an undefined conversion.
unsigned char TruncatedLowByte(double value) {
  const double truncated = std::trunc(value);
  if (!(std::fabs(truncated) < 2147483648.0)) {
    return 0;
  }
  return static_cast<unsigned char>(static_cast<std::int32_t>(truncated) & 0xFF);
}

// A channel value already scaled to 0..255, truncated; values outside are held to the range.
unsigned char ChannelByte(float scaled) {
  if (!(scaled > 0.0f)) {
    return 0;
  }
  return scaled >= 255.0f ? 255 : static_cast<unsigned char>(scaled);
}

bool IsHexDigits(const CString &text) {
  return std::all_of(text.View().begin(), text.View().end(),
                     [](char16_t c) { return c < 0x80 && std::isxdigit(static_cast<int>(c)); });
}

unsigned char LowByte(std::u16string_view token) {
  return static_cast<unsigned char>(qm::ReadLong(token, 10) & 0xFF);
}

// Reads the form pages write, "rgb(r,g,b)" with one to three digits a channel and nothing
// else, into color, as the token reading below does; false, with color untouched, for any
// other text.
bool ReadPlainRgb(std::u16string_view text, unsigned char *color) {
  if (text.size() < 10 || !(text.starts_with(u"rgb(") || text.starts_with(u"RGB(")))
    return false;
  unsigned char read[3];
  std::size_t at = 4;
  for (int channel = 0; channel < 3; ++channel) {
    int value = 0;
    const std::size_t start = at;
    while (at < text.size() && at - start < 3 && text[at] >= u'0' && text[at] <= u'9')
      value = value * 10 + (text[at++] - u'0');
    if (at == start || at == text.size() || text[at] != (channel < 2 ? u',' : u')'))
      return false;
    read[channel] = static_cast<unsigned char>(value & 0xFF);
    ++at;
  }
  if (at != text.size())
    return false;
  std::copy_n(read, 3, color);
  return true;
}

bool IsNoPaintWord(std::u16string_view word) {
  return word == u"none" || word == u"transparent";
}

} // namespace

int ParseColorValue(const CString &text, unsigned char *color) {
  return ParseColorValue(text.View(), color);
}

int ParseColorValue(std::u16string_view text, unsigned char *color) {
  assert(color != nullptr);
  // Every shape of a page reads a colour or two, mostly in the form pages write.
  if (ReadPlainRgb(text, color))
    return 3;
  // Tokens stay views into the text.
  int pos = 0;
  const std::u16string_view first = qm::NextToken(text, kColorSeparators, pos);
  const bool rgb = first == u"RGB" || first == u"rgb";
  const bool rgba = first == u"RGBA" || first == u"rgba";
  if (rgb || rgba) {
    std::u16string_view tokens[4];
    if (!ReadTokens(text, pos, tokens, rgba ? 4 : 3)) {
      return -1;
    }
    color[0] = LowByte(tokens[0]);
    color[1] = LowByte(tokens[1]);
    color[2] = LowByte(tokens[2]);
    if (rgb) {
      return 3;
    }
    color[3] = TruncatedLowByte(qm::ReadDouble(tokens[3]) * 255);
    return 4;
  }
  if (first.find(u'#') != std::u16string_view::npos) {
    CString digits(text);
    digits.Remove(u'#');
    // The three-digit form stands for each digit doubled (#f80 is #ff8800).
    if (digits.GetLength() == 3 && IsHexDigits(digits))
      digits =
          CString(std::u16string{digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]});
    color[0] = ReadHexPair(digits.Mid(0, 2));
    color[1] = ReadHexPair(digits.Mid(2, 2));
    color[2] = ReadHexPair(digits.Right(2));
    return 3;
  }
  LookupNamedColor(CString(text), color);
  return 3;
}

bool IsNoPaintText(const CString &text) {
  return IsNoPaintWord(text.View());
}

bool IsNoPaintText(const char16_t *text) {
  return IsNoPaintWord(text != nullptr ? text : u"");
}

void LookupNamedColor(const CString &name, unsigned char *color) {
  CString key = name;
  key.MakeLower();
  key.Replace(u"gray", u"grey");
  const std::span<const NamedColor> table = NamedColorTable();
  const auto found = std::lower_bound(table.begin(), table.end(), key.View(),
                                      [](const NamedColor &entry, std::u16string_view k) {
                                        return std::u16string_view(entry.name) < k;
                                      });
  if (found != table.end() && std::u16string_view(found->name) == key.View()) {
    color[0] = found->red;
    color[1] = found->green;
    color[2] = found->blue;
  } else {
    color[0] = color[1] = color[2] = 0;
  }
}

unsigned char *HslToRgb(unsigned char *color, const HslColor &hsl) {
  if (hsl.saturation == 0.0f) {
    const unsigned char grey = ChannelByte(hsl.lightness * 255.0f / 100.0f);
    color[0] = color[1] = color[2] = grey;
  } else {
    const float s = hsl.saturation / 100.0f;
    const float l = hsl.lightness / 100.0f;
    const float h = static_cast<float>(hsl.hue) / 360.0f;
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    color[0] = ChannelByte(HueToRgbChannel(p, q, h + 1.0f / 3.0f) * 255.0f);
    color[1] = ChannelByte(HueToRgbChannel(p, q, h) * 255.0f);
    color[2] = ChannelByte(HueToRgbChannel(p, q, h - 1.0f / 3.0f) * 255.0f);
  }
  color[3] = hsl.alpha;
  return color;
}

CString ColorToRgbText(const unsigned char *color) {
  // A page holds a few colours on thousands of nodes: a text made lately on this thread is
  // shared rather than made again.
  struct Recent {
    std::uint32_t key = 0;
    CString text;
  };
  thread_local std::array<Recent, 32> recent;
  const std::uint32_t key = std::uint32_t{1} << 24 | std::uint32_t{color[0]} << 16 |
                            std::uint32_t{color[1]} << 8 | color[2];
  Recent &slot = recent[(key * 2654435761u) >> 27];
  if (slot.key == key)
    return slot.text;
  // Written into a buffer of its own size.
  char16_t text[16] = {u'r', u'g', u'b', u'('};
  int length = 4;
  for (int i = 0; i < 3; ++i) {
    const int value = color[i];
    if (value >= 100)
      text[length++] = static_cast<char16_t>(u'0' + value / 100);
    if (value >= 10)
      text[length++] = static_cast<char16_t>(u'0' + value / 10 % 10);
    text[length++] = static_cast<char16_t>(u'0' + value % 10);
    text[length++] = i < 2 ? u',' : u')';
  }
  slot.key = key;
  slot.text = CString(std::u16string_view(text, static_cast<std::size_t>(length)));
  return slot.text;
}

HslColor RgbToHsl(const unsigned char *color) {
  const float r = color[0] / 255.0f;
  const float g = color[1] / 255.0f;
  const float b = color[2] / 255.0f;
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float l = (max + min) / 2.0f;
  HslColor hsl{0, 0.0f, l * 100.0f, color[3]};
  if (max == min) {
    return hsl;
  }
  const float delta = max - min;
  const float s = l <= 0.5f ? delta / (max + min) : delta / (2.0f - max - min);
  float h;
  if (r == max) {
    h = (g - b) / 6.0f / delta;
  } else if (g == max) {
    h = (b - r) / 6.0f / delta + 1.0f / 3.0f;
  } else {
    h = (r - g) / 6.0f / delta + 2.0f / 3.0f;
  }
  if (h < 0.0f) {
    h += 1.0f;
  }
  hsl.hue = static_cast<std::int32_t>(h * 360.0f);
  hsl.saturation = s * 100.0f;
  return hsl;
}

float HueToRgbChannel(float p, float q, float t) {
  if (t < 0.0f) {
    t += 1.0f;
  }
  if (t > 1.0f) {
    t -= 1.0f;
  }
  if (6.0f * t < 1.0f) {
    return p + (q - p) * 6.0f * t;
  }
  if (2.0f * t < 1.0f) {
    return q;
  }
  if (3.0f * t < 2.0f) {
    return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
  }
  return p;
}
