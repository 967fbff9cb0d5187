#pragma once
// The geometry of contour charts, free of any render target: the gradient-mesh patches of the
// shaded mode (rectangular cells or polar ring sectors), the cells of the solid modes, the
// points of the polar grid and the anchoring of the circle's sector labels. The value of
// column i and row j is element i * ny + j.
#include "platform/gfx/GradientMesh.h"
#include "platform/gfx/Types.h"
#include "sdk/render2d/ColorMap.h"

#include <cstdint>
#include <vector>

// The chart's box in local coordinates.
struct ContourBox {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// What turns a grid value into a corner colour: the map and the chart's elevations.
struct ContourColoring {
  const ContourColorMap *map;
  float minElevation;
  float maxElevation;
  qm::gfx::ColorF operator()(double value) const;
};

// Patches of the shaded mode for counts of at least 1: (nx-1)*(ny-1), or ny-1 with one column,
// nx-1 with one row, 1 for a single point. The polar grid with both counts above 1 has
// (nx-1)*ny. 0 for a count below 1.
int ContourRectPatchCount(int nx, int ny);
int ContourPolarPatchCount(int nx, int ny);

// The patches of the rectangular grid, column by column (patch (i, j) at i*(ny-1)+j); rows run
// upward from the bottom of the box. Corner colours come from the raw values.
std::vector<qm::gfx::GradientMeshPatch> BuildRectPatches(const ContourBox &box, int nx, int ny,
                                                         const double *values,
                                                         const ContourColoring &coloring);

// The polar patches: ring i (0 innermost) and sector j (clockwise from the top) at
// j*(nx-1)+i; a grid with one row or column gets the rectangular patches instead.
std::vector<qm::gfx::GradientMeshPatch> BuildPolarPatches(const ContourBox &box, int nx, int ny,
                                                          const double *values,
                                                          const ContourColoring &coloring);

// False when a point of any patch is not finite (a box of zero height, say): such a mesh is
// not made.
bool PatchesAreFinite(const std::vector<qm::gfx::GradientMeshPatch> &patches);

// The cell of value (i, j) in the solid modes: a W/nx by H/ny box, row 0 at the bottom.
qm::gfx::RectF ContourCellRect(const ContourBox &box, int nx, int ny, int i, int j);

// The point at radius r (measured vertically) and angle a in degrees around the box's centre;
// the horizontal radius is r * W / H, and angles turn clockwise from -90 at the top.
qm::gfx::Point2F PolarPoint(const ContourBox &box, double r, double degrees);

// The two control points of the outer or inner arc of a polar patch from the angle a0 to a1 at
// radius r, for a grid of ny sectors.
void PolarArcControlPoints(const ContourBox &box, double r, double a0, double a1, int ny,
                           qm::gfx::Point2F &control1, qm::gfx::Point2F &control2);

// The origin of a sector label of size tw by th anchored at q on the outer edge, at angle a:
// the label sits outside the ellipse, facing away from the centre.
qm::gfx::Point2F CircleLabelOrigin(qm::gfx::Point2F q, float degrees, float tw, float th);

// How the grid is painted: 1 a gradient mesh through the grid points (any draw type but
// "solid"), 2 one filled cell per value, 3 one filled ellipse (or, in a circle, sector) per
// value (draw type "solid" with solid type "circle"). Exact comparison.
enum ContourDrawMode : std::int32_t {
  kContourMesh = 1,
  kContourSolidRect = 2,
  kContourSolidCircle = 3
};
ContourDrawMode ContourDrawModeOf(const CString &drawType, const CString &solidType);

// What a layout depends on; the counts start at -1 so that the first frame rebuilds.
struct ContourLayoutKey {
  ContourBox box;
  int nx = -1;
  int ny = -1;
  double minElevation = 0;
  double maxElevation = 0;
  CString drawShape, drawType, solidType;
  ContourDrawMode mode = kContourMesh;
  CString colorElevation;
  bool operator==(const ContourLayoutKey &other) const;
};

// The values and key of the last rebuild, and whether the current frame must rebuild.
class ContourChangeTracker {
public:
  // Compares the values byte for byte with the held copy (a copy of another size counts as
  // changed) and the key with the held key, and keeps both; true when either changed.
  bool Update(const double *values, int count, const ContourLayoutKey &key);
  const ContourLayoutKey &GetKey() const { return m_key; }
  const std::vector<double> &GetValues() const { return m_values; }

private:
  std::vector<double> m_values;
  bool m_haveValues = false;
  ContourLayoutKey m_key;
};
