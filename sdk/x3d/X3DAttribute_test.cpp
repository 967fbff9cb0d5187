/*
 * Checks the text forms of float values against CString's own "%f" formatting, and one written
 * attribute line against its exact UTF-16 text. The expected number texts are built value by value
 * in the test, so a vector is held to the comma-joined form of its components.
 */
#include "sdk/x3d/X3DAttribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Numbers and vectors print as "%f" prints each component.
TEST(X3DAttribute, NumberTextsAreThoseOfPrintf) {
  const float values[] = {0.0f,         -0.0f,
                          0.1f,         1e-7f,
                          -1e-7f,       0.5f,
                          0.2f,         1.0f,
                          -3.0f,        123456789.f,
                          1e20f,        3.4e38f,
                          1.0f / 3.0f,  std::numeric_limits<float>::infinity(),
                          std::nanf("")};
  CString vector;
  for (const float value : values) {
    CString expected;
    expected.Format(u"%f", value);
    EXPECT_EQ(X3DNumberText(value), expected) << value;
    // The comma goes in front of each value but the first, so no text ends in a comma.
    vector.AppendFormat(vector.IsEmpty() ? u"%f" : u",%f", value);
  }
  EXPECT_EQ(X3DVectorText(values, static_cast<int>(std::size(values))), vector);
  EXPECT_EQ(X3DVectorText(values, 0), CString());
  // Longer than the usual vectors: numbers of many digits each.
  const float large[8] = {3.4e38f, -3.4e38f, 1e20f, 3.4e38f, -1e30f, 3.4e38f, 0.5f, -3.4e38f};
  CString longVector;
  for (const float value : large)
    longVector.AppendFormat(longVector.IsEmpty() ? u"%f" : u",%f", value);
  // Guards the sample itself: 3.4e38 alone prints 39 digits, a point and six decimals, 46
  // characters, and the whole text must pass 256.
  ASSERT_GT(longVector.GetLength(), 256);
  EXPECT_EQ(X3DVectorText(large, static_cast<int>(std::size(large))), longVector);
}

TEST(X3DAttribute, WritesEscapedAttributeLines) {
  qm::MemoryWriter file;
  WriteX3DAttribute(&file, u"\t\t", u"description", CString(u"펌프 & <밸브> \"1\"\n"));
  const std::vector<std::uint8_t> &bytes = file.Bytes();
  std::u16string written(bytes.size() / 2, u'\0');
  std::memcpy(written.data(), bytes.data(), written.size() * 2);
  // Three tabs are expected: two from the indent argument and one the writer adds.
  EXPECT_EQ(written, u"\t\t\tdescription=\"펌프 &amp; &lt;밸브&gt; &quot;1&quot;&#10;\"\n");
}

} // namespace
