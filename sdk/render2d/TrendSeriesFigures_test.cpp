#include "sdk/render2d/TrendSeriesFigures.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/RenderTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using qm::gfx::Point2F;

// View 0..100 in x and y over a graph of 100 x 100 at (0, 0): a pixel per unit, y upward.
SeriesFigureInput Input(int type) {
  SeriesFigureInput in;
  in.type = type;
  in.frame = {0, 100, 0, 100, 0, 0, 100, 100};
  return in;
}

std::vector<POINTD> Samples(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<POINTD> samples;
  for (const auto &[x, y] : xy)
    samples.push_back({x, y, 0, 0});
  return samples;
}

void ExpectPoint(Point2F p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-4);
  EXPECT_NEAR(p.y, y, 1e-4);
}

TEST(TrendSeriesFiguresTest, LineRunsFromTheNewestSampleBackward) {
  const auto figures =
      BuildSeriesFigures(Samples({{10, 50}, {20, 60}, {30, 70}}), Input(kSeriesLine));
  ASSERT_EQ(figures.figures.size(), 1u);
  // 30 -> 30 (length 0), 30 -> 20, 20 -> 10; y 70 lies 30 pixels below the top.
  const std::vector<Point2F> &line = figures.figures[0].points;
  ASSERT_EQ(line.size(), 4u);
  ExpectPoint(line[0], 30, 30);
  ExpectPoint(line[1], 30, 30);
  ExpectPoint(line[2], 20, 40);
  ExpectPoint(line[3], 10, 50);
  EXPECT_FALSE(figures.figures[0].closed);
  EXPECT_EQ(figures.sharedMarkers.size(), 3u);
  SeriesFigureInput in = Input(kSeriesLine);
  in.markers = false;
  EXPECT_TRUE(BuildSeriesFigures(Samples({{10, 50}, {20, 60}}), in).sharedMarkers.empty());
}

TEST(TrendSeriesFiguresTest, ChartThatDoesNotFlowStartsAtTheFirstSampleRightOfTheView) {
  SeriesFigureInput in = Input(kSeriesLine);
  in.frame.xmax = 25;
  in.frame.gw = 25;
  const auto samples = Samples({{10, 0}, {20, 0}, {30, 0}, {40, 0}});
  auto figures = BuildSeriesFigures(samples, in);
  ASSERT_EQ(figures.figures.size(), 1u);
  ASSERT_EQ(figures.figures[0].points.size(), 4u);
  ExpectPoint(figures.figures[0].points[0], 30, 100);
  ExpectPoint(figures.figures[0].points[3], 10, 100);
  // A flowing chart walks every sample.
  in.flow = true;
  figures = BuildSeriesFigures(samples, in);
  ASSERT_EQ(figures.figures.size(), 1u);
  EXPECT_EQ(figures.figures[0].points.size(), 5u);
}

TEST(TrendSeriesFiguresTest, AreaClosesFromTheOldestBackToTheNewest) {
  const auto figures =
      BuildSeriesFigures(Samples({{10, 50}, {20, 60}, {30, 200}}), Input(kSeriesArea));
  ASSERT_EQ(figures.figures.size(), 1u);
  const SeriesFigure &area = figures.figures[0];
  EXPECT_TRUE(area.closed);
  ASSERT_EQ(area.points.size(), 3u);
  ExpectPoint(area.points[0], 30, -100);
  ExpectPoint(area.points[2], 10, 50);
  // Markers only for samples in view.
  EXPECT_EQ(figures.sharedMarkers.size(), 2u);
}

