/*
 * Draws shapes, bitmaps, text and meshes through a cairo context that exists only between
 * BeginDraw and EndDraw. Drawing calls work under m_transform and record failures with Fail, for
 * EndDraw to return. Layers and clips share one stack, m_pushed, and must be popped in reverse
 * order by the matching call. A layer draws into a cairo group or into a context of its own, which
 * stands in as m_cr until the pop paints it back. A window target also publishes each frame that
 * ends without error to its front buffer, then marks its own pixels stale.
 */
#include "platform/gfx/RenderTarget.h"

#include "platform/gfx/Counters.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/GradientMesh.h"
#include "platform/gfx/StrokeStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace qm::gfx {

namespace {

constexpr std::uint32_t kMaxSide = 32767;

bool ValidSize(SizeU s) {
  return s.width > 0 && s.height > 0 && s.width <= kMaxSide && s.height <= kMaxSide;
}

cairo_surface_t *NewSurface(SizeU s) {
  cairo_surface_t *surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(s.width), int(s.height));
  // On failure cairo returns a surface in an error state rather than null, so the status has to be
  // tested, and that surface destroyed too.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

bool Finite(float v) {
  return std::isfinite(v);
}

// Rectangle paths with a huge extent break cairo's fixed-point arithmetic: bounds beyond
// this are treated as unbounded.
constexpr float kHugeExtent = 1e7f;

bool IsUnbounded(const RectF &r) {
  // All four sides must be huge: bounds that are open in one direction only still count as a clip.
  return r.left <= -kHugeExtent && r.top <= -kHugeExtent && r.right >= kHugeExtent &&
         r.bottom >= kHugeExtent;
}

// A masked layer drawn on a context of its own keeps under this key the context it is painted
// back into.
const cairo_user_data_key_t kPaintedInto{};

// Null for the frame's own context, which is how FrameContext and Pop recognise the bottom of the
// chain.
cairo_t *PaintedInto(cairo_t *cr) {
  return static_cast<cairo_t *>(cairo_get_user_data(cr, &kPaintedInto));
}

// Destroys the contexts of layers still open on `cr`; the frame's own context.
cairo_t *FrameContext(cairo_t *cr) {
  while (cairo_t *outer = PaintedInto(cr)) {
    cairo_destroy(cr);
    cr = outer;
  }
  return cr;
}

// Whether nothing but the edges of its surface clips what is drawn on `cr`.
bool Unclipped(cairo_t *cr) {
  cairo_surface_t *surface = cairo_get_target(cr);
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(surface, &dx, &dy);
  cairo_save(cr);
  // Cairo reports clip rectangles in user space, so the identity matrix is needed to compare them
  // with the surface's pixels. A device offset moves the surface's corner to (-dx, -dy).
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t *list = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  // A clip that cannot be expressed as rectangles yields an error status and so counts as clipped.
  const bool whole = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1 &&
                     list->rectangles[0].x == -dx && list->rectangles[0].y == -dy &&
                     list->rectangles[0].width == cairo_image_surface_get_width(surface) &&
                     list->rectangles[0].height == cairo_image_surface_get_height(surface);
  cairo_rectangle_list_destroy(list);
  return whole;
}

// A context for a masked layer on an unclipped `cr` whose mask path is `cr`'s path: a
// transparent surface covering only the pixel box around the mask, in the same device space.
// Pixels outside the box are masked away when the layer is painted back, so this gives what a
// group of the whole surface gives, with fewer pixels to clear and paint.
cairo_t *MaskBoxContext(cairo_t *cr, cairo_fill_rule_t rule) {
  constexpr int kStep = 16;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_fill_rule(cr, rule);
  double left, top, right, bottom, clipLeft, clipTop, clipRight, clipBottom;
  cairo_fill_extents(cr, &left, &top, &right, &bottom);
  cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  cairo_restore(cr);
  // Each pixel keeps the memory alignment it has on a group of the whole surface: pixman's
  // vector paths round a few pixels differently from its scalar ones. So the box starts on a
  // multiple of kStep in both directions and its width equals the surface's modulo kStep.
  left = std::floor(std::max(left, clipLeft) / kStep) * kStep;
  top = std::floor(std::max(top, clipTop) / kStep) * kStep;
  const int surfaceWidth = cairo_image_surface_get_width(cairo_get_target(cr));
  // A mask that is empty or lies off the surface still gets a box at least one pixel wide.
  int width = std::max(1, int(std::ceil(std::min(right, clipRight)) - left));
  // With a mask from 37.5 to 100.2 on a surface 200 wide, left becomes 32 and width 69; 3 more
  // pixels make 72, and both 72 and 200 leave 8 modulo 16. The double modulo keeps the padding
  // between 0 and 15.
  width += ((surfaceWidth - width) % kStep + kStep) % kStep;
  const int height = std::max(1, int(std::ceil(std::min(bottom, clipBottom)) - top));
  cairo_surface_t *box =
      cairo_surface_create_similar_image(cairo_get_target(cr), CAIRO_FORMAT_ARGB32, width, height);
  // The offset lets drawing use the same device coordinates as on the outer surface, although the
  // box starts at (left, top).
  cairo_surface_set_device_offset(box, -left, -top);
  cairo_t *layer = cairo_create(box);
  // The context holds its own reference, so the box lives exactly as long as the layer needs it.
  cairo_surface_destroy(box);
  // No destroy callback: the layer only borrows the outer context, and whoever destroys the layer
  // must go on with the outer one.
  cairo_set_user_data(layer, &kPaintedInto, cr, nullptr);
  return layer;
}

} // namespace

