#pragma once
// The selection tests' page (tests/fixtures/render/select.svg) drawn once by an engine of its
// size, with its nodes found by id (the instance's parts under the instance) and the ids of a
// selection as one text.
#include "platform/String.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/TreePaths.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qm::test {

inline std::string IdOf(CSvgNodeBase *node) {
  return node != nullptr ? ToUtf8(CString(node->Get_id())) : std::string("none");
}

// "a b c" for the nodes in order; "" for none.
inline std::string IdsOf(const std::vector<CSvgNodeBase *> &nodes) {
  std::string text;
  for (CSvgNodeBase *n : nodes)
    text += (text.empty() ? "" : " ") + IdOf(n);
  return text;
}

struct SelectTestPage {
  CSvgHandler page;
  CDirect2DHandler engine{400, 300};

  explicit SelectTestPage(float zoom = 1) {
    EXPECT_TRUE(LoadPageFile(page, QM_FIXTURES_DIR + "/render/select.svg"));
    engine.SetSvgHandler(&page);
    engine.SetZoomScale(zoom);
    RenderFrame(engine);
  }
  CSvgNodeBase *Root() const { return page.GetRootObject(); }
  // The node of that id; "inst/part" names a part of the instance "inst".
  CSvgNodeBase *Node(std::string_view path) const {
    const std::size_t slash = path.find('/');
    CSvgNodeBase *under = Root();
    if (slash != std::string_view::npos) {
      under = Node(path.substr(0, slash));
      path = path.substr(slash + 1);
    }
    return Find(under, path);
  }
  std::string Selected() const { return IdsOf(engine.GetSelectList()); }

private:
  static CSvgNodeBase *Find(CSvgNodeBase *node, std::string_view id) {
    if (node == nullptr)
      return nullptr;
    if (IdOf(node) == id && node->GetParent() != nullptr)
      return node;
    for (CSvgNodeBase *c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      // The symbol definitions are not the page's drawn nodes.
      if (c->Get_pg_type() == DEF_NODE_DEFS)
        continue;
      if (CSvgNodeBase *found = Find(c, id))
        return found;
    }
    return nullptr;
  }
};

} // namespace qm::test
