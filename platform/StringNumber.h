#pragma once
// Numbers read from and written as UTF-16 text, independent of the process locale ('.' is
// always the decimal point). Reading follows the C library: leading white space is skipped,
// the longest leading number is read and the rest ignored; no number gives 0. When end is
// given it receives the position after the number (s itself when there was none).
#include "platform/Export.h"
#include "platform/String.h"

#include <cstdint>

namespace qm {

// Like strtod: decimal, hexadecimal ("0x1.8p3"), "inf", "infinity", "nan"; beyond the double
// range gives +-inf (or 0 for underflow).
QM_EXPORT double ReadDouble(const char16_t *s, const char16_t **end = nullptr);
// Like strtoll with base 0 (prefix decides: "0x" hex, "0" octal) or 2..36; clamped to the
// range. An invalid base reads nothing.
QM_EXPORT std::int64_t ReadInt64(const char16_t *s, const char16_t **end = nullptr, int base = 10);
// Like strtoull: a leading '-' negates modulo 2^64; beyond the range gives the maximum.
QM_EXPORT std::uint64_t ReadUInt64(const char16_t *s, const char16_t **end = nullptr,
                                   int base = 10);
// The 32-bit forms, as wcstol / wcstoul with a 32-bit long.
QM_EXPORT std::int32_t ReadLong(const char16_t *s, const char16_t **end = nullptr, int base = 10);
QM_EXPORT std::uint32_t ReadULong(const char16_t *s, const char16_t **end = nullptr, int base = 10);
// Like _wtoi / _wtof: base 10, no end position.
QM_EXPORT int ReadInt(const char16_t *s);
QM_EXPORT double ReadFloat(const char16_t *s);

// "%.*g" of value (precision 6 gives what "%g" gives).
QM_EXPORT CString DoubleToText(double value, int precision = 6);
// The shortest text that reads back as exactly value ("0.1", "1e+100", "inf", "nan").
QM_EXPORT CString DoubleToShortestText(double value);

} // namespace qm