RenderTarget::~RenderTarget() {
  for (Pushed &p : m_pushed)
    if (p.clip)
      cairo_path_destroy(p.clip);
  if (m_cr)
    cairo_destroy(FrameContext(m_cr));
  cairo_surface_destroy(m_surface);
}

// Takes ownership of `surface`. It does not touch m_cr, so it belongs between frames.
void RenderTarget::ReplaceSurface(cairo_surface_t *surface) {
  cairo_surface_destroy(m_surface);
  m_surface = surface;
}

// Drops context and surface and leaves both null, which the destructor accepts. Targets whose
// surface borrows memory call this before that memory goes away.
void RenderTarget::ReleaseSurface() {
  if (m_cr)
    cairo_destroy(FrameContext(m_cr));
  m_cr = nullptr;
  cairo_surface_destroy(m_surface);
  m_surface = nullptr;
}

SizeU RenderTarget::GetPixelSize() const {
  return {std::uint32_t(cairo_image_surface_get_width(m_surface)),
          std::uint32_t(cairo_image_surface_get_height(m_surface))};
}

SizeF RenderTarget::GetSize() const {
  const SizeU s = GetPixelSize();
  return {float(s.width), float(s.height)};
}

void RenderTarget::BeginDraw() {
  if (m_cr) {
    // A nested BeginDraw leaves the running frame alone, but EndDraw will report it.
    Fail(Result::WrongState);
    return;
  }
  m_cr = cairo_create(m_surface);
  m_error = Result::Ok;
  m_drawn = false;
  // The transform outlives a frame, whereas a new cairo context starts with the identity matrix.
  SetTransform(m_transform);
}

Result RenderTarget::EndDraw() {
  if (!m_cr)
    return Result::WrongState;
  if (!m_pushed.empty()) {
    // Layers still open are thrown away without being painted back. Their paths and patterns are
    // freed here, because the entries of m_pushed own them.
    Fail(Result::WrongState);
    for (Pushed &p : m_pushed) {
      if (p.clip)
        cairo_path_destroy(p.clip);
      if (p.content)
        cairo_pattern_destroy(p.content);
    }
    m_pushed.clear();
    // Contexts of open layers must be destroyed before the frame's own context, which they borrow.
    m_cr = FrameContext(m_cr);
  }
  if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS)
    Fail(Result::Failed);
  cairo_destroy(m_cr);
  m_cr = nullptr;
  // Cairo may hold back drawing; the flush brings it into the pixels before OnFrameEnded reads
  // them.
  cairo_surface_flush(m_surface);
  // A lost device outranks other errors, and the frame is not handed over.
  if (m_deviceLost)
    return Result::RecreateTarget;
  if (m_error == Result::Ok)
    OnFrameEnded();
  return m_error;
}

void RenderTarget::Fail(Result r) {
  // Only the first failure is kept, since later ones often follow from it.
  if (m_error == Result::Ok)
    m_error = r;
}

// Gate for drawing calls, with a side effect: the first call to pass in a frame triggers
// OnFirstDrawing, so that old pixels can be brought back before anything is drawn over them. A
// singular transform makes drawing vanish without an error.
bool RenderTarget::Ready() {
  if (!m_cr || m_singular || cairo_status(m_cr) != CAIRO_STATUS_SUCCESS)
    return false;
  if (!m_drawn) {
    m_drawn = true;
    OnFirstDrawing(false);
  }
  return true;
}

