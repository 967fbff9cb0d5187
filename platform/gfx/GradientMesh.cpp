/*
 * Turns an array of bicubic patches into one Cairo mesh pattern, which the resulting object owns
 * and releases in its destructor. All input is checked before the pattern is created, so the early
 * returns have nothing to free.
 */
#include "platform/gfx/GradientMesh.h"

#include <cmath>

namespace qm::gfx {

namespace {

// Walks the 16 points as one array starting at `point00`, which relies on them being declared one
// after another in the patch. Colours are not checked.
bool Finite(const GradientMeshPatch &p) {
  const Point2F *pts = &p.point00;
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y))
      return false;
  return true;
}

} // namespace

GradientMesh::~GradientMesh() {
  cairo_pattern_destroy(m_pattern);
}

Result GradientMesh::Create(const GradientMeshPatch *patches, int count,
                            std::unique_ptr<GradientMesh> &out) {
  out.reset();
  if (!patches || count <= 0)
    return Result::InvalidArg;
  for (int i = 0; i < count; ++i)
    if (!Finite(patches[i]))
      return Result::InvalidArg;
  cairo_pattern_t *mesh = cairo_pattern_create_mesh();
  for (int i = 0; i < count; ++i) {
    const GradientMeshPatch &p = patches[i];
    cairo_mesh_pattern_begin_patch(mesh);
    // Cairo's corners run 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    cairo_mesh_pattern_move_to(mesh, p.point00.x, p.point00.y);
    // Each curve starts where the last one ended, so the border runs clockwise and the bottom and
    // left edges are read backwards, ending at `point00`.
    cairo_mesh_pattern_curve_to(mesh, p.point01.x, p.point01.y, p.point02.x, p.point02.y,
                                p.point03.x, p.point03.y);
    cairo_mesh_pattern_curve_to(mesh, p.point13.x, p.point13.y, p.point23.x, p.point23.y,
                                p.point33.x, p.point33.y);
    cairo_mesh_pattern_curve_to(mesh, p.point32.x, p.point32.y, p.point31.x, p.point31.y,
                                p.point30.x, p.point30.y);
    cairo_mesh_pattern_curve_to(mesh, p.point20.x, p.point20.y, p.point10.x, p.point10.y,
                                p.point00.x, p.point00.y);
    // Inner points and colours follow Cairo's corner order, not row order: index 2 takes `point22`
    // and index 3 takes `point21`.
    cairo_mesh_pattern_set_control_point(mesh, 0, p.point11.x, p.point11.y);
    cairo_mesh_pattern_set_control_point(mesh, 1, p.point12.x, p.point12.y);
    cairo_mesh_pattern_set_control_point(mesh, 2, p.point22.x, p.point22.y);
    cairo_mesh_pattern_set_control_point(mesh, 3, p.point21.x, p.point21.y);
    const ColorF *corners[4] = {&p.color00, &p.color03, &p.color33, &p.color30};
    for (int c = 0; c < 4; ++c)
      cairo_mesh_pattern_set_corner_color_rgba(mesh, c, corners[c]->r, corners[c]->g, corners[c]->b,
                                               corners[c]->a);
    cairo_mesh_pattern_end_patch(mesh);
  }
  // Cairo keeps the first error in the pattern, so one check covers all the calls above.
  if (cairo_pattern_status(mesh) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(mesh);
    return Result::Failed;
  }
  out.reset(new GradientMesh(mesh, count));
  return Result::Ok;
}

} // namespace qm::gfx
