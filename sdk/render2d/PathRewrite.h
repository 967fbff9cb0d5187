#pragma once
// Editing a path's records and writing them back as "d" text: the scaling of the records an
// edit started from, the refit of the arrow preset's arc and head, and the rewrite of the
// commands with two decimals per number.
#include "sdk/render2d/PathGeometry.h"

#include <functional>
#include <vector>

// How a scaling maps the records: `point` takes a saved point to its new place; `radii` are the
// factors of an arc's radii; `ancestorSpace` turns H and V records into lines (the mapping may
// mix the axes there); `arcCentre`, when given, sets the new arc centre of an arc record from
// its saved and its live record (it may refresh the saved one).
struct PathScaling {
  PathPointMap point;
  qm::gfx::Point2F radii{1, 1};
  bool ancestorSpace = false;
  std::function<qm::gfx::Point2F(PathSegment &saved, const PathSegment &live)> arcCentre;
};

// Maps every record of `saved` into the entry of the same index of `live`. Nothing happens when
// `saved` is empty.
void ScalePathSegments(std::vector<PathSegment> &saved, std::vector<PathSegment> &live,
                       const PathScaling &scaling);

// The arrow preset's form of the scaling: only the move and the arc change; the arc stays a
// circle through its start, its moved midpoint and its end, and the head is built again.
void ScaleArrowSegments(const std::vector<PathSegment> &saved, std::vector<PathSegment> &live,
                        const PathPointMap &point, ArrowHeadState &arrow);

// Rebuilds the head of the arrow preset (records 2 to 4: a move to the shaft's end and the two
// wings) from the shaft of records 0 and 1, `mid` a point on the shaft and `centre` its circle's
// centre (found from the three points when `computeCentre`). False when the records are not the
// arrow's five.
bool UpdateArrowHead(std::vector<PathSegment> &segments, qm::gfx::Point2F mid,
                     qm::gfx::Point2F centre, bool computeCentre, ArrowHeadState &arrow);

// Writes the records into the argument texts of the commands that match them, in order, and
// returns the new "d" text: the commands separated by one blank, then `tail` (the malformed rest
// of the text, kept as it was). Points go through `mapBack` when given. A record with a number
// that is not finite leaves its command's text as it was.
CString RewritePathText(std::vector<PathCommand> &commands,
                        const std::vector<PathSegment> &segments, const PathPointMap &mapBack,
                        const CString &tail);
