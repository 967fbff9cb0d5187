#pragma once
// A slave device of the project's database manager: its row of the device list (key, name,
// owning user, description), the tags of its variables, the time of its last event request and
// the ring of pending event texts handed to it by links.
#include "platform/String.h"

#include <cstdint>
#include <map>
#include <mutex>

struct DBDataStruct;

struct SlaveDeviceStruct {
  static constexpr int kEventSlots = 5;
  // A device whose last event request lies further than this from now, in either direction,
  // takes no events.
  static constexpr std::int64_t kEventWindowSeconds = 19;

  CString key;
  CString name;
  CString owner; // the user id that registered the device
  CString description;
  // The device's tags by variable name (without dimensions); the tag map owns them.
  std::map<CString, DBDataStruct *> variables;
  std::int64_t lastContact = 0; // seconds since the epoch on the process clock
  CString events[kEventSlots];
  int nextEvent = 0;
  // The database manager's device-event lock, guarding the ring and lastContact; null for a
  // device no manager shares.
  std::mutex *pEventMutex = nullptr;
};

// Seconds since the epoch on the process clock.
std::int64_t DeviceClockSeconds();

// Queues an event text for the device: when its last event request lies more than 19 seconds
// from now the ring is emptied and the text dropped; otherwise a non-empty text takes the next
// slot. A null device does nothing. Always empty.
CString AddLinkValueSample(SlaveDeviceStruct *device, const CString &event);
// The queued texts, newest first, joined by ","; the ring is emptied.
CString TakeDeviceEvents(SlaveDeviceStruct *device);
