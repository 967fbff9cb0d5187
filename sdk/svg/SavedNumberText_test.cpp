#include "sdk/svg/SavedNumberText.h"

#include "platform/String.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Whatever the pattern, the text is the general formatter's: the printed patterns for finite
// values, the formatter itself for the rest.
TEST(SavedNumberText, IsTheTextOfTheGeneralFormatter) {
  const char16_t *const patterns[] = {u"%g",    u"%f",   u"%4.2f", u"%4.1f", u"%.0f",
                                      u"%8.3g", u"%.3f", u"%d",    u"%e",    u"x%g"};
  const float values[] = {0.0f,         -0.0f,
                          0.5f,         1.0f,
                          0.125f,       2.5f,
                          -3.75f,       1920.0f,
                          0.1f,         1e-7f,
                          1e20f,        -1e9f,
                          123456.789f,  std::numeric_limits<float>::infinity(),
                          std::nanf("")};
  for (const char16_t *pattern : patterns)
    for (const float value : values) {
      CString expected;
      expected.Format(pattern, value);
      EXPECT_EQ(SavedNumberText(pattern, value), expected.View())
          << qm::Utf16ToUtf8(pattern) << " " << value;
    }
}

} // namespace
