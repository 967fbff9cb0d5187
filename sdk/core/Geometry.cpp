/*
 * Maps points and rectangles through affine matrices and their inverses, and works out arrow heads
 * and circles from a few points. The inverse functions invert the caller's matrix in place before
 * mapping, so afterwards it holds the inverse and a second call with it would map forward again. A
 * singular matrix is left unchanged, and each caller of InvertMatrix then has its own fallback.
 */
#include "sdk/core/Geometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Inverts an affine matrix in place; false, with the matrix unchanged, when it is singular.
bool InvertMatrix(Matrix3x2F &m) {
  const float det = m.m11 * m.m22 - m.m12 * m.m21;
  // The finite test also catches an overflowed or NaN determinant, which would spoil every entry.
  if (det == 0.0f || !std::isfinite(det)) {
    return false;
  }
  // The entries are overwritten one by one while later ones still need the old values.
  const Matrix3x2F source = m;
  m.m11 = source.m22 / det;
  m.m12 = -source.m12 / det;
  m.m21 = -source.m21 / det;
  m.m22 = source.m11 / det;
  // The offset is undone in the inverted scale: with m11 = m22 = 2 and dx = 10 the new dx is -20 /
  // 4 = -5, so 20 maps back to 20 * 0.5 - 5 = 5.
  m.dx = (source.m21 * source.dy - source.m22 * source.dx) / det;
  m.dy = (source.m12 * source.dx - source.m11 * source.dy) / det;
  return true;
}

PointF Map(PointF p, const Matrix3x2F &m) {
  return {p.x * m.m11 + p.y * m.m21 + m.dx, p.x * m.m12 + p.y * m.m22 + m.dy};
}

} // namespace

bool IsGraphicNodeType(int type) {
  return type == 12 || type == 13 || (type >= 15 && type <= 27) || type == 36;
}

