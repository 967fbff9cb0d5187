/*
 * Tests geometries in two ways: by painting them red on a white 200 by 200 image and reading
 * single pixels back, and by asking them directly for hits, bounds, relations and unions. The
 * shapes come from the factory, and path geometries are recorded through a sink that has to be
 * closed before the path can be used. Expected values follow from the analytic form of the shapes.
 * Result variables often start at the opposite of the expected answer, so a call that writes
 * nothing fails the test.
 */
#include "platform/gfx/Factory.h"

#include "platform/gfx/Bitmap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace qm::gfx {
namespace {

struct Rgb {
  int r, g, b;
};

// Reads one 32-bit pixel with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Rows are
// found through the stride, which may exceed the width times 4. Nothing checks x and y, so callers
// must stay inside the image. The lock is declared after the bitmap and is therefore released
// before the bitmap is destroyed.
Rgb PixelAt(const ImageRenderTarget &target, int x, int y) {
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(target.GetBitmap(bitmap), Result::Ok);
  BitmapLock lock(*bitmap);
  const auto px = *reinterpret_cast<const std::uint32_t *>(lock.Data() + y * lock.Stride() + x * 4);
  return {int((px >> 16) & 0xff), int((px >> 8) & 0xff), int(px & 0xff)};
}

// The margins absorb small rounding in the colour but reject blended edge pixels: half red over
// white is about (255, 128, 128), which is neither red nor white here. Sample points therefore
// have to lie clear of antialiased edges.
bool IsRed(Rgb p) {
  return p.r > 200 && p.g < 60 && p.b < 60;
}
bool IsWhite(Rgb p) {
  return p.r > 240 && p.g > 240 && p.b > 240;
}

class GeometryDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(factory.CreateImageRenderTarget({200, 200}, target), Result::Ok);
    red = std::make_unique<SolidColorBrush>(ColorF{1, 0, 0, 1});
  }
  // Drawing errors surface only in the result of EndDraw, so this helper suits geometries that are
  // expected to draw. A failed ASSERT leaves this function, not the calling test. The clear wipes
  // what the previous call painted.
  void Draw(const Geometry &g, bool fill, float width = 4) {
    target->BeginDraw();
    target->Clear({1, 1, 1, 1});
    if (fill)
      target->FillGeometry(g, *red);
    else
      target->DrawGeometry(g, *red, width);
    ASSERT_EQ(target->EndDraw(), Result::Ok);
  }
  // Records a path by running `build` on an open sink, then closes it so that the returned path is
  // complete. The checks are EXPECT because gtest's ASSERT macros need a function returning void.
  // A build that is meant to fail has to open its own sink, since this one expects Close to
  // succeed.
  std::shared_ptr<PathGeometry> Path(auto build, FillMode mode = FillMode::Alternate) {
    std::shared_ptr<PathGeometry> path;
    EXPECT_EQ(factory.CreatePathGeometry(path), Result::Ok);
    std::unique_ptr<GeometrySink> sink;
    EXPECT_EQ(path->Open(sink), Result::Ok);
    sink->SetFillMode(mode);
    build(*sink);
    EXPECT_EQ(sink->Close(), Result::Ok);
    return path;
  }
  Factory factory;
  std::unique_ptr<ImageRenderTarget> target;
  std::unique_ptr<SolidColorBrush> red;
};

struct PixelCase {
  const char *name;
  std::shared_ptr<Geometry> geometry;
  bool fill;
  Point2F redAt;
  Point2F whiteAt;
};

