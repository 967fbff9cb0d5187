// Gradient fills of drawings from other tools: the reference found anywhere in the document,
// its chain of references followed, the stops read as SVG reads them, and all of it kept
// through a save and a second load.
#include "sdk/svg/SvgFillGradient.h"

#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both namespaces are declared so that a body may refer with plain href or with xlink:href. The
// element is left open here; Drawing adds the closing tag after the body.
const std::string kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" "
                          "height=\"100\">";

// Binary mode keeps the bytes as they are on disk, since a saved page is UTF-16 and the tests
// compare two saves byte for byte.
std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A drawing written to a file and read as a page, with the reports of its project.
struct Drawing {
  // Members are destroyed in reverse order: the page goes first, then the project it reports to,
  // then the folder that holds the files.
  qm::test::TempFolder folder{"qm_fill_gradient"};
  CQMRProject project;
  CSvgHandler page;
  bool loaded = false;

  // The stream is a temporary, so the file is flushed and closed at the end of its statement,
  // before the page reads it. The project is set before the load because the reports of missing
  // gradients are made through it. A failed load is only noted in loaded, which each test asserts
  // first.
  explicit Drawing(const std::string &body) {
    const fs::path file = folder.Path() / "drawing.svg";
    std::ofstream(file) << kHead << body << "</svg>";
    page.SetProjectClass(&project);
    loaded = page.LoadSvgFile(qm::FromUtf8(file.string()), ProjectFileKind::Picture);
  }
  // Detaches the project while both objects are still alive, so the page never holds a pointer to
  // a destroyed project.
  ~Drawing() { page.SetProjectClass(nullptr); }

  // Throws instead of returning null, so that callers can use the result as a reference; a wrong
  // id in a test then ends that test with the id in the message.
  CSvgNodeRect &Shape(const char16_t *id) {
    auto *rect = NodeCast<CSvgNodeRect>(page.GetObjectById(page.GetRootObject(), id, 0));
    if (rect == nullptr)
      throw std::runtime_error("no rect " + qm::ToUtf8(id));
    return *rect;
  }
};

// Direct children that are stops, in tree order, with other nodes passed over. The pointers still
// belong to the gradient, so they have to be fetched anew once an edit has made a shape's gradient
// be resolved again.
std::vector<CSvgNodeStop *> Stops(CSvgNodeGradient &gradient) {
  std::vector<CSvgNodeStop *> stops;
  for (CSvgNodeBase *child = gradient.GetFirstChild(); child; child = child->GetNextSibling())
    if (auto *stop = NodeCast<CSvgNodeStop>(child))
      stops.push_back(stop);
  return stops;
}

// The "(none)" marker tells an attribute that is absent from one that is present but empty. The
// lookup sees what the resolved copy holds, including values taken along its references.
std::string Attribute(CSvgNodeGradient &gradient, const char16_t *name) {
  const CString *text = gradient.SvgAttributes().Find(name);
  return text != nullptr ? qm::ToUtf8(*text) : "(none)";
}

// Red at the start, blue at the end. A count of 2 in the cases below therefore shows that this
// list was found and taken exactly once.
const std::string kTwoStops =
    "<stop offset=\"0\" stop-color=\"#ff0000\"/><stop offset=\"1\" stop-color=\"#0000ff\"/>";

// A saved page's text: UTF-16 with a byte-order mark.
std::string SavedText(const fs::path &path) {
  const std::string bytes = Bytes(path);
  std::u16string units;
  // Low byte first: the bytes FF FE give 0xFEFF, the mark removed below. The casts to an unsigned
  // byte keep values from 0x80 up from being sign-extended into the high half. An odd last byte is
  // ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
  if (!units.empty() && units.front() == u'\xFEFF')
    units.erase(0, 1);
  return qm::Utf16ToUtf8(units);
}

} // namespace

