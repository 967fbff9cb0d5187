#include "sdk/core/SlaveDeviceStruct.h"

#include "platform/Time.h"

#include <optional>

namespace {

// The FILETIME count of 1970-01-01 00:00:00 UTC.
constexpr qm::FileTime kUnixEpoch = 116444736000000000;

// Holds the device's event lock, when it has one, for the guard's lifetime.
class EventLock {
public:
  explicit EventLock(SlaveDeviceStruct &device) {
    if (device.pEventMutex != nullptr)
      m_lock.emplace(*device.pEventMutex);
  }

private:
  std::optional<std::lock_guard<std::mutex>> m_lock;
};

void EmptyRing(SlaveDeviceStruct &device) {
  for (CString &slot : device.events)
    slot.Empty();
  device.nextEvent = 0;
}

} // namespace

std::int64_t DeviceClockSeconds() {
  return (qm::FileTimeNow() - kUnixEpoch) / qm::kFileTimeUnitsPerSecond;
}

CString AddLinkValueSample(SlaveDeviceStruct *device, const CString &event) {
  if (device == nullptr)
    return CString();
  const std::int64_t now = DeviceClockSeconds();
  EventLock lock(*device);
  const std::int64_t apart = now - device->lastContact;
  if (apart > SlaveDeviceStruct::kEventWindowSeconds ||
      apart < -SlaveDeviceStruct::kEventWindowSeconds) {
    EmptyRing(*device);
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

CString TakeDeviceEvents(SlaveDeviceStruct *device) {
  if (device == nullptr)
    return CString();
  EventLock lock(*device);
  constexpr int slots = SlaveDeviceStruct::kEventSlots;
  const int next = device->nextEvent >= 0 && device->nextEvent < slots ? device->nextEvent : 0;
  CString joined;
  // From the newest slot backwards to the oldest, the slot at the next index: the ring holds
  // five events and hands out all five.
  for (int step = 1; step <= slots; ++step) {
    const CString &text = device->events[(next - step + slots) % slots];
    if (text.IsEmpty())
      continue;
    if (!joined.IsEmpty())
      joined += u",";
    joined += text;
  }
  EmptyRing(*device);
  return joined;
}
