// The pictures drawn in code: their size, and the colours where their shapes lie.
#include "sdk/dialogs/DrawnImages.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <memory>

namespace {

// The defaulted comparison covers all four channels, alpha included.
struct Pixel {
  int r, g, b, a;
  bool operator==(const Pixel &) const = default;
};

// An image without an alpha channel reads as opaque, 255, so 24-bit pictures compare with the same
// Pixel values as transparent ones.
Pixel At(const wxImage &image, int x, int y) {
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
          image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

// At side 32 the sign spans 8 to 24 with a pen 4 wide, so (16, 8) and (16, 24) lie on its
// horizontal strokes and (28, 16) lies clear to its right.
TEST(DrawnImages, TheEquationPictureIsABlueTileWithAWhiteSign) {
  const wxImage picture = EquationPicture(32).ConvertToImage();
  ASSERT_EQ(picture.GetSize(), wxSize(32, 32));
  EXPECT_EQ(At(picture, 16, 8), (Pixel{255, 255, 255, 255})) << "the sign's top stroke";
  EXPECT_EQ(At(picture, 16, 24), (Pixel{255, 255, 255, 255})) << "its bottom stroke";
  EXPECT_EQ(At(picture, 28, 16), (Pixel{53, 113, 202, 255})) << "the tile beside the sign";
}

// At side 16 the bar lies around y = 8 and is 4 pixels thick, so (8, 4) is above it and is painted
// only by the plus's upright.
TEST(DrawnImages, PlusAndMinusOnAClearGround) {
  const wxImage plus = PlusMinusImage(true, 16).ConvertToImage();
  const wxImage minus = PlusMinusImage(false, 16).ConvertToImage();
  ASSERT_EQ(plus.GetSize(), wxSize(16, 16));
  EXPECT_EQ(At(plus, 8, 8), (Pixel{0, 150, 0, 255}));
  EXPECT_EQ(At(plus, 8, 4), (Pixel{0, 150, 0, 255})) << "the upright";
  EXPECT_EQ(At(minus, 8, 8), (Pixel{200, 0, 0, 255}));
  EXPECT_EQ(At(minus, 8, 4).a, 0) << "no upright";
  EXPECT_EQ(At(plus, 0, 0).a, 0);
}

// Pixels of the image with red above 200: the white caption on the darker faces.
int BrightPixels(const wxImage &image) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      count += image.GetRed(x, y) > 200;
  return count;
}

// The point (4, 4) is inside the one-pixel border and outside the centred caption. The border's
// brightest red is 150, below the limit of 200, so a face with an empty caption counts no bright
// pixels.
TEST(DrawnImages, CaptionFacesCarryTheCaptionOnTheColourOfTheirLook) {
  const struct {
    ButtonLook look;
    Pixel face;
  } looks[] = {{ButtonLook::Normal, {64, 64, 64, 255}},
               {ButtonLook::Hot, {96, 96, 96, 255}},
               {ButtonLook::Checked, {40, 90, 160, 255}}};
  for (const auto &[look, face] : looks) {
    const wxImage image = CaptionImage("MOD", wxSize(60, 24), look).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(60, 24));
    EXPECT_EQ(At(image, 4, 4), face) << int(look);
    EXPECT_GT(BrightPixels(image), 10) << "the caption";
    EXPECT_EQ(BrightPixels(CaptionImage("", wxSize(60, 24), look).ConvertToImage()), 0);
  }
}

TEST(DrawnImages, ButtonsTakeTheirFacesFromTheirCaptions) {
  // The buttons are children of the frame, which deletes them.
  auto frame = std::unique_ptr<wxFrame>(new wxFrame(nullptr, wxID_ANY, "buttons"));
  auto *button = new wxButton(frame.get(), wxID_ANY, "CHA", wxPoint(0, 0), wxSize(60, 24),
                              wxBORDER_NONE);
  auto *toggle = new wxToggleButton(frame.get(), wxID_ANY, "1m", wxPoint(0, 30), wxSize(40, 30),
                                    wxBORDER_NONE);
  SetCaptionImages(*button, false);
  SetCaptionImages(*toggle, true);
  EXPECT_TRUE(button->GetLabel().empty());
  EXPECT_TRUE(toggle->GetLabel().empty());
  EXPECT_EQ(button->GetSize(), wxSize(60, 24));
  // Compares three colour bytes per pixel and leaves alpha out; sizes are checked first so that
  // the comparison can't run past the second image.
  const auto same = [](const wxBitmap &shown, const wxBitmap &drawn) {
    const wxImage a = shown.ConvertToImage(), b = drawn.ConvertToImage();
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
  };
  EXPECT_TRUE(same(button->GetBitmap(), CaptionImage("CHA", wxSize(60, 24), ButtonLook::Normal)));
  EXPECT_TRUE(
      same(button->GetBitmapCurrent(), CaptionImage("CHA", wxSize(60, 24), ButtonLook::Hot)));
  EXPECT_FALSE(button->GetBitmapPressed().IsOk()) << "a push button has no checked face";
  EXPECT_TRUE(
      same(toggle->GetBitmapPressed(), CaptionImage("1m", wxSize(40, 30), ButtonLook::Checked)));
  // Destroy takes over the frame's deletion, so the pointer is released afterwards to prevent a
  // second one.
  frame->Destroy();
  frame.release();
}

} // namespace
