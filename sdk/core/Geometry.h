#pragma once
// Plane geometry of the 2D render engine: drawn node types, distances, corner rectangles, the
// 3x2 affine matrix and its inverse, arrow heads and the circle through three points.
// Stateless free functions.
#include <vector>

struct PointF {
  float x;
  float y;
};

struct RectF {
  float left;
  float top;
  float right;
  float bottom;
};

// Maps (x, y) to (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy).
struct Matrix3x2F {
  float m11;
  float m12;
  float m21;
  float m22;
  float dx;
  float dy;
};

// True for the node types that get a render object and can be drawn and selected.
bool IsGraphicNodeType(int type);

float PointDistance(PointF a, PointF b);

// The rectangle whose sides are the distances corner 0-1 and corner 0-3, placed at the smaller
// coordinates of those corners (side lengths, not the bounding box, of a rotated rectangle).
void CornerPointsToRect(const PointF corners[4], RectF &rect);

// The inverse operations invert the matrix in place: callers that keep theirs pass a copy.
// (0, 0) when the matrix is singular.
PointF InverseTransformPoint(PointF point, Matrix3x2F &matrix);
// Leaves the target unwritten when the matrix is singular.
void InverseTransformPoints(const PointF *source, Matrix3x2F &matrix, PointF *target, int count);
void TransformPoints(const PointF *source, const Matrix3x2F &matrix, PointF *target, int count);
// Maps (left, top) and (right, bottom) through the inverse, without reordering; the target is
// left unwritten when the matrix is singular.
RectF &InverseTransformRect(RectF &target, const RectF &source, Matrix3x2F &matrix);

// Fills the point list of an arrow head at the tip of the segment start->tip (arrow type codes:
// 1 arrow, 2 line arrow, 3 stealth arrow, 4 diamond, 5 circle; others give an empty list) and
// writes the segment's direction in radians through direction.
std::vector<PointF> &MakeArrowHeadPoints(std::vector<PointF> &points, int type, float size,
                                         float angle, PointF start, PointF tip, float *direction);

// The radius of the circle through a, b and c, its centre through centre; 0 with the centre
// unwritten when the points are collinear.
float CircleFromThreePoints(PointF a, PointF b, PointF c, PointF &centre);
