#pragma once
// What the chart drawing objects (terrain, contour, scatter chart) share: a colour list built
// from a ";"-separated colour text and rebuilt only when that text changes, the rule that maps
// a value to one of its colours, labels drawn with display-list fonts, and the chart box of
// size x by size y by height, z up, with its outline, grid and green selection box.
#include "platform/String.h"
#include "sdk/view/QMR3D_Base.h"

#include <array>
#include <vector>

class QM_EXPORT CQMR3D_Chart : public CQMR3D_Base {
public:
  // Red, green, blue and alpha bytes; lists that keep no alpha hold 255 there.
  using Color = std::array<unsigned char, 4>;

  // Rebuilds the colour list from ";"-separated colours, in text order, empty pieces skipped.
  void UpdateColorList(const CString &text);
  // The first of N entries k with minimum + k * (maximum - minimum) / N >= value, else the
  // last; null for an empty list.
  const Color *GetColorByValue(float value, float minimum, float maximum) const;
  // The value clamped to the bounds and scaled to 0..1; 0 when the bounds are not in order.
  static float Normalized(float value, float minimum, float maximum);
  // The label text formatted by printf rules (at most 255 bytes) drawn with the display lists
  // from base on at (x, y, z).
  static void gl_printf(int x, int y, int z, unsigned base, const char *format, ...)
      __attribute__((format(printf, 5, 6)));

  const std::vector<Color> &GetColorList() const { return m_colors; }
  // How often the colour list was built from a new text.
  int GetColorListBuilds() const { return m_nColorListBuilds; }

protected:
  // keepsAlpha: entries start as (1, 1, 1, 255) and take an alpha the text gives; otherwise
  // they start black and any alpha is dropped.
  CQMR3D_Chart(int type, bool keepsAlpha);

  // Rebuilds the colour list when the text differs from the one it was built from.
  void RefreshColorList(const CString &text);
  // The point of longitude u and latitude v (degrees) on the sphere about (cx, cy, cz).
  static void vertex(double u, double v, double r, double cx, double cy, double cz);
  // The Material transparency of the Shape holding the node, 1 when any link is missing.
  float ChartAlpha() const;
  // The colour's bytes with that alpha; nothing for null.
  static void SetColor(const Color *color, float alpha);
  // The colour with its own alpha; nothing for null.
  static void SetColor(const Color *color);
  // The display-list base of the renderer's chart-label font (0 without a renderer).
  unsigned ChartFont() const;
  // A whole number by truncation, held to the int range (NaN gives 0).
  static int Whole(double value);

  // The faces y = y0, y = y1, z = z0 and z = z1 of the box between the two corners, as quads.
  static void DrawFrameFaces(float x0, float y0, float z0, float x1, float y1, float z1);
  // At levels + 1 heights lines along x at y = j * gy (j = 0 .. ly) and along y at x = i * gx
  // (i = 0 .. lx), then the uprights at their crossings; in the grid colour.
  static void DrawGridLines(int levels, int lx, float gx, int ly, float gy, float height);
  // In white, levels + 1 labels "%.2f" from low to high at z = n * height / levels: at
  // (-5, -5, z), and with corners also at the chart box's three other corners 5 units out.
  void DrawHeightLabels(int levels, double low, double high, float height, bool corners, float sx,
                        float sy) const;
  // When selected, the green frame of the box one unit outside the chart box.
  void DrawSelection(float sx, float sy, float height) const;

private:
  bool m_bKeepsAlpha;
  std::vector<Color> m_colors;
  CString m_strColorText;
  int m_nColorListBuilds = 0;
};
