/*
 * Answers questions about shapes using cairo paths and Clipper polygons. A shape supplies its
 * outline through AppendPath; bounds and point tests build that outline on a Scratch context and
 * query cairo. Comparing and combining go through Flatten, which turns outlines into integer
 * polygons, and Clip, which intersects or unites them. A transform passed to these methods is
 * applied while the path is built, so results and test points are in the transformed space.
 */
#include "platform/gfx/Geometry.h"

#include "platform/gfx/PathGeometry.h"
#include "platform/gfx/StrokeStyle.h"

#include <cmath>
#include <numbers>
#include <polyclipping/clipper.hpp>

namespace qm::gfx {

namespace {

// Clipper works on integers: outlines are scaled by this before clipping.
constexpr double kClipScale = 1024.0;

// A cairo context on a 1x1 surface, for path queries that draw nothing.
class Scratch {
public:
  Scratch()
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)),
        m_cr(cairo_create(m_surface)) {}
  ~Scratch() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  cairo_t *get() const { return m_cr; }

private:
  // Must stay declared before m_cr: members are initialised in declaration order, and the context
  // is created from the surface.
  cairo_surface_t *m_surface;
  cairo_t *m_cr;
};

// Zero passes, and the callers then raise it to 0.01, which bounds how finely curves are split.
bool ValidTolerance(float t) {
  return std::isfinite(t) && t >= 0;
}

// Puts `g` mapped through `transform` on `cr`'s path in device space (identity afterwards).
Result BuildPath(cairo_t *cr, const Geometry &g, const Matrix3x2 *transform, bool forFill) {
  // A singular matrix would put the context into an error state that cairo does not clear, so it
  // is refused first.
  if (transform && !transform->IsInvertible())
    return Result::InvalidArg;
  cairo_identity_matrix(cr);
  if (transform)
    ApplyMatrix(cr, *transform);
  cairo_new_path(cr);
  const Result r = g.AppendPath(cr, forFill);
  // Cairo maps points as they are added, so the path keeps its transformed shape when the matrix
  // is reset. Later queries can then use transformed coordinates directly.
  cairo_identity_matrix(cr);
  return r;
}

cairo_fill_rule_t CairoFillRule(FillMode m) {
  return m == FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

// The filled outline of `g` as integer polygons, flattened with `tolerance`.
Result Flatten(const Geometry &g, const Matrix3x2 *transform, float tolerance,
               ClipperLib::Paths &out) {
  if (!ValidTolerance(tolerance))
    return Result::InvalidArg;
  Scratch s;
  cairo_set_tolerance(s.get(), std::max(tolerance, 0.01f));
  if (const Result r = BuildPath(s.get(), g, transform, true); r != Result::Ok)
    return r;
  // Curves come back as line segments. Even a path with an error status has to be destroyed.
  cairo_path_t *path = cairo_copy_path_flat(s.get());
  if (path->status != CAIRO_STATUS_SUCCESS) {
    cairo_path_destroy(path);
    return Result::Failed;
  }
  ClipperLib::Path current;
  auto flush = [&] {
    // Fewer than three points enclose no area. This drops flat ellipses and the lone move that
    // cairo adds after a closed figure.
    if (current.size() >= 3)
      out.push_back(current);
    current.clear();
  };
  // The length counts the header and its points, so a move or line takes two elements, with its
  // point at i + 1.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t &d = path->data[i];
    switch (d.header.type) {
    case CAIRO_PATH_MOVE_TO:
      // A figure left open ends where the next begins and is treated as a closed polygon, as
      // filling does.
      flush();
      [[fallthrough]];
    case CAIRO_PATH_LINE_TO:
      // Rounds to the nearest 1/1024: a coordinate of 1.5 becomes 1536.
      current.push_back({ClipperLib::cInt(std::llround(path->data[i + 1].point.x * kClipScale)),
                         ClipperLib::cInt(std::llround(path->data[i + 1].point.y * kClipScale))});
      break;
    case CAIRO_PATH_CLOSE_PATH:
      flush();
      break;
    case CAIRO_PATH_CURVE_TO:
      break;
    }
  }
  // The last figure may have had no close element to flush it.
  flush();
  cairo_path_destroy(path);
  return Result::Ok;
}

