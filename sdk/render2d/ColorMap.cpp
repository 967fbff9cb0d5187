/*
 * Turns a colour text into either a list of stops or a set of channel ranges, then maps values
 * onto it. Build picks the form from the first word, and either lets each stop parse its own piece
 * or passes the token position on to ReadRanges. GetColor switches on the stored kind, so it reads
 * just the fields that belong to that form. Integer channels are held at the 32-bit limits first
 * and then cut to their low byte, so a channel outside 0..255 wraps instead of clamping.
 */
#include "sdk/render2d/ColorMap.h"

#include "platform/StringNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char16_t *kSeparators = u", ()";

// Going through unsigned makes negative values wrap too: 300 gives 44 and -1 gives 255.
unsigned char LowByte(std::int32_t value) {
  return static_cast<unsigned char>(static_cast<std::uint32_t>(value) & 0xFF);
}

// An integer token as wcstol reads it (32-bit, held at the limits), kept to its low byte.
unsigned char IntegerByte(const CString &token) {
  return LowByte(qm::ReadLong(token));
}

// A decimal token in 0..1 scaled to 0..255, truncated, kept to its low byte.
unsigned char AlphaByte(const CString &token) {
  // 0.5 gives 127.5 and so 127; a value above 1 wraps, as 2.0 gives 510 and then 254.
  return LowByte(SaturatingInt32(qm::ReadDouble(token) * 255.0));
}

// Reads count further tokens; false when one is missing.
bool ReadTokens(const CString &text, int &pos, CString *tokens, int count) {
  // pos is the caller's, so reading continues after the word already taken; on failure the earlier
  // tokens stay filled.
  for (int i = 0; i < count; ++i) {
    tokens[i] = text.Tokenize(kSeparators, pos);
    if (tokens[i].IsEmpty())
      return false;
  }
  return true;
}

// One hexadecimal digit of a lower-cased character: letters above '`' count from 10, digits
// above '/' from 0, anything else (a missing character too) as its own code.
unsigned char HexDigit(char16_t ch) {
  // 'a' is code 97, so 97 - 87 gives 10, and 'f' gives 15.
  if (ch > u'`')
    return static_cast<unsigned char>(ch - 87);
  if (ch > u'/')
    return static_cast<unsigned char>(ch - 48);
  return static_cast<unsigned char>(ch);
}

unsigned char HexPair(const CString &digits, int at) {
  const int length = digits.GetLength();
  // Both indexes are checked because the text may be short: "f" alone gives 15 * 16 + 0 = 240.
  const char16_t high = at < length ? digits[at] : u'\0';
  const char16_t low = at + 1 < length ? digits[at + 1] : u'\0';
  return static_cast<unsigned char>(HexDigit(high) * 16 + HexDigit(low));
}

// A channel token: "start:end" (a colon that is not the first character) or one number that is
// both. False for an empty token.
bool SplitRange(const CString &token, CString &start, CString &end) {
  if (token.IsEmpty())
    return false;
  const int colon = token.Find(u':', 1);
  if (colon > 0) {
    start = token.Left(colon);
    end = token.Mid(colon + 1);
  } else {
    start = end = token;
  }
  return true;
}

float Lerp(float start, float end, float t) {
  return start + (end - start) * t;
}

} // namespace

