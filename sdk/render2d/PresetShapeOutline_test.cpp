#include "sdk/render2d/PresetShapeOutline.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

TEST(PresetShapeOutline, EveryKindFillsItsBoxAndOthersGiveNoPath) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200), cairo_surface_destroy);
  Context cr(cairo_create(surface.get()), cairo_destroy);
  // A box away from the origin: the arcs, drawn from a node's origin, must land in it too.
  const qm::gfx::RectF box{60, 40, 160, 90};
  for (int kind = 100; kind <= 208; ++kind) {
    ASSERT_TRUE(AppendPresetShapeOutline(cr.get(), kind, box)) << kind;
    // A few outlines (callouts, the curved arrow's head) reach a little past their box.
    double x1, y1, x2, y2;
    cairo_path_extents(cr.get(), &x1, &y1, &x2, &y2);
    EXPECT_GE(x1, box.left - 5) << kind;
    EXPECT_GE(y1, box.top - 5) << kind;
    EXPECT_LE(x2, box.right + 5) << kind;
    EXPECT_LE(y2, box.bottom + 5) << kind;
    EXPECT_GT((x2 - x1) * (y2 - y1), 0.25 * 100 * 50) << kind;
  }
  for (int kind : {0, 99, 209}) {
    cairo_move_to(cr.get(), 1, 1);
    cairo_line_to(cr.get(), 5, 5);
    EXPECT_FALSE(AppendPresetShapeOutline(cr.get(), kind, box)) << kind;
    EXPECT_FALSE(cairo_has_current_point(cr.get())) << kind;
  }
  // The pie leaves its top-left quarter out; the chord keeps the side of its diagonal that the
  // arc bulges to.
  ASSERT_TRUE(AppendPresetShapeOutline(cr.get(), 208, box));
  EXPECT_FALSE(cairo_in_fill(cr.get(), 80, 50));
  EXPECT_TRUE(cairo_in_fill(cr.get(), 140, 80));
  ASSERT_TRUE(AppendPresetShapeOutline(cr.get(), 207, box));
  EXPECT_TRUE(cairo_in_fill(cr.get(), 120, 55));
  EXPECT_FALSE(cairo_in_fill(cr.get(), 70, 85));
}

} // namespace
