#include "sdk/svg/SvgHandler.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "platform/Utf.h"
#include "platform/gfx/Matrix.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeG.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeTransform.h"
#include "tests/support/MatrixTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm::gfx::Matrix3x2;

CString FixturePage(const char *name) {
  return qm::FromUtf8(std::string(QM_FIXTURES_DIR) + "/pages/" + name);
}

CString PathText(const fs::path &path) {
  return qm::FromUtf8(path.string());
}

std::vector<char> ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T> T &Node(CSvgHandler &page, const char16_t *id) {
  auto *node = NodeCast<T>(page.GetObjectById(page.GetRootObject(), id, 0));
  if (node == nullptr)
    throw std::runtime_error("no node " + qm::ToUtf8(id) + " of the expected class");
  return *node;
}

// Loads source, checks it, saves it, loads and checks the saved page, saves it again: the two
// saves must be the same bytes. Returns the reports of the first load.
std::vector<CQMRProject::Report> CheckRoundTrip(const CString &source,
                                                const std::function<void(CSvgHandler &)> &check) {
  qm::test::TempFolder folder("qm_svg_foreign");
  CQMRProject project;
  CSvgHandler first;
  first.SetProjectClass(&project);
  EXPECT_TRUE(first.LoadSvgFile(source, ProjectFileKind::Picture));
  const std::vector<CQMRProject::Report> reports = project.GetReports();
  {
    SCOPED_TRACE("as read from the drawing");
    check(first);
  }
  EXPECT_TRUE(first.SaveSvgFile(PathText(folder.Path() / "saved.svg")));

  CSvgHandler second;
  EXPECT_TRUE(second.LoadSvgFile(PathText(folder.Path() / "saved.svg"), ProjectFileKind::Picture));
  {
    SCOPED_TRACE("as read back from the saved page");
    check(second);
  }
  EXPECT_TRUE(second.SaveSvgFile(PathText(folder.Path() / "again.svg")));
  const std::vector<char> saved = ReadBytes(folder.Path() / "saved.svg");
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(ReadBytes(folder.Path() / "again.svg"), saved);
  return reports;
}

void ExpectPaint(const unsigned char *rgb, int red, int green, int blue) {
  EXPECT_EQ(rgb[0], red);
  EXPECT_EQ(rgb[1], green);
  EXPECT_EQ(rgb[2], blue);
}

} // namespace

TEST(SvgHandlerForeign, TransformListsComposeInSvgOrder) {
  // The matrices as SVG defines them, written out: rows (m11 m12) (m21 m22) (dx dy).
  const float c30 = 0.8660254f, c45 = 0.70710678f;
  const struct {
    const char16_t *id;
    Matrix3x2 matrix;
  } exact[] = {
      {u"matrix", {c30, 0.5f, -0.5f, c30, 20, 30}},
      {u"scaleThenTranslate", {2, 0, 0, 2, 20, 10}},
      {u"translateThenScale", {2, 0, 0, 2, 10, 5}},
      {u"rotateAboutPoint", {c30, 0.5f, -0.5f, c30, 50 - 50 * c30 + 25, 50 - 25 - 50 * c30}},
      {u"rotateThenTranslate", {c45, c45, -c45, c45, 5 * c45, 5 * c45}},
      {u"mirror", {-1, 0, 0, 1, 100, 0}},
      {u"flipped", {1, 0, 0, -1, 0, 100}},
      {u"packed", {0, -0.5f, 0.5f, 0, 50, 50}},
      {u"pageForm",
       Matrix3x2::Scale(2, 3) * Matrix3x2::Rotation(30) * Matrix3x2::Translation(5, 6)},
      {u"broken", Matrix3x2::Identity()},
      {u"group", {0.5f, 0, 0, 2, 100, 0}},
      {u"inGroup", {0, 1, -1, 0, 0, 0}},
  };
  const std::vector<CQMRProject::Report> reports =
      CheckRoundTrip(FixturePage("foreign_transforms.svg"), [&](CSvgHandler &page) {
        EXPECT_EQ(qm::ToUtf8(page.GetRootObject()->Get_id()), "drawing");
        for (const auto &c : exact) {
          SCOPED_TRACE(qm::ToUtf8(c.id));
          ExpectMatrixNear(NodeTransform(Node<CSvgNodeGbase>(page, c.id)), c.matrix, 1e-4, 1e-3);
        }
        // The page's own form is held as its five values.
        auto &own = Node<CSvgNodeGbase>(page, u"pageForm");
        EXPECT_FLOAT_EQ(own.Get_pg_xtranslate(), 5);
        EXPECT_FLOAT_EQ(own.Get_pg_ytranslate(), 6);
        EXPECT_FLOAT_EQ(own.Get_pg_rotation(), 30);
        EXPECT_FLOAT_EQ(own.Get_pg_xscale(), 2);
        EXPECT_FLOAT_EQ(own.Get_pg_yscale(), 3);
        // A mirror across the vertical axis stays a mirror, not a half turn.
        auto &mirror = Node<CSvgNodeGbase>(page, u"mirror");
        EXPECT_FLOAT_EQ(mirror.Get_pg_xscale(), -1);
        EXPECT_NEAR(mirror.Get_pg_rotation(), 0, 1e-4);
        // A shear cannot be held: the nearest is kept, its rotation and scales.
        auto &skewed = Node<CSvgNodeGbase>(page, u"skewed");
        EXPECT_NEAR(skewed.Get_pg_xscale(), 1, 1e-4);
        EXPECT_NEAR(skewed.Get_pg_rotation(), 0, 1e-4);
      });
  std::vector<std::string> warnings;
  for (const CQMRProject::Report &report : reports)
    if (report.message.View().starts_with(u"warning"))
      warnings.push_back(qm::ToUtf8(report.message));
  EXPECT_EQ(warnings,
            std::vector<std::string>{"warning : transform kept as a matrix, as it shears; an edit "
                                     "of its translate, rotate or scale keeps their nearest and "
                                     "drops the shear (skewed, sheared)"});
}