TEST(SvgFillGradient, ReferencesAreFollowedThroughTheWholeDocument) {
  // In the case with two references, g leads to b and b to a; neither g nor b has stops or units,
  // so both come from a. The case with own stops gives g one stop and a three: the expected 1
  // shows that the lists are neither merged nor replaced. In the loop, g takes spreadMethod from
  // b, and the way back to g adds nothing. A linear gradient takes no r from a radial one, though
  // it does take its stops.
  const struct {
    const char *name;
    std::string body;
    int kind;     // of the shape's gradient
    size_t stops; // the shape's gradient holds
    const char16_t *attribute;
    const char *value; // of that attribute after the chain
  } cases[] = {
      {"in defs before the shape",
       "<defs><linearGradient id=\"g\" x2=\"0.5\">" + kTwoStops +
           "</linearGradient></defs><rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
       DEF_NODE_LINEAR_GRADIENT, 2, u"x2", "0.5"},
      {"after the shape, inside a group",
       "<rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/><g><defs><radialGradient "
       "id=\"g\" r=\"0.3\">" +
           kTwoStops + "</radialGradient></defs></g>",
       DEF_NODE_RADIAL_GRADIENT, 2, u"r", "0.3"},
      {"stops and units two references away",
       "<linearGradient id=\"a\" gradientUnits=\"userSpaceOnUse\">" + kTwoStops +
           "</linearGradient><linearGradient id=\"b\" href=\"#a\" x1=\"3\"/>"
           "<linearGradient id=\"g\" xlink:href=\"#b\"/>"
           "<rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
       DEF_NODE_LINEAR_GRADIENT, 2, u"gradientUnits", "userSpaceOnUse"},
      {"geometry along the chain of the same kind",
       "<linearGradient id=\"a\" x1=\"7\">" + kTwoStops +
           "</linearGradient><linearGradient id=\"g\" href=\"#a\"/>"
           "<rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
       DEF_NODE_LINEAR_GRADIENT, 2, u"x1", "7"},
      {"no geometry from the other kind",
       "<radialGradient id=\"a\" r=\"0.2\" spreadMethod=\"reflect\">" + kTwoStops +
           "</radialGradient><linearGradient id=\"g\" href=\"#a\"/>"
           "<rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
       DEF_NODE_LINEAR_GRADIENT, 2, u"r", "(none)"},
      {"own stops stand before the referenced ones",
       "<linearGradient id=\"a\">" + kTwoStops +
           "<stop offset=\"1\"/></linearGradient><linearGradient id=\"g\" href=\"#a\">"
           "<stop offset=\"0\" stop-color=\"#00ff00\"/></linearGradient>"
           "<rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
       DEF_NODE_LINEAR_GRADIENT, 1, u"href", "#a"},
      {"a loop of references ends",
       "<linearGradient id=\"g\" href=\"#b\"/><linearGradient id=\"b\" href=\"#g\" "
       "spreadMethod=\"repeat\"/><rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
       DEF_NODE_LINEAR_GRADIENT, 0, u"spreadMethod", "repeat"},
      {"a reference to itself ends",
       "<linearGradient id=\"g\" href=\"#g\">" + kTwoStops +
           "</linearGradient><rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>",
       DEF_NODE_LINEAR_GRADIENT, 2, u"href", "#g"},
      {"through the inline style, with a fallback colour",
       "<linearGradient id=\"g\">" + kTwoStops +
           "</linearGradient><rect id=\"s\" width=\"10\" height=\"10\" "
           "style=\"fill:url(#g) red\"/>",
       DEF_NODE_LINEAR_GRADIENT, 2, u"x1", "(none)"},
      {"through a style sheet",
       "<style>.f { fill: url(#g) }</style><linearGradient id=\"g\">" + kTwoStops +
           "</linearGradient><rect id=\"s\" class=\"f\" width=\"10\" height=\"10\"/>",
       DEF_NODE_LINEAR_GRADIENT, 2, u"x1", "(none)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a drawing and project of its own, so neither ids nor reports carry over from
    // the case before.
    Drawing drawing(c.body);
    ASSERT_TRUE(drawing.loaded);
    CSvgNodeGradient *gradient = drawing.Shape(u"s").GetGradientNode();
    // A fatal check, because the lines below dereference the gradient; it leaves the whole test,
    // not just this case.
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->Get_pg_type(), c.kind);
    EXPECT_EQ(Stops(*gradient).size(), c.stops);
    EXPECT_EQ(Attribute(*gradient, c.attribute), c.value);
    // Reports as such are allowed; a message that starts with "error" at the front of the list is
    // not. The emptiness test has to come first, since front() needs an element.
    EXPECT_TRUE(drawing.project.GetReports().empty() ||
                !drawing.project.GetReports().front().message.View().starts_with(u"error"));
  }
}