TEST(TrendSeriesFiguresTest, HistogramStemAndStairFigures) {
  // Histogram interval 1 over the view 0..10 in a graph 200 pixels wide: bars of 20 pixels.
  SeriesFigureInput in = Input(kSeriesHistogram);
  in.frame = {0, 10, -50, 50, 0, 0, 200, 100};
  auto figures = BuildSeriesFigures(Samples({{2, 25}}), in);
  ASSERT_EQ(figures.figures.size(), 1u);
  const SeriesFigure &bar = figures.figures[0];
  ASSERT_EQ(bar.points.size(), 4u);   // open: no bottom edge
  ExpectPoint(bar.points[0], 40, 50); // baseline: the row of 0
  ExpectPoint(bar.points[1], 40, 25);
  ExpectPoint(bar.points[2], 60, 25);
  ExpectPoint(bar.points[3], 60, 50);
  EXPECT_FALSE(bar.closed);
  EXPECT_TRUE(figures.sharedMarkers.empty());

  in.type = kSeriesStem;
  figures = BuildSeriesFigures(Samples({{2, 25}}), in);
  ASSERT_EQ(figures.figures.size(), 1u);
  ExpectPoint(figures.figures[0].points[0], 40, 50);
  ExpectPoint(figures.figures[0].points[1], 40, 25);
  EXPECT_EQ(figures.sharedMarkers.size(), 1u);

  in.type = kSeriesStair;
  figures = BuildSeriesFigures(Samples({{2, 25}, {4, -25}}), in);
  ASSERT_EQ(figures.figures.size(), 1u);
  const std::vector<Point2F> &stair = figures.figures[0].points;
  ASSERT_EQ(stair.size(), 5u);
  ExpectPoint(stair[0], 80, 75); // newest
  ExpectPoint(stair[3], 80, 25); // up to the older sample's height
  ExpectPoint(stair[4], 40, 25); // across to it
  EXPECT_TRUE(figures.sharedMarkers.empty());
}

TEST(TrendSeriesFiguresTest, BarValueInterpolatesBetweenTheSamplesAroundIt) {
  SeriesFigureInput in = Input(kSeriesLine);
  in.barVisible = true;
  in.barPosition = 25;
  auto figures = BuildSeriesFigures(Samples({{20, 2}, {30, 4}}), in);
  EXPECT_TRUE(figures.barValueSet);
  EXPECT_DOUBLE_EQ(figures.barValue, 3);
  in.barPosition = 500; // outside: reset to 0
  figures = BuildSeriesFigures(Samples({{20, 2}, {30, 4}}), in);
  EXPECT_TRUE(figures.barValueSet);
  EXPECT_EQ(figures.barValue, 0);
}

TEST(TrendSeriesFiguresTest, AutoScaleGrowsTheViewForTheNextFrame) {
  SeriesFigureInput in = Input(kSeriesScatter);
  in.frame.ymax = 10;
  in.autoScale = true;
  const auto figures = BuildSeriesFigures(Samples({{50, 12.3}, {60, -1}}), in);
  EXPECT_EQ(figures.ymax, static_cast<double>(12.3f));
  EXPECT_EQ(figures.ymin, static_cast<double>(-1.0f));
  // This frame still maps with 0..10: both samples lie outside and get no marker.
  EXPECT_TRUE(figures.sharedMarkers.empty());
  // The line passes the value unchanged.
  in.type = kSeriesLine;
  EXPECT_EQ(BuildSeriesFigures(Samples({{50, 12.3}}), in).ymax, 12.3);
}

TEST(TrendSeriesFiguresTest, ScatterMarkersByDrawMode) {
  SeriesFigureInput in = Input(kSeriesScatter);
  std::vector<POINTD> samples{{10, 10, 5, 7}, {20, 20, 6, 8}};
  auto figures = BuildSeriesFigures(samples, in);
  EXPECT_EQ(figures.sharedMarkers.size(), 2u);
  EXPECT_TRUE(figures.figures.empty());
  in.mode = kSeriesColor;
  figures = BuildSeriesFigures(samples, in);
  ASSERT_EQ(figures.ownMarkers.size(), 2u);
  EXPECT_EQ(figures.ownMarkers[0].volume, 6);
  in.mode = kSeriesColorVolume;
  figures = BuildSeriesFigures(samples, in);
  EXPECT_EQ(figures.ownMarkers[0].volume, 8);
  EXPECT_EQ(figures.ownMarkers[0].elevation, 6);
}

