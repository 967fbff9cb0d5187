/*
 * Draws small scenes into render targets and checks the resulting pixels and the Result each frame
 * ends with. The Drawing tests share one 100 by 100 image target: a frame is begun, drawn and
 * ended, and PixelAt then reads single pixels from it. The Layers test instead builds a reference
 * picture with plain cairo calls and compares whole surfaces byte for byte. The WindowRenderTarget
 * tests read through CopyFrame, which gives the last frame that ended without error, so they also
 * cover what carries over from one frame to the next.
 */
#include "platform/gfx/RenderTarget.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/GradientMesh.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace qm::gfx {
namespace {

// Channels from 0 to 255 as the target stores them, with colour still premultiplied by alpha:
// opaque red at half coverage over nothing reads a = 128, r = 128, not r = 255.
struct Argb {
  int a, r, g, b;
};

// Reads the pixel as one native 32-bit word, which is how cairo defines ARGB32: alpha is in the
// top byte whatever the machine's byte order. The checks here are EXPECT, not ASSERT, because
// gtest's fatal assertions work only in functions returning void.
Argb PixelAt(const ImageRenderTarget &target, int x, int y) {
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(target.GetBitmap(bitmap), Result::Ok);
  BitmapLock lock(*bitmap);
  const auto px = *reinterpret_cast<const std::uint32_t *>(lock.Data() + y * lock.Stride() + x * 4);
  return {int(px >> 24), int((px >> 16) & 0xff), int((px >> 8) & 0xff), int(px & 0xff)};
}

// Fixture with a fresh target for each test. On the white ground that Begin lays down, the green
// channel measures how much red covers a pixel: 255 is untouched, 0 is fully red, about 128 is
// half.
class Drawing : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `target`
    // without checking it.
    ASSERT_EQ(factory.CreateImageRenderTarget({100, 100}, target), Result::Ok);
  }
  // Starts a frame on opaque white. Tests that measure alpha begin their frame themselves with a
  // transparent clear, since on this ground alpha would be 255 everywhere.
  void Begin() {
    target->BeginDraw();
    target->Clear({1, 1, 1, 1});
  }
  Factory factory;
  std::unique_ptr<ImageRenderTarget> target;
  SolidColorBrush red{{1, 0, 0, 1}};
};

// The mask is a circle of radius 20 around (50, 50), pushed under a shift of 10, so it must cover
// x 40 to 80 and y 30 to 70. The point (35, 50) tells the two placements apart: it is 15 from the
// unshifted centre but 25 from the shifted one, so it has to stay white.
TEST_F(Drawing, LayerMaskClipsAFill) {
  std::shared_ptr<EllipseGeometry> mask;
  ASSERT_EQ(factory.CreateEllipseGeometry({{50, 50}, 20, 20}, mask), Result::Ok);
  Begin();
  target->SetTransform(Matrix3x2::Translation(10, 0));
  LayerParameters layer;
  layer.geometricMask = mask.get();
  target->PushLayer(layer);
  target->SetTransform(Matrix3x2{}); // later transforms do not move the mask
  target->FillRectangle({0, 0, 100, 100}, red);
  // The pop has to come before EndDraw, as a layer left pushed makes the frame end in WrongState.
  target->PopLayer();
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  struct Case {
    int x, y;
    bool red;
  } cases[] = {{60, 50, true},  {60, 35, true},  {45, 50, true},
               {35, 50, false}, {60, 75, false}, {5, 5, false}};
  for (const Case &c : cases)
    EXPECT_EQ(PixelAt(*target, c.x, c.y).g < 50, c.red) << c.x << "," << c.y;
}

