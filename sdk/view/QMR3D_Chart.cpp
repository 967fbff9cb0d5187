/*
 * Turns chart values into colours, fractions and labels, and draws the box, grid and frame the
 * chart objects share. A drawing object passes its colour text to RefreshColorList first, then
 * asks GetColorByValue for pointers into the list built from it. The helpers draw through GL's
 * current colour and polygon mode, which carry over from one call to the next, so their order
 * matters.
 */
#include "sdk/view/QMR3D_Chart.h"

#include "sdk/core/ColorParser.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Material.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
} // namespace

CQMR3D_Chart::CQMR3D_Chart(int type, bool keepsAlpha)
    : CQMR3D_Base(type), m_bKeepsAlpha(keepsAlpha) {}

void CQMR3D_Chart::UpdateColorList(const CString &text) {
  m_colors.clear();
  int start = 0;
  // The loop also runs when start equals the length, so a text ending in ";" yields one last empty
  // piece, which is skipped.
  while (start <= text.GetLength()) {
    int end = text.Find(u';', start);
    if (end < 0)
      end = text.GetLength();
    CString piece = text.Mid(start, end - start);
    piece.Trim();
    if (!piece.IsEmpty()) {
      // An unreadable colour leaves these bytes in place and still becomes an entry, so it does
      // not shift the value steps of the colours after it.
      Color bytes = m_bKeepsAlpha ? Color{1, 1, 1, 255} : Color{0, 0, 0, 255};
      ParseColorValue(piece, bytes.data());
      if (!m_bKeepsAlpha)
        bytes[3] = 255;
      m_colors.push_back(bytes);
    }
    start = end + 1;
  }
  m_strColorText = text;
  ++m_nColorListBuilds;
}

void CQMR3D_Chart::RefreshColorList(const CString &text) {
  if (text != m_strColorText)
    UpdateColorList(text);
}

const CQMR3D_Chart::Color *CQMR3D_Chart::GetColorByValue(float value, float minimum,
                                                         float maximum) const {
  if (m_colors.empty())
    return nullptr;
  const float count = float(m_colors.size());
  // With four colours over 0 to 100 the bounds are 0, 25, 50 and 75: 25 takes the second colour,
  // 26 the third, and 80 passes them all and takes the last. The pointer holds only until the list
  // is rebuilt.
  for (std::size_t k = 0; k < m_colors.size(); ++k)
    if (minimum + float(k) * (maximum - minimum) / count >= value)
      return &m_colors[k];
  return &m_colors.back();
}

float CQMR3D_Chart::Normalized(float value, float minimum, float maximum) {
  // Written as a negation so that NaN bounds also give 0; past this line the divisor is positive.
  if (!(maximum > minimum))
    return 0;
  return (std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum);
}

void CQMR3D_Chart::gl_printf(int x, int y, int z, unsigned base, const char *format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length <= 0)
    return;
  // The raster position captures the current colour, so callers set the colour before the call.
  // vsnprintf returns the length before truncation, hence the cap at 255; each byte then calls the
  // list numbered base plus that byte.
  glRasterPos3i(x, y, z);
  glListBase(base);
  glCallLists(std::min(length, int(sizeof text) - 1), GL_UNSIGNED_BYTE, text);
}

void CQMR3D_Chart::vertex(double u, double v, double r, double cx, double cy, double cz) {
  u *= kDegree;
  v *= kDegree;
  glVertex3d(r * std::sin(u) * std::cos(v) + cx, r * std::cos(u) * std::cos(v) + cy,
             r * std::sin(v) + cz);
}

float CQMR3D_Chart::ChartAlpha() const {
  CX3DNodeBase *node = GetNode();
  CX3DHandler *page = GetRender() != nullptr ? GetRender()->GetX3DHandler() : nullptr;
  if (node == nullptr || page == nullptr)
    return 1;
  const auto *material = X3DNodeCast<CX3D_Material>(page->GetMaterialFromGeometry(node));
  return material != nullptr ? material->Get_transparency() : 1.0f;
}

