#pragma once
// A render test's page and engine: an empty page of a size, the engine drawing it at the same
// client size, and the nodes added to it as a page file would give them.
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::test {

struct RenderTestPage {
  CSvgHandler page;
  CDirect2DHandler engine;

  // rootAttributes: further attribute text of the root element, such as a style.
  RenderTestPage(int width = 200, int height = 100, const std::string &rootAttributes = {})
      : engine(std::uint32_t(width), std::uint32_t(height)) {
    std::string size =
        "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    if (!rootAttributes.empty())
      size += " " + rootAttributes;
    EXPECT_TRUE(LoadPageText(page, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg " + size +
                                       "></svg>\n"));
    engine.SetSvgHandler(&page);
  }
  CSvgNodeBase *
  Add(CSvgNodeBase *parent, int code,
      std::initializer_list<std::pair<const char16_t *, const char16_t *>> attributes = {}) {
    return AddNode(page, parent, code, attributes);
  }
  CQmrObject *Object(CSvgNodeBase *node) const { return engine.FindRenderObject(node); }
  // The root's children: how many, and the last (null for none).
  int ChildCount() const {
    int n = 0;
    for (CSvgNodeBase *c = page.GetRootObject()->GetFirstChild(); c != nullptr;
         c = c->GetNextSibling())
      ++n;
    return n;
  }
  CSvgNodeBase *LastChild() const {
    CSvgNodeBase *last = nullptr;
    for (CSvgNodeBase *c = page.GetRootObject()->GetFirstChild(); c != nullptr;
         c = c->GetNextSibling())
      last = c;
    return last;
  }
  template <typename T> T *ObjectAs(CSvgNodeBase *node) const {
    return dynamic_cast<T *>(engine.FindRenderObject(node));
  }
  Frame Render() {
    int result = -1;
    Frame frame = RenderFrame(engine, &result);
    EXPECT_EQ(result, 0);
    return frame;
  }
};

// What the engine's fixture page (tests/fixtures/render/engine.svg) gets beyond its file before
// it matches engine.png: a radial gradient on the node "radial", and two instances of a
// symbol with a circle and a bar, position-scaled (2, 1) and (-2, 1), the second glued to the
// first.
inline void CompleteEngineFixturePage(CSvgHandler &page) {
  auto *radial =
      static_cast<CSvgNodeGbase *>(page.GetObjectById(page.GetRootObject(), u"radial", 0));
  CSvgNodeGradient *gradient = page.CreateGradient(DEF_NODE_RADIAL_GRADIENT, u"radialFill",
                                                   u"rgb(255,255,255)", u"rgb(0,0,160)");
  gradient->SetAttribute(u"cx", u"50");
  gradient->SetAttribute(u"cy", u"50");
  gradient->SetAttribute(u"fx", u"50");
  gradient->SetAttribute(u"fy", u"50");
  gradient->SetAttribute(u"r", u"100");
  radial->SetGradientNode(gradient);
  const auto add = [&page](const char16_t *id, const char16_t *x, float scale) {
    auto *use = static_cast<CSvgNodeUse *>(
        AddNode(page, nullptr, DEF_NODE_USE, {{u"translate-x", x}, {u"translate-y", u"300"}}));
    use->Set_id(id);
    use->Set_pg_xpos_scale(scale);
    CSvgNodeBase *symbol = AddNode(page, use, DEF_NODE_SYMBOL);
    AddNode(page, symbol, DEF_NODE_CIRCLE,
            {{u"cx", u"10"},
             {u"cy", u"10"},
             {u"r", u"8"},
             {u"fill", u"rgb(255,128,0)"},
             {u"stroke", u"none"}});
    AddNode(page, symbol, DEF_NODE_LINE,
            {{u"x1", u"20"},
             {u"y1", u"10"},
             {u"x2", u"30"},
             {u"y2", u"10"},
             {u"stroke", u"rgb(0,0,0)"},
             {u"stroke-width", u"4"}});
    return use;
  };
  add(u"scaledUp", u"220", 2);
  CSvgNodeUse *mirrored = add(u"mirrored", u"380", -2);
  mirrored->SetAttribute(u"interface", u"true");
  mirrored->SetAttribute(u"interface-id", u"#scaledUp");
}

} // namespace qm::test
