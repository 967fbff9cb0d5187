#include "sdk/core/TreeLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Node : CTreeLinks<Node> {
  explicit Node(char name) : name(name) {}
  char name;
};

// The children in order, walked forwards and checked against the backward links.
std::string Children(Node &parent) {
  std::string forward;
  Node *previous = nullptr;
  for (Node *child = parent.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    EXPECT_EQ(child->GetParent(), &parent);
    EXPECT_EQ(child->GetPrevSibling(), previous);
    forward += child->name;
    previous = child;
  }
  EXPECT_EQ(parent.GetLastChild(), previous);
  return forward;
}

TEST(TreeLinks, PrependAndAppendKeepEveryLinkAndTheLastChild) {
  struct Case {
    const char *edits; // '<' prepends the next name, '>' appends it
    const char *children;
  };
  const Case cases[] = {
      {"<a", "a"}, {"<a<b<c", "cba"}, {">a<b", "ba"}, {"<a>b", "ab"}, {"<a>b<c>d", "cabd"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.edits);
    Node parent('p');
    std::vector<std::unique_ptr<Node>> nodes;
    for (const char *edit = c.edits; *edit != '\0'; edit += 2) {
      nodes.push_back(std::make_unique<Node>(edit[1]));
      if (edit[0] == '<')
        parent.PrependChild(nodes.back().get());
      else
        parent.AppendChild(nodes.back().get());
      // The last child is asked for between the edits, so a stale one would show.
      parent.GetLastChild();
    }
    EXPECT_EQ(Children(parent), c.children);
  }
}

} // namespace