TEST_F(GeometryDrawing, FillsAndStrokesEachKindAtKnownPixels) {
  std::shared_ptr<RectangleGeometry> rect;
  std::shared_ptr<RoundedRectangleGeometry> rounded;
  std::shared_ptr<EllipseGeometry> ellipse;
  std::shared_ptr<TransformedGeometry> moved;
  ASSERT_EQ(factory.CreateRectangleGeometry({20, 20, 80, 60}, rect), Result::Ok);
  ASSERT_EQ(factory.CreateRoundedRectangleGeometry({{20, 20, 120, 120}, 30, 30}, rounded),
            Result::Ok);
  ASSERT_EQ(factory.CreateEllipseGeometry({{100, 100}, 60, 30}, ellipse), Result::Ok);
  ASSERT_EQ(factory.CreateTransformedGeometry(rect, Matrix3x2::Translation(100, 100), moved),
            Result::Ok);
  auto triangle = Path([](GeometrySink &s) {
    s.BeginFigure({10, 10}, FigureBegin::Filled);
    s.AddLine({190, 10});
    s.AddLine({10, 190});
    s.EndFigure(FigureEnd::Closed);
  });
  // Each case pairs a pixel that must be painted with one that must not. A stroke of width 4
  // reaches 2 to either side, so the rectangle's left edge at 20 covers x from 18 to 22. The
  // rounded corner has its centre at (50, 50) and radius 30; pixel (24, 24) is about 36 away and
  // stays white. The moved rectangle covers (120, 120) to (180, 160), leaving its old place empty.
  // The triangle's long side is x + y = 200, which passes through (100, 100).
  const PixelCase cases[] = {
      {"rect fill", rect, true, {50, 40}, {90, 40}},
      {"rect stroke", rect, false, {20, 40}, {50, 40}},
      {"rounded fill centre", rounded, true, {70, 70}, {23, 23}},
      {"rounded corner is cut", rounded, true, {30, 70}, {24, 24}},
      {"rounded stroke on edge", rounded, false, {70, 20}, {70, 70}},
      {"ellipse fill", ellipse, true, {150, 100}, {100, 135}},
      {"ellipse stroke", ellipse, false, {100, 70}, {100, 100}},
      {"transformed fill", moved, true, {150, 140}, {50, 40}},
      {"path fill", triangle, true, {40, 40}, {150, 150}},
      {"path stroke", triangle, false, {100, 100}, {40, 40}},
  };
  for (const PixelCase &c : cases) {
    Draw(*c.geometry, c.fill);
    EXPECT_TRUE(IsRed(PixelAt(*target, int(c.redAt.x), int(c.redAt.y)))) << c.name;
    EXPECT_TRUE(IsWhite(PixelAt(*target, int(c.whiteAt.x), int(c.whiteAt.y)))) << c.name;
  }
}

// The outline turns 144 degrees per vertex, so five edges go round the centre twice while each tip
// is enclosed once. A count of two is even, hence outside for Alternate, but non-zero, hence
// inside for Winding.
TEST_F(GeometryDrawing, PentagramCentreDependsOnFillMode) {
  auto star = [](GeometrySink &s) {
    const double pi = std::numbers::pi;
    for (int i = 0; i < 5; ++i) {
      // Starts at the top, (100, 10), because y grows downwards, and skips every other corner of
      // the pentagon.
      const double a = -pi / 2 + i * 4 * pi / 5;
      const Point2F p{float(100 + 90 * std::cos(a)), float(100 + 90 * std::sin(a))};
      if (i == 0)
        s.BeginFigure(p, FigureBegin::Filled);
      else
        s.AddLine(p);
    }
    s.EndFigure(FigureEnd::Closed);
  };
  auto evenOdd = Path(star);
  auto winding = Path(star, FillMode::Winding);
  Draw(*evenOdd, true);
  EXPECT_TRUE(IsWhite(PixelAt(*target, 100, 100)));
  EXPECT_TRUE(IsRed(PixelAt(*target, 100, 25))); // a point of the star
  Draw(*winding, true);
  EXPECT_TRUE(IsRed(PixelAt(*target, 100, 100)));

  // Hit testing has to follow the same fill rule as painting. The variable is true before the
  // first call and false before the second, so both calls must write it.
  bool inside = true;
  ASSERT_EQ(evenOdd->FillContainsPoint({100, 100}, nullptr, 0.25f, inside), Result::Ok);
  EXPECT_FALSE(inside);
  ASSERT_EQ(winding->FillContainsPoint({100, 100}, nullptr, 0.25f, inside), Result::Ok);
  EXPECT_TRUE(inside);
}