TEST(SvgHandlerForeign, PaintsTakeSvgInitialAndInheritedValues) {
  const std::vector<CQMRProject::Report> reports =
      CheckRoundTrip(FixturePage("foreign_paints.svg"), [](CSvgHandler &page) {
        EXPECT_EQ(qm::ToUtf8(page.GetRootObject()->Get_id()), "icons");

        auto &white = Node<CSvgNodeRect>(page, u"white");
        ExpectPaint(white.Get_fill(), 255, 255, 255);
        ExpectPaint(white.Get_stroke(), 255, 136, 0);
        EXPECT_EQ(white.Get_fill_opacity(), 1.0f);
        EXPECT_EQ(white.Get_stroke_opacity(), 1.0f);

        // Nothing given: black fill, no stroke, width 1.
        auto &plain = Node<CSvgNodeEllipse>(page, u"plain");
        ExpectPaint(plain.Get_fill(), 0, 0, 0);
        EXPECT_EQ(plain.Get_fill_opacity(), 1.0f);
        EXPECT_EQ(plain.Get_stroke_opacity(), 0.0f);
        EXPECT_EQ(plain.Get_stroke_width(), 1.0f);

        auto &hollow = Node<CSvgNodeRect>(page, u"hollow");
        EXPECT_EQ(hollow.Get_fill_opacity(), 0.0f);
        ExpectPaint(hollow.Get_stroke(), 0, 0, 0);
        EXPECT_EQ(hollow.Get_stroke_opacity(), 1.0f);
        EXPECT_EQ(hollow.Get_stroke_width(), 2.0f);
        // An opacity beside a paint of none does not make it draw.
        EXPECT_EQ(Node<CSvgNodeRect>(page, u"hollowOpacity").Get_fill_opacity(), 0.0f);

        auto &unstroked = Node<CSvgNodePath>(page, u"unstroked");
        ExpectPaint(unstroked.Get_fill(), 0, 0xaa, 0x55);
        EXPECT_EQ(unstroked.Get_stroke_opacity(), 0.0f);

        auto &clear = Node<CSvgNodeEllipse>(page, u"clear");
        EXPECT_EQ(clear.Get_fill_opacity(), 0.0f);
        EXPECT_EQ(clear.Get_stroke_opacity(), 0.0f);

        // An inline style stands above the attributes.
        auto &styled = Node<CSvgNodeRect>(page, u"styled");
        ExpectPaint(styled.Get_fill(), 0, 255, 0);
        ExpectPaint(styled.Get_stroke(), 0, 0, 0);
        EXPECT_EQ(styled.Get_stroke_opacity(), 1.0f);
        // The alpha of an rgba colour and the opacity beside it multiply.
        auto &alpha = Node<CSvgNodeRect>(page, u"alpha");
        ExpectPaint(alpha.Get_stroke(), 255, 0, 0);
        EXPECT_NEAR(alpha.Get_stroke_opacity(), 0.5 * 127 / 255, 1e-4);

        EXPECT_EQ(Node<CSvgNodeGbase>(page, u"bare").Get_stroke_opacity(), 0.0f);
        auto &label = Node<CSvgNodeText>(page, u"label");
        ExpectPaint(label.Get_fill(), 0, 0, 0);
        EXPECT_EQ(label.Get_fill_opacity(), 1.0f);
        EXPECT_EQ(label.Get_stroke_opacity(), 0.0f);
        auto &ghost = Node<CSvgNodeText>(page, u"ghost");
        EXPECT_EQ(ghost.Get_fill_opacity(), 0.0f);
        EXPECT_EQ(ghost.Get_stroke_opacity(), 1.0f);

        // What the group gives passes down to children that do not give their own.
        auto &inherits = Node<CSvgNodeRect>(page, u"inherits");
        ExpectPaint(inherits.Get_fill(), 0x33, 0x66, 0x99);
        EXPECT_EQ(inherits.Get_fill_opacity(), 0.5f);
        ExpectPaint(inherits.Get_stroke(), 255, 0, 0);
        EXPECT_EQ(inherits.Get_stroke_opacity(), 0.25f);
        EXPECT_EQ(inherits.Get_stroke_width(), 3.0f);
        auto &ownFill = Node<CSvgNodeRect>(page, u"ownFill");
        ExpectPaint(ownFill.Get_fill(), 0xaa, 0xbb, 0xcc);
        EXPECT_EQ(ownFill.Get_fill_opacity(), 0.5f);
        // A paint of none on the inner group; "inherit" takes the outer group's width.
        auto &deep = Node<CSvgNodePoly>(page, u"deep");
        EXPECT_EQ(deep.Get_fill_opacity(), 0.0f);
        ExpectPaint(deep.Get_stroke(), 255, 0, 0);
        EXPECT_EQ(deep.Get_stroke_width(), 3.0f);
        // A child's own fill draws with the opacity inherited from above the paint of none.
        auto &deepOwn = Node<CSvgNodePath>(page, u"deepOwn");
        ExpectPaint(deepOwn.Get_fill(), 255, 0, 0);
        EXPECT_EQ(deepOwn.Get_fill_opacity(), 0.5f);
        EXPECT_EQ(deepOwn.Get_stroke_width(), 0.5f);
      });
  for (const CQMRProject::Report &report : reports)
    EXPECT_FALSE(report.message.View().starts_with(u"warning")) << qm::ToUtf8(report.message);
}

