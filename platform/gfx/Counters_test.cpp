/*
 * Checks the creation tallies as the difference of two readings, because they are process-wide and
 * may not start at zero.
 */
#include "platform/gfx/Counters.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Factory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qm::gfx {
namespace {

TEST(CountersTest, EachCreationCountsOnceUnderItsKindAndFailuresNotAtAll) {
  const Factory factory;
  const CreationCounts start = GetCreationCounts();
  std::unique_ptr<ImageRenderTarget> target;
  ASSERT_EQ(factory.CreateImageRenderTarget({4, 4}, target), Result::Ok);
  std::unique_ptr<SolidColorBrush> brush;
  ASSERT_EQ(target->CreateSolidColorBrush({1, 0, 0, 1}, 1, brush), Result::Ok);
  std::shared_ptr<EllipseGeometry> ellipse;
  ASSERT_EQ(factory.CreateEllipseGeometry({{1, 1}, 1, 1}, ellipse), Result::Ok);
  // The negative radius is refused before NoteCreated is reached, so the geometry count below
  // stays at 1. The call also resets ellipse to null.
  EXPECT_EQ(factory.CreateEllipseGeometry({{1, 1}, -1, 1}, ellipse), Result::InvalidArg);
  // Two rows of two 4-byte pixels: 16 bytes with a stride of 8.
  const std::vector<std::uint8_t> pixels(16, 255);
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Bitmap::CreateFromPixels(2, 2, pixels.data(), 8, bitmap), Result::Ok);
  const CreationCounts made = GetCreationCounts() - start;
  EXPECT_EQ(made[CreatedKind::RenderTarget], 1u);
  EXPECT_EQ(made[CreatedKind::Brush], 1u);
  EXPECT_EQ(made[CreatedKind::Geometry], 1u);
  EXPECT_EQ(made[CreatedKind::Bitmap], 1u);
  EXPECT_EQ(made[CreatedKind::DecodedBitmap], 0u);
  EXPECT_EQ(made[CreatedKind::StrokeStyle], 0u);
}

} // namespace
} // namespace qm::gfx
