/*
 * Formats char16_t text in the manner of printf from an array of typed arguments. AppendFormatArgs
 * walks the pattern, ParseSpec turns a conversion into a Spec, and AppendConversion hands it with
 * the next argument to a helper for that kind of value. The helpers return false before they
 * append anything, so the walker can copy the conversion's own text in place of a result.
 * FormatChecked is the strict entry: it demands exactly one conversion that fits the given value,
 * then runs the same walker. Plain numbers go through std::to_chars, the others through snprintf
 * under the "C" locale.
 */
#include "platform/Format.h"

#include "platform/String.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

namespace qm {

namespace {

// Widths and precisions beyond this give the conversion text back instead of huge output.
constexpr int kMaxFormatField = 10000;
// Patterns from files and users get a much smaller bound.
constexpr int kMaxCheckedField = 128;

// One parsed conversion. begin and end point into the pattern, which must outlive the Spec.
struct Spec {
  const char16_t *begin = nullptr; // the '%'
  const char16_t *end = nullptr;   // one past the conversion character
  bool minus = false, plus = false, space = false, hash = false, zero = false;
  // Set when the number comes from the arguments; AppendFormatArgs then fills width or precision
  // before the value is converted.
  bool widthStar = false, precisionStar = false;
  // Shared by width and precision: one oversized number is enough to have the whole conversion
  // rejected.
  bool tooLarge = false;
  // -1 means the pattern gave none. For precision that differs from 0: "%.f" has precision 0, "%f"
  // has -1 and gets the default of 6.
  int width = -1;
  int precision = -1;
  char16_t conversion = 0;
};

bool IsIntegerConversion(char16_t c) {
  return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o';
}

bool IsFloatConversion(char16_t c) {
  return c == u'f' || c == u'F' || c == u'e' || c == u'E' || c == u'g' || c == u'G' || c == u'a' ||
         c == u'A';
}

// 'n' is absent, so "%n" is treated as an unknown conversion and nothing is ever written through
// an argument.
bool IsKnownConversion(char16_t c) {
  return IsIntegerConversion(c) || IsFloatConversion(c) || c == u'c' || c == u's' || c == u'p' ||
         c == u'%';
}

// Advances p past all the digits even after the limit is exceeded, so parsing resumes at the right
// character. Accumulation stops at the first value above kMaxFormatField, which keeps n from
// overflowing. No digits at all gives 0.
int ReadNumber(const char16_t *&p, bool &tooLarge) {
  int n = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    if (!tooLarge)
      n = n * 10 + (*p - u'0');
    if (n > kMaxFormatField)
      tooLarge = true;
  }
  return n;
}

// Parses the conversion that starts at p ('%'). False when the pattern ends inside it.
bool ParseSpec(const char16_t *p, Spec &spec) {
  spec = Spec{};
  spec.begin = p++;
  // Flags may come in any order and repeat. A leading '0' is consumed here, so "%08d" yields the
  // zero flag and then width 8.
  for (;; ++p) {
    if (*p == u'-')
      spec.minus = true;
    else if (*p == u'+')
      spec.plus = true;
    else if (*p == u' ')
      spec.space = true;
    else if (*p == u'#')
      spec.hash = true;
    else if (*p == u'0')
      spec.zero = true;
    else
      break;
  }
  if (*p == u'*') {
    spec.widthStar = true;
    ++p;
  } else if (*p >= u'1' && *p <= u'9') {
    spec.width = ReadNumber(p, spec.tooLarge);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      spec.precisionStar = true;
      ++p;
    } else {
      spec.precision = ReadNumber(p, spec.tooLarge);
    }
  }
  // Length modifiers are read and ignored: the argument's own type decides.
  for (;;) {
    if (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'j' || *p == u'z' || *p == u't' ||
        *p == u'w') {
      ++p;
    } else if (*p == u'I') {
      ++p;
      // The && chain stops at the first mismatch, so a pattern ending right after 'I' is not read
      // past its terminator.
      if ((p[0] == u'6' && p[1] == u'4') || (p[0] == u'3' && p[1] == u'2'))
        p += 2;
    } else {
      break;
    }
  }
  // Reached by patterns such as "50%" or "%-5l"; spec.end is still null then, so callers must not
  // use it.
  if (*p == 0)
    return false;
  spec.conversion = *p++;
  spec.end = p;
  return true;
}

