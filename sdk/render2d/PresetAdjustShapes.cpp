// The rules of the block arc, frames, solids, sun, moon, brackets and braces, the curved and
// block arrows and the math signs.
#include "sdk/core/Geometry.h"
#include "sdk/render2d/PathRewrite.h"
#include "sdk/render2d/PresetAdjustRules.h"

#include <algorithm>
#include <cmath>

using qm::gfx::ArcSize;
using qm::gfx::Point2F;
using qm::gfx::SweepDirection;
using namespace preset_rules;

namespace {

// Direction of v in [0, 2pi) with the block arc's constants; a vertical v is pi/2 downwards
// and 3pi/2 otherwise (also for no v at all).
float BlockArcAngle(Point2F v) {
  if (v.x == 0)
    return v.y > 0 ? 1.570796f : 4.712388f;
  float a = std::atan(v.y / v.x);
  if (v.x < 0)
    a += 3.141592f;
  else if (v.y < 0)
    a += 6.283184f;
  return a;
}

// Where the ray from c towards t meets the ellipse of radii r; `fallback` when it does not or
// the ellipse has no extent.
Point2F OnEllipse(Point2F c, Point2F t, Point2F fallback, Point2F r) {
  if (r.x == 0 || r.y == 0)
    return fallback;
  return RayEllipsePoint(c, t, fallback, r.x, r.y);
}

Point2F Radii(const PathSegment &arc) {
  return {arc.arc.size.width, arc.arc.size.height};
}

bool IsLarge(const PathSegment &arc) {
  return arc.arc.arcSize == ArcSize::Large;
}

void SetLarge(PathSegment &arc, bool large) {
  arc.arc.arcSize = large ? ArcSize::Large : ArcSize::Small;
}

void BlockArc(int handle, Point2F p, Records r, const PresetDragState &state) {
  PathSegment &outer = r.s[1], &inner = r.s[3];
  Point2F c = outer.arcCentre;
  qm::gfx::Matrix3x2 inverse = state.renderTransform;
  // The arc's centre is kept in rendered space while the pointer and the points are in the
  // records' space, so it is taken back through the inverse transform. A transform that cannot be
  // inverted gives the origin as centre.
  c = inverse.Invert() ? inverse.TransformPoint(c) : Point2F{};
  const auto dir = [c](Point2F q) { return BlockArcAngle({q.x - c.x, q.y - c.y}); };
  if (handle == 100) {
    float e = dir(outer.arc.point);
    if (e == 0)
      e = 6.283184f;
    const float s = dir(p);
    const float span = (s > e ? e + 6.283184f : e) - s;
    // An arc this close to nothing or to a full turn has nearly equal ends, so the step is
    // dropped. Written as a negation, the test also drops a span that is not a number.
    if (!(double(span) > 0.02 && span < 6.26f))
      return;
    if (IsLarge(outer) && span < 3.141592f) {
      SetLarge(outer, false);
      SetLarge(inner, false);
    } else if (!IsLarge(outer) && span > 3.141592f) {
      SetLarge(outer, true);
      SetLarge(inner, true);
    }
    r.pt(0) = OnEllipse(c, p, r.pt(0), Radii(outer));
    inner.arc.point = OnEllipse(c, p, inner.arc.point, Radii(inner));
  } else if (handle == 101) {
    const float s = dir(r.pt(0));
    // The outer end goes onto the pointer's ray first, because the thickness is measured along
    // that ray: an outer end 50 from the centre and a pointer at 30 give t = 20. A pointer outside
    // the outer ellipse gives 0.
    outer.arc.point = OnEllipse(c, p, outer.arc.point, Radii(outer));
    const float t = std::max(0.0f, Distance(outer.arc.point, c) - Distance(p, c));
    const float e = dir(outer.arc.point);
    const bool large = (e <= s ? e + 6.283184f : e) - s > 3.141592f;
    SetLarge(outer, large);
    SetLarge(inner, large);
    const float rx = outer.arc.size.width, ry = outer.arc.size.height;
    Point2F in{rx - t, ry - t};
    // A thickness past the smaller radius is cut to it: with radii 80 and 50 and t = 60 the inner
    // radii are 30 and 0. OnEllipse then returns its fallback, so the inner points stay where they
    // were.
    if (rx > ry && t >= ry)
      in = {rx - ry, 0};
    else if (rx <= ry && t >= rx)
      in = {0, ry - rx};
    inner.arc.size = {in.x, in.y};
    r.pt(2) = OnEllipse(c, p, r.pt(2), in);
    inner.arc.point = OnEllipse(c, r.pt(0), inner.arc.point, in);
  }
}

void Frames(int kind, int handle, Point2F p, Records r) {
  const float px = p.x, py = p.y;
  switch (kind) {
  case 120:
    if (handle == 100) {
      if (r.y(1) <= py && py <= r.y(4)) {
        r.y(3) = r.y(2) = py;
        // R2 slides so that R1 to R2 stays parallel to R4 to R5: if that edge goes 30 left over 30
        // down, a pointer 20 below R1 puts R2 20 to its left. A flat edge has no such slope and
        // leaves x(2).
        if (r.y(5) != r.y(4))
          r.x(2) = r.x(1) + (py - r.y(1)) * (r.x(5) - r.x(4)) / (r.y(5) - r.y(4));
      } else {
        const int i = py < r.y(1) ? 1 : 4;
        r.y(3) = r.y(2) = r.y(i);
        r.x(2) = r.x(i);
      }
    } else if (handle == 101) {
      if (r.x(0) <= px && px <= r.x(2)) {
        r.x(3) = r.x(4) = px;
        if (r.x(2) != r.x(1))
          r.y(4) = r.y(1) + (px - r.x(1)) * (r.y(2) - r.y(1)) / (r.x(2) - r.x(1));
      } else if (px >= r.x(2)) {
        r.x(3) = r.x(4) = r.x(2);
        r.y(4) = r.y(2);
      } else {
        r.x(3) = r.x(4) = r.x(0);
        r.y(4) = r.y(5);
      }
    }
    return;
  case 121:
    if (handle == 100) {
      r.x(1) = r.x(0) <= px && px <= r.x(3) ? px : px < r.x(0) ? r.x(0) : r.x(4);
      r.x(2) = r.x(1);
    } else if (handle == 101) {
      r.y(2) = r.y(0) <= py && py <= r.y(4) ? py : py < r.y(1) ? r.y(0) : r.y(4);
      r.y(3) = r.y(2);
    }
    return;
  case 122:
    if (handle != 100)
      return;
    if (r.y(2) <= py && py <= r.y(3)) {
      r.y(0) = py;
      // Keeps the edge from R0 to R1 parallel to the one from R3 to R2. With x(3) = 0, x(2) = 100,
      // y(1) = y(2) = 0 and y(3) = 100 a pointer at 40 gives y(0) = 40 and x(1) = 40.
      if (r.y(3) != r.y(2))
        r.x(1) = r.x(3) + (py - r.y(1)) * (r.x(2) - r.x(3)) / (r.y(3) - r.y(2));
    } else {
      r.y(0) = py < r.y(2) ? r.y(2) : r.y(3);
      r.x(1) = r.x(2);
    }
    return;
  case 123: {
    if (handle != 100)
      return;
    const float a = Clamp(px - r.x(0), 0, HalfSmaller(r.y(8) - r.y(2), r.x(5) - r.x(0)));
    r.y(0) = r.y(2) + a;
    r.x(2) = r.x(0) + a;
    r.y(5) = r.y(3) + a;
    r.x(3) = r.x(5) - a;
    r.y(6) = r.y(8) - a;
    r.x(8) = r.x(6) - a;
    r.y(11) = r.y(9) - a;
    r.x(9) = r.x(11) + a;
    // The four inner corners combine coordinates of the arm points written above, so they have to
    // come last.
    r.pt(1) = {r.x(2), r.y(0)};
    r.pt(4) = {r.x(3), r.y(5)};
    r.pt(7) = {r.x(8), r.y(6)};
    r.pt(10) = {r.x(9), r.y(11)};
    return;
  }
  case 124: {
    if (handle != 100)
      return;
    const float a = Clamp(px - r.x(0), 0, HalfSmaller(r.y(6) - r.y(2), r.x(4) - r.x(0)));
    r.y(0) = r.y(2) + a;
    r.e(1).x = r.x(0) + a;
    r.e(3).y = r.y(2) + a;
    r.x(2) = r.x(4) - a;
    r.y(4) = r.y(6) - a;
    r.e(5).x = r.x(4) - a;
    r.e(7).y = r.y(6) - a;
    r.x(6) = r.x(0) + a;
    const float k = float(double(a) * 0.5523);
    r.c1(1) = {r.x(0) + k, r.y(0)};
    r.c2(1) = {r.e(1).x, r.e(1).y + k};
    r.c1(3) = {r.x(2), r.y(2) + k};
    r.c2(3) = {r.e(3).x - k, r.e(3).y};
    r.c1(5) = {r.x(4) - k, r.y(4)};
    r.c2(5) = {r.e(5).x, r.e(5).y - k};
    r.c1(7) = {r.x(6), r.y(6) - k};
    r.c2(7) = {r.e(7).x + k, r.e(7).y};
    return;
  }
  case 125: {
    if (handle != 100)
      return;
    const float a = Clamp(px - r.x(0), 0, HalfSmaller(r.y(3) - r.y(1), r.x(2) - r.x(0)));
    // The inner ring visits the corners in the reverse order: R4 belongs to R0, but R5 to R3 and
    // R7 to R1. The opposite winding is what leaves a hole under a nonzero fill as well as an
    // even-odd one.
    r.pt(4) = {r.x(0) + a, r.y(0) + a};
    r.pt(5) = {r.x(3) + a, r.y(3) - a};
    r.pt(6) = {r.x(2) - a, r.y(2) - a};
    r.pt(7) = {r.x(1) - a, r.y(1) + a};
    return;
  }
  case 126: {
    if (handle != 100)
      return;
    const Point2F c{r.e(1).x, r.y(0)};
    const float run = r.e(1).x - r.x(0);
    if (run == 0)
      return;
    // n is the inner ring's horizontal radius: with the centre at 50, the left edge at 0 and a
    // pointer at 20 it is 30, so s = 0.6. Left of the shape it is the full radius and right of the
    // centre 0, which shrinks the ring to a point.
    const float n = r.x(0) <= px && px <= c.x ? c.x - px : px < r.x(0) ? c.x - r.x(0) : 0;
    const float s = n / run;
    const auto scaled = [c, s](Point2F q) {
      return Point2F{c.x + s * (q.x - c.x), c.y + s * (q.y - c.y)};
    };
    // Records 6 to 11 are rebuilt as scaled copies of the outer ring's records 0 to 5, so nothing
    // carries over from their previous size, and a ring once shrunk to a point can open again.
    for (int i = 0; i <= 5; ++i) {
      PathSegment &to = r.s[std::size_t(i + 6)];
      const PathSegment &from = r.s[std::size_t(i)];
      to.end = scaled(from.end);
      to.cubic = {scaled(from.cubic.point1), scaled(from.cubic.point2), scaled(from.cubic.point3)};
    }
    return;
  }
  default:
    return;
  }
}

void Solids(int kind, Point2F p, Records r) {
  const float px = p.x, py = p.y;
  switch (kind) {
  case 128: {
    const float t = r.e(8).y, b = r.e(4).y;
    // d is the full depth of the lid's ellipse, at least 5 and otherwise up to half the height:
    // from 0 to 100 a pointer at 30 gives 30, at 2 gives 5 and at 80 gives 50. Only y values
    // change below, so the width stays.
    const float d = t + 5 <= py && py <= (t + b) / 2 ? py - t : py < t + 5 ? 5 : (b - t) / 2;
    const float hh = d / 2, y0 = t + hh;
    r.e(10).y = r.e(1).y = t + d;
    r.e(11).y = r.e(9).y = r.y(7) = r.y(6) = r.e(2).y = r.y(0) = y0;
    r.e(5).y = r.y(3) = b - hh;
    const float k = hh * 0.5523f;
    r.c1(1).y = y0 + k;
    r.c2(1).y = r.e(1).y;
    r.c1(2).y = r.e(1).y;
    r.c2(2).y = y0 + k;
    r.c1(10).y = y0 + k;
    r.c2(10).y = r.e(1).y;
    r.c1(11).y = r.e(1).y;
    r.c2(11).y = y0 + k;
    r.c1(8).y = y0 - k;
    r.c2(9).y = y0 - k;
    r.c1(4).y = r.y(3) + k;
    r.c2(5).y = r.y(3) + k;
    return;
  }
  case 129: {
    const float h = r.y(3) - r.y(9), w = r.x(5) - r.x(0);
    const float d = Clamp(py - r.y(9), 0, std::min(h, w));
    r.y(8) = r.y(0) = r.y(9) + d;
    r.x(9) = r.x(0) + d;
    r.x(7) = r.x(2) = r.x(5) - d;
    r.y(6) = r.y(3) - d;
    r.x(11) = r.x(4) = r.x(1) = r.x(2);
    r.y(11) = r.y(4) = r.y(1) = r.y(0);
    return;
  }
  case 130: {
    const float a = Clamp(px - r.x(12), 0, HalfSmaller(r.y(8) - r.y(4), r.x(16) - r.x(12)));
    const Point2F face[4] = {{r.x(12) + a, r.y(4) + a},
                             {r.x(16) - a, r.y(5) + a},
                             {r.x(16) - a, r.y(11) - a},
                             {r.x(15) + a, r.y(8) - a}};
    // Each inner corner is visited by three records, and all three get the same point, since one
    // left behind would tear the facets apart.
    const int at[4][3] = {{0, 7, 13}, {1, 6, 19}, {2, 10, 18}, {3, 9, 14}};
    for (int i = 0; i < 4; ++i)
      for (int k : at[i])
        r.pt(k) = face[i];
    return;
  }
  case 131: {
    const float h = r.e(3).y - r.e(1).y, w = r.e(19).x - r.x(18);
    if (w == 0)
      return;
    // With h = 100 and w = 60, f is 0.5. A pointer at the mouth's left end puts the control points
    // 15 below it, in the middle level with it for a straight mouth, and at the right end 15
    // above. ComputePresetHandles inverts this with the same 0.3.
    const float f = h / w * 0.3f;
    const float d = Clamp(px - r.x(18), 0, w);
    r.c1(19).y = r.c2(19).y = r.y(18) + (w / 2 - d) * f;
    return;
  }
  default:
    return;
  }
}

void Sun(Point2F p, Records r, PresetDragState &state) {
  const Point2F c{(r.x(18) + r.x(6)) / 2, (r.y(24) + r.y(12)) / 2};
  const float g = c.x - r.x(18);
  const float s0 = (c.x - r.x(0)) / (0.75f * g);
  if (g == 0 || s0 == 0 || !std::isfinite(s0))
    return;
  for (int k = 0; k < 8; ++k) {
    // Records 6 to 29 are eight rays of a tip and two base points; ray k has its bases at 3k + 7
    // and 3k + 8, which fill radii 2k and 2k + 1. Dividing by s0 gives their distances at the
    // disc's full size.
    state.presetRadii[std::size_t(2 * k)] = Distance(r.pt(3 * k + 7), c) / double(s0);
    state.presetRadii[std::size_t(2 * k + 1)] = Distance(r.pt(3 * k + 8), c) / double(s0);
  }
  const float px = p.x;
  // With the centre at 100 and g = 100 a pointer at 40 gives a disc radius of 60 and s = 0.8. Left
  // of 25 the radius stays at 75, and near or past the centre at 4, so the shape can still be
  // scaled up on the next step.
  const float n = r.x(18) + g / 4 <= px && px < c.x - g / 25 ? c.x - px
                  : px < r.x(18) + g / 4                     ? 0.75f * g
                                                             : g / 25;
  float s = n / (0.75f * g);
  s = s > 1 ? 1 : std::max(s, 0.05f);
  double dirs[16];
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 2; ++j) {
      const Point2F q = r.pt(3 * k + 7 + j);
      dirs[2 * k + j] = Ray(double(q.x) - c.x, double(q.y) - c.y);
    }
  const float ry = (c.y - r.y(12)) * 0.75f * s, rx = g * 0.75f * s;
  const float kx = rx * 0.5523f, ky = ry * 0.5523f;
  r.x(0) = r.e(4).x = r.x(5) = c.x - n;
  r.e(1).y = c.y - ry;
  r.c1(1) = {c.x - rx, c.y - ky};
  r.c2(1) = {c.x - kx, c.y - ry};
  r.e(2).x = c.x + rx;
  r.c1(2) = {c.x + kx, c.y - ry};
  r.c2(2) = {c.x + rx, c.y - ky};
  r.e(3).y = c.y + ry;
  r.c1(3) = {c.x + rx, c.y + ky};
  r.c2(3) = {c.x + kx, c.y + ry};
  r.c1(4) = {c.x - kx, c.y + ry};
  r.c2(4) = {c.x - rx, c.y + ky};
  for (int k = 0; k < 16; ++k) {
    const double len = s * state.presetRadii[std::size_t(k)];
    r.pt(3 * (k / 2) + 7 + k % 2) = {float(c.x + len * std::cos(dirs[k])),
                                     float(c.y + len * std::sin(dirs[k]))};
  }
}

