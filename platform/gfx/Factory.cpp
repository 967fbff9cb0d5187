/*
 * Validates shape arguments before building anything, so a bad value is reported here and not at
 * drawing time. A refused geometry leaves the out pointer null and is not counted, since
 * NoteCreated follows construction. Stroke styles and render targets are passed on to their own
 * Create functions, and this code adds no count for them.
 */
#include "platform/gfx/Factory.h"

#include "platform/gfx/Counters.h"

#include <cmath>

namespace qm::gfx {

namespace {

// The order of the edges is not checked, so a rectangle with left greater than right is accepted.
bool Finite(const RectF &r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

// Zero is allowed: a rounded rectangle then gets square corners and an ellipse becomes a segment.
// NaN and infinity fail the finite test.
bool ValidRadius(float r) {
  return std::isfinite(r) && r >= 0;
}

} // namespace

Result Factory::CreateRectangleGeometry(const RectF &rect,
                                        std::shared_ptr<RectangleGeometry> &out) const {
  out.reset();
  if (!Finite(rect))
    return Result::InvalidArg;
  out = std::make_shared<RectangleGeometry>(rect);
  NoteCreated(CreatedKind::Geometry);
  return Result::Ok;
}

Result
Factory::CreateRoundedRectangleGeometry(const RoundedRect &rr,
                                        std::shared_ptr<RoundedRectangleGeometry> &out) const {
  out.reset();
  // Radii above half a side are accepted here; AppendPath limits them when the outline is built.
  if (!Finite(rr.rect) || !ValidRadius(rr.radiusX) || !ValidRadius(rr.radiusY))
    return Result::InvalidArg;
  out = std::make_shared<RoundedRectangleGeometry>(rr);
  NoteCreated(CreatedKind::Geometry);
  return Result::Ok;
}

Result Factory::CreateEllipseGeometry(const EllipseF &e,
                                      std::shared_ptr<EllipseGeometry> &out) const {
  out.reset();
  if (!std::isfinite(e.point.x) || !std::isfinite(e.point.y) || !ValidRadius(e.radiusX) ||
      !ValidRadius(e.radiusY))
    return Result::InvalidArg;
  out = std::make_shared<EllipseGeometry>(e);
  NoteCreated(CreatedKind::Geometry);
  return Result::Ok;
}

Result Factory::CreateTransformedGeometry(std::shared_ptr<const Geometry> source,
                                          const Matrix3x2 &m,
                                          std::shared_ptr<TransformedGeometry> &out) const {
  // The source is held by value, so clearing out cannot destroy it even when the caller passes the
  // same pointer as both.
  out.reset();
  if (!source || !m.IsInvertible())
    return Result::InvalidArg;
  out = std::make_shared<TransformedGeometry>(std::move(source), m);
  NoteCreated(CreatedKind::Geometry);
  return Result::Ok;
}

// There is nothing to validate, since the path geometry is made without arguments.
Result Factory::CreatePathGeometry(std::shared_ptr<PathGeometry> &out) const {
  out = std::make_shared<PathGeometry>();
  NoteCreated(CreatedKind::Geometry);
  return Result::Ok;
}

Result Factory::CreateStrokeStyle(const StrokeStyleProperties &props, const float *dashes,
                                  int dashCount, std::unique_ptr<StrokeStyle> &out) const {
  return StrokeStyle::Create(props, dashes, dashCount, out);
}

Result Factory::CreateImageRenderTarget(SizeU size, std::unique_ptr<ImageRenderTarget> &out) const {
  return ImageRenderTarget::Create(size, out);
}

Result Factory::CreateWindowRenderTarget(SizeU size,
                                         std::unique_ptr<WindowRenderTarget> &out) const {
  return WindowRenderTarget::Create(size, out);
}

} // namespace qm::gfx