void RenderTarget::SetTransform(const Matrix3x2 &m) {
  m_transform = m;
  // Everything drawn through a singular matrix collapses to nothing: cairo refuses it.
  m_singular = !m.IsInvertible();
  // A singular matrix would put the cairo context into a lasting error state, so cairo keeps the
  // previous one while m_singular makes Ready refuse. Other methods call this again after a
  // restore or a change of context, to bring cairo back in line with m_transform.
  if (m_cr && !m_singular) {
    const cairo_matrix_t c = ToCairo(m);
    cairo_set_matrix(m_cr, &c);
  }
}

Result RenderTarget::CreateSolidColorBrush(const ColorF &color, float opacity,
                                           std::unique_ptr<SolidColorBrush> &out) const {
  out = std::make_unique<SolidColorBrush>(color, opacity);
  NoteCreated(CreatedKind::Brush);
  return Result::Ok;
}

Result
RenderTarget::CreateGradientStopCollection(const GradientStop *stops, int count,
                                           std::unique_ptr<GradientStopCollection> &out) const {
  return GradientStopCollection::Create(stops, count, out);
}

Result RenderTarget::CreateLinearGradientBrush(Point2F start, Point2F end,
                                               const GradientStopCollection &stops,
                                               std::unique_ptr<LinearGradientBrush> &out) const {
  out.reset();
  if (!Finite(start.x) || !Finite(start.y) || !Finite(end.x) || !Finite(end.y))
    return Result::InvalidArg;
  out = std::make_unique<LinearGradientBrush>(start, end, stops.Stops());
  NoteCreated(CreatedKind::Brush);
  return Result::Ok;
}

Result RenderTarget::CreateRadialGradientBrush(Point2F centre, Point2F originOffset, float radiusX,
                                               float radiusY, const GradientStopCollection &stops,
                                               std::unique_ptr<RadialGradientBrush> &out) const {
  out.reset();
  if (!Finite(centre.x) || !Finite(centre.y) || !Finite(originOffset.x) ||
      !Finite(originOffset.y) || !Finite(radiusX) || !Finite(radiusY))
    return Result::InvalidArg;
  out =
      std::make_unique<RadialGradientBrush>(centre, originOffset, radiusX, radiusY, stops.Stops());
  NoteCreated(CreatedKind::Brush);
  return Result::Ok;
}

Result RenderTarget::CreateBitmapBrush(const Bitmap &bitmap, BitmapInterpolation interpolation,
                                       std::unique_ptr<BitmapBrush> &out) const {
  out = std::make_unique<BitmapBrush>(bitmap, interpolation);
  NoteCreated(CreatedKind::Brush);
  return Result::Ok;
}

Result RenderTarget::CreateCompatibleRenderTarget(SizeF size,
                                                  std::unique_ptr<ImageRenderTarget> &out) const {
  out.reset();
  // The negated comparisons also reject NaN, for which every ordered comparison is false. The
  // upper limit is a whole number, so rounding 10.2 up to 11, say, cannot carry a size past it.
  if (!(size.width > 0) || !(size.height > 0) || !(size.width <= kMaxSide) ||
      !(size.height <= kMaxSide))
    return Result::InvalidArg;
  return ImageRenderTarget::Create(
      {std::uint32_t(std::ceil(size.width)), std::uint32_t(std::ceil(size.height))}, out);
}

Result RenderTarget::CreateGradientMesh(const GradientMeshPatch *patches, int count,
                                        std::unique_ptr<GradientMesh> &out) const {
  return GradientMesh::Create(patches, count, out);
}

void RenderTarget::Clear(const ColorF &color) {
  // Ready is not used here because clearing ignores the transform, so a singular one must not stop
  // it.
  if (!m_cr || cairo_status(m_cr) != CAIRO_STATUS_SUCCESS)
    return;
  if (!m_drawn) {
    m_drawn = true;
    // Inside a pushed layer or clip the clear may not reach the whole surface, so only an empty
    // stack lets the hook discard the old pixels.
    OnFirstDrawing(m_pushed.empty());
  }
  cairo_save(m_cr);
  cairo_identity_matrix(m_cr);
  // SOURCE replaces the pixels, alpha included; the default operator would blend a translucent
  // colour over them. The current clip still applies.
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(m_cr, color.r, color.g, color.b, color.a);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}

