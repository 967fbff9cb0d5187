// The ribbon's pictures.
#include "tests/support/WindowTestSupport.h"

#include "app/RibbonImages.h"

#include <wx/image.h>

#include <algorithm>
#include <utility>

namespace {

// Pixels of the image more than half opaque and dark, in the column or row.
int InkInColumn(const wxImage &image, int x) {
  // Red alone is tested for darkness, which is enough for the black lines of the strips. An image
  // without alpha counts as fully opaque.
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    count += (!image.HasAlpha() || image.GetAlpha(x, y) > 128) && image.GetRed(x, y) < 128;
  return count;
}

int InkInRow(const wxImage &image, int y) {
  int count = 0;
  for (int x = 0; x < image.GetWidth(); ++x)
    count += (!image.HasAlpha() || image.GetAlpha(x, y) > 128) && image.GetRed(x, y) < 128;
  return count;
}

// A button that works is drawn in colour: Prev, Next and Reload are not the theme's grey arrows,
// which look as a disabled button does.
TEST(RibbonImages, PageMoveAndReloadAreDrawnInColour) {
  // The tile colours these ids pick have channel spreads of 73, 93 and 107, all above the limit of
  // 60, while a grey picture's spread is near 0.
  for (const auto &[id, label] : {std::pair{33059, "Prev"}, {33060, "Next"}, {33136, "Reload"}}) {
    const wxImage image = ribbon::CommandBitmap(id, label, 32).ConvertToImage();
    int coloured = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) {
        const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        coloured += (!image.HasAlpha() || image.GetAlpha(x, y) > 128) &&
                    std::max({r, g, b}) - std::min({r, g, b}) > 60;
      }
    // A 32-pixel picture has 1024 pixels, so 100 asks for a real area of colour rather than a
    // tinted edge.
    EXPECT_GT(coloured, 100) << label;
  }
}

TEST(RibbonImages, EveryCommandGetsAPictureOfItsSize) {
  struct Case {
    int id;
    const char *label;
    int size;
  };
  // The cases mix sizes and labels, among them an empty label, which a drawn tile shows as "?",
  // and the id 0.
  const Case cases[] = {{57637, "Paste", 32},     {57635, "Cut", 16},
                        {32790, "Rectangle", 16}, {32790, "Rectangle", 32},
                        {33199, "Edit Data", 32}, {33074, "", 16},
                        {0, "Font", 16}};
  for (const Case &c : cases) {
    const wxBitmap bitmap = ribbon::CommandBitmap(c.id, c.label, c.size);
    ASSERT_TRUE(bitmap.IsOk()) << c.id;
    EXPECT_EQ(bitmap.GetSize(), wxSize(c.size, c.size)) << c.id;
  }
}

TEST(RibbonImages, WeightItemsGrowOnePixelAPoint) {
  for (int index = 0; index < 7; ++index) {
    const wxImage image = ribbon::LineStripBitmap(333, index).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(96, 13));
    // Column 48 is the middle of the strip, well away from the line's ends.
    const int ink = InkInColumn(image, 48);
    EXPECT_GE(ink, index + 1) << index;
    EXPECT_LE(ink, index + 2) << index;
  }
}

TEST(RibbonImages, DashItemsBreakTheirLine) {
  // Row 6 is the line's centre row. The line runs from x = 4 to 92, so a solid one inks about 88
  // pixels.
  const int solid = InkInRow(ribbon::LineStripBitmap(334, 0).ConvertToImage(), 6);
  EXPECT_GT(solid, 80);
  for (int index = 1; index < 7; ++index) {
    ASSERT_FALSE(ribbon::DashPattern(index).empty()) << index;
    const int dashed = InkInRow(ribbon::LineStripBitmap(334, index).ConvertToImage(), 6);
    EXPECT_GT(dashed, 10) << index;
    // The fullest pattern is the last, 8, 2, 2, 2: by its lengths 10 parts in 14 are ink, about 63
    // of 88 pixels, which still leaves room for the margin of 10.
    EXPECT_LT(dashed, solid - 10) << index;
  }
  EXPECT_TRUE(ribbon::DashPattern(0).empty());
}

TEST(RibbonImages, GalleryItemsAreTheirGalleriesSize) {
  struct Case {
    int strip, index, width, height;
  };
  // The 20-pixel items take the outline branch and the 64-pixel ones the bands. Indices such as
  // 108 and 35 check that high item numbers still give a picture of the asked size.
  for (const Case &c : {Case{364, 0, 20, 20}, Case{364, 108, 20, 20}, Case{406, 11, 64, 48},
                        Case{405, 35, 64, 48}}) {
    const wxBitmap bitmap = ribbon::GalleryBitmap(c.strip, c.index, c.width, c.height);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), wxSize(c.width, c.height));
  }
}

} // namespace
