// The formatter with patterns from the input. The first byte picks the value's type, the next
// eight are its bits, the rest (UTF-8, up to a NUL) is the pattern. The pattern goes to the
// type-checked formatter with arguments of every kind, and to the checked formatter with the
// value; where the checked formatter takes a number conversion of an ASCII pattern, its text
// must equal snprintf's for the pattern with the length modifier of the value's C type.
#include "platform/Format.h"
#include "platform/String.h"
#include "tests/fuzz/FuzzInput.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

enum class Type { Int, Unsigned, LongLong, UnsignedLongLong, Double, Char, Text, Count };

// The pattern for snprintf, or empty when it cannot be compared: not ASCII, its conversion not
// a number conversion, or written with a length modifier (which the formatter ignores).
std::string PrintfPattern(const std::string &pattern, Type type) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (static_cast<unsigned char>(c) >= 0x80)
      return {};
    out += c;
    if (c != '%')
      continue;
    std::size_t j = i + 1;
    while (j < pattern.size() && std::strchr("-+ #0123456789.", pattern[j]) != nullptr)
      ++j;
    if (j >= pattern.size())
      return {};
    const char conversion = pattern[j];
    if (conversion == '%') {
      out += pattern.substr(i + 1, j - i);
      i = j;
      continue;
    }
    if (std::strchr("diuxXofFeEgGaA", conversion) == nullptr)
      return {};
    out += pattern.substr(i + 1, j - i - 1);
    if (type == Type::LongLong || type == Type::UnsignedLongLong)
      out += "ll";
    out += conversion;
    i = j;
  }
  return out;
}

template <typename T>
void CompareWithPrintf(const CString &formatted, const std::string &pattern, T value) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  const locale_t previous = uselocale(c);
  const int length = std::snprintf(nullptr, 0, pattern.c_str(), value);
  std::string expected(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, '\0');
  std::snprintf(expected.data(), expected.size(), pattern.c_str(), value);
  uselocale(previous);
  expected.pop_back();
  if (qm::ToUtf8(formatted) != expected) {
    std::fprintf(stderr, "pattern \"%s\": formatter gives \"%s\", snprintf \"%s\"\n",
                 pattern.c_str(), qm::ToUtf8(formatted).c_str(), expected.c_str());
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 9)
    return 0;
  const Type type = static_cast<Type>(data[0] % static_cast<int>(Type::Count));
  std::uint64_t bits;
  std::memcpy(&bits, data + 1, sizeof bits);
  std::string pattern(qm::fuzz::AsText(data + 9, size - 9));
  pattern.resize(std::strlen(pattern.c_str()));
  const CString wide = qm::FromUtf8(pattern);

  const std::int32_t i32 = static_cast<std::int32_t>(bits);
  const std::uint32_t u32 = static_cast<std::uint32_t>(bits);
  const std::int64_t i64 = static_cast<std::int64_t>(bits);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  const char16_t ch = static_cast<char16_t>(bits);
  const CString text = qm::FromUtf8(pattern.substr(0, bits % 32));

  CString loose;
  loose.Format(wide, i32, u32, i64, bits, d, ch, text, &bits, nullptr, u"literal");

  const auto checked = [&](const qm::FormatArg &value, auto native) {
    CString out;
    if (!qm::FormatChecked(out, wide, value))
      return;
    const std::string printfPattern = PrintfPattern(pattern, type);
    if (!printfPattern.empty())
      CompareWithPrintf(out, printfPattern, native);
  };
  switch (type) {
  case Type::Int:
    checked(i32, i32);
    break;
  case Type::Unsigned:
    checked(u32, u32);
    break;
  case Type::LongLong:
    checked(i64, static_cast<long long>(i64));
    break;
  case Type::UnsignedLongLong:
    checked(bits, static_cast<unsigned long long>(bits));
    break;
  case Type::Double:
    checked(d, d);
    break;
  case Type::Char:
    checked(ch, static_cast<int>(ch));
    break;
  default: {
    CString out;
    qm::FormatChecked(out, wide, text);
  }
  }
  return 0;
}
