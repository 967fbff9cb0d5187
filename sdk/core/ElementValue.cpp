/*
 * Reads and writes single typed values in raw memory as text, and converts integers between
 * element types without going through text. The type code drives it all: one switch formats, while
 * NumberKindOf groups the codes by how they are stored and serves both parsing and conversion.
 * Array elements are addressed by index and element size, members by byte offset, and the two
 * views differ for a few types. Character arrays can also be handled as whole strings. The integer
 * conversions pick one typed loop up front and are meant to give what formatting and parsing the
 * number would give.
 */
#include "sdk/core/ElementValue.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/TypedMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Copies the bytes instead of casting the pointer, so the address needs no particular alignment.
template <typename T> T Load(const unsigned char *at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <typename T> void Store(unsigned char *at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

const unsigned char *Bytes(const void *p) {
  return static_cast<const unsigned char *>(p);
}

CString Formatted(const char16_t *pattern, const qm::FormatArg &arg) {
  CString text;
  qm::AppendFormatArgs(text, pattern, &arg, 1);
  return text;
}

// "%c" of a character code; a zero character ends the text, as in a C buffer.
CString CharText(char16_t c) {
  return c == 0 ? CString() : CString(c);
}

CString BoolText(const unsigned char *at) {
  // Only the byte 1 is true; 2 would show as FALSE.
  return CString(Load<std::uint8_t>(at) == 1 ? u"TRUE" : u"FALSE");
}

// Declared ahead because FormatPointer and FormatAt call each other. The recursion ends after one
// step, since no pointer type has another pointer as its target.
CString FormatAt(const unsigned char *at, int code, bool memberRules);

// A pointer element: followed to its target code; void* gives the address as a number.
CString FormatPointer(const unsigned char *at, int code, bool memberRules) {
  const std::int64_t address = Load<std::int64_t>(at);
  // The address is shown without being followed, as there is no target type to read it with.
  if (code == DEF_VOID_PTR)
    return Formatted(u"%lld", address);
  const void *target = Load<const void *>(at);
  return target ? FormatAt(Bytes(target), PointerTargetDataType(code), memberRules) : CString();
}

// The text of the value of code at at. memberRules selects the member view, which shows
// unsigned short as unsigned, reads unsigned wchar_t as one byte and follows pointers.
CString FormatAt(const unsigned char *at, int code, bool memberRules) {
  switch (code) {
  case DEF_INT:
  case DEF_CONST_INT:
  case DEF_UNSIGNED_INT:
  case DEF_LONG:
  case DEF_CONST_LONG:
  case DEF_UNSIGNED_LONG:
    // Unsigned 32-bit codes are printed as signed too, so the bytes FF FF FF FF show as -1.
    return Formatted(u"%d", Load<std::int32_t>(at));
  case DEF_FLOAT:
  case DEF_CONST_FLOAT:
    return Formatted(u"%g", static_cast<double>(Load<float>(at)));
  case DEF_DOUBLE:
  case DEF_CONST_DOUBLE:
    return Formatted(u"%g", Load<double>(at));
  case DEF_BOOL:
    return BoolText(at);
  case DEF_STRING:
    return GetStringSlot(at);
  case DEF_CHAR:
  case DEF_CONST_CHAR:
  case DEF_UNSIGNED_CHAR:
    return CharText(static_cast<char16_t>(Load<std::int8_t>(at)));
  case DEF_UNSIGNED_WCHAR_T:
    if (memberRules)
      return CharText(static_cast<char16_t>(Load<std::int8_t>(at)));
    return CharText(Load<char16_t>(at));
  case DEF_WCHAR_T:
  case DEF_CONST_WCHAR_T:
    return CharText(Load<char16_t>(at));
  case DEF_SHORT:
  case DEF_CONST_SHORT:
    return Formatted(u"%d", Load<std::int16_t>(at));
  case DEF_UNSIGNED_SHORT:
    if (memberRules)
      return Formatted(u"%d", Load<std::uint16_t>(at));
    return Formatted(u"%d", Load<std::int16_t>(at));
  case DEF_LONG_LONG:
  case DEF_CONST_LONG_LONG:
  case DEF_UNSIGNED_LONG_LONG:
    return Formatted(u"%lld", Load<std::int64_t>(at));
  default:
    // Without member rules a pointer gives an empty text and its target is never read.
    if (memberRules && IsPointerDataType(code))
      return FormatPointer(at, code, memberRules);
    return CString();
  }
}

// Stores text into a char or wchar_t array element by element, from index on.
template <typename Unit>
void StoreCharacters(unsigned char *base, int index, int count, const Unit *units, int length) {
  // Clears everything from index to the end first, so no tail of a longer earlier text remains.
  for (int i = index; i < count; ++i)
    Store<Unit>(base + std::int64_t(i) * sizeof(Unit), Unit(0));
  // One element is held back for the closing zero. With count 5 and index 1 there is room for 3,
  // so "abcd" is stored as "abc" in elements 1 to 3 and element 4 stays zero.
  const int room = count - index - 1;
  const int n = length < room ? length : room;
  for (int i = 0; i < n; ++i)
    Store<Unit>(base + std::int64_t(index + i) * sizeof(Unit), units[i]);
}

// Bytes of utf8 that fit in room without cutting a multi-byte sequence.
int WholeSequences(const std::string &utf8, int room) {
  int n = static_cast<int>(utf8.size()) < room ? static_cast<int>(utf8.size()) : room;
  // A byte of the form 10xxxxxx at the cut means that a sequence would be split, so the cut moves
  // back to its lead byte. "aé" is 61 C3 A9; with room for 2 the cut falls on A9, and only "a" is
  // kept.
  while (n > 0 && n < static_cast<int>(utf8.size()) &&
         (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
    --n;
  return n;
}

// How the codes whose text is read as a number or a bool store it.
enum class NumberKind { None, Int32, Int16, Int64, Float, Double, Bool };

// Signed and unsigned codes of one width share a kind because they are stored with the same bits.
// Characters, strings, structures, pointers and unknown codes give None.
NumberKind NumberKindOf(int code) {
  switch (code) {
  case DEF_INT:
  case DEF_CONST_INT:
  case DEF_UNSIGNED_INT:
  case DEF_LONG:
  case DEF_CONST_LONG:
  case DEF_UNSIGNED_LONG:
    return NumberKind::Int32;
  case DEF_SHORT:
  case DEF_CONST_SHORT:
  case DEF_UNSIGNED_SHORT:
    return NumberKind::Int16;
  case DEF_LONG_LONG:
  case DEF_CONST_LONG_LONG:
  case DEF_UNSIGNED_LONG_LONG:
    return NumberKind::Int64;
  case DEF_FLOAT:
  case DEF_CONST_FLOAT:
    return NumberKind::Float;
  case DEF_DOUBLE:
  case DEF_CONST_DOUBLE:
    return NumberKind::Double;
  case DEF_BOOL:
    return NumberKind::Bool;
  default:
    return NumberKind::None;
  }
}

} // namespace

CString FormatElementValue(const void *base, int code, int index) {
  const int size = GetDataTypeSize(code);
  // The size is -1 for structures and unknown codes. The index is not checked, so the caller must
  // keep it within the array.
  if (!base || size <= 0 || IsPointerDataType(code))
    return CString();
  return FormatAt(Bytes(base) + std::int64_t(index) * size, code, false);
}

bool ParseElementValue(void *base, int code, const CString &text, int index,
                       const std::vector<int> &dims) {
  const int size = GetDataTypeSize(code);
  const int count = MultiplyDimensions(dims);
  // A malformed shape has a count of 0, so this refuses every index for it; an empty dims list
  // counts as one element and allows index 0 only.
  if (!base || size <= 0 || IsPointerDataType(code) || index < 0 || index >= count)
    return false;
  unsigned char *bytes = static_cast<unsigned char *>(base);
  unsigned char *at = bytes + std::int64_t(index) * size;
  switch (NumberKindOf(code)) {
  case NumberKind::Int32:
    Store<std::int32_t>(at, qm::ReadLong(text));
    return true;
  case NumberKind::Int16:
    // Keeps the low 16 bits: 70000 is stored as 4464, and 65535 reads back as -1 where the element
    // is shown as signed.
    Store<std::uint16_t>(at, static_cast<std::uint16_t>(qm::ReadLong(text)));
    return true;
  case NumberKind::Int64:
    Store<std::int64_t>(at, qm::ReadInt64(text));
    return true;
  case NumberKind::Float:
    Store<float>(at, static_cast<float>(qm::ReadDouble(text)));
    return true;
  case NumberKind::Double:
    Store<double>(at, qm::ReadDouble(text));
    return true;
  case NumberKind::Bool:
    // Any other text, "True" and "2" included, stores false and still counts as success.
    Store<std::uint8_t>(at, text == u"1" || text == u"TRUE" || text == u"true" ? 1 : 0);
    return true;
  case NumberKind::None:
    break;
  }
  switch (code) {
  case DEF_STRING:
    SetStringSlot(at, text);
    break;
  case DEF_CHAR:
  case DEF_CONST_CHAR:
  case DEF_UNSIGNED_CHAR: {
    const std::string utf8 = qm::Utf16ToUtf8(text.View());
    // A single character replaces just this element, while a longer text takes over the array from
    // index to its end. An empty text changes nothing and still returns true.
    if (text.GetLength() == 1)
      Store<char>(at, utf8[0]);
    else if (text.GetLength() > 1)
      StoreCharacters<char>(bytes, index, count, utf8.data(),
                            WholeSequences(utf8, count - index - 1));
    break;
  }
  case DEF_WCHAR_T:
  case DEF_CONST_WCHAR_T:
  case DEF_UNSIGNED_WCHAR_T:
    if (text.GetLength() == 1)
      Store<char16_t>(at, text[0]);
    else if (text.GetLength() > 1)
      StoreCharacters<char16_t>(bytes, index, count, text.GetString(), text.GetLength());
    break;
  default:
    return false;
  }
  return true;
}

// Offset is in bytes, not elements. Member rules apply, so typed pointers are followed and must be
// null or point at a readable value of their target type.
CString FormatValueAtOffset(const void *base, int offset, int code) {
  if (!base)
    return CString();
  return FormatAt(Bytes(base) + offset, code, true);
}

CString FormatValueWithPattern(const void *address, int code, const CString &pattern,
                               CString *reason) {
  if (!address)
    return CString();
  const unsigned char *at = Bytes(address);
  CString text;
  auto apply = [&](const qm::FormatArg &value) {
    // When formatting fails the text is emptied, so no partly formatted result gets out.
    if (!qm::FormatChecked(text, pattern, value, reason))
      text.Empty();
    return text;
  };
  switch (code) {
  case DEF_INT:
  case DEF_CONST_INT:
  case DEF_UNSIGNED_INT:
  case DEF_LONG:
  case DEF_CONST_LONG:
  case DEF_UNSIGNED_LONG:
    return apply(Load<std::int32_t>(at));
  case DEF_FLOAT:
  case DEF_CONST_FLOAT:
    return apply(static_cast<double>(Load<float>(at)));
  case DEF_DOUBLE:
  case DEF_CONST_DOUBLE:
    return apply(Load<double>(at));
  case DEF_BOOL: {
    const std::uint8_t b = Load<std::uint8_t>(at);
    // Stricter than BoolText: a byte above 1 gives an empty text instead of FALSE.
    if (b > 1)
      return CString();
    const CString value(b == 1 ? u"TRUE" : u"FALSE");
    return apply(value);
  }
  case DEF_LONG_LONG:
  case DEF_CONST_LONG_LONG:
  case DEF_UNSIGNED_LONG_LONG:
    return apply(Load<std::int64_t>(at));
  case DEF_STRING: {
    const CString value = GetStringSlot(at);
    return apply(value);
  }
  case DEF_CHAR:
  case DEF_CONST_CHAR:
  case DEF_UNSIGNED_CHAR:
  case DEF_UNSIGNED_WCHAR_T:
    // Characters are passed on as numbers, and unsigned wchar_t is read as a single byte, as in
    // the member view.
    return apply(Load<std::int8_t>(at));
  case DEF_WCHAR_T:
  case DEF_CONST_WCHAR_T:
  case DEF_UNSIGNED_SHORT:
    // Unsigned short is read as unsigned here, so the bytes FF FF reach the pattern as 65535.
    return apply(Load<std::uint16_t>(at));
  case DEF_SHORT:
  case DEF_CONST_SHORT:
    return apply(Load<std::int16_t>(at));
  case DEF_VOID_PTR:
    // The pattern is not used for void*; the address is always a plain decimal number.
    return Formatted(u"%lld", Load<std::int64_t>(at));
  default:
    if (IsPointerDataType(code)) {
      const void *target = Load<const void *>(at);
      // The same pattern is applied to the target, so it has to suit the target type and not the
      // pointer.
      return target ? FormatValueWithPattern(target, PointerTargetDataType(code), pattern, reason)
                    : CString();
    }
    return CString();
  }
}

bool StoreCharArrayText(void *base, int offset, int code, const CString &text, int count) {
  if (!base || count <= 0)
    return false;
  unsigned char *at = static_cast<unsigned char *>(base) + offset;
  // The range tests here and in CharArrayToText rely on the three char codes, and likewise the
  // three wchar_t codes, being consecutive.
  if (code >= DEF_CHAR && code <= DEF_UNSIGNED_CHAR) {
    const std::string utf8 = qm::Utf16ToUtf8(text.View());
    std::memset(at, 0, static_cast<size_t>(count));
    // Unlike StoreCharacters this keeps no element back for a zero: "abcd" with count 4 fills all
    // four bytes. CharArrayToText can read that, because it stops at count as well as at a zero.
    std::memcpy(at, utf8.data(), static_cast<size_t>(WholeSequences(utf8, count)));
    return true;
  }
  if (code >= DEF_WCHAR_T && code <= DEF_UNSIGNED_WCHAR_T) {
    // Here count is in two-byte elements, so the array takes up 2 * count bytes.
    const int n = std::min(text.GetLength(), count);
    for (int i = 0; i < count; ++i)
      Store<char16_t>(at + std::int64_t(i) * 2, i < n ? text[i] : char16_t(0));
    return true;
  }
  return false;
}

CString CharArrayToText(const void *base, int offset, int code, int count) {
  if (!base || count <= 0)
    return CString();
  const unsigned char *at = Bytes(base) + offset;
  if (code >= DEF_CHAR && code <= DEF_UNSIGNED_CHAR) {
    const void *end = std::memchr(at, 0, static_cast<size_t>(count));
    // Without a zero within count bytes the whole array is the text.
    const size_t length = end ? static_cast<const unsigned char *>(end) - at : count;
    return qm::FromUtf8(std::string_view(reinterpret_cast<const char *>(at), length));
  }
  if (code >= DEF_WCHAR_T && code <= DEF_UNSIGNED_WCHAR_T) {
    CString text;
    for (int i = 0; i < count; ++i) {
      const char16_t unit = Load<char16_t>(at + std::int64_t(i) * 2);
      if (unit == 0)
        break;
      text += unit;
    }
    return text;
  }
  return CString();
}

bool ConvertIntegerElement(const void *from, int fromCode, void *to, int toCode, int index) {
  const IntegerConversion conversion(fromCode, toCode);
  if (!from || !to || index < 0 || !conversion.IsValid())
    return false;
  // Each side is scaled by its own element size: index 3 from int to long long reads at byte 12
  // and writes at byte 24.
  conversion.Apply(Bytes(from) + std::int64_t(index) * GetDataTypeSize(fromCode),
                   static_cast<unsigned char *>(to) + std::int64_t(index) * GetDataTypeSize(toCode),
                   1);
  return true;
}

namespace {

// The element type each kind stores.
template <NumberKind Kind> struct StoredType;
template <> struct StoredType<NumberKind::Int32> { using Type = std::int32_t; };
// Unsigned only as a store type, so that narrowing keeps the low 16 bits; as a source, the same
// kind is read as signed.
template <> struct StoredType<NumberKind::Int16> { using Type = std::uint16_t; };
template <> struct StoredType<NumberKind::Int64> { using Type = std::int64_t; };
template <> struct StoredType<NumberKind::Float> { using Type = float; };
template <> struct StoredType<NumberKind::Double> { using Type = double; };
template <> struct StoredType<NumberKind::Bool> { using Type = std::uint8_t; };

// An integer as its decimal text would store it as kind To: clamped to 32 bits for the 32- and
// 16-bit kinds, rounded as the text is for reals.
template <typename From, NumberKind To> typename StoredType<To>::Type Converted(From value) {
  using Type = typename StoredType<To>::Type;
  // 3000000000 becomes 2147483647 as a 32-bit value. The 16-bit kind clamps first and then keeps
  // the low 16 bits, so the same number ends up as FF FF.
  if constexpr (To == NumberKind::Int32 || To == NumberKind::Int16)
    return static_cast<Type>(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
  else if constexpr (To == NumberKind::Float && sizeof(From) < 8)
    // Such an integer is exact in a double, so narrowing it at once rounds the same.
    return static_cast<float>(value);
  else if constexpr (To == NumberKind::Float)
    return static_cast<float>(static_cast<double>(value));
  else if constexpr (To == NumberKind::Bool)
    return value == 1 ? 1 : 0;
  else
    return static_cast<Type>(value);
}

// Elements 0 to count - 1 of From at from converted into elements of kind To at to. The
// integer source types are read as their text shows them: unsigned short and the unsigned
// 32-bit codes as signed.
template <typename From, NumberKind To> void ConvertRun(const void *from, void *to, int count) {
  using Type = typename StoredType<To>::Type;
  // Goes upwards one element at a time, so source and target must not overlap when the target type
  // is wider: the first store would overwrite sources not yet read.
  for (int i = 0; i < count; ++i)
    Store<Type>(static_cast<unsigned char *>(to) + std::int64_t(i) * std::int64_t(sizeof(Type)),
                Converted<From, To>(
                    Load<From>(Bytes(from) + std::int64_t(i) * std::int64_t(sizeof(From)))));
}

using ConversionRun = void (*)(const void *from, void *to, int count);

// The loop for a source of type From into a target of kind to; null for a kind that takes no
// number.
template <typename From> ConversionRun RunFrom(NumberKind to) {
  // Both types are settled here once, so the loop itself has no switch on type codes.
  switch (to) {
  case NumberKind::Int32:
    return ConvertRun<From, NumberKind::Int32>;
  case NumberKind::Int16:
    return ConvertRun<From, NumberKind::Int16>;
  case NumberKind::Int64:
    return ConvertRun<From, NumberKind::Int64>;
  case NumberKind::Float:
    return ConvertRun<From, NumberKind::Float>;
  case NumberKind::Double:
    return ConvertRun<From, NumberKind::Double>;
  case NumberKind::Bool:
    return ConvertRun<From, NumberKind::Bool>;
  case NumberKind::None:
    break;
  }
  return nullptr;
}

} // namespace

IntegerConversion::IntegerConversion(int fromCode, int toCode) {
  const NumberKind to = NumberKindOf(toCode);
  // Only integer kinds are accepted as a source; real, bool and non-number codes assign no loop.
  switch (NumberKindOf(fromCode)) {
  case NumberKind::Int32:
    m_run = RunFrom<std::int32_t>(to);
    break;
  case NumberKind::Int16:
    // Signed for unsigned short as well, which matches how FormatElementValue shows it: FF FF
    // converts as -1.
    m_run = RunFrom<std::int16_t>(to);
    break;
  case NumberKind::Int64:
    m_run = RunFrom<std::int64_t>(to);
    break;
  default:
    break;
  }
}

bool IsNumberElementCode(int code) {
  // Wider than what IntegerConversion takes as a source, since reals and bool count as numbers
  // here too.
  return NumberKindOf(code) != NumberKind::None;
}
