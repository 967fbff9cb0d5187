/*
 * Checks the handler's node factories with GoogleTest: each test calls Create... functions on a
 * page and reads the result back through the node, its parent and the page's maps. In the getters,
 * Get_x gives a value and Get_b_x tells whether that value was marked as given, so a class default
 * can be told from an argument. A null first argument puts the new node under the root, while the
 * symbol test passes a parent of its own. Errors are read back from the project's report, message
 * boxes from the answerer. The link tests extend the common fixture with a logic library holding
 * one symbol and with two pins.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeText.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Cap and join codes handed to the factories; the cap code must come back from its getter
// unchanged, so the same constant serves as input and as expected value.
constexpr int kButt = 0x200;
constexpr int kMiter = 0x2000;

// Copies the three colour bytes behind the getter's pointer, so that EXPECT_EQ compares the values
// and not two addresses. The pointer must not be null.
std::array<unsigned char, 3> Bytes(unsigned char *colour) {
  return {colour[0], colour[1], colour[2]};
}

// GoogleTest builds a new fixture for each test, so ids, nodes and reports of one test cannot
// reach the next one.
class FactoryTest : public ::testing::Test {
protected:
  CSvgNodeBase *Root() { return page.GetRootObject(); }
  // Lists the direct children in sibling order, without grandchildren. The list is a snapshot of
  // borrowed pointers: take it again after nodes were added or deleted.
  std::vector<CSvgNodeBase *> Children(CSvgNodeBase *node) {
    std::vector<CSvgNodeBase *> list;
    for (CSvgNodeBase *c = node->GetFirstChild(); c; c = c->GetNextSibling())
      list.push_back(c);
    return list;
  }

  // The page is given the address of the project, so the project has to stand above it: members
  // are built in this order and destroyed in reverse.
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
};

// Each factory of a plain shape, called as the drawing tools call it, gives the node of its
// type, appended to the root, registered under its new "ID_" id, with the pen of the call.
TEST_F(FactoryTest, ShapeFactoriesAppendAndRegister) {
  const unsigned char red[3] = {255, 0, 0};
  // The first two fields are expected results. The creation is kept as a callable so that it runs
  // inside the loop, after the modify flag was cleared, and not while the table is built.
  struct Case {
    int type;
    const char16_t *element;
    std::function<CSvgNodeBase *()> create;
  };
  const Case cases[] = {
      {DEF_NODE_LINE, u"line",
       [&] {
         // An empty id asks the factory to make one up; the loop below expects it to begin with
         // "ID_".
         return page.CreateLine(nullptr, u"", 0, 0, 0, 0, 3, 4, 0, red, 1, kButt, kMiter, nullptr);
       }},
      {DEF_NODE_POLYLINE, u"polyline",
       [&] {
         // Here the id is null instead of empty, which must lead to a generated id just the same.
         return page.CreatePolyline(nullptr, nullptr, u"0,0 0,0", 3, 4, 0, red, 1, kButt, kMiter,
                                    nullptr);
       }},
      {DEF_NODE_POLYGON, u"polygon",
       [&] {
         return page.CreatePolygon(nullptr, u"", u"0,0 0,0", 3, 4, 0, nullptr, 1, red, 1, kButt,
                                   kMiter, nullptr);
       }},
      {DEF_NODE_CIRCLE, u"circle",
       [&] {
         return page.CreateCircle(nullptr, u"", 0, 0, 0, 3, 4, 0, nullptr, 1, red, 1, kButt, kMiter,
                                  nullptr);
       }},
      {DEF_NODE_ELLIPSE, u"ellipse",
       [&] {
         return page.CreateEllipse(nullptr, u"", 0, 0, 0, 0, 3, 4, 0, nullptr, 1, red, 1, kButt,
                                   kMiter, nullptr);
       }},
      {DEF_NODE_RECT, u"rect",
       [&] {
         return page.CreateRect(nullptr, u"", 0, 0, 0, 0, 3, 4, 0, nullptr, 1, red, 1, kButt,
                                kMiter, nullptr);
       }},
      {DEF_NODE_TEXT, u"text",
       [&] {
         // Even an empty text at size 20 must give a node with the same common attributes as the
         // other shapes.
         return page.CreateText(nullptr, u"", 0, 0, 0, 0, u"", 3, 4, 0, nullptr, 20, nullptr, 0, 0,
                                0, nullptr, 1, red, 1, kButt, kMiter, nullptr);
       }},
      {DEF_NODE_IMAGE, u"image",
       [&] {
         return page.CreateImage(nullptr, u"", 0, 0, 0, 0, u"", 3, 4, 0, red, 1, kButt, kMiter,
                                 nullptr);
       }},
      {DEF_NODE_PATH, u"path",
       [&] {
         // This factory takes the node type as an argument; a type it does not accept gives null,
         // as a later test shows.
         return page.CreatePath(nullptr, u"", u"M 0 0", DEF_NODE_PATH, 3, 4, 0, nullptr, 1, red, 1,
                                kButt, 0, nullptr);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.element));
    // Cleared in each round, so that the check further down proves that this very call set the
    // flag and not the one before it.
    page.SetModify(false);
    CSvgNodeBase *node = c.create();
    // An ASSERT and not an EXPECT, because the lines after it dereference the node.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Get_pg_type(), c.type);
    EXPECT_EQ(CString(node->Get_pg_nodename()), c.element);
    EXPECT_EQ(node->GetParent(), Root());
    // Nodes of earlier rounds are still under the root, so being the tail shows that the factory
    // appends and does not insert in front.
    EXPECT_EQ(page.GetChildTailNode(Root()), node);
    EXPECT_EQ(CString(node->Get_id()).Left(3), u"ID_");
    EXPECT_EQ(page.GetObjectFromMapList(node->Get_id()), node);
    EXPECT_TRUE(page.GetModify());
    // An unchecked cast: a type added to the table must derive from CSvgNodeGbase.
    auto *graphic = static_cast<CSvgNodeGbase *>(node);
    EXPECT_EQ(graphic->Get_pg_xtranslate(), 3);
    EXPECT_EQ(graphic->Get_pg_ytranslate(), 4);
    // Translation 3,4 counts as given and is marked, while the rotation of 0 is left unmarked.
    EXPECT_TRUE(graphic->Get_b_pg_xtranslate() && graphic->Get_b_pg_ytranslate());
    EXPECT_FALSE(graphic->Get_b_pg_rotation());
    EXPECT_EQ(Bytes(graphic->Get_stroke()), (std::array<unsigned char, 3>{255, 0, 0}));
    EXPECT_TRUE(graphic->Get_b_stroke());
    EXPECT_EQ(graphic->Get_stroke_linecap(), kButt);
    EXPECT_TRUE(graphic->Get_b_stroke_linecap() && graphic->Get_b_stroke_linejoin());
    // The stroke width is never given by a factory: it keeps its class default, unmarked.
    auto *fresh = static_cast<CSvgNodeGbase *>(page.CreateSvgObjectType(c.type, nullptr));
    EXPECT_EQ(graphic->Get_stroke_width(), fresh->Get_stroke_width());
    EXPECT_FALSE(graphic->Get_b_stroke_width());
    // This node was only created and never inserted into the tree, so the test deletes it itself.
    delete fresh;
  }
  // Nine cases leave nine children; the nodes made for comparison must not have been appended.
  EXPECT_EQ(Children(Root()).size(), std::size(cases));
}

// The translation is marked as a pair: 0,5 marks x as well as y, and only 0,0 leaves both
// unmarked. The rotation has its own mark, set for 30 and for -10 but not for 0.
TEST_F(FactoryTest, TranslationRotationColourAndOpacityMarks) {
  struct Case {
    float tx, ty, rotation;
    bool translated, rotated;
  };
  const Case cases[] = {
      {0, 0, 0, false, false}, {0, 5, 0, true, false},  {7, 0, 0, true, false},
      {0, 0, 30, false, true}, {2, 2, -10, true, true},
  };
  for (const Case &c : cases) {
    // Both colours are null and both opacities 0, so the colour marks and the opacity marks can be
    // seen to work independently of each other.
    CSvgNodeEllipse *circle = page.CreateCircle(nullptr, u"", 5, 1, 2, c.tx, c.ty, c.rotation,
                                                nullptr, 0, nullptr, 0, kButt, kMiter, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Get_b_pg_xtranslate(), c.translated);
    EXPECT_EQ(circle->Get_b_pg_ytranslate(), c.translated);
    EXPECT_EQ(circle->Get_b_pg_rotation(), c.rotated);
    EXPECT_EQ(circle->Get_pg_ytranslate(), c.ty);
    // No colour: the class default stays unmarked; an opacity of 0 is kept and marked.
    EXPECT_FALSE(circle->Get_b_fill());
    EXPECT_FALSE(circle->Get_b_stroke());
    // An unmarked stroke still has a readable value, the default of the class.
    EXPECT_EQ(Bytes(circle->Get_stroke()), (std::array<unsigned char, 3>{0, 119, 189}));
    EXPECT_EQ(circle->Get_fill_opacity(), 0);
    EXPECT_TRUE(circle->Get_b_fill_opacity());
    EXPECT_EQ(circle->Get_stroke_opacity(), 0);
    EXPECT_TRUE(circle->Get_b_stroke_opacity());
    EXPECT_EQ(circle->Get_r(), 5);
    EXPECT_TRUE(circle->Get_b_r() && circle->Get_b_cx() && circle->Get_b_cy());
  }
}

// A taken id is reported but does not make the factory fail. Both lines are called "L1", yet the
// map goes on giving the first, so the second can be reached only through the tree or the returned
// pointer.
TEST_F(FactoryTest, GivenIdIsKeptEvenWhenTaken) {
  CSvgNodeLine *first =
      page.CreateLine(nullptr, u"L1", 0, 0, 1, 1, 0, 0, 0, nullptr, 1, kButt, kMiter, u"2,2");
  CSvgNodeLine *second =
      page.CreateLine(nullptr, u"L1", 0, 0, 1, 1, 0, 0, 0, nullptr, 1, kButt, kMiter, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CString(second->Get_id()), u"L1");
  EXPECT_EQ(page.GetObjectFromMapList(u"L1"), first);
  EXPECT_EQ(ReportTexts(project).back(), u"error : Exist Object Id ; L1");
  // The dash pattern is marked only when one is given: "2,2" on the first line, null on the
  // second.
  EXPECT_EQ(CString(first->Get_stroke_dasharray()), u"2,2");
  EXPECT_TRUE(first->Get_b_stroke_dasharray());
  EXPECT_FALSE(second->Get_b_stroke_dasharray());
}

TEST_F(FactoryTest, PointlessPolylinesAndPagesWithoutRootGiveNull) {
  // The points are null here, unlike the "0,0 0,0" used elsewhere, and without them there is no
  // node to make.
  EXPECT_EQ(page.CreatePolyline(nullptr, u"", nullptr, 0, 0, 0, nullptr, 1, kButt, kMiter, nullptr),
            nullptr);
  EXPECT_EQ(page.CreatePolygon(nullptr, u"", nullptr, 0, 0, 0, nullptr, 1, nullptr, 1, kButt,
                               kMiter, nullptr),
            nullptr);
  // The path data is usable; it is the node type, a polygon, that the path factory turns down.
  EXPECT_EQ(page.CreatePath(nullptr, u"", u"M 0 0", DEF_NODE_POLYGON, 0, 0, 0, nullptr, 1, nullptr,
                            1, kButt, 0, nullptr),
            nullptr);
  // None of the refused calls may leave a half-made node under the root.
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);

  // A handler on which no page was loaded has no root to append to, so the factories must return
  // null instead of using a missing parent.
  CSvgHandler empty;
  EXPECT_EQ(empty.CreateText(nullptr, u"", 0, 0, 0, 0, u"abc", 0, 0, 0, nullptr, 20, nullptr, 0, 0,
                             0, nullptr, 1, nullptr, 1, kButt, kMiter, nullptr),
            nullptr);
  EXPECT_EQ(empty.CreateEditbox(nullptr, u"", 0, 0, 10, 10, 0, 0), nullptr);
  EXPECT_EQ(empty.CreateTrend(nullptr, u"", 0, 0, 550, 300, 0, 0, 0, nullptr, 1, nullptr, 0, kButt,
                              kMiter, nullptr),
            nullptr);
  EXPECT_EQ(empty.CreatePinAndGraphic(nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, 1, nullptr, 1, kButt,
                                      kMiter, nullptr),
            nullptr);
}

// A font size of 0 or less is replaced by 10: both 0 and -3 are stored as 10, while 20 stays 20.
// The replaced size is marked like a given one.
TEST_F(FactoryTest, TextFontSizeFamilyWeightAndContent) {
  struct Case {
    float size;
    float stored;
    const char16_t *family;
    const char16_t *content;
  };
  const Case cases[] = {
      {0, 10, nullptr, nullptr}, {-3, 10, nullptr, u"x"}, {20, 20, u"Arial", u"Hello"}};
  for (const Case &c : cases) {
    // The family string is passed twice, as the family and as the weight, so one column of the
    // table decides both marks.
    CSvgNodeText *text =
        page.CreateText(nullptr, u"", 1, 2, 3, 4, c.content, 0, 0, 0, c.family, c.size, c.family, 1,
                        2, 3, nullptr, 1, nullptr, 1, kButt, kMiter, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Get_font_size(), c.stored);
    EXPECT_TRUE(text->Get_b_font_size());
    EXPECT_EQ(text->Get_b_font_family(), c.family != nullptr);
    EXPECT_EQ(text->Get_b_font_weight(), c.family != nullptr);
    EXPECT_TRUE(text->Get_b_font_style() && text->Get_b_text_anchor());
    // The baseline shift is the odd one out: its value 3 is stored but not marked, while the style
    // and the anchor from the same call are marked.
    EXPECT_FALSE(text->Get_b_baseline_shift());
    EXPECT_EQ(text->Get_baseline_shift(), 3);
    // The child that holds the content is made even when the content is null; the text then reads
    // back as an empty string.
    ASSERT_EQ(Children(text).size(), 1u);
    CSvgNodeBase *content = text->GetFirstChild();
    EXPECT_EQ(content->Get_pg_type(), DEF_NODE_SHARP_TEXT);
    EXPECT_EQ(text->Get_text(), c.content != nullptr ? CString(c.content) : CString());
    // The content child enters no map.
    EXPECT_EQ(page.GetObjectFromMapList(content->Get_id()), nullptr);
  }
}

TEST_F(FactoryTest, EditBoxImageRectAndContour) {
  // The translation 0,6 again marks through one nonzero part, and the rotation is not among the
  // arguments, so it stays unmarked.
  CSvgNodePgEditBox *box = page.CreateEditbox(nullptr, u"E1", 1, 2, 30, 40, 0, 6);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetFirstChild(), nullptr);
  EXPECT_EQ(box->GetFirstChild()->Get_pg_type(), DEF_NODE_SHARP_TEXT);
  EXPECT_EQ(box->Get_width(), 30);
  EXPECT_TRUE(box->Get_b_pg_ytranslate());
  EXPECT_FALSE(box->Get_b_pg_rotation());

  const unsigned char blue[3] = {0, 0, 255};
  // The opacity 0.5 has an exact binary form, so the float can be compared with EXPECT_EQ. The 15
  // is the rotation and must set its mark.
  CSvgNodeRect *rect = page.CreateRect(nullptr, u"R1", 1, 2, 30, 40, 0, 0, 15, blue, 0.5f, nullptr,
                                       1, kButt, kMiter, nullptr);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(Bytes(rect->Get_fill()), (std::array<unsigned char, 3>{0, 0, 255}));
  EXPECT_EQ(rect->Get_fill_opacity(), 0.5f);
  EXPECT_EQ(rect->Get_height(), 40);
  EXPECT_TRUE(rect->Get_b_pg_rotation());

  CSvgNodeImage *image = page.CreateImage(nullptr, u"I1", 1, 2, 30, 40, u"http://host/a.png", 0, 0,
                                          0, nullptr, 1, kButt, kMiter, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Get_b_x() && image->Get_b_height());
  // The address has to come back exactly as it was given.
  EXPECT_EQ(CString(image->Get_href()), u"http://host/a.png");

  // The contour is known by two things, its node type and its draw type "contour", and it is
  // registered under the given id like the plain shapes.
  CSvgNodePgTrendContour *contour = page.CreateTrendContour(
      nullptr, u"C1", 1, 2, 300, 200, 0, 0, 0, blue, 1, nullptr, 1, kButt, kMiter, nullptr);
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(contour->Get_pg_type(), DEF_NODE_PG_CONTOUR);
  EXPECT_EQ(CString(contour->Get_DrawType()), u"contour");
  EXPECT_EQ(contour->Get_width(), 300);
  EXPECT_EQ(page.GetObjectFromMapList(u"C1"), contour);
}

TEST_F(FactoryTest, TrendHasItsFivePartsAndSeriesColours) {
  // The stroke opacity is 0 here, and the checks below expect it on the trend and on its title.
  CSvgNodePgTrend *trend = page.CreateTrend(nullptr, u"T1", 100, 50, 550, 300, 0, 0, 0, nullptr, 1,
                                            nullptr, 0, kButt, kMiter, nullptr);
  ASSERT_NE(trend, nullptr);
  const std::vector<CSvgNodeBase *> parts = Children(trend);
  ASSERT_EQ(parts.size(), 5u);
  // Types and ids are paired by index, and the order of the parts is itself under test: a part
  // inserted elsewhere would fail here.
  const int types[] = {DEF_NODE_PG_TRENDTITLE, DEF_NODE_PG_TRENDLEGEND, DEF_NODE_PG_TRENDXAXIS,
                       DEF_NODE_PG_TRENDYAXIS, DEF_NODE_PG_TRENDGRAPH};
  const char16_t *ids[] = {u"title", u"legend", u"xaxis", u"yaxis", u"graph"};
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i]->Get_pg_type(), types[i]);
    EXPECT_EQ(CString(parts[i]->Get_id()), ids[i]);
  }
  EXPECT_EQ(page.GetObjectFromMapList(u"T1"), trend);
  // The trend is found through the page map, but the part id "title" is not, so that part has to
  // be reached through the trend's children.
  EXPECT_EQ(page.GetObjectFromMapList(u"title"), nullptr);
  EXPECT_EQ(trend->Get_width(), 550);
  EXPECT_TRUE(trend->Get_b_width());
  EXPECT_TRUE(trend->Get_TrendComponentInit());
  EXPECT_TRUE(trend->Get_b_TrendComponentInit());
  EXPECT_EQ(trend->Get_stroke_opacity(), 0);
  auto *title = static_cast<CSvgNodePgTrendTitle *>(parts[0]);
  // The title sits at the middle of the trend's width: 100 + 550 / 2 = 375. Its y is a plain 10
  // and does not include the trend's own y of 50.
  EXPECT_EQ(title->Get_x(), 100 + 550 / 2);
  EXPECT_EQ(title->Get_y(), 10);
  // The title takes over the opacity 0 of the trend, marked as given.
  EXPECT_EQ(title->Get_stroke_opacity(), 0);
  EXPECT_TRUE(title->Get_b_stroke_opacity());

  // Colours by the order in which series are added: the first gets red, the tenth grey.
  const std::array<unsigned char, 3> expected[] = {
      {255, 0, 0},   {0, 0, 255},   {0, 255, 0}, {0, 255, 255}, {128, 128, 255},
      {255, 0, 255}, {128, 0, 128}, {0, 128, 0}, {0, 0, 0},     {128, 128, 128}};
  std::vector<CSvgNodePgTrendSeries *> series;
  // Eleven series are one more than the table of colours holds. The eleventh must still be created
  // with a marked stroke, but its colour is left open.
  for (int i = 0; i < 11; ++i) {
    CString id;
    // Ids count from 1 while i counts from 0, so expected[2] belongs to "Series_3".
    id.Format(u"Series_%d", i + 1);
    series.push_back(page.AddTrendSeries(trend, id));
    ASSERT_NE(series.back(), nullptr);
    EXPECT_EQ(series.back()->GetParent(), trend);
    EXPECT_TRUE(series.back()->Get_b_stroke());
    // A series hangs under the trend but enters no page map, like the title.
    EXPECT_EQ(page.GetObjectFromMapList(id), nullptr);
    if (i < 10) {
      EXPECT_EQ(Bytes(series.back()->Get_stroke()), expected[i]) << i;
    }
  }
  EXPECT_EQ(page.AddTrendSeries(nullptr, u"x"), nullptr);

  // The second deletion fails because the series is already gone, and "series_4" fails because the
  // letter case of an id counts.
  EXPECT_TRUE(page.DeleteTrendSeries(trend, u"Series_3"));
  EXPECT_FALSE(page.DeleteTrendSeries(trend, u"Series_3"));
  EXPECT_FALSE(page.DeleteTrendSeries(trend, u"series_4"));
  EXPECT_FALSE(page.DeleteTrendSeries(nullptr, u"Series_4"));
  // The five fixed parts remain, and of the eleven series one was deleted, which leaves 15
  // children.
  EXPECT_EQ(Children(trend).size(), 5u + 10u);
}

TEST_F(FactoryTest, CreatingIntoASymbolUsesTheSymbolsMap) {
  // The defs and the symbol are added first, since the rectangle needs an existing symbol as its
  // parent.
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  auto *symbol = static_cast<CSvgNodeSymbol *>(page.Add(defs, DEF_NODE_SYMBOL, u"S1"));
  CSvgNodeRect *rect = page.CreateRect(symbol, u"inner", 0, 0, 1, 1, 0, 0, 0, nullptr, 1, nullptr,
                                       1, kButt, kMiter, nullptr);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetParent(), symbol);
  // Ids inside a symbol live in that symbol's own map. The page must not find "inner", so the same
  // id can be used outside the symbol.
  EXPECT_EQ(symbol->GetObjectFromMapList(u"inner"), rect);
  EXPECT_EQ(page.GetObjectFromMapList(u"inner"), nullptr);
}

TEST_F(FactoryTest, UseTakesItsSymbolOrSaysItIsMissing) {
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  CSvgNodeBase *symbol = page.Add(defs, DEF_NODE_SYMBOL, u"Valve");
  page.Add(symbol, DEF_NODE_RECT, u"body");

  // The symbol may be named with or without "#"; the stored href has it exactly once, "#Valve" for
  // both spellings.
  CSvgNodeUse *plain = page.CreateUse(nullptr, u"U1", 5, 6, u"Valve", u"hmi", 0, 0, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Get_href(), u"#Valve");
  EXPECT_EQ(CString(plain->Get_type()), u"hmi");
  EXPECT_TRUE(plain->Get_b_x() && plain->Get_b_y());
  ASSERT_NE(plain->GetSymbolChild(), nullptr);
  // The use holds a symbol node of its own and not the definition from the defs.
  EXPECT_NE(plain->GetSymbolChild(), symbol);
  EXPECT_EQ(page.GetObjectFromMapList(u"U1"), plain);
  // A symbol that was found must not lead to a message box.
  EXPECT_TRUE(BoxTexts(answers).empty());

  CSvgNodeUse *hashed = page.CreateUse(nullptr, u"U2", 0, 0, u"#Valve", u"hmi", 0, 0, 0);
  ASSERT_NE(hashed, nullptr);
  EXPECT_EQ(hashed->Get_href(), u"#Valve");

  // An unknown symbol does not stop the creation: the use is still appended, without a symbol
  // child, and the user is told.
  CSvgNodeUse *missing = page.CreateUse(nullptr, u"U3", 0, 0, u"Pump", u"hmi", 0, 0, 0);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->GetParent(), Root());
  EXPECT_EQ(missing->GetSymbolChild(), nullptr);
  // Comparing the whole list also proves that this is the only box in the test so far, so "#Valve"
  // raised none.
  EXPECT_EQ(BoxTexts(answers), std::vector<CString>{u"The Symbol (#Pump) not found."});
  // A null symbol name, unlike an unknown one, gives no node at all.
  EXPECT_EQ(page.CreateUse(nullptr, u"U4", 0, 0, nullptr, u"hmi", 0, 0, 0), nullptr);
}

TEST_F(FactoryTest, PinComesWithItsCircle) {
  page.SetModify(false);
  // Of these arguments only the position 7,8 shows up in the circle. The two 99 and the pattern
  // "9,9" must have no effect: the radius is 5, the pattern "1,1,1", and the colours are fixed
  // ones.
  CSvgNodeBase *made = page.CreatePinAndGraphic(nullptr, 7, 8, 99, 99, 0, 0, 0, nullptr, 0, nullptr,
                                                0, 0, 0, u"9,9");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(page.GetModify());
  ASSERT_EQ(made->Get_pg_type(), DEF_NODE_PG_PIN);
  auto *pin = static_cast<CSvgNodePgPin *>(made);
  EXPECT_EQ(CString(pin->Get_pin_type()), u"input");
  EXPECT_NE(pin->GetValuePointer(), nullptr);
  ASSERT_EQ(Children(pin).size(), 1u);
  // A circle is held by the ellipse class and told apart by its type code, which the next line
  // checks.
  auto *circle = static_cast<CSvgNodeEllipse *>(pin->GetFirstChild());
  EXPECT_EQ(circle->Get_pg_type(), DEF_NODE_CIRCLE);
  EXPECT_EQ(circle->Get_r(), 5);
  EXPECT_EQ(circle->Get_cx(), 7);
  EXPECT_EQ(circle->Get_cy(), 8);
  EXPECT_EQ(Bytes(circle->Get_fill()), (std::array<unsigned char, 3>{0, 176, 80}));
  EXPECT_EQ(Bytes(circle->Get_stroke()), (std::array<unsigned char, 3>{200, 0, 0}));
  EXPECT_EQ(CString(circle->Get_stroke_dasharray()), u"1,1,1");
  EXPECT_TRUE(circle->Get_b_stroke_width());
  // The two nodes are found by different keys: the circle by its id, the pin by its variable name.
  EXPECT_EQ(page.GetObjectFromMapList(circle->Get_id()), circle);
  EXPECT_EQ(page.GetVariableFromMapList(pin->Get_variable()), pin);
}

// Adds what a link needs: a logic library with the symbol "Wire", known to the page, and two pins
// on the page.
class LinkFactoryTest : public FactoryTest {
protected:
  LinkFactoryTest() {
    logic.AddLogicFile(u"xlink:href", u"logic\\links.svg");
    CSvgHandler &library = logic.GetFileList().front()->svgHandler;
    // GoogleTest's ASSERT macros return from the function and do not compile in a constructor, so
    // this is an EXPECT and the set-up goes on even if it fails.
    EXPECT_TRUE(LoadEmptyPage(library, ProjectFileKind::LogicLibrary));
    CSvgNodeBase *defs = library.CreateSvgObjectType(DEF_NODE_DEFS, nullptr);
    library.InsertObjectTail(library.GetRootObject(), defs);
    // Put together from single nodes; the symbol gets its id before it goes into the defs, under
    // which links look for their class.
    CSvgNodeBase *linkSymbol = library.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr);
    linkSymbol->Set_id(u"Wire");
    library.InsertObjectTail(defs, linkSymbol);
    // The page's own defs hold no "Wire", so a link class can be found only through this logic
    // class.
    page.SetLogicClass(&logic);
    from = page.Pin(nullptr, u"int", u"out");
    to = page.Pin(nullptr, u"int", u"in");
  }

  CDataLogicHandler logic{&project};
  CSvgNodePgPin *from = nullptr;
  CSvgNodePgPin *to = nullptr;
};

TEST_F(LinkFactoryTest, LinkLineFromAPinWithOrWithoutClass) {
  // No class, a bare name and a name with "#" are all accepted; only an unknown name is refused,
  // as the next test shows.
  for (const char16_t *linkClass : {u"", u"Wire", u"#Wire"}) {
    SCOPED_TRACE(Utf8(linkClass));
    CSvgNodePoly *line =
        page.CreateLinkAndLine(nullptr, u"0,0 0,0", 1, 2, 0, nullptr, from, u"", linkClass);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Get_pg_type(), DEF_NODE_POLYLINE);
    EXPECT_EQ(CString(line->Get_points()), u"0,0 0,0");
    // With a null colour the line is drawn in black.
    EXPECT_EQ(Bytes(line->Get_stroke()), (std::array<unsigned char, 3>{0, 0, 0}));
    ASSERT_NE(line->GetFirstChild(), nullptr);
    ASSERT_EQ(line->GetFirstChild()->Get_pg_type(), DEF_NODE_PG_LINK);
    auto *link = static_cast<CSvgNodePgLink *>(line->GetFirstChild());
    EXPECT_EQ(link->GetFromPin(), from);
    EXPECT_EQ(CString(link->Get_from_id()), CString(from->Get_id()));
    EXPECT_EQ(CString(link->Get_param_from()), u"out");
    // The link points at the pin's own value and does not hold a copy of it.
    EXPECT_EQ(link->GetFromAddress(), from->GetValuePointer());
    EXPECT_EQ(page.GetObjectFromMapList(line->Get_id()), line);

    // The update expects the polyline, not the link inside it, so passing the link must fail even
    // with a valid pin.
    EXPECT_FALSE(page.UpdateLinkAndLine(link, nullptr, to));
    // Null points and a null target pin are allowed.
    EXPECT_TRUE(page.UpdateLinkAndLine(line, nullptr, nullptr));
  }
  // The source pin collects its links: three rounds, three entries.
  EXPECT_EQ(from->GetLinkList()->size(), 3u);
}

TEST_F(LinkFactoryTest, UndefinedLinkClassIsReportedAndNothingMade) {
  // Counted before the calls instead of expecting zero, because the fixture has already put its
  // pins on the page.
  const size_t before = Children(Root()).size();
  // The library knows only "Wire". The report names the class without the "#" it was asked for
  // with.
  EXPECT_EQ(page.CreateLinkAndLine(nullptr, u"0,0 0,0", 0, 0, 0, nullptr, from, u"", u"#Pipe"),
            nullptr);
  EXPECT_EQ(ReportTexts(project).back(),
            u"error : Pipe - Failed to retrieve the defined link object.");
  // Null points are refused, and so is a null source pin in the next call, each with no link class
  // in play.
  EXPECT_EQ(page.CreateLinkAndLine(nullptr, nullptr, 0, 0, 0, nullptr, from, u"", u""), nullptr);
  EXPECT_EQ(page.CreateLinkAndLine(nullptr, u"0,0", 0, 0, 0, nullptr, nullptr, u"", u""), nullptr);
  EXPECT_EQ(Children(Root()).size(), before);
  // A refused call must not leave an entry in the pin's list, which would point to a link that was
  // never made.
  EXPECT_TRUE(from->GetLinkList()->empty());
}

} // namespace
