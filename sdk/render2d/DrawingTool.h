#pragma once
// The engine's drawing tools by number: the number the host selects (qmrSetSelectToolBar), the
// project keeps and the engine's press, move and release act on. A shape tool makes the node of
// its own type, so it carries that type's code; a preset tool carries the preset kind that its
// path keeps (the path's extended type).
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgNodeType.h"

namespace DrawingTool {

// No drawing tool: presses select, drag and resize.
constexpr int kSelect = -1;

constexpr int kLine = DEF_NODE_LINE;
constexpr int kPolyline = DEF_NODE_POLYLINE;
constexpr int kPolygon = DEF_NODE_POLYGON;
constexpr int kCircle = DEF_NODE_CIRCLE;
constexpr int kEllipse = DEF_NODE_ELLIPSE;
constexpr int kRect = DEF_NODE_RECT;
constexpr int kText = DEF_NODE_TEXT;
// Asks for an image file and places it.
constexpr int kImage = DEF_NODE_IMAGE;
constexpr int kEditBox = DEF_NODE_PG_EDITBOX;
// Places an instance of the symbol the host named with the tool.
constexpr int kSymbol = DEF_NODE_USE;
constexpr int kTrend = DEF_NODE_PG_TREND;
constexpr int kContour = DEF_NODE_PG_CONTOUR;
// The contour drawn with circles.
constexpr int kContourCircles = DEF_NODE_PG_CONTOUR2;
// Draws the links of the logic task, from pin to pin.
constexpr int kLink = DEF_NODE_PG_LINK;
constexpr int kPath = DEF_NODE_PATH;

// The preset shapes: kFirstPreset to kLastPlainPreset are drawn from their templates, the arc,
// chord and pie from their angles.
constexpr int kFirstPreset = kExtShapeTypeFirst;
// Drawn with a positive width and height, never mirrored.
constexpr int kBlockArc = 119;
// The curved arrow: an arc with a head, edited only through its adjust handles.
constexpr int kCurvedArrow = 144;
constexpr int kLastPlainPreset = 205;
constexpr int kArc = 206;
constexpr int kChord = 207;
constexpr int kPie = 208;
static_assert(kPie == kExtShapeTypeLast);

// True for the tools that draw a path: the path itself and every preset shape.
constexpr bool DrawsPath(int tool) {
  return tool == kPath || (tool >= kFirstPreset && tool <= kPie);
}

// True for the arc, chord and pie: the presets with angle handles.
constexpr bool IsArcPreset(int kind) {
  return kind >= kArc && kind <= kPie;
}

} // namespace DrawingTool
