/*
 * Draws the basic X3D shapes with fixed-function OpenGL, the round ones as triangles computed on
 * each call and the point-based ones from the Coordinate's own array. Each Draw casts its node,
 * leaves before changing any OpenGL state when there is nothing valid to draw, draws the body, and
 * adds a green highlight when selected. The cone and cylinder share the side and disc helpers,
 * which build from z = 0 upwards, so their callers shift the result to centre it. Round shapes
 * turn a subdivision into a whole-degree step through AngularStep, where 0 means draw nothing.
 */
#include "sdk/view/QMR3D_Shapes.h"

#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Sphere.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHighlightScale = 1.1f;
constexpr float kHighlightWidth = 3.0f;
constexpr float kPointSize = 10.0f;
// Cones and cylinders stop getting finer here: 100 parts give 3.6 degrees, cut to a step of 3.
constexpr float kMaxSubdivision = 100.0f;

float Radians(int degrees) {
  return float(degrees) * kPi / 180.0f;
}

void Green() {
  glColor4f(0, 1, 0, 1);
}

// The highlight state shared by the outlines of the round shapes; EndRoundHighlight gives back
// the polygon mode and line width found, so what is drawn after (the other shapes, the axes'
// cube) is filled again.
void BeginRoundHighlight() {
  // The push must come before the changes below, since it saves the values to return to, and each
  // one needs its matching EndRoundHighlight or the attribute stack grows.
  glPushAttrib(GL_POLYGON_BIT | GL_LINE_BIT);
  Green();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glLineWidth(kHighlightWidth);
}

void EndRoundHighlight() {
  glPopAttrib();
}

// The side of a cone or cylinder: two loops of triangles between the bottom circle at z = 0
// and the top circle at z = h. Each point faces out of the slanted side, so that the light
// shades the side by its angle to it.
void DrawSide(float bottom, float top, float h, int step) {
  // The length of the slanted edge, used to bring the normals to unit length. With bottom 3, top 0
  // and height 4 it is 5, and the normal has 0.8 outwards and 0.6 upwards; equal radii give a
  // level normal.
  const float slant = std::hypot(h, bottom - top);
  // Zero height with equal radii has no side, and the normals would divide by zero.
  if (slant == 0)
    return;
  const auto point = [&](float radius, float angle, float z) {
    glNormal3f(h * std::cos(angle) / slant, h * std::sin(angle) / slant, (bottom - top) / slant);
    glVertex3f(radius * std::cos(angle), radius * std::sin(angle), z);
  };
  glBegin(GL_TRIANGLES);
  // The loop includes 360 so that the side closes even when the step does not divide the circle.
  // Step 51 ends with a piece from 357 to 408 degrees, which overlaps the first one.
  for (int a = 0; a <= 360; a += step) {
    const float u = Radians(a), w = Radians(a + step);
    point(top, u, h);
    point(bottom, u, 0);
    point(bottom, w, 0);
  }
  for (int a = 0; a <= 360; a += step) {
    const float u = Radians(a), w = Radians(a + step);
    point(bottom, w, 0);
    point(top, u, h);
    point(top, w, h);
  }
  glEnd();
}

// A disc at height z facing up (facing 1) or down (-1).
void DrawCircle(float radius, float z, int step, float facing) {
  // One normal set before the polygon holds for all its vertices, as the disc is flat.
  glNormal3f(0, 0, facing);
  glBegin(GL_POLYGON);
  // The polygon closes itself from the last vertex to the first, so a step that misses 360 still
  // gives a full outline.
  for (int a = 0; a <= 360; a += step)
    glVertex3f(radius * std::cos(Radians(a)), radius * std::sin(Radians(a)), z);
  glEnd();
}

// The Coordinate child of a point-set node, when it has points.
CX3D_Coordinate *PointsOf(CX3D_X3DCoordinateNode *coord) {
  auto *coordinate = X3DNodeCast<CX3D_Coordinate>(coord);
  // The count is in floats, three to a point, so 3 is the smallest count that holds a whole point.
  return coordinate != nullptr && coordinate->GetVerticsCount() >= 3 ? coordinate : nullptr;
}

