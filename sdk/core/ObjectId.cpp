#include "sdk/core/ObjectId.h"

#include "platform/Time.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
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
  // The second the last id was made in, with its digits: the body of every id of that second.
  std::int64_t lastSeconds = -1;
  char16_t body[16] = {};
  int bodyLength = 0;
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
  // Pages make one for every node they create, so the id is put together in place, and the
  // digits of the second are worked out once a second.
  char16_t id[40] = u"ID_";
  constexpr int kPrefix = 3;
  IdMemory &memory = Memory();
  std::lock_guard<std::mutex> guard(memory.lock);
  const bool newSecond = seconds != memory.lastSeconds;
  if (newSecond) {
    memory.lastSeconds = seconds;
    memory.bodyLength = Base62(seconds, memory.body);
    memory.counter = 0;
  }
  std::copy_n(memory.body, memory.bodyLength, id + kPrefix);
  int length = kPrefix + memory.bodyLength;
  if (!newSecond) {
    char digits[16];
    const char *end = std::to_chars(digits, digits + sizeof digits, memory.counter++).ptr;
    for (const char *digit = digits; digit != end; ++digit)
      id[length++] = static_cast<char16_t>(*digit);
  }
  return CString(std::u16string_view(id, static_cast<std::size_t>(length)));
}