void CQMR3D_Chart::SetColor(const Color *color, float alpha) {
  if (color != nullptr)
    glColor4f(float((*color)[0]) / 255, float((*color)[1]) / 255, float((*color)[2]) / 255, alpha);
}

void CQMR3D_Chart::SetColor(const Color *color) {
  if (color != nullptr)
    glColor4ub((*color)[0], (*color)[1], (*color)[2], (*color)[3]);
}

unsigned CQMR3D_Chart::ChartFont() const {
  return GetRender() != nullptr ? GetRender()->GetChartFontBase() : 0;
}

int CQMR3D_Chart::Whole(double value) {
  // Only NaN differs from itself. The clamp comes before the cast because converting a double
  // outside the int range is undefined.
  if (!(value == value))
    return 0;
  return int(std::clamp(value, double(std::numeric_limits<int>::min()),
                        double(std::numeric_limits<int>::max())));
}

void CQMR3D_Chart::DrawFrameFaces(float x0, float y0, float z0, float x1, float y1, float z1) {
  // The x faces can be left out: in line mode these four quads already cover all twelve edges of
  // the box. Polygon mode and colour are the caller's to set.
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, z0);
  glVertex3f(x1, y0, z0);
  glVertex3f(x1, y0, z1);
  glVertex3f(x0, y0, z1);
  glVertex3f(x0, y1, z0);
  glVertex3f(x1, y1, z0);
  glVertex3f(x1, y1, z1);
  glVertex3f(x0, y1, z1);
  glVertex3f(x0, y0, z0);
  glVertex3f(x1, y0, z0);
  glVertex3f(x1, y1, z0);
  glVertex3f(x0, y1, z0);
  glVertex3f(x0, y0, z1);
  glVertex3f(x1, y0, z1);
  glVertex3f(x1, y1, z1);
  glVertex3f(x0, y1, z1);
  glEnd();
}

void CQMR3D_Chart::DrawGridLines(int levels, int lx, float gx, int ly, float gy, float height) {
  glColor4ub(0, 128, 128, 128);
  glBegin(GL_LINES);
  for (int k = 0; k <= levels; ++k) {
    const float z = float(k) * height / float(levels);
    for (int j = 0; j <= ly; ++j)
      glVertex3f(0, float(j) * gy, z), glVertex3f(float(lx) * gx, float(j) * gy, z);
    for (int i = 0; i <= lx; ++i)
      glVertex3f(float(i) * gx, 0, z), glVertex3f(float(i) * gx, float(ly) * gy, z);
  }
  for (int i = 0; i <= lx; ++i)
    for (int j = 0; j <= ly; ++j)
      glVertex3f(float(i) * gx, float(j) * gy, 0), glVertex3f(float(i) * gx, float(j) * gy, height);
  glEnd();
}

void CQMR3D_Chart::DrawHeightLabels(int levels, double low, double high, float height, bool corners,
                                    float sx, float sy) const {
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColor3ub(255, 255, 255);
  const unsigned font = ChartFont();
  const int right = Whole(sx + 5), back = Whole(sy + 5);
  for (int n = 0; n <= levels; ++n) {
    const int z = Whole(float(n) * height / float(levels));
    // With low -50, high 100, height 100 and five levels, n = 3 gives the label 40.00 at z = 60.
    const double label = low + double(n) * (high - low) / levels;
    gl_printf(-5, -5, z, font, "%.2f", label);
    if (corners) {
      gl_printf(right, -5, z, font, "%.2f", label);
      gl_printf(right, back, z, font, "%.2f", label);
      gl_printf(-5, back, z, font, "%.2f", label);
    }
  }
}

void CQMR3D_Chart::DrawSelection(float sx, float sy, float height) const {
  if (!IsSelected())
    return;
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glColor3ub(0, 255, 0);
  DrawFrameFaces(-1, -1, -1, sx + 1, sy + 1, height + 1);
  // Fill mode is put back so that the frame's line mode does not reach whatever is drawn next.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