void DrawPoints(CX3D_Coordinate &coordinate) {
  Green();
  glPointSize(kPointSize);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Stride 0 means tightly packed x, y, z. OpenGL keeps only the pointer and reads the array at
  // the draw call, so the coordinate must stay unchanged until then.
  glVertexPointer(3, GL_FLOAT, 0, coordinate.GetVertics());
  glDrawArrays(GL_POINTS, 0, coordinate.GetVerticsCount() / 3);
  glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

// The limit cuts the subdivision before the division, and the fraction of the step is dropped: 40
// parts give 9 degrees, 7 parts give 51. Callers must test for 0 before looping, because a step of
// 0 would never advance.
int AngularStep(float subdivision, float limit) {
  // Also false for NaN.
  if (!(subdivision > 0))
    return 0;
  const float step = 360.0f / std::min(subdivision, limit);
  return step >= 1.0f ? int(step) : 0;
}

CQMR3D_Box::CQMR3D_Box() : CQMR3D_Base(DEF_X3D_BOX) {}

void CQMR3D_Box::Draw() {
  auto *box = X3DNodeCast<CX3D_Box>(GetNode());
  if (box == nullptr)
    return;
  ApplyFillMode();
  const float *size = box->Get_size();
  const float x = size[0] / 2, y = size[1] / 2, z = size[2] / 2;
  DrawFaces(x, y, z);
  // Filling is restored whether or not the box is selected, so the mode chosen for this box does
  // not carry on to later shapes.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (IsSelected()) {
    glPushMatrix();
    // The enlarged half extents do the scaling here: a side of 10 has its outline at 5.5 from the
    // centre instead of 5.
    DrawBoxOutline(x * kHighlightScale, y * kHighlightScale, z * kHighlightScale);
    glPopMatrix();
  }
}

void CQMR3D_Box::DrawFaces(float x, float y, float z) {
  // The first four corners go round the upper face and the next four repeat them below, so corner
  // i + 4 lies straight under corner i. The face table here and the edge table of the outline both
  // rely on this order.
  const float corners[8][3] = {{x, y, z},  {-x, y, z},  {-x, -y, z},  {x, -y, z},
                               {x, y, -z}, {-x, y, -z}, {-x, -y, -z}, {x, -y, -z}};
  enum { A, B, C, D, E, F, G, H };
  struct Face {
    float normal[3];
    int corners[4];
  };
  // Corners run counter-clockwise seen from outside, OpenGL's default front side; keep that order,
  // and the matching normal, when changing a face.
  static constexpr Face kFaces[] = {{{0, 0, 1}, {A, B, C, D}},  {{1, 0, 0}, {A, D, H, E}},
                                    {{0, 1, 0}, {A, E, F, B}},  {{-1, 0, 0}, {B, F, G, C}},
                                    {{0, -1, 0}, {C, G, H, D}}, {{0, 0, -1}, {E, H, G, F}}};
  glBegin(GL_QUADS);
  for (const Face &face : kFaces) {
    glNormal3fv(face.normal);
    for (int corner : face.corners)
      glVertex3fv(corners[corner]);
  }
  glEnd();
}

void CQMR3D_Box::DrawBoxOutline(float a, float b, float c) {
  const float corners[8][3] = {{a, b, c},  {-a, b, c},  {-a, -b, c},  {a, -b, c},
                               {a, b, -c}, {-a, b, -c}, {-a, -b, -c}, {a, -b, -c}};
  // Four edges round the top, four round the bottom, then the four uprights joining i to i + 4.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  Green();
  glBegin(GL_LINES);
  for (const auto &edge : kEdges) {
    glVertex3fv(corners[edge[0]]);
    glVertex3fv(corners[edge[1]]);
  }
  glEnd();
}

CQMR3D_Cone::CQMR3D_Cone() : CQMR3D_Base(DEF_X3D_CONE) {}