void RenderTarget::Fill(const Geometry &g, const Brush &brush) {
  if (!Ready())
    return;
  cairo_new_path(m_cr);
  // A path whose sink has not been closed successfully fails here and so turns up as the frame's
  // error. The points appended so far are dropped.
  if (const Result r = g.AppendPath(m_cr, true); r != Result::Ok) {
    cairo_new_path(m_cr);
    return Fail(r);
  }
  cairo_set_fill_rule(m_cr, g.GetFillMode() == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                 : CAIRO_FILL_RULE_EVEN_ODD);
  brush.Apply(m_cr);
  cairo_fill(m_cr);
}

void RenderTarget::Stroke(const Geometry &g, const Brush &brush, float width,
                          const StrokeStyle *style) {
  if (!Ready())
    return;
  if (!Finite(width) || width < 0)
    return Fail(Result::InvalidArg);
  cairo_new_path(m_cr);
  // Passing false includes hollow figures, which Fill leaves out.
  if (const Result r = g.AppendPath(m_cr, false); r != Result::Ok) {
    cairo_new_path(m_cr);
    return Fail(r);
  }
  if (style)
    style->Apply(m_cr, width);
  else
    ApplyDefaultStroke(m_cr, width);
  brush.Apply(m_cr);
  cairo_stroke(m_cr);
}

void RenderTarget::DrawLine(Point2F p0, Point2F p1, const Brush &brush, float width,
                            const StrokeStyle *style) {
  if (!Ready())
    return;
  if (!Finite(width) || width < 0)
    return Fail(Result::InvalidArg);
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, p0.x, p0.y);
  cairo_line_to(m_cr, p1.x, p1.y);
  if (style)
    style->Apply(m_cr, width);
  else
    ApplyDefaultStroke(m_cr, width);
  brush.Apply(m_cr);
  cairo_stroke(m_cr);
}

void RenderTarget::DrawRectangle(const RectF &rect, const Brush &brush, float width,
                                 const StrokeStyle *style) {
  Stroke(RectangleGeometry(rect), brush, width, style);
}

void RenderTarget::FillRectangle(const RectF &rect, const Brush &brush) {
  Fill(RectangleGeometry(rect), brush);
}

void RenderTarget::DrawRoundedRectangle(const RoundedRect &rr, const Brush &brush, float width,
                                        const StrokeStyle *style) {
  Stroke(RoundedRectangleGeometry(rr), brush, width, style);
}

void RenderTarget::FillRoundedRectangle(const RoundedRect &rr, const Brush &brush) {
  Fill(RoundedRectangleGeometry(rr), brush);
}

void RenderTarget::DrawEllipse(const EllipseF &e, const Brush &brush, float width,
                               const StrokeStyle *style) {
  Stroke(EllipseGeometry(e), brush, width, style);
}

void RenderTarget::FillEllipse(const EllipseF &e, const Brush &brush) {
  Fill(EllipseGeometry(e), brush);
}

void RenderTarget::DrawGeometry(const Geometry &g, const Brush &brush, float width,
                                const StrokeStyle *style) {
  Stroke(g, brush, width, style);
}

void RenderTarget::FillGeometry(const Geometry &g, const Brush &brush) {
  Fill(g, brush);
}

void RenderTarget::DrawBitmap(const Bitmap &bitmap, const RectF *dest, float opacity,
                              BitmapInterpolation interpolation, const RectF *source) {
  if (!Ready())
    return;
  const SizeF size = bitmap.GetSize();
  const RectF d = dest ? *dest : RectF{0, 0, size.width, size.height};
  const RectF s = source ? *source : RectF{0, 0, size.width, size.height};
  const double dw = d.right - d.left, dh = d.bottom - d.top;
  const double sw = s.right - s.left, sh = s.bottom - s.top;
  // One test covers four extents: an infinite or NaN factor makes the product infinite or NaN, and
  // the doubles have room for the product of finite float extents.
  if (!std::isfinite(dw * dh * sw * sh) || !Finite(opacity))
    return Fail(Result::InvalidArg);
  // An empty rectangle draws nothing; going on would divide by zero or give cairo a singular
  // scale.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
    return;
  cairo_save(m_cr);
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, d.left, d.top, dw, dh);
  cairo_clip(m_cr);
  // Maps the source rectangle onto the destination. With a source from 10 to 20 and a destination
  // from 100 to 140 the scale is 4, so source x 15 lands at (15 - 10) * 4 + 100 = 120.
  cairo_translate(m_cr, d.left, d.top);
  cairo_scale(m_cr, dw / sw, dh / sh);
  cairo_translate(m_cr, -s.left, -s.top);
  cairo_set_source_surface(m_cr, bitmap.Surface(), 0, 0);
  cairo_pattern_t *p = cairo_get_source(m_cr);
  // Without padding, bilinear filtering would mix transparency into the bitmap's edges. The clip
  // set above keeps the padding inside the destination.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, interpolation == BitmapInterpolation::Linear ? CAIRO_FILTER_BILINEAR
                                                                           : CAIRO_FILTER_NEAREST);
  cairo_paint_with_alpha(m_cr, std::clamp(opacity, 0.0f, 1.0f));
  cairo_restore(m_cr);
}

