/*
 * Checks that a normal list keeps its text exactly as given, parses one float per number, and can
 * drop the floats without losing the text.
 */
#include "sdk/x3d/X3D_Normal.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// The class deletes copying, so duplicates have to go through Clone; these lines fail the build if
// that changes.
static_assert(!std::is_copy_constructible_v<CX3D_Normal>);
static_assert(!std::is_copy_assignable_v<CX3D_Normal>);

TEST(X3DNormal, NewNormalSavesAnEmptyVector) {
  CX3D_Normal node;
  EXPECT_EQ(node.Get_pg_type(), 31);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"Normal");
  EXPECT_EQ(node.GetVectors(), nullptr);
  EXPECT_EQ(SavedX3DText(node, u"\t"), u"\t\tvector=\"\"\n");
}

TEST(X3DNormal, AttributeTable) {
  using Row = X3DAttributeRow<CX3D_Normal>;
  CheckX3DAttributeTable<CX3D_Normal>({
      Row{u"vector", u"0 0 1 0 1",
          [](auto &n) {
            // Stops before the pointer range below is built from five elements. Five is not a
            // multiple of three, which shows that incomplete triples are kept.
            ASSERT_EQ(n.GetVectorsCount(), 5);
            EXPECT_EQ(std::vector<float>(n.GetVectors(), n.GetVectors() + 5),
                      (std::vector<float>{0, 0, 1, 0, 1}));
          },
          nullptr, 4, u"0 0 1 0 1", u"vector=\"0 0 1 0 1\"", true},
      Row{u"vector", u"", [](auto &n) { EXPECT_EQ(n.GetVectorsCount(), 0); }, nullptr, 4, u"",
          nullptr, true},
  });
}

TEST(X3DNormal, RemoveKeepsTheText) {
  CX3D_Normal node;
  node.Set_vector(u"1,2");
  node.RemoveVectors();
  EXPECT_EQ(node.GetVectorsCount(), 0);
  EXPECT_EQ(std::u16string(node.Get_vector()), u"1,2");
}

} // namespace