TEST_F(Drawing, MaskedLayerShowsItsContentByTheMasksLuminance) {
  // The content is red over the whole target; the mask is white on the left quarter, grey
  // (luminance 0.5) on the second, green (luminance 0.7154) on the third, and half-transparent
  // white in the last, which the content's coverage follows. At the bottom the mask is drawn
  // over with red through a grey mask of its own: red at half alpha over the white and grey.
  SolidColorBrush white{{1, 1, 1, 1}}, grey{{0.5f, 0.5f, 0.5f, 1}}, green{{0, 1, 0, 1}},
      clearWhite{{1, 1, 1, 0.5f}};
  // A transparent ground makes the final alpha equal to the coverage the mask gave, so the checks
  // can read it directly.
  target->BeginDraw();
  target->Clear({0, 0, 0, 0});
  // With this shift, x from -5 to 95 in the calls below lands on 0 to 100 in the target, and each
  // mask band is 25 pixels wide: -5 to 20 becomes 0 to 25, and so on.
  target->SetTransform(Matrix3x2::Translation(5, 0)); // kept through the layer
  target->PushMaskedLayer();
  target->FillRectangle({-5, 0, 95, 100}, red);
  target->BeginLayerMask();
  target->FillRectangle({-5, 0, 20, 100}, white);
  target->FillRectangle({20, 0, 45, 100}, grey);
  target->FillRectangle({45, 0, 70, 100}, green);
  target->FillRectangle({70, 0, 95, 100}, clearWhite);
  // This masked layer is pushed while the outer one is drawing its mask, so its result becomes
  // part of that mask and not of the content.
  target->PushMaskedLayer();
  target->FillRectangle({-5, 80, 95, 100}, red);
  target->BeginLayerMask();
  target->FillRectangle({-5, 80, 95, 100}, grey);
  // Closes the inner layer, which blends the half-covered red into the outer mask; the next pop
  // then applies that finished mask to the content.
  target->PopMaskedLayer();
  target->PopMaskedLayer();
  EXPECT_EQ(target->GetTransform(), Matrix3x2::Translation(5, 0));
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  // The last two rows come from the nested mask. Half red over white is (1, 0.5, 0.5), with
  // luminance 0.2125 + 0.7875 * 0.5 = 0.606; half red over the 0.5 grey is (0.75, 0.25, 0.25),
  // giving 0.356. The other weights, green and blue, add up to 0.7875.
  const struct {
    int x, y;
    double coverage;
  } cases[] = {{10, 40, 1},
               {35, 40, 0.5},
               {60, 40, 0.7154},
               {85, 40, 0.5},
               {10, 90, 0.2125 + 0.7875 * 0.5},
               {35, 90, 0.2125 * 0.75 + 0.7875 * 0.25}};
  for (const auto &c : cases) {
    const Argb p = PixelAt(*target, c.x, c.y);
    // Two steps of tolerance leave room for rounding to 8 bits in the mask and again in the blend.
    EXPECT_NEAR(p.a, 255 * c.coverage, 2) << c.x << "," << c.y;
    EXPECT_EQ(p.r, p.a) << c.x << "," << c.y; // premultiplied red
    EXPECT_EQ(p.g, 0);
  }
}

// The mask is black at half alpha, whose luminance is 0: taken by luminance it would hide
// everything, taken by alpha it lets half through, hence 128. At x = 75 nothing was drawn in the
// mask, so its alpha is 0 and the content disappears there.
TEST_F(Drawing, MaskedLayerByAlphaTakesTheMasksAlphaAlone) {
  SolidColorBrush clearBlack{{0, 0, 0, 0.5f}};
  target->BeginDraw();
  target->Clear({0, 0, 0, 0});
  target->PushMaskedLayer();
  target->FillRectangle({0, 0, 100, 100}, red);
  target->BeginLayerMask(false);
  target->FillRectangle({0, 0, 50, 100}, clearBlack);
  target->PopMaskedLayer();
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  EXPECT_NEAR(PixelAt(*target, 25, 50).a, 128, 2);
  EXPECT_EQ(PixelAt(*target, 75, 50).a, 0);
}

// Each sequence breaks the order push, begin mask, pop in one way and must make its own frame
// fail. The empty frame after it must succeed, which shows that neither the error nor the entries
// left pushed carry over to the next BeginDraw.
TEST_F(Drawing, MaskedLayerStepsOutOfOrderAreErrors) {
  const std::function<void(RenderTarget &)> wrong[] = {
      [](RenderTarget &t) { t.BeginLayerMask(); },
      [](RenderTarget &t) { t.PopMaskedLayer(); },
      [](RenderTarget &t) {
        t.PushMaskedLayer();
        t.PopMaskedLayer(); // no mask begun
      },
      [](RenderTarget &t) {
        t.PushMaskedLayer();
        t.PopLayer(); // a masked layer is no plain layer
      },
      [](RenderTarget &t) {
        t.PushLayer({});
        t.BeginLayerMask();
      },
      [](RenderTarget &t) {
        t.PushMaskedLayer();
        t.BeginLayerMask(); // left pushed at the frame's end
      },
  };
  for (const auto &steps : wrong) {
    target->BeginDraw();
    steps(*target);
    EXPECT_NE(target->EndDraw(), Result::Ok);
    target->BeginDraw();
    EXPECT_EQ(target->EndDraw(), Result::Ok) << "the next frame starts clean";
  }
}

