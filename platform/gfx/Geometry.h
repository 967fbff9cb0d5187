#pragma once
// Geometries: shapes that can be filled, stroked, measured, hit-tested, compared and
// combined. They belong to no render target and are immutable once made (a path geometry
// once its sink is closed); share them through std::shared_ptr.
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <memory>

namespace qm::gfx {

class GeometrySink;
class StrokeStyle;

enum class FillMode { Alternate, Winding }; // Alternate is even-odd
enum class GeometryRelation { Disjoint, IsContained, Contains, Overlap };

// Flattening tolerance used when a caller has no better one.
inline constexpr float kDefaultFlatteningTolerance = 0.25f;

class Geometry {
public:
  virtual ~Geometry() = default;

  // Bounds of the filled area, mapped through `transform` when given. InvalidArg for a
  // singular transform or a geometry without figures; WrongState for an unclosed path.
  Result GetBounds(const Matrix3x2 *transform, RectF &bounds) const;
  // Whether the filled area, mapped through `transform`, holds `point`.
  Result FillContainsPoint(Point2F point, const Matrix3x2 *transform, float tolerance,
                           bool &contains) const;
  // Whether the outline stroked with `width` (and `style`, solid when null), mapped through
  // `transform`, holds `point`.
  Result StrokeContainsPoint(Point2F point, float width, const StrokeStyle *style,
                             const Matrix3x2 *transform, float tolerance, bool &contains) const;
  // How this geometry's filled area relates to `input` mapped through `inputTransform`,
  // both flattened with `tolerance`: IsContained means this lies inside the input.
  Result CompareWithGeometry(const Geometry &input, const Matrix3x2 *inputTransform,
                             float tolerance, GeometryRelation &relation) const;
  // Writes the union of this geometry and `input` (mapped through `inputTransform`) as
  // closed, filled polygons into `sink`; the caller closes the sink.
  Result CombineWithGeometry(const Geometry &input, const Matrix3x2 *inputTransform,
                             float tolerance, GeometrySink &sink) const;

  // Appends the figures to `cr`'s path in its current user space. With `forFill` hollow
  // figures are left out. WrongState when the geometry is not complete.
  virtual Result AppendPath(cairo_t *cr, bool forFill) const = 0;
  virtual FillMode GetFillMode() const { return FillMode::Winding; }
  // False for a geometry without figures.
  virtual bool HasFigures() const { return true; }

protected:
  Geometry() = default;
};

class RectangleGeometry final : public Geometry {
public:
  explicit RectangleGeometry(const RectF &rect) : m_rect(rect) {}
  const RectF &GetRect() const { return m_rect; }
  Result AppendPath(cairo_t *cr, bool forFill) const override;

private:
  RectF m_rect;
};

class RoundedRectangleGeometry final : public Geometry {
public:
  explicit RoundedRectangleGeometry(const RoundedRect &rr) : m_rr(rr) {}
  const RoundedRect &GetRoundedRect() const { return m_rr; }
  Result AppendPath(cairo_t *cr, bool forFill) const override;

private:
  RoundedRect m_rr;
};

class EllipseGeometry final : public Geometry {
public:
  explicit EllipseGeometry(const EllipseF &e) : m_ellipse(e) {}
  const EllipseF &GetEllipse() const { return m_ellipse; }
  Result AppendPath(cairo_t *cr, bool forFill) const override;

private:
  EllipseF m_ellipse;
};

// Another geometry seen through a matrix; keeps the source alive.
class TransformedGeometry final : public Geometry {
public:
  TransformedGeometry(std::shared_ptr<const Geometry> source, const Matrix3x2 &m)
      : m_source(std::move(source)), m_transform(m) {}
  const Geometry &GetSource() const { return *m_source; }
  const Matrix3x2 &GetTransform() const { return m_transform; }
  Result AppendPath(cairo_t *cr, bool forFill) const override;
  FillMode GetFillMode() const override { return m_source->GetFillMode(); }
  bool HasFigures() const override { return m_source->HasFigures(); }

private:
  std::shared_ptr<const Geometry> m_source;
  Matrix3x2 m_transform;
};

// Multiplies `m` onto `cr`'s transform so that user points go through `m` first.
void ApplyMatrix(cairo_t *cr, const Matrix3x2 &m);
cairo_matrix_t ToCairo(const Matrix3x2 &m);

} // namespace qm::gfx