// The triangle lies above the diagonal from (20, 20) to (180, 180), so (150, 60) is inside it and
// would turn red if hollow figures were filled. No line is added for the diagonal; it exists only
// because the figure ends Closed.
TEST_F(GeometryDrawing, HollowFiguresAreStrokedButNotFilled) {
  auto path = Path([](GeometrySink &s) {
    s.BeginFigure({20, 20}, FigureBegin::Hollow);
    s.AddLine({180, 20});
    s.AddLine({180, 180});
    s.EndFigure(FigureEnd::Closed);
  });
  Draw(*path, true);
  EXPECT_TRUE(IsWhite(PixelAt(*target, 150, 60)));
  Draw(*path, false);
  EXPECT_TRUE(IsRed(PixelAt(*target, 100, 20)));
  EXPECT_TRUE(IsRed(PixelAt(*target, 100, 100))); // the closing diagonal
}

// The two `onArc` points prove the curve's shape, while `offArc` proves that the sweep and size
// flags picked the right part of the ellipse.
struct ArcCase {
  const char *name;
  Point2F start;
  ArcSegment arc;
  Point2F centre; // the analytic centre
  Point2F onArc;  // points of the analytic ellipse the arc passes through
  Point2F onArc2;
  Point2F offArc; // a point of the same ellipse on the part the arc does not take
};

TEST_F(GeometryDrawing, ArcsFollowTheirAnalyticEllipse) {
  const float d = 50 * std::numbers::sqrt2_v<float> / 2; // 45 degrees on a radius of 50
  // In the half circles the ends are 100 apart, exactly the diameter, so the sweep direction alone
  // picks the side. Radii of 10 cannot span that distance and grow by a factor of 5 to 50. Between
  // (100, 50) and (150, 100) the small arc is a quarter turn and the large one three quarters,
  // passing (50, 100) and (100, 150). Turned by 90 degrees, radii 40 and 20 give an ellipse 40
  // high and 20 wide from its centre, so the clockwise arc passes (120, 100).
  const ArcCase cases[] = {
      {"clockwise half circle over the top",
       {50, 100},
       {{150, 100}, {50, 50}, 0, SweepDirection::Clockwise, ArcSize::Small},
       {100, 100},
       {100, 50},
       {100 + d, 100 - d},
       {100, 150}},
      {"counter-clockwise half circle under",
       {50, 100},
       {{150, 100}, {50, 50}, 0, SweepDirection::CounterClockwise, ArcSize::Small},
       {100, 100},
       {100, 150},
       {100 - d, 100 + d},
       {100, 50}},
      {"radii too small are scaled up",
       {50, 100},
       {{150, 100}, {10, 10}, 0, SweepDirection::Clockwise, ArcSize::Small},
       {100, 100},
       {100, 50},
       {100 - d, 100 - d},
       {100, 150}},
      {"large arc goes the long way",
       {100, 50},
       {{150, 100}, {50, 50}, 0, SweepDirection::CounterClockwise, ArcSize::Large},
       {100, 100},
       {50, 100},
       {100, 150},
       {100 + d, 100 - d}},
      {"small arc of the same ends",
       {100, 50},
       {{150, 100}, {50, 50}, 0, SweepDirection::Clockwise, ArcSize::Small},
       {100, 100},
       {100 + d, 100 - d},
       {100 + d, 100 - d},
       {50, 100}},
      {"rotated ellipse",
       {100, 60},
       {{100, 140}, {40, 20}, 90, SweepDirection::Clockwise, ArcSize::Small},
       {100, 100},
       {120, 100},
       {100 + 20 * std::numbers::sqrt2_v<float> / 2, 100 - 40 * std::numbers::sqrt2_v<float> / 2},
       {80, 100}},
  };
  for (const ArcCase &c : cases) {
    // The figure must stay open: the closing chord of a half circle runs through its centre, and
    // stroking it would break the check that the centre is not hit.
    auto path = Path([&](GeometrySink &s) {
      s.BeginFigure(c.start, FigureBegin::Hollow);
      s.AddArc(c.arc);
      s.EndFigure(FigureEnd::Open);
    });
    // Width 1 leaves only half a unit on either side, so a hit means that the point practically
    // lies on the curve.
    const auto on = [&](Point2F p) {
      bool hit = false;
      EXPECT_EQ(path->StrokeContainsPoint(p, 1, nullptr, nullptr, 0.25f, hit), Result::Ok);
      return hit;
    };
    EXPECT_TRUE(on(c.onArc)) << c.name;
    EXPECT_TRUE(on(c.onArc2)) << c.name;
    EXPECT_FALSE(on(c.offArc)) << c.name;
    EXPECT_FALSE(on(c.centre)) << c.name;
  }
}

