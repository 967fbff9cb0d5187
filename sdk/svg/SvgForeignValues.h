#pragma once
// Values of drawings made by other tools, read as SVG and CSS read them and given in the forms
// the page's own readers take: colours, lengths with units, CSS transforms and declarations.
// Stateless.
#include "platform/String.h"

#include <optional>
#include <vector>

struct ForeignDeclaration {
  CString name;
  CString value;
  bool important = false;
};

// The name:value pairs of a declaration block in text order: cut at ';' outside parentheses,
// the name at the first ':', both trimmed, a closing "!important" taken off the value and noted;
// pairs without a name or value are left out.
std::vector<ForeignDeclaration> ForeignDeclarations(const CString &text);

// A colour text the page's colour reader would read otherwise than SVG: rgb() and rgba() with
// percentages, fractions or values beyond 0..255 (held to the range), hsl() and hsla(), and
// "#rgba" and "#rrggbbaa", and the names whose SVG colour differs from the page's colour table.
// Given as "rgb(r,g,b)", or "rgba(r,g,b,a)" with an alpha below 1; nothing for every other text,
// which reads as it is.
std::optional<CString> ForeignColorText(const CString &text);

// An opacity of 0..1 from a number or a percentage, held to the range; nothing for a text that
// is neither.
std::optional<double> ForeignOpacity(const CString &text);

// True for "currentColor" in any case.
bool IsCurrentColorText(const CString &text);

// A length in CSS pixels: a number alone or with px, pt, pc, mm, cm, in, em (fontSize) or ex
// (half of it). Nothing for a percentage, an unknown unit or a text that is no number.
std::optional<double> ForeignLength(const CString &text, double fontSize);

// A transform list with the units CSS writes (px, deg) left out, for the SVG list reader.
CString ForeignTransformText(const CString &text);
