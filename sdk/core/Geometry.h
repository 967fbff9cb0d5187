#pragma once
// Plane geometry of the 2D render engine: drawn node types, distances, corner rectangles, the
// 3x2 affine matrix and its inverse, arrow heads and the circle through three points.
// Stateless free functions.
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Types.h"

#include <vector>

// The graphics layer's types, so that render objects hand their points, boxes and transforms
// to these functions as they are.
using PointF = qm::gfx::Point2F;
using RectF = qm::gfx::RectF;
// Maps (x, y) to (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy).
using Matrix3x2F = qm::gfx::Matrix3x2;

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
