#pragma once
// The box of corner points that the engine's bounds and trackers grow node by node.
#include "platform/gfx/Types.h"

#include <algorithm>

namespace qm::gfx {

// Grows box over the four corners; first tells whether box is still empty (and is cleared).
inline void ExtendBox(RectF &box, bool &first, const Point2F corners[4]) {
  for (int i = 0; i < 4; ++i) {
    const Point2F p = corners[i];
    if (first) {
      box = {p.x, p.y, p.x, p.y};
      first = false;
      continue;
    }
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
}

} // namespace qm::gfx
