/*
 * Carries out one pointer step of a handle drag by rewriting the record points in place.
 * RunPresetRule wraps the caller's vector in Records, which holds a reference, so what a rule
 * assigns lands directly in the segments. It picks the rule by kind: the basic shapes first, then
 * RunShapeRule, then the star table, and what is left goes to the callouts. The rules turn the
 * pointer into a limited distance and lay out the dependent points from it; indexes are not
 * checked here, so the records must already match the template. Stars and callouts also write the
 * drag state.
 */
#include "sdk/render2d/PresetAdjustRules.h"

#include <algorithm>
#include <cmath>

using qm::gfx::Point2F;

using namespace preset_rules;

namespace {

// The four corners of the rounded rectangles (kinds 105 and 106, records R0 to R8) at radius
// d, their control points 0.4477 d from the corner.
void RoundTopRight(Records r, float d) {
  const float k = d * kCorner;
  // The corner is (x(3), y(1)) and neither is written here, so a later call with another d starts
  // from the same corner. With d = 10 the control points stop 4.477 short of it, which is 5.523
  // from the ends, the usual cubic for a quarter circle.
  r.x(1) = r.x(3) - d;
  r.e(2).y = r.y(1) + d;
  r.c1(2).x = r.x(3) - k;
  r.c2(2).y = r.y(1) + k;
}

void RoundTopLeft(Records r, float d) {
  const float k = d * kCorner;
  r.x(0) = r.x(7) + d;
  r.y(7) = r.y(0) + d;
  // The closing curve ends where the outline begins: this x must equal x(0), or the shape shows a
  // gap at its start.
  r.e(8).x = r.x(7) + d;
  r.c2(8).x = r.x(7) + k;
  r.c1(8).y = r.y(0) + k;
}

void RoundBottomLeft(Records r, float d) {
  const float k = d * kCorner;
  r.x(5) = r.x(7) + d;
  r.e(6).y = r.y(5) - d;
  r.c1(6).x = r.x(7) + k;
  r.c2(6).y = r.y(5) - k;
}

void RoundBottomRight(Records r, float d) {
  const float k = d * kCorner;
  r.e(4).x = r.x(3) - d;
  r.y(3) = r.y(5) - d;
  r.c2(4).x = r.x(3) - k;
  r.c1(4).y = r.y(5) - k;
}

// Kinds 100 to 116: snipped and rounded rectangles and the basic shapes.
void BasicShape(int kind, int handle, Point2F p, Records r) {
  const float px = p.x;
  switch (kind) {
  case 100: {
    const float m = HalfSmaller(r.y(4) - r.y(0), r.x(3) - r.x(4));
    // With x(2) = 100, a pointer at 80 and m = 50 the cut is 20: x(1) becomes 80 and the next line
    // puts y(2) the same 20 below y(1), so the snip stays at 45 degrees.
    r.x(1) = r.x(2) - Clamp(r.x(2) - px, 0, m);
    r.y(2) = r.y(1) + (r.x(2) - r.x(1));
    return;
  }
  case 101: {
    const float m = HalfSmaller(r.y(4) - r.y(0), r.x(3) - r.x(6));
    // This handle sits at the top right corner, so its cut grows as the pointer moves left; handle
    // 101 sits at the bottom left and measures the other way. Each one cuts both corners of its
    // edge alike.
    if (handle == 100) {
      const float d = Clamp(r.x(2) - px, 0, m);
      r.x(1) = r.x(2) - d;
      r.x(0) = r.x(7) + d;
      r.y(2) = r.y(1) + d;
      r.y(7) = r.y(2);
    } else if (handle == 101) {
      const float d = Clamp(px - r.x(6), 0, m);
      r.x(5) = r.x(6) + d;
      r.x(4) = r.x(3) - d;
      r.y(6) = r.y(5) - d;
      r.y(3) = r.y(6);
    }
    return;
  }
  case 102: {
    const float m = HalfSmaller(r.y(4) - r.y(0), r.x(3) - r.x(6));
    if (handle == 100) {
      const float d = Clamp(px - r.x(7), 0, m);
      r.x(0) = r.x(7) + d;
      r.x(4) = r.x(3) - d;
      r.y(7) = r.y(0) + d;
      r.y(3) = r.y(4) - d;
    } else if (handle == 101) {
      const float d = Clamp(r.x(2) - px, 0, m);
      r.x(1) = r.x(2) - d;
      r.x(5) = r.x(6) + d;
      r.y(2) = r.y(1) + d;
      r.y(6) = r.y(5) - d;
    }
    return;
  }
  case 103:
    if (handle == 101) {
      const float m = HalfSmaller(r.y(4) - r.y(0), r.x(3) - r.x(4));
      r.x(1) = r.x(2) - Clamp(r.x(2) - px, 0, m);
      r.y(2) = r.y(1) + (r.x(2) - r.x(1));
    } else if (handle == 100) {
      const float m = HalfSmaller(r.y(3) - r.y(0), r.x(2) - r.x(4));
      const float d = Clamp(px - r.x(5), 0, m);
      r.x(0) = r.x(5) + d;
      r.y(5) = r.y(0) + d;
      r.e(6).x = r.x(0);
      r.c1(6).y = r.y(0) + (r.y(5) - r.y(0)) * kCorner;
      r.c2(6).x = r.x(5) + d * kCorner;
    }
    return;
  case 104:
    if (handle == 100) {
      const float m = HalfSmaller(r.y(4) - r.y(0), r.x(3) - r.x(4));
      r.x(1) = r.x(3) - Clamp(r.x(3) - px, 0, m);
      r.e(2).y = r.y(1) + (r.x(3) - r.x(1));
      // This corner's control points sit in the middles of its sides.
      r.c1(2).x = (r.x(3) + r.x(1)) / 2;
      r.c2(2).y = (r.y(1) + r.e(2).y) / 2;
    }
    return;
  case 105:
  case 106: {
    // Handle 100 rounds the top corners of kind 105 and the top-left and bottom-right ones of
    // kind 106; handle 101 the two others.
    const float m = HalfSmaller(r.y(5) - r.y(1), r.x(3) - r.x(7));
    const bool fromRight = kind == 105 ? handle == 100 : handle == 101;
    if (handle != 100 && handle != 101)
      return;
    const float d = fromRight ? Clamp(r.x(3) - px, 0, m) : Clamp(px - r.x(7), 0, m);
    if (kind == 105 ? handle == 100 : handle == 101)
      RoundTopRight(r, d);
    if (handle == 100)
      RoundTopLeft(r, d);
    if (handle == 101)
      RoundBottomLeft(r, d);
    if (kind == 105 ? handle == 101 : handle == 100)
      RoundBottomRight(r, d);
    return;
  }
  case 107:
    r.x(1) = Clamp(px, r.x(0), r.x(2));
    return;
  case 109: {
    const float x = Clamp(px, r.x(0), r.x(2));
    r.x(1) = x;
    r.x(3) = r.x(2) - (x - r.x(0));
    return;
  }
  case 110:
  case 114: {
    // The limit is the middle, where R1 and R2 meet: from 0 to 100 a pointer at 70 gives 50 for
    // both, so the edge between them cannot turn over.
    const float x = Clamp(px, r.x(0), (r.x(0) + r.x(3)) / 2);
    r.x(1) = x;
    r.x(2) = r.x(3) - (x - r.x(0));
    if (kind == 114) {
      r.x(5) = r.x(1);
      r.x(4) = r.x(2);
    }
    return;
  }
  case 116: {
    const float w = r.x(3) - r.x(0), h = r.y(5) - r.y(2);
    const float c = Clamp(px - r.x(0), 0, std::min(w, h) / 2);
    r.x(1) = r.x(0) + c;
    r.x(2) = r.x(3) - c;
    r.x(6) = r.x(1);
    r.x(5) = r.x(2);
    r.y(3) = r.y(1) + c;
    r.y(4) = r.y(5) - c;
    r.y(7) = r.y(4);
    r.y(0) = r.y(3);
    return;
  }
  case 113: {
    const float rad = r.e(3).x - r.e(1).x;
    if (rad == 0)
      return;
    // The tip is a reference into e(2), so the control points below are computed from the new
    // position. With e(1) = (50, 0), e(3) = (100, 50) and rad = 50 a pointer at 100 puts the tip
    // at (100, 0), at 150 or beyond at (150, -50), and left of 50 at (50, 50).
    Point2F &tip = r.e(2);
    if (r.e(1).x <= px && px <= r.e(3).x + rad)
      tip = {px, r.e(1).y - (px - r.e(3).x) * (r.e(3).y - r.e(1).y) / rad};
    else if (px > r.e(3).x + rad)
      tip = {r.e(3).x + rad, r.e(1).y - (r.e(3).y - r.e(1).y)};
    else
      tip = {r.e(1).x, r.e(3).y};
    const float t = tip.x;
    if (t < r.e(3).x) {
      r.c1(2).x = r.e(1).x + (t - r.e(1).x) / 3;
      r.c2(2).x = r.e(1).x + 2 * (t - r.e(1).x) / 3;
      r.c1(3).y = tip.y - (tip.y - r.e(3).y) / 3;
      r.c2(3).y = tip.y - 2 * (tip.y - r.e(3).y) / 3;
    } else {
      r.c1(2).x = r.e(1).x + rad / 3;
      r.c2(2).x = r.e(1).x + (t - r.e(1).x) / 2;
      r.c1(3).y = tip.y - (tip.y - r.e(3).y) / 2;
      r.c2(3).y = r.e(3).y - 2 * (r.e(3).y - r.e(1).y) / 3;
    }
    return;
  }
  default:
    return;
  }
}

// Direction of v in [0, 2pi), except that a vertical v upwards (or none) gives -pi/2.
double AnglePm(double vx, double vy) {
  if (vx == 0)
    return vy > 0 ? kHalfPi : -kHalfPi;
  double a = std::atan(vy / vx);
  if (vx < 0)
    a += kPi;
  else if (vy < 0)
    a += 6.283184;
  return a;
}

// `points` is the number n of tips and `top` the record of the topmost one. Tips have even and
// inner vertices odd indexes, so a star uses records 0 to 2n - 1.
struct StarKind {
  int kind, points, top;
};

constexpr StarKind kStars[] = {
    {191, 4, 2},  {192, 5, 2},  {193, 6, 2},  {194, 7, 4},   {195, 8, 4},
    {196, 10, 4}, {197, 12, 6}, {198, 16, 8}, {199, 24, 12}, {200, 32, 16},
};

const StarKind *FindStar(int kind) {
  for (const StarKind &k : kStars)
    if (k.kind == kind)
      return &k;
  return nullptr;
}

// The distance of the pointer above the centre as the stars read it, limited to the top tip's
// distance g and raised to g / 30 near or below the centre (`nearer` the divisor of that test).
float StarReach(float py, float topY, float cy, float g, float nearer) {
  // Star divides the result by g to get the inner ratio. With topY = 0, cy = 50 and a divisor of
  // 25 a pointer at 20 gives 30, one above 0 gives 50, and one at 48 or lower gives 50 / 30.
  if (topY <= py && py < cy - g / nearer)
    return cy - py;
  if (py < topY)
    return g;
  return g / 30;
}

void Star(const StarKind &star, Point2F p, Records r, PresetDragState &state) {
  const int n = star.points;
  const Point2F top = r.pt(star.top);
  if (n % 2 == 0) {
    const Point2F c{(r.x(0) + r.x(n)) / 2, (r.y(0) + r.y(n)) / 2};
    // The current inner ratio, left here by ComputePresetHandles, has to describe the records as
    // they are now. Dividing by it recovers the radius at ratio 1: an inner vertex 20 from the
    // centre at 0.5 has 40, and a new ratio of 0.25 puts it at 10.
    const double q0 = r.s[0].arcCentre.x;
    const float g = c.y - top.y;
    if (q0 == 0 || g == 0)
      return;
    for (int k = 0; k < n; ++k) {
      const Point2F v = r.pt(2 * k + 1);
      state.presetRadii[std::size_t(k)] = std::hypot(double(v.x - c.x), double(v.y - c.y)) / q0;
    }
    float s = StarReach(p.y, top.y, c.y, g, star.kind >= 197 ? 25 : 30) / g;
    // The floor keeps the inner vertices off the centre, where their directions, read back from
    // the points on the next step, would be lost.
    s = s > 1 ? 1 : std::max(s, 0.05f);
    for (int k = 0; k < n; ++k) {
      Point2F &v = r.pt(2 * k + 1);
      const double a = Ray(double(v.x) - c.x, double(v.y) - c.y);
      const double len = s * state.presetRadii[std::size_t(k)];
      v = {float(c.x + len * std::cos(a)), float(c.y + len * std::sin(a))};
    }
    return;
  }
  // With an odd n the record opposite tip 0 is an inner vertex. The centre lies on the line
  // between them, on the vertical through the top tip.
  const Point2F first = r.pt(0), across = r.pt(n);
  if (first.x == across.x)
    return;
  const Point2F c{top.x, first.y + (top.x - first.x) * (first.y - across.y) / (first.x - across.x)};
  const float g = c.y - top.y;
  if (g == 0)
    return;
  float outer[16];
  for (int k = 0; k < n; ++k) {
    // The tip facing inner vertex 2k + 1 across the centre: for n = 5 and k = 3 it is (7 + 5) % 10
    // = 2. Its distance, times the ratio, becomes the inner radius.
    const Point2F t = r.pt((2 * k + 1 + n) % (2 * n));
    outer[k] = std::hypot(t.x - c.x, t.y - c.y);
  }
  const float s = StarReach(p.y, top.y, c.y, g, 30) / g;
  for (int k = 0; k < n; ++k) {
    Point2F &v = r.pt(2 * k + 1);
    const double a = Ray(double(v.x) - c.x, double(v.y) - c.y);
    v = {float(c.x + s * outer[k] * std::cos(a)), float(c.y + s * outer[k] * std::sin(a))};
  }
}

// The eight sectors of a rectangular callout's body about its centre c, bounded by the
// directions of its corners (bottom-right, bottom-left, top-left, top-right): the sector of
// the pointer's direction, 0 to 7 (7 also for a direction in none of the others).
int CalloutSector(Point2F c, Point2F p, Point2F br, Point2F bl, Point2F tl, Point2F tr) {
  const double bounds[8] = {0,
                            AnglePm(double(br.x) - c.x, double(br.y) - c.y),
                            1 * kPi * 0.5,
                            AnglePm(double(bl.x) - c.x, double(bl.y) - c.y),
                            2 * kPi * 0.5,
                            AnglePm(double(tl.x) - c.x, double(tl.y) - c.y),
                            3 * kPi * 0.5,
                            AnglePm(double(tr.x) - c.x, double(tr.y) - c.y)};
  const double a = AnglePm(double(p.x) - c.x, double(p.y) - c.y);
  for (int i = 0; i < 7; ++i)
    if (bounds[i] <= a && a < bounds[i + 1])
      return i;
  return 7;
}

// One slot per side as (first base, tip, second base) record indexes: right, bottom, left, top.
struct CalloutSlots {
  int right, bottom, left, top;
};

// Puts the tail in the sector's slot: its tip on the pointer, its base a quarter to three
// quarters of the way from the side's middle to a corner; returns the tip's record.
int PlaceCalloutTail(Records r, const CalloutSlots &slots, int sector, Point2F p, Point2F c,
                     float hq, float vq) {
  // The two base points are passed in the order the outline runs, clockwise, so the bottom goes
  // right to left. With a body 80 wide hq is 10, and sector 1 has its base at 30 and 10 right of
  // the middle.
  const auto side = [&](int first, bool vertical, float a, float b) {
    if (vertical) {
      r.y(first) = a;
      r.y(first + 2) = b;
    } else {
      r.x(first) = a;
      r.x(first + 2) = b;
    }
    r.pt(first + 1) = p;
    return first + 1;
  };
  switch (sector) {
  case 0:
    return side(slots.right, true, c.y + vq, c.y + 3 * vq);
  case 1:
    return side(slots.bottom, false, c.x + 3 * hq, c.x + hq);
  case 2:
    return side(slots.bottom, false, c.x - hq, c.x - 3 * hq);
  case 3:
    return side(slots.left, true, c.y + 3 * vq, c.y + vq);
  case 4:
    return side(slots.left, true, c.y - vq, c.y - 3 * vq);
  case 5:
    return side(slots.top, false, c.x - 3 * hq, c.x - hq);
  case 6:
    return side(slots.top, false, c.x + hq, c.x + 3 * hq);
  default:
    return side(slots.right, true, c.y - 3 * vq, c.y - vq);
  }
}

void Callout(int kind, Point2F p, Records r, PresetDragState &state) {
  switch (kind) {
  case 201: {
    const Point2F c{(r.x(0) + r.x(8)) / 2, (r.y(0) + r.y(8)) / 2};
    const int sector = CalloutSector(c, p, r.pt(8), r.pt(12), r.pt(0), r.pt(4));
    // Folds each side's tail flat by moving its tip onto its first base point. Without this the
    // side left by the pointer would keep its old tail.
    for (int slot : {1, 5, 9, 13})
      r.pt(slot + 1) = r.pt(slot);
    state.calloutTipSegment =
        PlaceCalloutTail(r, {5, 9, 13, 1}, sector, p, c, (r.x(8) - c.x) / 4, (r.y(8) - c.y) / 4);
    return;
  }
  case 202: {
    const Point2F c{(r.x(10) + r.x(0)) / 2, (r.y(12) + r.y(2)) / 2};
    const int sector = CalloutSector(c, p, {r.x(10), r.y(12)}, {r.x(17), r.y(15)}, {r.x(0), r.y(2)},
                                     {r.x(7), r.y(5)});
    // A quarter of the smaller half extent: a body 80 by 40 gets min(10, 5) = 5. The corners are
    // laid out afresh each step before the tail is placed.
    const float rad = std::min((c.x - r.x(0)) / 4, (c.y - r.y(2)) / 4);
    const float k = rad * 0.44770002f;
    r.y(0) = r.y(2) + rad;
    r.c1(1).y = r.y(2) + k;
    r.c2(1).x = r.x(0) + k;
    r.e(1).x = r.x(0) + rad;
    r.x(5) = r.x(7) - rad;
    r.c1(6).x = r.x(7) - k;
    r.c2(6).y = r.y(5) + k;
    r.e(6).y = r.y(5) + rad;
    r.y(10) = r.y(12) - rad;
    r.c1(11).y = r.y(12) - k;
    r.c2(11).x = r.x(10) - k;
    r.e(11).x = r.x(10) - rad;
    r.x(15) = r.x(17) + rad;
    r.c1(16).x = r.x(17) + k;
    r.c2(16).y = r.y(15) - k;
    r.e(16).y = r.y(15) - rad;
    for (int slot : {2, 7, 12, 17})
      r.pt(slot + 1) = r.pt(slot);
    state.calloutTipSegment =
        PlaceCalloutTail(r, {7, 12, 17, 2}, sector, p, c, (r.x(10) - c.x) / 4, (r.y(12) - c.y) / 4);
    return;
  }
  case 203:
    r.pt(0) = r.pt(6) = p;
    return;
  case 205:
    r.pt(18) = p;
    return;
  case 204: {
    // Finds the curve end closest to the pointer and the box around the ends in one pass; the
    // bubbles run from that end to the pointer.
    Point2F nearest = r.pt(18);
    float left = nearest.x, right = nearest.x, top = nearest.y, bottom = nearest.y;
    float best = std::hypot(p.x - nearest.x, p.y - nearest.y);
    for (int i = 19; i <= 40; ++i) {
      const Point2F q = r.e(i);
      left = std::min(left, q.x), right = std::max(right, q.x);
      top = std::min(top, q.y), bottom = std::max(bottom, q.y);
      const float d = std::hypot(p.x - q.x, p.y - q.y);
      if (d < best)
        best = d, nearest = q;
    }
    // For a body 240 by 120 the radii are 10, 6.67 and 4.44. The smallest circle is on the
    // pointer, the largest a third of the way out.
    const float r2 = std::min(bottom - top, right - left) / 12, r1 = r2 / 1.5f, r0 = r1 / 1.5f;
    const Point2F a = nearest, v{p.x - a.x, p.y - a.y};
    const Point2F centres[3] = {
        p, {a.x + v.x * 2.17f / 3, a.y + v.y * 2.17f / 3}, {a.x + v.x / 3, a.y + v.y / 3}};
    const float radii[3] = {r0, r1, r2};
    for (int j = 0; j < 3; ++j) {
      const Point2F o = centres[j];
      const float rad = radii[j], k = rad * 0.5523f;
      const int b = 6 * j;
      r.pt(b) = {o.x - rad, o.y};
      r.e(b + 1) = {o.x, o.y - rad};
      r.c1(b + 1) = {o.x - rad, o.y - k};
      r.c2(b + 1) = {o.x - k, o.y - rad};
      r.e(b + 2) = {o.x + rad, o.y};
      r.c1(b + 2) = {o.x + k, o.y - rad};
      r.c2(b + 2) = {o.x + rad, o.y - k};
      r.e(b + 3) = {o.x, o.y + rad};
      r.c1(b + 3) = {o.x + rad, o.y + k};
      r.c2(b + 3) = {o.x + k, o.y + rad};
      r.e(b + 4) = {o.x - rad, o.y};
      r.c1(b + 4) = {o.x - k, o.y + rad};
      r.c2(b + 4) = {o.x - rad, o.y + k};
      r.pt(b + 5) = {o.x - rad, o.y};
    }
    return;
  }
  default:
    return;
  }
}

} // namespace

void RunPresetRule(int kind, int handle, Point2F start, Point2F pointer,
                   std::vector<PathSegment> &segments, PresetDragState &state) {
  const Records r{segments};
  if (kind >= 100 && kind <= 116)
    return BasicShape(kind, handle, pointer, r);
  // The return value tells that the kind is handled there, even if the handle moved nothing, so a
  // shape kind does not reach the stars or callouts.
  if (RunShapeRule(kind, handle, start, pointer, segments, state))
    return;
  if (const StarKind *star = FindStar(kind))
    return Star(*star, pointer, r, state);
  Callout(kind, pointer, r, state);
}