void RenderTarget::DrawTextLayout(Point2F origin, const TextLayout &layout, const Brush &brush) {
  if (!Ready())
    return;
  if (!Finite(origin.x) || !Finite(origin.y))
    return Fail(Result::InvalidArg);
  brush.Apply(m_cr);
  layout.Draw(m_cr, origin, m_textAntialias);
}

void RenderTarget::DrawTextLayoutOutline(Point2F origin, const TextLayout &layout,
                                         const Brush &brush, float width,
                                         const StrokeStyle *style) {
  if (!Ready())
    return;
  if (!Finite(origin.x) || !Finite(origin.y) || !Finite(width) || width < 0)
    return Fail(Result::InvalidArg);
  cairo_new_path(m_cr);
  layout.AppendOutline(m_cr, origin);
  if (style)
    style->Apply(m_cr, width);
  else
    ApplyDefaultStroke(m_cr, width);
  brush.Apply(m_cr);
  cairo_stroke(m_cr);
}

void RenderTarget::DrawGradientMesh(const GradientMesh &mesh) {
  if (!Ready())
    return;
  cairo_set_source(m_cr, mesh.Pattern());
  // Paint covers the whole clip, so where the mesh shows is decided by the pattern alone.
  cairo_paint(m_cr);
}

// Starts a layer that Pop later paints back through the mask and with the opacity stored here. Bad
// parameters return before anything is pushed, so no matching PopLayer is due after them.
void RenderTarget::PushLayer(const LayerParameters &params) {
  if (!Ready())
    return;
  Pushed entry{
      true,    nullptr, CAIRO_FILL_RULE_WINDING, std::clamp(params.opacity, 0.0f, 1.0f), false,
      nullptr, true};
  if (!Finite(params.opacity))
    return Fail(Result::InvalidArg);
  // The clip is kept in device space so later transform changes do not move it.
  cairo_new_path(m_cr);
  bool clipped = false;
  if (params.geometricMask) {
    if (!params.maskTransform.IsInvertible())
      return Fail(Result::InvalidArg);
    // Save and restore do not cover the path, so the mask's points stay while its transform is
    // undone.
    cairo_save(m_cr);
    ApplyMatrix(m_cr, params.maskTransform);
    const Result r = params.geometricMask->AppendPath(m_cr, true);
    cairo_restore(m_cr);
    if (r != Result::Ok) {
      cairo_new_path(m_cr);
      return Fail(r);
    }
    entry.rule = params.geometricMask->GetFillMode() == FillMode::Winding
                     ? CAIRO_FILL_RULE_WINDING
                     : CAIRO_FILL_RULE_EVEN_ODD;
    clipped = true;
  }
  if (clipped) {
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    // The copy belongs to the m_pushed entry, and whoever removes the entry must free it.
    entry.clip = cairo_copy_path(m_cr);
    cairo_restore(m_cr);
  }
  // MaskBoxContext measures the path still on m_cr, so that path may be cleared only after this
  // choice. With a clip in force, or with no mask, a group is used instead.
  if (clipped && Unclipped(m_cr)) {
    m_cr = MaskBoxContext(m_cr, entry.rule);
    SetTransform(m_transform);
  } else {
    cairo_push_group(m_cr);
  }
  cairo_new_path(m_cr);
  if (!IsUnbounded(params.contentBounds)) {
    const RectF &b = params.contentBounds;
    // Clips under the current transform, inside the layer. No restore is needed: popping the group
    // or destroying the layer's context removes the clip.
    cairo_rectangle(m_cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_clip(m_cr);
  }
  m_pushed.push_back(entry);
}

void RenderTarget::PopLayer() {
  Pop(true);
}

namespace {

// The group just popped as a pattern to paint with an identity transform: its matrix maps
// device space, not the user space of the moment, onto the group.
cairo_pattern_t *PopGroupInDeviceSpace(cairo_t *cr) {
  cairo_pattern_t *group = cairo_pop_group(cr);
  cairo_matrix_t toDevice, toGroup;
  // Must be read after the pop, which brings back the matrix in force at the push; the group's
  // pattern matrix refers to that one.
  cairo_get_matrix(cr, &toDevice);
  cairo_pattern_get_matrix(group, &toGroup);
  if (cairo_matrix_invert(&toDevice) == CAIRO_STATUS_SUCCESS) {
    // Cairo applies the first factor first: device space goes to user space, then to the group.
    cairo_matrix_multiply(&toGroup, &toDevice, &toGroup);
    cairo_pattern_set_matrix(group, &toGroup);
  }
  return group;
}

// Replaces each pixel of the group's surface by its luminance times its alpha, in every
// channel: an alpha mask of that coverage.
void LuminanceToAlpha(cairo_pattern_t *group) {
  cairo_surface_t *surface = nullptr;
  if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS)
    return;
  cairo_surface_t *image = cairo_surface_map_to_image(surface, nullptr);
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
    unsigned char *data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    for (int y = 0; y < height; ++y) {
      auto *row = reinterpret_cast<std::uint32_t *>(data + std::ptrdiff_t(y) * stride);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = row[x];
        // Premultiplied channels weighted give the luminance times the alpha.
        const double coverage = 0.2125 * double((p >> 16) & 0xff) +
                                0.7154 * double((p >> 8) & 0xff) + 0.0721 * double(p & 0xff);
        // Opaque red gives 0.2125 * 255, rounded to 54. White at half alpha is stored as 128 in
        // each channel and gives 128.
        const auto c = std::uint32_t(std::clamp(std::lround(coverage), 0L, 255L));
        row[x] = c << 24 | c << 16 | c << 8 | c;
      }
    }
    // The pixels were written behind cairo's back, so it must be told before it uses them again.
    cairo_surface_mark_dirty(image);
  }
  cairo_surface_unmap_image(surface, image);
}

} // namespace

