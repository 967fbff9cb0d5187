#pragma once
// The adjust handles of the preset shapes: where each kind's handles sit on its records, and
// how a drag of one reshapes the records. Both address the records of the kind's template by
// index; a path whose records no longer match its template (too few, or other commands where
// the template has them) gets no handles and no reshaping.
#include "sdk/render2d/PathGeometry.h"

#include <array>
#include <vector>

// What the handle placement leaves for the drag: the mirror flags (kept as they were for a
// kind that does not set them) and the handle centres, in the records' space.
struct PresetHandles {
  std::vector<qm::gfx::Point2F> points;
  bool flipX = false;
  bool flipY = false;
};

// Fills `handles` for preset `kind` from `segments`; an empty list leaves `handles` untouched.
// For a star the inner-radius ratio is stored in the x of record 0's `arcCentre`. The arrow
// preset (144) is the path object's own; here it gets no handles. `calloutTip` is the record
// holding a callout's tail tip.
void ComputePresetHandles(int kind, std::vector<PathSegment> &segments, int calloutTip,
                          PresetHandles &handles);

// The state of a path that a drag reads and writes besides its records: the arrow preset
// starts from the records as they were at the button-down (`saved`) and keeps its head in
// `arrow`; the block arc finds its centre through the path's render transform.
struct PresetDragState {
  bool flipX = false;
  bool flipY = false;
  int calloutTipSegment = 0;
  std::array<double, 32> presetRadii{};
  const std::vector<PathSegment> *saved = nullptr;
  ArrowHeadState arrow;
  qm::gfx::Matrix3x2 renderTransform = qm::gfx::Matrix3x2::Identity();
};

// One pointer step of a drag of adjust handle `handle` (100 + index) of preset `kind`: the
// records are mirrored into the template's orientation, reshaped by the kind's rule with the
// pointer and the button-down point (both in the records' space), mirrored back, and every
// point record's start refreshed from the record before it. A kind without a rule, a handle
// its rule does not use, records that do not match the template, and a step whose numbers
// would not be finite change no point.
void AdjustPresetSegments(int kind, int handle, qm::gfx::Point2F start, qm::gfx::Point2F pointer,
                          std::vector<PathSegment> &segments, PresetDragState &state);

// Whether the first records of `segments` have the commands of `kind`'s template (point
// commands M, L, H and V count as one family, C and S as another); false for a kind without a
// template.
bool MatchesPresetTemplate(int kind, const std::vector<PathSegment> &segments);
