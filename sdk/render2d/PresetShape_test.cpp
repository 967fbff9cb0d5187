/*
 * Pins the preset path texts at three levels: exact strings for chosen kinds and boxes, the
 * records that a parsed text yields, and a golden file covering every kind in two boxes. Build
 * makes the text, Records parses it back into an outline, and Letters condenses that outline into
 * a string that a test can compare. The record counts and positions matter because handle rules
 * address records by index, so a template edit that adds, drops or reorders a record must fail
 * here even if the drawn shape looks the same.
 */
#include "sdk/render2d/PresetShape.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/render2d/PathGeometry.h"
#include "sdk/svg/SvgExtShapeType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using qm::gfx::Matrix3x2;
using qm::gfx::Point2F;

namespace {

// The second corner precedes the first in the parameter list so that the first can default to the
// origin; negative coordinates in `second` then give a mirrored box.
std::string Build(int kind, PointF second, PointF first = {0, 0}) {
  return qm::ToUtf8(BuildPresetShapePathData(kind, first, second));
}

// The outline is built from whatever commands were split, even when splitting fails, so a test
// that cares about malformed text must pass `clean` and check it.
PathOutline Records(const CString &text, bool *clean = nullptr) {
  PathData data;
  const bool ok = SplitPathData(text.View(), data);
  if (clean)
    *clean = ok;
  PathOutline outline;
  BuildPathOutline(data.commands, {}, Matrix3x2::Identity(), outline);
  return outline;
}

// The records as letters: upper case for absolute commands, lower case for relative ones.
std::string Letters(const PathOutline &outline) {
  std::string out;
  for (const PathSegment &s : outline.segments) {
    // The segment kind indexes this string directly, so its letters must stay in the order of the
    // kind numbers: 1 is M, 9 is A, and the space fills the unused index 0. A closing z has no
    // letter because it leaves no record.
    const char letter = " MLHVCSQTA"[s.kind];
    out += s.relative ? char(letter - 'A' + 'a') : letter;
  }
  return out;
}

TEST(PresetShapeTemplates, ScaleIntoTheBoxWithTwoDecimals) {
  struct Case {
    int kind;
    PointF second;
    std::string text;
  };
  // Kind 123 shows that corner insets follow the shorter side and not each axis: 300 by 100 gives
  // 100 / 3 = 33.33 on both axes, and -90 by 150 gives 30, subtracted along x because that axis is
  // mirrored. Kind 100 simply scales: 0.9 of 200 is 180.00 and 0.167 of 100 is 16.70.
  const Case cases[] = {
      {100, {200, 100}, "M0.00,0.00L180.00,0.00L200.00,16.70L200.00,100.00L0.00,100.00Z"},
      {107, {-100, -50}, "M0.00,-50.00L-48.60,0.00L-100.00,-50.00Z"},
      {119,
       {200, 100},
       "M0.00,50.00A100.00,50.00 0 0,1 200.00,50.00 L150.00,50.00A50.00,25.00 0 1,0 "
       "50.00,50.00 Z"},
      {123,
       {300, 100},
       "M0.00,33.33L33.33,33.33L33.33,0.00L266.67,0.00L266.67,33.33L300.00,33.33L300.00,66.67"
       "L266.67,66.67L266.67,100.00L33.33,100.00L33.33,66.67L0.00,66.67z"},
      {123,
       {-90, 150},
       "M0.00,30.00L-30.00,30.00L-30.00,0.00L-60.00,0.00L-60.00,30.00L-90.00,30.00"
       "L-90.00,120.00L-60.00,120.00L-60.00,150.00L-30.00,150.00L-30.00,120.00L0.00,120.00z"},
      {124,
       {300, 100},
       "M0.00,24.60C11.30,24.60 20.40,13.60 20.40,0.00H279.60C279.60,13.60 288.70,24.60 "
       "300.00,24.60V75.40C288.70,75.40 279.60,86.40 279.60,100.00H20.40C20.40,86.40 11.30,75.40 "
       "0.00,75.40z"},
      {161, {10, 10}, "M0.00,0.00L10.00,0.00L10.00,10.00L0.00,10.00z"},
      {206, {200, 100}, ""},
      {207, {200, 100}, ""},
      {208, {200, 100}, ""},
      {209, {200, 100}, ""},
      {99, {200, 100}, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Build(c.kind, c.second), c.text) << c.kind;

  // Searching backwards from position 0 can only match at the start, so a result of 0 means that
  // the text begins with this prefix.
  EXPECT_EQ(Build(103, {200, 100}).rfind("M14.20,0.00L171.60,0.00L200.00,16.70", 0), 0u);
  const std::string plaque = Build(124, {100, -300});
  // The shorter side is 100 here, so the inset is 24.60 as in the 300 by 100 case, now negative
  // because y is mirrored; the far end of that edge is -(300 - 24.60) = -275.40.
  EXPECT_EQ(plaque.rfind("M0.00,-24.60", 0), 0u) << plaque;
  EXPECT_NE(plaque.find("V-275.40"), std::string::npos) << plaque;
  // Mirroring can leave a minus sign on a zero, and the exact text is pinned with it, although
  // kind 107 above prints a plain 0.00 at its mirrored corner.
  EXPECT_NE(plaque.find("-0.00"), std::string::npos) << plaque;
  // A TAB inside a parameter text ends the number before it.
  EXPECT_NE(Build(169, {100, 100}).find("H16.00C7.20,100.00"), std::string::npos);
  EXPECT_NE(Build(173, {100, 100}).find("S0.00,77.60 0.00,50.00"), std::string::npos);
  // Two calls with the same input must give the same text; the golden comparison below relies on
  // this as well.
  EXPECT_EQ(Build(135, {50, 80}), Build(135, {50, 80}));
}

TEST(PresetShapeTemplates, ArrowHeadSitsTwelveBackAtTheFarCorner) {
  const std::string text = Build(144, {200, 100});
  const std::string head = "M0.00,0.00A0.00,0.00 0,0,1,200.00,100.00M200.00,100.00L";
  ASSERT_EQ(text.rfind(head, 0), 0u) << text;
  EXPECT_EQ(text.back(), 'z');
  const PathOutline r = Records(CString(qm::Utf8ToUtf16(text).c_str()));
  // The arc with zero radii still counts as a record, so the head's tip is record 2 and its two
  // barbs are records 3 and 4.
  ASSERT_EQ(Letters(r), "MAMLL");
  const double len = std::hypot(200.0, 100.0);
  // The point 12 units back from the tip along the shaft: the length is 223.61, so back is about
  // (189.27, 94.63). Each barb lies 12 * tan(22.5 degrees), about 4.97, from it.
  const Point2F back{float(200 - 12 * 200 / len), float(100 - 12 * 100 / len)};
  for (int i : {3, 4}) {
    const Point2F w = r.segments[i].end;
    EXPECT_NEAR(std::hypot(w.x - back.x, w.y - back.y), 12 * std::tan(M_PI / 8), 0.01) << i;
  }
  // The distance alone would also accept both barbs on the same side; their midpoint falling on
  // the shaft shows that they are spread evenly around it.
  EXPECT_NEAR((r.segments[3].end.x + r.segments[4].end.x) / 2, back.x, 0.01);
}

// Records of the kinds with handle rules, as the rules count them.
const std::map<int, int> kRuledRecordCounts = {
    {100, 5},  {101, 8},  {102, 8},  {103, 7},  {104, 7},  {105, 9},  {106, 9},  {107, 3},
    {109, 4},  {110, 4},  {113, 7},  {114, 6},  {116, 8},  {119, 4},  {120, 6},  {121, 6},
    {122, 4},  {123, 12}, {124, 8},  {125, 8},  {126, 12}, {128, 12}, {129, 12}, {130, 20},
    {131, 20}, {132, 30}, {135, 5},  {137, 8},  {138, 8},  {139, 14}, {140, 4},  {141, 4},
    {142, 7},  {143, 7},  {144, 5},  {145, 15}, {146, 5},  {147, 6},  {148, 8},  {149, 7},
    {150, 7},  {151, 7},  {152, 7},  {153, 10}, {154, 10}, {155, 12}, {157, 12}, {159, 8},
    {191, 8},  {192, 10}, {193, 12}, {194, 14}, {195, 16}, {196, 20}, {197, 24}, {198, 32},
    {199, 48}, {200, 64}, {201, 16}, {202, 20}, {203, 7},  {204, 42}, {205, 27},
};

TEST(PresetShapeTemplates, EveryTemplateParsesCleanlyWithTheRuledRecordCounts) {
  for (int kind = 100; kind <= 205; ++kind) {
    ASSERT_FALSE(PresetShapeTemplate(kind).IsEmpty()) << kind;
    // The second box mirrors both axes, which must change coordinates only, never the number of
    // records.
    for (PointF box : {PointF{200, 100}, PointF{-100, -50}}) {
      bool clean = false;
      const PathOutline r = Records(BuildPresetShapePathData(kind, {0, 0}, box), &clean);
      EXPECT_TRUE(clean) << kind;
      // `clean` covers splitting the text into commands; this covers turning those commands into
      // records, where -1 means that none of them stopped the build.
      EXPECT_EQ(r.stoppedAt, -1) << kind;
      EXPECT_FALSE(r.figures.empty()) << kind;
      if (const auto it = kRuledRecordCounts.find(kind); it != kRuledRecordCounts.end()) {
        EXPECT_EQ(int(r.segments.size()), it->second) << kind;
      }
    }
  }
  EXPECT_TRUE(PresetShapeTemplate(206).IsEmpty());
}

// `letters` covers the whole template, while `ends` may list only some of its records.
struct ListedRecords {
  int kind;
  std::string letters;
  std::map<int, Point2F> ends; // record index -> its end point in the unit square
};

TEST(PresetShapeTemplates, LongTemplatesHoldTheRecordsTheirRulesAddress) {
  std::string star8 = "M", star32 = "M";
  // End points are absolute even for lower case letters: in kind 128, record 3 is a relative v,
  // yet it is listed at (1, 0.916), straight below record 2 at (1, 0.084).
  const ListedRecords cases[] = {
      {126,
       "MCSSSLMcSSSL",
       {{0, {0, 0.5f}},
        {1, {0.5f, 0}},
        {2, {1, 0.5f}},
        {3, {0.5f, 1}},
        {4, {0, 0.5f}},
        {5, {0, 0.5f}},
        {6, {0.23f, 0.5f}},
        {7, {0.5f, 0.75f}},
        {8, {0.77f, 0.5f}},
        {9, {0.5f, 0.25f}},
        {10, {0.23f, 0.5f}},
        {11, {0.23f, 0.5f}}}},
      {128,
       "McSvCSVMCScS",
       {{0, {0, 0.084f}},
        {1, {0.5f, 0.168f}},
        {2, {1, 0.084f}},
        {3, {1, 0.916f}},
        {4, {0.5f, 1}},
        {5, {0, 0.916f}},
        {6, {0, 0.084f}},
        {7, {0, 0.084f}},
        {8, {0.5f, 0}},
        {9, {1, 0.084f}},
        {10, {0.5f, 0.168f}},
        {11, {0, 0.084f}}}},
      {130,
       "MLLLMLLLMLLLMLLLMLLL",
       {{0, {0.125f, 0.122f}},
        {2, {0.875f, 0.878f}},
        {4, {0, 0}},
        {6, {0.875f, 0.122f}},
        {8, {0, 1}},
        {11, {1, 1}},
        {12, {0, 0}},
        {15, {0, 1}},
        {16, {1, 0}},
        {19, {0.875f, 0.122f}}}},
      {131,
       "MCSSSLMCSSSLMCSSSLMc",
       {{1, {0.5f, 0}}, {3, {0.5f, 1}}, {18, {0.229f, 0.717f}}, {19, {0.771f, 0.717f}}}},
      {132,
       "McSSSLMLLMLLMLLMLLMLLMLLMLLMLL",
       {{0, {0.25f, 0.5f}},
        {1, {0.5f, 0.25f}},
        {2, {0.75f, 0.5f}},
        {3, {0.5f, 0.75f}},
        {5, {0.25f, 0.5f}},
        {6, {1, 0.5f}},
        {9, {0.853f, 0.146f}},
        {12, {0.5f, 0}},
        {15, {0.146f, 0.146f}},
        {18, {0, 0.5f}},
        {21, {0.146f, 0.854f}},
        {24, {0.5f, 1}},
        {27, {0.853f, 0.854f}}}},
      {139,
       "MCVCcVCMCvCcvC",
       {{0, {0.118f, 1}},
        {1, {0.059f, 0.889f}},
        {2, {0.059f, 0.611f}},
        {3, {0, 0.5f}},
        {4, {0.06f, 0.389f}},
        {5, {0.06f, 0.111f}},
        {6, {0.118f, 0}},
        {7, {0.881f, 0}},
        {8, {0.94f, 0.111f}},
        {9, {0.94f, 0.389f}},
        {10, {1, 0.5f}},
        {11, {0.94f, 0.611f}},
        {12, {0.94f, 0.889f}},
        {13, {0.881f, 1}}}},
      {195, "MLLLLLLLLLLLLLLL", {{0, {0, 0.5f}}, {4, {0.5f, 0}}, {8, {1, 0.5f}}}},
      {196, "MLLLLLLLLLLLLLLLLLLL", {{0, {0, 0.346f}}, {4, {0.5f, 0}}, {10, {1, 0.654f}}}},
      {200, "M" + std::string(63, 'L'), {{0, {0, 0.5f}}, {16, {0.5f, 0}}, {32, {1, 0.5f}}}},
      {202,
       "MChllHCvllvcHLLhCVll",
       {{0, {0, 0.148f}},
        {1, {0.132f, 0}},
        {2, {0.166f, 0}},
        {3, {0.166f, 0}},
        {5, {0.889f, 0}},
        {6, {1, 0.148f}},
        {7, {1, 0.519f}},
        {10, {1, 0.741f}},
        {11, {0.868f, 0.889f}},
        {12, {0.416f, 0.889f}},
        {13, {0.291f, 1}},
        {14, {0.166f, 0.889f}},
        {15, {0.166f, 0.889f}},
        {16, {0, 0.741f}},
        {17, {0, 0.519f}},
        {19, {0, 0.519f}}}},
      {203, "MLCCCCL", {{0, {0.291f, 1}}, {1, {0.254f, 0.832f}}, {6, {0.291f, 1}}}},
      {204,
       "MCCCCLMCCCCLMCCCCLM" + std::string(22, 'C') + "L",
       {{0, {0.044f, 0.978f}}, {6, {0.087f, 0.914f}}, {12, {0.154f, 0.816f}}}},
      {205, "M" + std::string(17, 'C') + "LL" + std::string(7, 'C'), {{18, {0.153f, 1}}}},
  };
  for (const ListedRecords &c : cases) {
    bool clean = false;
    const PathOutline r = Records(PresetShapeTemplate(c.kind), &clean);
    EXPECT_TRUE(clean) << c.kind;
    EXPECT_EQ(Letters(r), c.letters) << c.kind;
    for (const auto &[index, point] : c.ends) {
      ASSERT_LT(index, int(r.segments.size())) << c.kind;
      const Point2F e = SegmentEndPoint(r.segments[index]);
      // The table holds at most three decimals, so the tolerance has to cover that rounding.
      EXPECT_NEAR(e.x, point.x, 0.0015) << c.kind << " R" << index;
      EXPECT_NEAR(e.y, point.y, 0.0015) << c.kind << " R" << index;
    }
  }
  // Regular stars: tips on the circle of 0.5 about the centre, notches on the inner circle.
  for (auto [kind, inner] :
       {std::pair{195, 0.375}, {197, 0.375}, {198, 0.375}, {199, 0.2}, {200, 0.375}}) {
    const PathOutline r = Records(PresetShapeTemplate(kind));
    for (std::size_t i = 0; i < r.segments.size(); ++i) {
      const Point2F e = r.segments[i].end;
      // Even records are tips and odd ones notches, starting with the tip at record 0. Kind 199
      // has 48 records, hence 24 tips at 0.5 and 24 notches at 0.2.
      EXPECT_NEAR(std::hypot(e.x - 0.5, e.y - 0.5), i % 2 ? inner : 0.5, 0.002) << kind << " " << i;
    }
  }
}

TEST(PresetShapeTemplates, MultiPartKindsDrawEachFigure) {
  const int multi[] = {128, 130, 131, 137, 144, 160, 165, 166, 168, 177, 178, 180, 186, 187};
  int count = 0;
  // The range runs past both ends of the presets. A count of 14, together with the check of each
  // listed kind below, proves that no other number in it is multi-part.
  for (int kind = 90; kind <= 215; ++kind)
    count += IsMultiPartPresetShape(kind);
  EXPECT_EQ(count, 14);
  for (int kind : multi) {
    EXPECT_TRUE(IsMultiPartPresetShape(kind));
    EXPECT_GE(Records(BuildPresetShapePathData(kind, {0, 0}, {200, 100})).figures.size(), 2u)
        << kind;
  }
}

// Every kind's text in two boxes, one line each: "kind<TAB>text".
std::string AllTexts() {
  // Kinds without a text, such as 99 and 206 to 209, still get a line with nothing after the tab,
  // so a text appearing there would show up as a difference.
  std::ostringstream out;
  for (PointF box : {PointF{200, 100}, PointF{-100, -50}})
    for (int kind = 99; kind <= 209; ++kind)
      out << kind << '\t' << Build(kind, box) << '\n';
  return out.str();
}

TEST(PresetShapeTemplates, MatchTheGoldenTextsOfEveryKind) {
  const std::string path = QM_FIXTURES_DIR + "/render/path/preset_shapes.txt";
  const std::string texts = AllTexts();
  // Setting this variable to any value, even an empty one, rewrites the golden file from the
  // current output. The test then ends as skipped instead of passed, since nothing was compared.
  if (std::getenv("QM_WRITE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << texts;
    GTEST_SKIP() << "wrote " << path;
  }
  // Binary mode on both the write and the read keeps line ends untranslated, so the comparison is
  // byte for byte.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(texts, golden.str());
}

} // namespace