// The line stroked 1 pixel wide with round joins and caps (a series' defaults) on a 200 x 100
// image, as a frame draws it.
std::vector<std::uint8_t> StrokeLine(const SeriesFigure &line) {
  using namespace qm::gfx;
  Factory factory;
  std::unique_ptr<ImageRenderTarget> target;
  EXPECT_TRUE(Succeeded(factory.CreateImageRenderTarget({200, 100}, target)));
  std::shared_ptr<PathGeometry> path;
  factory.CreatePathGeometry(path);
  std::unique_ptr<GeometrySink> sink;
  path->Open(sink);
  sink->BeginFigure(line.points[0], FigureBegin::Hollow);
  for (size_t k = 1; k < line.points.size(); ++k)
    sink->AddLine(line.points[k]);
  sink->EndFigure(FigureEnd::Open);
  sink->Close();
  StrokeStyleProperties props;
  props.startCap = props.endCap = CapStyle::Round;
  props.lineJoin = LineJoin::Round;
  std::unique_ptr<StrokeStyle> round;
  factory.CreateStrokeStyle(props, nullptr, 0, round);
  SolidColorBrush brush{{1, 1, 1, 1}};
  target->BeginDraw();
  target->Clear({0, 0, 0, 1});
  target->DrawGeometry(*path, brush, 1, round.get());
  target->EndDraw();
  std::unique_ptr<Bitmap> bitmap;
  target->GetBitmap(bitmap);
  BitmapLock lock(*bitmap);
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < lock.Size().height; ++y)
    for (std::uint32_t x = 0; x < lock.Size().width; ++x)
      pixels.push_back(lock.Data()[y * lock.Stride() + x * 4 + 1]);
  return pixels;
}

// The rows of each column of a 200 x 100 image that are at least half covered, as first and
// last row (-1 for none).
std::vector<std::pair<int, int>> HalfCoveredRows(const std::vector<std::uint8_t> &pixels) {
  std::vector<std::pair<int, int>> rows(200, {-1, -1});
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (pixels[y * 200 + x] >= 128) {
        if (rows[x].first < 0)
          rows[x].first = y;
        rows[x].second = y;
      }
  return rows;
}