// Covers opacity on the left half and the clip on the right half in one frame. Red at 0.5 over
// white keeps r at 255 and brings g down to about 128.
TEST_F(Drawing, LayerOpacityAndAxisAlignedClip) {
  Begin();
  LayerParameters half;
  half.opacity = 0.5f;
  target->PushLayer(half);
  target->FillRectangle({0, 0, 50, 100}, red);
  target->PopLayer();
  target->SetTransform(Matrix3x2::Rotation(45, {75, 50}));
  target->PushAxisAlignedClip({65, 40, 85, 60}); // rotated: the box grows to about 28 wide
  // Resetting the transform after the push shows that the clip box was fixed when it was pushed;
  // the fill below is then in plain pixels.
  target->SetTransform(Matrix3x2{});
  target->FillRectangle({50, 0, 100, 100}, red);
  target->PopAxisAlignedClip();
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  const Argb halfRed = PixelAt(*target, 25, 50);
  EXPECT_NEAR(halfRed.g, 128, 3);
  EXPECT_EQ(halfRed.r, 255);
  EXPECT_LT(PixelAt(*target, 75, 50).g, 10);
  // The 20 wide square has a half diagonal of 14.1, so its box runs from about 60.9 to 89.1 in x
  // and 35.9 to 64.1 in y. So 87 is inside although it is past the unrotated edge at 85, while x =
  // 92 and y = 30 are outside.
  EXPECT_LT(PixelAt(*target, 87, 50).g, 10); // inside the grown box
  EXPECT_EQ(PixelAt(*target, 92, 50).g, 255);
  EXPECT_EQ(PixelAt(*target, 75, 30).g, 255);
}

