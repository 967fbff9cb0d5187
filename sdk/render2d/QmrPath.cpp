/*
 * Turns the text of a path node into geometry, draws it, and writes edits of its points back into
 * the text. An update splits the text into tokens when it has changed, then builds from them an
 * outline, the segment records and the Direct2D geometry. Draw needs that geometry, and refreshes
 * the arc data and the corners that fills and trackers use. The scaling methods work from the
 * saved segments, change the live ones and end by rewriting the node's text. The cached text links
 * the two directions: it tells an update whether the tokens still match the node.
 */
#include "sdk/render2d/QmrPath.h"

#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/PathRewrite.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/render2d/QmrRect.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/SvgGradientFill.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodeType.h"

#include <cmath>

namespace {

bool KeepsArcTextUnchanged(int preset) {
  return preset == 119 || (preset >= 206 && preset <= 208);
}

gfx::RectF Union(const gfx::RectF &a, const gfx::RectF &b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

} // namespace

CQmrPath::CQmrPath(CSvgNodePath *path, IRenderHost *handler) {
  InitRenderObject(path, handler, DEF_NODE_PATH);
  const int preset = path->GetExtType();
  // Settled once from the preset the node has at construction; presets other than 201 and 202 get
  // 0.
  calloutTipSegment = preset == 201 ? 10 : preset == 202 ? 13 : 0;
}

// The sub-geometries, tokens and records release themselves; the base releases the rest.
CQmrPath::~CQmrPath() = default;

CSvgNodePath *CQmrPath::PathNode() const {
  // The cast relies on the constructor, which takes nothing but a path node.
  return static_cast<CSvgNodePath *>(node);
}

// Saves the rotation and centre as they are now and renews the brushes. The path text is not read
// here; UpdateGeometry does that.
bool CQmrPath::SyncFromNode() {
  TakeEngineResources();
  CSvgNodePath *path = PathNode();
  savedRotation = path->Get_pg_rotation();
  savedCentre = {path->Get_pg_xcenter(), path->Get_pg_ycenter()};
  UpdateBrush();
  synced = 1;
  return true;
}

// Tokens, tail, error and cached text are replaced together, so they describe the same text.
// Rebuild reads the error later to report it.
void CQmrPath::ParsePathCommands() {
  PathData data;
  const CString text(PathNode()->Get_d());
  SplitPathData(text.View(), data);
  tokens = std::move(data.commands);
  tokenTail = data.tail;
  errorPosition = data.errorPosition;
  errorReason = data.errorReason;
  cachedPathText = text;
}

bool CQmrPath::UpdateGeometry() {
  if (!updateFlag)
    return true;
  CSvgNodePath *path = PathNode();
  // No geometry yet, or a text other than the cached one, means that the tokens are stale and must
  // be parsed again.
  if (geometry == nullptr || CString(path->Get_d()).View() != cachedPathText.View()) {
    ParsePathCommands();
  } else if (KeepsArcTextUnchanged(path->GetExtType())) {
    // Returns with updateFlag still set, so the next call compares the text again.
    return true;
  } else if (!TopIsScaledUse()) {
    // Same text and no scaled instance on top: the geometry is still right and the update is done.
    updateFlag = false;
    return true;
  }
  // Reached with fresh tokens, or with the old ones when a scaled instance is on top, because its
  // scale enters the points.
  return Rebuild();
}

bool CQmrPath::Rebuild() {
  hasClosedFigure = false;
  segments.clear();
  geometrySink = nullptr;
  geometry = nullptr;
  subpaths.clear();
  PathOutline outline;
  if (!tokens.empty()) {
    PathPointMap map;
    // The map stays empty unless the topmost node is a symbol instance; RewritePathText applies
    // the opposite mapping under the same condition.
    if (TopIsUse())
      map = [this](gfx::Point2F p) { return ScreenToLocal(p.x, p.y); };
    BuildPathOutline(tokens, map, ScaledTransform(), outline);
  }
  // Drawing stops before a malformed command; the user hears of it once per text.
  if ((errorPosition >= 0 || outline.stoppedAt >= 0) &&
      cachedPathText.View() != reportedText.View()) {
    reportedText = cachedPathText;
    // A number out of range, found while the outline is built, is reported in place of an error
    // found while splitting.
    const int at = outline.stoppedAt >= 0 ? tokens[outline.stoppedAt].position : errorPosition;
    const char16_t *why = outline.stoppedAt >= 0 ? u"number out of range" : errorReason;
    CString message;
    message.Format(u"error : malformed path data at position %d (%s); the path is drawn up to "
                   u"there.",
                   at, why);
    ReportToProject(engine != nullptr ? engine->GetSvgHandler() : nullptr, message,
                    CString(node->Get_id()));
  }
  // Without tokens the geometry stays null and updateFlag stays set, so the next update parses
  // again; reportedText keeps the message from being repeated.
  if (tokens.empty())
    return false;
  if (IsMultiPartPresetShape(PathNode()->GetExtType()))
    subpaths = BuildSubpathGeometries(outline);
  std::shared_ptr<gfx::PathGeometry> path;
  if (factory != nullptr && factory->CreatePathGeometry(path) == gfx::Result::Ok) {
    if (path->Open(geometrySink) == gfx::Result::Ok) {
      // Set before the first figure begins, the order that Direct2D sinks ask for.
      geometrySink->SetFillMode(ShapeFillMode());
      EmitPathFigures(outline, *geometrySink);
      geometrySink->Close();
    }
    geometrySink = nullptr;
  }
  geometry = path;
  // Moved out last, since the figures and sub-geometries above are built from the same outline.
  segments = std::move(outline.segments);
  hasClosedFigure = outline.hasClosedFigure;
  updateFlag = false;
  return true;
}

// Scales about the centre first, then applies objectTransform. No rotation is added here, so
// bounds taken in this frame are those of the unrotated shape.
gfx::Matrix3x2 CQmrPath::ScaledTransform() const {
  const CSvgNodePath *path = PathNode();
  return gfx::Matrix3x2::Scale(path->Get_pg_xscale(), path->Get_pg_yscale(),
                               {path->Get_pg_xcenter(), path->Get_pg_ycenter()}) *
         objectTransform;
}

gfx::Point2F CQmrPath::RotatePoint(gfx::Point2F p, float degrees, gfx::Point2F c) const {
  const CSvgNodePath *path = PathNode();
  float a = float(degrees * 0.017453292519943295);
  // A mirror in just one axis reverses the sense of turning, so the angle is negated; mirrors in
  // both axes cancel out. By 90 degrees about (5, 5), the point (6, 5) goes to (5, 6), or to (5,
  // 4) when one scale is negative.
  if ((path->Get_pg_xscale() < 0) != (path->Get_pg_yscale() < 0))
    a = -a;
  const float cs = std::cos(a), sn = std::sin(a);
  return {(p.x - c.x) * cs - (p.y - c.y) * sn + c.x, (p.x - c.x) * sn + (p.y - c.y) * cs + c.y};
}

bool CQmrPath::Draw(const gfx::Matrix3x2 &parentTransform) {
  if (!PrepareFrame(parentTransform))
    return false;
  if (geometry == nullptr || target == nullptr)
    return false;
  CSvgNodePath *path = PathNode();
  const int preset = path->GetExtType();
  const gfx::Matrix3x2 frame = ScaledTransform();
  gfx::RectF bounds{};
  if (geometry->GetBounds(&frame, bounds) != gfx::Result::Ok)
    bounds = {};
  for (PathSegment &segment : segments) {
    if (segment.kind != kPathArc)
      continue;
    // The arc and its complement together make up the whole ellipse, and its centre is the middle
    // of their joint bounds.
    segment.arcEllipseBounds =
        Union(GetArcBounds(segment, frame), GetComplementArcBounds(segment, frame));
    const gfx::RectF &e = segment.arcEllipseBounds;
    segment.arcCentre = {(e.left + e.right) / 2, (e.top + e.bottom) / 2};
    // The box takes in whole ellipses, even where just a part is drawn. The curved arrow keeps the
    // bounds of its drawn outline.
    if (preset != DrawingTool::kCurvedArrow)
      bounds = Union(bounds, e);
  }
  // While an arc handle is dragged, the corners stay as the last draw left them, so the box does
  // not move under the drag.
  if (!arcHandleDragging) {
    const gfx::Point2F corners[4] = {{bounds.left, bounds.top},
                                     {bounds.right, bounds.top},
                                     {bounds.right, bounds.bottom},
                                     {bounds.left, bounds.bottom}};
    const gfx::Point2F centre{path->Get_pg_xcenter(), path->Get_pg_ycenter()};
    for (int i = 0; i < 4; ++i) {
      // The bounds come from a frame without rotation, but renderTransform contains it. Unmapping
      // therefore turns the corner back once too often, and RotatePoint makes up for that.
      nodeCorners[i] =
          RotatePoint(Unmap(renderTransform, corners[i]), path->Get_pg_rotation(), centre);
      viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
    }
  }
  const gfx::Brush *hidden = engine != nullptr ? engine->GetHiddenBrush() : nullptr;
  const bool editMode = engine != nullptr && engine->GetEditOperationMode();
  const bool clipped = UpdateClipGeometry() && clipGeometry != nullptr;
  if (clipped) {
    // The layer pushed here is popped at the end under the same flag, so no return may come in
    // between.
    gfx::LayerParameters layer;
    layer.geometricMask = clipGeometry.get();
    target->PushLayer(layer);
  }
  if (IsEffectivelyVisible()) {
    if (IsMultiPartPresetShape(preset)) {
      for (const SubpathGeometry &sub : subpaths) {
        // Open parts of a multi-part shape get a stroke but no fill.
        if (!sub.open)
          FillShape(*sub.geometry);
        // The plain brush is used when no gradient stroke was drawn.
        if (!StrokeWithSvgGradient(*this, *path, *sub.geometry) && strokeBrush != nullptr)
          target->DrawGeometry(*sub.geometry, *strokeBrush, strokeWidth, strokeStyle.get());
      }
    } else {
      // SVG fills open subpaths as if they were closed.
      if (hasClosedFigure || BySvgRules())
        FillShape(*geometry);
      if (!StrokeWithSvgGradient(*this, *path, *geometry) && strokeBrush != nullptr)
        target->DrawGeometry(*geometry, *strokeBrush, strokeWidth, strokeStyle.get());
    }
    DrawShapeText(textCache, *path);
  } else if (editMode && hidden != nullptr) {
    if (IsMultiPartPresetShape(preset)) {
      for (const SubpathGeometry &sub : subpaths) {
        if (!sub.open)
          target->FillGeometry(*sub.geometry, *hidden);
        target->DrawGeometry(*sub.geometry, *hidden, strokeWidth, strokeStyle.get());
      }
    } else {
      target->FillGeometry(*geometry, *hidden);
    }
  }
  if (clipped)
    target->PopLayer();
  return true;
}

void CQmrPath::FillShape(const gfx::Geometry &shape) {
  CSvgNodePath *path = PathNode();
  // Corner 2 is the bottom right one of the bounds, computed earlier in Draw, so the corners must
  // be set before a fill.
  FillShapeFromCorner(*this, *path, path->Get_pattern_brush(), shape, nodeCorners[2]);
}

void CQmrPath::ComputeArcCentreAndMidpoint(PathSegment &arc) const {
  ::ComputeArcCentreAndMidpoint(arc, ScaledTransform());
}

// The arrow's state is copied out, changed by the free function of the same name and stored back.
// The pending flag is cleared just when that function reports success.
void CQmrPath::ComputeArrowBasePoint(gfx::Point2F p, bool threePoint, gfx::Point2F centre) {
  ArrowHeadState a = ArrowState();
  if (::ComputeArrowBasePoint(segments, p, threePoint, centre, a))
    arrowTipPending = false;
  SetArrowState(a);
}

bool CQmrPath::HitTest(int x, int y, float zoom) const {
  return HitTestSubpaths(subpaths, {float(x), float(y)}, renderTransform, zoom);
}

// The walk starts at the parent, so the node itself does not count.
bool CQmrPath::HasUseAncestor() const {
  for (CSvgNodeBase *up = node->GetParent(); up != nullptr; up = up->GetParent())
    if (up->Get_pg_type() == DEF_NODE_USE)
      return true;
  return false;
}

PathPointMap CQmrPath::EditRule(gfx::Point2F anchor, gfx::Point2F scale,
                                gfx::Point2F offset) const {
  // Inside a symbol instance the path moves by the offset; elsewhere it scales about the anchor.
  if (HasUseAncestor())
    return [offset](gfx::Point2F p) { return gfx::Point2F{p.x + offset.x, p.y + offset.y}; };
  // The values are captured by copy, so the rule can outlive the arguments. With anchor (10, 10)
  // and scale (2, 1), the point (15, 12) goes to (20, 12).
  return [anchor, scale](gfx::Point2F p) {
    return gfx::Point2F{anchor.x + (p.x - anchor.x) * scale.x,
                        anchor.y + (p.y - anchor.y) * scale.y};
  };
}

PathPointMap CQmrPath::InAncestorSpace(const PathPointMap &rule,
                                       const gfx::Matrix3x2 &ancestorTransform) const {
  // Takes a node point through renderTransform into the ancestor's space, applies the rule there
  // and comes back the same way. It reads renderTransform at the time of the call, so the object
  // must still exist then.
  return [this, rule, ancestorTransform](gfx::Point2F p) {
    const gfx::Point2F q = Unmap(ancestorTransform, renderTransform.TransformPoint(p));
    return Unmap(renderTransform, ancestorTransform.TransformPoint(rule(q)));
  };
}

void CQmrPath::ScaleSegments(gfx::Point2F anchor, gfx::Point2F scale, gfx::Point2F offset) {
  if (PathNode()->GetExtType() == DrawingTool::kCurvedArrow)
    return ScaleArrowSegments(anchor, scale, offset, gfx::Matrix3x2::Identity(), false);
  // Without saved segments there is nothing to scale from, and the node's text is left alone.
  if (savedSegments.empty())
    return;
  PathScaling s;
  s.point = EditRule(anchor, scale, offset);
  s.radii = scale;
  // The saved centre is refreshed from the live one (in the frame's space) first.
  s.arcCentre = [this, map = s.point](PathSegment &saved, const PathSegment &live) {
    saved.arcCentre = Unmap(renderTransform, live.arcCentre);
    return map(saved.arcCentre);
  };
  ScalePathSegments(savedSegments, segments, s);
  RewritePathText();
}

void CQmrPath::ScaleSegmentsInAncestorSpace(gfx::Point2F anchor, gfx::Point2F scale,
                                            const gfx::Matrix3x2 &ancestorTransform,
                                            gfx::Point2F offset) {
  if (PathNode()->GetExtType() == DrawingTool::kCurvedArrow)
    return ScaleArrowSegments(anchor, scale, offset, ancestorTransform, true);
  if (savedSegments.empty())
    return;
  const PathPointMap rule = EditRule(anchor, scale, offset);
  PathScaling s;
  s.point = InAncestorSpace(rule, ancestorTransform);
  s.radii = scale;
  s.ancestorSpace = true;
  // Unlike the points, the centre is not taken back to node space: live arc centres are kept in
  // the frame's space, where Draw computes them. The captured references hold because s is a local
  // used by the call below.
  s.arcCentre = [&ancestorTransform, &rule](PathSegment &, const PathSegment &live) {
    return ancestorTransform.TransformPoint(rule(Unmap(ancestorTransform, live.arcCentre)));
  };
  ScalePathSegments(savedSegments, segments, s);
  RewritePathText();
}

// Serves both scaling methods; ancestorTransform matters just when inAncestorSpace is true, and
// the plain call passes the identity.
void CQmrPath::ScaleArrowSegments(gfx::Point2F anchor, gfx::Point2F scale, gfx::Point2F offset,
                                  const gfx::Matrix3x2 &ancestorTransform, bool inAncestorSpace) {
  if (savedSegments.empty())
    return;
  const PathPointMap rule = EditRule(anchor, scale, offset);
  ArrowHeadState a = ArrowState();
  ::ScaleArrowSegments(savedSegments, segments,
                       inAncestorSpace ? InAncestorSpace(rule, ancestorTransform) : rule, a);
  SetArrowState(a);
  RewritePathText();
}

void CQmrPath::UpdateArrowHead(gfx::Point2F mid, gfx::Point2F centre, bool computeCentre) {
  ArrowHeadState a = ArrowState();
  if (::UpdateArrowHead(segments, mid, centre, computeCentre, a))
    arrowTipPending = false;
  SetArrowState(a);
}

void CQmrPath::RewritePathText() {
  PathPointMap back;
  // Undoes the mapping that Rebuild applied under an instance: with an x scale of 2, a stored 20
  // is written as 10.
  if (TopIsUse())
    back = [this](gfx::Point2F p) { return ScreenToParentLocal(p.x, p.y); };
  CSvgNodePath *path = PathNode();
  const CString text = ::RewritePathText(tokens, segments, back, tokenTail);
  // Passing the present flag back leaves it as it was, so rewriting the text does not itself
  // change that mark.
  path->Set_d(text, path->Get_b_d());
  // The records now differ from the text last read, so that text is forgotten: a text set back
  // to it (an undo) is read again instead of keeping the edited records.
  cachedPathText = CString();
}
