// Alignment and even spacing of the selection by the drawn extents of its nodes.
#include "sdk/core/Geometry.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"

#include <algorithm>
#include <vector>

namespace {

// One selected node along one axis: its extent in view units.
struct Span {
  CSvgNodeGbase *node;
  float min;
  float max;
};

// A move of d view units on the axis, in page units; the present flag is set so that the
// saved page keeps the move.
void Shift(CSvgNodeGbase *node, bool horizontal, float d, float zoom) {
  if (horizontal)
    node->Set_pg_xtranslate(node->Get_pg_xtranslate() + d / zoom, true);
  else
    node->Set_pg_ytranslate(node->Get_pg_ytranslate() + d / zoom, true);
}

} // namespace

void CDirect2DHandler::SetSelectAlign(int mode) {
  if (mode < 0 || mode > 7)
    return;
  const bool spacing = mode >= 6;
  if (m_selection.size() < (spacing ? 2u : 1u))
    return;
  const bool horizontal = mode <= 2 || mode == 6;
  const float zoom = horizontal ? m_fZoomX : m_fZoomY;
  if (zoom == 0)
    return;
  std::vector<Span> spans;
  for (CSvgNodeBase *node : m_selection) {
    auto *g = NodeCast<CSvgNodeGbase>(node);
    if (g == nullptr || !IsGraphicNodeType(node->Get_pg_type()))
      continue;
    const std::array<gfx::Point2F, 4> corners = GetNodeCorners(node);
    Span span{g, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const float v = horizontal ? corners[i].x : corners[i].y;
      span.min = i == 0 ? v : std::min(span.min, v);
      span.max = i == 0 ? v : std::max(span.max, v);
    }
    spans.push_back(span);
  }
  if (spans.empty())
    return;
  const int edge = mode % 3; // 0 the low edge, 1 the centre, 2 the high edge
  if (!spacing && edge != 1) {
    float reference = edge == 0 ? spans.front().min : spans.front().max;
    for (const Span &s : spans)
      reference = edge == 0 ? std::min(reference, s.min) : std::max(reference, s.max);
    for (const Span &s : spans) {
      const float at = edge == 0 ? s.min : s.max;
      if (at != reference)
        Shift(s.node, horizontal, reference - at, zoom);
    }
    return;
  }
  if (!spacing) {
    const auto centre = [](const Span &s) { return (s.min + s.max) / 2; };
    float cmin = centre(spans.front()), cmax = cmin;
    for (const Span &s : spans) {
      cmin = std::min(cmin, centre(s));
      cmax = std::max(cmax, centre(s));
    }
    const float reference = (cmax - cmin) / 2 + cmin;
    for (const Span &s : spans)
      Shift(s.node, horizontal, reference - centre(s), zoom);
    return;
  }
  // Sorted by the low edge; equal edges keep the selection's order.
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span &a, const Span &b) { return a.min < b.min; });
  if (spans.size() < 2)
    return;
  float gaps = 0;
  for (std::size_t i = 1; i < spans.size(); ++i)
    gaps += spans[i].min - spans[i - 1].max;
  const float gap = gaps / float(spans.size() - 1);
  float correction = 0;
  for (std::size_t i = 1; i < spans.size(); ++i) {
    correction += (spans[i].min - spans[i - 1].max) - gap;
    Shift(spans[i].node, horizontal, -correction, zoom);
  }
}
