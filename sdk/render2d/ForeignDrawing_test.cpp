// Drawings made by other tools, drawn by the engine and compared with what librsvg's
// rsvg-convert draws of the same file, both on white at the drawing's own size; then saved,
// read back and drawn again (the same pixels) and saved again (the same bytes).
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/String.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(QM_FIXTURES_DIR) / "render" / "foreign";

// A channel may differ this much before a pixel counts as off: the two renderers place
// anti-aliased edges a little apart.
constexpr int kChannelTolerance = 24;
// For shapes: under 0.5 % of the pixels off, the edge pixels of shapes drawn by two
// rasterisers.
constexpr double kShapeShare = 0.005;
// For texts: 4 %, the glyphs of one font hinted and placed by two text engines.
constexpr double kTextShare = 0.04;

struct ForeignCase {
  const char *file;
  // The share of pixels that may differ from librsvg's drawing, and why that much.
  double share;
  const char *reason;
};

const ForeignCase kCases[] = {
    {"viewbox.svg", kShapeShare, "shapes: viewBox scaled and centred (xMidYMid meet)"},
    {"viewbox_slice.svg", kShapeShare, "shapes: viewBox with xMaxYMin slice"},
    {"viewbox_none.svg", kShapeShare, "shapes: viewBox stretched (none)"},
    {"open_subpath.svg", kShapeShare, "shapes: open subpaths filled as if closed"},
    {"fill_rule.svg", kShapeShare, "shapes: evenodd and nonzero, given and inherited"},
    {"clip_rule.svg", kShapeShare,
     "shapes: clip paths by evenodd and nonzero, given and inherited"},
    {"clip_group.svg", kShapeShare,
     "shapes: groups clipped to clip paths in their own user space, one with an opacity"},
    {"colours.svg", kShapeShare, "shapes: rgb percentages, hsl, hsla, SVG's colour names"},
    {"opacity.svg", kShapeShare, "shapes: opacity of shapes and groups without overlaps"},
    {"group_opacity.svg", kShapeShare, "shapes: groups with overlapping children composited"},
    {"polyline.svg", kShapeShare, "shapes: polylines filled"},
    {"current_color.svg", kShapeShare, "shapes: currentColor from the nearest color"},
    {"units.svg", kShapeShare, "shapes: em, ex, mm and in lengths"},
    {"css_transform.svg", kShapeShare, "shapes: CSS transforms in style"},
    {"stylesheet.svg", kShapeShare, "shapes: style sheet with type, class and id selectors"},
    {"gradient_linear.svg", kShapeShare,
     "shapes: linear gradients over the box, stops by number and percent, in attributes or style"},
    {"gradient_radial.svg", kShapeShare, "shapes: radial gradients with their focus and radius"},
    {"gradient_units.svg", kShapeShare,
     "shapes: gradients in user space, shared by shapes, lengths and percentages"},
    {"gradient_transform.svg", kShapeShare,
     "shapes: gradientTransform over the box and in user space, under a shape's transform"},
    {"gradient_spread.svg", kShapeShare, "shapes: spreadMethod pad, reflect and repeat"},
    {"gradient_href.svg", kShapeShare,
     "shapes: href and xlink:href chains inheriting stops and attributes, a reference ahead"},
    {"gradient_stops.svg", kShapeShare,
     "shapes: stop colours from style sheets, SVG's colour forms, offsets held in order"},
    {"gradient_stroke.svg", kShapeShare,
     "shapes: strokes of rectangles, circles and ellipses by gradients, given and inherited"},
    {"gradient_stroke_lines.svg", kShapeShare,
     "shapes: strokes of paths, polygons, polylines and lines by gradients; a level line's box "
     "has no height, so its box-unit gradient paints nothing"},
    {"rect_radii.svg", kShapeShare,
     "shapes: a missing rx or ry taken from the other, both held to half the side"},
    {"dash_array.svg", kShapeShare,
     "shapes: dash lists in user units, by spaces and commas, odd lists repeated"},
    {"text.svg", kTextShare, "text: baselines, sizes, families, fills and anchors"},
    {"tspan.svg", kTextShare,
     "text: runs by their own x and y, dx and dy, or after the run before"},
    {"font_family.svg", kTextShare,
     "text: quoted family names and lists of families, in attributes, styles and sheets"},
    {"gradient_text.svg", kTextShare,
     "text: fills and strokes of texts and runs by gradients over the text's box or user space"},
};

