#pragma once
// Path data of the path render object: the "d" text split into commands by SVG's grammar, the
// commands turned into absolute segment records and figures, and the geometry helpers that the
// path object's drawing and editing share (arc centre and midpoint, a ray's exit from an
// ellipse, the arrow base of the arrow preset, the hit test of multi-part shapes).
#include "platform/String.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/PathGeometry.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Kinds of a PathSegment; the values are stored and compared by the editing rules.
enum PathSegmentKind : int {
  kPathMove = 1,
  kPathLine = 2,
  kPathHorizontal = 3,
  kPathVertical = 4,
  kPathCubic = 5,
  kPathSmoothCubic = 6,
  kPathQuadratic = 7,
  kPathSmoothQuadratic = 8,
  kPathArc = 9,
};

// One command of the "d" text with exactly one argument set: a repeated set is a command of
// its own (after a move, a line). `text` is the set's own text, trimmed; `position` is where the
// command (its letter, or the set's first number for a repeat) starts in the "d" text.
struct PathCommand {
  char16_t letter = 0;
  CString text;
  int position = 0;
  int argCount = 0;
  double args[7] = {};
};

// The commands of one "d" text. A malformed command (a bad or incomplete argument set, an arc
// flag other than 0 or 1, a number out of range, a first command other than a move) ends the
// list before it; `tail` keeps the text from there so that a rewrite does not lose it.
struct PathData {
  std::vector<PathCommand> commands;
  int errorPosition = -1; // -1 when the whole text was read
  const char16_t *errorReason = nullptr;
  CString tail;

  bool IsMalformed() const { return errorPosition >= 0; }
};

// Splits `text` into commands (characters before the first command letter are dropped).
// Returns false when the text is malformed; the commands before the fault are kept.
bool SplitPathData(std::u16string_view text, PathData &out);

// One drawing command with absolute coordinates in the node's space. `relative` remembers a
// lower-case letter so that a rewrite writes the command the same way.
struct PathSegment {
  int kind = 0;
  qm::gfx::BezierSegment cubic{};
  qm::gfx::QuadraticBezierSegment quad{};
  qm::gfx::ArcSegment arc{};
  qm::gfx::Point2F start{};
  qm::gfx::Point2F end{};
  qm::gfx::Point2F arcCentre{};
  bool relative = false;
  qm::gfx::Point2F arcMidPoint{};
  qm::gfx::RectF arcEllipseBounds{};
};

// The point a record ends at (the current point after it).
qm::gfx::Point2F SegmentEndPoint(const PathSegment &segment);

// One figure of an outline: it begins at `start` and holds the drawing records
// [firstSegment, endSegment); `closed` when a close command ended it.
struct PathFigure {
  qm::gfx::Point2F start{};
  int firstSegment = 0;
  int endSegment = 0;
  bool closed = false;
};

struct PathOutline {
  std::vector<PathSegment> segments;
  std::vector<PathFigure> figures;
  bool hasClosedFigure = false;
  // Index of the command whose points could not be drawn (not finite once resolved or mapped),
  // -1 when every command was taken; the outline stops before it.
  int stoppedAt = -1;
};

using PathPointMap = std::function<qm::gfx::Point2F(qm::gfx::Point2F)>;

// Runs the commands: relative coordinates are resolved, every point read (and an arc's radius
// pair) goes through `map` when given, arcs get their centre and midpoint in `arcFrame`.
void BuildPathOutline(const std::vector<PathCommand> &commands, const PathPointMap &map,
                      const qm::gfx::Matrix3x2 &arcFrame, PathOutline &out);

// Adds the figures of `outline` (all, or only figure `figure`) to an open sink.
void EmitPathFigures(const PathOutline &outline, qm::gfx::GeometrySink &sink, int figure = -1);

// Bounds under `frame` of the closed figure of the arc record, or of the rest of its ellipse
// (sweep and size inverted). Empty (all 0) when the arc makes no figure.
qm::gfx::RectF GetArcBounds(const PathSegment &arc, const qm::gfx::Matrix3x2 &frame);
qm::gfx::RectF GetComplementArcBounds(const PathSegment &arc, const qm::gfx::Matrix3x2 &frame);

// Fills an arc record's ellipse bounds and centre (in the space of `frame`) and its midpoint
// (in the record's own space).
void ComputeArcCentreAndMidpoint(PathSegment &arc, const qm::gfx::Matrix3x2 &frame);

// Where the ray from `centre` towards `target` leaves the axis-aligned ellipse of radii rx, ry
// about `centre`; `fallback` when there is no such point.
qm::gfx::Point2F RayEllipsePoint(qm::gfx::Point2F centre, qm::gfx::Point2F target,
                                 qm::gfx::Point2F fallback, float rx, float ry);

// The arrow state of the arrow preset: head length (only ever shortened), opening angle in
// degrees and the tip, the middle of the head's base line.
struct ArrowHeadState {
  float length = 12;
  float angle = 45;
  qm::gfx::Point2F tip{};
};

// Places the arrow head's base on the shaft of records 0 (the move) and 1 (the arc) of the
// arrow preset, shortening `arrow.length` to fit: with `threePoint` the shaft's circle is the
// one through its start, `p` and its end, else its centre is `centre`. False, state unchanged,
// when the records are not a move and an arc.
bool ComputeArrowBasePoint(const std::vector<PathSegment> &segments, qm::gfx::Point2F p,
                           bool threePoint, qm::gfx::Point2F centre, ArrowHeadState &arrow);

// One figure of a multi-part preset drawn on its own.
struct SubpathGeometry {
  std::shared_ptr<qm::gfx::PathGeometry> geometry;
  bool open = false;
};

// Builds one geometry per figure of the outline.
std::vector<SubpathGeometry> BuildSubpathGeometries(const PathOutline &outline);

// True when `point` (view space) lies on the fill of a closed figure or within the stroke band
// of width 10 / zoom of any figure, each mapped through `renderTransform`.
bool HitTestSubpaths(const std::vector<SubpathGeometry> &subpaths, qm::gfx::Point2F point,
                     const qm::gfx::Matrix3x2 &renderTransform, float zoom);
