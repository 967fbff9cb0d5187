#pragma once
// Keyword attributes of page elements turned into their codes. Every comparison is exact
// (case-sensitive, whole text, no trimming); a text outside a table gives the table's default.
// The Match functions say instead whether the text is a keyword, for callers that leave a
// property untouched otherwise.
#include "platform/Export.h"
#include "platform/String.h"

#include <optional>

// "none" 0, "rect" 1, "horizontal" 2, "vertical" 3, "cross" 4, "slash" 5, "back-slash" 6,
// "circle" 7, "triangle" 8; default 0.
int ParsePatternBrushType(const CString &text);
// The keyword of a pattern brush code; an empty text for codes outside 0 to 8.
QM_EXPORT CString PatternBrushTypeToString(int code);

// "none" 0, "arrow" 1, "line arrow" 2, "stealth arrow" 3, "diamond" 4, "circle" 5; default 0.
int ParseArrowType(const CString &text);
// "large1" 1 .. "large3" 3, "medium1" 4 .. "medium3" 6, "small1" 7 .. "small3" 9; default 5.
int ParseArrowSpan(const CString &text);
// "normal" 0, "italic" 1, "oblique" 2; default 0.
int ParseFontStyle(const CString &text);
// "start" 0, "middle" 1, "end" 2; default 0.
int ParseTextAnchor(const CString &text);

// Pen end-cap flags: "butt" 0x200, "round" 0, "square" 0x100; default 0x200.
inline constexpr int kLineCapFlat = 0x200;
inline constexpr int kLineCapRound = 0x0;
inline constexpr int kLineCapSquare = 0x100;
int ParseLineCap(const CString &text);
// Pen join flags: "miter" 0x2000, "round" 0, "bevel" 0x1000; default 0x2000.
inline constexpr int kLineJoinMiter = 0x2000;
inline constexpr int kLineJoinRound = 0x0;
inline constexpr int kLineJoinBevel = 0x1000;
int ParseLineJoin(const CString &text);

std::optional<int> MatchFontStyle(const CString &text);
std::optional<int> MatchTextAnchor(const CString &text);
std::optional<int> MatchLineCap(const CString &text);
std::optional<int> MatchLineJoin(const CString &text);
