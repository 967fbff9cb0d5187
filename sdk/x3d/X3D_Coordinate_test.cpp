/*
 * Checks that the point text survives unchanged while the floats hold whole points only, through
 * setting, saving, reading back from XML, releasing and cloning.
 */
#include "sdk/x3d/X3D_Coordinate.h"

#include "platform/Xml.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

static_assert(!std::is_copy_constructible_v<CX3D_Coordinate>);
static_assert(!std::is_copy_assignable_v<CX3D_Coordinate>);

// Copies the floats out so they can be compared as a list; the null pointer of an empty node
// becomes an empty list.
std::vector<float> Vertices(CX3D_Coordinate &node) {
  const float *data = node.GetVertics();
  return data != nullptr ? std::vector<float>(data, data + node.GetVerticsCount())
                         : std::vector<float>();
}

TEST(X3DCoordinate, NewCoordinateSavesAnEmptyPoint) {
  CX3D_Coordinate node;
  EXPECT_EQ(node.Get_pg_type(), 28);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"Coordinate");
  EXPECT_EQ(node.GetVertics(), nullptr);
  EXPECT_EQ(node.GetVerticsCount(), 0);
  EXPECT_EQ(SavedX3DText(node, u"\t"), u"\t\tpoint=\"\"\n");
}

TEST(X3DCoordinate, AttributeTable) {
  using Row = X3DAttributeRow<CX3D_Coordinate>;
  CheckX3DAttributeTable<CX3D_Coordinate>({
      // The incomplete last point is dropped from the floats but kept in the text.
      Row{u"point", u"1 2 3, 4 5 6, 7 8",
          [](auto &n) {
            EXPECT_EQ(Vertices(n), (std::vector<float>{1, 2, 3, 4, 5, 6}));
          },
          nullptr, 4, u"1 2 3, 4 5 6, 7 8", u"point=\"1 2 3, 4 5 6, 7 8\"", true},
      Row{u"point", u"\t1\n2\t3\n", [](auto &n) { EXPECT_EQ(n.GetVerticsCount(), 3); }, nullptr, 4,
          u"\t1\n2\t3\n", u"point=\"&#9;1&#10;2&#9;3&#10;\"", true},
      // A carriage return separates nothing: "1\r2" reads as 1.
      Row{u"point", u"1\r2 3 4",
          [](auto &n) {
            EXPECT_EQ(Vertices(n), (std::vector<float>{1, 3, 4}));
          },
          nullptr, 4, u"1\r2 3 4", u"point=\"1&#13;2 3 4\"", true},
      Row{u"point", u"a,,0.5 x",
          [](auto &n) {
            // The empty piece between the two commas is skipped, while "a" and "x" each count as a
            // number and read as 0, which makes one full point.
            EXPECT_EQ(Vertices(n), (std::vector<float>{0, 0.5f, 0}));
          },
          nullptr, 4, u"a,,0.5 x", u"point=\"a,,0.5 x\"", true},
  });
}

TEST(X3DCoordinate, PointTextWithLineBreaksReadsBackUnchanged) {
  CX3D_Coordinate node;
  node.Set_point(u"0 0 0\n\t1 1 1\r\n");
  const std::u16string saved = SavedX3DText(node);
  qm::XmlDocument xml;
  // An XML parser turns raw tabs and line breaks in an attribute into spaces, so the text comes
  // back intact only because they are saved as character references such as &#10;.
  ASSERT_EQ(xml.LoadText(u"<Coordinate " + CString(std::u16string_view(saved)) + u"/>"),
            qm::XmlLoadStatus::Ok);
  CX3D_Coordinate read;
  read.SetAttribute(u"point", qm::FromUtf8(xml.Root().attribute("point").value()));
  EXPECT_EQ(std::u16string(read.Get_point()), u"0 0 0\n\t1 1 1\r\n");
  // The carriage return after the last 1 does not spoil the number, so both points are complete.
  EXPECT_EQ(read.GetVerticsCount(), 6);
}

TEST(X3DCoordinate, RemoveKeepsTheTextAndCloneRebuildsFromIt) {
  CX3D_Coordinate source;
  source.Set_point(u"0 0 0 1 1 1");
  // Releasing the source's floats first proves that the clone's come from the text.
  source.RemoveVertics();
  EXPECT_EQ(source.GetVertics(), nullptr);
  EXPECT_EQ(source.GetVerticsCount(), 0);
  EXPECT_EQ(std::u16string(source.Get_point()), u"0 0 0 1 1 1");
  CX3D_Coordinate clone;
  clone.Clone(&source);
  EXPECT_EQ(Vertices(clone), (std::vector<float>{0, 0, 0, 1, 1, 1}));
  // Passes the node its own text buffer, the case for which Set_point copies before it parses; the
  // released floats are back afterwards.
  source.Set_point(source.Get_point());
  EXPECT_EQ(source.GetVerticsCount(), 6);
}

} // namespace
