/*
 * Records figures of lines and curves through a sink and replays them into a cairo path. Open
 * hands out the one sink, whose calls write straight into the path's m_figures; quadratics and
 * arcs are turned into cubics on the way in, so AppendPath meets only lines and cubics. The first
 * error makes the sink ignore further figure calls. Close then either empties the path or sets
 * m_closed, without which AppendPath refuses to run.
 */
#include "platform/gfx/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm::gfx {

namespace {

bool Finite(Point2F p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

constexpr double kPi = std::numbers::pi;

} // namespace

Result PathGeometry::Open(std::unique_ptr<GeometrySink> &sink) {
  sink.reset();
  // m_opened is not cleared again, so even a path whose sink failed cannot be refilled; the caller
  // gets a null sink.
  if (m_opened)
    return Result::WrongState;
  m_opened = true;
  sink = std::make_unique<GeometrySink>(*this);
  return Result::Ok;
}

Result PathGeometry::AppendPath(cairo_t *cr, bool forFill) const {
  if (!m_closed)
    return Result::WrongState;
  for (const Figure &f : m_figures) {
    // Hollow figures are left out of fills but still stroked.
    if (forFill && !f.filled)
      continue;
    cairo_move_to(cr, f.start.x, f.start.y);
    for (const Segment &s : f.segments) {
      if (s.line)
        cairo_line_to(cr, s.p3.x, s.p3.y);
      else
        cairo_curve_to(cr, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
    }
    if (f.closed)
      cairo_close_path(cr);
  }
  return Result::Ok;
}

void GeometrySink::Fail(Result r) {
  if (m_error == Result::Ok)
    m_error = r;
}

// Gate for the figure calls: needFigure tells whether the call belongs inside a figure. A call in
// the wrong place becomes the sink's error, while calls after Close or after an error are dropped
// silently.
bool GeometrySink::Usable(bool needFigure) {
  if (m_done || m_error != Result::Ok)
    return false;
  if (m_inFigure != needFigure) {
    Fail(Result::WrongState);
    return false;
  }
  return true;
}

void GeometrySink::SetFillMode(FillMode mode) {
  if (!m_done)
    m_path->m_fillMode = mode;
}

void GeometrySink::BeginFigure(Point2F start, FigureBegin begin) {
  if (!Usable(false))
    return;
  if (!Finite(start))
    return Fail(Result::InvalidArg);
  PathGeometry::Figure f;
  f.start = start;
  f.filled = begin == FigureBegin::Filled;
  m_path->m_figures.push_back(std::move(f));
  m_inFigure = true;
  m_current = start;
}

void GeometrySink::AddLine(Point2F p) {
  if (!Usable(true))
    return;
  if (!Finite(p))
    return Fail(Result::InvalidArg);
  m_path->m_figures.back().segments.push_back({true, {}, {}, p});
  m_current = p;
}

// Checks nothing itself: callers must have passed Usable(true), or m_figures.back() may not exist.
void GeometrySink::AddCubic(Point2F p1, Point2F p2, Point2F p3) {
  m_path->m_figures.back().segments.push_back({false, p1, p2, p3});
  m_current = p3;
}

void GeometrySink::AddBezier(const BezierSegment &b) {
  if (!Usable(true))
    return;
  if (!Finite(b.point1) || !Finite(b.point2) || !Finite(b.point3))
    return Fail(Result::InvalidArg);
  AddCubic(b.point1, b.point2, b.point3);
}

void GeometrySink::AddQuadraticBezier(const QuadraticBezierSegment &q) {
  if (!Usable(true))
    return;
  if (!Finite(q.point1) || !Finite(q.point2))
    return Fail(Result::InvalidArg);
  // The cubic with control points 2/3 of the way to the quadratic's control point.
  const Point2F p0 = m_current;
  // From (0,0) with control point (30,60) and end (60,0), the cubic gets control points (20,40)
  // and (40,40).
  const Point2F c1{p0.x + 2.0f / 3.0f * (q.point1.x - p0.x),
                   p0.y + 2.0f / 3.0f * (q.point1.y - p0.y)};
  const Point2F c2{q.point2.x + 2.0f / 3.0f * (q.point1.x - q.point2.x),
                   q.point2.y + 2.0f / 3.0f * (q.point1.y - q.point2.y)};
  AddCubic(c1, c2, q.point2);
}

// Elliptical arc from the current point, converted from SVG's endpoint form to its centre
// form and drawn as cubic pieces of at most 90 degrees.
void GeometrySink::AddArc(const ArcSegment &arc) {
  if (!Usable(true))
    return;
  if (!Finite(arc.point) || !std::isfinite(arc.size.width) || !std::isfinite(arc.size.height) ||
      !std::isfinite(arc.rotationAngle))
    return Fail(Result::InvalidArg);
  const double x0 = m_current.x, y0 = m_current.y;
  const double x1 = arc.point.x, y1 = arc.point.y;
  double rx = std::fabs(arc.size.width), ry = std::fabs(arc.size.height);
  if (x0 == x1 && y0 == y1)
    return;
  if (rx == 0 || ry == 0) {
    AddLine(arc.point);
    return;
  }
  const double phi = arc.rotationAngle * kPi / 180.0;
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  const double hx = (x0 - x1) / 2, hy = (y0 - y1) / 2;
  const double xp = cphi * hx + sphi * hy;
  const double yp = -sphi * hx + cphi * hy;
  // Above 1 the radii cannot span the chord. From (0,0) to (40,0) with radii 10, lambda is 4, so
  // both radii double to 20 and the centre falls on the midpoint.
  const double lambda = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry);
  if (lambda > 1) {
    const double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  const bool large = arc.arcSize == ArcSize::Large;
  const bool sweep = arc.sweepDirection == SweepDirection::Clockwise;
  double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  const double den = rx * rx * yp * yp + ry * ry * xp * xp;
  // After scaling, num is zero in theory but may round below it, and the square root would give
  // NaN.
  double coef = num <= 0 || den == 0 ? 0 : std::sqrt(num / den);
  // Two ellipses pass through both points; the flags choose the centre, on one side of the chord
  // or the other.
  if (large == sweep)
    coef = -coef;
  const double cxp = coef * rx * yp / ry;
  const double cyp = -coef * ry * xp / rx;
  const double cx = cphi * cxp - sphi * cyp + (x0 + x1) / 2;
  const double cy = sphi * cxp + cphi * cyp + (y0 + y1) / 2;
  const double theta1 = std::atan2((yp - cyp) / ry, (xp - cxp) / rx);
  double dtheta = std::atan2((-yp - cyp) / ry, (-xp - cxp) / rx) - theta1;
  // A difference of two atan2 results lies within one turn of zero, so a single full turn is
  // enough to give it the wanted sign.
  if (sweep && dtheta < 0)
    dtheta += 2 * kPi;
  else if (!sweep && dtheta > 0)
    dtheta -= 2 * kPi;

  // The small subtraction stops rounding from adding a piece: a half turn stays at 2, not 3.
  const int pieces = std::max(1, int(std::ceil(std::fabs(dtheta) / (kPi / 2) - 1e-9)));
  const double step = dtheta / pieces;
  // Handle length relative to the ellipse's tangent, about 0.5523 for a 90 degree piece. It is
  // negative for a negative step, which turns the handles round.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto onEllipse = [&](double t, double &px, double &py, double &tx, double &ty) {
    const double ct = std::cos(t), st = std::sin(t);
    px = cx + rx * ct * cphi - ry * st * sphi;
    py = cy + rx * ct * sphi + ry * st * cphi;
    tx = -rx * st * cphi - ry * ct * sphi;
    ty = -rx * st * sphi + ry * ct * cphi;
  };
  double t = theta1;
  double px, py, tx, ty;
  onEllipse(t, px, py, tx, ty);
  for (int i = 0; i < pieces; ++i) {
    const double t2 = t + step;
    double qx, qy, ux, uy;
    onEllipse(t2, qx, qy, ux, uy);
    const bool last = i == pieces - 1;
    // The last piece ends on the exact point asked for, so rounding leaves no gap before the next
    // segment.
    AddCubic({float(px + k * tx), float(py + k * ty)}, {float(qx - k * ux), float(qy - k * uy)},
             last ? arc.point : Point2F{float(qx), float(qy)});
    t = t2;
    px = qx;
    py = qy;
    tx = ux;
    ty = uy;
  }
}

void GeometrySink::EndFigure(FigureEnd end) {
  if (!Usable(true))
    return;
  m_path->m_figures.back().closed = end == FigureEnd::Closed;
  m_inFigure = false;
}

Result GeometrySink::Close() {
  if (m_done)
    return Result::WrongState;
  m_done = true;
  if (m_error == Result::Ok && m_inFigure)
    m_error = Result::WrongState;
  if (m_error != Result::Ok) {
    // A failed path keeps no partial figures, and m_closed stays false.
    m_path->m_figures.clear();
    return m_error;
  }
  m_path->m_closed = true;
  return Result::Ok;
}

} // namespace qm::gfx
