#pragma once
// The render object of circles and ellipses: an ellipse geometry filled with a colour,
// pattern or gradient, stroked, with the shape's inner text; and the writes of a resized
// circle or ellipse back into the node.
#include "sdk/render2d/QmrObject.h"

class CQmrEllipse : public CQmrObject {
public:
  CQmrEllipse(CSvgNodeBase *node, IRenderHost *engine);
  ~CQmrEllipse() override;

  bool SyncFromNode() override;
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  bool UpdateGeometry() override;

  // The inner text in the box of localBounds.
  void DrawShapeText(CSvgText &text);
  void ResizeToBox(const gfx::Point2F corners[4], bool present);
  void SetShape(gfx::Point2F centre, gfx::Point2F radii, float rotation, bool present);
  void StoreMajorAxisPoints();
  void StoreMinorAxisPoints();

  ShapeTextCache textCache;
  gfx::Point2F dragCentre;
  gfx::Point2F dragRadii;
  float dragRotation = 0;
  gfx::Point2F dragFocus;
  gfx::Point2F dragMajorAxis[2];
  gfx::Point2F dragMinorAxis[2];
  int cachedShapeKind = 0;
  gfx::Point2F cachedRadii;
  gfx::Point2F cachedCentre;
  float cachedRadius = 0;

private:
  void StoreAxisPoints(bool major, gfx::Point2F out[2]) const;
};
