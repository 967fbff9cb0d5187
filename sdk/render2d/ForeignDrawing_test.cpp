// Drawings made by other tools, drawn by the engine and compared with what librsvg's
// rsvg-convert draws of the same file, both on white at the drawing's own size; then saved,
// read back and drawn again (the same pixels) and saved again (the same bytes). The saved file
// is for other readers too: it must be namespace-well-formed (xmllint) and librsvg must draw
// it as it draws the original.
#include "sdk/render2d/Direct2DHandler.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The file names in the table, and the files they need beside them, are relative to this folder.
const fs::path kFolder = fs::path(QM_FIXTURES_DIR) / "render" / "foreign";

// A channel may differ this much before a pixel counts as off: the two renderers place
// anti-aliased edges a little apart.
constexpr int kChannelTolerance = 24;
// For shapes: under 0.5 % of the pixels off, the edge pixels of shapes drawn by two
// rasterisers.
constexpr double kShapeShare = 0.005;
// For texts: 4 %, the glyphs of one font hinted and placed by two text engines.
constexpr double kTextShare = 0.04;
// For texts with runs after runs: 5 %, each run starting where two text engines, shaping the
// runs apart, put the end of the one before at another sub-pixel.
constexpr double kRunsShare = 0.05;
// librsvg's drawing of the saved file against its drawing of the original: 1 % of the pixels.
constexpr double kSavedShare = 0.01;

// One drawing and what is asked of it. Rows are filled by position and the last three members have
// defaults, so most rows stop after the reason. A row that needs a later member must spell out
// those before it, as image_file.svg does with an empty list and true to reach its pictures.
struct ForeignCase {
  const char *file;
  // The share of pixels that may differ from librsvg's drawing, and why that much.
  double share;
  const char *reason;
  // Attributes ("element@attribute") that no pixel shows but the saved file must keep, each with
  // the values the original gives them.
  std::vector<const char *> kept = {};
  // False for what the engine keeps without drawing it: only the saves are checked.
  bool drawn = true;
  // Files the drawing refers to beside itself, copied beside each saved copy.
  std::vector<const char *> beside = {};
};

