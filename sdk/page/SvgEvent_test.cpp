/*
 * Checks that the event names map both ways, from kind to attribute and handler and back, and that
 * near misses map to nothing.
 */
#include "sdk/page/SvgEvent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SvgEvent, EachEventIsNamedOnceAsAttributeAndHandler) {
  std::set<std::u16string_view> attributes;
  for (int i = 0; i < kEventCount; ++i) {
    const auto kind = SvgEventKind(i);
    SCOPED_TRACE(i);
    // The insert fails on a repeated name, so two kinds sharing an attribute are caught here.
    EXPECT_TRUE(attributes.insert(EventAttribute(kind)).second);
    // The handler is the attribute name behind an underscore.
    EXPECT_EQ(std::u16string(EventFunction(kind)), u"_" + std::u16string(EventAttribute(kind)));
    EXPECT_EQ(EventOfAttribute(EventAttribute(kind)), kind);
    EXPECT_EQ(EventOfFunction(EventFunction(kind)), kind);
  }
  // Pins the number itself, since the loop follows kEventCount.
  EXPECT_EQ(attributes.size(), 13U);
  EXPECT_EQ(EventAttribute(kOnClick), u"onclick");
  EXPECT_EQ(EventAttribute(kOnMouseWheel), u"onmousewheel");
}

TEST(SvgEvent, OtherNamesAreNoEvent) {
  EXPECT_EQ(EventOfFunction(nullptr), std::nullopt);
  // The lookup is exact: a missing underscore, another case or a trailing space is enough to fail.
  for (const char16_t *name : {u"", u"_", u"onclick", u"_onClick", u"_onclick ", u"_onfocus"})
    EXPECT_EQ(EventOfFunction(name), std::nullopt) << std::u16string(name).size();
  for (std::u16string_view name : {u"", u"_onclick", u"ONCLICK", u"onkeydown"})
    EXPECT_EQ(EventOfAttribute(name), std::nullopt);
}

} // namespace
