/*
 * Reads colours, opacities, lengths, transforms and declaration blocks as CSS writes them and
 * gives back numbers or simpler texts. Trimmed and NumberAndUnit are the base of the number
 * readers, and the colour readers end in ColorText, which settles the form of the result. A value
 * that cannot be read comes back as an empty optional, not as a default. The helpers pass views
 * into the caller's text, so that text has to outlive them.
 */
#include "sdk/svg/SvgForeignValues.h"

#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Gives a view into the same text; a text of blanks alone becomes empty.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The sizes are compared first, which keeps std::equal from reading past the end of b.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           // Folds the letters A to Z alone, which is enough for CSS keywords: 'G' (71) becomes
           // 103, the code of 'g'.
           const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
           return lower(x) == lower(y);
         });
}

// A number at the start of text and what follows it; nothing without a number.
std::optional<std::pair<double, std::u16string_view>> NumberAndUnit(std::u16string_view text) {
  // The view may be cut out of a longer text, so the number is read from a string holding just
  // this part and cannot run on into what follows.
  const CString held(Trimmed(text));
  const char16_t *start = held.GetString();
  const char16_t *end = start;
  const double value = qm::ReadDouble(start, &end);
  // An end that has not moved means no number was there, as in "em". Infinite values are refused
  // too, so callers reckon with finite numbers only.
  if (end == start || !std::isfinite(value))
    return std::nullopt;
  // The unit is a view into the text given, at the same offset.
  const std::u16string_view trimmed = Trimmed(text);
  // Blanks between number and unit go as well: " 40 % " gives 40 and "%".
  return std::pair{value, Trimmed(trimmed.substr(std::size_t(end - start)))};
}

// The arguments of a functional notation "name(a, b c / d)": split at commas, blanks and
// slashes; nothing when the text is not of that name.
std::optional<std::vector<std::u16string_view>> FunctionArguments(std::u16string_view text,
                                                                  std::u16string_view name) {
  text = Trimmed(text);
  // The two extra characters are the parentheses; the length test also has to come before the name
  // is compared.
  if (text.size() < name.size() + 2 || !EqualsNoCase(text.substr(0, name.size()), name))
    return std::nullopt;
  std::u16string_view rest = Trimmed(text.substr(name.size()));
  // This also tells "rgba(" from "rgb(": asked for "rgb", the rest of "rgba(1,2,3)" starts with
  // 'a' and is turned down.
  if (rest.size() < 2 || rest.front() != u'(' || rest.back() != u')')
    return std::nullopt;
  rest = rest.substr(1, rest.size() - 2);
  std::vector<std::u16string_view> arguments;
  std::size_t at = 0;
  while (at < rest.size()) {
    const std::size_t stop = rest.find_first_of(u", \t\r\n/", at);
    const std::size_t end = stop == std::u16string_view::npos ? rest.size() : stop;
    // Empty stretches between separators are skipped, so "0 0 255 / 25%" gives four arguments
    // although blanks surround the slash.
    if (end > at)
      arguments.push_back(rest.substr(at, end - at));
    at = end + 1;
  }
  return arguments;
}

// A channel of 0..255 from a number or a percentage, rounded and held to the range.
std::optional<int> ChannelOf(std::u16string_view text) {
  const auto number = NumberAndUnit(text);
  if (!number || !(number->second.empty() || number->second == u"%"))
    return std::nullopt;
  // 82.75% becomes 82.75 * 255 / 100 = 211.01, so 211; 10% becomes 25.5 and rounds up to 26.
  const double value = number->second == u"%" ? number->first * 255 / 100 : number->first;
  // Held to the range before rounding, so a huge number cannot overflow the int: 300 gives 255,
  // -20 gives 0 and 127.6 gives 128.
  return int(std::lround(std::clamp(value, 0.0, 255.0)));
}

// An alpha of 0..1 from a number or a percentage.
std::optional<double> AlphaOf(std::u16string_view text) {
  const auto number = NumberAndUnit(text);
  if (!number || !(number->second.empty() || number->second == u"%"))
    return std::nullopt;
  return std::clamp(number->second == u"%" ? number->first / 100 : number->first, 0.0, 1.0);
}

// An alpha of 1 or more is left out of the text. Below 1 it is written shortened: 136 / 255 shows
// as 0.5333.
CString ColorText(const int rgb[3], double alpha) {
  CString text;
  if (alpha < 1)
    text.Format(u"rgba(%d,%d,%d,%s)", rgb[0], rgb[1], rgb[2], qm::DoubleToText(alpha, 4));
  else
    text.Format(u"rgb(%d,%d,%d)", rgb[0], rgb[1], rgb[2]);
  return text;
}