// At t = 0.5 a cubic weighs its points 1, 3, 3, 1 over 8, giving y = (100 + 0 + 0 + 100) / 8 = 25.
// The quadratic starts where the cubic ended, at (200, 100), and weighs 1, 2, 1 over 4, giving y =
// (100 + 400 + 100) / 4 = 150. The last point is 10 below the cubic and must miss.
TEST_F(GeometryDrawing, BezierAndQuadraticPassThroughTheirMidpoints) {
  auto path = Path([](GeometrySink &s) {
    s.BeginFigure({0, 100}, FigureBegin::Hollow);
    s.AddBezier({{0, 0}, {200, 0}, {200, 100}});  // midpoint (100, 25)
    s.AddQuadraticBezier({{100, 200}, {0, 100}}); // midpoint (100, 150)
    s.EndFigure(FigureEnd::Open);
  });
  bool hit = false;
  ASSERT_EQ(path->StrokeContainsPoint({100, 25}, 1, nullptr, nullptr, 0.25f, hit), Result::Ok);
  EXPECT_TRUE(hit);
  ASSERT_EQ(path->StrokeContainsPoint({100, 150}, 1, nullptr, nullptr, 0.25f, hit), Result::Ok);
  EXPECT_TRUE(hit);
  ASSERT_EQ(path->StrokeContainsPoint({100, 35}, 1, nullptr, nullptr, 0.25f, hit), Result::Ok);
  EXPECT_FALSE(hit);
}

TEST_F(GeometryDrawing, BoundsAndHitTestsUnderRotation) {
  std::shared_ptr<RectangleGeometry> rect;
  ASSERT_EQ(factory.CreateRectangleGeometry({0, 0, 40, 20}, rect), Result::Ok);
  // Rotation comes first, so (x, y) goes to (-y, x) and then to (100 - y, 100 + x). The 40 by 20
  // rectangle ends up 20 wide and 40 high, from (80, 100) to (100, 140).
  const Matrix3x2 rot = Matrix3x2::Rotation(90) * Matrix3x2::Translation(100, 100);
  RectF b;
  ASSERT_EQ(rect->GetBounds(&rot, b), Result::Ok);
  EXPECT_NEAR(b.left, 80, 1e-3);
  EXPECT_NEAR(b.top, 100, 1e-3);
  EXPECT_NEAR(b.right, 100, 1e-3);
  EXPECT_NEAR(b.bottom, 140, 1e-3);
  ASSERT_EQ(rect->GetBounds(nullptr, b), Result::Ok);
  EXPECT_NEAR(b.right, 40, 1e-3);
  // Curves give tight bounds, not their control points.
  std::shared_ptr<EllipseGeometry> ellipse;
  ASSERT_EQ(factory.CreateEllipseGeometry({{100, 100}, 60, 30}, ellipse), Result::Ok);
  ASSERT_EQ(ellipse->GetBounds(nullptr, b), Result::Ok);
  EXPECT_NEAR(b.left, 40, 0.05);
  EXPECT_NEAR(b.top, 70, 0.05);
  EXPECT_NEAR(b.right, 160, 0.05);
  EXPECT_NEAR(b.bottom, 130, 0.05);

  struct HitCase {
    const char *name;
    Point2F p;
    bool fill;
    bool stroke; // with width 4
  };
  // Most of these points step across the right edge at x = 100. Stroke width 4 covers 98 to 102,
  // so 101.5 hits the stroke alone, 99 hits both and 103 hits neither. The point (30, 10) would be
  // inside if the transform were ignored.
  const HitCase cases[] = {
      {"inside", {90, 120}, true, false},
      {"outside", {110, 120}, false, false},
      {"untransformed spot is outside", {30, 10}, false, false},
      {"on the edge within half the width", {101.5f, 120}, false, true},
      {"just inside the edge", {99, 120}, true, true},
      {"beyond half the width", {103, 120}, false, false},
  };
  for (const HitCase &c : cases) {
    bool fill = !c.fill, stroke = !c.stroke;
    ASSERT_EQ(rect->FillContainsPoint(c.p, &rot, kDefaultFlatteningTolerance, fill), Result::Ok);
    ASSERT_EQ(rect->StrokeContainsPoint(c.p, 4, nullptr, &rot, kDefaultFlatteningTolerance, stroke),
              Result::Ok);
    EXPECT_EQ(fill, c.fill) << c.name;
    EXPECT_EQ(stroke, c.stroke) << c.name;
  }
  // A zero x scale flattens the plane to a line and has no inverse. The hit test must still write
  // false when it reports the error.
  const Matrix3x2 singular = Matrix3x2::Scale(0, 1);
  bool contains = true;
  EXPECT_EQ(rect->FillContainsPoint({0, 0}, &singular, 0.25f, contains), Result::InvalidArg);
  EXPECT_FALSE(contains);
  EXPECT_EQ(rect->GetBounds(&singular, b), Result::InvalidArg);
}

