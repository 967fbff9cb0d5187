#pragma once
// Conversions between one typed element in value memory and its text. Addresses may be
// unaligned (packed structures): every element is read and written by copying its bytes.
#include "platform/String.h"

#include <vector>

// Text of element index of an array of code at base: "%d", "%g", "TRUE"/"FALSE", the string,
// "%c" for characters, "%ld", "%lld"; empty for structures, pointers, unknown codes or a null
// base. The index is trusted: the caller checks it against the element count.
CString FormatElementValue(const void *base, int code, int index);
// Stores the text into element index of the array of code at base whose dimension sizes are
// dims (empty for a scalar). Numbers are read as the C library reads them, bools are true only
// for "1", "TRUE" and "true", character arrays take longer texts from the index on and keep
// their last element 0. False, with nothing stored, for codes that hold no text (5 to 7,
// pointers, unknown), a null base or an index outside the array.
bool ParseElementValue(void *base, int code, const CString &text, int index,
                       const std::vector<int> &dims);
// True for the codes whose element text is read as a number or a bool: the bytes such an element
// takes from a text depend on the text alone.
bool IsNumberElementCode(int code);
// Element index of an integer array of fromCode at from stored into element index of the array
// of toCode at to, as parsing the element's text (FormatElementValue) would store it, without
// the text. False, with nothing stored, unless the source code is an integer and the target a
// number or bool; the caller then goes through the text. The index is trusted.
bool ConvertIntegerElement(const void *from, int fromCode, void *to, int toCode, int index);
// ConvertIntegerElement worked out once for a pair of codes, for a pass that converts the same
// pair again and again: Apply stores elements 0 to count - 1 as ConvertIntegerElement would, in
// one loop made for that pair; IsValid is false where it would refuse the pair. The count is
// trusted.
class IntegerConversion {
public:
  IntegerConversion() = default;
  IntegerConversion(int fromCode, int toCode);
  bool IsValid() const { return m_run != nullptr; }
  void Apply(const void *from, void *to, int count) const { m_run(from, to, count); }

private:
  using Run = void (*)(const void *from, void *to, int count);
  Run m_run = nullptr;
};
// Text of the value of code at base + offset, as shown for structure members; pointer codes
// (28 to 34) are followed to their target (empty when null), void* gives the address itself.
CString FormatValueAtOffset(const void *base, int offset, int code);
// The value of code at address formatted with a pattern from a page or a user ("%5.2f",
// "Temp %d C"). The pattern must hold exactly one conversion that fits the value (integers and
// characters: d i u x X o c; reals: f F e E g G a A; bool and string texts: s); otherwise the
// result is empty and reason, when given, says why. A bool byte other than 0 or 1 gives an
// empty text; void* ignores the pattern; pointer codes format their target.
CString FormatValueWithPattern(const void *address, int code, const CString &pattern,
                               CString *reason = nullptr);
// The characters of a char (8 to 10, UTF-8) or wchar_t (11 to 13) array at base + offset up to
// the first zero, reading at most count elements; empty for other codes or a null base.
CString CharArrayToText(const void *base, int offset, int code, int count);
// Stores text into a char or wchar_t array of count elements at base + offset so that
// CharArrayToText gives it back: the text and zeros after it, or, for a text as long as the
// array or longer, the first count elements without a terminator (a char array cuts no UTF-8
// sequence). False, with nothing stored, for other codes or a null base.
bool StoreCharArrayText(void *base, int offset, int code, const CString &text, int count);