// First step of a fixed sequence: draw the content, call BeginLayerMask, draw the mask, call
// PopMaskedLayer. One m_pushed entry serves both groups, and its content pattern tells which half
// is being drawn.
void RenderTarget::PushMaskedLayer() {
  if (!Ready())
    return;
  cairo_push_group(m_cr);
  SetTransform(m_transform);
  m_pushed.push_back({false, nullptr, CAIRO_FILL_RULE_WINDING, 1, true, nullptr, true});
}

void RenderTarget::BeginLayerMask(bool byLuminance) {
  if (!m_cr)
    return;
  // A content pattern that is already set means the mask was begun before.
  if (m_pushed.empty() || !m_pushed.back().masked || m_pushed.back().content != nullptr)
    return Fail(Result::WrongState);
  // The entry owns the content until PopMaskedLayer or EndDraw destroys it.
  m_pushed.back().content = PopGroupInDeviceSpace(m_cr);
  m_pushed.back().byLuminance = byLuminance;
  cairo_push_group(m_cr);
  // Popping the content group brought back the matrix from its push; the mask must be drawn under
  // the present transform.
  SetTransform(m_transform);
}

void RenderTarget::PopMaskedLayer() {
  if (!m_cr)
    return;
  if (m_pushed.empty() || !m_pushed.back().masked || m_pushed.back().content == nullptr)
    return Fail(Result::WrongState);
  cairo_pattern_t *content = m_pushed.back().content;
  const bool byLuminance = m_pushed.back().byLuminance;
  // The entry goes first; the content pattern lives on in the local variable and is destroyed
  // below.
  m_pushed.pop_back();
  cairo_pattern_t *mask = PopGroupInDeviceSpace(m_cr);
  if (byLuminance)
    LuminanceToAlpha(mask);
  cairo_save(m_cr);
  cairo_identity_matrix(m_cr);
  cairo_set_source(m_cr, content);
  // Paints the content weighted by the mask's alpha, which LuminanceToAlpha has rewritten when
  // luminance was asked for.
  cairo_mask(m_cr, mask);
  cairo_restore(m_cr);
  cairo_pattern_destroy(mask);
  cairo_pattern_destroy(content);
  SetTransform(m_transform);
}

