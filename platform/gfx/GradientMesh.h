#pragma once
// Smoothly shaded areas made of bicubic patches, as used by contour charts.
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <memory>

namespace qm::gfx {

// One patch: 16 points in rows (pointRC, row 0 at the top, column 0 at the left; the four
// corners are point00, point03, point30, point33) and the colours of the four corners.
struct GradientMeshPatch {
  Point2F point00, point01, point02, point03;
  Point2F point10, point11, point12, point13;
  Point2F point20, point21, point22, point23;
  Point2F point30, point31, point32, point33;
  ColorF color00, color03, color30, color33;
};

class GradientMesh {
public:
  ~GradientMesh();
  GradientMesh(const GradientMesh &) = delete;
  GradientMesh &operator=(const GradientMesh &) = delete;

  // InvalidArg without patches or with a non-finite point.
  static Result Create(const GradientMeshPatch *patches, int count,
                       std::unique_ptr<GradientMesh> &out);
  int GetPatchCount() const { return m_count; }
  cairo_pattern_t *Pattern() const { return m_pattern; }

private:
  GradientMesh(cairo_pattern_t *pattern, int count) : m_pattern(pattern), m_count(count) {}
  cairo_pattern_t *m_pattern;
  int m_count;
};

} // namespace qm::gfx
