#pragma once
// The render object of polylines, polygons and link lines: the points text as one figure
// (open for a polyline, closed and filled for a polygon), the arrow heads of a polyline, and
// the grey preview of a hidden link line while one of its symbol instances is selected.
#include "sdk/render2d/QmrObject.h"

#include <vector>

class CSvgNodePgLink;
class CSvgNodePoly;

class CQmrPolygon : public CQmrObject {
public:
  CQmrPolygon(CSvgNodePoly *poly, IRenderHost *engine);
  ~CQmrPolygon() override;

  bool SyncFromNode() override;
  // False until synced and while the points text holds fewer than two points.
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  // False when the points text holds fewer than two points or an empty first coordinate; the
  // old geometry then stays.
  bool UpdateGeometry() override;
  void BuildArrowHeads();

  // Point editing. Handles are indices into the view points of the last draw: vertices of a
  // plain line, segments of a link line.
  void SnapshotPoints();
  // Writes local points as the points text; nothing for an empty list.
  void SetPointsFromList(const std::vector<gfx::Point2F> &list);
  void DrawPointHandles(gfx::SolidColorBrush &brush, float radius);
  // The handle under a view point, -1 for none.
  int HitTestPointHandle(int x, int y) const;
  // One drag step from the previous pointer to the current one on handle k (view points).
  // Alt splits a link segment into five once per drag; the commit step tidies a link line.
  // A handle outside the points drawn last changes nothing.
  void MovePointHandle(gfx::Point2F current, gfx::Point2F previous, int k, bool commit, bool alt);
  // How far along the line (0 to 1) it first crosses the local box; 0 when it does not or
  // the line has no length.
  float GetRectCrossingRatio(float left, float top, float right, float bottom) const;
  // Moves the first (start) or last point of a link line to a view point, keeping its end
  // segment orthogonal, and writes the tidied points.
  void MoveEndPoint(gfx::Point2F viewPoint, bool start, bool commit);
  void CommitPoints();
  void DetectEndSegmentOrientation();
  bool RemoveRedundantPoint();

  struct ArrowAttributes {
    int type = 0;
    float size = 0;
    int span = 0;
    bool operator==(const ArrowAttributes &) const = default;
  };

  ShapeTextCache textCache;
  std::shared_ptr<gfx::PathGeometry> beginArrowPath;
  std::shared_ptr<gfx::PathGeometry> endArrowPath;
  std::shared_ptr<gfx::EllipseGeometry> beginArrowEllipse;
  std::shared_ptr<gfx::EllipseGeometry> endArrowEllipse;
  gfx::Matrix3x2 circleHeadTransform;
  int pointCount = 0;
  std::vector<gfx::Point2F> points;     // local coordinates, from the last parse
  std::vector<gfx::Point2F> viewPoints; // the points under the render transform, every frame
  bool pointEditing = false;
  bool movesWhole = false; // both instances of the link line are selected
  bool emptyObject = false;
  CString cachedPointsText;
  ArrowAttributes cachedBeginArrow;
  ArrowAttributes cachedEndArrow;
  float cachedLinkEnds[4] = {};
  float beginHeadAngle = 0;
  float endHeadAngle = 0;
  float handleTolerance = 5;
  std::vector<gfx::Point2F> snapshot;   // view points at the press
  std::vector<gfx::Point2F> editBuffer; // local coordinates
  int endSegmentOrientation = 0;        // 0 undetermined, 1 horizontal, 2 vertical
  bool splitDone = false;
  bool firstSegmentHorizontal = false;
  bool lastSegmentHorizontal = false;

private:
  CSvgNodePoly *PolyNode() const;
  // The first pin link among the node's descendants.
  CSvgNodePgLink *FindLink() const;
  void DrawHead(const gfx::Brush &pen, const ArrowAttributes &a,
                const std::shared_ptr<gfx::PathGeometry> &path,
                const std::shared_ptr<gfx::EllipseGeometry> &ellipse, float angle,
                gfx::Point2F tip);
  void DrawHeads(const gfx::Brush &pen);
  void DrawHiddenLinkPreview(CSvgNodePgLink &link);
  void WritePoints(const std::vector<gfx::Point2F> &list);
};

// Whether the infinite line through p, q crosses the test line e, f (with 1 unit of slack
// around its extent); the crossing point in out.
bool SegmentCrossesEdge(gfx::Point2F p, gfx::Point2F q, gfx::Point2F e, gfx::Point2F f,
                        gfx::Point2F &out);
