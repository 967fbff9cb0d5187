/*
 * Draws the points of a scatter chart's series as symbols, stems, bars and labels inside a box
 * scaled to the axis ranges. Draw gathers box, ranges, font and camera distance into a Space,
 * passes it to DrawSeries for each Series child and last to DrawFrame. The colour list and the
 * volume bounds belong to the chart object and not to a series, so DrawSeries brings them up to
 * date before it looks anything up. GL's current colour links the steps: a null colour leaves the
 * earlier one in force.
 */
#include "sdk/view/QMR3D_ScatterChart.h"

#include "sdk/page/PageProjectServices.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Series.h"

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <string_view>

namespace {

// Ten intervals, so eleven grid lines and labels along an axis.
constexpr int kDivisions = 10;

// Only Xyzl changes the drawing, by labelling points with their text; the other two both print w.
enum class Format { Xyz, Xyzw, Xyzl };
enum class PointType { Point, Stem, Bar };
enum class Symbol { Point, Rect, Triangle };

Format FormatOf(std::u16string_view text) {
  if (text == u"xyzw")
    return Format::Xyzw;
  if (text == u"xyzl")
    return Format::Xyzl;
  return Format::Xyz;
}

PointType PointTypeOf(std::u16string_view text) {
  if (text == u"stem")
    return PointType::Stem;
  if (text == u"bar")
    return PointType::Bar;
  return PointType::Point;
}

Symbol SymbolOf(std::u16string_view text) {
  if (text == u"rect")
    return Symbol::Rect;
  if (text == u"triangle")
    return Symbol::Triangle;
  return Symbol::Point;
}

// Whether w picks the colour and whether it sizes the symbol; any other text does neither.
struct Elevation {
  bool color = false;
  bool volume = false;
};

Elevation ElevationOf(std::u16string_view text) {
  if (text == u"color+volume")
    return {true, true};
  if (text == u"color")
    return {true, false};
  if (text == u"volume")
    return {false, true};
  return {};
}

// Where the value lies between the bounds, 0 to 1; 0 when the bounds are equal.
float Fraction(float value, float minimum, float maximum) {
  // Not clamped: the result stays within 0 to 1 only because DrawSeries has dropped points outside
  // the bounds first.
  return maximum != minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
}

// NaN fails both comparisons, so a point with a NaN coordinate is dropped.
bool Within(float value, float minimum, float maximum) {
  return value >= minimum && value <= maximum;
}

// A symbol's sides about its point in x and y.
struct SymbolBox {
  float x0, x1, y0, y1;
};

// A cube on the box from z0 to z1: faces -y, -x, +x, +z, +y, -z.
void DrawCube(const SymbolBox &box, float z0, float z1) {
  const auto [x0, x1, y0, y1] = box;
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, z0), glVertex3f(x1, y0, z0), glVertex3f(x1, y0, z1), glVertex3f(x0, y0, z1);
  glVertex3f(x0, y0, z0), glVertex3f(x0, y0, z1), glVertex3f(x0, y1, z1), glVertex3f(x0, y1, z0);
  glVertex3f(x1, y0, z0), glVertex3f(x1, y1, z0), glVertex3f(x1, y1, z1), glVertex3f(x1, y0, z1);
  glVertex3f(x0, y0, z1), glVertex3f(x1, y0, z1), glVertex3f(x1, y1, z1), glVertex3f(x0, y1, z1);
  glVertex3f(x0, y1, z0), glVertex3f(x0, y1, z1), glVertex3f(x1, y1, z1), glVertex3f(x1, y1, z0);
  glVertex3f(x0, y0, z0), glVertex3f(x0, y1, z0), glVertex3f(x1, y1, z0), glVertex3f(x1, y0, z0);
  glEnd();
}

// A pyramid on the box at base, its apex above (x, y): the front, right, back and left sides,
// then the base square.
void DrawPyramid(const SymbolBox &box, float x, float y, float base, float apex) {
  const auto [x0, x1, y0, y1] = box;
  glBegin(GL_TRIANGLES);
  glVertex3f(x0, y0, base), glVertex3f(x1, y0, base), glVertex3f(x, y, apex);
  glVertex3f(x1, y0, base), glVertex3f(x1, y1, base), glVertex3f(x, y, apex);
  glVertex3f(x1, y1, base), glVertex3f(x0, y1, base), glVertex3f(x, y, apex);
  glVertex3f(x0, y1, base), glVertex3f(x0, y0, base), glVertex3f(x, y, apex);
  glVertex3f(x0, y0, base), glVertex3f(x1, y1, base), glVertex3f(x1, y0, base);
  glVertex3f(x0, y0, base), glVertex3f(x0, y1, base), glVertex3f(x1, y1, base);
  glEnd();
}