TEST(SvgFillGradient, AMissingGradientPaintsNothingAndIsReported) {
  Drawing drawing("<rect id=\"s\" width=\"10\" height=\"10\" fill=\"url(#nothere)\"/>");
  ASSERT_TRUE(drawing.loaded);
  CSvgNodeRect &shape = drawing.Shape(u"s");
  EXPECT_EQ(shape.GetGradientNode(), nullptr);
  // Without the gradient and without a fallback colour the fill is made fully transparent, so the
  // shape does not fall back to SVG's default black.
  EXPECT_EQ(shape.Get_fill_opacity(), 0);
  // Collected over the whole list, so other reports may stand before or after the expected one.
  // The report must name both the missing id and, as "#s", the shape that asked for it.
  bool reported = false;
  for (const CQMRProject::Report &report : drawing.project.GetReports())
    reported |= report.message == u"error : Could not find Gradient Node.(nothere)" &&
                report.object == u"#s";
  EXPECT_TRUE(reported);
}

TEST(SvgFillGradient, StopsReadAsSvgReadsThem) {
  // Offsets are held in percent and clamped: 0.25 and 25% both give 25, 1.5 gives 100 and -1 gives
  // 0. An opacity of 3 is clamped to 1. Half of 255 is 127.5, which rounds to 128 in the hsl and
  // rgb cases. The alpha of rgba multiplies stop-opacity: 0.5 * 0.5 = 0.25.
  const struct {
    const char *stop;
    float offset; // percent
    unsigned char rgb[3];
    float opacity;
  } cases[] = {
      {"<stop offset=\"0.25\" stop-color=\"#102030\"/>", 25, {16, 32, 48}, 1},
      {"<stop offset=\"25%\" style=\"stop-color:#102030;stop-opacity:0.5\"/>",
       25,
       {16, 32, 48},
       0.5f},
      {"<stop offset=\"1.5\"/>", 100, {0, 0, 0}, 1},
      {"<stop offset=\"-1\" stop-opacity=\"3\"/>", 0, {0, 0, 0}, 1},
      {"<stop offset=\"0\" stop-color=\"hsl(120, 100%, 25%)\"/>", 0, {0, 128, 0}, 1},
      {"<stop offset=\"0\" stop-color=\"rgb(100%, 0%, 50%)\"/>", 0, {255, 0, 128}, 1},
      {"<stop offset=\"0\" stop-color=\"rgba(0, 0, 255, 0.5)\" stop-opacity=\"0.5\"/>",
       0,
       {0, 0, 255},
       0.25f},
      {"<stop offset=\"0\" class=\"c\"/>", 0, {255, 128, 0}, 0.75f},
      {"<stop offset=\"0\" color=\"#00ff00\" stop-color=\"currentColor\"/>", 0, {0, 255, 0}, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stop);
    // The sheet stands in every drawing, but its rule applies only to the stop of class c. The
    // rect has no size, which does not keep its gradient from being resolved.
    Drawing drawing(std::string("<style>.c { stop-color: #ff8000; stop-opacity: 0.75 }</style>"
                                "<linearGradient id=\"g\">") +
                    c.stop + "</linearGradient><rect id=\"s\" fill=\"url(#g)\"/>");
    ASSERT_TRUE(drawing.loaded);
    CSvgNodeGradient *gradient = drawing.Shape(u"s").GetGradientNode();
    ASSERT_NE(gradient, nullptr);
    const std::vector<CSvgNodeStop *> stops = Stops(*gradient);
    // Exactly one stop must be there before stops[0] is read.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FLOAT_EQ(stops[0]->Get_offset(), c.offset);
    const unsigned char *rgb = stops[0]->Get_fill();
    // Converted to int so that a failure prints numbers instead of characters.
    EXPECT_EQ(int(rgb[0]), c.rgb[0]);
    EXPECT_EQ(int(rgb[1]), c.rgb[1]);
    EXPECT_EQ(int(rgb[2]), c.rgb[2]);
    // A tolerance, since the opacity can be the product of two fractions.
    EXPECT_NEAR(stops[0]->Get_stop_opacity(), c.opacity, 1e-3);
  }
}

