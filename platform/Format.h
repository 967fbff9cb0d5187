#pragma once
// Type-checked formatting: each argument of CString::Format is captured with its real type, so
// a pattern that does not fit its arguments gives a defined text instead of reading garbage.
#include "platform/Export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace qm {

// One argument of a formatting call, as the formatter sees it. Text is borrowed, not copied:
// a FormatArg is meant to live only for the call it is built for.
struct FormatArg {
  enum class Kind : std::uint8_t { Signed, Unsigned, Double, Char, String, Pointer };

  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, char16_t>) FormatArg(T v)
  noexcept : kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), size(sizeof(T)) {
    if constexpr (std::is_signed_v<T>)
      i = v;
    else
      u = v;
  }
  template <typename T>
  requires std::is_enum_v<T> FormatArg(T v)
  noexcept : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  template <typename T>
  requires std::is_floating_point_v<T> FormatArg(T v)
  noexcept : kind(Kind::Double), size(sizeof(double)), d(static_cast<double>(v)) {}
  FormatArg(char16_t c) noexcept : kind(Kind::Char), size(sizeof(char16_t)), u(c) {}
  FormatArg(const char16_t *s) noexcept;
  FormatArg(std::u16string_view s) noexcept
      : kind(Kind::String), size(0), str{s.data(), s.size()} {}
  FormatArg(const std::u16string &s) noexcept
      : kind(Kind::String), size(0), str{s.data(), s.size()} {}
  FormatArg(const CString &s) noexcept; // defined in String.h
  FormatArg(std::nullptr_t) noexcept : kind(Kind::Pointer), size(sizeof(void *)), p(nullptr) {}
  template <typename T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char16_t> &&
           !std::is_same_v<std::remove_cv_t<T>, char>) FormatArg(T *ptr)
  noexcept : kind(Kind::Pointer), size(sizeof(void *)), p(ptr) {}
  template <typename T>
  requires std::is_same_v < std::remove_cv_t<T>,
  char > FormatArg(T *) noexcept : kind(Kind::Pointer), size(0), p(nullptr) {
    static_assert(!std::is_same_v<T, T>, "text is UTF-16: pass u\"...\" or a CString");
  }

  struct Text {
    const char16_t *data;
    std::size_t length;
  };

  Kind kind;
  std::uint8_t size; // bytes of an integer argument (its width decides %u/%x of negatives)
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
    const void *p;
    Text str;
  };
};

// Appends fmt formatted with args to out (Windows printf rules, UTF-16 %s). A conversion whose
// argument is missing or of the wrong kind is copied to out as written (its argument is used up).
QM_EXPORT void AppendFormatArgs(CString &out, const char16_t *fmt, const FormatArg *args,
                                std::size_t count);

// Formats one value with a pattern that came from a file or a user ("%5.2f", "Temp %d C").
// The pattern must hold exactly one conversion fitting the value's kind (numbers: d i u x X o c
// for integers and characters, f F e E g G a A for doubles; s for text), besides literal text
// and "%%", with width and precision of at most 128 and no '*'. On refusal returns false,
// leaves out unchanged and, when reason is given, says why.
QM_EXPORT bool FormatChecked(CString &out, const char16_t *pattern, const FormatArg &value,
                             CString *reason = nullptr);

} // namespace qm