// Each row becomes a test of its own. Rows whose reason starts with "shapes" allow kShapeShare;
// those starting with "text" allow kTextShare or, for runs placed one after another, kRunsShare. A
// new row needs its file in kFolder and a stem that no other row has, since the test is named
// after it.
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
    {"css_selectors.svg", kShapeShare,
     "shapes: style sheet with attribute selectors of each kind, descendant, child and sibling "
     "combinators, the universal selector, specificity, source order and !important over "
     "inline styles"},
    {"entities.svg", kTextShare,
     "text: entities the DOCTYPE declares, in attributes, in text and holding elements, one "
     "referring to another"},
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
    {"style_values.svg", kShapeShare,
     "shapes: styles with rgb percentages, stroke:none, a gradient fill and opacities, saved so "
     "the style agrees with the attributes"},
    {"namespaces.svg",
     kShapeShare,
     "shapes: elements and attributes of sodipodi, inkscape, rdf, cc and dc kept with their "
     "declarations",
     {"svg@xmlns:sodipodi", "svg@xmlns:inkscape", "svg@xmlns:rdf", "svg@xmlns:cc", "svg@xmlns:dc",
      "g@inkscape:label", "rect@sodipodi:nodetypes", "dc:title@"}},
    {"matrix_skew.svg", kShapeShare, "shapes: matrix() and skewX() transforms with a skew"},
    {"root_fraction.svg", kShapeShare, "shapes: a root of fractional width and height"},
    {"root_one_side.svg", kShapeShare,
     "shapes: a root with only a height, its width by the viewBox's aspect"},
    {"miter_limit.svg", kShapeShare, "shapes: stroke-miterlimit above and below the initial 4"},
    {"text_values.svg",
     kRunsShare,
     "text: a family list in style, xml:space=\"preserve\" and text after a run",
     {"text@xml:space"}},
    {"links.svg",
     kShapeShare,
     "shapes: links with transforms and targets; a foreignObject",
     {"a@href", "a@xlink:href", "foreignObject@width", "foreignObject@height"}},
    {"mask.svg",
     kShapeShare,
     "shapes: masks by luminance over the box and in user space",
     {"rect@mask", "g@mask"}},
    {"masks.svg",
     kShapeShare,
     "shapes: masks of a gradient, of content in box units over a region in box units, given "
     "in a style, on a transformed group, a mask whose content is masked itself, masks by "
     "alpha given by the attribute and by a style",
     {"g@mask"}},
    {"patterns.svg",
     kShapeShare,
     "shapes: patterns as fills and strokes in box and user units, content in box units, a "
     "patternTransform, a viewBox by preserveAspectRatio, href and xlink:href inheriting "
     "attributes and children, a fill opacity, a pattern outside the defs not drawn, fallback "
     "colours of references that lead nowhere",
     {"pattern@href", "pattern@xlink:href", "pattern@patternTransform", "circle@fill",
      "path@stroke"}},
    {"pattern_text.svg",
     kTextShare,
     "text: a fill and a stroke by a pattern in user space",
     {"text@fill", "text@stroke"}},
    {"reference_loops.svg", kShapeShare,
     "shapes: a pattern filling its own content, patterns whose hrefs lead to each other, masks "
     "masking their own content or each other's, a marker marking its own content: the reference "
     "that would recurse is not "
     "followed"},
    {"markers.svg",
     kShapeShare,
     "shapes: marker-start, -mid and -end on a path of lines and a curve, a line, a polyline, a "
     "polygon and inherited from a group; orient auto, auto-start-reverse and an angle; "
     "markerUnits, refX and refY, a viewBox stretched by preserveAspectRatio none, the "
     "marker's clip and an overflow shown by a style, the marker shorthand in a style, a marker "
     "outside the defs not drawn",
     {"path@marker-start", "path@marker-mid", "path@marker-end", "g@marker-start"}},
    {"use_element.svg", kShapeShare,
     "shapes: use of a shape, a group and a path, with x, y and a transform"},
    {"use_inherited.svg", kShapeShare,
     "shapes: fills and strokes a use passes on to what it copies, below the copy's own, given "
     "by the use, its style or a group around it"},
    {"symbol_viewbox.svg", kShapeShare,
     "shapes: symbols drawn by their viewBox into the use's width and height, by "
     "preserveAspectRatio, one standing after its use outside the defs"},
    {"use_loops.svg", kShapeShare,
     "shapes: uses naming themselves, each other or the group they stand in, drawn until the "
     "copy of a use would stand inside itself"},
    {"stroke_negative.svg", kShapeShare,
     "shapes: a negative stroke-width, given, in a style and inherited, draws no stroke"},
    {"font_weight.svg", kTextShare,
     "text: no weight, an empty one and normal draw at 400; bold and 700, given and inherited; "
     "bolder and lighter a step from the weight around them"},
    {"colours_alpha.svg", kShapeShare,
     "shapes: #rgba and #rrggbbaa colours, opacities and stop opacities in percent"},
    {"lengths.svg", kShapeShare,
     "shapes: percentages of the viewport's width, height or diagonal by attribute; mm, em and "
     "percentages in stroke widths and dash lists"},
    {"image_data.svg", kShapeShare,
     "shapes: pictures given by data: URLs, fitted by preserveAspectRatio (the default, none, "
     "meet and slice with alignments)"},
    {"clip_empty.svg", kShapeShare,
     "shapes: a clip path of no shape, or of a shape left out, hides what it clips"},
    {"text_layout.svg", kRunsShare,
     "text: blanks at the ends of a text dropped, inner ones collapsed; text-anchor middle and "
     "end, given, in a style and inherited, placing chunks of several runs as a whole"},
    {"image_file.svg",
     kShapeShare,
     "shapes: pictures in files beside the drawing, below its folder or a step up that stays in "
     "it",
     {},
     true,
     {"pictures/beside.png", "image_above.png"}},
    {"clip_units.svg", kShapeShare,
     "shapes: clip paths in the units of the box of what they clip, with a transform of their "
     "own, beside one in user space"},
    {"clip_ahead.svg", kShapeShare,
     "shapes: a shape and a group naming clip paths that stand after them"},
    {"text_positions.svg", kTextShare,
     "text: font sizes in percent on the root, in em and ex on groups, none at all; position "
     "lists in percent placed by their first length; a rotate list in error"},
    {"structure.svg",
     kShapeShare,
     "shapes: display none, points split by blanks only, rectangles of a negative size, the "
     "first child of a switch whose conditions hold",
     {"rect@display"}},
    {"filter_reference.svg",
     kShapeShare,
     "shapes: filter references kept (a filter that changes nothing, as filters are not drawn)",
     {"rect@filter"}},
};

