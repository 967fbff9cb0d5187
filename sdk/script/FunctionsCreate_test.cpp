/*
 * Runs short Lua and JavaScript chunks that call the creators, then reads the queued requests
 * instead of any finished object. A helper runs one Lua chunk, takes the single request it queued
 * and checks its code and target; the test then casts pFirst to a node class and compares the
 * fields. 2D records are expected with code 22 aimed at page, 3D ones with code 215 aimed at
 * scene, where the record is a transform whose first child is the geometry. Reading the queue also
 * empties it, so successive calls in one test do not see each other's requests.
 */
#include "sdk/script/FunctionsCreate.h"

#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"
#include "tests/support/ScriptFunctionTestSupport.h"

namespace {

// The base fixture supplies project, page and scene. Targets are compared as pointers, which shows
// exactly which page a name was resolved to.
class CreateFunctionsTest : public ScriptFunctionTest {
protected:
  // The one request the chunk posted, with its code and target checked.
  std::unique_ptr<ProjectRequest> One(const std::string &code, int requestCode, void *target) {
    EXPECT_EQ(Run(code), std::vector<std::string>{});
    auto requests = Requests();
    EXPECT_EQ(requests.size(), 1u) << code;
    // The size expectation above does not stop the function, so this test keeps requests[0] from
    // being read on an empty list. The null result makes the caller's ASSERT_NE end the test; an
    // ASSERT cannot stand here because the function returns a value.
    if (requests.size() != 1)
      return nullptr;
    EXPECT_EQ(requests[0]->nCode, requestCode) << code;
    EXPECT_EQ(requests[0]->pTarget, target) << code;
    // The caller takes ownership, and must hold the request for as long as it uses node pointers
    // taken from pFirst.
    return std::move(requests[0]);
  }
  // Turns a getter's UTF-16 pointer into a std::string, so that comparisons go by content and not
  // by address.
  static std::string Text(const char16_t *text) { return qm::ToUtf8(CString(text)); }
};

TEST_F(CreateFunctionsTest, ShapeRecordsCarryTheirValuesInArgumentOrder) {
  auto circle = One("CreateCircle('main', 'owner', 'c1', 10, 50, 60, 0, 0)", 22, page);
  ASSERT_NE(circle, nullptr);
  // Circles are kept in the ellipse node class, so the type code is what marks this record as a
  // circle.
  auto *ellipse = static_cast<CSvgNodeEllipse *>(circle->pFirst);
  EXPECT_EQ(ellipse->Get_pg_type(), DEF_NODE_CIRCLE);
  EXPECT_EQ(Text(ellipse->Get_id()), "c1");
  EXPECT_EQ(ellipse->Get_r(), 10.0f) << "the radius comes first";
  EXPECT_EQ(ellipse->Get_cx(), 50.0f);
  EXPECT_EQ(ellipse->Get_cy(), 60.0f);

  // The upper-case name must reach the same page as 'main'. The numbers all differ so that two
  // swapped arguments would show, and 4.5 shows that fractions survive.
  auto line = One("CreateLine('MAIN', 'owner', '', 1, 2, 3, 4.5, 7, 8)", 22, page);
  ASSERT_NE(line, nullptr);
  auto *lineNode = static_cast<CSvgNodeLine *>(line->pFirst);
  EXPECT_EQ(lineNode->Get_pg_type(), DEF_NODE_LINE);
  EXPECT_EQ(Text(lineNode->Get_id()), "") << "an empty id is left to the page to make";
  EXPECT_EQ(lineNode->Get_x2(), 3.0f);
  EXPECT_EQ(lineNode->Get_y2(), 4.5f);
  EXPECT_EQ(lineNode->Get_pg_xtranslate(), 7.0f);
  EXPECT_EQ(lineNode->Get_pg_ytranslate(), 8.0f);
  // The trailing 7 and 8 are stored as translation values, yet the separate x flag stays off.
  EXPECT_FALSE(lineNode->Get_b_pg_xtranslate());

  // The bytes C3 A9 are one UTF-8 letter and must arrive as the single UTF-16 unit 00E9.
  auto text = One("CreateText('main', 'o', 't1', 1, 2, 3, 4, 'h\xc3\xa9llo', 0, 0)", 22, page);
  ASSERT_NE(text, nullptr);
  auto *textNode = static_cast<CSvgNodeText *>(text->pFirst);
  EXPECT_EQ(textNode->Get_pg_type(), DEF_NODE_TEXT);
  // A text record needs a child node of its own for the characters; the assertion guards the
  // dereference that follows.
  ASSERT_NE(textNode->GetFirstChild(), nullptr);
  EXPECT_EQ(textNode->GetFirstChild()->Get_pg_type(), DEF_NODE_SHARP_TEXT);
  EXPECT_EQ(textNode->Get_text(), CString(u"h\u00e9llo"));

  // After the position 5, 6 come two texts in a fixed order: 'pump' goes to the href and 'hmi' to
  // the type.
  auto use = One("CreateUse('main', 'o', 'u1', 5, 6, 'pump', 'hmi', 0, 0)", 22, page);
  ASSERT_NE(use, nullptr);
  auto *useNode = static_cast<CSvgNodeUse *>(use->pFirst);
  EXPECT_EQ(useNode->Get_pg_type(), DEF_NODE_USE);
  EXPECT_EQ(qm::ToUtf8(useNode->Get_href()), "pump");
  EXPECT_EQ(Text(useNode->Get_type()), "hmi");

  auto polygon = One("CreatePolygon('main', 'o', 'p1', '0,0 10,0 5,5', 0, 0)", 22, page);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(static_cast<CSvgNodeBase *>(polygon->pFirst)->Get_pg_type(), DEF_NODE_POLYGON);
  EXPECT_EQ(Text(static_cast<CSvgNodePoly *>(polygon->pFirst)->Get_points()), "0,0 10,0 5,5");
}

// Only the node type is compared here, so a row proves which kind a name creates but not where its
// numbers go.
TEST_F(CreateFunctionsTest, EveryKindPostsItsOwnNodeType) {
  const struct {
    const char *call;
    int type;
  } cases[] = {
      {"CreatePolyline('main', 'o', 'i', '0,0 1,1', 0, 0)", DEF_NODE_POLYLINE},
      {"CreateEllipse('main', 'o', 'i', 1, 2, 3, 4, 0, 0)", DEF_NODE_ELLIPSE},
      {"CreateRect('main', 'o', 'i', 1, 2, 3, 4, 0, 0)", DEF_NODE_RECT},
      {"CreateImage('main', 'o', 'i', 1, 2, 3, 4, 'a.png', 0, 0)", DEF_NODE_IMAGE},
      {"CreateTrend('main', 'o', 'i', 1, 2, 3, 4, 0, 0)", DEF_NODE_PG_TREND},
      {"CreatePath('main', 'o', 'i', 'M 0 0 L 1 1', 0, 0)", DEF_NODE_PATH},
  };
  for (const auto &c : cases) {
    auto request = One(c.call, 22, page);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(static_cast<CSvgNodeBase *>(request->pFirst)->Get_pg_type(), c.type) << c.call;
  }
}

TEST_F(CreateFunctionsTest, NothingIsPostedWithoutAPageOrForAMissingArgument) {
  // Each call is well formed but finds no page of its kind: a name that already has its extension,
  // a 2D creator on the 3D scene, and a 3D creator on the 2D page. The chunk still runs to its
  // end.
  EXPECT_EQ(Run("CreateRect('main.svg', 'o', 'i', 1, 2, 3, 4, 0, 0)\n"
                "CreateRect('scene', 'o', 'i', 1, 2, 3, 4, 0, 0)\n"
                "Create3DBox('main', 'o', 'i', 1, 0, 0, 0)"),
            std::vector<std::string>{});
  EXPECT_TRUE(Requests().empty()) << "an extension is added again; kinds do not mix";
  // The line takes nine arguments and gets eight, so the last translation value is the one
  // reported.
  EXPECT_NE(Fail("CreateLine('main', 'o', 'i', 1, 2, 3, 4, 5)").find("bad argument #9"),
            std::string::npos);
  // The nil in sixth place is accepted and the missing ninth argument is what raises. The error
  // comes even though 'main' is no 3D page.
  EXPECT_NE(
      Fail("Create3DFaceSet('main', 'o', 'i', '0 0 0', '0 -1', nil, 1, 2)").find("bad argument #9"),
      std::string::npos);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(CreateFunctionsTest, ThreeDRecordsPlaceTheirGeometryInATransform) {
  // The first number, 2, is the edge length and fills the size entries; 1, 0, 0 become the
  // transform's translation. The id is read from the box inside, not from the transform.
  auto box = One("Create3DBox('scene', 'o', 'b1', 2, 1, 0, 0)", 215, scene);
  ASSERT_NE(box, nullptr);
  auto *transform = static_cast<CX3D_Transform *>(box->pFirst);
  EXPECT_EQ(transform->Get_pg_type(), DEF_X3D_TRANSFORM);
  EXPECT_EQ(transform->Get_translation()[0], 1.0f);
  auto *boxNode = static_cast<CX3D_Box *>(transform->GetFirstChild());
  ASSERT_NE(boxNode, nullptr);
  EXPECT_EQ(boxNode->Get_pg_type(), DEF_X3D_BOX);
  EXPECT_EQ(Text(boxNode->Get_id()), "b1");
  EXPECT_EQ(boxNode->Get_size()[1], 2.0f);
  EXPECT_EQ(boxNode->Get_size()[2], 2.0f);

  auto cone = One("Create3DCone('SCENE', 'o', 'i1', 'pump.x3d', 1, 2, 3)", 215, scene);
  ASSERT_NE(cone, nullptr);
  auto *inlineNode =
      static_cast<CX3D_Inline *>(static_cast<CX3DNodeBase *>(cone->pFirst)->GetFirstChild());
  EXPECT_EQ(inlineNode->Get_pg_type(), DEF_X3D_INLINE) << "the cone name makes an inline";
  EXPECT_EQ(Text(inlineNode->Get_url()), "pump.x3d");

  // The two lists part ways: the points go to a coordinate child, while the index list stays on
  // the face set itself. An empty table is accepted where the earlier call passed nil.
  auto faces =
      One("Create3DFaceSet('scene', 'o', 'f', '0 0 0 1 0 0', '0 1 -1', {}, 1, 2, 3)", 215, scene);
  ASSERT_NE(faces, nullptr);
  auto *faceSet = static_cast<CX3D_IndexedFaceSet *>(
      static_cast<CX3DNodeBase *>(faces->pFirst)->GetFirstChild());
  EXPECT_EQ(Text(faceSet->Get_coordIndex()), "0 1 -1");
  auto *coordinate = static_cast<CX3D_Coordinate *>(faceSet->GetFirstChild());
  ASSERT_NE(coordinate, nullptr);
  EXPECT_EQ(coordinate->Get_pg_type(), DEF_X3D_COORDINATE);
  EXPECT_EQ(Text(coordinate->Get_point()), "0 0 0 1 0 0");

  // The single 12 after the 4 fills both subdivision entries.
  auto sphere = One("Create3DSphere('scene', 'o', 's', 4, 12, 0, 0, 0)", 215, scene);
  ASSERT_NE(sphere, nullptr);
  auto *sphereNode =
      static_cast<CX3D_Sphere *>(static_cast<CX3DNodeBase *>(sphere->pFirst)->GetFirstChild());
  EXPECT_EQ(sphereNode->Get_subdivision()[0], 12.0f);
  EXPECT_EQ(sphereNode->Get_subdivision()[1], 12.0f);

  // Reading the second entries shows that 50 and 8 are each spread beyond the first element.
  auto terrain = One("Create3DTerrain('scene', 'o', 't', 50, 8, 0, 0, 0)", 215, scene);
  ASSERT_NE(terrain, nullptr);
  auto *terrainNode =
      static_cast<CX3D_Terrain *>(static_cast<CX3DNodeBase *>(terrain->pFirst)->GetFirstChild());
  EXPECT_EQ(terrainNode->Get_size()[1], 50.0f);
  EXPECT_EQ(terrainNode->Get_subdivision()[1], 8.0f);

  // Style and size belong to a font child of the text node, so 'BOLD' and 0.5 are looked up one
  // level deeper than the string.
  auto text = One("Create3DText('scene', 'o', 'x', 'Hi', 'BOLD', 0.5, 0, 0, 0)", 215, scene);
  ASSERT_NE(text, nullptr);
  auto *textNode =
      static_cast<CX3D_Text *>(static_cast<CX3DNodeBase *>(text->pFirst)->GetFirstChild());
  EXPECT_EQ(qm::ToUtf8(textNode->Get_string()), "Hi");
  auto *font = static_cast<CX3D_FontStyle *>(textNode->GetFirstChild());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Text(font->Get_style()), "BOLD");
  EXPECT_EQ(font->Get_size(), 0.5f);
}

// The text records carry child nodes, so clearing the queue has to free whole trees and not just
// the top node.
TEST_F(CreateFunctionsTest, DroppedRequestsFreeTheirRecords) {
  Run("Create3DText('scene', 'o', 'x', 'Hi', 'BOLD', 1, 0, 0, 0)\n"
      "Create3DLineSet('scene', 'o', 'l', '0 0 0 1 1 1', 0, 0, 0)\n"
      "CreateText('main', 'o', 't', 0, 0, 0, 0, 'x', 0, 0)");
  // Without this count the clearing below could pass with nothing to free.
  EXPECT_EQ(project.GetQueuedRequestCount(), 3u);
  project.ClearRequests(); // the leak checker of the sanitizer build sees what is not freed
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
}

// JavaScript reads every argument as text: numbers as atof gives them, a missing number as 0
// and a missing text as "undefined"; it never raises and has no 3D creators.
TEST_F(CreateFunctionsTest, JavaScriptCreatorsPostTheSameRecords) {
  // The number 10, the text '50' and the fraction 60.5 must all read as numbers.
  EXPECT_EQ(JsValue("CreateCircle('main', 'owner', 'c1', 10, '50', 60.5, 0, 0)"), "OK");
  auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]->nCode, 22);
  EXPECT_EQ(requests[0]->pTarget, page);
  auto *circle = static_cast<CSvgNodeEllipse *>(requests[0]->pFirst);
  EXPECT_EQ(circle->Get_pg_type(), DEF_NODE_CIRCLE);
  EXPECT_EQ(Text(circle->Get_id()), "c1");
  EXPECT_EQ(circle->Get_r(), 10.0f) << "the radius comes first";
  EXPECT_EQ(circle->Get_cx(), 50.0f);
  EXPECT_EQ(circle->Get_cy(), 60.5f);

  // Every call stops short: the line has no coordinates, the text lacks its eighth argument and
  // the use its type. Three requests in call order are still expected, with defaults in the gaps.
  EXPECT_EQ(JsRun("CreateLine('MAIN', 'o', 'l1'); CreateText('main', 'o', 't1', 1, 'x', 3);"
                  "CreateUse('main', 'o', 'u1', 5, 6, 'pump')"),
            std::vector<std::string>{});
  // Replaces the first batch, so the circle pointer must not be used from here on.
  requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  auto *line = static_cast<CSvgNodeLine *>(requests[0]->pFirst);
  EXPECT_EQ(line->Get_pg_type(), DEF_NODE_LINE);
  EXPECT_EQ(Text(line->Get_id()), "l1");
  for (const float value : {line->Get_x1(), line->Get_y1(), line->Get_x2(), line->Get_y2()})
    EXPECT_EQ(value, 0.0f) << "missing numbers read 0";
  auto *text = static_cast<CSvgNodeText *>(requests[1]->pFirst);
  EXPECT_EQ(text->Get_pg_type(), DEF_NODE_TEXT);
  EXPECT_EQ(text->Get_x(), 1.0f);
  EXPECT_EQ(text->Get_text(), CString(u"undefined")) << "a missing text reads \"undefined\"";
  auto *use = static_cast<CSvgNodeUse *>(requests[2]->pFirst);
  EXPECT_EQ(qm::ToUtf8(use->Get_href()), "pump");
  EXPECT_EQ(Text(use->Get_type()), "undefined");

  // A missing page name looks for a page called "undefined"; 3D creators do not exist.
  EXPECT_EQ(JsRun("CreateRect(); CreateRect('main.svg', 'o', 'r', 1, 2, 3, 4, 0, 0)"),
            std::vector<std::string>{});
  // In JavaScript typeof accepts a name that was never declared, so the absence can be tested
  // without an exception.
  EXPECT_EQ(JsValue("typeof Create3DBox + ' ' + typeof Create3DCone"), "undefined undefined");
  EXPECT_TRUE(Requests().empty());
}

} // namespace
