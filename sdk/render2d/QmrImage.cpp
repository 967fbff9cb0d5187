/*
 * Decodes an image node's picture into a bitmap and paints it into the node's box, with editor
 * substitutes for hidden and missing pictures. Draw compares visibility and path with the cached
 * values and calls UpdateGeometry to decode again when either changed. Visibility matters to
 * decoding because the hidden look is written into the pixels themselves. The box is read from the
 * node after that step, since decoding may fill in a size.
 */
#include "sdk/render2d/QmrImage.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/core/Geometry.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>

namespace {

CSvgNodeImage *ImageNode(CSvgNodeBase *node) {
  return NodeCast<CSvgNodeImage>(node);
}

// The editor's look of a hidden picture: light grey, a 20-pixel checker of +-15 and a frame
// of 200, worked out on straight colour so that translucent pixels keep their alpha.
void MakeHiddenLook(gfx::Bitmap &bitmap) {
  // The lock gives direct access to the pixels and is held until the function returns.
  gfx::BitmapLock lock(bitmap);
  const gfx::SizeU size = lock.Size();
  for (std::uint32_t y = 0; y < size.height; ++y) {
    // Rows are stepped by the stride, which may exceed width * 4. The widening to size_t keeps the
    // product from overflowing 32 bits.
    std::uint8_t *row = lock.Data() + std::size_t(y) * lock.Stride();
    for (std::uint32_t x = 0; x < size.width; ++x) {
      std::uint8_t *p = row + std::size_t(x) * 4;
      const int a = p[3];
      // Undoes the alpha multiplication with rounding: 64 at alpha 128 gives (64 * 255 + 64) / 128
      // = 128. Alpha 0 is handled apart to avoid dividing by zero.
      const auto straight = [a](int v) {
        return a == 0 ? 0 : std::min(255, (v * 255 + a / 2) / a);
      };
      // Pure red averages to 85 and is lightened to 135; the checker then makes it 120 or 150.
      int g = std::min(254, (straight(p[0]) + straight(p[1]) + straight(p[2])) / 3 + 50);
      if ((x / 20) % 2 == (y / 20) % 2)
        g = std::max(0, g - 15);
      else
        g = std::min(254, g + 15);
      // Comes after the checker so that the frame overrides it on the edge pixels.
      if (y == 0 || y == size.height - 1 || x == 0 || x == size.width - 1)
        g = 200;
      // The bitmap holds premultiplied colour, so the grey is scaled back: the frame's 200 at
      // alpha 128 is stored as 100.
      const auto premultiplied = std::uint8_t((g * a + 127) / 255);
      p[0] = p[1] = p[2] = premultiplied;
    }
  }
}

} // namespace

CQmrImage::CQmrImage(CSvgNodeBase *drawnNode, IRenderHost *owner) {
  InitRenderObject(drawnNode, owner, 22);
}

CQmrImage::~CQmrImage() = default;

bool CQmrImage::SyncFromNode() {
  TakeEngineResources();
  UpdateResources();
  // Must be set before UpdateGeometry, which uses it to decide whether to decode and whether to
  // grey the result.
  if (CSvgNodeImage *image = ImageNode(node))
    cachedVisible = image->Get_visibility();
  CQmrObject::SyncFromNode();
  // The path is remembered only after a successful decode, so after a failure Draw can see a
  // difference and try again. Success also implies that the node is an image.
  if (UpdateGeometry())
    cachedPath = ImageNode(node)->Get_local_file();
  return true;
}

