/*
 * Checks how the attributes of a gradient are kept as text, from reading to saving and inheriting.
 * The helper Read fills an object from pairs of name and text, and the tests look at it through
 * Find, SavedText, InheritFrom and ReferencedId. Two tests run a table of cases and make a new
 * object for each row.
 */
#include "sdk/svg/SvgGradientAttributes.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A refused name fails the calling test, so a misspelt name in a test's data shows here. The check
// is an EXPECT because an ASSERT needs a function returning void.
SvgGradientAttributes
Read(std::initializer_list<std::pair<const char16_t *, const char16_t *>> items) {
  SvgGradientAttributes attributes;
  for (const auto &[name, text] : items)
    EXPECT_TRUE(attributes.Read(name, text)) << qm::ToUtf8(name);
  return attributes;
}

} // namespace

TEST(SvgGradientAttributes, KeepsOnlyAGradientsAttributes) {
  SvgGradientAttributes attributes;
  EXPECT_FALSE(attributes.Read(u"fill", u"red"));
  EXPECT_FALSE(attributes.Read(u"X1", u"1"));
  EXPECT_TRUE(attributes.Read(u"x1", u"0.5"));
  // The second read of a name replaces the first text: 25% is found below, not 0.5.
  EXPECT_TRUE(attributes.Read(u"x1", u"25%"));
  ASSERT_NE(attributes.Find(u"x1"), nullptr);
  EXPECT_EQ(qm::ToUtf8(*attributes.Find(u"x1")), "25%");
  EXPECT_EQ(attributes.Find(u"fill"), nullptr);
  EXPECT_EQ(attributes.Find(u"y1"), nullptr);
}

TEST(SvgGradientAttributes, SavesInOneOrderEscaped) {
  // Given in an order other than the saved one, so the result cannot just follow the order of
  // reading.
  const SvgGradientAttributes attributes = Read({{u"spreadMethod", u"reflect"},
                                                 {u"x2", u"1"},
                                                 {u"gradientTransform", u"rotate(45)\"<&"},
                                                 {u"x1", u"0"}});
  EXPECT_EQ(qm::ToUtf8(attributes.SavedText()),
            " x1=\"0\" x2=\"1\" gradientTransform=\"rotate(45)&quot;&lt;&amp;\" "
            "spreadMethod=\"reflect\"");
  EXPECT_EQ(qm::ToUtf8(SvgGradientAttributes().SavedText()), "");
}

TEST(SvgGradientAttributes, InheritsWhatItLeavesOut) {
  const SvgGradientAttributes referenced = Read({{u"x1", u"0.1"},
                                                 {u"r", u"0.3"},
                                                 {u"gradientUnits", u"userSpaceOnUse"},
                                                 {u"spreadMethod", u"repeat"},
                                                 {u"href", u"#further"}});
  const struct {
    bool sameKind;
    const char16_t *name;
    const char *expected; // null: still not given
  } cases[] = {
      {true, u"x1", "0.9"},   // given here: kept
      {true, u"r", "0.3"},    // geometry from the same kind
      {false, u"r", nullptr}, // but not from the other kind
      {false, u"gradientUnits", "userSpaceOnUse"},
      {false, u"spreadMethod", "repeat"},
      {true, u"href", nullptr}, // the reference is never taken over
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.name) + (c.sameKind ? " same kind" : " other kind"));
    // Made anew for each row, since InheritFrom changes it.
    SvgGradientAttributes own = Read({{u"x1", u"0.9"}});
    own.InheritFrom(referenced, c.sameKind);
    const CString *found = own.Find(c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(qm::ToUtf8(*found), c.expected);
    }
  }
}

TEST(SvgGradientAttributes, ReferencedIdComesFromHrefBeforeXlink) {
  const struct {
    const char16_t *href;
    const char16_t *xlink;
    const char *id;
  } cases[] = {
      {u"#a", nullptr, "a"},         {nullptr, u"#b", "b"}, {u"#a", u"#b", "a"},
      {u" #a ", nullptr, "a"},       {u"a", nullptr, ""},   {nullptr, nullptr, ""},
      {u"other.svg#a", nullptr, ""},
  };
  for (const auto &c : cases) {
    SvgGradientAttributes attributes;
    if (c.href != nullptr)
      attributes.Read(u"href", c.href);
    if (c.xlink != nullptr)
      attributes.Read(u"xlink:href", c.xlink);
    // Blanks around the reference are dropped, so " #a " gives a. Without a leading # the id is
    // empty, which also covers other.svg#a, a reference into another file.
    EXPECT_EQ(qm::ToUtf8(attributes.ReferencedId()), c.id);
  }
}
