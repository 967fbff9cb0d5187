#pragma once
// The render object of a rect node: an axis-aligned rounded rectangle (node type 19) or, once
// resized with a rotation inside a group, a closed four-point shape (node type 20). Filled by
// colour, pattern or gradient, outlined, clipped, with the node's inner text in its box.
#include "sdk/render2d/QmrObject.h"

class CSvgNodeBase;
class CSvgNodeGbase;
class CSvgNodeRect;

class CQmrRect : public CQmrObject {
public:
  CQmrRect(CSvgNodeRect *rect, IRenderHost *engine);
  ~CQmrRect() override;

  bool SyncFromNode() override;
  // False until synced.
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  bool UpdateGeometry() override;

  // New corners in local coordinates (top-left, top-right, bottom-right, bottom-left) after a
  // resize inside a group; with `fourPoint` (the rect has a rotation of its own) the node
  // becomes a four-point shape for good.
  void SetCornerPoints(const gfx::Point2F corners[4], bool fourPoint);

  // What the last geometry was built from.
  int builtKind = 0;
  float builtX = 0, builtY = 0, builtRx = 0, builtRy = 0, builtWidth = 0, builtHeight = 0;
  gfx::Point2F builtPoints[4] = {};
  int builtPattern = 0;
  ShapeTextCache textCache;

private:
  CSvgNodeRect *RectNode() const;
};

// Fills `shape` as the filled shapes do: a gradient laid out in percent of `corner` (the
// bottom-right corner, measured from the local origin), else the pattern brush when
// `patternCode` is not 0, else the fill brush; an absent brush skips the fill.
void FillShapeFromCorner(CQmrObject &object, CSvgNodeGbase &node, int patternCode,
                         const gfx::Geometry &shape, gfx::Point2F corner);

// Whether a drawn object's geometry may be kept: no symbol instance encloses it, or one without
// a position scale. (A top-level shape has no container; it keeps its geometry too.)
bool IsUnscaledContainer(CSvgNodeBase *container);
