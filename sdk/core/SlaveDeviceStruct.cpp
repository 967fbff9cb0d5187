#include "sdk/core/SlaveDeviceStruct.h"

#include <chrono>
#include <mutex>

namespace {

// A device that has not been heard from for this long takes no more events.
constexpr std::int64_t kSilenceSeconds = 20;

// The database manager's lock over its device records.
std::mutex &DeviceLock() {
  static std::mutex lock;
  return lock;
}

} // namespace

CString AddLinkValueSample(SlaveDeviceStruct *device, const CString &event) {
  if (device == nullptr)
    return CString();
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  std::lock_guard<std::mutex> guard(DeviceLock());
  if (now - device->lastContact >= kSilenceSeconds) {
    for (CString &slot : device->events)
      slot.Empty();
    device->nextEvent = 0;
    return CString();
  }
  if (!event.IsEmpty()) {
    const int slot = device->nextEvent >= 0 && device->nextEvent < SlaveDeviceStruct::kEventSlots
                         ? device->nextEvent
                         : 0;
    device->events[slot] = event;
    device->nextEvent = (slot + 1) % SlaveDeviceStruct::kEventSlots;
  }
  return CString();
}