ClipperLib::PolyFillType ClipFill(const Geometry &g) {
  return g.GetFillMode() == FillMode::Winding ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
}

double TotalArea(const ClipperLib::Paths &paths) {
  double a = 0;
  // Clipper's area is signed and holes count negative, so a 10 by 10 outline with a 4 by 4 hole
  // sums to 84 (in scaled units). The sign is therefore dropped after the sum, not per polygon.
  for (const auto &p : paths)
    a += ClipperLib::Area(p);
  return std::fabs(a);
}

// Both outlines flattened and clipped by `op`.
Result Clip(const Geometry &a, const Geometry &b, const Matrix3x2 *bTransform, float tolerance,
            ClipperLib::ClipType op, ClipperLib::Paths &result, double *areaA = nullptr) {
  ClipperLib::Paths pa, pb;
  // The first outline stays in its own space; the transform applies to the second one alone.
  if (const Result r = Flatten(a, nullptr, tolerance, pa); r != Result::Ok)
    return r;
  if (const Result r = Flatten(b, bTransform, tolerance, pb); r != Result::Ok)
    return r;
  ClipperLib::Clipper c;
  c.AddPaths(pa, ClipperLib::ptSubject, true);
  c.AddPaths(pb, ClipperLib::ptClip, true);
  if (!c.Execute(op, result, ClipFill(a), ClipFill(b)))
    return Result::Failed;
  // Uniting the outline with itself resolves overlapping figures by the fill mode, so shared
  // regions are not counted twice.
  if (areaA) {
    ClipperLib::Paths norm;
    ClipperLib::Clipper self;
    self.AddPaths(pa, ClipperLib::ptSubject, true);
    self.Execute(ClipperLib::ctUnion, norm, ClipFill(a), ClipFill(a));
    *areaA = TotalArea(norm);
  }
  return Result::Ok;
}

} // namespace

