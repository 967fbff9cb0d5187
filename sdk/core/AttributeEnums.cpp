/*
 * Looks keywords up in small constant tables, one for each attribute, and gives their integer
 * codes. All lookups from text go through one linear search that returns an empty optional for an
 * unknown text; the Parse functions replace that with the attribute's default, while the Match
 * functions pass it on. Pattern brushes can also be turned back from code to keyword.
 */
#include "sdk/core/AttributeEnums.h"

#include <span>
#include <string_view>

namespace {

struct Keyword {
  std::u16string_view text;
  int code;
};

constexpr Keyword kPatternBrushes[] = {{u"none", 0},       {u"rect", 1},   {u"horizontal", 2},
                                       {u"vertical", 3},   {u"cross", 4},  {u"slash", 5},
                                       {u"back-slash", 6}, {u"circle", 7}, {u"triangle", 8}};

constexpr Keyword kArrowTypes[] = {{u"none", 0},          {u"arrow", 1},   {u"line arrow", 2},
                                   {u"stealth arrow", 3}, {u"diamond", 4}, {u"circle", 5}};

// The codes start at 1, so 0 is not a span.
constexpr Keyword kArrowSpans[] = {{u"large1", 1},  {u"large2", 2},  {u"large3", 3},
                                   {u"medium1", 4}, {u"medium2", 5}, {u"medium3", 6},
                                   {u"small1", 7},  {u"small2", 8},  {u"small3", 9}};

constexpr Keyword kFontStyles[] = {{u"normal", 0}, {u"italic", 1}, {u"oblique", 2}};

constexpr Keyword kTextAnchors[] = {{u"start", 0}, {u"middle", 1}, {u"end", 2}};

constexpr Keyword kLineCaps[] = {
    {u"butt", kLineCapFlat}, {u"round", kLineCapRound}, {u"square", kLineCapSquare}};

constexpr Keyword kLineJoins[] = {
    {u"miter", kLineJoinMiter}, {u"round", kLineJoinRound}, {u"bevel", kLineJoinBevel}};

// The table decides the meaning of a text: "circle" is 7 among the pattern brushes but 5 among the
// arrow types.
std::optional<int> Match(std::span<const Keyword> table, const CString &text) {
  for (const Keyword &keyword : table) {
    if (keyword.text == text.View()) {
      return keyword.code;
    }
  }
  return std::nullopt;
}

} // namespace

int ParsePatternBrushType(const CString &text) {
  return Match(kPatternBrushes, text).value_or(0);
}

CString PatternBrushTypeToString(int code) {
  // The code is searched for, not used as an index, so a code such as 9 or -1 simply matches no
  // entry.
  for (const Keyword &keyword : kPatternBrushes) {
    if (keyword.code == code) {
      return CString(keyword.text);
    }
  }
  return CString();
}

int ParseArrowType(const CString &text) {
  return Match(kArrowTypes, text).value_or(0);
}
int ParseArrowSpan(const CString &text) {
  // The default 5 is "medium2", so "Large1" with its capital gives 5 and not 1.
  return Match(kArrowSpans, text).value_or(5);
}
int ParseFontStyle(const CString &text) {
  return MatchFontStyle(text).value_or(0);
}
int ParseTextAnchor(const CString &text) {
  return MatchTextAnchor(text).value_or(0);
}
int ParseLineCap(const CString &text) {
  // The default has to be named here, because 0 is the code of "round".
  return MatchLineCap(text).value_or(kLineCapFlat);
}
int ParseLineJoin(const CString &text) {
  return MatchLineJoin(text).value_or(kLineJoinMiter);
}

// A result of 0 means "normal" was given; an unknown text such as "bold" has no value at all.
std::optional<int> MatchFontStyle(const CString &text) {
  return Match(kFontStyles, text);
}
std::optional<int> MatchTextAnchor(const CString &text) {
  return Match(kTextAnchors, text);
}
std::optional<int> MatchLineCap(const CString &text) {
  return Match(kLineCaps, text);
}
std::optional<int> MatchLineJoin(const CString &text) {
  return Match(kLineJoins, text);
}