std::int32_t SaturatingInt32(double value) {
  // NaN compares false with both limits, so it has to be caught before the cast, which is
  // undefined for values an int32 can't hold.
  if (std::isnan(value))
    return 0;
  if (value >= 2147483647.0)
    return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0)
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void ColorStop::ParseRgb(const CString &text) {
  int pos = 0;
  const CString first = text.Tokenize(kSeparators, pos);
  const bool rgb = first == u"rgb" || first == u"RGB";
  const bool rgba = first == u"rgba" || first == u"RGBA";
  // The colour is built aside and stored only at the end, so a missing component leaves the stop
  // as it was.
  RgbaColor color;
  if (rgb || rgba) {
    CString tokens[4];
    if (!ReadTokens(text, pos, tokens, rgba ? 4 : 3))
      return;
    color.red = IntegerByte(tokens[0]);
    color.green = IntegerByte(tokens[1]);
    color.blue = IntegerByte(tokens[2]);
    if (rgba)
      color.alpha = AlphaByte(tokens[3]);
  } else if (first.Find(u'#') >= 0) {
    // Works on the whole text rather than the first token, and drops each '#' wherever it stands.
    CString digits = text;
    digits.Remove(u'#');
    digits.MakeLower();
    // Blue comes from the last two characters, not from a fixed index: that is index 4 for six
    // digits and index 6 for eight. With fewer than two characters it starts at 0.
    const int last = digits.GetLength() >= 2 ? digits.GetLength() - 2 : 0;
    color.red = HexPair(digits, 0);
    color.green = HexPair(digits, 2);
    color.blue = HexPair(digits, last);
  } else {
    unsigned char bytes[3];
    LookupNamedColor(text, bytes);
    color.red = bytes[0];
    color.green = bytes[1];
    color.blue = bytes[2];
  }
  m_rgba = color;
  m_kind = kRgb;
}

void ColorStop::ParseHsl(const CString &text) {
  int pos = 0;
  const CString first = text.Tokenize(kSeparators, pos);
  const bool hsl = first == u"hsl" || first == u"HSL";
  const bool hsla = first == u"hsla" || first == u"HSLA";
  if (!hsl && !hsla)
    return;
  CString tokens[4];
  if (!ReadTokens(text, pos, tokens, hsla ? 4 : 3))
    return;
  // The hue stays an integer and is not brought into 0..360 here; saturation and lightness pass on
  // as written.
  HslColor color{qm::ReadLong(tokens[0]), static_cast<float>(qm::ReadDouble(tokens[1])),
                 static_cast<float>(qm::ReadDouble(tokens[2])), 255};
  if (hsla)
    color.alpha = AlphaByte(tokens[3]);
  m_hsl = color;
  m_kind = kHsl;
}

