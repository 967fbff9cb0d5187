// The headless clipboard: the process's own, shared by every thread.
#include "platform/Clipboard.h"

#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

class ClipboardTest : public ::testing::Test {
protected:
  // Without a host the calls use the process's own clipboard. That clipboard outlives each test,
  // so it is emptied before and after.
  void SetUp() override {
    previous = SetUiHost(nullptr);
    EmptyClipboard();
  }
  void TearDown() override {
    // Emptied before the host is put back; afterwards the call could reach the toolkit's clipboard
    // instead.
    EmptyClipboard();
    SetUiHost(previous);
  }
  UiHost *previous = nullptr;
};

TEST_F(ClipboardTest, TextGoesInAndComesOutOnAnyThread) {
  const std::string texts[] = {"", "lamp", "밸브 열림\n2행", "\xF0\xA0\x82\x9F"};
  for (const std::string &text : texts) {
    // Each text is set on a thread of its own and read on this one after the join.
    std::thread writer([&] { EXPECT_TRUE(SetClipboardText(text)); });
    writer.join();
    EXPECT_TRUE(ClipboardHasText()) << text;
    // Starts with other content, so a read that left the string alone would show.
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

TEST_F(ClipboardTest, AnImageComesBackAsItsPixelsBesideItsTextUntilTextReplacesIt) {
  // Two pixels, the second half transparent. The headless path stores the bytes without
  // conversion, so they have to come back exactly.
  ClipboardImage image{2, 1, {1, 2, 3, 255, 40, 50, 60, 128}};
  const std::string text = "beside";
  ASSERT_TRUE(SetClipboardImage(image, &text));
  EXPECT_TRUE(ClipboardHasImage());
  ClipboardImage read;
  ASSERT_EQ(GetClipboardImage(read), ClipboardImageRead::Ok);
  EXPECT_EQ(read.width, 2u);
  EXPECT_EQ(read.height, 1u);
  EXPECT_EQ(read.pixels, image.pixels);
  std::string readText;
  ASSERT_TRUE(GetClipboardText(readText));
  EXPECT_EQ(readText, "beside");
  ASSERT_TRUE(SetClipboardText("only"));
  EXPECT_FALSE(ClipboardHasImage());
  EXPECT_EQ(GetClipboardImage(read), ClipboardImageRead::None);
  // The variable still held the first read's pixels, so this shows that a read finding no image
  // clears it.
  EXPECT_TRUE(read.pixels.empty());
}

TEST_F(ClipboardTest, ImagesThatDoNotFillTheirSizeAreRefusedAndAnEmptyOneReadsAsEmpty) {
  // These sizes need 16, 4 and 0 bytes but come with 12, 5 and 4: too few, too many, and some
  // where none belong.
  const ClipboardImage refused[] = {{2, 2, std::vector<std::uint8_t>(12)},
                                    {1, 1, std::vector<std::uint8_t>(5)},
                                    {0, 3, std::vector<std::uint8_t>(4)}};
  for (const ClipboardImage &image : refused) {
    EXPECT_FALSE(SetClipboardImage(image)) << image.width << "x" << image.height;
    EXPECT_FALSE(ClipboardHasImage());
  }
  // A 0 x 0 image without pixels fills its size and is accepted, yet reads as Empty, not None.
  ASSERT_TRUE(SetClipboardImage({}));
  ClipboardImage read;
  EXPECT_EQ(GetClipboardImage(read), ClipboardImageRead::Empty);
  EmptyClipboard();
  EXPECT_EQ(GetClipboardImage(read), ClipboardImageRead::None);
}

} // namespace
} // namespace qm
