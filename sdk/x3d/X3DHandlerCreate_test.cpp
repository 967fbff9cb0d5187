/*
 * Builds each kind of object on a test page and checks it through the tree links, the page's
 * look-ups and the id map, so a builder that leaves these out of step fails. One helper checks the
 * structure shared by the objects that have a Shape; the tests add the values, the handling of ids
 * and parents, and the reports made when a builder has no parent to use. The helper expects the
 * newest object to be the last child, so it has to run right after each builder.
 */
#include "sdk/x3d/X3DHandler.h"

#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Contour.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Transform.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class X3DCreateTest : public X3DPageTest {
protected:
  // googletest makes a new fixture for each test, so objects built by one test are not on the page
  // of the next.
  X3DTestPage page{&project};
};

// The structure every Transform builder makes around its geometry node.
void ExpectObject(X3DTestPage &page, CX3DNodeBase *geometry, CX3DNodeBase *parent,
                  const CString &id) {
  // A failed ASSERT leaves only this helper; the calling test goes on with its next line. The
  // checks climb from the geometry, because that is what the builders return.
  ASSERT_NE(geometry, nullptr);
  CX3DNodeBase *shape = geometry->GetParent();
  ASSERT_EQ(shape->Get_pg_type(), DEF_X3D_SHAPE);
  EXPECT_EQ(CString(shape->Get_id()), id);
  CX3DNodeBase *transform = shape->GetParent();
  ASSERT_EQ(transform->Get_pg_type(), DEF_X3D_TRANSFORM);
  EXPECT_EQ(transform->GetParent(), parent);
  EXPECT_EQ(page.GetChildTailNode(parent), transform) << "appended last";
  CX3DNodeBase *appearance = shape->GetFirstChild();
  ASSERT_EQ(appearance->Get_pg_type(), DEF_X3D_APPEARANCE);
  // Fixes the order of the Shape's children: the Appearance first, the geometry right after it.
  EXPECT_EQ(appearance->GetNextSibling(), geometry);
  // The same nodes are now sought through the page's look-ups, which have to agree with the child
  // links.
  EXPECT_EQ(page.GetAppearanceFromShape(shape), appearance);
  EXPECT_EQ(page.GetGeometryFromShape(shape), geometry);
  EXPECT_EQ(page.GetMaterialFromAppearance(appearance), appearance->GetFirstChild());
  // The id leads to the Shape, not to the geometry returned or the Transform on top.
  EXPECT_EQ(page.GetObjectFromMapList(id), shape);
}

