#include "sdk/view/QMR3D_Terrain.h"

#include "sdk/core/ColorParser.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Terrain.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string_view>

namespace {

constexpr int kLevels = 5;
constexpr double kDegree = std::numbers::pi / 180.0;

// A whole number by truncation, held to the int range (NaN gives 0).
int Whole(double value) {
  if (!(value == value))
    return 0;
  return int(std::clamp(value, double(std::numeric_limits<int>::min()),
                        double(std::numeric_limits<int>::max())));
}

enum class TerrainType { Surface, Bar, ContourBar, Point };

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

Elevation ElevationOf(std::u16string_view text) {
  if (text == u"color")
    return {true, false};
  if (text == u"height")
    return {false, true};
  return {};
}

void Quad(float x0, float y0, float z0, float x1, float y1, float z1) {
  // The chart box's faces y = y0, y = y1, z = z0 and z = z1.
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

} // namespace

CQMR3D_Terrain::CQMR3D_Terrain() : CQMR3D_Base(DEF_X3D_TERRAIN) {}

void CQMR3D_Terrain::UpdateColorList(const CString &text) {
  m_colors.clear();
  int start = 0;
  while (start <= text.GetLength()) {
    int end = text.Find(u';', start);
    if (end < 0)
      end = text.GetLength();
    CString piece = text.Mid(start, end - start);
    piece.Trim();
    if (!piece.IsEmpty()) {
      unsigned char bytes[4] = {0, 0, 0, 0};
      ParseColorValue(piece, bytes);
      m_colors.push_back({bytes[0], bytes[1], bytes[2]});
    }
    start = end + 1;
  }
  m_strColorText = text;
  ++m_nColorListBuilds;
}

const CQMR3D_Terrain::Color *CQMR3D_Terrain::GetColorByValue(float value, float minimum,
                                                             float maximum) const {
  if (m_colors.empty())
    return nullptr;
  const float count = float(m_colors.size());
  for (std::size_t k = 0; k < m_colors.size(); ++k)
    if (minimum + float(k) * (maximum - minimum) / count >= value)
      return &m_colors[k];
  return &m_colors.back();
}

float CQMR3D_Terrain::Normalized(float value, float minimum, float maximum) {
  if (!(maximum > minimum))
    return 0;
  return (std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum);
}

void CQMR3D_Terrain::gl_printf(int x, int y, int z, unsigned base, const char *format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length <= 0)
    return;
  glRasterPos3i(x, y, z);
  glListBase(base);
  glCallLists(std::min(length, int(sizeof text) - 1), GL_UNSIGNED_BYTE, text);
}

void CQMR3D_Terrain::vertex(double u, double v, double r, double cx, double cy, double cz) {
  u *= kDegree;
  v *= kDegree;
  glVertex3d(r * std::sin(u) * std::cos(v) + cx, r * std::cos(u) * std::cos(v) + cy,
             r * std::sin(v) + cz);
}