void CQMR3D_Cone::Draw() {
  auto *cone = X3DNodeCast<CX3D_Cone>(GetNode());
  if (cone == nullptr)
    return;
  const int step = AngularStep(cone->Get_subdivision(), kMaxSubdivision);
  // Leaving here, before the fill mode and the matrix push, means there is nothing to undo.
  if (step == 0)
    return;
  ApplyFillMode();
  const float rb = cone->Get_bottomRadius(), rt = cone->Get_topRadius(), h = cone->Get_height();
  glPushMatrix();
  // The helpers build from 0 to h, so half the height is taken off to centre the cone on the
  // origin.
  glTranslatef(0, 0, -h / 2);
  DrawSide(rb, rt, h, step);
  DrawCircle(rt, h, step, 1);
  DrawCircle(rb, 0, step, -1);
  if (IsSelected()) {
    glPushMatrix();
    // Scaling by 1.1 from the bottom adds a tenth of the height at the top only; the shift shares
    // it between both ends. For h = 10 the outline runs from -0.5 to 10.5 around a body from 0 to
    // 10.
    glTranslatef(0, 0, -0.05f * h);
    glScalef(kHighlightScale, kHighlightScale, kHighlightScale);
    BeginRoundHighlight();
    DrawSide(rb, rt, h, step);
    DrawCircle(rt, h, step, 1);
    EndRoundHighlight();
    glPopMatrix();
  }
  glPopMatrix();
}

CQMR3D_Cylinder::CQMR3D_Cylinder() : CQMR3D_Base(DEF_X3D_CYLINDER) {}

void CQMR3D_Cylinder::Draw() {
  auto *cylinder = X3DNodeCast<CX3D_Cylinder>(GetNode());
  if (cylinder == nullptr)
    return;
  const int step = AngularStep(cylinder->Get_subdivision(), kMaxSubdivision);
  if (step == 0)
    return;
  ApplyFillMode();
  const float r = cylinder->Get_radius(), h = cylinder->Get_height();
  glPushMatrix();
  glTranslatef(0, 0, -h / 2);
  // The three flags govern the body alone. The highlight below ignores them, so a cylinder with
  // every part switched off can still be seen when selected.
  if (cylinder->Get_side())
    DrawSide(r, r, h, step);
  if (cylinder->Get_top())
    DrawCircle(r, h, step, 1);
  if (cylinder->Get_bottom())
    DrawCircle(r, 0, step, -1);
  if (IsSelected()) {
    glPushMatrix();
    glTranslatef(0, 0, -0.05f * h);
    glScalef(kHighlightScale, kHighlightScale, kHighlightScale);
    BeginRoundHighlight();
    DrawSide(r, r, h, step);
    DrawCircle(r, h, step, 1);
    DrawCircle(r, 0, step, -1);
    EndRoundHighlight();
    glPopMatrix();
  }
  glPopMatrix();
}

CQMR3D_Sphere::CQMR3D_Sphere() : CQMR3D_Base(DEF_X3D_SPHERE) {}

namespace {

// Each cell between two latitudes and two longitudes becomes two triangles. Latitude runs over
// half a circle while its step comes from a full one, so a subdivision of 40 gives 9 degrees and
// 20 bands.
void SphereBands(float r, int latStep, int lonStep) {
  // Each point faces out from the centre.
  const auto vertex = [r](int u, int v) {
    const float lon = Radians(u), lat = Radians(v);
    // The unit vector from the centre serves as the normal and, times the radius, as the point.
    // The sine of the latitude goes to z, which puts the poles on that axis.
    const float x = std::sin(lon) * std::cos(lat), y = std::cos(lon) * std::cos(lat),
                z = std::sin(lat);
    glNormal3f(x, y, z);
    glVertex3f(r * x, r * y, r * z);
  };
  for (int v = -90; v < 90; v += latStep) {
    glBegin(GL_TRIANGLES);
    for (int u = 0; u <= 360; u += lonStep) {
      vertex(u, v);
      vertex(u + lonStep, v);
      vertex(u + lonStep, v + latStep);
      vertex(u + lonStep, v + latStep);
      vertex(u, v + latStep);
      vertex(u, v);
    }
    glEnd();
  }
}

} // namespace

