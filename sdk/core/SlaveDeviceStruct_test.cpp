/*
 * Tests how queued events fill the ring and how a long silence empties it. The tests run on the
 * real clock, so lastContact is set relative to the current time.
 */
#include "sdk/core/SlaveDeviceStruct.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(SlaveDeviceStruct, EventsFillARingOfFiveSlots) {
  SlaveDeviceStruct device;
  device.lastContact = Now();
  for (const char16_t *event : {u"a", u"", u"b", u"c", u"d", u"e", u"f"})
    EXPECT_TRUE(AddLinkValueSample(&device, event).IsEmpty());
  // Texts a to e fill slots 0 to 4, so f wraps to slot 0 and the next index is 1.
  EXPECT_EQ(device.events[0], u"f") << "the sixth event takes the first slot again";
  EXPECT_EQ(device.events[1], u"b");
  EXPECT_EQ(device.events[4], u"e");
  EXPECT_EQ(device.nextEvent, 1) << "an empty text takes no slot";
  EXPECT_TRUE(AddLinkValueSample(nullptr, u"x").IsEmpty());
}

TEST(SlaveDeviceStruct, ASilentDeviceDropsItsEvents) {
  SlaveDeviceStruct device;
  // One second past the window of 19.
  device.lastContact = Now() - 20;
  // An older text shows that the whole ring is emptied, not just the new text refused.
  device.events[2] = u"old";
  device.nextEvent = 3;
  AddLinkValueSample(&device, u"new");
  for (const CString &slot : device.events)
    EXPECT_TRUE(slot.IsEmpty());
  EXPECT_EQ(device.nextEvent, 0);
}

} // namespace
