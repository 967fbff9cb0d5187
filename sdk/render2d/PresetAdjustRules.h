#pragma once
// The reshaping rules of the preset kinds, one per kind, each working on records that match
// the kind's template and are in its unmirrored orientation (see PresetAdjust.h).
#include "sdk/render2d/PresetAdjust.h"
#include "sdk/render2d/PresetShape.h"

#include <cmath>

// Runs the rule of `kind` for `handle` with the button-down point `start` and the pointer
// `pointer`; a handle the rule does not use changes nothing. A divisor of 0 (an extent, a
// radius, a slope's run, a ratio) leaves the points computed from it as they were.
void RunPresetRule(int kind, int handle, qm::gfx::Point2F start, qm::gfx::Point2F pointer,
                   std::vector<PathSegment> &segments, PresetDragState &state);

// The rules of the block arc, frames, solids, sun, moon, brackets, braces, arrows and math
// signs (kinds 119 to 159); false for a kind outside them.
bool RunShapeRule(int kind, int handle, qm::gfx::Point2F start, qm::gfx::Point2F pointer,
                  std::vector<PathSegment> &segments, PresetDragState &state);

namespace preset_rules {

// The records as the rules name them: x(k) and y(k) the point of a point record, c1, c2 and e
// the points of a cubic.
struct Records {
  std::vector<PathSegment> &s;
  float &x(int k) { return s[std::size_t(k)].end.x; }
  float &y(int k) { return s[std::size_t(k)].end.y; }
  qm::gfx::Point2F &pt(int k) { return s[std::size_t(k)].end; }
  qm::gfx::Point2F &c1(int k) { return s[std::size_t(k)].cubic.point1; }
  qm::gfx::Point2F &c2(int k) { return s[std::size_t(k)].cubic.point2; }
  qm::gfx::Point2F &e(int k) { return s[std::size_t(k)].cubic.point3; }
};

// v when lo <= v <= hi, lo when v < lo, hi otherwise, tested in that order.
inline float Clamp(float v, float lo, float hi) {
  if (lo <= v && v <= hi)
    return v;
  return v < lo ? lo : hi;
}

// Half the smaller of a height and a width.
inline float HalfSmaller(float h, float w) {
  return (h <= w ? h : w) / 2;
}

inline constexpr float kCorner = 0.4477f;
inline constexpr double kPi = 3.141592;
inline constexpr double kHalfPi = 1.570796;

// Direction of v from atan with the left half turned by pi, no full-turn correction; a vertical
// v is +pi/2 downwards, -pi/2 otherwise.
inline double Ray(double vx, double vy) {
  if (vx == 0)
    return vy > 0 ? kHalfPi : -kHalfPi;
  const double a = std::atan(vy / vx);
  return vx < 0 ? a + kPi : a;
}

inline float Distance(qm::gfx::Point2F a, qm::gfx::Point2F b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace preset_rules