TEST(SvgFillGradient, GradientsStayWhereTheyStandThroughSaves) {
  Drawing drawing("<defs><linearGradient id=\"base\" gradientUnits=\"userSpaceOnUse\" "
                  "x1=\"10%\" spreadMethod=\"reflect\" gradientTransform=\"rotate(30)\">"
                  "<stop offset=\"0.125\" stop-color=\"#ff0000\" stop-opacity=\"0.3\"/>"
                  "<stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient>"
                  "<radialGradient id=\"g\" xlink:href=\"#base\" fx=\"0.25\"/></defs>"
                  "<rect id=\"a\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>"
                  "<rect id=\"b\" x=\"20\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>");
  ASSERT_TRUE(drawing.loaded);
  // Saved beside the drawing, so the temporary folder takes it away as well.
  const fs::path saved = drawing.folder.Path() / "saved.svg";
  ASSERT_TRUE(drawing.page.SaveSvgFile(qm::FromUtf8(saved.string())));
  const std::string text = SavedText(saved);
  // Each gradient once, with its attributes as read, before the shapes that use it.
  EXPECT_EQ(text.find("<linearGradient id=\"base\""), text.rfind("<linearGradient id=\"base\""));
  // The writer has its own attribute order: fx comes before the reference here, although the
  // drawing had them the other way round. What g takes from base is not written into g; it keeps
  // only its own attribute and the reference.
  EXPECT_NE(text.find("<radialGradient id=\"g\" fx=\"0.25\" xlink:href=\"#base\">"),
            std::string::npos)
      << text;
  // Again in the writer's order. The values are the text that was read: 10% stays a percentage and
  // the transform stays a rotate().
  EXPECT_NE(text.find("x1=\"10%\" gradientUnits=\"userSpaceOnUse\" "
                      "gradientTransform=\"rotate(30)\" spreadMethod=\"reflect\""),
            std::string::npos)
      << text;
  // Stops, unlike the gradient's attributes, are written from their parsed values: 0.125 becomes
  // 12.5% and #ff0000 becomes rgb(255,0,0) inside a style.
  EXPECT_NE(
      text.find("<stop offset=\"12.5%\" style=\"stop-color:rgb(255,0,0);stop-opacity:0.3\"/>"),
      std::string::npos)
      << text;
  // Compares first occurrences: the radial gradient has to stand ahead of the first rect.
  EXPECT_LT(text.find("<radialGradient"), text.find("<rect"));

  // A second handler, with no project set, so that nothing can come from the state of the first
  // page.
  CSvgHandler again;
  ASSERT_TRUE(again.LoadSvgFile(qm::FromUtf8(saved.string()), ProjectFileKind::Picture));
  // Two shapes share one gradient, and each must get the complete result, not only the first one
  // to refer to it.
  for (const char16_t *id : {u"a", u"b"}) {
    SCOPED_TRACE(qm::ToUtf8(id));
    auto *shape = NodeCast<CSvgNodeRect>(again.GetObjectById(again.GetRootObject(), id, 0));
    ASSERT_NE(shape, nullptr);
    CSvgNodeGradient *gradient = shape->GetGradientNode();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->Get_pg_type(), DEF_NODE_RADIAL_GRADIENT);
    // From base: spreadMethod passes between the two kinds of gradient, as the stops below do,
    // while x1 belongs to linear ones alone.
    EXPECT_EQ(Attribute(*gradient, u"spreadMethod"), "reflect");
    EXPECT_EQ(Attribute(*gradient, u"fx"), "0.25");
    EXPECT_EQ(Attribute(*gradient, u"x1"), "(none)"); // geometry of the other kind
    const std::vector<CSvgNodeStop *> stops = Stops(*gradient);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_FLOAT_EQ(stops[0]->Get_offset(), 12.5f);
    EXPECT_FLOAT_EQ(stops[0]->Get_stop_opacity(), 0.3f);
  }
  const fs::path second = drawing.folder.Path() / "second.svg";
  ASSERT_TRUE(again.SaveSvgFile(qm::FromUtf8(second.string())));
  // Compared with the first save and not with the drawing, whose encoding and attribute order
  // differ. Equal bytes show that reading and writing again neither loses nor adds anything.
  EXPECT_EQ(Bytes(second), Bytes(saved));
}