TEST(TrendSeriesFiguresTest, DenseLineColumnsKeepTheirExtremesAndTheirPixels) {
  // 200 x 100 pixels over x 0..40000: two hundred samples a pixel column, far more than the
  // four a reduced column keeps, and few enough that stroking every point stays quick.
  constexpr int kSamples = 40000;
  SeriesFigureInput in = Input(kSeriesLine);
  in.frame = {0, kSamples, -1, 1, 0, 0, 200, 100};
  in.flow = true;
  in.markers = false;
  const auto build = [&](int count, int step, const std::function<double(int)> &shape,
                         bool columnRuns) {
    std::vector<POINTD> samples;
    for (int i = 0; i < count; i += step)
      samples.push_back({double(i), shape(i), 0, 0});
    in.columnRuns = columnRuns;
    return BuildSeriesFigures(samples, in);
  };

  // A smooth curve's pixels stay within 8 levels in 255 of stroking every point.
  const auto smooth = [](int i) { return std::sin(i * 0.00025) * 0.8; };
  const SeriesFigures runs = build(kSamples, 1, smooth, true);
  ASSERT_EQ(runs.figures.size(), 1u);
  EXPECT_LE(runs.figures[0].points.size(), 200u * 4 + 1);
  const std::vector<std::uint8_t> curve = StrokeLine(build(kSamples, 1, smooth, false).figures[0]);
  const std::vector<std::uint8_t> reduced = StrokeLine(runs.figures[0]);
  int largest = 0;
  for (size_t k = 0; k < curve.size(); ++k)
    largest = std::max(largest, std::abs(int(curve[k]) - int(reduced[k])));
  EXPECT_LE(largest, 8);

  // Noise keeps each column's newest, oldest, highest and lowest points, and so the rows the
  // stroke covers.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-0.2, 0.2);
  std::vector<double> noisy;
  for (int i = 0; i < kSamples; ++i)
    noisy.push_back(std::sin(i * 0.00015) * 0.5 + noise(random));
  const auto noisyAt = [&](int i) { return noisy[i]; };
  const SeriesFigures every = build(kSamples, 1, noisyAt, false);
  const SeriesFigures kept = build(kSamples, 1, noisyAt, true);
  const std::vector<Point2F> &all = every.figures[0].points;
  const std::vector<Point2F> &few = kept.figures[0].points;
  EXPECT_LE(few.size(), 200u * 4 + 1);
  ExpectPoint(few.front(), all.front().x, all.front().y);
  ExpectPoint(few.back(), all.back().x, all.back().y);
  const auto extremes = [](const std::vector<Point2F> &points, int column) {
    float low = 1e9f, high = -1e9f;
    for (const Point2F &p : points)
      if (std::floor(p.x) == column) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
      }
    return std::pair{low, high};
  };
  for (int column : {0, 57, 199})
    EXPECT_EQ(extremes(few, column), extremes(all, column)) << column;
  const auto allRows = HalfCoveredRows(StrokeLine(every.figures[0]));
  const auto fewRows = HalfCoveredRows(StrokeLine(kept.figures[0]));
  // Within a row at either end: the reduced line turns sharply at the extremes, the full one
  // in steps of a 256th of a pixel.
  for (int x = 0; x < 200; ++x) {
    EXPECT_NEAR(fewRows[x].first, allRows[x].first, 1) << x;
    EXPECT_NEAR(fewRows[x].second, allRows[x].second, 1) << x;
  }

  // Sparse columns keep every point.
  EXPECT_EQ(build(kSamples, kSamples / 200, smooth, true).figures[0].points.size(), 201u);
}

TEST(TrendSeriesFiguresTest, NothingNonFiniteOrUnmappedIsBuilt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto figures = BuildSeriesFigures(Samples({{10, nan}, {20, 1e300}, {30, 5}}), Input(kSeriesLine));
  ASSERT_EQ(figures.figures.size(), 1u);
  EXPECT_EQ(figures.sharedMarkers.size(), 1u);
  for (double ymax : {0.0, std::numeric_limits<double>::infinity()}) {
    SeriesFigureInput in = Input(kSeriesLine);
    in.frame.ymax = ymax; // a zero or infinite y range maps nothing
    EXPECT_TRUE(BuildSeriesFigures(Samples({{10, 0}, {20, 0}}), in).figures.empty());
  }
}

TEST(TrendSeriesFiguresTest, SeriesKeepsItsNewestSamplesForTheWalk) {
  CSvgNodePgTrendSeries series;
  series.Set_series_max_size(1000, true);
  for (int i = 0; i < 2500; ++i)
    series.FlowSeriesAddData(i, 1);
  series.UpdateBufferData();
  SeriesFigureInput in = Input(kSeriesLine);
  in.flow = true;
  in.frame.xmax = 2500;
  const auto figures = BuildSeriesFigures(*series.Get_vdData(), in);
  ASSERT_EQ(figures.figures.size(), 1u);
  EXPECT_EQ(figures.figures[0].points.size(), 901u);
  ExpectPoint(figures.figures[0].points[0], 2499 * 100.0 / 2500, 99);
}

TEST(TrendSeriesFiguresTest, ColourThresholdsPickTheFirstAtOrAbove) {
  // Four colours over 0..100: thresholds 0, 25, 50, 75.
  struct Case {
    float e;
    int index;
  } cases[] = {{-5, 0}, {0, 0}, {10, 1}, {60, 3}, {80, 3}, {500, 3}};
  for (const Case &c : cases)
    EXPECT_EQ(SeriesColorIndex(c.e, 0, 100, 4), c.index) << c.e;
  EXPECT_EQ(SeriesColorIndex(5, 0, 100, 0), -1);
}