TEST(SvgHandlerForeign, RootSizesAreReadInCssPixels) {
  const struct {
    const char *attributes;
    float width;
    float height;
  } cases[] = {
      {R"(width="16px" height="750pt")", 16, 1000},
      {R"(width="2in" height="1.5cm")", 192, 56.692913f},
      {R"(width="6pc" height="10mm")", 96, 37.795276f},
      {R"(width="300" height=" 200 ")", 300, 200},
      {R"(width="100%" height="50%" viewBox="0 0 400 300")", 400, 150},
      {R"(viewBox="10,10,120,80")", 120, 80},
      // A side left out follows the other by the viewBox's aspect.
      {R"(width="5cm" viewBox="0 0 400 300")", 188.97638f, 141.73228f},
      {R"(height="200pt" viewBox="0 0 300 100")", 800, 266.66667f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.attributes);
    qm::test::TempFolder folder("qm_svg_foreign_size");
    const fs::path drawing = folder.Path() / "drawing.svg";
    std::ofstream(drawing) << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           << c.attributes << "><rect width=\"1\" height=\"1\"/></svg>\n";
    // The saved page keeps the fractional size.
    CheckRoundTrip(PathText(drawing), [&](CSvgHandler &page) {
      EXPECT_NEAR(page.GetSvgWidth(), c.width, 1e-3);
      EXPECT_NEAR(page.GetSvgHeight(), c.height, 1e-3);
    });
  }
}