std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page read from a file, drawn by the engine at the page's own size.
struct DrawnPage {
  CQMRProject project;
  CSvgHandler page;
  qm::test::Frame frame;
  bool loaded = false;

  explicit DrawnPage(const fs::path &file) {
    page.SetProjectClass(&project);
    loaded = qm::test::LoadPageFile(page, file);
    if (!loaded)
      return;
    CDirect2DHandler engine(std::uint32_t(std::lround(page.GetSvgWidth())),
                            std::uint32_t(std::lround(page.GetSvgHeight())));
    engine.SetProject(&project);
    engine.SetSvgHandler(&page);
    qm::test::RenderFrame(engine);
    frame = qm::test::RenderFrame(engine);
  }
  ~DrawnPage() { page.SetProjectClass(nullptr); }
};

struct Difference {
  std::size_t off = 0;
  std::size_t pixels = 0;
  double Share() const { return pixels == 0 ? 1 : double(off) / double(pixels); }
};

Difference Compare(const qm::test::Frame &a, const qm::test::Frame &b, int tolerance) {
  Difference d;
  if (a.size.width != b.size.width || a.size.height != b.size.height)
    return d;
  for (std::uint32_t y = 0; y < a.size.height; ++y)
    for (std::uint32_t x = 0; x < a.size.width; ++x) {
      ++d.pixels;
      if (!qm::test::Near(a.At(int(x), int(y)), b.At(int(x), int(y)), tolerance))
        ++d.off;
    }
  return d;
}

class ForeignDrawingTest : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignDrawingTest, DrawsAsLibrsvgAndKeepsItThroughSaves) {
  const ForeignCase &c = GetParam();
  SCOPED_TRACE(std::string(c.file) + " - " + c.reason);
  const qm::test::TempFolder folder("qm_foreign_drawing");
  const fs::path source = kFolder / c.file;
  const fs::path reference = folder.Path() / "librsvg.png";
  const std::string command =
      "rsvg-convert -b white -o '" + reference.string() + "' '" + source.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const qm::test::Frame expected = qm::test::ReadPng(reference.string());
  ASSERT_FALSE(expected.pixels.empty());

  DrawnPage first(source);
  ASSERT_TRUE(first.loaded);
  const Difference fromLibrsvg = Compare(first.frame, expected, kChannelTolerance);
  ASSERT_GT(fromLibrsvg.pixels, 0u) << "the engine's frame has another size than librsvg's";
  EXPECT_LE(fromLibrsvg.Share(), c.share)
      << fromLibrsvg.off << " of " << fromLibrsvg.pixels << " pixels differ from librsvg's drawing";
  // QM_KEEP_FOREIGN keeps both drawings in /tmp, to look at them side by side.
  if (std::getenv("QM_KEEP_FOREIGN") != nullptr) {
    first.frame.Save(std::string("/tmp/engine_") + c.file + ".png");
    expected.Save(std::string("/tmp/librsvg_") + c.file + ".png");
  }

  const fs::path saved = folder.Path() / "saved.svg";
  const fs::path again = folder.Path() / "again" / "saved.svg";
  fs::create_directories(again.parent_path());
  ASSERT_TRUE(first.page.SaveSvgFile(qm::FromUtf8(saved.string())));
  DrawnPage second(saved);
  ASSERT_TRUE(second.loaded);
  const Difference reloaded = Compare(first.frame, second.frame, 0);
  EXPECT_EQ(reloaded.off, 0u) << "pixels that changed when the saved page was read back";
  ASSERT_TRUE(second.page.SaveSvgFile(qm::FromUtf8(again.string())));
  EXPECT_EQ(Bytes(again), Bytes(saved)) << "the second save differs from the first";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ForeignDrawingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ForeignCase> &info) {
                           std::string name = fs::path(info.param.file).stem().string();
                           for (char &ch : name)
                             if (ch == '.' || ch == '-')
                               ch = '_';
                           return name;
                         });

} // namespace