TEST_F(GeometryDrawing, ComparesAndUnitesThroughClipper) {
  std::shared_ptr<RectangleGeometry> a, inner, far;
  std::shared_ptr<EllipseGeometry> circle;
  ASSERT_EQ(factory.CreateRectangleGeometry({0, 0, 50, 50}, a), Result::Ok);
  ASSERT_EQ(factory.CreateRectangleGeometry({10, 10, 20, 20}, inner), Result::Ok);
  ASSERT_EQ(factory.CreateRectangleGeometry({100, 100, 150, 150}, far), Result::Ok);
  ASSERT_EQ(factory.CreateEllipseGeometry({{50, 25}, 10, 10}, circle), Result::Ok);
  struct CompareCase {
    const char *name;
    const Geometry *self;
    const Geometry *other;
    const Matrix3x2 *transform;
    GeometryRelation expected;
  };
  const Matrix3x2 back = Matrix3x2::Translation(-100, -100);
  // The relation reads from `self` to `other`. Moved back by 100, `far` coincides with `a`, and
  // equal areas count as IsContained rather than Contains. The circle is centred on the right edge
  // of `a`, so each has area outside the other.
  const CompareCase cases[] = {
      {"disjoint", a.get(), far.get(), nullptr, GeometryRelation::Disjoint},
      {"moved onto it", a.get(), far.get(), &back, GeometryRelation::IsContained},
      {"contains", a.get(), inner.get(), nullptr, GeometryRelation::Contains},
      {"is contained", inner.get(), a.get(), nullptr, GeometryRelation::IsContained},
      {"overlap", a.get(), circle.get(), nullptr, GeometryRelation::Overlap},
  };
  for (const CompareCase &c : cases) {
    GeometryRelation r = GeometryRelation::Overlap;
    ASSERT_EQ(c.self->CompareWithGeometry(*c.other, c.transform, 0.25f, r), Result::Ok) << c.name;
    EXPECT_EQ(r, c.expected) << c.name;
  }

  std::shared_ptr<PathGeometry> merged;
  ASSERT_EQ(factory.CreatePathGeometry(merged), Result::Ok);
  std::unique_ptr<GeometrySink> sink;
  ASSERT_EQ(merged->Open(sink), Result::Ok);
  // The squares do not touch, so their union keeps two figures, and (75, 75) in the gap must stay
  // outside.
  ASSERT_EQ(a->CombineWithGeometry(*far, nullptr, 0.25f, *sink), Result::Ok);
  ASSERT_EQ(sink->Close(), Result::Ok);
  EXPECT_EQ(merged->GetFigureCount(), 2);
  for (Point2F p : {Point2F{25, 25}, Point2F{125, 125}}) {
    bool in = false;
    ASSERT_EQ(merged->FillContainsPoint(p, nullptr, 0.25f, in), Result::Ok);
    EXPECT_TRUE(in);
  }
  bool in = true;
  ASSERT_EQ(merged->FillContainsPoint({75, 75}, nullptr, 0.25f, in), Result::Ok);
  EXPECT_FALSE(in);
  RectF b;
  ASSERT_EQ(merged->GetBounds(nullptr, b), Result::Ok);
  EXPECT_NEAR(b.right, 150, 1e-2);

  // Overlapping shapes merge into one outline.
  std::shared_ptr<PathGeometry> joined;
  ASSERT_EQ(factory.CreatePathGeometry(joined), Result::Ok);
  ASSERT_EQ(joined->Open(sink), Result::Ok);
  // The circle crosses the square's edge, so one outline remains. The point (58, 25) is 8 from the
  // circle's centre and outside the square, which shows that the circle's part was kept.
  ASSERT_EQ(a->CombineWithGeometry(*circle, nullptr, 0.25f, *sink), Result::Ok);
  ASSERT_EQ(sink->Close(), Result::Ok);
  EXPECT_EQ(joined->GetFigureCount(), 1);
  ASSERT_EQ(joined->FillContainsPoint({58, 25}, nullptr, 0.25f, in), Result::Ok);
  EXPECT_TRUE(in);
}