// Reads the file unchanged, with no translation of line ends, so that two saves can be compared
// byte by byte. A file that cannot be opened gives an empty string.
std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page read from a file, drawn by the engine at the page's own size.
struct DrawnPage {
  // Declared before the page, so it is destroyed after it; the page is given a pointer to this
  // member. For the same reason a DrawnPage has to stay where it was built.
  CQMRProject project;
  CSvgHandler page;
  qm::test::Frame frame;
  bool loaded = false;

  // Loads and draws in one go. When the file does not load, loaded stays false and the frame stays
  // empty, so callers check loaded before they use the rest.
  explicit DrawnPage(const fs::path &file) {
    page.SetProjectClass(&project);
    loaded = qm::test::LoadPageFile(page, file);
    if (!loaded)
      return;
    // Whole pixels, a fractional size rounded up as librsvg does.
    CDirect2DHandler engine(std::uint32_t(std::ceil(page.GetSvgWidth())),
                            std::uint32_t(std::ceil(page.GetSvgHeight())));
    // The engine lives only inside this constructor, while the project and the page it is given
    // are members and outlast it. What remains afterwards is the frame's pixels.
    engine.SetProject(&project);
    engine.SetSvgHandler(&page);
    // The pixels of this first frame are dropped. It makes the render objects, and the frame that
    // is kept is drawn with them already in place.
    qm::test::RenderFrame(engine);
    frame = qm::test::RenderFrame(engine);
  }
  // Takes the project away from the page before either member is destroyed.
  ~DrawnPage() { page.SetProjectClass(nullptr); }
};

// The outcome of a comparison: how many pixels were compared and how many of them were off. Both
// stay zero when the frames could not be compared.
struct Difference {
  std::size_t off = 0;
  std::size_t pixels = 0;
  // No compared pixels count as wholly different, which avoids 0 / 0 and exceeds each of the
  // limits above. With 12 of 2400 pixels off the share is 0.005, which still meets kShapeShare.
  double Share() const { return pixels == 0 ? 1 : double(off) / double(pixels); }
};

// The pixels of two frames of one size, or of the whole pixels of a page of a fractional
// size: the engine draws the desk beside the page where librsvg draws the background.
Difference Compare(const qm::test::Frame &a, const qm::test::Frame &b, int tolerance,
                   double pageWidth = 1e9, double pageHeight = 1e9) {
  Difference d;
  // Frames of unequal size come back with zero pixels, which is how a caller tells a size mismatch
  // from a match.
  if (a.size.width != b.size.width || a.size.height != b.size.height)
    return d;
  // Rounding down leaves out a column that the page covers only in part: a page 100.5 wide is
  // drawn 101 pixels wide, and 100 columns are compared. The default of 1e9 still fits the
  // unsigned type and is above the frame's own width, so the whole frame counts.
  const auto width = std::min(a.size.width, std::uint32_t(std::floor(pageWidth)));
  const auto height = std::min(a.size.height, std::uint32_t(std::floor(pageHeight)));
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      // Counts just the compared area, so the share is not thinned by the columns and rows left
      // out.
      ++d.pixels;
      // The tolerance is passed on to Near; with 0 the two pixels have to be equal.
      if (!qm::test::Near(a.At(int(x), int(y)), b.At(int(x), int(y)), tolerance))
        ++d.off;
    }
  return d;
}

// The values of an attribute ("element@attribute", or "element@" for the element's text) over a
// file's elements, in document order.
std::vector<std::string> Values(const pugi::xml_document &doc, const std::string &spec) {
  // Splits at the first @, so "g@mask" asks for mask on each g, and "dc:title@" leaves the
  // attribute empty and asks for the text. The spec must contain an @, because both halves are cut
  // from its position.
  const std::size_t at = spec.find('@');
  const std::string element = spec.substr(0, at), attribute = spec.substr(at + 1);
  std::vector<std::string> values;
  // Walks all elements and compares names as written, prefix included. pugixml does not resolve
  // namespaces, so "dc:title" is matched as plain text and a changed prefix counts as another
  // element.
  for (const pugi::xpath_node &found : doc.select_nodes("//*"))
    if (found.node().name() == element) {
      // An element without text still adds an empty string, whereas an element that lacks the
      // asked attribute adds nothing. For text the list is thus as long as the number of such
      // elements.
      if (attribute.empty())
        values.emplace_back(found.node().child_value());
      else if (const pugi::xml_attribute a = found.node().attribute(attribute.c_str()))
        values.emplace_back(a.value());
    }
  return values;
}