// A bar from the floor to z on the box: faces -y, -x, +x, top, +y; colorAt(z) sets the colour of
// each corner by its height.
template <class ColorAt> void DrawBar(const SymbolBox &box, float z, ColorAt colorAt) {
  // A vertex takes the colour current when it is sent, so the colour is set first; GL then blends
  // floor and top colours along the sides under smooth shading.
  const auto at = [&](float vx, float vy, float vz) {
    colorAt(vz);
    glVertex3f(vx, vy, vz);
  };
  const auto [x0, x1, y0, y1] = box;
  glBegin(GL_QUADS);
  at(x0, y0, 0), at(x1, y0, 0), at(x1, y0, z), at(x0, y0, z);
  at(x0, y0, 0), at(x0, y0, z), at(x0, y1, z), at(x0, y1, 0);
  at(x1, y0, 0), at(x1, y1, 0), at(x1, y1, z), at(x1, y0, z);
  at(x0, y0, z), at(x1, y0, z), at(x1, y1, z), at(x0, y1, z);
  at(x0, y1, 0), at(x0, y1, z), at(x1, y1, z), at(x1, y1, 0);
  glEnd();
}

} // namespace

CQMR3D_ScatterChart::CQMR3D_ScatterChart() : CQMR3D_Chart(DEF_X3D_SCATTER_CHART, true) {}

// Reads the smallest and largest symbol size, "2;8" or "2,8", and ignores further pieces. A bound
// is stored as soon as it is read: with "4" alone the minimum becomes 4, the maximum keeps its
// earlier value, and the result is false.
bool CQMR3D_ScatterChart::UpdateVolumeElevation(const CString &text) {
  int pos = 0;
  bool read[2] = {false, false};
  float *bounds[2] = {&m_fVolumeMin, &m_fVolumeMax};
  for (int n = 0; n < 2; ++n) {
    CString piece = text.Tokenize(u";,", pos);
    if (pos < 0)
      break;
    piece.Trim();
    *bounds[n] = ReadX3DNumber(piece);
    read[n] = true;
  }
  if (read[0] && read[1])
    return true;
  CString message;
  message.Format(u"error : ScatterChart volumeElevation paramter error. (%s)", text.GetString());
  // Without an active project the error goes unreported; the return value still tells.
  if (CPageProjectServices *project = GetActivePageProject())
    project->ReportMessage(message, CString());
  return false;
}

float CQMR3D_ScatterChart::GetVolumeByValue(float value, float minimum, float maximum) const {
  // With bounds 2 and 8, the value 25 of 0 to 100 gives 2 + 0.25 * 6 = 3.5. Values outside the
  // range give the nearer bound.
  return m_fVolumeMin + Normalized(value, minimum, maximum) * (m_fVolumeMax - m_fVolumeMin);
}

// The chart box and the axis ranges its points are placed by; the font of the labels and the
// camera's distance that point sizes shrink with.
struct CQMR3D_ScatterChart::Space {
  float sx, sy, height;
  float xMin, xMax, yMin, yMax, zMin, zMax;
  unsigned font;
  float eyeZ;
};

