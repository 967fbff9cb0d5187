#pragma once
// A render test's page and engine: an empty page of a size, the engine drawing it at the same
// client size, and the nodes added to it as a page file would give them.
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::test {

struct RenderTestPage {
  CSvgHandler page;
  CDirect2DHandler engine;

  RenderTestPage(int width = 200, int height = 100)
      : engine(std::uint32_t(width), std::uint32_t(height)) {
    const std::string size =
        "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    EXPECT_TRUE(LoadPageText(page, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg " + size +
                                       "></svg>\n"));
    engine.SetSvgHandler(&page);
  }
  CSvgNodeBase *Add(CSvgNodeBase *parent, int code,
                    std::initializer_list<std::pair<const char16_t *, const char16_t *>>
                        attributes = {}) {
    return AddNode(page, parent, code, attributes);
  }
  CQmrObject *Object(CSvgNodeBase *node) const { return engine.FindRenderObject(node); }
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

} // namespace qm::test