void RenderTarget::PushAxisAlignedClip(const RectF &rect) {
  if (!Ready())
    return;
  // Clips to the bounding box of the transformed corners, widened to whole pixels: 0.5 to 10.2
  // under the identity becomes 0 to 11. Under a rotation the box covers more than the rectangle
  // itself.
  const Point2F c[4] = {m_transform.TransformPoint({rect.left, rect.top}),
                        m_transform.TransformPoint({rect.right, rect.top}),
                        m_transform.TransformPoint({rect.right, rect.bottom}),
                        m_transform.TransformPoint({rect.left, rect.bottom})};
  float l = c[0].x, t = c[0].y, r = c[0].x, b = c[0].y;
  for (const Point2F &p : c) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  if (!Finite(l) || !Finite(t) || !Finite(r) || !Finite(b))
    return Fail(Result::InvalidArg);
  // Stays open until Pop restores it; that restore is what removes the clip.
  cairo_save(m_cr);
  cairo_identity_matrix(m_cr);
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, std::floor(l), std::floor(t), std::ceil(r) - std::floor(l),
                  std::ceil(b) - std::floor(t));
  cairo_clip(m_cr);
  SetTransform(m_transform);
  m_pushed.push_back({false, nullptr, CAIRO_FILL_RULE_WINDING, 1, false, nullptr, true});
}

void RenderTarget::PopAxisAlignedClip() {
  Pop(false);
}

void RenderTarget::Pop(bool layer) {
  if (!m_cr)
    return;
  // The masked test is needed as well: a masked layer's entry has `layer` false and would
  // otherwise pass for a clip.
  if (m_pushed.empty() || m_pushed.back().layer != layer || m_pushed.back().masked)
    return Fail(Result::WrongState);
  const Pushed entry = m_pushed.back();
  m_pushed.pop_back();
  if (!layer) {
    cairo_restore(m_cr);
  } else {
    // A layer of a group on the same context is above any layer with a context of its own.
    cairo_t *outer =
        cairo_get_group_target(m_cr) == cairo_get_target(m_cr) ? PaintedInto(m_cr) : nullptr;
    cairo_surface_t *box = nullptr;
    if (outer != nullptr) {
      // The layer's context is about to be destroyed and its error state with it, so a failure has
      // to be noted now.
      if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS)
        Fail(Result::Failed);
      // The extra reference keeps the box's pixels alive after its context is gone, until they
      // have been set as the source.
      box = cairo_surface_reference(cairo_get_target(m_cr));
      cairo_destroy(m_cr);
      m_cr = outer;
    } else {
      // Cairo ties a source to the matrix in force when it is set, so the group stays in place
      // although the identity matrix follows.
      cairo_pop_group_to_source(m_cr);
    }
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    if (box != nullptr) {
      // Set under the identity matrix at (0, 0): the box's device offset puts it back where it was
      // drawn.
      cairo_set_source_surface(m_cr, box, 0, 0);
      cairo_surface_destroy(box);
    }
    if (entry.clip) {
      cairo_new_path(m_cr);
      cairo_append_path(m_cr, entry.clip);
      cairo_set_fill_rule(m_cr, entry.rule);
      // The mask cuts the finished layer once, here, and not each shape as it is drawn. The
      // restore below lifts the clip again.
      cairo_clip(m_cr);
      cairo_path_destroy(entry.clip);
    }
    // Opacity applies to the layer as a whole, so overlapping shapes inside it do not show through
    // one another.
    cairo_paint_with_alpha(m_cr, entry.opacity);
    cairo_restore(m_cr);
  }
  // The restore, or the return to the outer context, brought back an older matrix; transform
  // changes made since the push stay in effect.
  SetTransform(m_transform);
}

Result ImageRenderTarget::Create(SizeU size, std::unique_ptr<ImageRenderTarget> &out) {
  out.reset();
  if (!ValidSize(size))
    return Result::InvalidArg;
  cairo_surface_t *s = NewSurface(size);
  if (!s)
    return Result::Failed;
  // The target takes over the surface, which the base destructor releases.
  out.reset(new ImageRenderTarget(s));
  NoteCreated(CreatedKind::RenderTarget);
  return Result::Ok;
}

Result ImageRenderTarget::GetBitmap(std::unique_ptr<Bitmap> &out) const {
  return Bitmap::FromSurface(m_surface, out);
}

// The surface borrows m_pixels, and members are destroyed before the base destructor runs, so the
// surface has to be released here.
WindowRenderTarget::~WindowRenderTarget() {
  ReleaseSurface();
}

