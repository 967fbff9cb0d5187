// The pictures drawn in code: their size, and the colours where their shapes lie.
#include "sdk/dialogs/DrawnImages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace {

struct Pixel {
  int r, g, b, a;
  bool operator==(const Pixel &) const = default;
};

Pixel At(const wxImage &image, int x, int y) {
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
          image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

TEST(DrawnImages, TheEquationPictureIsABlueTileWithAWhiteSign) {
  const wxImage picture = EquationPicture(32).ConvertToImage();
  ASSERT_EQ(picture.GetSize(), wxSize(32, 32));
  EXPECT_EQ(At(picture, 16, 8), (Pixel{255, 255, 255, 255})) << "the sign's top stroke";
  EXPECT_EQ(At(picture, 16, 24), (Pixel{255, 255, 255, 255})) << "its bottom stroke";
  EXPECT_EQ(At(picture, 28, 16), (Pixel{53, 113, 202, 255})) << "the tile beside the sign";
}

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

} // namespace
