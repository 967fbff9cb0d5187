/*
 * Reads, writes and copies typed values at addresses that arrive from scripts as plain integers.
 * The public functions hold a LiveValueRanges::Reader from before the live check until the last
 * access, so a check and the access it permits fall under one Reader. Element and Target yield the
 * pointer, then ReadInto and Write switch on the type code to move the value. A refused request
 * goes to the caller's report callable and the boolean functions return false; CopyLiveValues
 * returns nothing, so its report is the only sign.
 */
#include "sdk/script/ValueAccess.h"

#include "sdk/core/DataType.h"
#include "sdk/core/LiveValueRanges.h"
#include "sdk/core/TypedMemory.h"

#include <cstring>
#include <limits>

namespace {

void *AddressOf(std::int64_t value) {
  return reinterpret_cast<void *>(static_cast<std::intptr_t>(value));
}

// Copying bytes puts no alignment demand on the address and breaks no aliasing rule, as
// dereferencing a cast pointer could. T must be trivially copyable, so strings take the slot
// functions instead.
template <typename T> T Load(const void *at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <typename T> void Store(void *at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

void ReportNotLive(const ValueReport &report, const char16_t *function, const ValueName &name) {
  CString message;
  // The text from name() is built on this failing path; the temporary lives until Format has
  // returned, so the pointer from GetString stays valid.
  message.Format(u"error : %s \"%s\": not a live variable address", function, name().GetString());
  report(message);
}

// A pointer code is followed to its target, which the live check has already found live.
void *Target(void *address, int &code) {
  if (code >= DEF_INT_PTR && code <= DEF_BOOL_PTR) {
    // Address and code are replaced together, so the ReadInto or Write that follows works with the
    // pointed-to type. The address must have passed IsLiveValue under its pointer code before this
    // load.
    address = Load<void *>(address);
    code = PointerTargetDataType(code);
  }
  return address;
}

// Fills every field of value in place, with no temporary to move and destroy. Inlined: its
// call costs a bound read as much as its work.
[[gnu::always_inline]] inline void ReadInto(const void *at, int code, ValueRead &value) {
  // The caller may hand in a ValueRead that was used before, so leftovers are reset: after a float
  // is read, integer is 0 and not the last int.
  value.code = code;
  value.integer = 0;
  value.number = 0.0;
  value.truth = false;
  if (code != DEF_STRING && !value.text.IsEmpty())
    value.text.Empty();
  switch (code) {
  case DEF_INT:
    value.integer = Load<std::int32_t>(at);
    // An int fills both fields, so 7 reads as integer 7 and number 7.0; a float or double leaves
    // integer at 0.
    value.number = value.integer;
    break;
  case DEF_FLOAT:
    value.number = Load<float>(at);
    break;
  case DEF_DOUBLE:
    value.number = Load<double>(at);
    break;
  case DEF_BOOL:
    value.truth = Load<bool>(at);
    break;
  case DEF_STRING:
    value.text = GetStringSlot(at);
    break;
  default:
    // An unhandled code shows as -1 in value.code, not in the return value of the reading
    // functions.
    value.code = -1;
  }
}

ValueRead Read(const void *at, int code) {
  ValueRead value;
  ReadInto(at, code, value);
  return value;
}

[[gnu::always_inline]] inline void Write(void *at, int code, const ValueWrite &value) {
  switch (code) {
  case DEF_INT:
    // Keeps the low 32 bits: 4294967297 is stored as 1.
    Store<std::int32_t>(at, static_cast<std::int32_t>(value.integer));
    return;
  case DEF_FLOAT:
    Store<float>(at, static_cast<float>(value.number));
    return;
  case DEF_DOUBLE:
    Store<double>(at, value.number);
    return;
  case DEF_BOOL:
    Store<bool>(at, value.truth);
    return;
  case DEF_STRING:
    SetStringSlot(at, qm::FromUtf8(value.utf8));
    return;
  default:
    return;
  }
}

// Under a Reader: the element, or null after the report. The offset must name a whole element
// from the first to the last, in 64 bits.
void *Element(std::int64_t address, std::int64_t count, int code, std::int64_t offset,
              const char16_t *function, const ValueName &name, const ValueReport &report) {
  if (address == 0) {
    CString message;
    message.Format(u"Null Pointer \"%s\"\n", name().GetString());
    report(message);
    return nullptr;
  }
  const std::int64_t size = GetDataTypeSize(code);
  // The count limit keeps the product within 64 bits. For 3 ints of 4 bytes the largest offset is
  // 8, so 9 and 12 are refused; an offset of 5 passes here and is left to the live check.
  if (count < 1 || count > std::numeric_limits<std::int32_t>::max() || offset < 0 ||
      offset > (count - 1) * size) {
    CString message;
    message.Format(u"%s \"%s\": MemOffset > DimSize", function, name().GetString());
    report(message);
    return nullptr;
  }
  void *at = static_cast<unsigned char *>(AddressOf(address)) + offset;
  if (!LiveValueRanges::IsLiveValue(at, code)) {
    ReportNotLive(report, function, name);
    return nullptr;
  }
  return at;
}

} // namespace

bool ReadLiveValue(std::int64_t address, int code, const char16_t *function, const ValueName &name,
                   const ValueReport &report, ValueRead &value) {
  LiveValueRanges::Reader reader;
  // This check takes the code as passed, pointer codes included, and must precede Target, which
  // loads through the address and changes the code.
  if (!LiveValueRanges::IsLiveValue(AddressOf(address), code)) {
    ReportNotLive(report, function, name);
    return false;
  }
  const void *at = Target(AddressOf(address), code);
  ReadInto(at, code, value);
  return true;
}

bool WriteLiveValue(std::int64_t address, int code, const ValueWrite &value,
                    const char16_t *function, const ValueName &name, const ValueReport &report) {
  LiveValueRanges::Reader reader;
  if (!LiveValueRanges::IsLiveValue(AddressOf(address), code)) {
    ReportNotLive(report, function, name);
    return false;
  }
  void *at = Target(AddressOf(address), code);
  Write(at, code, value);
  return true;
}

bool ReadLiveElement(std::int64_t address, std::int64_t count, int code, std::int64_t offset,
                     const char16_t *function, const ValueName &name, const ValueReport &report,
                     ValueRead &value) {
  LiveValueRanges::Reader reader;
  const void *at = Element(address, count, code, offset, function, name, report);
  if (at == nullptr)
    return false;
  ReadInto(at, code, value);
  return true;
}

bool WriteLiveElement(std::int64_t address, std::int64_t count, int code, std::int64_t offset,
                      const ValueWrite &value, const char16_t *function, const ValueName &name,
                      const ValueReport &report) {
  LiveValueRanges::Reader reader;
  void *at = Element(address, count, code, offset, function, name, report);
  if (at == nullptr)
    return false;
  Write(at, code, value);
  return true;
}

bool ReadLiveBlock(std::int64_t address, int code, std::int64_t count, const char16_t *function,
                   const ValueReport &report, const std::function<void(const ValueRead &)> &visit) {
  if (count <= 0)
    return true;
  const std::int64_t size = GetDataTypeSize(code);
  LiveValueRanges::Reader reader;
  // All elements are checked before the first visit, so a bad element late in the block yields no
  // partial result. An oversized count fails in the first round.
  for (std::int64_t i = 0; i < count; ++i) {
    const void *at = static_cast<unsigned char *>(AddressOf(address)) + i * size;
    if (count > std::numeric_limits<std::int32_t>::max() ||
        !LiveValueRanges::IsLiveValue(at, code)) {
      ReportNotLive(report, function, [] { return CString(); });
      return false;
    }
  }
  // visit runs while the Reader is still held, and its argument is a temporary that ends with the
  // call.
  for (std::int64_t i = 0; i < count; ++i)
    visit(Read(static_cast<unsigned char *>(AddressOf(address)) + i * size, code));
  return true;
}

void CopyLiveValues(const std::int64_t (&args)[9], const ValueReport &report) {
  const auto [target, targetOffset, targetType, targetCount, source, sourceOffset, sourceType,
              sourceCount, n] = args;
  // Types other than int, float and double count as 1 byte, which lets MakeStructCopyForm pass
  // byte sizes as counts under DEF_BOOL.
  const std::int64_t size = sourceType == DEF_INT || sourceType == DEF_FLOAT ? 4
                            : sourceType == DEF_DOUBLE                       ? 8
                                                                             : 1;
  constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
  if (sourceType == DEF_STRING)
    return report(u"error : memcpy not supprot string object");
  if (sourceType != targetType)
    return report(u"error : memcpy source and target is difference type");
  // These limits keep the sums below within 64 bits: counts stay under 2^31, size is at most 8,
  // and an offset is compared with its own block before n * size is added to it.
  if (targetCount < 0 || targetCount > kMaxCount || sourceCount < 0 || sourceCount > kMaxCount ||
      n < 0 || n > kMaxCount || targetOffset < 0 || sourceOffset < 0)
    return ReportNotLive(report, u"memcpy", [] { return CString(); });
  if (targetOffset > targetCount * size)
    return report(u"error : memcpy target offset is greater than target size");
  if (sourceOffset > sourceCount * size)
    return report(u"error : memcpy source offset is greater than source size");
  // Four doubles are 32 bytes: with n = 3, offset 8 ends at 8 + 24 = 32 and passes, while offset
  // 16 ends at 40 and is reported.
  if (sourceOffset + n * size > sourceCount * size)
    return report(u"error : memcpy source copy end is greater than source end");
  if (targetOffset + n * size > targetCount * size)
    return report(u"error : memcpy target copy end is greater than target end");
  auto *to = static_cast<unsigned char *>(AddressOf(target)) + targetOffset;
  const auto *from = static_cast<const unsigned char *>(AddressOf(source)) + sourceOffset;
  const std::int64_t bytes = n * size;
  LiveValueRanges::Reader reader;
  // A whole structure copied onto one of its own type assigns its strings; any other copy
  // must stay clear of string slots, whose handles a byte copy would share.
  const auto whole = LiveValueRanges::BlockAt(to);
  const auto wholeSource = LiveValueRanges::BlockAt(from);
  // CopyValueMemory gets one code, item and count for both sides, so the two blocks must agree in
  // them, and the copy must cover the target block in full.
  if (whole && wholeSource && targetOffset == 0 && sourceOffset == 0 && whole->bytes == bytes &&
      whole->code == wholeSource->code && whole->item == wholeSource->item &&
      whole->count == wholeSource->count) {
    CopyValueMemory(to, from, whole->code, whole->item, whole->count);
    return;
  }
  if (bytes == 0)
    return;
  if (!LiveValueRanges::IsLivePlainBytes(to, bytes) ||
      !LiveValueRanges::IsLivePlainBytes(from, bytes))
    return ReportNotLive(report, u"memcpy", [] { return CString(); });
  // memmove, because source and target may overlap within one array.
  std::memmove(to, from, static_cast<size_t>(bytes));
}
