/*
 * Draws a grid of values as a solid of cells, sending only the faces that border a hidden cell or
 * the outside. Draw checks the grid, refreshes the colours, and calls SetDrawDataList when the
 * hidden flags differ from those of the last build. It then walks the kept face list with the
 * node's present values, so new values need no new list. Outline, grid, labels and selection frame
 * follow the faces.
 */
#include "sdk/view/QMR3D_Contour.h"

#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Contour.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLevels = 5;

// The grid's point counts; all zero without a contour node.
struct Counts {
  int x = 0, y = 0, z = 0;
};

// Corner c of a cell, as offsets from its first corner: c0 (0,0,0), c1 (1,0,0), c2 (1,1,0),
// c3 (0,1,0), c4 (0,0,1), c5 (1,0,1), c6 (1,1,1), c7 (0,1,1).
constexpr int kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Each face's outward normal and its corners.
struct FaceRow {
  float normal[3];
  int corners[4];
};
// The rows stand in the order of Face, because Draw uses one number for both the flag and the row.
// Corners run around the face; two of them swapped would give a crossed quad.
constexpr FaceRow kFaceRows[CQMR3D_Contour::kFaces] = {
    {{-1, 0, 0}, {0, 4, 7, 3}}, {{1, 0, 0}, {1, 2, 6, 5}},  {{0, -1, 0}, {0, 1, 5, 4}},
    {{0, 1, 0}, {3, 2, 6, 7}},  {{0, 0, -1}, {0, 1, 2, 3}}, {{0, 0, 1}, {4, 5, 6, 7}}};

} // namespace

CQMR3D_Contour::CQMR3D_Contour() : CQMR3D_Chart(DEF_X3D_CONTOUR, false) {}

void CQMR3D_Contour::SetDrawDataList() {
  m_drawData.clear();
  ++m_nDrawDataBuilds;
  auto *contour = X3DNodeCast<CX3D_Contour>(GetNode());
  if (contour == nullptr)
    return;
  const int nx = Whole(contour->Get_subdivision()[0]);
  const int ny = Whole(contour->Get_subdivision()[1]);
  const int nz = Whole(contour->Get_subdivision()[2]);
  // On a grid that does not fit its data the list stays empty. The product is taken in size_t,
  // where three int counts are far less likely to overflow.
  if (nx - 1 <= 0 || ny < 2 || nz < 2 ||
      contour->GetDataCount() != std::size_t(nx) * std::size_t(ny) * std::size_t(nz))
    return;
  const bool *hidden = contour->Get_HideIndices();
  const auto index = [&](int i, int j, int k) { return (i * ny + j) * nz + k; };
  // A cell outside the grid counts as not visible, so the faces toward it are outer faces.
  const auto visible = [&](int i, int j, int k) {
    // There is one cell fewer than points on each axis, so the last cell is nx - 2. The flag of a
    // point in the last layer is therefore not consulted.
    if (i < 0 || j < 0 || k < 0 || i > nx - 2 || j > ny - 2 || k > nz - 2)
      return false;
    return hidden == nullptr || !hidden[index(i, j, k)];
  };
  for (int i = 0; i + 1 < nx; ++i)
    for (int j = 0; j + 1 < ny; ++j)
      for (int k = 0; k + 1 < nz; ++k) {
        if (!visible(i, j, k))
          continue;
        DrawData entry;
        entry.index = index(i, j, k);
        // A face is outer when the cell beyond it is not visible; the order must match Face.
        entry.faces = {std::uint8_t(!visible(i - 1, j, k)), std::uint8_t(!visible(i + 1, j, k)),
                       std::uint8_t(!visible(i, j - 1, k)), std::uint8_t(!visible(i, j + 1, k)),
                       std::uint8_t(!visible(i, j, k - 1)), std::uint8_t(!visible(i, j, k + 1))};
        // Enclosed cells are left out: of the 27 cells of a full 4 x 4 x 4 grid, 26 are listed.
        if (std::any_of(entry.faces.begin(), entry.faces.end(), [](std::uint8_t f) { return f; }))
          m_drawData.push_back(entry);
      }
}