// Sink calls report nothing themselves; an error is kept until Close returns it. A path whose
// Close failed stays incomplete, and using it gives WrongState.
TEST_F(GeometryDrawing, SinkMisuseAndBadInputAreErrors) {
  std::shared_ptr<PathGeometry> path;
  ASSERT_EQ(factory.CreatePathGeometry(path), Result::Ok);
  std::unique_ptr<GeometrySink> sink;
  ASSERT_EQ(path->Open(sink), Result::Ok);
  std::unique_ptr<GeometrySink> again;
  EXPECT_EQ(path->Open(again), Result::WrongState);
  sink->AddLine({1, 1}); // outside a figure
  EXPECT_EQ(sink->Close(), Result::WrongState);
  EXPECT_EQ(sink->Close(), Result::WrongState);
  bool in = true;
  EXPECT_EQ(path->FillContainsPoint({0, 0}, nullptr, 0.25f, in), Result::WrongState);

  std::shared_ptr<PathGeometry> open;
  ASSERT_EQ(factory.CreatePathGeometry(open), Result::Ok);
  ASSERT_EQ(open->Open(sink), Result::Ok);
  sink->BeginFigure({0, 0}, FigureBegin::Filled);
  sink->AddLine({10, 0});
  EXPECT_EQ(sink->Close(), Result::WrongState); // figure never ended
  // Drawn without the Draw helper, which asserts success: the fill of an incomplete path is
  // reported by EndDraw.
  target->BeginDraw();
  target->FillGeometry(*open, *red);
  EXPECT_EQ(target->EndDraw(), Result::WrongState);

  std::shared_ptr<PathGeometry> nan;
  ASSERT_EQ(factory.CreatePathGeometry(nan), Result::Ok);
  ASSERT_EQ(nan->Open(sink), Result::Ok);
  // The figure is properly begun and ended, so the NaN coordinate alone makes Close fail.
  sink->BeginFigure({0, 0}, FigureBegin::Filled);
  sink->AddLine({NAN, 0});
  sink->EndFigure(FigureEnd::Closed);
  EXPECT_EQ(sink->Close(), Result::InvalidArg);

  // Closing a path without figures succeeds. It has no bounds to give, yet hit testing works and
  // finds nothing.
  auto empty = Path([](GeometrySink &) {});
  RectF b;
  EXPECT_EQ(empty->GetBounds(nullptr, b), Result::InvalidArg);
  ASSERT_EQ(empty->FillContainsPoint({0, 0}, nullptr, 0.25f, in), Result::Ok);
  EXPECT_FALSE(in);

  std::shared_ptr<EllipseGeometry> e;
  EXPECT_EQ(factory.CreateEllipseGeometry({{0, 0}, -1, 5}, e), Result::InvalidArg);
  std::shared_ptr<TransformedGeometry> t;
  EXPECT_EQ(factory.CreateTransformedGeometry(empty, Matrix3x2::Scale(0, 0), t),
            Result::InvalidArg);
  // The default matrix is the identity, so only the null source can cause this refusal.
  EXPECT_EQ(factory.CreateTransformedGeometry(nullptr, Matrix3x2{}, t), Result::InvalidArg);
}

} // namespace
} // namespace qm::gfx