TEST(SvgHandlerForeign, RootIdStaysAcrossLoads) {
  // A root without an id (or with an empty one) takes a new one once; the saved page keeps it.
  for (const char *root : {R"(<svg id="ID_x">)", "<svg>", R"(<svg id="">)",
                           R"(<svg id="ID_x" quillmar-version="">)"}) {
    SCOPED_TRACE(root);
    qm::test::TempFolder folder("qm_svg_foreign_id");
    const fs::path drawing = folder.Path() / "drawing.svg";
    std::ofstream(drawing) << root << "<g id=\"g\"/></svg>";
    const bool named = std::string_view(root).find("ID_x") != std::string_view::npos;
    std::string firstId;
    CheckRoundTrip(PathText(drawing), [&](CSvgHandler &page) {
      const std::string id = qm::ToUtf8(page.GetRootObject()->Get_id());
      EXPECT_FALSE(id.empty());
      if (named) {
        EXPECT_EQ(id, "ID_x");
      }
      if (firstId.empty()) {
        firstId = id;
      } else {
        EXPECT_EQ(id, firstId) << "the id the saved page carries";
      }
    });
  }
}

TEST(SvgHandlerForeign, PagesOfThisSystemReadAsBefore) {
  // The same attributes in a page of this system: the editor's defaults stay, and the
  // transform keywords are read as values, not composed.
  qm::test::TempFolder folder("qm_svg_foreign_own");
  const fs::path own = folder.Path() / "own.svg";
  std::ofstream(own) << "<svg id=\"mine\" quillmar-version=\"\"><rect id=\"r\" width=\"1\" "
                        "height=\"1\" transform=\"scale(2) translate(10 5)\"/>"
                        "<g id=\"g\" fill=\"red\"><rect id=\"c\"/></g></svg>";
  CSvgHandler page;
  ASSERT_TRUE(page.LoadSvgFile(PathText(own), ProjectFileKind::Picture));
  EXPECT_EQ(qm::ToUtf8(page.GetRootObject()->Get_id()), "mine");
  auto &rect = Node<CSvgNodeRect>(page, u"r");
  EXPECT_EQ(rect.Get_pg_xtranslate(), 10);
  EXPECT_EQ(rect.Get_pg_ytranslate(), 5);
  EXPECT_EQ(rect.Get_pg_xscale(), 2);
  ExpectPaint(rect.Get_stroke(), 0, 119, 189);
  EXPECT_EQ(rect.Get_stroke_opacity(), 1.0f);
  ExpectPaint(Node<CSvgNodeRect>(page, u"c").Get_fill(), 0, 174, 238);
}

