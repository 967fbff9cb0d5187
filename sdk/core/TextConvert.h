#pragma once
// Conversions between the system's UTF-16 text and 8-bit text for C library calls, the script
// engines, SQLite and web replies. The system's 8-bit ("ANSI") code page is UTF-8.
#include "platform/String.h"

#include <string>

// A new NUL-terminated 8-bit buffer of the text; the caller releases it with delete[].
char *WideToAnsi(const CString &text);
// The text of a NUL-terminated 8-bit buffer; null gives the empty text.
CString AnsiToWide(const char *text);
// A new NUL-terminated UTF-8 buffer of the text (a surrogate pair is one 4-byte sequence);
// the caller releases it with delete[].
char *WideToUtf8(const CString &text);
// The text of a NUL-terminated UTF-8 buffer; null gives the empty text.
CString Utf8ToWide(const char *text);
// A new UTF-8 buffer from the C heap (release with free); null for a null input or when
// memory is exhausted.
char *AnsiToUtf8(const char *text);
// The text as a standard 8-bit string.
std::string CStringToStdString(const CString &text);
// The variable path cut before its first '.' and then its first '[' (each only when not the
// first character): a.b and a[2].b give a, x[3] gives x.
CString GetVariableBaseName(const CString &path);
