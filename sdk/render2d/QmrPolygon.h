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
  CQmrPolygon(CSvgNodePoly *poly, CDirect2DHandler *engine);
  ~CQmrPolygon() override;

  bool SyncFromNode() override;
  // False until synced and while the points text holds fewer than two points.
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  // False when the points text holds fewer than two points or an empty first coordinate; the
  // old geometry then stays.
  bool UpdateGeometry() override;
  void BuildArrowHeads();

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
};