TEST(SvgFillGradient, StrokesPaintWithTheirOwnGradient) {
  Drawing drawing(
      "<linearGradient id=\"f\">" + kTwoStops +
      "</linearGradient><radialGradient id=\"s\" r=\"0.4\">" + kTwoStops +
      "</radialGradient><rect id=\"both\" width=\"10\" height=\"10\" "
      "fill=\"url(#f)\" stroke=\"url(#s)\"/><g stroke=\"url(#s)\"><rect id=\"inherits\" "
      "width=\"10\" height=\"10\"/></g><rect id=\"missing\" width=\"10\" "
      "height=\"10\" stroke=\"url(#none)\"/><rect id=\"colour\" width=\"10\" "
      "height=\"10\" stroke=\"#00ff00\"/>");
  ASSERT_TRUE(drawing.loaded);
  const fs::path saved = drawing.folder.Path() / "saved.svg";
  ASSERT_TRUE(drawing.page.SaveSvgFile(qm::FromUtf8(saved.string())));
  CSvgHandler again;
  ASSERT_TRUE(again.LoadSvgFile(qm::FromUtf8(saved.string()), ProjectFileKind::Picture));
  // The rect "inherits" has no stroke of its own and gets the one of its group. "missing" and
  // "colour" both lack a stroke gradient, and only the opacity tells them apart: 0 for a reference
  // that leads nowhere, 1 for a plain colour.
  const struct {
    const char16_t *id;
    int fill;   // kind of the fill's gradient, 0 for none
    int stroke; // of the stroke's
    float strokeOpacity;
  } cases[] = {
      {u"both", DEF_NODE_LINEAR_GRADIENT, DEF_NODE_RADIAL_GRADIENT, 1},
      {u"inherits", 0, DEF_NODE_RADIAL_GRADIENT, 1},
      {u"missing", 0, 0, 0},
      {u"colour", 0, 0, 1},
  };
  // The same table is checked on the page as first read and on the one read back from its save, so
  // a difference between the two shows up in the trace.
  for (CSvgHandler *page : {&drawing.page, &again})
    for (const auto &c : cases) {
      SCOPED_TRACE(qm::ToUtf8(c.id) + (page == &again ? " read back" : " as read"));
      auto *shape = NodeCast<CSvgNodeRect>(page->GetObjectById(page->GetRootObject(), c.id, 0));
      ASSERT_NE(shape, nullptr);
      CSvgNodeGradient *fill = shape->GetGradientNode();
      CSvgNodeGradient *stroke = shape->GetStrokeGradientNode();
      // A null gradient is turned into kind 0, so that one comparison covers both presence and
      // kind.
      EXPECT_EQ(fill != nullptr ? fill->Get_pg_type() : 0, c.fill);
      EXPECT_EQ(stroke != nullptr ? stroke->Get_pg_type() : 0, c.stroke);
      if (stroke != nullptr) {
        EXPECT_EQ(Stops(*stroke).size(), 2u);
      }
      EXPECT_FLOAT_EQ(shape->Get_stroke_opacity(), c.strokeOpacity);
    }
  const fs::path second = drawing.folder.Path() / "second.svg";
  ASSERT_TRUE(again.SaveSvgFile(qm::FromUtf8(second.string())));
  EXPECT_EQ(Bytes(second), Bytes(saved));
  // The stroke is saved as a reference by id, not as a resolved colour or a copy of the gradient.
  EXPECT_NE(SavedText(saved).find("stroke=\"url(#s)\""), std::string::npos);
}

