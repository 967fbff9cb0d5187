#include "sdk/core/ObjectId.h"

#include "platform/Time.h"

#include <mutex>

namespace {

// FILETIME count of 1970-01-01 00:00:00 UTC.
constexpr qm::FileTime kUnixEpoch = 116444736000000000;
constexpr char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// At least six base-62 digits of value, most significant first.
CString Base62(std::int64_t value) {
  char16_t digits[16];
  int n = 0;
  do {
    digits[n++] = kDigits[value % 62];
    value /= 62;
  } while (value > 0 || n < 6);
  CString text;
  while (n > 0)
    text += digits[--n];
  return text;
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
  CString body = Base62(seconds);
  IdMemory &memory = Memory();
  std::lock_guard<std::mutex> guard(memory.lock);
  if (body != memory.lastBody) {
    memory.lastBody = body;
    memory.counter = 0;
  } else {
    body.AppendFormat(u"%d", memory.counter++);
  }
  return u"ID_" + body;
}
