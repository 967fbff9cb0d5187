#pragma once
// Where the markers of a shape of a drawing by SVG's rules stand: the vertices of its outline,
// each with the direction a marker of orient "auto" takes there, and the map from a marker's
// content onto the shape's user space by the marker's refX, refY, markerWidth, markerHeight,
// markerUnits, viewBox, preserveAspectRatio and orient.
#include "platform/String.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Types.h"

#include <optional>
#include <vector>

class CSvgNodeBase;

namespace qm::gfx {
class Geometry;
}

enum class MarkerPosition { Start, Mid, End };

struct MarkerVertex {
  qm::gfx::Point2F at;
  // Degrees, clockwise on a y-down page: the way the outline runs there, at an inner vertex
  // the bisector of the way in and the way out.
  double angle = 0;
  MarkerPosition position = MarkerPosition::Mid;
};

// The vertices of the geometry's outline in order: its first point (Start), the ends of its
// segments and the starts of later subpaths (Mid), its last point (End). A closed subpath's
// first and last vertex take the bisector of its closing segment and its first segment.
std::vector<MarkerVertex> MarkerVertices(const qm::gfx::Geometry &geometry);

// A marker element placed at a vertex of a shape whose stroke-width is strokeWidth.
struct MarkerPlacement {
  // From the marker's content onto the shape's user space.
  qm::gfx::Matrix3x2 content;
  // The marker's viewport (0, 0, markerWidth, markerHeight) and the map from it onto the
  // shape's user space; no clip when the marker's overflow shows what lies outside.
  qm::gfx::RectF viewport;
  qm::gfx::Matrix3x2 toUser;
  bool clipped = true;
};
// Nothing for a marker that draws nothing (a markerWidth or markerHeight of no size, a viewBox
// of no size).
std::optional<MarkerPlacement> PlaceMarker(const CSvgNodeBase &marker, const MarkerVertex &vertex,
                                           double strokeWidth);

// Whether the node is a marker, mask or pattern element, whose children draw only where a
// shape refers to it.
bool DrawsWhereReferred(CSvgNodeBase *node);
// The id of a reference "url(#id)" (a fallback after it left out); empty for "none" and any
// other text.
CString ReferencedUrlId(const CString &value);
// The first element of that name and id in document order below root.
CSvgNodeBase *FindElementById(CSvgNodeBase *root, std::u16string_view element, const CString &id);
// The kept value of an inherited property on node or its nearest ancestor that keeps one.
const CString *InheritedKeptValue(const CSvgNodeBase *node, std::u16string_view name);