TEST(SvgFillGradient, AnEditedElementOfTheTreeReachesEveryShapeThatPaintsWithIt) {
  Drawing drawing("<defs><linearGradient id=\"base\">" + kTwoStops +
                  "</linearGradient><radialGradient id=\"ring\" xlink:href=\"#base\"/></defs>"
                  "<rect id=\"a\" width=\"10\" height=\"10\" fill=\"url(#base)\"/>"
                  "<rect id=\"b\" x=\"20\" width=\"10\" height=\"10\" fill=\"url(#ring)\" "
                  "stroke=\"url(#base)\"/>"
                  "<rect id=\"c\" x=\"40\" width=\"10\" height=\"10\"/>");
  ASSERT_TRUE(drawing.loaded);
  CSvgHandler &page = drawing.page;
  CSvgNodeBase *root = page.GetRootObject();
  // These are the elements of the tree. What GetGradientNode returns for a shape is a separate
  // copy, which is why edits of the two are tested apart.
  auto *base = NodeCast<CSvgNodeGradient>(page.GetObjectById(root, u"base", 0));
  auto *ring = NodeCast<CSvgNodeGradient>(page.GetObjectById(root, u"ring", 0));
  ASSERT_NE(base, nullptr);
  ASSERT_NE(ring, nullptr);
  CSvgNodeRect &a = drawing.Shape(u"a");
  CSvgNodeRect &b = drawing.Shape(u"b");
  CSvgNodeRect &c = drawing.Shape(u"c");
  // A gradient of c's own, which no element of the tree carries.
  auto *own = new CSvgNodeGradient;
  own->Set_id(u"own");
  c.SetGradientNode(own);

  // Shape a refers to base directly, so the same element gives both its gradient and its stops.
  EXPECT_EQ(TreeFillGradient(a), base);
  EXPECT_EQ(TreeFillGradientStops(a), base);
  EXPECT_EQ(TreeFillGradient(b), ring);
  EXPECT_EQ(TreeFillGradientStops(b), base); // ring takes base's stops
  EXPECT_EQ(TreeFillGradient(c), nullptr);
  EXPECT_EQ(TreeFillGradientStops(c), nullptr);

  // A stop of base: every copy made from it takes the colour, the stroke's too.
  ASSERT_TRUE(page.UpdateAttribute(Stops(*base)[1], u"stop-color", u"#00ff00", false, false));
  // The list is built after the edit, since the edit makes the gradients be resolved again and
  // pointers taken earlier might not be the current copies. It covers a direct fill, a fill that
  // reaches base through ring, and a stroke.
  for (CSvgNodeGradient *copy :
       {a.GetGradientNode(), b.GetGradientNode(), b.GetStrokeGradientNode()}) {
    ASSERT_NE(copy, nullptr);
    const std::vector<CSvgNodeStop *> stops = Stops(*copy);
    ASSERT_EQ(stops.size(), 2u);
    const unsigned char *rgb = stops[1]->Get_fill();
    // Compared as one vector so that a failure shows the three channels together, followed by the
    // id of the copy.
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{0, 255, 0}))
        << qm::ToUtf8(copy->Get_id());
  }
  // The fill's stops know their shape again.
  EXPECT_EQ(Stops(*a.GetGradientNode())[1]->GetGraphicNode(), &a);
  EXPECT_EQ(Stops(*b.GetGradientNode())[1]->GetGraphicNode(), &b);
  // An attribute of ring reaches b only; c keeps its own gradient throughout.
  ASSERT_TRUE(page.UpdateAttribute(ring, u"r", u"30%", false, false));
  EXPECT_EQ(Attribute(*b.GetGradientNode(), u"r"), "30%");
  EXPECT_EQ(Attribute(*a.GetGradientNode(), u"r"), "(none)");
  EXPECT_EQ(c.GetGradientNode(), own);

  // An edit of a shape's copy stays in the copy: nothing is resolved again.
  CSvgNodeGradient *copyOfA = a.GetGradientNode();
  CSvgNodeGradient *copyOfB = b.GetGradientNode();
  ASSERT_TRUE(page.UpdateAttribute(copyOfA, u"x1", u"40%", false, false));
  // The pointers are compared, not just the contents: the same objects must still be in place,
  // which would not show from equal attributes.
  EXPECT_EQ(a.GetGradientNode(), copyOfA);
  EXPECT_EQ(b.GetGradientNode(), copyOfB);
  EXPECT_EQ(Attribute(*copyOfA, u"x1"), "40%");
}