void CQMR3D_ScatterChart::Draw() {
  auto *chart = X3DNodeCast<CX3D_ScatterChart>(GetNode());
  if (chart == nullptr)
    return;
  Space space{chart->Get_size()[0],
              chart->Get_size()[1],
              chart->Get_height(),
              chart->Get_axis_x_min(),
              chart->Get_axis_x_max(),
              chart->Get_axis_y_min(),
              chart->Get_axis_y_max(),
              chart->Get_axis_z_min(),
              chart->Get_axis_z_max(),
              ChartFont(),
              1.0f};
  if (GetRender() != nullptr)
    space.eyeZ = std::fabs(GetRender()->GetCamera().eye[2]);
  // The distance divides the point size later, so it is held to at least 1; the negated test also
  // catches NaN.
  if (!(space.eyeZ >= 1))
    space.eyeZ = 1;
  // Children of other types are passed over. The frame comes after the series, whose colours and
  // modes it does not rely on.
  for (CX3DNodeBase *child = chart->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (auto *series = X3DNodeCast<CX3D_Series>(child))
      DrawSeries(*series, space);
  DrawFrame(*chart, space);
}

void CQMR3D_ScatterChart::DrawSeries(CX3D_Series &series, const Space &space) {
  const Format format = FormatOf(series.Get_data_format());
  const PointType type = PointTypeOf(series.Get_type());
  const Elevation elevation = ElevationOf(series.Get_elevationType());
  const Symbol symbol = SymbolOf(series.Get_symbol());
  // Set for each series, so that symbols are filled whatever mode was left by earlier drawing.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Must come before the lookups below, which return pointers into this list. Series with
  // different colour texts rebuild it in turn in every frame.
  RefreshColorList(series.Get_colorElevation());
  if (CString(series.Get_volumeElevation()) != m_strVolumeText) {
    // Stored before it is parsed, so a faulty text that stays the same is not parsed and reported
    // again with each frame.
    m_strVolumeText = series.Get_volumeElevation();
    UpdateVolumeElevation(m_strVolumeText);
  }
  const float low = series.Get_minElevation(), high = series.Get_maxElevation();
  const unsigned char *symbolColor = series.Get_symbol_color();
  const float opacity = series.Get_symbol_opacity();
  // The colour of the value 0, used where a bar meets the floor. It stays valid through the loop
  // because the list is not rebuilt there.
  const Color *foot = GetColorByValue(0, low, high);

  for (const Series &point : series.GetDataVector()) {
    const Color *color = GetColorByValue(point.w, low, high);
    // The choice made here colours point symbols and, under them, stems. Cubes and pyramids switch
    // to the value's colour further down, whatever the elevation type.
    if (elevation.color)
      SetColor(color);
    else
      glColor4f(float(symbolColor[0]) / 255, float(symbolColor[1]) / 255,
                float(symbolColor[2]) / 255, opacity);
    const float s =
        elevation.volume ? GetVolumeByValue(point.w, low, high) : float(series.Get_symbol_size());
    // A size of 5 seen from a distance of 1000 gives 10 pixels, from 2000 only 5.
    const float pixels = s * 2000 / space.eyeZ;
    // glPointSize rejects sizes of 0 or less as a GL error; the earlier size then stays in force.
    if (pixels > 0)
      glPointSize(pixels);
    if (!Within(point.x, space.xMin, space.xMax) || !Within(point.y, space.yMin, space.yMax) ||
        !Within(point.z, space.zMin, space.zMax))
      continue;
    // On an axis from 0 to 50 and a box 100 wide, 10 lands at 20.
    const float x = Fraction(point.x, space.xMin, space.xMax) * space.sx;
    const float y = Fraction(point.y, space.yMin, space.yMax) * space.sy;
    const float z = Fraction(point.z, space.zMin, space.zMax) * space.height;
    const float half = s / 2;
    const SymbolBox box{x - half, x + half, y - half, y + half};
    switch (symbol) {
    case Symbol::Point:
      glBegin(GL_POINTS);
      glVertex3f(x, y, z);
      glEnd();
      break;
    case Symbol::Rect:
      SetColor(color);
      DrawCube(box, z - half, z + half);
      break;
    case Symbol::Triangle:
      SetColor(color);
      DrawPyramid(box, x, y, z - half, z + half);
      break;
    }
    if (type == PointType::Stem) {
      glBegin(GL_LINES);
      glVertex3f(x, y, 0);
      glVertex3f(x, y, z);
      glEnd();
    } else if (type == PointType::Bar) {
      // Corners above the floor take the point's colour, those on it the colour of 0. The last
      // corner sent lies on the floor, so a label after a bar takes the floor colour.
      DrawBar(box, z, [&](float vz) { SetColor(vz > 0 ? color : foot); });
    }
    if (series.Get_label_visible()) {
      // Five units above the point, cut to whole numbers because gl_printf takes int positions.
      const int lx = Whole(x), ly = Whole(y), lz = Whole(z + 5);
      if (format == Format::Xyzl)
        gl_printf(lx, ly, lz, space.font, "%s", qm::ToUtf8(point.label).c_str());
      else
        gl_printf(lx, ly, lz, space.font, "%g", double(point.w));
    }
  }
}

void CQMR3D_ScatterChart::DrawFrame(CX3D_ScatterChart &chart, const Space &space) {
  const float sx = space.sx, sy = space.sy, height = space.height;
  if (chart.Get_outline_visible()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3ub(255, 255, 255);
    // Only the three faces that meet at the origin are outlined, so the front of the box stays
    // open.
    glBegin(GL_QUADS);
    // The faces z = 0, y = 0 and x = 0.
    glVertex3f(0, 0, 0), glVertex3f(sx, 0, 0), glVertex3f(sx, sy, 0), glVertex3f(0, sy, 0);
    glVertex3f(0, 0, 0), glVertex3f(sx, 0, 0), glVertex3f(sx, 0, height), glVertex3f(0, 0, height);
    glVertex3f(0, 0, 0), glVertex3f(0, sy, 0), glVertex3f(0, sy, height), glVertex3f(0, 0, height);
    glEnd();
  }
  if (chart.Get_grid_visible())
    DrawGridLines(kDivisions, kDivisions, sx / kDivisions, kDivisions, sy / kDivisions, height);
  // The outline may have left line mode on; filling is restored before the labels.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (chart.Get_zaxis_visible())
    DrawHeightLabels(kDivisions, space.zMin, space.zMax, height, false, sx, sy);
  if (chart.Get_xyaxis_visible()) {
    // Set before the labels, since each raster position captures the current colour.
    glColor4ub(200, 200, 200, 200);
    for (int n = 0; n <= kDivisions; ++n) {
      // On an axis from -5 to 5, n = 3 gives -5 + 3 * 10 / 10 = -2.00, at three tenths of the box
      // width.
      gl_printf(Whole(float(n) * sx / kDivisions), -5, 0, space.font, "%.2f",
                space.xMin + double(n) * (space.xMax - space.xMin) / kDivisions);
      gl_printf(-5, Whole(float(n) * sy / kDivisions), 0, space.font, "%.2f",
                space.yMin + double(n) * (space.yMax - space.yMin) / kDivisions);
    }
  }
  DrawSelection(sx, sy, height);
}
