#pragma once
// The drawing object of a terrain chart: a grid of values over a rectangle drawn as a coloured
// surface, bars or spheres inside a chart box, with its outline, grid and labels. The colour
// list comes from the node's colorElevation text and is rebuilt only when that text changes.
#include "platform/String.h"
#include "sdk/view/QMR3D_Base.h"

#include <array>
#include <vector>

class QM_EXPORT CQMR3D_Terrain : public CQMR3D_Base {
public:
  using Color = std::array<unsigned char, 3>;

  CQMR3D_Terrain();
  // Nothing without a node, without values or with fewer than two points on either axis.
  void Draw() override;

  // Rebuilds the colour list from ";"-separated colours, in text order.
  void UpdateColorList(const CString &text);
  // The first of N entries k with minimum + k * (maximum - minimum) / N >= value, else the
  // last; null for an empty list.
  const Color *GetColorByValue(float value, float minimum, float maximum) const;
  // The value clamped to the bounds and scaled to 0..1; 0 when the bounds are equal.
  static float Normalized(float value, float minimum, float maximum);
  // The label text formatted by printf rules (at most 255 bytes) drawn with the display lists
  // from base on at (x, y, z).
  static void gl_printf(int x, int y, int z, unsigned base, const char *format, ...)
      __attribute__((format(printf, 5, 6)));
  // Triangles of a sphere in bands of 30 degrees.
  static void DrawSphere(float x, float y, float z, float radius);

  const std::vector<Color> &GetColorList() const { return m_colors; }
  // How often the colour list was built from a new text.
  int GetColorListBuilds() const { return m_nColorListBuilds; }

private:
  // The point of longitude u and latitude v (degrees) on the sphere about (cx, cy, cz).
  static void vertex(double u, double v, double r, double cx, double cy, double cz);
  // The Material transparency of the Shape holding the node, 1 when any link is missing.
  float ChartAlpha() const;
  void SetColor(const Color *color, float alpha) const;

  std::vector<Color> m_colors;
  CString m_strColorText;
  int m_nColorListBuilds = 0;
};
