/*
 * Lays out a contour chart: a grid of values becomes gradient mesh patches, flat or polar, or
 * plain cells. Value (i, j) sits at i * ny + j, where i runs across the box or outward from its
 * centre, and j runs upward or around the ring. The patch builders take their corner colours from
 * ContourColoring, which asks the colour map, and their patch numbers agree with the two count
 * functions. ContourChangeTracker keeps copies of the last values and key to tell whether either
 * has changed.
 */
#include "sdk/render2d/ContourLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using qm::gfx::ColorF;
using qm::gfx::GradientMeshPatch;
using qm::gfx::Point2F;
using qm::gfx::RectF;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

Point2F At(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

// A patch over the cell from x0 to x0 + cw and from the lower edge y0 up to y0 - ch: straight
// edges with their control points at the thirds, the inner points meeting at the centre.
GradientMeshPatch RectPatch(double x0, double cw, double y0, double ch) {
  const double x1 = x0 + cw;
  // y grows downward, so y1 is the upper edge: the point0x row lies at the bottom of the cell and
  // the point3x row at the top.
  const double y1 = y0 - ch;
  GradientMeshPatch p;
  p.point00 = At(x0, y0);
  p.point01 = At(x0 + cw / 3, y0);
  p.point02 = At(x1 - cw / 3, y0);
  p.point03 = At(x1, y0);
  p.point10 = At(x0, y0 - ch / 3);
  p.point11 = At(x0 + cw / 2, y0 - ch / 2);
  p.point12 = At(x1 - cw / 2, y0 - ch / 2);
  p.point13 = At(x1, y0 - ch / 3);
  p.point20 = At(x0, y1 + ch / 3);
  p.point21 = At(x0 + cw / 2, y1 + ch / 2);
  p.point22 = At(x1 - cw / 2, y1 + ch / 2);
  p.point23 = At(x1, y1 + ch / 3);
  p.point30 = At(x0, y1);
  p.point31 = At(x0 + cw / 3, y1);
  p.point32 = At(x1 - cw / 3, y1);
  p.point33 = At(x1, y1);
  return p;
}

bool Finite(Point2F p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// The factor that places a quarter-like arc's control points toward the tangents' crossing.
double ArcFactor(int ny) {
  // The factor is the share of the way from an arc end to the crossing: 0 would leave the control
  // point on the end, 1 would put it on the crossing. Two sectors never get here, as
  // PolarArcControlPoints handles them apart.
  switch (ny) {
  case 3:
    return 0.447751;
  case 4:
    return 0.52;
  case 5:
    return 0.61;
  default:
    return 0.6667;
  }
}

} // namespace

ColorF ContourColoring::operator()(double value) const {
  const RgbaColor c = map->GetColor(static_cast<float>(value), minElevation, maxElevation);
  return {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
}

int ContourRectPatchCount(int nx, int ny) {
  if (nx < 1 || ny < 1)
    return 0;
  // Patches lie between samples, so 3 by 4 samples give 2 * 3 = 6; a single column or row still
  // counts as one band.
  return std::max(nx - 1, 1) * std::max(ny - 1, 1);
}

int ContourPolarPatchCount(int nx, int ny) {
  // A ring closes on itself, so it has ny sectors instead of ny - 1: 3 by 4 samples give 2 * 4 =
  // 8. The condition must match the one in BuildPolarPatches that falls back to flat patches.
  if (nx > 1 && ny > 1)
    return (nx - 1) * ny;
  return ContourRectPatchCount(nx, ny);
}

std::vector<GradientMeshPatch> BuildRectPatches(const ContourBox &box, int nx, int ny,
                                                const double *values,
                                                const ContourColoring &coloring) {
  std::vector<GradientMeshPatch> patches;
  if (nx < 1 || ny < 1 || values == nullptr)
    return patches;
  const int columns = std::max(nx - 1, 1);
  const int rows = std::max(ny - 1, 1);
  const double cw = static_cast<double>(box.width) / columns;
  const double ch = static_cast<double>(box.height) / rows;
  patches.reserve(static_cast<size_t>(columns) * rows);
  // values must hold nx * ny numbers; the index is widened first so that the product can't
  // overflow an int.
  auto value = [&](int i, int j) { return values[static_cast<size_t>(i) * ny + j]; };
  for (int i = 0; i < columns; ++i) {
    // With one column or row the neighbour is the point itself: full-size bands.
    const int i1 = nx > 1 ? i + 1 : i;
    for (int j = 0; j < rows; ++j) {
      const int j1 = ny > 1 ? j + 1 : j;
      // Rows count from the bottom: with y 0, height 100 and ny 3, ch is 50 and row 1 has its
      // lower edge at 50.
      GradientMeshPatch p =
          RectPatch(box.x + i * cw, cw, static_cast<double>(box.y) + box.height - j * ch, ch);
      p.color00 = coloring(value(i, j));
      p.color03 = coloring(value(i1, j));
      p.color30 = coloring(value(i, j1));
      p.color33 = coloring(value(i1, j1));
      patches.push_back(p);
    }
  }
  return patches;
}

Point2F PolarPoint(const ContourBox &box, double r, double degrees) {
  const double a = degrees * kRadiansPerDegree;
  const double cx = box.x + box.width / 2.0;
  const double cy = box.y + box.height / 2.0;
  // Stretching x by width / height makes the circle an ellipse that fits the box: in a 200 by 100
  // box, r = 50 reaches 100 sideways and 50 up and down.
  return At(cx + std::cos(a) * r * box.width / box.height, cy + std::sin(a) * r);
}

void PolarArcControlPoints(const ContourBox &box, double r, double a0, double a1, int ny,
                           Point2F &control1, Point2F &control2) {
  const double cx = box.x + box.width / 2.0;
  const double cy = box.y + box.height / 2.0;
  const double rx = r * box.width / box.height;
  const double ry = r;
  // The innermost ring has radius 0; its arc shrinks to the centre, and the divisions by rx below
  // are avoided.
  if (std::fabs(rx) < 1e-31 || ry < 1e-31) {
    control1 = control2 = At(cx, cy);
    return;
  }
  const Point2F s0 = PolarPoint(box, r, a0);
  const Point2F e0 = PolarPoint(box, r, a1);
  const double sx = s0.x - cx, sy = s0.y - cy;
  const double ex = e0.x - cx, ey = e0.y - cy;
  // A point lies on the horizontal axis when its y truncated toward zero is 0.
  const bool sOnAxis = std::trunc(sy) == 0;
  const bool eOnAxis = std::trunc(ey) == 0;
  double c1x, c1y, c2x, c2y;
  // With two sectors the end tangents are parallel and never cross, so the control points are set
  // directly. Sector 0 runs from the top to the bottom and gets both points at 4/3 of rx on the
  // right; sector 1 mirrors it on the left.
  if (ny == 2) {
    constexpr double kHalf = 1.33333333333;
    if (std::trunc(sy) < 0) {
      c1x = kHalf * rx;
      c1y = -ry;
    } else {
      c1x = -kHalf * rx;
      c1y = ry;
    }
    if (std::trunc(ey) >= 0) {
      c2x = kHalf * rx;
      c2y = ry;
    } else {
      c2x = -kHalf * rx;
      c2y = -ry;
    }
  } else {
    const double ratio = (ry * ry) / (rx * rx);
    // Slope and y-intercept of the ellipse's tangent at (px, py), relative to the centre. On a
    // circle of radius 5, the point (3, 4) gives -0.75 and 4 + 9/4 = 6.25. Both divide by py,
    // hence the separate cases for ends on the axis.
    auto slope = [&](double px, double py) { return -(px / py) * ratio; };
    auto offset = [&](double px, double py) { return py + px * px * ratio / py; };
    double tx, ty;
    // On the horizontal axis the tangent is the vertical line x = rx or -rx, so only the other
    // end's line is evaluated there. For four sectors and radius 50, the arc from (0, -50) to (50,
    // 0) crosses at (50, -50); the factor 0.52 then gives the control points (26, -50) and (50,
    // -26).
    if (sOnAxis) {
      tx = sx > 0 ? rx : -rx;
      ty = tx * slope(ex, ey) + offset(ex, ey);
    } else if (eOnAxis) {
      tx = ex > 0 ? rx : -rx;
      ty = tx * slope(sx, sy) + offset(sx, sy);
    } else {
      tx = (offset(ex, ey) - offset(sx, sy)) / (slope(sx, sy) - slope(ex, ey));
      ty = tx * slope(sx, sy) + offset(sx, sy);
    }
    const double k = ArcFactor(ny);
    c1x = sx + k * (tx - sx);
    c1y = sy + k * (ty - sy);
    c2x = ex + k * (tx - ex);
    c2y = ey + k * (ty - ey);
  }
  control1 = At(c1x + cx, c1y + cy);
  control2 = At(c2x + cx, c2y + cy);
  // Tangents that meet nowhere (both ends on the axis of a tiny ring): the chord's thirds.
  if (!Finite(control1) || !Finite(control2)) {
    control1 = At(s0.x + (e0.x - s0.x) / 3.0, s0.y + (e0.y - s0.y) / 3.0);
    control2 = At(e0.x - (e0.x - s0.x) / 3.0, e0.y - (e0.y - s0.y) / 3.0);
  }
}

std::vector<GradientMeshPatch> BuildPolarPatches(const ContourBox &box, int nx, int ny,
                                                 const double *values,
                                                 const ContourColoring &coloring) {
  if (nx <= 1 || ny <= 1)
    return BuildRectPatches(box, nx, ny, values, coloring);
  if (values == nullptr)
    return {};
  // Sized up front because patches are filled by index: the loops go ring by ring, but the result
  // keeps all rings of a sector together.
  std::vector<GradientMeshPatch> patches(static_cast<size_t>(nx - 1) * ny);
  auto value = [&](int i, int j) { return values[static_cast<size_t>(i) * ny + j]; };
  // The last sample ring lies at half the box height: height 100 and nx 3 give radii 0, 25 and 50.
  const double step = box.height / 2.0 / (nx - 1);
  const double q = 360.0 / ny;
  for (int i = 0; i < nx - 1; ++i) {
    const double ri = i * step;
    const double ro = (i + 1) * step;
    const double r1 = ri + (ro - ri) / 3;
    const double r2 = ri + 2 * (ro - ri) / 3;
    for (int j = 0; j < ny; ++j) {
      // Angle 0 points right and -90 up, so sector 0 starts at the top and sectors follow
      // clockwise; with ny 4 it spans -90 to 0.
      const double a0 = j * q - 90;
      const double a1 = (j + 1) * q - 90;
      const double aa = a0 + (a1 - a0) / 3;
      const double ab = a1 - (a1 - a0) / 3;
      // The last sector closes the ring toward sector 0.
      const int jn = j == ny - 1 ? 0 : j + 1;
      GradientMeshPatch &p = patches[static_cast<size_t>(j) * (nx - 1) + i];
      p.point00 = PolarPoint(box, ro, a0);
      // Only the outer and inner edges get fitted control points; the points of the two middle
      // rows lie on the ellipses of r2 and r1.
      PolarArcControlPoints(box, ro, a0, a1, ny, p.point01, p.point02);
      p.point03 = PolarPoint(box, ro, a1);
      p.point10 = PolarPoint(box, r2, a0);
      p.point11 = PolarPoint(box, r2, aa);
      p.point12 = PolarPoint(box, r2, ab);
      p.point13 = PolarPoint(box, r2, a1);
      p.point20 = PolarPoint(box, r1, a0);
      p.point21 = PolarPoint(box, r1, aa);
      p.point22 = PolarPoint(box, r1, ab);
      p.point23 = PolarPoint(box, r1, a1);
      p.point30 = PolarPoint(box, ri, a0);
      PolarArcControlPoints(box, ri, a0, a1, ny, p.point31, p.point32);
      p.point33 = PolarPoint(box, ri, a1);
      // Row 0 of the patch is the outer arc, so its colours come from sample ring i + 1 and those
      // of row 3 from ring i.
      p.color00 = coloring(value(i + 1, j));
      p.color03 = coloring(value(i + 1, jn));
      p.color30 = coloring(value(i, j));
      p.color33 = coloring(value(i, jn));
    }
  }
  return patches;
}

bool PatchesAreFinite(const std::vector<GradientMeshPatch> &patches) {
  for (const GradientMeshPatch &p : patches) {
    // Walks the points as an array, which relies on all sixteen lying one after another from
    // point00 in GradientMeshPatch.
    const Point2F *points = &p.point00;
    for (int k = 0; k < 16; ++k)
      if (!Finite(points[k]))
        return false;
  }
  return true;
}

// Here each value owns a cell, so the box is divided by nx and ny, which must not be 0. With y 0,
// height 100 and ny 4, j = 0 spans 75 to 100, at the bottom.
RectF ContourCellRect(const ContourBox &box, int nx, int ny, int i, int j) {
  const double cw = static_cast<double>(box.width) / nx;
  const double ch = static_cast<double>(box.height) / ny;
  const double bottom = static_cast<double>(box.y) + box.height;
  return {static_cast<float>(box.x + i * cw), static_cast<float>(bottom - (j + 1) * ch),
          static_cast<float>(box.x + (i + 1) * cw), static_cast<float>(bottom - j * ch)};
}

// Puts the tw by th label box on the outer side of q, so that it grows away from the circle:
// centred above at -90, to the right at 0, to the left at 180. Angles above 180 take the last
// return, up and to the left.
Point2F CircleLabelOrigin(Point2F q, float a, float tw, float th) {
  if (a == -90)
    return {q.x - tw / 2, q.y - th};
  if (a > -90 && a < 0)
    return {q.x, q.y - th};
  if (a == 0)
    return {q.x, q.y - th / 2};
  if (a > 0 && a < 90)
    return q;
  if (a == 90)
    return {q.x - tw / 2, q.y};
  if (a > 90 && a < 180)
    return {q.x - tw, q.y};
  if (a == 180)
    return {q.x - tw, q.y - th / 2};
  return {q.x - tw, q.y - th};
}

ContourDrawMode ContourDrawModeOf(const CString &drawType, const CString &solidType) {
  if (drawType != u"solid")
    return kContourMesh;
  return solidType == u"circle" ? kContourSolidCircle : kContourSolidRect;
}

// A field added to the key has to be compared here too, or its changes go unnoticed by the
// tracker.
bool ContourLayoutKey::operator==(const ContourLayoutKey &o) const {
  return box.x == o.box.x && box.y == o.box.y && box.width == o.box.width &&
         box.height == o.box.height && nx == o.nx && ny == o.ny && minElevation == o.minElevation &&
         maxElevation == o.maxElevation && drawShape == o.drawShape && drawType == o.drawType &&
         solidType == o.solidType && mode == o.mode && colorElevation == o.colorElevation;
}

bool ContourChangeTracker::Update(const double *values, int count, const ContourLayoutKey &key) {
  bool changed = false;
  const size_t n = values != nullptr && count > 0 ? static_cast<size_t>(count) : 0;
  if (m_haveValues && m_values.size() == n) {
    // Compares bytes, not numbers: a NaN with the same bits counts as unchanged, while 0.0 and
    // -0.0 differ.
    changed = n > 0 && std::memcmp(m_values.data(), values, n * sizeof(double)) != 0;
  } else {
    changed = true;
  }
  if (changed || !m_haveValues)
    m_values.assign(values, values + n);
  m_haveValues = true;
  // Checked even when the values have changed, so one call brings both copies up to date and the
  // next one doesn't report an old key change.
  if (!(key == m_key)) {
    m_key = key;
    changed = true;
  }
  return changed;
}