void CQMR3D_Terrain::DrawSphere(float x, float y, float z, float radius) {
  constexpr int kStep = 30;
  for (int v = -90; v < 90; v += kStep) {
    glBegin(GL_TRIANGLES);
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

float CQMR3D_Terrain::ChartAlpha() const {
  CX3DNodeBase *node = GetNode();
  CX3DHandler *page = GetRender() != nullptr ? GetRender()->GetX3DHandler() : nullptr;
  if (node == nullptr || page == nullptr)
    return 1;
  const auto *material = X3DNodeCast<CX3D_Material>(page->GetMaterialFromGeometry(node));
  return material != nullptr ? material->Get_transparency() : 1.0f;
}

void CQMR3D_Terrain::SetColor(const Color *color, float alpha) const {
  if (color != nullptr)
    glColor4f(float((*color)[0]) / 255, float((*color)[1]) / 255, float((*color)[2]) / 255, alpha);
}

void CQMR3D_Terrain::Draw() {
  auto *terrain = X3DNodeCast<CX3D_Terrain>(GetNode());
  if (terrain == nullptr || terrain->GetDatas() == nullptr)
    return;
  const int nx = Whole(terrain->Get_subdivision()[0]);
  const int ny = Whole(terrain->Get_subdivision()[1]);
  if (nx < 2 || ny < 2)
    return;
  if (CString(terrain->Get_colorElevation()) != m_strColorText)
    UpdateColorList(terrain->Get_colorElevation());
  const double *values = terrain->GetDatas();
  const float sx = terrain->Get_size()[0], sy = terrain->Get_size()[1];
  const float height = terrain->Get_height();
  const float low = terrain->Get_minElevation(), high = terrain->Get_maxElevation();
  const TerrainType type = TypeOf(terrain->Get_terrainType());
  const Elevation elevation = ElevationOf(terrain->Get_elevationType());
  const float alpha = ChartAlpha();
  const float dx = sx / float(nx - 1), dy = sy / float(ny - 1);
  const float wx = sx / float(nx), wy = sy / float(ny);
  const auto value = [&](int i, int j) { return float(values[i * ny + j]); };
  const auto level = [&](float v) { return Normalized(v, low, high) * height; };
  const unsigned font = GetRender() != nullptr ? GetRender()->GetChartFontBase() : 0;
  ApplyFillMode();

  switch (type) {
  case TerrainType::Surface:
    glBegin(GL_QUADS);
    for (int i = 0; i + 1 < nx; ++i)
      for (int j = 0; j + 1 < ny; ++j)
        for (const auto [ci, cj] : {std::pair{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
          const float v = value(ci, cj);
          if (elevation.color)
            SetColor(GetColorByValue(v, low, high), alpha);
          glVertex3f(float(ci) * dx, float(cj) * dy, elevation.height ? level(v) : 0.0f);
        }
    glEnd();
    break;
  case TerrainType::Bar:
  case TerrainType::ContourBar: {
    const Color *first = m_colors.empty() ? nullptr : &m_colors.front();
    glBegin(GL_QUADS);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        const float v = value(i, j);
        const float h = level(v);
        const Color *top = GetColorByValue(v, low, high);
        const Color *foot = type == TerrainType::ContourBar ? first : top;
        const float x0 = float(i) * wx, x1 = float(i + 1) * wx;
        const float y0 = float(j) * wy, y1 = float(j + 1) * wy;
        const auto at = [&](float x, float y, float z) {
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
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        const float v = value(i, j);
        const float n = Normalized(v, low, high);
        if (elevation.color)
          SetColor(GetColorByValue(v, low, high), alpha);
        DrawSphere(float(i) * wx + wx / 2, float(j) * wy + wy / 2,
                   elevation.height ? n * height : 0.0f, n * std::min(wx, wy) / 3);
      }
    break;
  }

  if (terrain->Get_outline_visible()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3ub(255, 255, 255);
    Quad(0, 0, 0, sx, sy, height);
  }
  const bool cells = type != TerrainType::Surface;
  const int lx = cells ? nx : nx - 1, ly = cells ? ny : ny - 1;
  const float gx = cells ? wx : dx, gy = cells ? wy : dy;
  if (terrain->Get_grid_visible()) {
    glColor4ub(0, 128, 128, 128);
    glBegin(GL_LINES);
    for (int k = 0; k <= kLevels; ++k) {
      const float z = float(k) * height / kLevels;
      for (int j = 0; j <= ly; ++j)
        glVertex3f(0, float(j) * gy, z), glVertex3f(float(lx) * gx, float(j) * gy, z);
      for (int i = 0; i <= lx; ++i)
        glVertex3f(float(i) * gx, 0, z), glVertex3f(float(i) * gx, float(ly) * gy, z);
    }
    for (int i = 0; i <= lx; ++i)
      for (int j = 0; j <= ly; ++j)
        glVertex3f(float(i) * gx, float(j) * gy, 0),
            glVertex3f(float(i) * gx, float(j) * gy, height);
    glEnd();
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (terrain->Get_zaxis_visible()) {
    glColor3ub(255, 255, 255);
    for (int k = 0; k <= kLevels; ++k) {
      const int z = Whole(float(k) * height / kLevels);
      const double label = low + double(k) * (high - low) / kLevels;
      const int right = Whole(sx + 5), back = Whole(sy + 5);
      for (const auto [x, y] : {std::pair{-5, -5}, {right, -5}, {right, back}, {-5, back}})
        gl_printf(x, y, z, font, "%.2f", label);
    }
  }
  if (terrain->Get_xyaxis_visible()) {
    glColor4ub(200, 200, 200, 200);
    for (int i = 0; i < nx; ++i)
      gl_printf(Whole(float(i) * dx), -8, 0, font, "(%d,%d)", i, 0);
    for (int j = 0; j < ny; ++j)
      gl_printf(-8, Whole(float(j) * dy), 0, font, "(%d,%d)", 0, j);
  }
  if (terrain->Get_value_visible()) {
    glColor4ub(160, 160, 160, 255);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        const float v = std::clamp(value(i, j), low, std::max(low, high));
        if (cells) {
          const float z = elevation.height ? level(v) + 5 : height;
          gl_printf(Whole(float(i) * wx + wx / 2), Whole(float(j) * wy + wy / 2), Whole(z), font,
                    "(%d,%d)%.2f", i, j, double(v));
        } else {
          gl_printf(Whole(float(i) * dx), Whole(float(j) * dy), Whole(height + 1), font,
                    "(%d,%d)%.2f", i, j, double(v));
        }
      }
  }
  if (IsSelected()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3ub(0, 255, 0);
    Quad(-1, -1, -1, sx + 1, sy + 1, height + 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }
}
