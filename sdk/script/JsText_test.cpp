/*
 * Checks comment removal on a table of texts, covering slashes inside each kind of quote, an
 * escaped quote, a single division slash and comments that fill whole lines.
 */
#include "sdk/script/JsText.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsText, LineCommentsGoButTheirLineFeedsAndStringsStay) {
  struct Case {
    const char16_t *in;
    const char16_t *out;
  } cases[] = {
      {u"a = 1; // one\nb = 2;", u"a = 1; \nb = 2;"},
      {u"s = \"http://x\"; // c\n", u"s = \"http://x\"; \n"},
      {u"s = 'http://x'; // c\n", u"s = 'http://x'; \n"},
      {u"s = 'it\\'s //'; t = 1;", u"s = 'it\\'s //'; t = 1;"},
      {u"s = `a\n//b`; // c", u"s = `a\n//b`; "},
      {u"// only\n// two\nx", u"\n\nx"},
      {u"x = 4 / 2; // half", u"x = 4 / 2; "},
  };
  // Both sides are turned into UTF-8 so that a mismatch prints readably.
  for (const Case &c : cases)
    EXPECT_EQ(Utf8(RemoveJsLineComments(c.in)), Utf8(c.out)) << Utf8(c.in);
}

} // namespace
