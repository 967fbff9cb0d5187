#pragma once
// Pieces shared by the trend chart family and the contour chart: colours and enumerations held
// as text beside their value (a holder of the text's address may rewrite it, and the value
// follows at the next read), the table through which the simple attributes are read, described
// and named, and the number texts of their saved forms.
#include "platform/String.h"
#include "sdk/svg/SvgColorText.h"
#include "sdk/svg/SvgFieldTable.h"

#include <initializer_list>
#include <string_view>
#include <variant>

struct VariableStruct;

// Position codes shared by the trend's title, legend, axes and renderer.
inline constexpr int kTrendPositionLeft = 0;
inline constexpr int kTrendPositionRight = 2;
inline constexpr int kTrendPositionTop = 3;
inline constexpr int kTrendPositionBottom = 5;
inline constexpr int kTrendPositionLeftTop = 8;
inline constexpr int kTrendPositionRightTop = 9;
inline constexpr int kTrendPositionDefault = 10;
inline constexpr int kTrendPositionCustom = 6785;

// A colour attribute of the chart family, held like every node colour.
using TrendColor = SvgColorText;

// The text of an enumeration that a holder of the text's address may rewrite, and the text as
// it was last mapped to its code.
struct TrendCodeText {
  CString text;
  CString parsed;

  // True, remembering the text, when it changed since the last call.
  bool Changed();
};

// One simple attribute of a node: the name SetAttribute reads (null: not read), the name
// GetAttribute answers (null: not answered), the member, and its present flag (null: none).
// A bool is read from the two words given; a colour through TrendColor::Read and answered as
// its text.
struct TrendField {
  const char16_t *attribute;
  const char16_t *key;
  SvgFieldMember value;
  bool *present = nullptr;
  const char16_t *trueWord = u"on";
  const char16_t *falseWord = u"off";
};

// Reads value into the field whose attribute is name: a number (leading decimal number, 0 when
// none), an integer, one of the two words of a bool (any other word changes nothing), a text or
// a colour; the present flag is set whenever the member is written. False when no field has
// that attribute name.
bool SetTrendField(std::initializer_list<TrendField> fields, std::u16string_view name,
                   const char16_t *value);
// Points var at the member of the field whose key is name (float 1, double 2, int 0, bool 3,
// text and colour text 4) and writes its value text. False, leaving var alone, when no field has
// that key.
bool DescribeTrendField(std::initializer_list<TrendField> fields, std::u16string_view name,
                        VariableStruct *var);

// The value formatted with a number pattern ("%f", "%4.1f", "%d").
CString TrendNumberText(const char16_t *format, double value);
CString TrendNumberText(const char16_t *format, int value);
// "rgb(r,g,b)" of the colour's current bytes.
CString TrendColorText(TrendColor &color);

// Stores a value with its present flag, as every setter of the trend family does.
template <typename T> void StoreTrendValue(T &field, bool &flag, T value, bool present) {
  field = value;
  flag = present;
}

// The saved word of a font style code: "italic" 1, "oblique" 2, "normal" for any other.
const char16_t *TrendFontStyleWord(int code);