void CQMR3D_Sphere::Draw() {
  auto *sphere = X3DNodeCast<CX3D_Sphere>(GetNode());
  if (sphere == nullptr)
    return;
  // A subdivision above 360 would make a step below one degree, as would one at or below 0.
  const float *subdivision = sphere->Get_subdivision();
  const int latStep = AngularStep(subdivision[0], 360.0f);
  const int lonStep = AngularStep(subdivision[1], 360.0f);
  // The subdivisions are tested again because AngularStep cuts them to its limit: 400 would come
  // back as a step of 1 and be drawn instead of refused.
  if (latStep == 0 || lonStep == 0 || subdivision[0] > 360.0f || subdivision[1] > 360.0f)
    return;
  ApplyFillMode();
  const float r = sphere->Get_radius();
  SphereBands(r, latStep, lonStep);
  if (IsSelected()) {
    glPushMatrix();
    // The sphere is centred on the origin, so it grows evenly and needs no shift as the cone does.
    glScalef(kHighlightScale, kHighlightScale, kHighlightScale);
    BeginRoundHighlight();
    SphereBands(r, latStep, lonStep);
    EndRoundHighlight();
    glPopMatrix();
  }
}

CQMR3D_LineSet::CQMR3D_LineSet() : CQMR3D_Base(DEF_X3D_LINESET) {}

void CQMR3D_LineSet::Draw() {
  auto *lineSet = X3DNodeCast<CX3D_LineSet>(GetNode());
  CX3D_Coordinate *coordinate = lineSet != nullptr ? PointsOf(lineSet->Get_coord()) : nullptr;
  if (coordinate == nullptr)
    return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, coordinate->GetVertics());
  // The division drops an incomplete last point. A single point passes the check above but makes
  // no line; it shows only as the selection's point.
  glDrawArrays(GL_LINE_STRIP, 0, coordinate->GetVerticsCount() / 3);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (IsSelected()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    DrawPoints(*coordinate);
  }
}

CQMR3D_IndexedFaceSet::CQMR3D_IndexedFaceSet() : CQMR3D_Base(DEF_X3D_INDEXED_FACESET) {}

void CQMR3D_IndexedFaceSet::Draw() {
  auto *faceSet = X3DNodeCast<CX3D_IndexedFaceSet>(GetNode());
  CX3D_Coordinate *coordinate = faceSet != nullptr ? PointsOf(faceSet->Get_coord()) : nullptr;
  const std::uint32_t *indices = faceSet != nullptr ? faceSet->GetcoordIndices() : nullptr;
  if (coordinate == nullptr || indices == nullptr)
    return;
  ApplyFillMode();
  // The number of whole points, against which each index is checked before OpenGL reads through
  // it.
  const std::uint32_t points = std::uint32_t(coordinate->GetVerticsCount() / 3);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, coordinate->GetVertics());
  const int count = faceSet->GetcoordIndicesCount();
  int start = 0;
  // Faces are runs of indices, each drawn when its end mark is reached. With 4 points, the list 0,
  // 1, 2, end, 0, 9, 3, end draws the first run and skips the second, because 9 names no point.
  for (int i = 0; i < count; ++i) {
    if (indices[i] != CX3D_IndexedFaceSet::kFaceEnd)
      continue;
    const std::uint32_t *first = indices + start;
    const std::uint32_t *last = indices + i;
    // The start moves on before the checks, so a skipped face does not run into the next one.
    start = i + 1;
    // Two end marks in a row give an empty run. An index out of range would make OpenGL read past
    // the end of the point array, so it drops the whole face.
    if (first == last ||
        std::any_of(first, last, [points](std::uint32_t index) { return index >= points; }))
      continue;
    // A fan joins the first point to each later pair, so n indices give n - 2 triangles; this
    // fills a face correctly when it is convex.
    glDrawElements(GL_TRIANGLE_FAN, GLsizei(last - first), GL_UNSIGNED_INT, first);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  if (IsSelected()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    DrawPoints(*coordinate);
  }
}
