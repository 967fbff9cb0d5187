/*
 * Checks the translation by comparing whole output texts, so blanks, separators and untouched
 * statements count as much as the rewritten calls. The first test runs a table of scripts through
 * a UTF-8 helper. The second covers the failure path, where the result is empty and the offending
 * statement is handed back.
 */
#include "sdk/script/JsDomCalls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes null for the failed statement, which the translator accepts, so a failure shows here only
// as an empty string.
std::string Translate(const std::string &text) {
  return qm::ToUtf8(TranslateDomCallText(qm::FromUtf8(text), nullptr));
}

TEST(JsDomCalls, BrowserFormsBecomeNodeFunctions) {
  const struct {
    const char *script;
    const char *translated;
  } cases[] = {
      {"var n = document.getElementById('r1');", "var n = GetNodePointer('r1');"},
      {"var f = document.getElementById('r1').getAttribute('fill');",
       "var f = GetNodeAttribute(GetNodePointer('r1'),'fill');"},
      {"n.setAttribute('fill', m.getAttribute('stroke'));",
       "SetNodeAttribute(n,'fill', GetNodeAttribute(m,'stroke'));"},
      {"n.setAttribute('id', 'a;b'); n.textContent = 'abc';",
       "SetNodeAttribute(n,'id', 'a;b'); SetNodeAttribute(n,\"text\", 'abc');"},
      {"x = n.textContent + 1; n.getAttribute('w');",
       "x = GetNodeAttribute(n,\"text\") + 1; GetNodeAttribute(n,'w');"},
      // The rest of the statement stays.
      {"v = n.getAttribute('w') + 1;", "v = GetNodeAttribute(n,'w') + 1;"},
      // A call chained on the element call takes it as its node.
      {"document.getElementById('r1').setAttribute('fill', 'red');",
       "SetNodeAttribute(GetNodePointer('r1'),'fill', 'red');"},
      {"document.getElementById('t').textContent = v.toFixed(1); n.setAttribute('a', 1);",
       "SetNodeAttribute(GetNodePointer('t'),\"text\", v.toFixed(1)); SetNodeAttribute(n,'a', 1);"},
      {"if (a) { items[i].setAttribute('x', f(1, 2)) }",
       "if (a) { SetNodeAttribute(items[i],'x', f(1, 2)) }"},
      // Forms inside strings and before the first element call stay or are rewritten alike.
      {"s = \".getAttribute(\"; n.getAttribute('k'); document.getElementById(id)",
       "s = \".getAttribute(\"; GetNodeAttribute(n,'k'); GetNodePointer(id)"},
      {"only.textContent = 1;", "only.textContent = 1;"},
      {"x.mygetAttribute('a');", "x.mygetAttribute('a');"},
  };
  // The script is printed with a mismatch to tell which row failed, and the remaining rows still
  // run.
  for (const auto &c : cases)
    EXPECT_EQ(Translate(c.script), c.translated) << c.script;
}

TEST(JsDomCalls, ASetAttributeWithoutItsParenthesisFails) {
  CString failed;
  // The valid first statement does not survive: one bad call empties the whole result.
  EXPECT_TRUE(TranslateDomCallText(u"a = 1;\nn.setAttribute('fill'; b = 2;", &failed).IsEmpty());
  // The report starts at the node, since the operand walk stops at the line feed, and ends before
  // the next ";".
  EXPECT_EQ(qm::ToUtf8(failed), "n.setAttribute('fill'");
}

} // namespace