// Kinds 135 to 143: the moon, folded corner, brackets and braces.
void Brackets(int kind, int handle, Point2F p, Records r) {
  const float px = p.x, py = p.y;
  switch (kind) {
  case 135: {
    if (handle != 100)
      return;
    const float w = r.x(0) - r.e(1).x;
    if (w == 0)
      return;
    const float a = Clamp(px - r.e(1).x, 0, w), v = r.y(0) - r.e(2).y;
    // The inner curve is blended by a / w. At a = 0 this control point falls on c2(2) of the outer
    // curve, and at a = w its x reaches x(0).
    r.c1(3).x = r.c2(2).x + (r.x(0) - r.c2(2).x) * a / w;
    r.c1(3).y = r.c2(2).y + v * a / 5 / w;
    r.c2(3).x = r.e(1).x + a;
    r.c2(3).y = r.c1(2).y + (r.c1(2).y - r.e(2).y) * a * 0.5f / w;
    r.e(3).x = r.e(1).x + a;
    r.c2(4).x = r.c1(3).x;
    r.c2(4).y = r.c1(1).y - v * a / 5 / w;
    return;
  }
  case 137: {
    if (handle != 100)
      return;
    const float h = r.y(4) - r.y(0), w = r.x(1) - r.x(0);
    float f;
    // The fold is at least 5 and at most half the smaller side. For a page 60 wide and taller than
    // that, a pointer at 50 gives 10, at 58 gives 5 and at 10 gives 30.
    if (h > w)
      f = (r.x(0) + r.x(1)) / 2 <= px && px <= r.x(1) - 5 ? r.x(1) - px
          : px > r.x(1) - 5                               ? 5
                                                          : r.x(1) - (r.x(1) + r.x(0)) / 2;
    else
      f = r.x(1) - h / 2 <= px && px <= r.x(1) - 5 ? r.x(1) - px : px > r.x(1) - 5 ? 5 : h / 2;
    const bool keepsInner = r.x(1) != r.x(3);
    // R6 keeps its share of the fold: 8 in from the edge at a fold of 20 becomes 12 at 30. This
    // has to be read before the next line overwrites x(3).
    const float q = keepsInner ? (r.x(1) - r.x(6)) / (r.x(1) - r.x(3)) * f : 0;
    r.x(5) = r.x(3) = r.x(1) - f;
    r.y(7) = r.y(2) = r.y(4) - f;
    if (keepsInner)
      r.pt(6) = {r.x(1) - q, r.y(4) - q};
    return;
  }
  case 138: {
    if (handle != 100)
      return;
    const float rad = Clamp(py - r.e(3).y, 0, HalfSmaller(r.y(0) - r.e(3).y, r.x(6) - r.x(2)));
    const float k = rad * kCorner;
    r.x(0) = r.x(2) + rad;
    r.e(1).y = r.y(0) - rad;
    r.c1(1).x = r.x(2) + k;
    r.c2(1).y = r.y(0) - k;
    r.y(2) = r.e(3).y + rad;
    r.e(3).x = r.x(0);
    r.c1(3).y = r.e(3).y + k;
    r.c2(3).x = r.x(2) + k;
    r.x(4) = r.x(6) - rad;
    r.e(5).y = r.y(4) + rad;
    r.c1(5).x = r.x(6) - k;
    r.c2(5).y = r.y(4) + k;
    r.y(6) = r.e(7).y - rad;
    r.e(7).x = r.x(4);
    r.c1(7).y = r.e(7).y - k;
    r.c2(7).x = r.x(6) - k;
    return;
  }
  case 139: {
    if (handle != 100)
      return;
    const float h = r.y(0) - r.e(6).y, w = r.x(12) - r.e(6).x;
    // Each brace stacks four quarter curves in its height, so a radius above h / 4 would make them
    // overlap: with h = 100 and w = 60 the limit is 15.
    const float rad = Clamp(py - r.e(6).y, 0, std::min(h, w) / 4), k = rad * kCorner;
    const float mid = (r.y(0) + r.e(6).y) / 2;
    r.x(0) = r.x(2) + rad;
    r.e(1).y = r.y(0) - rad;
    r.c1(1).x = r.x(2) + k;
    r.c2(1).y = r.y(0) - k;
    r.y(2) = mid + rad;
    r.e(3) = {r.x(2) - rad, mid};
    r.c1(3).y = mid + k;
    r.c2(3).x = r.x(2) - k;
    r.e(4).y = mid - rad;
    r.c1(4).x = r.x(2) - k;
    r.c2(4).y = mid - k;
    r.y(5) = r.e(6).y + rad;
    r.e(6).x = r.x(0);
    r.c1(6).y = r.e(6).y + k;
    r.c2(6).x = r.x(5) + k;
    r.x(7) = r.x(9) - rad;
    r.e(8).y = r.y(7) + rad;
    r.c1(8).x = r.x(9) - k;
    r.c2(8).y = r.y(7) + k;
    r.y(9) = mid - rad;
    r.e(10) = {r.x(9) + rad, mid};
    r.c1(10).y = mid - k;
    r.c2(10).x = r.x(9) + k;
    r.e(11).y = mid + rad;
    r.c1(11).x = r.x(9) + k;
    r.c2(11).y = mid + k;
    r.y(12) = r.e(13).y - rad;
    r.e(13).x = r.x(12) - rad;
    r.c1(13).y = r.e(13).y - k;
    r.c2(13).x = r.x(12) - k;
    return;
  }
  case 140: {
    if (handle != 100)
      return;
    // Only y values are written, so the bracket keeps its width and its curves turn elliptical. At
    // the limit of half the height the two curves meet. Kind 141 does the same from the top down.
    const float rad = Clamp(py - r.e(3).y, 0, (r.y(0) - r.e(3).y) / 2), k = rad * kCorner;
    r.e(1).y = r.y(0) - rad;
    r.c2(1).y = r.y(0) - k;
    r.y(2) = r.e(3).y + rad;
    r.c1(3).y = r.e(3).y + k;
    return;
  }
  case 141: {
    if (handle != 100)
      return;
    const float rad = Clamp(py - r.y(0), 0, (r.e(3).y - r.y(0)) / 2), k = rad * kCorner;
    r.e(1).y = r.y(0) + rad;
    r.c2(1).y = r.y(0) + k;
    r.y(2) = r.e(3).y - rad;
    r.c1(3).y = r.e(3).y - k;
    return;
  }
  case 142:
  case 143: {
    // The two braces are mirror images in y: the right brace's curls are laid out from its
    // top (R0) down, the left brace's from its bottom (R0) up; `sign` points from R0 inwards.
    const bool right = kind == 143;
    const float sign = right ? 1 : -1;
    const float near = r.y(0), far = r.e(6).y;
    const float top = right ? near : far, bottom = right ? far : near;
    // The handle numbers are swapped between the two: the middle point is handle 101 of the right
    // brace but 100 of the left.
    const bool point = handle == (right ? 101 : 100);
    float c;
    if (point) {
      float v = 0;
      if (top <= py && py <= bottom) {
        r.e(3).y = py;
        // The point needs room for two curls on its nearer side: in a brace from 0 to 100 a point
        // at 20 leaves v = 20 and so curls of 10 at most.
        v = py - top <= bottom - py ? py - top : bottom - py;
      }
      // The curls never grow with the point's handle.
      c = std::min(v / 2, right ? r.e(1).y - near : r.y(5) - far);
    } else if (handle == (right ? 100 : 101)) {
      c = Clamp(py - top, 0, std::min(r.e(3).y - top, bottom - r.e(3).y) / 2);
    } else {
      return;
    }
    const float k = c * kCorner;
    r.e(1).y = near + sign * c;
    r.c2(1).y = near + sign * k;
    r.y(2) = r.e(3).y - sign * c;
    r.c1(3).y = r.e(3).y - sign * k;
    if (point)
      r.c2(3).y = r.e(3).y;
    r.e(4).y = r.e(3).y + sign * c;
    if (point)
      r.c1(4).y = r.e(3).y;
    r.c2(4).y = r.e(3).y + sign * k;
    r.y(5) = far - sign * c;
    r.c1(6).y = far - sign * k;
    return;
  }
  default:
    return;
  }
}

