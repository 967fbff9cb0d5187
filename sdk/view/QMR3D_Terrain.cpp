/*
 * Draws a grid of values as a surface, bars or spheres in OpenGL's immediate mode, then the frame
 * and labels around it. Draw reads the node's attributes anew each time into a Grid, which
 * DrawValues and DrawFrame share so that both place and scale values alike. The colour list has to
 * be refreshed before DrawValues looks colours up. DrawFrame comes second because it changes the
 * polygon mode that ApplyFillMode set for the values.
 */
#include "sdk/view/QMR3D_Terrain.h"

#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Terrain.h"

#include <GL/gl.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// Intervals over the height; labels stand at both ends too, so a corner has six.
constexpr int kLevels = 5;

enum class TerrainType { Surface, Bar, ContourBar, Point };

// The match is exact, case included: "Bar" or an unknown text gives a surface.
TerrainType TypeOf(std::u16string_view text) {
  if (text == u"bar")
    return TerrainType::Bar;
  if (text == u"contour bar")
    return TerrainType::ContourBar;
  if (text == u"point")
    return TerrainType::Point;
  return TerrainType::Surface;
}

// Whether values colour the chart and whether they raise it.
struct Elevation {
  bool color = true;
  bool height = true;
};

// Other texts, such as "color+height", turn both on.
Elevation ElevationOf(std::u16string_view text) {
  if (text == u"color")
    return {true, false};
  if (text == u"height")
    return {false, true};
  return {};
}

} // namespace

CQMR3D_Terrain::CQMR3D_Terrain() : CQMR3D_Chart(DEF_X3D_TERRAIN, false) {}

void CQMR3D_Terrain::DrawSphere(float x, float y, float z, float radius) {
  constexpr int kStep = 30;
  for (int v = -90; v < 90; v += kStep) {
    glBegin(GL_TRIANGLES);
    // 360 is included, so a band has 13 passes and the last, from 360 to 390, lies over the first.
    // Six bands of 13 passes with two triangles each make 156.
    for (int u = 0; u <= 360; u += kStep) {
      vertex(u, v, radius, x, y, z);
      vertex(u + kStep, v, radius, x, y, z);
      vertex(u + kStep, v + kStep, radius, x, y, z);
      vertex(u + kStep, v + kStep, radius, x, y, z);
      vertex(u, v + kStep, radius, x, y, z);
      vertex(u, v, radius, x, y, z);
    }
    glEnd();
  }
}

// The terrain's grid of values and how it is placed and coloured: points a step of dx, dy apart
// (a surface) or cells of wx, wy (bars and spheres).
struct CQMR3D_Terrain::Grid {
  // Draw fills these fields by position, so their order matters. The steps at the end are derived
  // and must stay after the fields they use. For 3 by 2 points over 200 by 100, dx and dy are 100,
  // while wx is 200 / 3 and wy is 50.
  int nx, ny;
  const double *values;
  float sx, sy, height, low, high;
  TerrainType type;
  Elevation elevation;
  float alpha;
  unsigned font;
  float dx = sx / float(nx - 1), dy = sy / float(ny - 1);
  float wx = sx / float(nx), wy = sy / float(ny);

  // j runs fastest: in a 3 by 2 grid, (2, 1) is entry 2 * 2 + 1 = 5.
  float Value(int i, int j) const { return float(values[i * ny + j]); }
  // Normalized holds values to the bounds: with height 50 over 0 to 100, 60 gives 30 and 150 gives
  // 50.
  float Level(float v) const { return Normalized(v, low, high) * height; }
  bool Cells() const { return type != TerrainType::Surface; }
};

void CQMR3D_Terrain::Draw() {
  auto *terrain = X3DNodeCast<CX3D_Terrain>(GetNode());
  if (terrain == nullptr || terrain->GetDatas() == nullptr)
    return;
  const int nx = Whole(terrain->Get_subdivision()[0]);
  const int ny = Whole(terrain->Get_subdivision()[1]);
  // With a single point on an axis, Grid's dx or dy would divide by zero.
  if (nx < 2 || ny < 2)
    return;
  RefreshColorList(terrain->Get_colorElevation());
  // The values are borrowed from the node, not copied, and nx * ny of them must stay valid until
  // the draw ends.
  const Grid grid{nx,
                  ny,
                  terrain->GetDatas(),
                  terrain->Get_size()[0],
                  terrain->Get_size()[1],
                  terrain->Get_height(),
                  terrain->Get_minElevation(),
                  terrain->Get_maxElevation(),
                  TypeOf(terrain->Get_terrainType()),
                  ElevationOf(terrain->Get_elevationType()),
                  ChartAlpha(),
                  ChartFont()};
  ApplyFillMode();
  DrawValues(grid);
  DrawFrame(*terrain, grid);
}