Result WindowRenderTarget::Create(SizeU size, std::unique_ptr<WindowRenderTarget> &out) {
  out.reset();
  if (!ValidSize(size))
    return Result::InvalidArg;
  std::unique_ptr<WindowRenderTarget> target(new WindowRenderTarget());
  if (!target->NewPixels(size))
    return Result::Failed;
  out = std::move(target);
  NoteCreated(CreatedKind::RenderTarget);
  return Result::Ok;
}

Result WindowRenderTarget::Resize(SizeU size) {
  if (!ValidSize(size))
    return Result::InvalidArg;
  // A running frame's context still draws on the old surface. Outside a frame the resize starts
  // with transparent pixels; the old picture is not carried over.
  if (IsDrawing())
    return Result::WrongState;
  return NewPixels(size) ? Result::Ok : Result::Failed;
}

bool WindowRenderTarget::NewPixels(SizeU size) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, int(size.width));
  if (stride <= 0)
    return false;
  // The new buffer and surface are complete before the old ones are touched, so a failure leaves
  // the target as it was.
  std::vector<std::uint8_t> pixels(std::size_t(stride) * size.height, 0);
  cairo_surface_t *s = WrapPixels(pixels, size, std::uint32_t(stride));
  if (s == nullptr)
    return false;
  // The old surface borrows the old pixels: it goes before they do.
  ReplaceSurface(s);
  // Swapping vectors keeps their storage in place, so the new surface still points at what is now
  // m_pixels. The old storage is freed on return.
  m_pixels.swap(pixels);
  m_stale = false;
  return true;
}

// Nothing is copied: the vector must neither be resized nor freed while the returned surface
// exists.
cairo_surface_t *WindowRenderTarget::WrapPixels(std::vector<std::uint8_t> &pixels, SizeU size,
                                                std::uint32_t stride) {
  cairo_surface_t *s = cairo_image_surface_create_for_data(
      pixels.data(), CAIRO_FORMAT_ARGB32, int(size.width), int(size.height), int(stride));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

void WindowRenderTarget::FetchFront() {
  const SizeU size = GetPixelSize();
  const auto stride = std::uint32_t(cairo_image_surface_get_stride(m_surface));
  // Writing to the memory directly needs a flush before and a dirty mark after, or cairo may work
  // from outdated contents.
  cairo_surface_flush(m_surface);
  // When the front buffer cannot supply a picture of this size, drawing starts from transparent
  // pixels.
  if (m_frontBuffer->CopyTo(m_pixels.data(), size, stride) != Result::Ok)
    std::fill(m_pixels.begin(), m_pixels.end(), std::uint8_t(0));
  cairo_surface_mark_dirty(m_surface);
  m_stale = false;
}

void WindowRenderTarget::OnFirstDrawing(bool whole) {
  if (!m_stale)
    return;
  // A clear of the whole surface overwrites everything, which saves copying the last frame back.
  if (whole)
    m_stale = false;
  else
    FetchFront();
}

void WindowRenderTarget::OnFrameEnded() {
  // An empty frame stands for the last one: its pixels come back before it is handed over.
  if (m_stale)
    FetchFront();
  // Size and stride come from the surface, so they are read before ReleaseSurface sets it to null.
  const SizeU size = GetPixelSize();
  const auto stride = std::uint32_t(cairo_image_surface_get_stride(m_surface));
  // The surface borrows the pixels about to go: it goes first.
  ReleaseSurface();
  m_frontBuffer->Publish(m_pixels, size, stride);
  // Gives the buffer its full size again, whatever Publish left in it. This may move the storage,
  // so it comes before the wrapping; the contents no longer count as the last frame, hence
  // m_stale.
  m_pixels.resize(std::size_t(stride) * size.height);
  m_stale = true;
  // Only a failed allocation stops cairo wrapping valid pixels.
  m_surface = WrapPixels(m_pixels, size, stride);
  if (m_surface == nullptr)
    throw std::bad_alloc();
}

Result WindowRenderTarget::CopyFrame(std::vector<std::uint8_t> &pixels, SizeU &size,
                                     std::uint32_t &stride) const {
  // Reads the front buffer, not m_pixels, so a frame still being drawn is not seen.
  return m_frontBuffer->Copy(pixels, size, stride);
}

void WindowRenderTarget::SetFrontBuffer(std::shared_ptr<FrontBuffer> buffer) {
  // Null is ignored because the other methods use m_frontBuffer without testing it.
  if (buffer != nullptr)
    m_frontBuffer = std::move(buffer);
}

} // namespace qm::gfx
