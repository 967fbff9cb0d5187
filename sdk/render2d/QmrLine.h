#pragma once
// The render object of a line: one segment with an optional arrow head at each end, and the
// two end handles the editor shows and drags for a single selected line.
#include "sdk/render2d/QmrObject.h"

class CQmrLine : public CQmrObject {
public:
  CQmrLine(CSvgNodeBase *node, IRenderHost *engine);
  ~CQmrLine() override;

  bool SyncFromNode() override;
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  // Always true: a segment whose sink fails stays empty and is tried again at the next build.
  bool UpdateGeometry() override;

  void BuildArrowHeads();
  bool DrawEndHandles(gfx::SolidColorBrush *brush, float handleSize);
  // 15 on the begin handle, 16 on the end handle, else -1.
  int HitTestEndHandles(int x, int y) const;
  void MoveEndPoint(int x, int y, int handle);
  void SetEndPoints(float x1, float y1, float x2, float y2, bool present);
  void SnapshotEndPoints();

  struct ArrowAttributes {
    int type = 0;
    int span = 0;
    float size = 0;
    bool operator==(const ArrowAttributes &) const = default;
  };

  std::shared_ptr<gfx::PathGeometry> beginArrowPath;
  std::shared_ptr<gfx::PathGeometry> endArrowPath;
  std::shared_ptr<gfx::EllipseGeometry> beginArrowCircle;
  std::shared_ptr<gfx::EllipseGeometry> endArrowCircle;
  gfx::Matrix3x2 arrowTransform;
  float beginHandle[4] = {};
  float endHandle[4] = {};
  gfx::Point2F dragStartPoint;
  gfx::Point2F dragEndPoint;
  float cachedEnds[4] = {};
  ArrowAttributes cachedBeginArrow;
  ArrowAttributes cachedEndArrow;
  float beginAngle = 0;
  float endAngle = 0;

private:
  // Draws segment and heads with the pen (the stroke brush, or the hidden-object brush).
  void DrawLine(const gfx::Brush &pen);
  void DrawHead(const gfx::Brush &pen, const std::shared_ptr<gfx::PathGeometry> &path,
                const std::shared_ptr<gfx::EllipseGeometry> &circle, int type, float angle,
                gfx::Point2F tip);
};
