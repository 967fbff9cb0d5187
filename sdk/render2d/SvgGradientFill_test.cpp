/*
 * Checks the gradient brush by building it directly from a gradient node, a box and a viewport,
 * without a page or a shape. One test asks only whether there is a brush at all; the others paint
 * it over a strip 100 pixels wide and compare the red and blue of one pixel. As the stops run from
 * pure red to pure blue, those two values tell how far along the gradient the pixel lies.
 */
#include "sdk/render2d/SvgGradientFill.h"

#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

namespace gfx = qm::gfx;

// A gradient outside any page from red at 0 to blue at 100 percent, with the given attributes.
struct RedToBlue {
  CSvgNodeGradient gradient;
  explicit RedToBlue(std::initializer_list<std::pair<const char16_t *, const char16_t *>> items,
                     bool withStops = true) {
    for (const auto &[name, text] : items)
      gradient.SvgAttributes().Read(name, text);
    if (!withStops)
      return;
    for (const float offset : {0.0f, 100.0f}) {
      auto *stop = new CSvgNodeStop;
      stop->Set_offset(offset);
      stop->Set_fill(offset == 0 ? 255 : 0, 0, offset == 0 ? 0 : 255);
      gradient.AppendChild(stop);
    }
  }
};

// The red and blue bytes the brush paints at x (and y 0) on a 100 by 1 surface.
std::pair<int, int> RedBlueAt(const SvgGradientBrush &brush, int x) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 1);
  cairo_t *cr = cairo_create(surface);
  brush.Apply(cr);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Pending drawing must reach the memory before it is read directly; the pixel is then copied out
  // before the surface, which owns that memory, goes.
  cairo_surface_flush(surface);
  const auto *row = reinterpret_cast<const std::uint32_t *>(cairo_image_surface_get_data(surface));
  const std::uint32_t pixel = row[x];
  cairo_surface_destroy(surface);
  // An ARGB32 pixel is one native-endian word with red in bits 16 to 23 and blue in the lowest
  // eight. Colours are stored multiplied by alpha, which changes nothing for these opaque stops.
  return {int(pixel >> 16 & 0xff), int(pixel & 0xff)};
}

const gfx::RectF kBox{0, 0, 100, 1};

} // namespace

TEST(SvgGradientBrush, PaintsNothingWhereSvgPaintsNothing) {
  struct {
    const char *name;
    RedToBlue gradient;
    gfx::RectF box;
    bool paints;
  } cases[] = {
      {"stops over a box", RedToBlue({}), kBox, true},
      {"no stops", RedToBlue({}, false), kBox, false},
      {"a box of no width", RedToBlue({}), {5, 0, 5, 1}, false},
      {"a box of no height", RedToBlue({}), {0, 3, 100, 3}, false},
      {"in user space a flat box still paints",
       RedToBlue({{u"gradientUnits", u"userSpaceOnUse"}}),
       {5, 0, 5, 1},
       true},
      {"a transform that flattens", RedToBlue({{u"gradientTransform", u"scale(0)"}}), kBox, false},
  };
  // The cases are not const because Make takes the gradient by non-const reference.
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    CSvgNodeGradient &gradient = c.gradient.gradient;
    EXPECT_EQ(SvgGradientBrush::Make(gradient, c.box, {100, 100}, 1) != nullptr, c.paints);
  }
}

TEST(SvgGradientBrush, SpreadsBeyondItsEndsAsAsked) {
  // The gradient runs from 40 to 60; pixels are sampled at their centres, and that of pixel 35
  // lies 0.225 of its length before its start.
  const struct {
    // Reflected, -0.225 becomes 0.225, so red is 255 * 0.775, about 198; repeated, it becomes
    // 0.775 and the two colours change places.
    const char16_t *spread;
    int red, blue;
  } cases[] = {
      {nullptr, 255, 0},
      {u"pad", 255, 0},
      {u"reflect", 198, 57},
      {u"repeat", 57, 198},
  };
  for (const auto &c : cases) {
    // One end is a plain fraction and the other a percentage, so both ways of writing a box
    // coordinate are covered.
    RedToBlue gradient({{u"x1", u"0.4"}, {u"x2", u"60%"}});
    if (c.spread != nullptr)
      gradient.gradient.SvgAttributes().Read(u"spreadMethod", c.spread);
    const auto brush = SvgGradientBrush::Make(gradient.gradient, kBox, {100, 100}, 1);
    ASSERT_NE(brush, nullptr);
    const auto [red, blue] = RedBlueAt(*brush, 35);
    EXPECT_NEAR(red, c.red, 2) << (c.spread ? "spread" : "default");
    EXPECT_NEAR(blue, c.blue, 2);
  }
}

TEST(SvgGradientBrush, UnitsPlaceTheGradient) {
  struct {
    const char *name;
    RedToBlue gradient;
    gfx::RectF box;
    int x;
    int red, blue;
  } cases[] = {
      // The centre of pixel 75 lies at 0.51 of the box 50..100.
      {"box: the middle of the box", RedToBlue({}), {50, 0, 100, 1}, 75, 125, 130},
      {"box: before the box is padded", RedToBlue({}), {50, 0, 100, 1}, 25, 255, 0},
      // In user space from 0 to 100 whatever the box.
      {"user space: lengths",
       RedToBlue({{u"gradientUnits", u"userSpaceOnUse"}, {u"x2", u"100"}}),
       {50, 0, 100, 1},
       25,
       190,
       65},
      // Percentages of the viewport's 200 wide: 0 to 50.
      {"user space: percentages",
       RedToBlue({{u"gradientUnits", u"userSpaceOnUse"}, {u"x2", u"25%"}}),
       {50, 0, 100, 1},
       25,
       125,
       130},
      {"transform: shifted by a quarter of the box",
       RedToBlue({{u"gradientTransform", u"translate(0.25)"}}), kBox, 50, 190, 65},
  };
  // In the user space cases pixel 25 has its centre at 25.5: over a length of 100 that is 0.255,
  // red 190, and over 50 it is 0.51, red 125. In the transform case 0.505 - 0.25 is again 0.255; a
  // shift applied after the box would move the gradient by only a quarter of a pixel.
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    CSvgNodeGradient &gradient = c.gradient.gradient;
    const auto brush = SvgGradientBrush::Make(gradient, c.box, {200, 100}, 1);
    ASSERT_NE(brush, nullptr);
    const auto [red, blue] = RedBlueAt(*brush, c.x);
    EXPECT_NEAR(red, c.red, 2);
    EXPECT_NEAR(blue, c.blue, 2);
  }
}
