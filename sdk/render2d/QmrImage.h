#pragma once
// The render object of an image: the node's picture (a file or a data: URL) decoded once into a
// bitmap and drawn stretched into the node's box, or in a drawing by SVG's rules fitted into it
// by its preserveAspectRatio; in the editor a hidden picture is shown as a grey checkered
// copy and a missing one as a crossed placeholder box.
#include "sdk/render2d/QmrObject.h"

class CQmrImage : public CQmrObject {
public:
  CQmrImage(CSvgNodeBase *node, IRenderHost *engine);
  ~CQmrImage() override;

  // Always true: an image that cannot be decoded still draws its placeholder.
  bool SyncFromNode() override;
  // Decodes the picture; false when there is none.
  bool UpdateGeometry() override;
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;

  void ResizeToCorners(const gfx::Point2F corners[4], bool present);

  // Where the picture goes in the box by SVG's preserveAspectRatio (xMidYMid meet when none is
  // given): the box for "none", else the picture scaled to meet (or, for slice, to cover) the
  // box, placed by the alignment.
  gfx::RectF FittedBounds() const;

  bool bitmapReady = false;
  bool cachedVisible = false;
  CString cachedPath;
};
