/*
 * Draws strokes into a 200 by 60 image and checks the alpha of single pixels, so the tests see
 * what is really rendered and not just what a style object holds. In the fixture, Line clears the
 * target and draws one line, and AlphaRow then reads pixels back once EndDraw has succeeded. Most
 * sample points are picked to lie well inside or outside the expected ink, and the thresholds
 * leave room for antialiasing.
 */
#include "platform/gfx/Factory.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>
#include <vector>

namespace qm::gfx {
namespace {

// Alpha of each pixel along row y from x0 to x1 (exclusive), on a transparent target.
std::vector<int> AlphaRow(const ImageRenderTarget &target, int y, int x0, int x1) {
  std::unique_ptr<Bitmap> bitmap;
  // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that return
  // void.
  EXPECT_EQ(target.GetBitmap(bitmap), Result::Ok);
  BitmapLock lock(*bitmap);
  std::vector<int> row;
  // Pixels are read as 32-bit values with alpha in the top eight bits, hence four bytes per x and
  // the shift by 24.
  for (int x = x0; x < x1; ++x)
    row.push_back(int(
        *reinterpret_cast<const std::uint32_t *>(lock.Data() + y * lock.Stride() + x * 4) >> 24));
  return row;
}

class Strokes : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(factory.CreateImageRenderTarget({200, 60}, target), Result::Ok);
  }
  // The default line lies on the border between pixel rows 29 and 30, so a stroke of width 2 fills
  // both rows completely and sampling row 30 gives full alpha.
  void Line(const StrokeStyle *style, float width, Point2F a = {40, 30}, Point2F b = {160, 30}) {
    target->BeginDraw();
    target->Clear({0, 0, 0, 0});
    target->DrawLine(a, b, black, width, style);
    ASSERT_EQ(target->EndDraw(), Result::Ok);
  }
  std::unique_ptr<StrokeStyle> Style(StrokeStyleProperties p, std::vector<float> dashes = {}) {
    std::unique_ptr<StrokeStyle> s;
    EXPECT_EQ(factory.CreateStrokeStyle(p, dashes.data(), int(dashes.size()), s), Result::Ok);
    return s;
  }
  Factory factory;
  // Declared after the factory, so it is destroyed before it.
  std::unique_ptr<ImageRenderTarget> target;
  SolidColorBrush black{{0, 0, 0, 1}};
};

TEST_F(Strokes, CapsExtendLineEndsByTheirShape) {
  struct CapCase {
    const char *name;
    CapStyle cap;
    bool pastEnd;       // (164, 30): 4 past the end, half width 5
    bool pastEndCorner; // (164, 34): only a square cap reaches it
  };
  const CapCase cases[] = {
      {"flat", CapStyle::Flat, false, false},
      {"square", CapStyle::Square, true, true},
      {"round", CapStyle::Round, true, false},
  };
  for (const CapCase &c : cases) {
    StrokeStyleProperties p;
    p.startCap = p.endCap = p.dashCap = c.cap;
    auto style = Style(p);
    Line(style.get(), 10);
    // Pixel 163 has its centre 3.5 past the end at x = 160. On row 30 that is about 3.54 from the
    // end point, inside a round cap of radius 5. On row 34 the centre is also 4.5 below the line,
    // about 5.7 away, so the round cap misses it while the square one, reaching to x = 165 and y =
    // 35, covers it.
    EXPECT_EQ(AlphaRow(*target, 30, 163, 164)[0] > 128, c.pastEnd) << c.name;
    EXPECT_EQ(AlphaRow(*target, 34, 163, 164)[0] > 128, c.pastEndCorner) << c.name;
    // The middle of the line must be solid whatever the cap, which shows that the line was drawn
    // at all.
    EXPECT_GT(AlphaRow(*target, 30, 100, 101)[0], 250) << c.name;
  }
}

TEST_F(Strokes, DashesAreCountedInStrokeWidths) {
  struct DashCase {
    const char *name;
    DashStyle dashStyle;
    std::vector<float> custom;
    std::vector<bool> inkAt; // samples at x = 40 + 2 + 4 * i with width 2 (i = 0..7)
  };
  // Width 2: a custom {2, 2} dash is 4 px on, 4 px off.
  const DashCase cases[] = {
      {"solid", DashStyle::Solid, {}, {true, true, true, true, true, true, true, true}},
      {"custom 2,2",
       DashStyle::Custom,
       {2, 2},
       {true, false, true, false, true, false, true, false}},
      {"custom 4,4",
       DashStyle::Custom,
       {4, 4},
       {true, true, false, false, true, true, false, false}},
      {"dash preset", DashStyle::Dash, {}, {true, false, true, false, true, false, true, false}},
      {"dash-dot, flat dots vanish",
       DashStyle::DashDot,
       {},
       {true, false, false, true, false, false, true, false}},
      {"dash-dot-dot",
       DashStyle::DashDotDot,
       {},
       {true, false, false, false, true, false, false, false}},
      {"all zero draws solid",
       DashStyle::Custom,
       {0, 0},
       {true, true, true, true, true, true, true, true}},
  };
  for (const DashCase &c : cases) {
    StrokeStyleProperties p;
    p.dashStyle = c.dashStyle;
    auto style = Style(p, c.custom);
    Line(style.get(), 2);
    // The row begins at x = 40, where the line starts, so an index into it is also the distance
    // along the pattern.
    const std::vector<int> row = AlphaRow(*target, 30, 40, 72);
    for (std::size_t i = 0; i < c.inkAt.size(); ++i)
      EXPECT_EQ(row[2 + 4 * i] > 128, c.inkAt[i]) << c.name << " sample " << i;
  }
}

