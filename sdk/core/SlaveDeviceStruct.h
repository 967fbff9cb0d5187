#pragma once
// A slave device of the project's database manager: its row of the device list (key, name,
// owning user, description), the time of its last contact and the ring of pending event texts
// handed to it by links.
#include "platform/String.h"

#include <cstdint>

struct SlaveDeviceStruct {
  static constexpr int kEventSlots = 5;

  CString key;
  CString name;
  CString owner; // the user id that registered the device
  CString description;
  std::int64_t lastContact = 0; // seconds since the epoch
  CString events[kEventSlots];
  int nextEvent = 0;
};

// Queues an event text for the device: when 20 seconds or more have passed since its last
// contact the ring is emptied and the text dropped; otherwise a non-empty text takes the next
// slot. Runs under the database manager's lock; a null device does nothing. Always empty.
CString AddLinkValueSample(SlaveDeviceStruct *device, const CString &event);