// Created once on first use and kept for the life of the process, since creating a locale for each
// number would be wasteful.
locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
  return loc;
}

// Widens each char to one char16_t, which is right for ASCII only; number text in the "C" locale
// meets that.
void AppendAscii(CString &out, const char *s, std::size_t n) {
  char16_t wide[128];
  while (n > 0) {
    const std::size_t chunk = std::min(n, std::size(wide));
    std::copy(s, s + chunk, wide);
    out.Append(wide, static_cast<int>(chunk));
    s += chunk;
    n -= chunk;
  }
}

// The printf spec for the C library: at most "%-+ #0" + two 5-digit numbers + "ll" + conversion.
struct NarrowSpec {
  char text[32];
};

// Needs width and precision within kMaxFormatField. The longest result is then 21 bytes: '%', five
// flags, five digits, '.', five digits, "ll", the conversion and the terminator.
NarrowSpec MakeNarrowSpec(const Spec &spec, bool longLong, char conversion) {
  NarrowSpec n;
  char *p = n.text;
  *p++ = '%';
  if (spec.minus)
    *p++ = '-';
  if (spec.plus)
    *p++ = '+';
  if (spec.space)
    *p++ = ' ';
  if (spec.hash)
    *p++ = '#';
  if (spec.zero)
    *p++ = '0';
  char *const limit = n.text + sizeof n.text;
  if (spec.width >= 0)
    p = std::to_chars(p, limit, spec.width).ptr;
  if (spec.precision >= 0) {
    *p++ = '.';
    p = std::to_chars(p, limit, spec.precision).ptr;
  }
  if (longLong) {
    *p++ = 'l';
    *p++ = 'l';
  }
  *p++ = conversion;
  *p = 0;
  return n;
}

