/*
 * Checks the defaults of a fresh descriptor and what each text field does with text beyond its
 * capacity.
 */
#include "sdk/core/VariableStruct.h"

#include "platform/String.h"

#include <gtest/gtest.h>

namespace {

TEST(VariableStruct, StartsEmpty) {
  const VariableStruct descriptor;
  EXPECT_EQ(CString(descriptor.name), u"");
  EXPECT_EQ(descriptor.type, -1);
  EXPECT_EQ(descriptor.pValue, nullptr);
  EXPECT_EQ(CString(descriptor.value), u"N/A");
  EXPECT_EQ(descriptor.count, 0);
  EXPECT_EQ(CString(descriptor.dimension), u"");
  EXPECT_EQ(descriptor.pStructItem, nullptr);
  EXPECT_EQ(descriptor.pMemberItem, nullptr);
  EXPECT_EQ(descriptor.size, 0);
}

TEST(VariableStruct, TextFieldsKeepTheirLimits) {
  VariableStruct descriptor;
  const CString fits(u'x', 2047);
  descriptor.SetValueText(fits);
  EXPECT_EQ(CString(descriptor.value), fits);
  // One unit too many beside the terminator, so the notice replaces the whole text rather than a
  // cut copy being kept.
  descriptor.SetValueText(CString(u'x', 2048));
  EXPECT_EQ(CString(descriptor.value), u"Value Data Too Long");
  descriptor.SetNameText(CString(u'n', 80));
  EXPECT_EQ(CString(descriptor.name), CString(u'n', 63));
  EXPECT_TRUE(descriptor.SetDimensionText(u"[3][4]"));
  EXPECT_EQ(CString(descriptor.dimension), u"[3][4]");
  // The field still holds "[3][4]" at this point, so the empty text found afterwards shows that a
  // refusal clears it.
  EXPECT_FALSE(descriptor.SetDimensionText(CString(u'1', 1024)));
  EXPECT_EQ(CString(descriptor.dimension), u"");
}

} // namespace
