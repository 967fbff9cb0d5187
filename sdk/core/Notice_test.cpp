/*
 * Tests ShowNotice through a scripted answerer, which records each message box so that its text,
 * caption and flags can be read back in order.
 */
#include "sdk/core/Notice.h"

#include "platform/Ui.h"

#include <gtest/gtest.h>

namespace {

TEST(Notice, IsAnOkBoxOnTopInTheForegroundWithTheIconAsked) {
  qm::ScriptedAnswerer answerer;
  ShowNotice(u"plain");
  ShowNotice(u"failed", qm::MB_ICONERROR);
  const auto messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0].text, CString(u"plain"));
  EXPECT_TRUE(messages[0].caption.IsEmpty());
  // The default icon of 0 adds no bits to the three fixed ones.
  EXPECT_EQ(messages[0].flags, qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  EXPECT_EQ(messages[1].text, CString(u"failed"));
  EXPECT_EQ(messages[1].flags,
            qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND | qm::MB_ICONERROR);
}

} // namespace