// The colour of the channels with the alpha of the fourth argument, when there is one.
std::optional<CString> WithAlpha(const int rgb[3],
                                 const std::vector<std::u16string_view> &arguments) {
  // The rgb and hsl readers share this, so "rgb(0 0 255 / 25%)" gets its alpha just as rgba()
  // does. Without a fourth argument the colour is opaque; with one that cannot be read there is no
  // colour at all.
  if (arguments.size() < 4)
    return ColorText(rgb, 1);
  const auto alpha = AlphaOf(arguments[3]);
  if (!alpha)
    return std::nullopt;
  return ColorText(rgb, *alpha);
}

std::optional<CString> HslText(const std::vector<std::u16string_view> &arguments) {
  if (arguments.size() < 3)
    return std::nullopt;
  const auto hue = NumberAndUnit(arguments[0]);
  const auto saturation = NumberAndUnit(arguments[1]);
  const auto lightness = NumberAndUnit(arguments[2]);
  if (!hue || !saturation || !lightness)
    return std::nullopt;
  // The hue in turns, brought into 0..1 for the channel function.
  const double turns = hue->first / 360;
  // Taking off the floor wraps negative hues too: -120 degrees is -1/3 turn, less the floor of -1
  // gives 2/3, which is blue.
  const float h = float(turns - std::floor(turns));
  const float s = float(std::clamp(saturation->first / 100, 0.0, 1.0));
  const float l = float(std::clamp(lightness->first / 100, 0.0, 1.0));
  // q and p are the highest and lowest channel values. For hsl(30 80% 60%) q is 0.6 + 0.8 - 0.48 =
  // 0.92 and p is 1.2 - 0.92 = 0.28, giving 235 for red and 71 for blue, with green between them
  // at 153.
  const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
  const float p = 2 * l - q;
  // Red and blue lie a third of a turn either side of the hue, so HueToRgbChannel is handed values
  // from about -1/3 to 4/3 and has to accept them.
  const float channels[3] = {HueToRgbChannel(p, q, h + 1.0f / 3), HueToRgbChannel(p, q, h),
                             HueToRgbChannel(p, q, h - 1.0f / 3)};
  int rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] = int(std::lround(std::clamp(channels[i], 0.0f, 1.0f) * 255));
  return WithAlpha(rgb, arguments);
}

std::optional<CString> RgbText(const std::vector<std::u16string_view> &arguments) {
  if (arguments.size() < 3)
    return std::nullopt;
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    // One channel that does not read, such as "1px", refuses the whole colour.
    const auto channel = ChannelOf(arguments[i]);
    if (!channel)
      return std::nullopt;
    rgb[i] = *channel;
  }
  return WithAlpha(rgb, arguments);
}

// "#rgba" and "#rrggbbaa", which the page's colour reader does not know; nothing for any other
// text.
std::optional<CString> HexAlphaText(std::u16string_view text) {
  // The size is tested first, so front() is not called on an empty text. "#f80" and "#rrggbb" have
  // other sizes and fall out here.
  if ((text.size() != 5 && text.size() != 9) || text.front() != u'#')
    return std::nullopt;
  const auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9')
      return c - u'0';
    if (c >= u'a' && c <= u'f')
      return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
      return c - u'A' + 10;
    return -1;
  };
  const bool shortForm = text.size() == 5;
  int channels[4];
  for (int i = 0; i < 4; ++i) {
    // In the short form both halves come from the same digit: '8' gives 8 * 16 + 8 = 136. In the
    // long form channel i starts at 1 + 2 * i, so the alpha of "#11223380" is read at 7 and 8 and
    // gives 128.
    const int high = digit(text[1 + (shortForm ? i : 2 * i)]);
    const int low = digit(text[shortForm ? 1 + i : 2 + 2 * i]);
    if (high < 0 || low < 0)
      return std::nullopt;
    channels[i] = high * 16 + low;
  }
  return ColorText(channels, channels[3] / 255.0);
}

// The names SVG gives other colours than the page's colour table.
constexpr struct {
  std::u16string_view name;
  int rgb[3];
} kSvgNames[] = {{u"gray", {128, 128, 128}},
                 {u"grey", {128, 128, 128}},
                 {u"green", {0, 128, 0}},
                 {u"maroon", {128, 0, 0}},
                 {u"purple", {128, 0, 128}}};

} // namespace