TEST(SvgHandlerForeign, OnlyDrawingsInSvgsNamespaceDrawBySvgRules) {
  // The cascade, the inherited dashes and the rules mark belong to SVG drawings; a page of this
  // system written without its version mark keeps its root style for the page alone.
  const struct {
    const char *root;
    bool svg;
  } cases[] = {{R"(<svg xmlns="http://www.w3.org/2000/svg")", true},
               {R"(<s:svg xmlns:s="http://www.w3.org/2000/svg")", true},
               {"<svg", false},
               {R"(<svg xmlns="http://example.com/other")", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.root);
    qm::test::TempFolder folder("qm_svg_foreign_rules");
    const fs::path drawing = folder.Path() / "drawing.svg";
    std::string text =
        std::string(c.root) +
        R"( width="10" height="10" style="stroke-dasharray:4 2" color="#102030">)"
        R"(<style>.a { stroke: currentColor } rect { stroke-width: 3 }</style>)"
        R"(<g id="g" opacity="0.5"><rect id="r" class="a" width="1" height="1"/></g>)";
    text += c.root[1] == 's' && c.root[2] == ':' ? "</s:svg>" : "</svg>";
    std::ofstream(drawing) << text;
    CheckRoundTrip(PathText(drawing), [&](CSvgHandler &page) {
      EXPECT_EQ(NodeAs<CSvgNodeSvg>(page.GetRootObject())->Get_svg_rules(), c.svg);
      auto &rect = Node<CSvgNodeRect>(page, u"r");
      EXPECT_EQ(std::u16string_view(rect.Get_stroke_dasharray()), c.svg ? u"4,2" : u"");
      // The sheet's paint and width and the colour it names hold for both.
      ExpectPaint(rect.Get_stroke(), 0x10, 0x20, 0x30);
      EXPECT_EQ(rect.Get_stroke_width(), 3.0f);
      // SVG's drawings composite the group with its opacity; the others fold it into the paints.
      EXPECT_EQ(Node<CSvgNodeG>(page, u"g").Get_group_opacity(), c.svg ? 0.5f : 1.0f);
      EXPECT_NEAR(rect.Get_stroke_opacity(), c.svg ? 1 : 0.5, 1e-6);
      EXPECT_NEAR(rect.Get_fill_opacity(), c.svg ? 1 : 0.5, 1e-6);
    });
  }
}

TEST(SvgHandlerForeign, ARectangleGivenOneRadiusRoundsByItBothWays) {
  const struct {
    const char *root;
    const char *radii;
    float rx, ry;
  } cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg")", R"(rx="6")", 6, 6},
      {R"(<svg xmlns="http://www.w3.org/2000/svg")", R"(ry="7")", 7, 7},
      // Of the font size a drawing takes when it gives none: 12, as librsvg takes it.
      {R"(<svg xmlns="http://www.w3.org/2000/svg")", R"(rx="0.5em")", 6, 6},
      {R"(<svg xmlns="http://www.w3.org/2000/svg")", R"(rx="3" ry="9")", 3, 9},
      {R"(<svg xmlns="http://www.w3.org/2000/svg")", "", 0, 0},
      // Pages of this system written without their version mark keep what they give.
      {"<svg", R"(rx="6")", 6, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.root) + " " + c.radii);
    qm::test::TempFolder folder("qm_svg_foreign_radii");
    const fs::path drawing = folder.Path() / "drawing.svg";
    std::ofstream(drawing) << c.root << R"( width="100" height="100"><rect id="r" width="40" )"
                           << R"(height="20" )" << c.radii << "/></svg>";
    CheckRoundTrip(PathText(drawing), [&](CSvgHandler &page) {
      auto &rect = Node<CSvgNodeRect>(page, u"r");
      EXPECT_EQ(rect.Get_rx(), c.rx);
      EXPECT_EQ(rect.Get_ry(), c.ry);
    });
  }
}

TEST(SvgHandlerForeign, TextsAndRunsTakeGradientPaintsInDrawingsBySvgRules) {
  const struct {
    const char *root;
    bool gradients;
  } cases[] = {{R"(<svg xmlns="http://www.w3.org/2000/svg")", true},
               {R"(<svg quillmar-version="1")", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.root);
    qm::test::TempFolder folder("qm_svg_foreign_text_paint");
    const fs::path drawing = folder.Path() / "drawing.svg";
    std::ofstream(drawing)
        << c.root << R"( width="100" height="100"><defs><linearGradient id="g">)"
        << R"(<stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/>)"
        << R"x(</linearGradient></defs><text id="t" x="1" y="20" fill="url(#g)" stroke="url(#g)">)x"
        << R"(A<tspan id="s">B</tspan><tspan id="own" fill="#00ff00">C</tspan></text></svg>)";
    CheckRoundTrip(PathText(drawing), [&](CSvgHandler &page) {
      for (const char16_t *id : {u"t", u"s"}) {
        auto &text = Node<CSvgNodeText>(page, id);
        ASSERT_EQ(text.GetGradientNode() != nullptr, c.gradients) << qm::ToUtf8(id);
        if (c.gradients) {
          EXPECT_EQ(std::u16string_view(text.GetGradientNode()->Get_id()), u"g");
        }
      }
      auto &own = Node<CSvgNodeText>(page, u"own");
      EXPECT_EQ(own.GetGradientNode(), nullptr);
      ExpectPaint(own.Get_fill(), 0, 255, 0);
      if (c.gradients) {
        EXPECT_NE(Node<CSvgNodeText>(page, u"t").GetStrokeGradientNode(), nullptr);
      }
    });
  }
}

TEST(SvgHandlerForeign, FontFamiliesAreReadWithoutTheirQuotes) {
  const struct {
    const char *root;
    const char *family; // as the text element gives it
    std::u16string_view read;
  } cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg")", R"(font-family="'Liberation Sans'")",
       u"Liberation Sans"},
      {R"(<svg xmlns="http://www.w3.org/2000/svg")",
       R"(style="font-family: &quot;No Such&quot; , 'Liberation Mono',monospace")",
       u"No Such,Liberation Mono,monospace"},
      {R"(<svg xmlns="http://www.w3.org/2000/svg")", R"(font-family="Arial")", u"Arial"},
      // Pages of this system written without their version mark keep what they give.
      {"<svg", R"(font-family="'Arial'")", u"'Arial'"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.root) + " " + c.family);
    qm::test::TempFolder folder("qm_svg_foreign_families");
    const fs::path drawing = folder.Path() / "drawing.svg";
    std::ofstream(drawing) << c.root << R"( width="100" height="100"><text id="t" x="1" y="20" )"
                           << c.family << ">A</text></svg>";
    CheckRoundTrip(PathText(drawing), [&](CSvgHandler &page) {
      EXPECT_EQ(std::u16string_view(Node<CSvgNodeText>(page, u"t").Get_font_family()), c.read);
    });
  }
}

TEST(SvgHandlerForeign, MasksAndPatternsThatReferToThemselvesAreReported) {
  // A pattern filling its own content, two patterns whose hrefs lead to each other, a mask
  // masking its own content and two masks masking each other's; the plain rectangle beside
  // them refers to nothing.
  const fs::path source = fs::path(QM_FIXTURES_DIR) / "render" / "foreign" / "reference_loops.svg";
  const std::vector<CQMRProject::Report> reports = CheckRoundTrip(PathText(source), [&](CSvgHandler
                                                                                            &page) {
    for (const char16_t *id : {u"selfFilled", u"first", u"second", u"selfMasked", u"ping", u"pong"})
      EXPECT_NE(page.GetObjectById(page.GetRootObject(), id, 0), nullptr) << qm::ToUtf8(id);
  });
  std::vector<std::string> refused;
  for (const CQMRProject::Report &report : reports)
    if (report.message.Find(u"refers to itself through its content or its href") >= 0)
      refused.push_back(qm::ToUtf8(report.message));
  const std::vector<std::string> expected = {
      "object(selfFilled) -- The pattern", "object(first) -- The pattern",
      "object(second) -- The pattern",     "object(selfMasked) -- The mask",
      "object(ping) -- The mask",          "object(pong) -- The mask",
      "object(selfMarked) -- The marker"};
  ASSERT_EQ(refused.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NE(refused[i].find(expected[i]), std::string::npos) << refused[i];
}

TEST(SvgHandlerForeign, UsesThatWouldHoldThemselvesAreRefusedAndReported) {
  // A use naming itself, two naming each other, and one inside the group it names, named by
  // another use as well: each copy of a use inside the copies made for it is left without an
  // instance, so the page loads with every other element in place.
  const fs::path source = fs::path(QM_FIXTURES_DIR) / "render" / "foreign" / "use_loops.svg";
  const std::vector<CQMRProject::Report> reports =
      CheckRoundTrip(PathText(source), [&](CSvgHandler &page) {
        for (const char16_t *id : {u"kept", u"self", u"first", u"second", u"inner", u"outer"})
          EXPECT_NE(page.GetObjectById(page.GetRootObject(), id, 0), nullptr) << qm::ToUtf8(id);
      });
  std::vector<std::string> refused;
  for (const CQMRProject::Report &report : reports) {
    if (report.message.Find(u"The use refers to itself") >= 0)
      refused.push_back(qm::ToUtf8(report.message));
    // The copies of drawn elements are no library symbols with tasks.
    EXPECT_LT(report.message.Find(u"task information"), 0) << qm::ToUtf8(report.message);
  }
  // The inner use is refused once inside its own instance and once inside the outer one's.
  const std::vector<std::string> expected = {
      "object(self), href(#self)", "object(first), href(#second)", "object(second), href(#first)",
      "object(inner), href(#holder)", "object(inner), href(#holder)"};
  ASSERT_EQ(refused.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NE(refused[i].find(expected[i]), std::string::npos) << refused[i];
}

TEST(SvgHandlerForeign, EntitiesThatMultiplyOrReferToThemselvesFailTheLoadWithTheReason) {
  const fs::path regressions =
      fs::path(QM_FIXTURES_DIR).parent_path() / "fuzz" / "regressions" / "page";
  const struct {
    const char *file;
    const char16_t *reason;
  } cases[] = {
      {"entities-that-multiply.svg", u"The document's entities expand to more than 16 MiB."},
      {"entities-of-each-other.svg", u"The entity \"a\" refers to itself."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    CQMRProject project;
    CSvgHandler page;
    page.SetProjectClass(&project);
    EXPECT_FALSE(page.LoadSvgFile(PathText(regressions / c.file), ProjectFileKind::Picture));
    EXPECT_EQ(page.GetRootObject(), nullptr);
    bool reported = false;
    for (const CQMRProject::Report &report : project.GetReports())
      reported = reported || (report.message.Find(u"Failed to load DOM from xml.") >= 0 &&
                              report.message.Find(c.reason) >= 0);
    EXPECT_TRUE(reported);
    page.SetProjectClass(nullptr);
  }
}