TEST(TrendSeriesFiguresTest, VolumeRangeTexts) {
  struct Case {
    const char16_t *text;
    bool read;
    float min, max;
  } cases[] = {{u"5;20", true, 5, 20}, {u"5,20", true, 5, 20}, {u" 3 ; 4 ", true, 3, 4},
               {u";20", false, 9, 10}, {u",20", false, 9, 10}, {u"", false, 9, 10}};
  for (const Case &c : cases) {
    float min = 9, max = 10;
    EXPECT_EQ(ParseVolumeRange(c.text, min, max), c.read);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
  EXPECT_EQ(ParseSeriesDrawMode(u"color+volume"), kSeriesColorVolume);
  EXPECT_EQ(ParseSeriesDrawMode(u"Color"), kSeriesPlain);
  EXPECT_EQ(ParseSeriesVolumeType(u"position-y"), kVolumePositionY);
  EXPECT_EQ(ParseSeriesVolumeType(u"x"), kVolumeNone);
}

TEST(TrendSeriesFiguresTest, MarkerOutlines) {
  // Two pixels per unit in x and y.
  const SeriesFrame frame{0, 50, 0, 50, 0, 0, 100, 100};
  MarkerStyle style;
  style.symbolType = 1;
  style.width = 4;
  style.height = 6;
  MarkerOutline rect = BuildMarkerOutline(style, frame, {40, 40}, 0);
  ASSERT_EQ(rect.points.size(), 4u);
  ExpectPoint(rect.points[0], 38, 37);
  ExpectPoint(rect.points[2], 42, 43);
  // Scatter in a trend: sizes in view units.
  style.unitSized = true;
  rect = BuildMarkerOutline(style, frame, {40, 40}, 0);
  ExpectPoint(rect.points[0], 36, 34);
  // The triangle's height stays the symbol's, in pixels.
  style.symbolType = 2;
  const MarkerOutline triangle = BuildMarkerOutline(style, frame, {40, 40}, 0);
  ASSERT_EQ(triangle.points.size(), 3u);
  ExpectPoint(triangle.points[0], 40, 36);
  ExpectPoint(triangle.points[1], 44, 42);
  style.symbolType = 3;
  style.unitSized = false;
  const MarkerOutline circle = BuildMarkerOutline(style, frame, {40, 40}, 0);
  EXPECT_TRUE(circle.curves);
  ASSERT_EQ(circle.points.size(), 13u);
  ExpectPoint(circle.points[0], 40, 37);
  ExpectPoint(circle.points[3], 42, 40);
  ExpectPoint(circle.points[1], 40 + 2 * 0.55228475, 37);
  style.symbolType = 5;
  EXPECT_TRUE(BuildMarkerOutline(style, frame, {40, 40}, 0).points.empty());
}

TEST(TrendSeriesFiguresTest, VolumeHeightStandsOnTheSample) {
  // Two pixels per y unit; the volume minimum gives the range's minimum 9.
  const SeriesFrame frame{0, 50, 0, 50, 0, 0, 100, 100};
  MarkerStyle style;
  style.symbolType = 1;
  style.mode = kSeriesVolume;
  style.volumeType = kVolumeHeight;
  style.unitSized = true;
  const MarkerOutline marker = BuildMarkerOutline(style, frame, {40, 60}, style.volumeMin);
  ASSERT_EQ(marker.points.size(), 4u);
  EXPECT_NEAR(marker.points[2].y, 60, 1e-4);      // bottom edge on the sample
  EXPECT_NEAR(marker.points[0].y, 60 - 18, 1e-4); // 9 y units high
  // Rotation turns the outline about its centre.
  style.volumeType = kVolumeRotation;
  style.rangeMin = style.rangeMax = 90;
  style.unitSized = false;
  style.width = 4;
  style.height = 2;
  const MarkerOutline turned = BuildMarkerOutline(style, frame, {40, 60}, 0);
  ExpectPoint(turned.points[0], 41, 58);
}

} // namespace