// Neighbouring arguments mostly differ, such as sizes 10 and 20 with subdivisions 4 and 5, so that
// a swapped pair would show up in the values read back.
TEST_F(X3DCreateTest, EachBuilderMakesItsObjectWithItsValues) {
  const float position[] = {1, 2, 3};
  const float second[] = {4, 5, 6};
  CX3DNodeBase *scene = page.Scene();

  auto *box = static_cast<CX3D_Box *>(page.Create_Box(nullptr, u"box", 1, 2, 3, position));
  ExpectObject(page, box, scene, u"box");
  EXPECT_EQ(box->Get_size()[2], 3.0f);
  // Two steps up: geometry to Shape, Shape to Transform. Index 1 of {1, 2, 3} is 2.
  EXPECT_EQ(static_cast<CX3D_Transform *>(box->GetParent()->GetParent())->Get_translation()[1],
            2.0f);

  auto *cone =
      static_cast<CX3D_Cone *>(page.Create_Cone(nullptr, u"cone", 2, 3, 16, position, second));
  ExpectObject(page, cone, scene, u"cone");
  EXPECT_EQ(cone->Get_bottomRadius(), 2.0f);
  EXPECT_EQ(cone->Get_subdivision(), 16.0f);
  // Place sets {1, 2, 3} and then {4, 5, 6}, so index 0 ends at 4.
  EXPECT_EQ(static_cast<CX3D_Transform *>(cone->GetParent()->GetParent())->Get_translation()[0],
            4.0f)
      << "the second position wins";

  auto *cylinder = static_cast<CX3D_Cylinder *>(page.Create_Cylinder(nullptr, u"cyl", 4, 1, 8));
  ExpectObject(page, cylinder, scene, u"cyl");
  EXPECT_EQ(cylinder->Get_height(), 4.0f);
  EXPECT_EQ(cylinder->Get_radius(), 1.0f);

  auto *sphere = static_cast<CX3D_Sphere *>(page.Create_Sphere(nullptr, u"sph", 5, 12));
  ExpectObject(page, sphere, scene, u"sph");
  // Create_Sphere takes one subdivision and passes it twice, so 12 stands at both indices.
  EXPECT_EQ(sphere->Get_subdivision()[0], 12.0f);
  EXPECT_EQ(sphere->Get_subdivision()[1], 12.0f);

  CX3DNodeBase *lines = page.Create_LineSet(nullptr, u"lines", u"0 0 0, 1 1 1");
  ExpectObject(page, lines, scene, u"lines");
  auto *coordinate = static_cast<CX3D_Coordinate *>(page.GetCoordinateFromLineSet(lines));
  ASSERT_NE(coordinate, nullptr);
  EXPECT_EQ(coordinate->GetParent(), lines);

  CX3DNodeBase *faces = page.Create_FaceSet(nullptr, u"faces", u"0 0 0, 1 0 0, 0 1 0", u"0 1 2");
  ExpectObject(page, faces, scene, u"faces");
  EXPECT_EQ(page.GetCoordinateFromIndexedFaceSet(faces)->GetParent(), faces);

  auto *text = static_cast<CX3D_Text *>(page.Create_Text(nullptr, u"text", u"hi", u"BOLD", 3));
  ExpectObject(page, text, scene, u"text");
  EXPECT_EQ(text->Get_string(), u"hi");
  // Tests the binding and not just the link: a FontStyle added as a child without
  // UpdateNodeAttribute would not be put in this slot.
  ASSERT_NE(text->Get_fontStyle(), nullptr);
  EXPECT_EQ(CString(text->Get_fontStyle()->Get_style()), u"BOLD");
  EXPECT_EQ(text->Get_fontStyle()->Get_size(), 3.0f);

  auto *terrain =
      static_cast<CX3D_Terrain *>(page.Create_Terrain(nullptr, u"terrain", 10, 20, 4, 5));
  ExpectObject(page, terrain, scene, u"terrain");
  EXPECT_EQ(terrain->Get_size()[1], 20.0f);
  EXPECT_EQ(terrain->Get_subdivision()[1], 5.0f);

  auto *contour =
      static_cast<CX3D_Contour *>(page.Create_Contour3D(nullptr, u"contour", 10, 20, 3, 4, 5));
  ExpectObject(page, contour, scene, u"contour");
  // The last of the three subdivisions 3, 4, 5, which shows that all three are passed in order.
  EXPECT_EQ(contour->Get_subdivision()[2], 5.0f);

  auto *chart =
      static_cast<CX3D_ScatterChart *>(page.Create_ScatterChart3D(nullptr, u"chart", 7, 8));
  ExpectObject(page, chart, scene, u"chart");
  EXPECT_EQ(chart->Get_size()[0], 7.0f);
  CX3DNodeBase *series = page.Create_Series(chart, u"s1");
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->GetParent(), chart);
  EXPECT_EQ(page.GetObjectFromMapList(u"s1"), nullptr) << "a series enters no map";

  auto *inlined = static_cast<CX3D_Inline *>(page.Create_Inline(nullptr, u"in", u"a.x3d"));
  ASSERT_NE(inlined, nullptr);
  // One step up reaches the Transform, where the other objects need two, as an Inline has no Shape
  // around it.
  EXPECT_EQ(inlined->GetParent()->Get_pg_type(), DEF_X3D_TRANSFORM);
  EXPECT_EQ(CString(inlined->Get_url()), u"a.x3d");
  EXPECT_EQ(page.GetObjectFromMapList(u"in"), inlined);
  EXPECT_EQ(inlined->GetFirstChild(), nullptr) << "its file is not read here";
  ExpectTreeConsistent(page, {u"box", u"cone", u"text", u"in"});
}

