#pragma once
// Render targets draw into a premultiplied BGRA image (cairo ARGB32). Drawing happens
// between BeginDraw and EndDraw; drawing calls report nothing themselves: the first error
// of a frame (bad argument, unbalanced push/pop, a failure below) is EndDraw's result.
#include "platform/gfx/Brush.h"
#include "platform/gfx/FrontBuffer.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace qm::gfx {

class Bitmap;
class Geometry;
class GradientMesh;
struct GradientMeshPatch;
class ImageRenderTarget;
class StrokeStyle;

inline constexpr RectF kInfiniteRect{
    -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
    std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};

// A layer clips what is drawn into it to its content bounds and its geometric mask (both in
// the space of the transform at push time; the mask also through maskTransform) and blends
// it with `opacity` when popped. A null mask clips nothing.
struct LayerParameters {
  RectF contentBounds = kInfiniteRect;
  const Geometry *geometricMask = nullptr;
  Matrix3x2 maskTransform;
  float opacity = 1;
};

class RenderTarget {
public:
  virtual ~RenderTarget();
  RenderTarget(const RenderTarget &) = delete;
  RenderTarget &operator=(const RenderTarget &) = delete;

  SizeU GetPixelSize() const;
  // Size in device-independent pixels (96 DPI: the pixel size).
  SizeF GetSize() const;

  void BeginDraw();
  // Ends the frame: Ok, WrongState (no BeginDraw, layers or clips left pushed), the first
  // error met while drawing, or RecreateTarget once the device is lost.
  Result EndDraw();
  bool IsDrawing() const { return m_cr != nullptr; }
  // Makes every later EndDraw report RecreateTarget, as when the device behind it is lost.
  void MarkDeviceLost() { m_deviceLost = true; }

  void SetTransform(const Matrix3x2 &m);
  Matrix3x2 GetTransform() const { return m_transform; }
  void SetTextAntialiasMode(TextAntialiasMode mode) { m_textAntialias = mode; }
  TextAntialiasMode GetTextAntialiasMode() const { return m_textAntialias; }

  Result CreateSolidColorBrush(const ColorF &color, float opacity,
                               std::unique_ptr<SolidColorBrush> &out) const;
  Result CreateGradientStopCollection(const GradientStop *stops, int count,
                                      std::unique_ptr<GradientStopCollection> &out) const;
  Result CreateLinearGradientBrush(Point2F start, Point2F end, const GradientStopCollection &stops,
                                   std::unique_ptr<LinearGradientBrush> &out) const;
  Result CreateRadialGradientBrush(Point2F centre, Point2F originOffset, float radiusX,
                                   float radiusY, const GradientStopCollection &stops,
                                   std::unique_ptr<RadialGradientBrush> &out) const;
  Result CreateBitmapBrush(const Bitmap &bitmap, BitmapInterpolation interpolation,
                           std::unique_ptr<BitmapBrush> &out) const;
  // An image target for drawing tiles and off-screen pictures (size in DIPs, rounded up).
  Result CreateCompatibleRenderTarget(SizeF size, std::unique_ptr<ImageRenderTarget> &out) const;
  Result CreateGradientMesh(const GradientMeshPatch *patches, int count,
                            std::unique_ptr<GradientMesh> &out) const;

  // Fills the whole target (inside the pushed clips) with `color`, ignoring the transform.
  void Clear(const ColorF &color);
  void DrawLine(Point2F p0, Point2F p1, const Brush &brush, float width = 1,
                const StrokeStyle *style = nullptr);
  void DrawRectangle(const RectF &rect, const Brush &brush, float width = 1,
                     const StrokeStyle *style = nullptr);
  void FillRectangle(const RectF &rect, const Brush &brush);
  void DrawRoundedRectangle(const RoundedRect &rr, const Brush &brush, float width = 1,
                            const StrokeStyle *style = nullptr);
  void FillRoundedRectangle(const RoundedRect &rr, const Brush &brush);
  void DrawEllipse(const EllipseF &e, const Brush &brush, float width = 1,
                   const StrokeStyle *style = nullptr);
  void FillEllipse(const EllipseF &e, const Brush &brush);
  void DrawGeometry(const Geometry &g, const Brush &brush, float width = 1,
                    const StrokeStyle *style = nullptr);
  void FillGeometry(const Geometry &g, const Brush &brush);
  // Draws `source` (the whole bitmap when null) stretched into `dest` (the bitmap's size at
  // the origin when null). Empty rectangles draw nothing.
  void DrawBitmap(const Bitmap &bitmap, const RectF *dest = nullptr, float opacity = 1,
                  BitmapInterpolation interpolation = BitmapInterpolation::Linear,
                  const RectF *source = nullptr);
  // Draws a layout with its box's top-left at `origin`; glyphs are not snapped to pixels.
  void DrawTextLayout(Point2F origin, const TextLayout &layout, const Brush &brush);
  // Strokes the outlines of the layout's glyphs, placed as DrawTextLayout places them.
  void DrawTextLayoutOutline(Point2F origin, const TextLayout &layout, const Brush &brush,
                             float width = 1, const StrokeStyle *style = nullptr);
  void DrawGradientMesh(const GradientMesh &mesh);

