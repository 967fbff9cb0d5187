/*
 * Checks that a scene saves only what differs from its defaults, and that its own lines come after
 * those of its base class.
 */
#include "sdk/x3d/X3D_Scene.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Scene>;

TEST(X3DScene, NewSceneSavesNothing) {
  CX3D_Scene scene;
  EXPECT_EQ(scene.Get_pg_type(), 6);
  EXPECT_EQ(std::u16string(scene.Get_pg_nodename()), u"Scene");
  EXPECT_EQ(std::u16string(scene.Get_pickMode()), u"idBuf");
  EXPECT_EQ(SavedX3DText(scene, u"\t"), u"");
}

TEST(X3DScene, AttributeTable) {
  // An empty pickMode gives a line, while "idBuf" gives none. The shadowObjectIdMapping row shows
  // escaping: the answer keeps "a<b" while the saved line holds the entity.
  CheckX3DAttributeTable<CX3D_Scene>({
      Row{u"doPickPass", u"False", [](auto &n) { EXPECT_FALSE(n.Get_doPickPass()); }, nullptr, 3,
          u"false", u"doPickPass=\"false\"", true},
      Row{u"doPickPass", u"true", nullptr, nullptr, 3, u"true", nullptr, true},
      Row{u"pickMode", u"idBuf", nullptr, nullptr, 4, u"idBuf", nullptr, true},
      Row{u"pickMode", u"", nullptr, nullptr, 4, u"", u"pickMode=\"\"", true},
      Row{u"pickMode", u"box", nullptr, nullptr, 4, u"box", u"pickMode=\"box\"", true},
      Row{u"shadowObjectIdMapping", u"a<b", nullptr, nullptr, 4, u"a<b",
          u"shadowObjectIdMapping=\"a&lt;b\"", true},
      Row{u"render", u"false", nullptr, nullptr, 3, u"false", u"render=\"false\"", true},
  });
}

// The attributes are set in the reverse of the saved order, so the expected text shows that the
// order comes from the save code and not from the calls.
TEST(X3DScene, LinesFollowTheBoundedObjectLines) {
  CX3D_Scene scene;
  scene.SetAttribute(u"shadowObjectIdMapping", u"m");
  scene.SetAttribute(u"pickMode", u"idBuf2");
  // "no" reads as false, which is saved in the normal form "false".
  scene.SetAttribute(u"doPickPass", u"no");
  scene.SetAttribute(u"bboxCenter", u"1 0 0");
  EXPECT_EQ(SavedX3DText(scene), u"\tbboxCenter=\"1.000000,0.000000,0.000000\"\n"
                                 u"\tdoPickPass=\"false\"\n\tpickMode=\"idBuf2\"\n"
                                 u"\tshadowObjectIdMapping=\"m\"\n");
}

} // namespace