std::vector<ForeignDeclaration> ForeignDeclarations(const CString &text) {
  std::vector<ForeignDeclaration> declarations;
  const std::u16string_view all = text.View();
  std::size_t start = 0;
  int depth = 0;
  // Goes one step past the end, where a ';' is supplied, so that a last declaration without its
  // own ';' is closed by the same code.
  for (std::size_t at = 0; at <= all.size(); ++at) {
    const char16_t c = at < all.size() ? all[at] : u';';
    // A ')' with nothing open leaves the depth at 0; below 0, a later '(' would no longer shield
    // the ';' inside it.
    if (c == u'(')
      ++depth;
    else if (c == u')' && depth > 0)
      --depth;
    // Inside parentheses a ';' belongs to the value, as in "translate(1px; 2px)". The end of the
    // text cuts even when a '(' was left open.
    if (c != u';' || (depth > 0 && at < all.size()))
      continue;
    const std::u16string_view piece = all.substr(start, at - start);
    start = at + 1;
    // Only the first ':' splits, so "a:b:c" is the name "a" with the value "b:c".
    const std::size_t colon = piece.find(u':');
    if (colon == std::u16string_view::npos)
      continue;
    const std::u16string_view name = Trimmed(piece.substr(0, colon));
    std::u16string_view value = Trimmed(piece.substr(colon + 1));
    bool important = false;
    if (const std::size_t bang = value.find(u'!'); bang != std::u16string_view::npos) {
      // Case and blanks after the '!' do not matter. The value is trimmed once more because "red
      // !important" leaves "red " before the '!'.
      important = EqualsNoCase(Trimmed(value.substr(bang + 1)), u"important");
      value = Trimmed(value.substr(0, bang));
    }
    // Tested after the '!' is cut off, so "fill: !important" counts as having no value.
    if (!name.empty() && !value.empty())
      declarations.push_back({CString(name), CString(value), important});
  }
  return declarations;
}

std::optional<CString> ForeignColorText(const CString &text) {
  const std::u16string_view colour = Trimmed(text.View());
  // A matching function name settles the answer: "rgb(1,2)" gives nothing straight away, without a
  // try at the forms below.
  if (auto arguments = FunctionArguments(colour, u"rgba"))
    return RgbText(*arguments);
  if (auto arguments = FunctionArguments(colour, u"rgb"))
    return RgbText(*arguments);
  if (auto arguments = FunctionArguments(colour, u"hsla"))
    return HslText(*arguments);
  if (auto arguments = FunctionArguments(colour, u"hsl"))
    return HslText(*arguments);
  if (auto hex = HexAlphaText(colour))
    return hex;
  for (const auto &named : kSvgNames)
    if (EqualsNoCase(colour, named.name))
      return ColorText(named.rgb, 1);
  return std::nullopt;
}

std::optional<double> ForeignOpacity(const CString &text) {
  return AlphaOf(text.View());
}

bool IsCurrentColorText(const CString &text) {
  return EqualsNoCase(Trimmed(text.View()), u"currentColor");
}

std::optional<double> ForeignLength(const CString &text, double fontSize) {
  const auto number = NumberAndUnit(text.View());
  if (!number)
    return std::nullopt;
  // Built on each call because em and ex depend on fontSize. The fixed units rest on 96 pixels to
  // the inch, so 72pt is 72 * 96 / 72 = 96.
  const struct {
    std::u16string_view unit;
    double pixels;
  } units[] = {{u"", 1.0},    {u"px", 1.0},         {u"pt", 96.0 / 72.0},
               {u"pc", 16.0}, {u"mm", 96.0 / 25.4}, {u"cm", 96.0 / 2.54},
               {u"in", 96.0}, {u"em", fontSize},    {u"ex", fontSize / 2}};
  // A bare number has the empty unit and counts as pixels. "%" is not in the table, so percentages
  // fall through to nothing.
  for (const auto &known : units)
    if (EqualsNoCase(number->second, known.unit))
      return number->first * known.pixels;
  return std::nullopt;
}

CString ForeignTransformText(const CString &text) {
  std::u16string out(text.View());
  for (const std::u16string_view unit : {u"px", u"deg"}) {
    // After an erase the search goes on from the same place, where the following text has moved
    // up; a match that stays is stepped over, or the loop would find it for ever.
    for (std::size_t at = out.find(unit); at != std::u16string::npos; at = out.find(unit, at)) {
      // Only right after a number: "translate" keeps its letters.
      if (at > 0 && ((out[at - 1] >= u'0' && out[at - 1] <= u'9') || out[at - 1] == u'.'))
        out.erase(at, unit.size());
      else
        at += unit.size();
    }
  }
  return CString(out);
}
