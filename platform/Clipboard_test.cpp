// The headless clipboard: the process's own, shared by every thread.
#include "platform/Clipboard.h"

#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous = SetUiHost(nullptr);
    EmptyClipboard();
  }
  void TearDown() override {
    EmptyClipboard();
    SetUiHost(previous);
  }
  UiHost *previous = nullptr;
};

TEST_F(ClipboardTest, TextGoesInAndComesOutOnAnyThread) {
  const std::string texts[] = {"", "lamp", "밸브 열림\n2행", "\xF0\xA0\x82\x9F"};
  for (const std::string &text : texts) {
    std::thread writer([&] { EXPECT_TRUE(SetClipboardText(text)); });
    writer.join();
    EXPECT_TRUE(ClipboardHasText()) << text;
    std::string read = "stale";
    EXPECT_TRUE(GetClipboardText(read));
    EXPECT_EQ(read, text);
  }
}

TEST_F(ClipboardTest, EmptiedClipboardHoldsNothing) {
  ASSERT_TRUE(SetClipboardText("x"));
  EmptyClipboard();
  EXPECT_FALSE(ClipboardHasText());
  EXPECT_FALSE(ClipboardHasImage());
  std::string read = "stale";
  EXPECT_FALSE(GetClipboardText(read));
  EXPECT_EQ(read, "");
}

} // namespace
} // namespace qm