// snprintf under the "C" locale of this thread, whatever the process locale says.
template <typename T> void AppendCFormat(CString &out, const NarrowSpec &spec, T value) {
  const locale_t previous = uselocale(CLocale());
  char stack[512];
  const int n = std::snprintf(stack, sizeof stack, spec.text, value);
  // snprintf returns the length it needed without the terminator, so 512 already means the stack
  // text was cut, and the call is repeated with n + 1 bytes.
  if (n >= static_cast<int>(sizeof stack)) {
    std::string large(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(large.data(), large.size(), spec.text, value);
    AppendAscii(out, large.data(), static_cast<std::size_t>(n));
  } else if (n > 0) {
    AppendAscii(out, stack, static_cast<std::size_t>(n));
  }
  // The thread's own locale has to come back, or later code on this thread would keep running
  // under "C".
  uselocale(previous);
}

// Precision is left out on purpose: the integer and floating-point callers treat it differently
// and test it themselves.
bool HasLayout(const Spec &spec) {
  return spec.minus || spec.plus || spec.space || spec.hash || spec.zero || spec.width >= 0;
}

// A count of zero or less is normal: it means no width was given or the text already fills the
// field.
void Pad(CString &out, int count, char16_t fill) {
  if (count > 0)
    out.Append(CString(fill, count));
}

// Text conversions (%s, %c, %p) pad by width; '0' pads with zeros as the Windows runtime does.
void AppendPadded(CString &out, const Spec &spec, const char16_t *s, int length) {
  // Counted in UTF-16 units, so a surrogate pair takes two places. '-' overrides '0': with width
  // 5, "ab" becomes "000ab" under '0' but "ab" and three spaces under '-'.
  const int padding = spec.width - length;
  if (!spec.minus)
    Pad(out, padding, spec.zero ? u'0' : u' ');
  out.Append(s, length);
  if (spec.minus)
    Pad(out, padding, u' ');
}

// The argument's value as the C promotions would pass it: at least int wide.
bool IntegerValue(const FormatArg &arg, bool asSigned, long long &sv, unsigned long long &uv) {
  if (arg.kind != FormatArg::Kind::Signed && arg.kind != FormatArg::Kind::Unsigned &&
      arg.kind != FormatArg::Kind::Char)
    return false;
  const unsigned bytes = std::max<unsigned>(arg.size, sizeof(int));
  // Shifting a 64-bit value by 64 is undefined, so eight bytes get their own case here and below.
  const unsigned long long mask = bytes >= 8 ? ~0ULL : ((1ULL << (bytes * 8)) - 1);
  uv =
      (arg.kind == FormatArg::Kind::Signed ? static_cast<unsigned long long>(arg.i) : arg.u) & mask;
  // Sign-extends from the top bit of the promoted width. A Signed argument of size 1 holding -1
  // gives uv 0xFFFFFFFF, printed by %u as 4294967295; for %d bit 31 is set, the upper half is
  // filled with ones and sv is -1.
  if (asSigned) {
    if (bytes >= 8)
      sv = static_cast<long long>(uv);
    else
      sv = (uv & (1ULL << (bytes * 8 - 1))) ? static_cast<long long>(uv | ~mask)
                                            : static_cast<long long>(uv);
  }
  return true;
}

bool AppendInteger(CString &out, const Spec &spec, const FormatArg &arg) {
  const bool isSigned = spec.conversion == u'd' || spec.conversion == u'i';
  long long sv = 0;
  unsigned long long uv = 0;
  if (!IntegerValue(arg, isSigned, sv, uv))
    return false;
  const char conversion = static_cast<char>(spec.conversion);
  // Without layout or precision the digits need no C library call. 32 bytes are ample: the longest
  // 64-bit text is 22 octal digits.
  if (!HasLayout(spec) && spec.precision < 0) {
    char buf[32];
    const int base = conversion == 'x' || conversion == 'X' ? 16 : (conversion == 'o' ? 8 : 10);
    const auto r = isSigned ? std::to_chars(buf, buf + sizeof buf, sv)
                            : std::to_chars(buf, buf + sizeof buf, uv, base);
    if (conversion == 'X')
      std::transform(buf, r.ptr, buf, [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
    AppendAscii(out, buf, static_cast<std::size_t>(r.ptr - buf));
    return true;
  }
  // The value has been widened to long long, so the spec must carry "ll" whatever length modifier
  // the pattern used.
  if (isSigned)
    AppendCFormat(out, MakeNarrowSpec(spec, true, conversion), sv);
  else
    AppendCFormat(out, MakeNarrowSpec(spec, true, conversion), uv);
  return true;
}

bool AppendDouble(CString &out, const Spec &spec, const FormatArg &arg) {
  if (arg.kind != FormatArg::Kind::Double)
    return false;
  const char conversion = static_cast<char>(spec.conversion);
  const int precision = spec.precision < 0 ? 6 : spec.precision;
  // %a stays out because its default precision is not 6. The limit of 64 keeps the longest fixed
  // result within buf: sign, 309 digits, point and 64 decimals make 375 characters.
  if (!HasLayout(spec) && precision <= 64 && conversion != 'a' && conversion != 'A') {
    // std::to_chars with a precision is defined as printf in the "C" locale, without the cost.
    const char lower = static_cast<char>(conversion | 0x20);
    const std::chars_format format = lower == 'f'   ? std::chars_format::fixed
                                     : lower == 'e' ? std::chars_format::scientific
                                                    : std::chars_format::general;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, arg.d, format, precision);
    if (r.ec == std::errc()) {
      // Upper-case conversions differ only in letters, so 1e+10 becomes 1E+10 and inf becomes INF.
      if (conversion != lower)
        std::transform(buf, r.ptr, buf, [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
      AppendAscii(out, buf, static_cast<std::size_t>(r.ptr - buf));
      return true;
    }
  }
  AppendCFormat(out, MakeNarrowSpec(spec, false, conversion), arg.d);
  return true;
}

bool AppendChar(CString &out, const Spec &spec, const FormatArg &arg) {
  long long sv = 0;
  unsigned long long code = 0;
  // A negative int arrives as a large unsigned value, for instance 0xFFFFFFFF, and is refused by
  // the same upper bound.
  if (!IntegerValue(arg, false, sv, code) || code > 0x10FFFF)
    return false;
  char16_t units[2];
  int count = 0;
  // Splits codes above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving 0xD83D
  // and 0xDE00. Code 0 adds no unit, only padding, so no terminator lands inside the text.
  if (code >= 0x10000) {
    units[count++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    units[count++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else if (code != 0) {
    units[count++] = static_cast<char16_t>(code);
  }
  AppendPadded(out, spec, units, count);
  return true;
}

bool AppendText(CString &out, const Spec &spec, const FormatArg &arg) {
  if (arg.kind != FormatArg::Kind::String)
    return false;
  const char16_t *s = arg.str.data ? arg.str.data : u"(null)";
  std::size_t length = arg.str.data ? arg.str.length : 6;
  // Precision caps the text, "(null)" included: "%.3s" of a null string gives "(nu".
  if (spec.precision >= 0)
    length = std::min(length, static_cast<std::size_t>(spec.precision));
  // Checked before the cast to int, so the length and the padding arithmetic stay in range.
  if (length > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4))
    return false;
  AppendPadded(out, spec, s, static_cast<int>(length));
  return true;
}

bool AppendPointer(CString &out, const Spec &spec, const FormatArg &arg) {
  const void *p = nullptr;
  if (arg.kind == FormatArg::Kind::Pointer)
    p = arg.p;
  else if (arg.kind == FormatArg::Kind::String)
    p = arg.str.data;
  else
    return false;
  char buf[2 * sizeof(void *) + 1];
  std::snprintf(buf, sizeof buf, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  char16_t wide[2 * sizeof(void *)];
  // Copies the 16 digits of an 8-byte pointer without the terminator; 0x1F shows as
  // 000000000000001F. Precision has no effect here.
  std::copy(buf, buf + std::size(wide), wide);
  AppendPadded(out, spec, wide, static_cast<int>(std::size(wide)));
  return true;
}

bool AppendConversion(CString &out, const Spec &spec, const FormatArg &arg) {
  const char16_t c = spec.conversion;
  if (IsIntegerConversion(c))
    return AppendInteger(out, spec, arg);
  if (IsFloatConversion(c))
    return AppendDouble(out, spec, arg);
  if (c == u'c')
    return AppendChar(out, spec, arg);
  if (c == u's')
    return AppendText(out, spec, arg);
  // What remains is 'p', provided the caller has already dealt with '%' and unknown characters.
  return AppendPointer(out, spec, arg);
}

// A '*' argument: an integer within the field bound.
bool StarValue(const FormatArg *arg, int &value) {
  long long sv = 0;
  unsigned long long uv = 0;
  if (!arg || !IntegerValue(*arg, true, sv, uv) || sv > kMaxFormatField || sv < -kMaxFormatField)
    return false;
  value = static_cast<int>(sv);
  return true;
}

CString Reason(const char16_t *text, const Spec *spec) {
  CString r(text);
  if (spec)
    r += CString(u": ") + CString(spec->begin, static_cast<int>(spec->end - spec->begin));
  return r;
}

// Stricter than AppendConversion: a string fits only %s here, and a pointer fits nothing because
// FormatChecked refuses %p.
bool FitsKind(char16_t conversion, FormatArg::Kind kind) {
  switch (kind) {
  case FormatArg::Kind::Signed:
  case FormatArg::Kind::Unsigned:
  case FormatArg::Kind::Char:
    return IsIntegerConversion(conversion) || conversion == u'c';
  case FormatArg::Kind::Double:
    return IsFloatConversion(conversion);
  case FormatArg::Kind::String:
    return conversion == u's';
  case FormatArg::Kind::Pointer:
    return false;
  }
  return false;
}

} // namespace

// A null s is accepted with length 0; AppendText later shows it as "(null)".
FormatArg::FormatArg(const char16_t *s) noexcept
    : kind(Kind::String), size(0), str{s, s ? std::char_traits<char16_t>::length(s) : 0} {}

// Appends to what out already holds. Surplus arguments are ignored, and a conversion without one
// is copied as written: "%d %d" with the single argument 5 gives "5 %d".
void AppendFormatArgs(CString &out, const char16_t *fmt, const FormatArg *args, std::size_t count) {
  if (!fmt)
    return;
  const std::size_t estimate = std::char_traits<char16_t>::length(fmt) + 16 * count;
  if (estimate < static_cast<std::size_t>(kMaxFormatField))
    out.Preallocate(out.GetLength() + static_cast<int>(estimate));
  std::size_t next = 0;
  // Arguments are used strictly in order: '*' width, '*' precision, then the value.
  const auto take = [&]() -> const FormatArg * { return next < count ? &args[next++] : nullptr; };
  const char16_t *p = fmt;
  while (*p) {
    const char16_t *literal = p;
    while (*p && *p != u'%')
      ++p;
    out.Append(literal, static_cast<int>(p - literal));
    if (!*p)
      break;
    Spec spec;
    if (!ParseSpec(p, spec)) { // the pattern ends inside the conversion
      out.Append(p);
      break;
    }
    p = spec.end;
    if (spec.conversion == u'%') {
      out.AppendChar(u'%');
      continue;
    }
    // Unknown conversions are copied through without using an argument, so the following ones keep
    // their places.
    if (!IsKnownConversion(spec.conversion)) {
      out.Append(spec.begin, static_cast<int>(spec.end - spec.begin));
      continue;
    }
    bool ok = !spec.tooLarge;
    if (spec.widthStar) {
      int width = 0;
      // take() stands before "&& ok" so that the argument is consumed even if the conversion has
      // already failed; otherwise later conversions would read the wrong ones.
      ok = StarValue(take(), width) && ok;
      // As in C, a negative '*' width means left-aligned: -5 acts like "%-5d". A negative '*'
      // precision counts as none given.
      if (width < 0) {
        spec.minus = true;
        width = -width;
      }
      spec.width = width;
    }
    if (spec.precisionStar) {
      int precision = 0;
      ok = StarValue(take(), precision) && ok;
      spec.precision = precision < 0 ? -1 : precision;
    }
    const FormatArg *arg = take();
    if (!ok || !arg || !AppendConversion(out, spec, *arg))
      out.Append(spec.begin, static_cast<int>(spec.end - spec.begin));
  }
}

// On refusal out is left unchanged and reason, if given, receives the cause; on success reason is
// not touched.
bool FormatChecked(CString &out, const char16_t *pattern, const FormatArg &value, CString *reason) {
  const auto refuse = [reason](const char16_t *text, const Spec *spec) {
    if (reason)
      *reason = Reason(text, spec);
    return false;
  };
  if (!pattern)
    return refuse(u"no pattern", nullptr);
  int conversions = 0;
  Spec found;
  for (const char16_t *p = pattern; *p;) {
    if (*p != u'%') {
      ++p;
      continue;
    }
    Spec spec;
    if (!ParseSpec(p, spec))
      return refuse(u"incomplete conversion at the end of the pattern", nullptr);
    p = spec.end;
    if (spec.conversion == u'%') {
      // Only a bare "%%" passes; forms such as "%5%" are refused, although AppendFormatArgs would
      // print them as '%'.
      if (spec.end - spec.begin != 2)
        return refuse(u"malformed %%", &spec);
      continue;
    }
    if (!IsKnownConversion(spec.conversion) || spec.conversion == u'p')
      return refuse(u"unsupported conversion", &spec);
    if (spec.widthStar || spec.precisionStar)
      return refuse(u"'*' is not allowed", &spec);
    if (spec.tooLarge || spec.width > kMaxCheckedField || spec.precision > kMaxCheckedField)
      return refuse(u"width or precision too large", &spec);
    if (++conversions > 1)
      return refuse(u"more than one conversion", &spec);
    if (!FitsKind(spec.conversion, value.kind))
      return refuse(u"conversion does not fit the value's type", &spec);
    found = spec;
  }
  if (conversions == 0)
    return refuse(u"the pattern has no conversion", nullptr);
  // AppendFormatArgs would answer a bad character code by copying the conversion text, not by
  // failing, so the range has to be tested beforehand.
  if (found.conversion == u'c') {
    long long sv = 0;
    unsigned long long code = 0;
    if (!IntegerValue(value, false, sv, code) || code > 0x10FFFF)
      return refuse(u"value out of range for a character", &found);
  }
  // Built in a separate string, so out is replaced only once the result is complete.
  CString result;
  AppendFormatArgs(result, pattern, &value, 1);
  out = std::move(result);
  return true;
}

} // namespace qm