// Runs rsvg-convert on the source and reads back the picture it writes. The background is white
// because the engine fills its page white, so bare areas agree. The program has to be found on the
// path of the machine that runs the tests.
qm::test::Frame DrawnByLibrsvg(const fs::path &source, const fs::path &png) {
  // The quotes keep a path with blanks together as one argument for the shell.
  const std::string command =
      "rsvg-convert -b white -o '" + png.string() + "' '" + source.string() + "'";
  // Any status but 0 means there is no picture to trust, including a shell that could not find the
  // program. The failure is recorded with the command, and the caller gets an empty frame.
  // ADD_FAILURE is used since the fatal assertions of GoogleTest need a function that returns
  // void.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return {};
  }
  return qm::test::ReadPng(png.string());
}

// What xmllint says of the file read with namespaces: empty when it is well-formed.
std::string XmlComplaints(const fs::path &file, const fs::path &log) {
  // With --noout the document itself is not printed; the complaints go to the error stream, which
  // the shell sends to the log file.
  const std::string command = "xmllint --noout '" + file.string() + "' 2> '" + log.string() + "'";
  const int status = std::system(command.c_str());
  const std::string said = Bytes(log);
  // What was printed is returned even when the status is 0, so a complaint that does not change
  // the exit status still reaches the caller. For any other status the prefix keeps the answer
  // from being empty, even if nothing was printed.
  return status == 0 ? said : "xmllint failed: " + said;
}

// Carries no state of its own; it only ties the rows to the test body, which runs once for each.
class ForeignDrawingTest : public ::testing::TestWithParam<ForeignCase> {};

