#include "sdk/core/ObjectId.h"

#include "platform/Time.h"

#include <charconv>
#include <mutex>
#include <string_view>

namespace {

// FILETIME count of 1970-01-01 00:00:00 UTC.
constexpr qm::FileTime kUnixEpoch = 116444736000000000;
constexpr char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// At least six base-62 digits of value, most significant first, written at out; gives their
// count (at most 11 for a 64-bit value).
int Base62(std::int64_t value, char16_t *out) {
  char16_t digits[16];
  int n = 0;
  do {
    digits[n++] = kDigits[value % 62];
    value /= 62;
  } while (value > 0 || n < 6);
  for (int i = 0; i < n; ++i)
    out[i] = digits[n - 1 - i];
  return n;
}

struct IdMemory {
  std::mutex lock;
  CString lastBody;
  int counter = 0;
};

IdMemory &Memory() {
  static IdMemory memory;
  return memory;
}

} // namespace

CString MakeUniqueObjectId() {
  const qm::FileTime now = qm::FileTimeNow();
  const std::int64_t seconds =
      now > kUnixEpoch ? (now - kUnixEpoch) / qm::kFileTimeUnitsPerSecond : 0;
  // Pages make one for every node they create, so the id is put together in place.
  char16_t id[40] = u"ID_";
  constexpr int kPrefix = 3;
  int length = kPrefix + Base62(seconds, id + kPrefix);
  const std::u16string_view body(id + kPrefix, static_cast<std::size_t>(length - kPrefix));
  IdMemory &memory = Memory();
  std::lock_guard<std::mutex> guard(memory.lock);
  if (body != memory.lastBody.View()) {
    memory.lastBody = CString(body);
    memory.counter = 0;
  } else {
    char digits[16];
    const char *end = std::to_chars(digits, digits + sizeof digits, memory.counter++).ptr;
    for (const char *digit = digits; digit != end; ++digit)
      id[length++] = static_cast<char16_t>(*digit);
  }
  return CString(std::u16string_view(id, static_cast<std::size_t>(length)));
}