  void PushLayer(const LayerParameters &params);
  void PopLayer();
  // A layer seen through a mask: what is drawn after PushMaskedLayer is the content, what is
  // drawn after BeginLayerMask the mask; PopMaskedLayer composites the content with, at each
  // pixel, the mask's luminance (sRGB weights 0.2125, 0.7154, 0.0721) times its alpha as
  // coverage, or its alpha alone for a mask not by luminance. Masked layers nest, also inside
  // a mask.
  void PushMaskedLayer();
  void BeginLayerMask(bool byLuminance = true);
  void PopMaskedLayer();
  // Clips to the pixel-aligned box around `rect` under the current transform.
  void PushAxisAlignedClip(const RectF &rect);
  void PopAxisAlignedClip();

protected:
  explicit RenderTarget(cairo_surface_t *surface) : m_surface(surface) {}
  // Called after a frame ended without error.
  virtual void OnFrameEnded() {}
  // Called once a frame, before the first thing is drawn on it; `whole` when that first thing
  // sets every pixel (a clear with no clip or layer pushed).
  virtual void OnFirstDrawing(bool whole) { (void)whole; }
  void ReplaceSurface(cairo_surface_t *surface);
  // Destroys the surface and any frame being drawn on it, for a subclass whose own storage
  // holds the surface's pixels and goes before this class's destructor runs.
  void ReleaseSurface();
  cairo_surface_t *m_surface;

private:
  struct Pushed {
    bool layer;
    cairo_path_t *clip;     // device-space clip of a layer (bounds and mask), or null
    cairo_fill_rule_t rule; // of the mask
    float opacity;
    bool masked;              // a masked layer
    cairo_pattern_t *content; // of a masked layer, once its mask is being drawn
    bool byLuminance;         // of a masked layer's mask
  };
  bool Ready();
  void Fail(Result r);
  void Fill(const Geometry &g, const Brush &brush);
  void Stroke(const Geometry &g, const Brush &brush, float width, const StrokeStyle *style);
  void Pop(bool layer);

  cairo_t *m_cr = nullptr;
  Result m_error = Result::Ok;
  bool m_deviceLost = false;
  bool m_singular = false;
  bool m_drawn = false; // something was drawn on this frame
  Matrix3x2 m_transform;
  TextAntialiasMode m_textAntialias = TextAntialiasMode::Default;
  std::vector<Pushed> m_pushed;
};

// A target whose pixels are a bitmap.
class ImageRenderTarget final : public RenderTarget {
public:
  // InvalidArg for a zero or larger than 32767 side.
  static Result Create(SizeU size, std::unique_ptr<ImageRenderTarget> &out);
  // The target's pixels as a bitmap (shared: later frames change it).
  Result GetBitmap(std::unique_ptr<Bitmap> &out) const;

private:
  using RenderTarget::RenderTarget;
};

// The target a page view draws into off screen; each finished frame goes to its front
// buffer, which the window paints or copies from any thread. The target draws in pixels of
// its own and hands them over whole, taking the front buffer's previous pixels back, so a
// frame starts on the last frame's pixels only once it draws less than a full clear: they
// are fetched back from the front buffer then (an empty frame hands the last one over again).
class WindowRenderTarget final : public RenderTarget {
public:
  ~WindowRenderTarget() override;
  static Result Create(SizeU size, std::unique_ptr<WindowRenderTarget> &out);
  // New pixel size (the next frame starts blank). WrongState while drawing.
  Result Resize(SizeU size);
  // Copies the last finished frame: rows of `stride` bytes, premultiplied BGRA. WrongState
  // before the first frame.
  Result CopyFrame(std::vector<std::uint8_t> &pixels, SizeU &size, std::uint32_t &stride) const;
  // The front buffer that finished frames go to: the target's own until one is shared in
  // (a window's, which outlives the targets its engine makes). Not while drawing.
  void SetFrontBuffer(std::shared_ptr<FrontBuffer> buffer);
  const std::shared_ptr<FrontBuffer> &GetFrontBuffer() const { return m_frontBuffer; }

protected:
  void OnFrameEnded() override;
  void OnFirstDrawing(bool whole) override;

private:
  WindowRenderTarget() : RenderTarget(nullptr) {}
  // A blank surface of `size` over m_pixels; false when cairo refuses it.
  bool NewPixels(SizeU size);
  // A surface borrowing `pixels` as they are, rows of `stride` bytes; null when refused.
  static cairo_surface_t *WrapPixels(std::vector<std::uint8_t> &pixels, SizeU size,
                                     std::uint32_t stride);
  // Brings the front buffer's frame back into m_pixels (blank when its size differs).
  void FetchFront();
  std::shared_ptr<FrontBuffer> m_frontBuffer = std::make_shared<FrontBuffer>();
  std::vector<std::uint8_t> m_pixels;
  // m_pixels hold an older frame than the front buffer's (they came back from a hand-over).
  bool m_stale = false;
};

} // namespace qm::gfx