void CQMR3D_Contour::Draw() {
  auto *contour = X3DNodeCast<CX3D_Contour>(GetNode());
  if (contour == nullptr || contour->GetDatas() == nullptr)
    return;
  const int nx = Whole(contour->Get_subdivision()[0]);
  const int ny = Whole(contour->Get_subdivision()[1]);
  const int nz = Whole(contour->Get_subdivision()[2]);
  const std::size_t count = contour->GetDataCount();
  if (nx < 2 || ny < 2 || nz < 2 || count != std::size_t(nx) * std::size_t(ny) * std::size_t(nz))
    return;
  RefreshColorList(contour->Get_colorElevation());
  ApplyFillMode();
  const double *values = contour->GetDatas();
  const float sx = contour->Get_size()[0], sy = contour->Get_size()[1];
  const float height = contour->Get_height();
  const float low = contour->Get_minElevation(), high = contour->Get_maxElevation();
  const float alpha = ChartAlpha();
  // Distance between neighbouring points: three points over a size of 100 stand 50 apart. The
  // check for two points above keeps the divisors from being 0.
  const float b = sx / float(nx - 1), c = sy / float(ny - 1), d = height / float(nz - 1);

  // A grid without flags counts as one without hidden points.
  const bool *hidden = contour->Get_HideIndices();
  std::unique_ptr<std::uint8_t[]> flags(new std::uint8_t[count]);
  for (std::size_t n = 0; n < count; ++n)
    flags[n] = hidden != nullptr && hidden[n] ? 1 : 0;
  // The count is compared first, so memcmp does not read past a shorter old copy. The null copy
  // forces the first build.
  if (m_hiddenCopy == nullptr || std::size_t(m_nHiddenCount) != count ||
      std::memcmp(m_hiddenCopy.get(), flags.get(), count) != 0) {
    SetDrawDataList();
    m_hiddenCopy = std::move(flags);
    m_nHiddenCount = int(count);
  }

  glBegin(GL_QUADS);
  for (const DrawData &entry : m_drawData) {
    // Undoes the index (i * ny + j) * nz + k: in a 4 x 4 x 4 grid, 37 gives i = 2, j = 1, k = 1.
    const int i = entry.index / (ny * nz), j = entry.index / nz % ny, k = entry.index % nz;
    for (int face = 0; face < kFaces; ++face) {
      if (!entry.faces[std::size_t(face)])
        continue;
      const FaceRow &row = kFaceRows[face];
      glNormal3fv(row.normal);
      for (const int corner : row.corners) {
        const int a = i + kCorners[corner][0], bb = j + kCorners[corner][1],
                  cc = k + kCorners[corner][2];
        // The colour must be set before its vertex, which takes whatever is current. It is looked
        // up per corner, so one face can carry up to four colours.
        SetColor(GetColorByValue(float(values[(a * ny + bb) * nz + cc]), low, high), alpha);
        glVertex3f(float(a) * b, float(bb) * c, float(cc) * d);
      }
    }
  }
  glEnd();

  if (contour->Get_outline_visible()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3ub(255, 255, 255);
    DrawFrameFaces(0, 0, 0, sx, sy, height);
  }
  if (contour->Get_grid_visible())
    DrawGridLines(kLevels, nx - 1, b, ny - 1, c, height);
  // Ends the line mode the outline may have set.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (contour->Get_zaxis_visible())
    DrawHeightLabels(kLevels, low, high, height, true, sx, sy);
  if (contour->Get_xyaxis_visible()) {
    const unsigned font = ChartFont();
    glColor4ub(200, 200, 200, 200);
    for (int i = 0; i < nx; ++i)
      gl_printf(Whole(float(i) * b), -8, 0, font, "(%d,%d)", i, 0);
    for (int j = 0; j < ny; ++j)
      gl_printf(-8, Whole(float(j) * c), 0, font, "(%d,%d)", 0, j);
  }
  DrawSelection(sx, sy, height);
}