// Direction of v in [0, 2pi) with the arrow's constants; a vertical v is 3pi/2 upwards and
// pi/2 otherwise.
float ArrowAngle(Point2F v) {
  if (v.x == 0)
    return v.y < 0 ? 4.712389f : 1.5707964f;
  float a = std::atan(v.y / v.x);
  if (v.x < 0)
    a += 3.1415927f;
  else if (v.y < 0)
    a += 6.2831855f;
  return a;
}

float Squared(Point2F a, Point2F b) {
  return std::pow(Distance(a, b), 2.0f);
}

void Arrow(int handle, Point2F start, Point2F p, Records r, PresetDragState &state) {
  if (state.saved == nullptr || state.saved->size() < 5)
    return;
  const std::vector<PathSegment> &saved = *state.saved;
  if (saved[0].kind != kPathMove || saved[1].kind != kPathArc)
    return;
  PathSegment &arc = r.s[1];
  // The ends come from the records saved at the button-down and delta is the whole movement since
  // then, so repeated steps do not add up.
  const Point2F t0 = saved[0].end, t1 = saved[1].arc.point;
  const Point2F m0{(t0.x + t1.x) / 2, (t0.y + t1.y) / 2};
  const float bulge = Distance(m0, saved[1].arcMidPoint);
  const Point2F delta{p.x - start.x, p.y - start.y};
  const bool sweep = arc.arc.sweepDirection == SweepDirection::Clockwise;
  // The circle through tail, bulge and tip; a straight arrow has radius 0 and centre (0, 0).
  const auto circle = [&arc](Point2F a, Point2F b, Point2F c, bool large) {
    PointF z{0, 0};
    const float rad = CircleFromThreePoints({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, z);
    SetLarge(arc, large);
    arc.arc.size = {rad, rad};
    return Point2F{z.x, z.y};
  };
  switch (handle) {
  case 100:
  case 102: {
    const Point2F tail = handle == 100 ? Point2F{t0.x + delta.x, t0.y + delta.y} : t0;
    const Point2F tip = handle == 102 ? Point2F{t1.x + delta.x, t1.y + delta.y} : t1;
    const Point2F mid{(tail.x + tip.x) / 2, (tail.y + tip.y) / 2};
    Point2F b = mid, z{0, 0};
    if (arc.arc.size.width != 0) {
      // The bulge lies square to the chord at its button-down height, whatever the new chord
      // length. For a chord to the right a clockwise arc takes 3pi/2, which is upwards with y
      // down.
      const float phi =
          ArrowAngle({tip.x - tail.x, tip.y - tail.y}) + (sweep ? 4.712389f : 1.5707964f);
      b = {mid.x + bulge * std::cos(phi), mid.y + bulge * std::sin(phi)};
      // The sides' squares exceed the chord's when the angle at b is acute, and then b lies on an
      // arc longer than half a circle. For ends (0, 0) and (10, 0), b = (5, -8) gives 178 > 100
      // and a large arc, b = (5, -3) gives 68 and a small one.
      const float sides = Squared(tail, b) + Squared(tip, b), chord = Squared(tail, tip);
      z = circle(tail, b, tip, handle == 100 ? sides > chord : sides >= chord);
    }
    if (handle == 100)
      r.pt(0) = tail;
    else
      arc.arc.point = tip;
    UpdateArrowHead(r.s, b, z, false, state.arrow);
    return;
  }
  case 101: {
    float theta = ArrowAngle({t1.x - t0.x, t1.y - t0.y});
    // The chord's direction is folded into half a turn so that one range test tells the pointer's
    // side; f remembers the fold, because reversing the chord also reverses the sweep. For a chord
    // to the right a pointer above gives a clockwise arc, one below a counterclockwise one.
    const bool f = theta >= 3.1415927f;
    if (f)
      theta -= 3.1415927f;
    const float beta = ArrowAngle({p.x - m0.x, p.y - m0.y});
    double n;
    bool sweepNow;
    if (0 <= beta - theta && beta - theta < 3.1415927f) {
      n = theta + 1.5707964f;
      sweepNow = f;
    } else {
      n = theta + 4.71238898038469;
      sweepNow = !f;
    }
    arc.arc.sweepDirection =
        sweepNow ? SweepDirection::Clockwise : SweepDirection::CounterClockwise;
    // Only the pointer's distance along the normal counts, so b stays over the chord's middle when
    // the pointer drifts sideways.
    const float h = float(std::fabs(std::cos(beta - n))) * Distance(p, m0);
    const Point2F b{float(m0.x + h * std::cos(n)), float(m0.y + h * std::sin(n))};
    const Point2F z = circle(t0, b, t1, Squared(t0, b) + Squared(t1, b) > Squared(t0, t1));
    UpdateArrowHead(r.s, b, z, false, state.arrow);
    return;
  }
  case 103:
    state.arrow.length = Distance(p, t1);
    UpdateArrowHead(r.s, arc.arcMidPoint, {0, 0}, true, state.arrow);
    return;
  default:
    return;
  }
}

// Kinds 145 to 159: the block arrows and the math signs.
void BlockArrows(int kind, int handle, Point2F p, Records r) {
  const float px = p.x, py = p.y;
  // v is computed before the loop starts, so the list may hold records the value was read from.
  const auto setY = [&r](std::initializer_list<int> at, float v) {
    for (int k : at)
      r.y(k) = v;
  };
  const auto setX = [&r](std::initializer_list<int> at, float v) {
    for (int k : at)
      r.x(k) = v;
  };
  switch (kind) {
  case 145:
    if (handle == 100) {
      const float a = Clamp(py - r.y(10), 0, (r.y(12) - r.y(10)) / 2);
      setY({0, 1, 4, 5, 8, 9}, r.y(10) + a);
      setY({2, 3, 6, 7, 13, 14}, r.y(12) - a);
    } else if (handle == 101) {
      setX({9, 10, 12, 13}, Clamp(px, r.x(8), r.x(11)));
    }
    return;
  case 146:
    if (handle == 100)
      setX({1, 3}, Clamp(px, r.x(0), r.x(2)));
    return;
  case 147:
    if (handle == 100) {
      const float d = Clamp(px - r.x(0), 0, r.x(2) - r.x(0));
      setX({1, 3}, r.x(0) + d);
      // The notch goes in as far as the tip sticks out: from 0 to 100 with d = 70 both are 30.
      r.x(5) = r.x(2) - d;
    }
    return;
  case 148:
  case 149:
    if (handle == 100) {
      const float a = Clamp(py - r.y(2), 0, (r.y(4) - r.y(2)) / 2);
      setY({0, 1}, r.y(2) + a);
      setY({5, 6}, r.y(4) - a);
    } else if (handle == 101) {
      setX({1, 2, 4, 5}, Clamp(px, r.x(0), r.x(3)));
    }
    // The notch keeps the slope of the head's lower edge, whatever was dragged.
    if (kind == 148 && r.x(4) != r.x(3) && r.y(3) != r.y(4))
      r.x(7) = r.x(6) + (r.y(7) - r.y(6)) * (r.x(3) - r.x(4)) / (r.y(3) - r.y(4));
    return;
  case 150:
    if (handle == 100) {
      setX({1, 2, 5, 6}, Clamp(px, r.x(0), r.x(3)));
    } else if (handle == 101) {
      const float a = Clamp(py - r.y(1), 0, (r.y(6) - r.y(1)) / 2);
      setY({2, 3}, r.y(1) + a);
      setY({4, 5}, r.y(6) - a);
    }
    return;
  case 151:
    // Kinds 151 to 154 split the work alike: one handle sets where the head begins, the other the
    // shaft's inset, which is limited to half the extent so that its two edges can meet but not
    // cross.
    if (handle == 100) {
      setY({0, 2, 3, 6}, r.y(1) + Clamp(py - r.y(1), 0, r.y(4) - r.y(1)));
    } else if (handle == 101) {
      const float a = Clamp(px - r.x(0), 0, (r.x(2) - r.x(0)) / 2);
      setX({3, 4}, r.x(2) - a);
      setX({5, 6}, r.x(0) + a);
    }
    return;
  case 152:
    if (handle == 100) {
      setY({0, 1, 4, 5}, r.y(2) + Clamp(py - r.y(2), 0, r.y(6) - r.y(2)));
    } else if (handle == 101) {
      const float a = Clamp(px - r.x(0), 0, (r.x(5) - r.x(0)) / 2);
      setX({1, 2}, r.x(0) + a);
      setX({3, 4}, r.x(5) - a);
    }
    return;
  case 153:
    if (handle == 100) {
      const float a = Clamp(px - r.x(0), 0, (r.x(5) - r.x(0)) / 2);
      setX({1, 2, 8, 9}, r.x(0) + a);
      setX({3, 4, 6, 7}, r.x(5) - a);
    } else if (handle == 101) {
      const float a = Clamp(py - r.y(1), 0, (r.y(6) - r.y(1)) / 2);
      setY({2, 3}, r.y(1) + a);
      setY({7, 8}, r.y(6) - a);
    }
    return;
  case 154:
    if (handle == 100) {
      const float a = Clamp(py - r.y(1), 0, (r.y(6) - r.y(1)) / 2);
      setY({0, 2, 3, 9}, r.y(1) + a);
      setY({4, 5, 7, 8}, r.y(6) - a);
    } else if (handle == 101) {
      const float a = Clamp(px - r.x(0), 0, (r.x(5) - r.x(0)) / 2);
      setX({8, 9}, r.x(0) + a);
      setX({3, 4}, r.x(5) - a);
    }
    return;
  case 155: {
    if (handle != 100)
      return;
    const float a = Clamp(py - r.y(2), 0, (r.y(8) - r.y(2)) / 2);
    setY({0, 1, 4, 5}, r.y(2) + a);
    setY({6, 7, 10, 11}, r.y(8) - a);
    if (r.y(8) == r.y(2))
      return;
    // The inset takes the same share of the width as a takes of the height: on 200 by 100, a = 25
    // gives b = 50. The heights are already set when a flat shape returns above.
    const float b = (r.x(5) - r.x(0)) * a / (r.y(8) - r.y(2));
    setX({1, 2, 9, 10}, r.x(0) + b);
    setX({3, 4, 7, 8}, r.x(5) - b);
    return;
  }
  case 157: {
    const auto middle = [&r](int a, int b) {
      return Point2F{(r.x(a) + r.x(b)) / 2, (r.y(a) + r.y(b)) / 2};
    };
    // The middles of the four arm ends stay put, since the points below move in opposite
    // directions around them, so each step can measure from them again.
    const Point2F e1 = middle(0, 1), e2 = middle(3, 4), e3 = middle(6, 7), e4 = middle(9, 10);
    if (e2.x == e4.x)
      return;
    const float g = (e2.y - e4.y) / (e2.x - e4.x);
    if (g == 0)
      return;
    // lim is where q reaches half the height between e1 and e3. With e1 = (20, 20), e3.y = 80 and
    // g = -1 it is -10; a pointer at 10 gives k = q = 10 and puts R0 at (10, 30) and R1 at (30,
    // 10).
    const float lim = ((e3.y + e1.y) / 2 - e1.y) / g + e1.x;
    const float k = lim <= px && px <= e1.x ? e1.x - px : px < lim ? e1.x - lim : 0;
    const float q = std::fabs(g * k);
    r.pt(0) = {e1.x - k, e1.y + q};
    r.pt(1) = {e1.x + k, e1.y - q};
    r.pt(3) = {e2.x - k, e2.y - q};
    r.pt(4) = {e2.x + k, e2.y + q};
    r.pt(6) = {e3.x + k, e3.y - q};
    r.pt(7) = {e3.x - k, e3.y + q};
    r.pt(9) = {e4.x + k, e4.y + q};
    r.pt(10) = {e4.x - k, e4.y - q};
    // The notches lie twice as far from the centre (x(8), y(11)), where the edges of the crossing
    // arms meet.
    r.y(2) = r.y(11) - 2 * q;
    r.y(8) = r.y(11) + 2 * q;
    r.x(5) = r.x(8) + 2 * k;
    r.x(11) = r.x(8) - 2 * k;
    return;
  }
  case 159: {
    const float w2 = (r.x(1) - r.x(0)) / 2;
    if (handle == 100) {
      const float e = r.y(3) - w2 <= py && py <= r.y(3) ? r.y(3) - py : py > r.y(3) ? 0 : w2;
      setY({0, 1}, r.y(3) - e);
      setY({6, 7}, r.y(5) + e);
    } else if (handle == 101) {
      const float y0 = (r.y(2) + r.y(5)) / 2;
      const float g = y0 - w2 <= py && py <= y0 ? y0 - py : py > y0 ? 0 : w2;
      // The outer edges are set first because they need the bar's thickness from the old inner
      // edges: a bar from 30 to 40 above a middle of 50 goes to 35 and 45 for g = 5. Setting R2
      // first would make the thickness 15.
      setY({0, 1}, (y0 - g) - (r.y(2) - r.y(1)));
      setY({2, 3}, y0 - g);
      setY({6, 7}, (y0 + g) + (r.y(6) - r.y(5)));
      setY({4, 5}, y0 + g);
    }
    return;
  }
  default:
    return;
  }
}

} // namespace

bool RunShapeRule(int kind, int handle, Point2F start, Point2F pointer,
                  std::vector<PathSegment> &segments, PresetDragState &state) {
  // The shape rules are those of the ruled kinds 117 to 190.
  if (kind < 117 || kind > 190 || !HasPresetRule(kind))
    return false;
  const Records r{segments};
  // The upper bounds work only in this order: 132 must be taken before the test for 143. A kind
  // inside a range that its rule does not list falls to that rule's default and changes nothing.
  if (kind == 119)
    BlockArc(handle, pointer, r, state);
  else if (kind <= 126)
    Frames(kind, handle, pointer, r);
  else if (kind <= 131)
    Solids(kind, pointer, r);
  else if (kind == 132)
    Sun(pointer, r, state);
  else if (kind <= 143)
    Brackets(kind, handle, pointer, r);
  else if (kind == 144)
    Arrow(handle, start, pointer, r, state);
  else
    BlockArrows(kind, handle, pointer, r);
  return true;
}