// What a layer of a whole-surface group gives: `content` drawn alone on a transparent surface,
// painted onto `under` through `mask` (under `transform`) with `opacity`. A new surface.
cairo_surface_t *PaintedThroughMask(cairo_surface_t *under, cairo_surface_t *content,
                                    const Geometry &mask, const Matrix3x2 &transform,
                                    float opacity) {
  cairo_surface_t *out =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(under),
                                 cairo_image_surface_get_height(under));
  cairo_t *cr = cairo_create(out);
  // Copies `under` with SOURCE, which replaces the pixels including their alpha. The operator goes
  // back to OVER afterwards, so that `content` is blended onto the copy.
  cairo_set_source_surface(cr, under, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // The transform must be in place before the path is added, since cairo places path points with
  // the matrix current at that time. The fill rule likewise has to be set before cairo_clip, which
  // uses it.
  ApplyMatrix(cr, transform);
  mask.AppendPath(cr, true);
  cairo_set_fill_rule(cr, mask.GetFillMode() == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                  : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  // The clip stays where it is in the surface when the matrix changes. Going back to identity
  // makes `content` line up pixel for pixel with the new surface.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, content, 0, 0);
  cairo_paint_with_alpha(cr, opacity);
  // Only the context is released here; the caller owns the returned surface and has to destroy it.
  cairo_destroy(cr);
  return out;
}

// The pixels of a target, as a surface of their own.
cairo_surface_t *SurfaceOf(const ImageRenderTarget &target) {
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(target.GetBitmap(bitmap), Result::Ok);
  // GetBitmap shares the target's pixels, so they are copied to a surface that later frames cannot
  // change.
  cairo_surface_t *copy = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(bitmap->Surface()),
      cairo_image_surface_get_height(bitmap->Surface()));
  cairo_t *cr = cairo_create(copy);
  cairo_set_source_surface(cr, bitmap->Surface(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

// Flushes first, as cairo asks before its pixel memory is read directly, then copies stride times
// height bytes.
std::vector<std::uint8_t> PixelsOf(cairo_surface_t *surface) {
  cairo_surface_flush(surface);
  const unsigned char *data = cairo_image_surface_get_data(surface);
  return {data, data + std::size_t(cairo_image_surface_get_stride(surface)) *
                           std::size_t(cairo_image_surface_get_height(surface))};
}

// Draws the same operations in two ways and demands identical bytes. One target takes them all in
// a single frame through nested layers; for the reference, each level is drawn on a target of its
// own and the results are put together by PaintedThroughMask. The operations are lambdas so that
// both ways run exactly the same calls.
TEST(Layers, NestedMaskedLayersGiveThePixelsOfWholeSurfaceGroups) {
  // Overlapping translucent fills and thin strokes, some running past every mask.
  const SolidColorBrush blue{{0, 0.3f, 1, 0.6f}}, green{{0.1f, 0.8f, 0.2f, 0.7f}};
  const auto below = [&](RenderTarget &t) {
    t.FillRectangle({3.3f, 7.6f, 80.2f, 44.9f}, blue);
    t.DrawLine({0, 99}, {99, 0}, green, 2.7f);
  };
  const auto outerOps = [&](RenderTarget &t) {
    t.FillRectangle({-20, 30.5f, 140, 60.25f}, green);
    t.DrawLine({5.5f, 2}, {97, 93.3f}, blue, 1.3f);
    t.FillEllipse({{40.4f, 50.7f}, 30.2f, 12.9f}, blue);
  };
  const auto innerOps = [&](RenderTarget &t) {
    t.DrawLine({0, 10.4f}, {100, 80.8f}, green, 3.1f);
    t.FillRectangle({20.7f, 0, 60.3f, 100}, blue);
    t.DrawLine({50.2f, -5}, {52.9f, 105}, blue, 0.8f);
    LayerParameters faded; // a group inside the masked layers
    faded.opacity = 0.4f;
    t.PushLayer(faded);
    t.FillEllipse({{60.5f, 45.5f}, 20, 25}, green);
    t.PopLayer();
  };
  const Matrix3x2 shifted = Matrix3x2::Translation(2.25f, -1.5f);
  const Matrix3x2 turned = Matrix3x2::Rotation(17, {50, 50});
  // One pair of nested masks, with the transform each is pushed under and the opacity its layer is
  // popped with.
  struct Case {
    const char *name;
    std::shared_ptr<Geometry> outer, inner;
    Matrix3x2 outerTransform, innerTransform;
    float outerOpacity, innerOpacity;
  };
  // The masks vary where their edges fall: between pixels, far beyond the surface, exactly on its
  // border, along a curve, or nowhere, as `empty` has no area and must hide the inner layer
  // completely.
  std::shared_ptr<RectangleGeometry> fractional, past, empty, whole;
  std::shared_ptr<EllipseGeometry> round;
  Factory factory;
  ASSERT_EQ(factory.CreateRectangleGeometry({10.4f, 12.6f, 88.3f, 90.1f}, fractional), Result::Ok);
  ASSERT_EQ(factory.CreateRectangleGeometry({-1e4f, 40.5f, 1e4f, 1e4f}, past), Result::Ok);
  ASSERT_EQ(factory.CreateRectangleGeometry({30, 30, 30, 30}, empty), Result::Ok);
  ASSERT_EQ(factory.CreateRectangleGeometry({0, 0, 100, 100}, whole), Result::Ok);
  ASSERT_EQ(factory.CreateEllipseGeometry({{47.3f, 52.1f}, 33.6f, 21.2f}, round), Result::Ok);
  const Case cases[] = {
      {"whole frame, fractional graph", whole, fractional, {}, {}, 1, 1},
      {"shifted rectangle, ellipse", fractional, round, shifted, {}, 0.8f, 0.55f},
      {"turned ellipse, mask past the surface", round, past, turned, shifted, 1, 0.7f},
      {"empty inner mask", fractional, empty, {}, {}, 0.9f, 1},
      {"whole frame, mask past the surface", whole, past, {}, shifted, 1, 0.7f},
      {"turned ellipse, whole inner mask", round, whole, turned, {}, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ImageRenderTarget> layered, under, outer, inner;
    for (auto *t : {&layered, &under, &outer, &inner})
      ASSERT_EQ(factory.CreateImageRenderTarget({100, 100}, *t), Result::Ok);
    layered->BeginDraw();
    layered->Clear({1, 1, 1, 1});
    below(*layered);
    LayerParameters outerLayer;
    outerLayer.geometricMask = c.outer.get();
    outerLayer.opacity = c.outerOpacity;
    // The transform is set only for the push, to place the mask, and then reset, because the
    // operations on the reference targets are drawn without one.
    layered->SetTransform(c.outerTransform);
    layered->PushLayer(outerLayer);
    layered->SetTransform({});
    outerOps(*layered);
    LayerParameters innerLayer;
    innerLayer.geometricMask = c.inner.get();
    innerLayer.opacity = c.innerOpacity;
    // SetTransform replaces the current matrix and does not add to it, so the inner mask is placed
    // by innerTransform alone. The reference passes the same matrix for it.
    layered->SetTransform(c.innerTransform);
    layered->PushLayer(innerLayer);
    layered->SetTransform({});
    innerOps(*layered);
    layered->PopLayer();
    layered->PopLayer();
    ASSERT_EQ(layered->EndDraw(), Result::Ok);

    under->BeginDraw();
    under->Clear({1, 1, 1, 1});
    below(*under);
    // The content of each layer starts on a transparent target, as a group does; only `under` has
    // the white ground.
    outer->BeginDraw();
    outer->Clear({0, 0, 0, 0});
    outerOps(*outer);
    inner->BeginDraw();
    inner->Clear({0, 0, 0, 0});
    innerOps(*inner);
    for (auto *t : {&under, &outer, &inner})
      ASSERT_EQ((*t)->EndDraw(), Result::Ok);
    cairo_surface_t *surfaces[] = {SurfaceOf(*under), SurfaceOf(*outer), SurfaceOf(*inner)};
    // Composites from the inside out: the inner content goes through its mask onto the outer
    // content, and that result goes through the outer mask onto what lies below. This is the order
    // in which the two PopLayer calls finish the layers.
    cairo_surface_t *outerDone =
        PaintedThroughMask(surfaces[1], surfaces[2], *c.inner, c.innerTransform, c.innerOpacity);
    cairo_surface_t *expected =
        PaintedThroughMask(surfaces[0], outerDone, *c.outer, c.outerTransform, c.outerOpacity);
    cairo_surface_t *actual = SurfaceOf(*layered);
    // There is no tolerance: all 40,000 bytes must match. SCOPED_TRACE adds the case name to a
    // failure.
    EXPECT_TRUE(PixelsOf(actual) == PixelsOf(expected));
    // Each helper call returned a surface of its own, so all six are destroyed in every pass of
    // the loop.
    for (cairo_surface_t *s : {surfaces[0], surfaces[1], surfaces[2], outerDone, expected, actual})
      cairo_surface_destroy(s);
  }
}

// Samples gradients from red to blue at points where the position along the gradient is easy to
// work out: r falls from 255 to 0 as b rises, and both are about 128 half way.
TEST_F(Drawing, GradientsGiveTheirColoursAtSamplePoints) {
  const GradientStop stops[] = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
  std::unique_ptr<GradientStopCollection> collection;
  ASSERT_EQ(target->CreateGradientStopCollection(stops, 2, collection), Result::Ok);
  std::unique_ptr<LinearGradientBrush> linear;
  ASSERT_EQ(target->CreateLinearGradientBrush({0, 0}, {100, 0}, *collection, linear), Result::Ok);
  Begin();
  target->FillRectangle({0, 0, 100, 50}, *linear);
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  struct Sample {
    int x;
    int r, b;
  } samples[] = {{0, 255, 0}, {50, 128, 128}, {99, 0, 255}};
  for (const Sample &s : samples) {
    const Argb p = PixelAt(*target, s.x, 25);
    EXPECT_NEAR(p.r, s.r, 4) << s.x;
    EXPECT_NEAR(p.b, s.b, 4) << s.x;
  }

  std::unique_ptr<RadialGradientBrush> radial;
  ASSERT_EQ(target->CreateRadialGradientBrush({50, 50}, {0, 0}, 40, 20, *collection, radial),
            Result::Ok);
  // With radii 40 and 20 around (50, 50), a point 20 away in x or 10 away in y is half way. An
  // offset of 20 moves the origin to (70, 50): towards the edge at x = 90 half way is 80, and
  // towards the edge at x = 10 it is 40.
  struct RadialCase {
    const char *name;
    Point2F offset;
    int x, y;
    int r, b;
  } cases[] = {
      {"centre", {0, 0}, 50, 50, 255, 0},
      {"half way along x", {0, 0}, 70, 50, 128, 128},
      {"half way along the short y radius", {0, 0}, 50, 60, 128, 128},
      {"outside is clamped", {0, 0}, 95, 50, 0, 255},
      {"moved origin halves toward the near edge", {20, 0}, 80, 50, 128, 128},
      {"moved origin, far side", {20, 0}, 40, 50, 128, 128},
  };
  for (const RadialCase &c : cases) {
    // The same brush is changed between frames, so each case also shows that the next fill uses
    // the new offset.
    radial->SetGradientOriginOffset(c.offset);
    Begin();
    target->FillRectangle({0, 0, 100, 100}, *radial);
    ASSERT_EQ(target->EndDraw(), Result::Ok);
    const Argb p = PixelAt(*target, c.x, c.y);
    EXPECT_NEAR(p.r, c.r, 8) << c.name;
    EXPECT_NEAR(p.b, c.b, 8) << c.name;
  }
  // The y radius is still 20, so this makes a circle around (20, 20); (60, 60) is well outside it
  // and takes the last stop's blue.
  radial->SetGradientOriginOffset({0, 0});
  radial->SetRadiusX(20);
  radial->SetCenter({20, 20});
  Begin();
  target->FillRectangle({0, 0, 100, 100}, *radial);
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  EXPECT_GT(PixelAt(*target, 20, 20).r, 245);
  EXPECT_GT(PixelAt(*target, 60, 60).b, 245);
}

// The tile is 10 wide, red on its left half and transparent on its right, so a pixel's colour
// follows from x modulo 10: 2, 12 and 72 fall on red, while 7, 17 and 97 let the white ground
// show.
TEST_F(Drawing, BitmapBrushRepeatsAndBitmapsStretch) {
  std::unique_ptr<ImageRenderTarget> tile;
  ASSERT_EQ(target->CreateCompatibleRenderTarget({10, 10}, tile), Result::Ok);
  tile->BeginDraw();
  tile->Clear({0, 0, 0, 0});
  tile->FillRectangle({0, 0, 5, 10}, red);
  ASSERT_EQ(tile->EndDraw(), Result::Ok);
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(tile->GetBitmap(bitmap), Result::Ok);
  std::unique_ptr<BitmapBrush> brush;
  ASSERT_EQ(target->CreateBitmapBrush(*bitmap, BitmapInterpolation::NearestNeighbor, brush),
            Result::Ok);
  Begin();
  target->FillRectangle({0, 0, 100, 100}, *brush);
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  for (int x : {2, 12, 72})
    EXPECT_LT(PixelAt(*target, x, 55).g, 10) << x;
  for (int x : {7, 17, 97})
    EXPECT_EQ(PixelAt(*target, x, 55).g, 255) << x;

  Begin();
  const RectF dest{0, 0, 100, 50};
  const RectF source{0, 0, 5, 10}; // the red half, stretched over the whole width
  target->DrawBitmap(*bitmap, &dest, 1, BitmapInterpolation::NearestNeighbor, &source);
  const RectF halfDest{0, 60, 100, 100};
  // Without a source rectangle the whole tile is stretched tenfold, so red ends near x = 50. The
  // samples at 20 and 80 keep away from that edge, where linear interpolation mixes the two
  // halves.
  target->DrawBitmap(*bitmap, &halfDest, 0.5f, BitmapInterpolation::Linear);
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  EXPECT_LT(PixelAt(*target, 90, 25).g, 10);
  // Row 55 lies between the two destinations, which end at 50 and start at 60, so it must still be
  // white.
  EXPECT_EQ(PixelAt(*target, 50, 55).g, 255);
  EXPECT_NEAR(PixelAt(*target, 20, 80).g, 128, 3);
  EXPECT_EQ(PixelAt(*target, 80, 80).g, 255);
}

// The control points form an even grid from 10 to 90, which makes the patch a plain square whose
// colours blend evenly between its corners.
TEST_F(Drawing, GradientMeshShadesBetweenCornerColours) {
  GradientMeshPatch p;
  Point2F *pts = &p.point00;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      pts[r * 4 + c] = {10 + c * 80 / 3.0f, 10 + r * 80 / 3.0f};
  // The first digit is the row and the second the column, so color03 is the top right corner and
  // color30 the bottom left, as the samples below expect.
  p.color00 = {1, 0, 0, 1};
  p.color03 = {0, 1, 0, 1};
  p.color30 = {0, 0, 1, 1};
  p.color33 = {0, 0, 0, 1};
  std::unique_ptr<GradientMesh> mesh;
  ASSERT_EQ(target->CreateGradientMesh(&p, 1, mesh), Result::Ok);
  Begin();
  target->DrawGradientMesh(*mesh);
  ASSERT_EQ(target->EndDraw(), Result::Ok);
  const Argb tl = PixelAt(*target, 11, 11), tr = PixelAt(*target, 88, 11),
             bl = PixelAt(*target, 11, 88);
  EXPECT_GT(tl.r, 230);
  EXPECT_GT(tr.g, 230);
  EXPECT_GT(bl.b, 230);
  // At the centre each corner weighs a quarter. Red, green and blue each occur in one corner only
  // and the fourth is black, so every channel is about 255 / 4 = 64.
  const Argb mid = PixelAt(*target, 50, 50);
  EXPECT_NEAR(mid.r, 64, 8);
  EXPECT_NEAR(mid.g, 64, 8);
  EXPECT_NEAR(mid.b, 64, 8);
  EXPECT_EQ(PixelAt(*target, 95, 95).g, 255); // outside the patch
  EXPECT_EQ(target->CreateGradientMesh(nullptr, 0, mesh), Result::InvalidArg);
}

// Goes through the ways a frame can fail, one frame each. That every new Begin is followed by its
// own result shows that an earlier failure does not stick, except for a lost device.
TEST_F(Drawing, EndDrawReportsErrorsAndDeviceLoss) {
  EXPECT_EQ(target->EndDraw(), Result::WrongState);
  Begin();
  target->PushAxisAlignedClip({0, 0, 10, 10});
  EXPECT_EQ(target->EndDraw(), Result::WrongState);
  Begin();
  target->PopLayer();
  EXPECT_EQ(target->EndDraw(), Result::WrongState);
  Begin();
  target->PushAxisAlignedClip({0, 0, 10, 10});
  target->PopLayer(); // a clip is on top
  // This pop does match the clip, but the frame has already failed at PopLayer, and the first
  // error is what EndDraw returns.
  target->PopAxisAlignedClip();
  EXPECT_EQ(target->EndDraw(), Result::WrongState);

  // A singular transform draws nothing and is no error.
  Begin();
  target->SetTransform(Matrix3x2::Scale(0, 0));
  target->FillRectangle({0, 0, 100, 100}, red);
  EXPECT_EQ(target->EndDraw(), Result::Ok);
  EXPECT_EQ(PixelAt(*target, 50, 50).g, 255);
  target->SetTransform(Matrix3x2{});

  // This comes after the other frames because the mark is permanent: from here on EndDraw on this
  // target reports RecreateTarget, even for a frame drawn correctly.
  target->MarkDeviceLost();
  Begin();
  EXPECT_EQ(target->EndDraw(), Result::RecreateTarget);

  std::unique_ptr<ImageRenderTarget> none;
  // A side must be from 1 to 32767 pixels, so 0 and 40000 are both refused, as is a negative size
  // for a compatible target.
  EXPECT_EQ(factory.CreateImageRenderTarget({0, 10}, none), Result::InvalidArg);
  EXPECT_EQ(factory.CreateImageRenderTarget({10, 40000}, none), Result::InvalidArg);
  EXPECT_EQ(target->CreateCompatibleRenderTarget({-1, 10}, none), Result::InvalidArg);
}

TEST(WindowRenderTarget, PublishesFinishedFramesAndResizes) {
  Factory factory;
  std::unique_ptr<WindowRenderTarget> window;
  ASSERT_EQ(factory.CreateWindowRenderTarget({40, 30}, window), Result::Ok);
  std::vector<std::uint8_t> pixels;
  SizeU size;
  std::uint32_t stride = 0;
  EXPECT_EQ(window->CopyFrame(pixels, size, stride), Result::WrongState);
  SolidColorBrush blue{{0, 0, 1, 1}};
  window->BeginDraw();
  window->Clear({0, 0, 0, 1});
  window->FillRectangle({0, 0, 20, 30}, blue);
  // Refused because a frame is open. The refusal must leave that frame alone: it still ends with
  // Ok and is published at 40 by 30.
  EXPECT_EQ(window->Resize({10, 10}), Result::WrongState);
  ASSERT_EQ(window->EndDraw(), Result::Ok);
  ASSERT_EQ(window->CopyFrame(pixels, size, stride), Result::Ok);
  EXPECT_EQ(size.width, 40u);
  EXPECT_EQ(size.height, 30u);
  // Reads from the latest copy in `pixels`, so CopyFrame has to run first. Rows are `stride` bytes
  // apart, and memcpy takes the four bytes without relying on their alignment.
  const auto at = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, pixels.data() + y * stride + x * 4, 4);
    return v;
  };
  EXPECT_EQ(at(5, 5), 0xff0000ffu);
  EXPECT_EQ(at(35, 5), 0xff000000u);

  // A frame that fails is not published.
  window->BeginDraw();
  // The white clear happens before the error, so white showing up in the copy below would mean
  // that the failed frame had been published.
  window->Clear({1, 1, 1, 1});
  window->PopLayer();
  EXPECT_EQ(window->EndDraw(), Result::WrongState);
  ASSERT_EQ(window->CopyFrame(pixels, size, stride), Result::Ok);
  EXPECT_EQ(at(35, 5), 0xff000000u);

  ASSERT_EQ(window->Resize({64, 48}), Result::Ok);
  EXPECT_EQ(window->GetPixelSize().width, 64u);
  EXPECT_EQ(window->GetSize().height, 48.0f);
  EXPECT_EQ(window->Resize({0, 48}), Result::InvalidArg);
}

// Frames hand their own pixels over and draw the next one in the pixels they get back, yet a
// frame that does not clear everything starts on the last frame, and an empty one shows it
// again; the front frame is never drawn into.
TEST(WindowRenderTarget, FramesThatDoNotClearEverythingStartOnTheLastFrame) {
  Factory factory;
  std::unique_ptr<WindowRenderTarget> window;
  ASSERT_EQ(factory.CreateWindowRenderTarget({40, 30}, window), Result::Ok);
  std::vector<std::uint8_t> pixels;
  SizeU size;
  std::uint32_t stride = 0;
  const auto at = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, pixels.data() + y * stride + x * 4, 4);
    return v;
  };
  // Draws one frame and copies the front one.
  const auto frame = [&](const std::function<void()> &draw) {
    // Returns true only if the frame ended well and was copied, and leaves the copy in `pixels`,
    // where `at` and the size checks find it.
    window->BeginDraw();
    draw();
    return window->EndDraw() == Result::Ok && window->CopyFrame(pixels, size, stride) == Result::Ok;
  };
  SolidColorBrush red{{1, 0, 0, 1}}, green{{0, 1, 0, 1}}, blue{{0, 0, 1, 1}};

  // Three frames, so the pixels a frame draws in come back from a hand-over.
  for (const SolidColorBrush *brush : {&red, &green, &blue})
    ASSERT_TRUE(frame([&] {
      window->Clear({0, 0, 0, 1});
      window->FillRectangle({0, 0, 10, 10}, *brush);
    }));
  EXPECT_EQ(at(5, 5), 0xff0000ffu);
  EXPECT_EQ(at(20, 5), 0xff000000u);

  // Only a rectangle: the blue square of the last frame stays beside it.
  ASSERT_TRUE(frame([&] { window->FillRectangle({20, 0, 30, 10}, red); }));
  EXPECT_EQ(at(5, 5), 0xff0000ffu);
  EXPECT_EQ(at(25, 5), 0xffff0000u);
  EXPECT_EQ(at(35, 25), 0xff000000u);

  // An empty frame shows the last one again.
  std::vector<std::uint8_t> last = pixels;
  ASSERT_TRUE(frame([] {}));
  EXPECT_EQ(pixels, last);

  // A clear inside a clip clears only the clip.
  ASSERT_TRUE(frame([&] {
    // With a clip pushed, the clear does not set every pixel, so it does not count as a whole
    // clear and the last frame has to be fetched first. The red square at (25, 5) is above the
    // clip and must survive.
    window->PushAxisAlignedClip({0, 20, 40, 30});
    window->Clear({1, 1, 1, 1});
    window->PopAxisAlignedClip();
  }));
  EXPECT_EQ(at(25, 5), 0xffff0000u);
  EXPECT_EQ(at(35, 25), 0xffffffffu);

  // A clear of everything then a green square: nothing of the old frames is left.
  ASSERT_TRUE(frame([&] {
    window->Clear({0, 0, 0, 0});
    window->FillRectangle({0, 0, 10, 10}, green);
  }));
  // The clear to transparent must also remove the red square and the white band of the earlier
  // frames, so both of their places read 0.
  EXPECT_EQ(at(5, 5), 0xff00ff00u);
  EXPECT_EQ(at(25, 5), 0u);
  EXPECT_EQ(at(35, 25), 0u);

  // After a resize a frame starts blank, at the new size.
  ASSERT_EQ(window->Resize({20, 16}), Result::Ok);
  ASSERT_TRUE(frame([&] { window->FillRectangle({0, 0, 5, 5}, red); }));
  EXPECT_EQ(size.width, 20u);
  EXPECT_EQ(at(2, 2), 0xffff0000u);
  EXPECT_EQ(at(10, 10), 0u);
  // The frame after it gets the old size's pixels back, and starts on the last frame still.
  ASSERT_TRUE(frame([&] { window->FillRectangle({10, 10, 15, 15}, blue); }));
  // The copy has the new size, 20 pixels of 4 bytes by 16 rows = 1280 bytes, although the pixels
  // that came back held 40 by 30. The red square from the frame before must be there beside the
  // new blue one.
  EXPECT_EQ(pixels.size(), 20u * 4 * 16);
  EXPECT_EQ(at(2, 2), 0xffff0000u);
  EXPECT_EQ(at(12, 12), 0xff0000ffu);
  EXPECT_EQ(at(17, 2), 0u);
}

} // namespace
} // namespace qm::gfx