RgbaColor ColorStop::GetColor() const {
  if (m_kind == kRgb && m_rgba)
    return *m_rgba;
  if (m_kind == kHsl && m_hsl) {
    unsigned char bytes[4];
    HslToRgb(bytes, *m_hsl);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  return {};
}

void ContourColorMap::Build(const CString &text) {
  int pos = 0;
  // Only this copy is lower-cased. The stops parse the original text, and pos now stands behind
  // the first word, where ReadRanges goes on.
  CString word = text.Tokenize(kSeparators, pos);
  word.MakeLower();
  static constexpr struct {
    const char16_t *word;
    ColorMapKind kind;
  } kForms[] = {
      {u"hsl_elevation_r", kColorMapHslElevationR},
      {u"hsla_elevation_r", kColorMapHslaElevationR},
      {u"hsl_elevation_l", kColorMapHslElevationL},
      {u"hsla_elevation_l", kColorMapHslaElevationL},
      {u"rgb_elevation", kColorMapRgbElevation},
      {u"rgba_elevation", kColorMapRgbaElevation},
      {u"rgb", kColorMapRgbList},
      {u"rgba", kColorMapRgbList},
      {u"hsl", kColorMapHslList},
      {u"hsla", kColorMapHslList},
  };
  const auto *form = std::find_if(std::begin(kForms), std::end(kForms),
                                  [&](const auto &f) { return word == f.word; });
  if (form == std::end(kForms))
    return;
  m_kind = form->kind;
  if (m_kind == kColorMapRgbList || m_kind == kColorMapHslList) {
    m_stops.clear();
    int at = 0;
    // A negative position, not an empty piece, ends the loop, so the ';' after the last stop adds
    // no further one.
    for (CString piece = text.Tokenize(u";", at); at >= 0; piece = text.Tokenize(u";", at)) {
      piece.Trim();
      auto stop = std::make_unique<ColorStop>();
      if (m_kind == kColorMapRgbList)
        stop->ParseRgb(piece);
      else
        stop->ParseHsl(piece);
      // A piece that fails to parse is still added: it keeps its place in the spacing of the stops
      // and shows as opaque black.
      m_stops.push_back(std::move(stop));
    }
    return;
  }
  ReadRanges(text, pos);
}

void ContourColorMap::ReadRanges(const CString &text, int pos) {
  const bool withAlpha = m_kind == kColorMapHslaElevationR || m_kind == kColorMapHslaElevationL ||
                         m_kind == kColorMapRgbaElevation;
  CString start[4], end[4];
  const int count = withAlpha ? 4 : 3;
  for (int i = 0; i < count; ++i) {
    if (!SplitRange(text.Tokenize(kSeparators, pos), start[i], end[i])) {
      // m_kind already names the new form, so ranges from an earlier Build must not survive under
      // it.
      m_first = m_alpha = {};
      m_second = m_third = {};
      return;
    }
  }
  m_first = {qm::ReadLong(start[0]), qm::ReadLong(end[0])};
  m_second = {static_cast<float>(qm::ReadDouble(start[1])),
              static_cast<float>(qm::ReadDouble(end[1]))};
  m_third = {static_cast<float>(qm::ReadDouble(start[2])),
             static_cast<float>(qm::ReadDouble(end[2]))};
  // Without an alpha channel an earlier m_alpha stays in place; GetColor reads it only for the
  // kinds that have alpha.
  if (withAlpha)
    m_alpha = {qm::ReadLong(start[3]), qm::ReadLong(end[3])};
}

RgbaColor ContourColorMap::GetColor(float value, float min, float max) const {
  const float t = max == min ? 0.0f : (value - min) / (max - min);
  switch (m_kind) {
  case kColorMapHslList:
  case kColorMapRgbList: {
    if (m_stops.empty())
      return {};
    const std::int32_t last = static_cast<std::int32_t>(m_stops.size()) - 1;
    // Truncation picks the stop at or below t: with three stops last is 2, so t = 0.49 gives 0.98
    // and stop 0, while t = 0.5 gives stop 1. A t outside 0..1 is held to the end stops by the
    // next line.
    const std::int32_t i = SaturatingInt32(t * static_cast<float>(last));
    return m_stops[i < 0 ? 0 : (i > last ? last : i)]->GetColor();
  }
  case kColorMapHslElevationR:
  case kColorMapHslaElevationR:
  case kColorMapHslElevationL:
  case kColorMapHslaElevationL: {
    const bool upward = m_kind == kColorMapHslElevationR || m_kind == kColorMapHslaElevationR;
    // The span in 64 bits: two 32-bit hues read from a text may lie far apart.
    std::int64_t span = std::int64_t{m_first.end} - m_first.start;
    // The kind fixes which way the hue turns, and a full turn is added when the plain difference
    // runs the other way. Upward 300:0 has the span -300 + 360 = 60, so t = 0.5 gives 330;
    // downward 0:180 has 180 - 360 = -180, so it gives -90. Equal hues stay constant.
    if (upward && m_first.start > m_first.end)
      span += 360;
    else if (!upward && m_first.start < m_first.end)
      span -= 360;
    HslColor hsl{SaturatingInt32(t * static_cast<float>(span) + static_cast<float>(m_first.start)),
                 Lerp(m_second.start, m_second.end, t), Lerp(m_third.start, m_third.end, t), 255};
    // Alpha ranges are written in 0..255 here, unlike the 0..1 of a list stop: 255:0 at t = 0.5
    // gives 127.
    if (m_kind == kColorMapHslaElevationR || m_kind == kColorMapHslaElevationL)
      hsl.alpha = LowByte(SaturatingInt32(
          Lerp(static_cast<float>(m_alpha.start), static_cast<float>(m_alpha.end), t)));
    unsigned char bytes[4];
    HslToRgb(bytes, hsl);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  case kColorMapRgbElevation:
  case kColorMapRgbaElevation: {
    // Interpolates before wrapping, so 0:256 climbs to 255 and falls to 0 at t = 1.
    auto channel = [t](float start, float end) {
      return LowByte(SaturatingInt32(Lerp(start, end, t)));
    };
    RgbaColor color{channel(static_cast<float>(m_first.start), static_cast<float>(m_first.end)),
                    channel(m_second.start, m_second.end), channel(m_third.start, m_third.end),
                    255};
    if (m_kind == kColorMapRgbaElevation)
      color.alpha = channel(static_cast<float>(m_alpha.start), static_cast<float>(m_alpha.end));
    return color;
  }
  default:
    return {};
  }
}