cairo_matrix_t ToCairo(const Matrix3x2 &m) {
  cairo_matrix_t c;
  // Cairo takes the values as xx, yx, xy, yy, x0, y0, so x becomes m11 * x + m21 * y + dx.
  cairo_matrix_init(&c, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
  return c;
}

void ApplyMatrix(cairo_t *cr, const Matrix3x2 &m) {
  const cairo_matrix_t c = ToCairo(m);
  // The new matrix acts on points before the one already set, which is what lets transformed
  // geometries nest.
  cairo_transform(cr, &c);
}

Result Geometry::GetBounds(const Matrix3x2 *transform, RectF &bounds) const {
  Scratch s;
  if (const Result r = BuildPath(s.get(), *this, transform, true); r != Result::Ok)
    return r;
  // An empty path would yield extents of all zeros, indistinguishable from a real point at the
  // origin. The bounds are left unwritten on failure.
  if (!HasFigures())
    return Result::InvalidArg;
  double x1, y1, x2, y2;
  cairo_path_extents(s.get(), &x1, &y1, &x2, &y2);
  bounds = {float(x1), float(y1), float(x2), float(y2)};
  return Result::Ok;
}

Result Geometry::FillContainsPoint(Point2F point, const Matrix3x2 *transform, float tolerance,
                                   bool &contains) const {
  // Set before the checks, so a failed call reports false.
  contains = false;
  if (!ValidTolerance(tolerance))
    return Result::InvalidArg;
  Scratch s;
  cairo_set_tolerance(s.get(), std::max(tolerance, 0.01f));
  if (const Result r = BuildPath(s.get(), *this, transform, true); r != Result::Ok)
    return r;
  cairo_set_fill_rule(s.get(), CairoFillRule(GetFillMode()));
  contains = cairo_in_fill(s.get(), point.x, point.y);
  return Result::Ok;
}

Result Geometry::StrokeContainsPoint(Point2F point, float width, const StrokeStyle *style,
                                     const Matrix3x2 *transform, float tolerance,
                                     bool &contains) const {
  contains = false;
  if (!ValidTolerance(tolerance) || !std::isfinite(width) || width < 0)
    return Result::InvalidArg;
  if (transform && !transform->IsInvertible())
    return Result::InvalidArg;
  Scratch s;
  cairo_t *cr = s.get();
  cairo_set_tolerance(cr, std::max(tolerance, 0.01f));
  // Unlike BuildPath, this keeps the matrix set while stroking, so the pen is transformed too: a
  // cairo line width of 3 under a scale of 2 covers 6 units.
  if (transform)
    ApplyMatrix(cr, *transform);
  if (const Result r = AppendPath(cr, false); r != Result::Ok)
    return r;
  if (style)
    style->Apply(cr, width);
  else
    ApplyDefaultStroke(cr, width);
  double x = point.x, y = point.y;
  // The point arrives in transformed space but cairo_in_stroke expects user space. Under a scale
  // of 2, (10, 4) becomes (5, 2).
  cairo_device_to_user(cr, &x, &y);
  contains = cairo_in_stroke(cr, x, y);
  return Result::Ok;
}

Result Geometry::CompareWithGeometry(const Geometry &input, const Matrix3x2 *inputTransform,
                                     float tolerance, GeometryRelation &relation) const {
  relation = GeometryRelation::Disjoint;
  ClipperLib::Paths common;
  double areaThis = 0;
  if (const Result r = Clip(*this, input, inputTransform, tolerance, ClipperLib::ctIntersection,
                            common, &areaThis);
      r != Result::Ok)
    return r;
  const double areaCommon = TotalArea(common);
  // Shapes that merely touch share no area and stay Disjoint, as does a shape without area.
  if (areaCommon <= 0)
    return Result::Ok;
  ClipperLib::Paths pin, inputNorm;
  if (const Result r = Flatten(input, inputTransform, tolerance, pin); r != Result::Ok)
    return r;
  ClipperLib::Clipper self;
  // The input gets the same self-union that Clip gave this shape, so the areas are comparable.
  self.AddPaths(pin, ClipperLib::ptSubject, true);
  self.Execute(ClipperLib::ctUnion, inputNorm, ClipFill(input), ClipFill(input));
  const double areaInput = TotalArea(inputNorm);
  // The margin is relative and absorbs rounding to the integer grid: 1000000 and 999999.5 count as
  // equal.
  const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(a, b); };
  // A 10 by 10 square inside a 20 by 20 input shares 100, its whole area, so it is IsContained;
  // with the roles swapped the shared area equals the input's, giving Contains. Equal shapes match
  // both tests and report IsContained, because it comes first.
  if (same(areaCommon, areaThis))
    relation = GeometryRelation::IsContained;
  else if (same(areaCommon, areaInput))
    relation = GeometryRelation::Contains;
  else
    relation = GeometryRelation::Overlap;
  return Result::Ok;
}

Result Geometry::CombineWithGeometry(const Geometry &input, const Matrix3x2 *inputTransform,
                                     float tolerance, GeometrySink &sink) const {
  ClipperLib::Paths merged;
  // Nothing reaches the sink until clipping has succeeded, so a failure leaves it untouched.
  if (const Result r = Clip(*this, input, inputTransform, tolerance, ClipperLib::ctUnion, merged);
      r != Result::Ok)
    return r;
  // Clipper's outer and hole polygons wind oppositely and never overlap: both rules fill them.
  sink.SetFillMode(FillMode::Winding);
  for (const auto &poly : merged) {
    const auto pt = [](const ClipperLib::IntPoint &p) {
      return Point2F{float(p.X / kClipScale), float(p.Y / kClipScale)};
    };
    sink.BeginFigure(pt(poly.front()), FigureBegin::Filled);
    // The first vertex began the figure, so lines start at index 1, and closing adds the edge
    // back. Curves arrive as short lines.
    for (std::size_t i = 1; i < poly.size(); ++i)
      sink.AddLine(pt(poly[i]));
    sink.EndFigure(FigureEnd::Closed);
  }
  return Result::Ok;
}