void CQMR3D_Terrain::DrawValues(const Grid &grid) {
  const float low = grid.low, high = grid.high, alpha = grid.alpha;
  const Elevation elevation = grid.elevation;
  switch (grid.type) {
  case TerrainType::Surface:
    glBegin(GL_QUADS);
    // One quad per gap between points, (nx - 1) * (ny - 1) in all. The colour is set per corner,
    // since neighbouring corners can hold different values.
    for (int i = 0; i + 1 < grid.nx; ++i)
      for (int j = 0; j + 1 < grid.ny; ++j)
        for (const auto &[ci, cj] : {std::pair{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
          const float v = grid.Value(ci, cj);
          if (elevation.color)
            SetColor(GetColorByValue(v, low, high), alpha);
          glVertex3f(float(ci) * grid.dx, float(cj) * grid.dy,
                     elevation.height ? grid.Level(v) : 0.0f);
        }
    glEnd();
    break;
  case TerrainType::Bar:
  case TerrainType::ContourBar: {
    // front() on an empty list is undefined, hence the null.
    const Color *first = GetColorList().empty() ? nullptr : &GetColorList().front();
    glBegin(GL_QUADS);
    for (int i = 0; i < grid.nx; ++i)
      for (int j = 0; j < grid.ny; ++j) {
        const float v = grid.Value(i, j);
        const float h = grid.Level(v);
        const Color *top = GetColorByValue(v, low, high);
        const Color *foot = grid.type == TerrainType::ContourBar ? first : top;
        const float x0 = float(i) * grid.wx, x1 = float(i + 1) * grid.wx;
        const float y0 = float(j) * grid.wy, y1 = float(j + 1) * grid.wy;
        const auto at = [&](float x, float y, float z) {
          // Floor corners take foot's colour and raised ones top's, so a contour bar runs from the
          // first colour to that of its value. With h = 0 the whole bar takes foot's colour.
          SetColor(z > 0 ? top : foot, alpha);
          glVertex3f(x, y, z);
        };
        // y = y0, x = x0, bottom, x = x1, top, y = y1.
        at(x0, y0, 0), at(x1, y0, 0), at(x1, y0, h), at(x0, y0, h);
        at(x0, y0, 0), at(x0, y1, 0), at(x0, y1, h), at(x0, y0, h);
        at(x0, y0, 0), at(x1, y0, 0), at(x1, y1, 0), at(x0, y1, 0);
        at(x1, y0, 0), at(x1, y1, 0), at(x1, y1, h), at(x1, y0, h);
        at(x0, y0, h), at(x1, y0, h), at(x1, y1, h), at(x0, y1, h);
        at(x0, y1, 0), at(x1, y1, 0), at(x1, y1, h), at(x0, y1, h);
      }
    glEnd();
    break;
  }
  case TerrainType::Point:
    for (int i = 0; i < grid.nx; ++i)
      for (int j = 0; j < grid.ny; ++j) {
        const float v = grid.Value(i, j);
        const float n = Normalized(v, low, high);
        if (elevation.color)
          SetColor(GetColorByValue(v, low, high), alpha);
        // n sets the radius as well as the height. It is at most a third of the smaller cell side,
        // so neighbouring spheres stay apart, and 0 for a value at or below low.
        DrawSphere(float(i) * grid.wx + grid.wx / 2, float(j) * grid.wy + grid.wy / 2,
                   elevation.height ? n * grid.height : 0.0f, n * std::min(grid.wx, grid.wy) / 3);
      }
    break;
  }
}

void CQMR3D_Terrain::DrawFrame(CX3D_Terrain &terrain, const Grid &grid) {
  const int nx = grid.nx, ny = grid.ny;
  const float sx = grid.sx, sy = grid.sy, height = grid.height;
  if (terrain.Get_outline_visible()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3ub(255, 255, 255);
    DrawFrameFaces(0, 0, 0, sx, sy, height);
  }
  const bool cells = grid.Cells();
  // Number and width of the grid's intervals. Either pair spans the full size: 3 cells of 200 / 3,
  // or 2 gaps of 100.
  const int lx = cells ? nx : nx - 1, ly = cells ? ny : ny - 1;
  const float gx = cells ? grid.wx : grid.dx, gy = cells ? grid.wy : grid.dy;
  if (terrain.Get_grid_visible())
    DrawGridLines(kLevels, lx, gx, ly, gy, height);
  // Ends the line mode that the outline or the node's fill mode may have left, so that the labels
  // are filled.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (terrain.Get_zaxis_visible())
    DrawHeightLabels(kLevels, grid.low, grid.high, height, true, sx, sy);
  if (terrain.Get_xyaxis_visible()) {
    glColor4ub(200, 200, 200, 200);
    // Bars and spheres use the surface's spacing here too, so the labels run from 0 to the full
    // size.
    for (int i = 0; i < nx; ++i)
      gl_printf(Whole(float(i) * grid.dx), -8, 0, grid.font, "(%d,%d)", i, 0);
    for (int j = 0; j < ny; ++j)
      gl_printf(-8, Whole(float(j) * grid.dy), 0, grid.font, "(%d,%d)", 0, j);
  }
  if (terrain.Get_value_visible()) {
    glColor4ub(160, 160, 160, 255);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        // The label shows the value as drawn, held to the bounds. std::clamp must not get an upper
        // bound below the lower one, so when high is below low both become low.
        const float v = std::clamp(grid.Value(i, j), grid.low, std::max(grid.low, grid.high));
        if (cells) {
          // Five above a bar's top or a sphere's centre; without height, level with the top of the
          // chart.
          const float z = grid.elevation.height ? grid.Level(v) + 5 : height;
          gl_printf(Whole(float(i) * grid.wx + grid.wx / 2),
                    Whole(float(j) * grid.wy + grid.wy / 2), Whole(z), grid.font, "(%d,%d)%.2f", i,
                    j, double(v));
        } else {
          gl_printf(Whole(float(i) * grid.dx), Whole(float(j) * grid.dy), Whole(height + 1),
                    grid.font, "(%d,%d)%.2f", i, j, double(v));
        }
      }
  }
  DrawSelection(sx, sy, height);
}
