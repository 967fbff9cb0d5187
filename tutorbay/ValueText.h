#pragma once
// The instructor station's own value formatters and setters: the texts it shows and stores for
// a variable's value, and the storing of a text into a value by its data-type code. Numbers are
// read and written with the user locale's decimal separator, read once; the process's C locale
// is left alone, as it belongs to the main program.
#include "platform/String.h"

#include <cstdint>
#include <vector>

namespace tutorbay {

// The decimal separator of the named locale ("" the user's), '.' when it has none.
char ReadDecimalSeparator(const char *localeName);
// The separator every formatter and reader uses: the user's, read on first use.
char DecimalSeparator();
// Replaces the separator in use (the window tests of both radixes).
void SetDecimalSeparator(char separator);

// printf-style "%g" / "%f" of the number with the separator in use.
CString FormatNumber(const char *pattern, double value);
// The leading number of the text as the C reader takes it (0 when there is none), with the
// separator in use as its decimal point.
double ReadNumber(const CString &text);
// Leading digits as an integer (0 when none), as the C runtime's integer reader.
long long ReadInteger(const CString &text);
// A count of seconds as ReadInteger reads it, held to the range of int so that a longer text
// does not wrap.
int ReadSeconds(const CString &text);

// Element 0 of the value: int and short kinds "%d", float and double "%g", bool "TRUE" or
// "FALSE", string "%s", char kinds "%c", long "%ld", long long "%lld"; other codes empty.
CString FormatElementValue(const void *value, int code);
// As FormatElementValue at value + offset; the pointer kinds 28 to 34 are followed (empty when
// null), 27 gives the stored pointer as "%lld". Null value: empty.
CString FormatValueAtOffset(const void *value, std::size_t offset, int code);
// Stores the text by the code: integers by leading digits, floats by the number reader, bool
// true for "1", "TRUE", "true", strings whole, char kinds one character (or cut to the array
// size the dimensions give). False, nothing stored, for other codes.
bool ParseElementValue(void *value, int code, const CString &text,
                       const std::vector<std::int32_t> &dimensions = {});

// The pointed-at base kind of a pointer kind 28 to 34 (int, float, double, bool, short, long,
// long long); -1 for other codes.
int PointerBaseCode(int code);

} // namespace tutorbay