bool CQmrImage::UpdateGeometry() {
  CSvgNodeImage *image = ImageNode(node);
  if (image == nullptr) {
    qm::MessageBox(u"Severity Error - image UpdateGeometry", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return false;
  }
  // The old picture goes first: on each failure below, Draw then finds no bitmap and does not show
  // an outdated one.
  bitmap = nullptr;
  bitmapReady = false;
  const CString path = image->Get_local_file();
  const CString href(image->Get_href());
  // The scheme is matched without regard to case. Such pictures need no file, so the path test is
  // skipped for them.
  const bool dataUrl = href.Left(5).MakeLower() == u"data:";
  if (!dataUrl && (path.GetLength() == 0 || qm::FolderExists(path)))
    return false;
  // Outside the editor a hidden picture is not drawn, so it is not decoded either. Draw calls
  // again when it becomes visible.
  if (!cachedVisible && !engine->GetEditOperationMode())
    return false;
  std::unique_ptr<gfx::Bitmap> decoded;
  if ((dataUrl
           ? gfx::Bitmap::LoadFromDataUrl(qm::ToUtf8(href), decoded)
           : gfx::Bitmap::LoadFromFile(qm::NativePath(path).string(), decoded)) != gfx::Result::Ok)
    return false;
  // This alters the decoded pixels for good, so showing the picture again takes a new decode.
  if (!cachedVisible)
    MakeHiddenLook(*decoded);
  bitmap = std::move(decoded);
  bitmapReady = true;
  // Only a box with both sides zero takes the picture's size; a single zero side is left as it is.
  if (image->Get_width() == 0 && image->Get_height() == 0) {
    const gfx::SizeF size = bitmap->GetSize();
    image->Set_width(size.width, true);
    image->Set_height(size.height, true);
  }
  return true;
}

// Needs a bitmap, so Draw calls it only after checking for one.
gfx::RectF CQmrImage::FittedBounds() const {
  const gfx::SizeF size = bitmap->GetSize();
  const CString *kept = node->FindKeptAttribute(u"preserveAspectRatio");
  const CString fit = kept != nullptr ? CString(*kept).Trim() : CString(u"xMidYMid");
  const float w = localBounds.right - localBounds.left, h = localBounds.bottom - localBounds.top;
  // Empty pictures or boxes also return the whole box, which keeps the divisions below away from
  // zero.
  if (fit.Left(4) == u"none" || size.width <= 0 || size.height <= 0 || w <= 0 || h <= 0)
    return localBounds;
  // A 40x20 picture in an 80x80 box has ratios 2 and 4: meet uses 2 and gives 80x40, slice uses 4
  // and gives 160x80.
  const float scale = fit.Find(u"slice") >= 0 ? std::max(w / size.width, h / size.height)
                                              : std::min(w / size.width, h / size.height);
  const float dw = size.width * scale, dh = size.height * scale;
  // Shares out the space left on one axis. For slice the room is negative: 80 - 160 = -80 gives an
  // offset of -40 when centred, so the picture hangs over both sides equally.
  const auto along = [&fit](const char16_t *minimum, const char16_t *maximum, float room) {
    if (fit.Find(minimum) >= 0)
      return 0.0f;
    if (fit.Find(maximum) >= 0)
      return room;
    return room / 2;
  };
  const float left = localBounds.left + along(u"xMin", u"xMax", w - dw);
  const float top = localBounds.top + along(u"YMin", u"YMax", h - dh);
  return {left, top, left + dw, top + dh};
}

bool CQmrImage::Draw(const gfx::Matrix3x2 &parentTransform) {
  CSvgNodeImage *image = ImageNode(node);
  if (image == nullptr)
    return true;
  SetRenderTransform(parentTransform);
  const bool shown = IsEffectivelyVisible();
  // Visibility here includes what IsEffectivelyVisible takes into account, so it can differ from
  // the node's own value stored by SyncFromNode.
  if (shown != cachedVisible) {
    cachedVisible = shown;
    UpdateGeometry();
  }
  const CString path = image->Get_local_file();
  if (path.View() != cachedPath.View())
    UpdateGeometry();
  // Stored even if the decode failed, so a missing file is not tried again on every frame.
  cachedPath = path;
  UpdateResources();
  // Read after the decode, which may just have written the picture's size to the node.
  localBounds = {image->Get_x(), image->Get_y(), image->Get_x() + image->Get_width(),
                 image->Get_y() + image->Get_height()};
  if (TopIsUse())
    UpdateCornerPoints();
  boxGeometry = nullptr;
  std::shared_ptr<gfx::RoundedRectangleGeometry> box;
  if (factory != nullptr &&
      factory->CreateRoundedRectangleGeometry({localBounds, 0, 0}, box) == gfx::Result::Ok)
    boxGeometry = box;
  if (target != nullptr) {
    const bool clipped = UpdateClipGeometry();
    if (clipped) {
      gfx::LayerParameters layer;
      layer.geometricMask = clipGeometry.get();
      target->PushLayer(layer);
    }
    if (bitmapReady && bitmap != nullptr) {
      const gfx::RectF placed = BySvgRules() ? FittedBounds() : localBounds;
      // A sliced picture is cut to its box.
      target->PushAxisAlignedClip(localBounds);
      target->DrawBitmap(*bitmap, &placed, 1, gfx::BitmapInterpolation::Linear);
      target->PopAxisAlignedClip();
    } else if (engine->GetEditOperationMode()) {
      const float zoom = engine->GetZoomX();
      std::unique_ptr<gfx::SolidColorBrush> dark, light;
      target->CreateSolidColorBrush({0.3f, 0.3f, 0.3f, 0.8f}, 1, dark);
      target->CreateSolidColorBrush({0.8f, 0.8f, 0.8f, 0.8f}, 1, light);
      if (dark != nullptr)
        target->FillRectangle(localBounds, *dark);
      if (light != nullptr) {
        const gfx::RectF &b = localBounds;
        // Dividing by the zoom thins the lines in page units as the view is enlarged: 2 at zoom 1,
        // 1 at zoom 2.
        target->DrawRectangle(b, *light, 2 / zoom);
        target->DrawLine({b.left, b.top}, {b.right, b.bottom}, *light, 2 / zoom);
        target->DrawLine({b.left, b.bottom}, {b.right, b.top}, *light, 2 / zoom);
      }
    }
    if (clipped)
      target->PopLayer();
  }
  nodeCorners[0] = {localBounds.left, localBounds.top};
  nodeCorners[1] = {localBounds.right, localBounds.top};
  nodeCorners[2] = {localBounds.right, localBounds.bottom};
  nodeCorners[3] = {localBounds.left, localBounds.bottom};
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
  return true;
}

// Expects the corners in the order of nodeCorners: 0 to 1 is the top edge and 0 to 3 the left one.
// Their lengths give width and height, and the minima keep the origin at the upper left when the
// box is dragged inside out.
void CQmrImage::ResizeToCorners(const gfx::Point2F corners[4], bool present) {
  CSvgNodeImage *image = ImageNode(node);
  if (image == nullptr)
    return;
  std::copy(corners, corners + 4, nodeCorners);
  gfx::Point2F p{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[3].y)};
  gfx::Point2F size{PointDistance(corners[0], corners[1]), PointDistance(corners[0], corners[3])};
  if (TopIsUse()) {
    p = ScreenToParentLocal(p.x, p.y);
    size = ScreenToParentLocal(size.x, size.y);
  }
  image->Set_x(p.x, present);
  image->Set_y(p.y, present);
  image->Set_width(size.x, present);
  image->Set_height(size.y, present);
  updateFlag = true;
}