TEST_F(Strokes, RoundDotsAppearWithRoundDashCaps) {
  StrokeStyleProperties p;
  p.dashStyle = DashStyle::Dot; // zero-length dashes two widths apart
  p.dashCap = CapStyle::Round;
  auto round = Style(p);
  // At width 4 the pattern is 0 on, 8 off, and round caps of radius 2 turn each empty dash into a
  // dot: one spans 38 to 42, the next 46 to 50.
  Line(round.get(), 4);
  const std::vector<int> row = AlphaRow(*target, 30, 40, 56);
  EXPECT_GT(row[0], 100); // a dot at 40
  EXPECT_LT(row[4], 40);  // the gap between 42 and 46
  EXPECT_GT(row[8], 200); // the next dot at 48
  p.dashCap = CapStyle::Flat;
  // The first style keeps its own copy of the properties, so the changed cap needs a new style.
  auto flat = Style(p);
  Line(flat.get(), 4);
  EXPECT_LT(AlphaRow(*target, 30, 48, 49)[0], 20); // flat dots have no area
}

TEST_F(Strokes, JoinsShapeTheCorner) {
  // A right angle at (100, 50) drawn 10 wide: only a miter reaches the outer corner.
  struct JoinCase {
    const char *name;
    LineJoin join;
    bool outerCorner;
  };
  const JoinCase cases[] = {{"miter", LineJoin::Miter, true},
                            {"miter or bevel", LineJoin::MiterOrBevel, true},
                            {"bevel", LineJoin::Bevel, false},
                            {"round", LineJoin::Round, false}};
  for (const JoinCase &c : cases) {
    std::shared_ptr<PathGeometry> path;
    ASSERT_EQ(factory.CreatePathGeometry(path), Result::Ok);
    std::unique_ptr<GeometrySink> sink;
    ASSERT_EQ(path->Open(sink), Result::Ok);
    sink->BeginFigure({20, 20}, FigureBegin::Hollow);
    sink->AddLine({100, 20});
    sink->AddLine({100, 58});
    sink->EndFigure(FigureEnd::Open);
    ASSERT_EQ(sink->Close(), Result::Ok);
    StrokeStyleProperties p;
    p.lineJoin = c.join;
    auto style = Style(p);
    target->BeginDraw();
    target->Clear({0, 0, 0, 0});
    target->DrawGeometry(*path, black, 10, style.get());
    ASSERT_EQ(target->EndDraw(), Result::Ok);
    // The miter's tip is at (105, 15). The centre of this pixel, (104.5, 16.5), is about 5.7 from
    // the path's corner at (100, 20), beyond the round join's radius of 5, and it also lies
    // outside the bevel's cut from (100, 15) to (105, 20).
    EXPECT_EQ(AlphaRow(*target, 16, 104, 105)[0] > 128, c.outerCorner) << c.name;
    bool hit = false;
    // Hit testing has to agree with the drawn pixels, so the same style and width are asked about
    // a point just inside the miter's tip.
    ASSERT_EQ(path->StrokeContainsPoint({104.5f, 15.5f}, 10, style.get(), nullptr, 0.25f, hit),
              Result::Ok);
    EXPECT_EQ(hit, c.outerCorner) << c.name;
  }
}

TEST_F(Strokes, RejectsBadProperties) {
  std::unique_ptr<StrokeStyle> s;
  StrokeStyleProperties p;
  p.dashStyle = DashStyle::Custom;
  EXPECT_EQ(factory.CreateStrokeStyle(p, nullptr, 0, s), Result::InvalidArg);
  const float negative[] = {2, -1};
  EXPECT_EQ(factory.CreateStrokeStyle(p, negative, 2, s), Result::InvalidArg);
  p.dashStyle = DashStyle::Solid;
  p.miterLimit = 0.5f;
  EXPECT_EQ(factory.CreateStrokeStyle(p, nullptr, 0, s), Result::InvalidArg);
  EXPECT_EQ(s, nullptr);
  // A negative width is reported by EndDraw, not at the draw call itself.
  target->BeginDraw();
  target->DrawLine({0, 0}, {10, 10}, black, -1);
  EXPECT_EQ(target->EndDraw(), Result::InvalidArg);
}

} // namespace
} // namespace qm::gfx
