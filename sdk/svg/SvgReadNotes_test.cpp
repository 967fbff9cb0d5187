/*
 * Checks that CSvgReadNotes hands gradient paints over once and in order, joins transform ids into
 * one text, and shares ownership of the style sheet until another takes its place.
 */
#include "sdk/svg/SvgReadNotes.h"

#include "sdk/svg/SvgForeignSheet.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace {

TEST(SvgReadNotes, GradientPaintsAreHandedOverOnceInOrder) {
  CSvgReadNotes notes;
  // These addresses are never dereferenced: the notes store and return the pointers, so two
  // made-up values are enough to tell the shapes apart.
  auto *first = reinterpret_cast<CSvgNodeGbase *>(0x10);
  auto *second = reinterpret_cast<CSvgNodeGbase *>(0x20);
  notes.NoteGradientPaint(first, u"g1", false, false);
  notes.NoteGradientPaint(second, u"g2", true, true);
  // The first shape is noted again, for its stroke; its two notes must stay separate instead of
  // being merged by shape.
  notes.NoteGradientPaint(first, u"g3", true, false);
  const std::vector<CSvgReadNotes::GradientPaint> taken = notes.TakeGradientPaints();
  ASSERT_EQ(taken.size(), 3u);
  struct Expected {
    CSvgNodeGbase *shape;
    const char16_t *id;
    bool stroke;
    bool fallback;
  };
  const Expected expected[] = {
      {first, u"g1", false, false}, {second, u"g2", true, true}, {first, u"g3", true, false}};
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].shape, expected[i].shape);
    EXPECT_EQ(taken[i].id, expected[i].id);
    EXPECT_EQ(taken[i].stroke, expected[i].stroke);
    EXPECT_EQ(taken[i].fallback, expected[i].fallback);
  }
  // The first take left an empty list behind, so a second one finds nothing.
  EXPECT_TRUE(notes.TakeGradientPaints().empty());
}

TEST(SvgReadNotes, InexactTransformsAreListedUntilCleared) {
  struct Case {
    std::vector<const char16_t *> ids;
    const char16_t *list;
  };
  for (const Case &c : {Case{{}, u""}, Case{{u"a"}, u"a"}, Case{{u"a", u"b", u"c"}, u"a, b, c"},
                        // A node without id adds nothing to the text, yet it was noted.
                        Case{{u""}, u""}, Case{{u"", u"b"}, u"b"}}) {
    SCOPED_TRACE(c.ids.size());
    CSvgReadNotes notes;
    for (const char16_t *id : c.ids)
      notes.NoteInexactTransform(id);
    // The flag counts notes, not text: the case with one empty id has an empty list and still
    // answers true.
    EXPECT_EQ(notes.HasInexactTransforms(), !c.ids.empty());
    EXPECT_EQ(notes.InexactTransformList(), c.list);
    notes.ClearInexactTransforms();
    EXPECT_FALSE(notes.HasInexactTransforms());
    EXPECT_EQ(notes.InexactTransformList(), CString());
  }
}

TEST(SvgReadNotes, TheSheetIsHeldUntilReplaced) {
  CSvgReadNotes notes;
  EXPECT_EQ(notes.GetSheet(), nullptr);
  auto sheet = std::make_shared<ForeignStyleSheet>();
  sheet->Add(u"rect { fill: red }");
  notes.SetSheet(sheet);
  EXPECT_EQ(notes.GetSheet(), sheet.get());
  // A weak pointer watches the sheet without owning it, so once the local pointer is reset the
  // notes are its one owner.
  const std::weak_ptr<ForeignStyleSheet> held = sheet;
  sheet.reset();
  // The notes keep the sheet alive while the read goes on.
  ASSERT_FALSE(held.expired());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<rect/>"));
  const auto fill = notes.GetSheet()->Value(doc.first_child(), u"fill");
  ASSERT_TRUE(fill.has_value());
  EXPECT_EQ(fill->value, CString(u"red"));
  // Replacing the sheet with null drops that last owner, which destroys the sheet.
  notes.SetSheet(nullptr);
  EXPECT_EQ(notes.GetSheet(), nullptr);
  EXPECT_TRUE(held.expired());
}

} // namespace