float PointDistance(PointF a, PointF b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Corners 1 and 3 are the neighbours of corner 0 along the width and the height; corner 2 is not
// read. The sizes are edge lengths, so a rotated rectangle keeps its width and height.
void CornerPointsToRect(const PointF corners[4], RectF &rect) {
  rect.left = std::fmin(corners[0].x, corners[1].x);
  rect.top = std::fmin(corners[0].y, corners[3].y);
  rect.right = rect.left + PointDistance(corners[0], corners[1]);
  rect.bottom = rect.top + PointDistance(corners[0], corners[3]);
}

// A singular matrix gives the origin, which cannot be told from a point that really maps there.
PointF InverseTransformPoint(PointF point, Matrix3x2F &matrix) {
  if (!InvertMatrix(matrix)) {
    return {0.0f, 0.0f};
  }
  return Map(point, matrix);
}

// With a singular matrix target is not written, so it keeps what it held.
void InverseTransformPoints(const PointF *source, Matrix3x2F &matrix, PointF *target, int count) {
  if (InvertMatrix(matrix)) {
    TransformPoints(source, matrix, target, count);
  }
}

void TransformPoints(const PointF *source, const Matrix3x2F &matrix, PointF *target, int count) {
  for (int i = 0; i < count; ++i) {
    target[i] = Map(source[i], matrix);
  }
}

// Both corners are mapped before target is written, so source and target may be the same
// rectangle. A mirroring matrix can leave left greater than right.
RectF &InverseTransformRect(RectF &target, const RectF &source, Matrix3x2F &matrix) {
  if (InvertMatrix(matrix)) {
    const PointF topLeft = Map({source.left, source.top}, matrix);
    const PointF bottomRight = Map({source.right, source.bottom}, matrix);
    target = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  return target;
}

// Appends to points without clearing them. The angle is the full opening of the head in degrees,
// and direction, when given, receives the heading in radians even for types that add no points.
std::vector<PointF> &MakeArrowHeadPoints(std::vector<PointF> &points, int type, float size,
                                         float angle, PointF start, PointF tip, float *direction) {
  const float dx = tip.x - start.x;
  const float dy = tip.y - start.y;
  float heading;
  // A vertical segment would divide by zero below; one of zero length gets pi/2 as well.
  if (dx == 0.0f) {
    heading = static_cast<float>(dy < 0.0f ? -kPi / 2 : kPi / 2);
  } else {
    const float slope = std::atan(dy / dx);
    // atan covers only the right half plane, so leftward segments are turned by pi: dx = dy = -1
    // gives pi/4 + pi = 5pi/4.
    heading = dx < 0.0f ? static_cast<float>(slope + kPi) : slope;
  }
  if (direction != nullptr) {
    *direction = heading;
  }
  // Half the width of the head at distance size behind the tip: size 10 and angle 90 give 10 *
  // tan(45 degrees) = 10.
  const float halfWidth = size * std::tan(angle / 2.0f * static_cast<float>(kPi / 180.0));
  const double h = heading;
  const double ux = std::cos(h);
  const double uy = std::sin(h);
  // Unit vector across the segment: (cos(h - pi/2), sin(h - pi/2)).
  const double nx = std::cos(h - kPi / 2);
  const double ny = std::sin(h - kPi / 2);
  auto point = [](double x, double y) {
    return PointF{static_cast<float>(x), static_cast<float>(y)};
  };
  switch (type) {
  case 1:
  case 2:
  case 3: {
    // The centre of the base, size behind the tip. The second wing is the first mirrored through
    // it, and type 3 adds a notch 3/5 of size behind the tip.
    const double bx = tip.x - size * ux;
    const double by = tip.y - size * uy;
    const PointF wing = point(bx - halfWidth * nx, by - halfWidth * ny);
    points.push_back(wing);
    points.push_back(tip);
    points.push_back(point(2 * bx - wing.x, 2 * by - wing.y));
    if (type == 3) {
      points.push_back(point(tip.x - 3.0 / 5.0 * size * ux, tip.y - 3.0 / 5.0 * size * uy));
    }
    break;
  }
  case 4: {
    PointF back = point(tip.x - size / 2.0 * ux, tip.y - size / 2.0 * uy);
    // Pointing left the sine of pi is not exactly 0; keep the head on the line.
    if (heading * 180.0f / static_cast<float>(kPi) == 180.0f) {
      back.y = tip.y;
    }
    // A diamond centred on the tip: the front and the second side are back and side mirrored
    // through it.
    const PointF side = point(tip.x - halfWidth / 2.0 * nx, tip.y - halfWidth / 2.0 * ny);
    points.push_back(side);
    points.push_back(point(2.0 * tip.x - back.x, 2.0 * tip.y - back.y));
    points.push_back(point(2.0 * tip.x - side.x, 2.0 * tip.y - side.y));
    points.push_back(back);
    break;
  }
  case 5:
    points.push_back(tip);
    break;
  default:
    break;
  }
  return points;
}

// Intersects the perpendicular bisectors of ab and bc and returns the radius. For (0,0), (2,2),
// (4,0), d = 1 and e = -1 give x = -8 / -4 = 2 and y = 1 - 1 = 0, so the radius is 2.
float CircleFromThreePoints(PointF a, PointF b, PointF c, PointF &centre) {
  const float d = (b.x - a.x) / (b.y - a.y);
  const float e = (c.x - b.x) / (c.y - b.y);
  // Equal ratios mean parallel bisectors, so no circle exists; 0 is returned and centre is not
  // written.
  if (d == e) {
    return 0.0f;
  }
  const float x = ((c.y - a.y) + (b.x + c.x) * e - (a.x + b.x) * d) / (2.0f * (e - d));
  const float y = (a.y + b.y) / 2.0f - (x - (a.x + b.x) / 2.0f) * d;
  centre = {x, y};
  return PointDistance(a, centre);
}
