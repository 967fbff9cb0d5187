#pragma once
// The drawing object of a terrain chart: a grid of values over a rectangle drawn as a coloured
// surface, bars or spheres inside a chart box, with its outline, grid and labels.
#include "sdk/view/QMR3D_Chart.h"

class CX3D_Terrain;

class QM_EXPORT CQMR3D_Terrain : public CQMR3D_Chart {
public:
  CQMR3D_Terrain();
  // Nothing without a node, without values or with fewer than two points on either axis.
  void Draw() override;

  // Triangles of a sphere in bands of 30 degrees.
  static void DrawSphere(float x, float y, float z, float radius);

private:
  struct Grid;
  // The values as a surface, bars or spheres.
  void DrawValues(const Grid &grid);
  // The outline, grid, axis and value labels, and the selection.
  void DrawFrame(CX3D_Terrain &terrain, const Grid &grid);
};