// Works in a fixed order, each step using files of the one before: librsvg draws the original, the
// engine draws and saves it, librsvg draws the saved file, and the engine reads that back and
// saves again. The ASSERT checks stand where later steps would have nothing to work on, the EXPECT
// checks where they can still add information.
TEST_P(ForeignDrawingTest, DrawsAsLibrsvgAndKeepsItThroughSaves) {
  const ForeignCase &c = GetParam();
  // Adds the file and its reason to each failure below, so the message tells which row failed and
  // what its limit was meant for.
  SCOPED_TRACE(std::string(c.file) + " - " + c.reason);
  const qm::test::TempFolder folder("qm_foreign_drawing");
  const fs::path source = kFolder / c.file;
  const qm::test::Frame expected = DrawnByLibrsvg(source, folder.Path() / "librsvg.png");
  // Empty when rsvg-convert failed, which has been reported by then.
  ASSERT_FALSE(expected.pixels.empty());

  DrawnPage first(source);
  ASSERT_TRUE(first.loaded);
  // The page's own size is passed because the engine rounds a fractional one up and shows desk in
  // the rest of the last column or row, where librsvg shows white.
  const Difference fromLibrsvg = Compare(first.frame, expected, kChannelTolerance,
                                         first.page.GetSvgWidth(), first.page.GetSvgHeight());
  // Checked for rows that are not drawn as well: the size of the page has to agree even if its
  // content is not compared.
  ASSERT_GT(fromLibrsvg.pixels, 0u) << "the engine's frame has another size than librsvg's";
  if (c.drawn) {
    // On a page of 2400 pixels, kShapeShare allows 12 to be off and kTextShare 96.
    EXPECT_LE(fromLibrsvg.Share(), c.share) << fromLibrsvg.off << " of " << fromLibrsvg.pixels
                                            << " pixels differ from librsvg's drawing";
  }
  // QM_KEEP_FOREIGN keeps both drawings (and the saved file) in /tmp, to look at them side by side.
  if (std::getenv("QM_KEEP_FOREIGN") != nullptr) {
    // The file name keeps its own ending, so text.svg becomes engine_text.svg.png.
    first.frame.Save(std::string("/tmp/engine_") + c.file + ".png");
    expected.Save(std::string("/tmp/librsvg_") + c.file + ".png");
  }

  const fs::path saved = folder.Path() / "saved.svg";
  // The second save has the same name in a folder of its own, so relative references in it are
  // resolved just as in the first, and the first stays in place for the comparison of bytes.
  const fs::path again = folder.Path() / "again" / "saved.svg";
  fs::create_directories(again.parent_path());
  // The saved drawing refers to its pictures by relative path, so both folders need them:
  // "pictures/beside.png" is copied to pictures below the temporary folder and to again/pictures.
  // Without the copies, neither librsvg nor the engine would find the pictures on reading the
  // saved files.
  for (const char *name : c.beside)
    for (const fs::path &copy : {saved.parent_path() / name, again.parent_path() / name}) {
      // The name can hold a folder, which copy_file would not create.
      fs::create_directories(copy.parent_path());
      fs::copy_file(kFolder / name, copy, fs::copy_options::overwrite_existing);
    }
  // Fatal, because everything from here on reads this file.
  ASSERT_TRUE(first.page.SaveSvgFile(qm::FromUtf8(saved.string())));
  if (std::getenv("QM_KEEP_FOREIGN") != nullptr)
    fs::copy_file(saved, std::string("/tmp/saved_") + c.file, fs::copy_options::overwrite_existing);
  EXPECT_EQ(XmlComplaints(saved, folder.Path() / "xmllint.txt"), "");
  // Both pictures of this comparison come from librsvg, so differences between the two renderers
  // play no part. What remains is what saving changed, and one limit serves shapes and texts
  // alike.
  const qm::test::Frame savedByLibrsvg = DrawnByLibrsvg(saved, folder.Path() / "saved.png");
  const Difference fromOriginal = Compare(savedByLibrsvg, expected, kChannelTolerance);
  ASSERT_GT(fromOriginal.pixels, 0u) << "librsvg draws the saved file at another size";
  EXPECT_LE(fromOriginal.Share(), kSavedShare)
      << fromOriginal.off << " of " << fromOriginal.pixels
      << " pixels of librsvg's drawing of the saved file differ from its drawing of the original";
  if (!c.kept.empty()) {
    pugi::xml_document original, written;
    ASSERT_TRUE(original.load_file(source.c_str()));
    ASSERT_TRUE(written.load_file(saved.c_str()));
    for (const char *spec : c.kept) {
      // Taken from the original first, to check the row itself: a misspelt spec would give two
      // empty lists, and those would compare as equal.
      const std::vector<std::string> given = Values(original, spec);
      EXPECT_FALSE(given.empty()) << spec << " is not in the fixture";
      // Compares number, order and text of the values, so a value that was dropped, added or
      // rewritten fails.
      EXPECT_EQ(Values(written, spec), given) << spec;
    }
  }
  // Reads the saved file with a project of its own, while the first page and its frame stay alive
  // for the comparison.
  DrawnPage second(saved);
  ASSERT_TRUE(second.loaded);
  // The same engine draws both frames, so no tolerance is given: a single changed channel counts.
  const Difference reloaded = Compare(first.frame, second.frame, 0);
  EXPECT_EQ(reloaded.off, 0u) << "pixels that changed when the saved page was read back";
  // Saved from the page that was read back, not from the first one. The first save may word things
  // differently from the original, but one round must settle the form: writing what was read gives
  // the same bytes again.
  ASSERT_TRUE(second.page.SaveSvgFile(qm::FromUtf8(again.string())));
  EXPECT_EQ(Bytes(again), Bytes(saved)) << "the second save differs from the first";
}

// The last argument names each test after its file instead of a running number, so a single
// drawing can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, ForeignDrawingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ForeignCase> &info) {
                           // The stem drops the folder and the ending: viewbox_slice.svg gives
                           // viewbox_slice.
                           std::string name = fs::path(info.param.file).stem().string();
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // and each may occur once. Dots and hyphens are replaced, so two files
                           // that differ only in those would clash.
                           for (char &ch : name)
                             if (ch == '.' || ch == '-')
                               ch = '_';
                           return name;
                         });

} // namespace