Result RectangleGeometry::AppendPath(cairo_t *cr, bool) const {
  const RectF &r = m_rect;
  cairo_move_to(cr, r.left, r.top);
  cairo_line_to(cr, r.right, r.top);
  cairo_line_to(cr, r.right, r.bottom);
  cairo_line_to(cr, r.left, r.bottom);
  cairo_close_path(cr);
  return Result::Ok;
}

Result RoundedRectangleGeometry::AppendPath(cairo_t *cr, bool forFill) const {
  const RectF &r = m_rr.rect;
  const double w = std::fabs(r.right - r.left), h = std::fabs(r.bottom - r.top);
  // Limited to half the side so that opposite corners meet without crossing: a width of 10 with
  // radius 8 uses 5.
  const double rx = std::min(std::fabs(double(m_rr.radiusX)), w / 2);
  const double ry = std::min(std::fabs(double(m_rr.radiusY)), h / 2);
  // A zero radius would make the corner's scale singular, so the plain rectangle is used.
  if (rx <= 0 || ry <= 0)
    return RectangleGeometry(r).AppendPath(cr, forFill);
  const double l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
  constexpr double kHalfPi = std::numbers::pi / 2;
  // Each corner is a quarter circle drawn in a space scaled to the corner's radii.
  const auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + kHalfPi);
    // Restores the matrix but not the path, so the arc stays while a later stroke keeps an
    // unsquashed pen.
    cairo_restore(cr);
  };
  // With y pointing down, -kHalfPi is the top of the circle, so the corners run clockwise on
  // screen from the top right. cairo_arc draws a line from the current point to its start, which
  // supplies three straight sides; closing the path adds the top one.
  corner(l + w - rx, t + ry, -kHalfPi);
  corner(l + w - rx, t + h - ry, 0);
  corner(l + rx, t + h - ry, kHalfPi);
  corner(l + rx, t + ry, 2 * kHalfPi);
  cairo_close_path(cr);
  return Result::Ok;
}

Result EllipseGeometry::AppendPath(cairo_t *cr, bool) const {
  const EllipseF &e = m_ellipse;
  const double rx = std::fabs(e.radiusX), ry = std::fabs(e.radiusY);
  if (rx == 0 || ry == 0) {
    // A flat ellipse is the segment between its extreme points.
    cairo_move_to(cr, e.point.x - rx, e.point.y - ry);
    // With centre (10, 10), rx 5 and ry 0, the segment runs from (5, 10) to (15, 10).
    cairo_line_to(cr, e.point.x + rx, e.point.y + ry);
    cairo_close_path(cr);
    return Result::Ok;
  }
  cairo_save(cr);
  cairo_translate(cr, e.point.x, e.point.y);
  cairo_scale(cr, rx, ry);
  // Without a new sub-path, cairo_arc would first draw a line from any current point to the start
  // of the ellipse.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
  cairo_restore(cr);
  return Result::Ok;
}

Result TransformedGeometry::AppendPath(cairo_t *cr, bool forFill) const {
  if (!m_transform.IsInvertible())
    return Result::InvalidArg;
  cairo_save(cr);
  ApplyMatrix(cr, m_transform);
  const Result r = m_source->AppendPath(cr, forFill);
  // Runs even when the source fails, so the caller's matrix comes back either way.
  cairo_restore(cr);
  return r;
}

} // namespace qm::gfx
