/*
 * Checks the index lists of a face set from both sides: the text that is read back and saved, and
 * the array parsed from it. The tests cover an empty list, the stored form of special and
 * unreadable indices, and the independence of a clone from its source.
 */
#include "sdk/x3d/X3D_IndexedFaceSet.h"

#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Normal.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Stops the build if the node becomes copyable: copies are to be made with Clone, which parses new
// arrays.
static_assert(!std::is_copy_constructible_v<CX3D_IndexedFaceSet>);
static_assert(!std::is_copy_assignable_v<CX3D_IndexedFaceSet>);

// Copies an index array into a vector so that lists compare by content; the null that the getters
// answer for an empty array becomes an empty vector.
std::vector<std::uint32_t> Indices(std::uint32_t *data, int count) {
  return data != nullptr ? std::vector<std::uint32_t>(data, data + count)
                         : std::vector<std::uint32_t>();
}

TEST(X3DIndexedFaceSet, NewFaceSetSavesNothing) {
  CX3D_IndexedFaceSet faces;
  EXPECT_EQ(faces.Get_pg_type(), 30);
  EXPECT_EQ(std::u16string(faces.Get_pg_nodename()), u"IndexedFaceSet");
  EXPECT_EQ(SavedX3DText(faces, u"\t"), u"");
  // Setting an empty text leaves the node as if it had never been set: nothing is saved, and the
  // array getter answers null.
  faces.SetAttribute(u"coordIndex", u"");
  EXPECT_EQ(SavedX3DText(faces, u"\t"), u"");
  EXPECT_EQ(faces.GetcoordIndices(), nullptr);
}

TEST(X3DIndexedFaceSet, AttributeTable) {
  using Row = X3DAttributeRow<CX3D_IndexedFaceSet>;
  CheckX3DAttributeTable<CX3D_IndexedFaceSet>({
      Row{u"coordIndex", u"0 1 2 -1 3 4 5 -1",
          [](auto &n) {
            // Each -1 takes a place in the array, so the count is 8 for two triangles, not 6.
            EXPECT_EQ(Indices(n.GetcoordIndices(), n.GetcoordIndicesCount()),
                      (std::vector<std::uint32_t>{0, 1, 2, 999999999, 3, 4, 5, 999999999}));
          },
          nullptr, 4, u"0 1 2 -1 3 4 5 -1", u"coordIndex=\"0 1 2 -1 3 4 5 -1\"", true},
      Row{u"normalIndex", u"2,-2,x",
          [](auto &n) {
            // Only -1 becomes the terminator: -2 wraps to 0xFFFFFFFE, and the unreadable "x" still
            // takes a place, as 0.
            EXPECT_EQ(Indices(n.GetnormalIndices(), n.GetnormalIndicesCount()),
                      (std::vector<std::uint32_t>{2, 0xFFFFFFFEu, 0}));
          },
          nullptr, 4, u"2,-2,x", u"normalIndex=\"2,-2,x\"", true},
      Row{u"ccw", u"false", nullptr, nullptr, 3, u"false", u"ccw=\"false\"", true},
  });
}

TEST(X3DIndexedFaceSet, CloneBuildsItsOwnArraysButNoSlots) {
  CX3D_Coordinate coordinate;
  CX3D_Normal normal;
  CX3D_IndexedFaceSet source;
  source.Set_coordIndex(u"0 1 2 -1");
  source.Set_normalIndex(u"0 0 0 -1");
  source.Set_coord(&coordinate);
  source.Set_normal(&normal);
  CX3D_IndexedFaceSet clone;
  clone.Clone(&source);
  EXPECT_EQ(Indices(clone.GetcoordIndices(), clone.GetcoordIndicesCount()),
            Indices(source.GetcoordIndices(), source.GetcoordIndicesCount()));
  // Equal content at another address shows that the clone does not share the source's array.
  EXPECT_NE(clone.GetcoordIndices(), source.GetcoordIndices());
  EXPECT_EQ(clone.GetnormalIndicesCount(), 4);
  EXPECT_EQ(clone.Get_coord(), nullptr);
  EXPECT_EQ(clone.Get_normal(), nullptr);

  // Releasing the arrays empties both getters, but the text they were parsed from is still there.
  source.RemoveCoordIndices();
  source.RemoveNoramlIndices();
  EXPECT_EQ(source.GetcoordIndicesCount(), 0);
  EXPECT_EQ(source.GetnormalIndices(), nullptr);
  EXPECT_EQ(std::u16string(source.Get_coordIndex()), u"0 1 2 -1");
}

} // namespace