// An empty id is replaced by a generated one, and a taken id is reported without stopping the
// build.
TEST_F(X3DCreateTest, EmptyIdsAreMadeAndTakenIdsStillBuild) {
  CX3DNodeBase *box = page.Create_Box(nullptr, u"", 1, 1, 1);
  ASSERT_NE(box, nullptr);
  // The generated id is not returned by the builder, so it is read back from the Shape above the
  // box.
  const CString id(box->GetParent()->Get_id());
  EXPECT_EQ(id.Left(3), u"ID_");
  EXPECT_EQ(page.GetObjectFromMapList(id), box->GetParent());

  CX3DNodeBase *first = page.Create_Sphere(nullptr, u"same", 1, 8);
  CX3DNodeBase *second = page.Create_Sphere(nullptr, u"same", 2, 8);
  ASSERT_NE(second, nullptr);
  // The report comes from entering the second Shape in the map, the last step of BuildShape. By
  // then the object is linked, so second is not null and the map still names the first.
  EXPECT_EQ(Reports().back(), "error : Exist Object Id ; same");
  EXPECT_EQ(page.GetObjectFromMapList(u"same"), first->GetParent());

  // A parent given is used even when it is not a Scene.
  CX3DNodeBase *holder = page.Add(page.Scene(), DEF_X3D_BILLBOARD);
  CX3DNodeBase *under = page.Create_Box(holder, u"under", 1, 1, 1);
  // Three steps up: the Shape, the Transform, then the parent that was given.
  EXPECT_EQ(under->GetParent()->GetParent()->GetParent(), holder);
}

TEST_F(X3DCreateTest, WithoutASceneEachBuilderReportsItsFailure) {
  // Takes away the Scene that a null parent falls back to, so the builders have nowhere to link
  // their nodes. Create_Series fails for another reason: it needs a chart and does not look for a
  // Scene.
  page.DeleteObjectOnlyChild(page.GetRootObject());
  struct Row {
    std::function<CX3DNodeBase *()> build;
    const char *report;
  };
  // The builders differ in their parameters, so each call is wrapped in a lambda of one common
  // type. Box, cone, cylinder and sphere share one text, as do terrain, contour and scatter chart.
  const std::vector<Row> rows = {
      {[&] { return page.Create_Box(nullptr, u"a", 1, 1, 1); },
       "error : could not create box object."},
      {[&] { return page.Create_Cone(nullptr, u"a", 1, 1, 1); },
       "error : could not create box object."},
      {[&] { return page.Create_Cylinder(nullptr, u"a", 1, 1, 1); },
       "error : could not create box object."},
      {[&] { return page.Create_Sphere(nullptr, u"a", 1, 1); },
       "error : could not create box object."},
      {[&] { return page.Create_LineSet(nullptr, u"a", u"0 0 0"); },
       "error : could not create LineSet object."},
      {[&] { return page.Create_FaceSet(nullptr, u"a", u"0 0 0", u"0"); },
       "error : could not create FaceSet object."},
      {[&] { return page.Create_Text(nullptr, u"a", u"t", u"", 1); },
       "error : could not create Text object."},
      {[&] { return page.Create_Terrain(nullptr, u"a", 1, 1, 1, 1); },
       "error : could not create Terrain object."},
      {[&] { return page.Create_Contour3D(nullptr, u"a", 1, 1, 1, 1, 1); },
       "error : could not create Terrain object."},
      {[&] { return page.Create_ScatterChart3D(nullptr, u"a", 1, 1); },
       "error : could not create Terrain object."},
      {[&] { return page.Create_Inline(nullptr, u"a", u"x.x3d"); },
       "error : could not create inline object."},
      {[&] { return page.Create_Series(nullptr, u"a"); },
       "error : 3d series node need parent node."},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.report);
    EXPECT_EQ(row.build(), nullptr);
    EXPECT_EQ(Reports().back(), row.report);
  }
  // Checked once after all the rows: a builder that linked a node under the root or entered "a"
  // before giving up would show here.
  EXPECT_EQ(page.GetRootObject()->GetFirstChild(), nullptr) << "nothing was added";
  EXPECT_EQ(page.GetObjectFromMapList(u"a"), nullptr);
}

} // namespace
