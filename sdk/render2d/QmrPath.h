#pragma once
// The render object of a path node: plain SVG paths and every preset shape. The node's "d" text
// is split into commands, run into segment records and one path geometry (and, for the
// multi-part preset kinds, one geometry per figure), drawn with the node's fill, stroke and
// inner text. The records are what the editor scales and writes back as text.
#include "sdk/render2d/PathGeometry.h"
#include "sdk/render2d/QmrObject.h"

#include <array>
#include <vector>

class CSvgNodePath;

class CQmrPath : public CQmrObject {
public:
  CQmrPath(CSvgNodePath *path, IRenderHost *engine);
  ~CQmrPath() override;

  bool SyncFromNode() override;
  // False when the object is not synced or has no geometry.
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  // Rebuilds records and geometry when the text changed (every frame inside a symbol instance
  // with a position scale). False when the text holds no command.
  bool UpdateGeometry() override;

  // Splits the node's "d" text into `tokens`; a malformed rest is kept in `tokenTail`.
  void ParsePathCommands();
  // Fills an arc record's ellipse bounds, centre and midpoint under the scaled transform.
  void ComputeArcCentreAndMidpoint(PathSegment &arc) const;
  // Places the arrow base of the arrow preset (see ComputeArrowBasePoint in PathGeometry.h).
  void ComputeArrowBasePoint(gfx::Point2F p, bool threePoint, gfx::Point2F centre);
  // The hit test of the multi-part presets: the fill of a closed figure or the stroke band of
  // width 10 / zoom; view coordinates.
  bool HitTest(int x, int y, float zoom) const;
  // Rotation of a corner point, mirrored when exactly one of the node's scales is negative.
  gfx::Point2F RotatePoint(gfx::Point2F point, float degrees, gfx::Point2F centre) const;

  // Editing: map `savedSegments` into `segments` and write them back as the node's text.
  // The path itself is edited: anchor A, scale S, offset D (used inside a symbol instance).
  void ScaleSegments(gfx::Point2F anchor, gfx::Point2F scale, gfx::Point2F offset);
  // An ancestor is edited; the scaling happens in its space (its render transform).
  void ScaleSegmentsInAncestorSpace(gfx::Point2F anchor, gfx::Point2F scale,
                                    const gfx::Matrix3x2 &ancestorTransform, gfx::Point2F offset);
  // The arrow preset's form of both.
  void ScaleArrowSegments(gfx::Point2F anchor, gfx::Point2F scale, gfx::Point2F offset,
                          const gfx::Matrix3x2 &ancestorTransform, bool inAncestorSpace);
  void UpdateArrowHead(gfx::Point2F mid, gfx::Point2F centre, bool computeCentre);
  void RewritePathText();

  // Adjust and angle handles of a selected preset shape (node coordinates). The hit test reads
  // the handles of the last draw: 11 or 12 for an arc, chord or pie, 100 + i for adjust handle
  // i, -1 for none.
  int HitTestAdjustHandle(gfx::Point2F point) const;
  // Draws the handles with `brush` (its colour restored) at `radius` view pixels; true.
  bool DrawAdjustHandles(gfx::SolidColorBrush *brush, float radius);
  // Places `handlePoints` and the mirror flags of preset `kind` from `segments`.
  void ComputeAdjustHandles(int kind);
  // One step of a drag of angle handle 11 (start) or 12 (end) of an arc, chord or pie to
  // `pointer`: the node's text is rewritten for the new angle.
  void MoveArcHandle(gfx::Point2F pointer, int handle);
  // One step of a drag of adjust handle `handle` of preset `kind`, from the button-down point
  // `start` to `pointer`: the records are reshaped and written back as the node's text.
  void MovePresetHandle(int kind, gfx::Point2F start, gfx::Point2F pointer, int handle,
                        const CString &pathText);

  // The node's scale about its centre followed by the object transform.
  gfx::Matrix3x2 ScaledTransform() const;

  ShapeTextCache textCache;
  bool hasClosedFigure = false;
  float angleHandle11[4] = {};
  float angleHandle12[4] = {};
  std::vector<PathSegment> segments;
  std::vector<PathCommand> tokens;
  std::vector<PathSegment> savedSegments;
  std::vector<gfx::Point2F> handlePoints;
  float handleRadius = 0;
  std::vector<SubpathGeometry> subpaths;
  std::array<double, 32> presetRadii{};
  int calloutTipSegment = 0;
  CString cachedPathText;
  bool flipX = false;
  bool flipY = false;
  bool arcHandleDragging = false;
  // The arrow preset's head: its tip (the middle of its base line), length and angle.
  gfx::Point2F arrowTip{};
  float arrowHeadLength = 12;
  float arrowHeadAngle = 45;
  bool arrowTipPending = true;
  // The malformed rest of the text (kept by rewrites) and the text last reported as malformed.
  CString tokenTail;
  CString reportedText;

private:
  CSvgNodePath *PathNode() const;
  ArrowHeadState ArrowState() const { return {arrowHeadLength, arrowHeadAngle, arrowTip}; }
  void SetArrowState(const ArrowHeadState &a) {
    arrowHeadLength = a.length;
    arrowHeadAngle = a.angle;
    arrowTip = a.tip;
  }
  // Where and why the last split stopped (-1 when the text was read whole).
  int errorPosition = -1;
  const char16_t *errorReason = nullptr;
  bool Rebuild();
  bool HasUseAncestor() const;
  // The point rule of an edit, in the path's own space, and the same applied in an ancestor's.
  PathPointMap EditRule(gfx::Point2F anchor, gfx::Point2F scale, gfx::Point2F offset) const;
  PathPointMap InAncestorSpace(const PathPointMap &rule,
                               const gfx::Matrix3x2 &ancestorTransform) const;
  void FillShape(const gfx::Geometry &shape);
};
