#pragma once
// Path geometries, filled through a sink: figures of lines, cubic and quadratic Béziers and
// elliptical arcs in the endpoint form of SVG.
#include "platform/gfx/Geometry.h"

#include <vector>

namespace qm::gfx {

enum class FigureBegin { Filled, Hollow };
enum class FigureEnd { Open, Closed };
enum class SweepDirection { CounterClockwise, Clockwise };
enum class ArcSize { Small, Large };

struct BezierSegment {
  Point2F point1, point2, point3;
};

struct QuadraticBezierSegment {
  Point2F point1, point2;
};

struct ArcSegment {
  Point2F point;           // end point
  SizeF size;              // radii; scaled up when too small to reach the end point
  float rotationAngle = 0; // degrees, of the ellipse's x axis
  SweepDirection sweepDirection = SweepDirection::CounterClockwise;
  ArcSize arcSize = ArcSize::Small;
};

class PathGeometry final : public Geometry {
public:
  PathGeometry() = default;

  // Opens the sink that fills this path; once only. The path must outlive the sink.
  Result Open(std::unique_ptr<GeometrySink> &sink);
  bool IsClosed() const { return m_closed; }
  int GetFigureCount() const { return int(m_figures.size()); }

  Result AppendPath(cairo_t *cr, bool forFill) const override;
  FillMode GetFillMode() const override { return m_fillMode; }
  bool HasFigures() const override { return !m_figures.empty(); }

private:
  friend class GeometrySink;
  struct Segment {
    bool line = true;
    Point2F p1, p2, p3; // a line uses p3 only
  };
  struct Figure {
    Point2F start;
    bool filled = true;
    bool closed = false;
    std::vector<Segment> segments;
  };
  std::vector<Figure> m_figures;
  FillMode m_fillMode = FillMode::Alternate;
  bool m_opened = false;
  bool m_closed = false;
};

// Receives figures for a path. Calls out of order (a segment outside a figure, a figure
// inside a figure) or with non-finite values put the sink in error; Close reports it.
class GeometrySink {
public:
  explicit GeometrySink(PathGeometry &path) : m_path(&path) {}

  void SetFillMode(FillMode mode);
  void BeginFigure(Point2F start, FigureBegin begin);
  void AddLine(Point2F point);
  void AddBezier(const BezierSegment &bezier);
  void AddQuadraticBezier(const QuadraticBezierSegment &bezier);
  void AddArc(const ArcSegment &arc);
  void EndFigure(FigureEnd end);
  // Completes the path. The first error met, or WrongState when a figure is still open or
  // the sink was closed before.
  Result Close();

private:
  void Fail(Result r);
  bool Usable(bool needFigure);
  void AddCubic(Point2F p1, Point2F p2, Point2F p3);

  PathGeometry *m_path;
  Result m_error = Result::Ok;
  bool m_inFigure = false;
  bool m_done = false;
  Point2F m_current;
};

} // namespace qm::gfx
