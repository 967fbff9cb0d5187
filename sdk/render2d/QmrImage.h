#pragma once
// The render object of an image: the node's picture decoded once into a bitmap and drawn
// stretched into the node's box; in the editor a hidden picture is shown as a grey checkered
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

  bool bitmapReady = false;
  bool cachedVisible = false;
  CString cachedPath;
};
