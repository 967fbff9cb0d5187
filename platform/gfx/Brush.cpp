/*
 * Turns brush settings into a cairo source at the moment Apply runs, so a changed point, radius,
 * colour or opacity takes effect at the next Apply. Gradients build a new pattern, fill it through
 * AddStops and hand it over through SetSource; shapes with no extent to spread colours over fall
 * back to SetLastStop. GradientStopCollection::Create checks and sorts stops, while the brush
 * constructors take their vector as given.
 */
#include "platform/gfx/Brush.h"

#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace qm::gfx {

namespace {

// The finite test comes first because NaN passes through std::clamp; infinity also becomes 0, not
// 1.
float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Opacity scales alpha alone: a stop with alpha 0.5 under opacity 0.5 goes in at 0.25.
void AddStops(cairo_pattern_t *p, const std::vector<GradientStop> &stops, float opacity) {
  for (const GradientStop &s : stops)
    cairo_pattern_add_color_stop_rgba(p, s.position, s.color.r, s.color.g, s.color.b,
                                      Clamp01(s.color.a) * opacity);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
}

void SetSource(cairo_t *cr, cairo_pattern_t *p) {
  cairo_set_source(cr, p);
  // The context took its own reference in cairo_set_source, so this drops just the creator's, and
  // the pattern lives as long as the context uses it.
  cairo_pattern_destroy(p);
}

void SetLastStop(cairo_t *cr, const std::vector<GradientStop> &stops, float opacity) {
  // An empty list gives transparent black, which also avoids calling back() on an empty vector.
  const ColorF c = stops.empty() ? ColorF{0, 0, 0, 0} : stops.back().color;
  cairo_set_source_rgba(cr, c.r, c.g, c.b, Clamp01(c.a) * opacity);
}

} // namespace

Result GradientStopCollection::Create(const GradientStop *stops, int count,
                                      std::unique_ptr<GradientStopCollection> &out) {
  out.reset();
  if (!stops || count <= 0)
    return Result::InvalidArg;
  std::unique_ptr<GradientStopCollection> c(new GradientStopCollection);
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(stops[i].position))
      return Result::InvalidArg;
    c->m_stops.push_back(stops[i]);
  }
  // The sort must be stable: two stops at 0.5, red then blue, make a hard edge, and swapping them
  // would reverse its colours.
  std::stable_sort(
      c->m_stops.begin(), c->m_stops.end(),
      [](const GradientStop &a, const GradientStop &b) { return a.position < b.position; });
  out = std::move(c);
  return Result::Ok;
}

void BrushOpacity::SetOpacity(float opacity) {
  m_opacity = Clamp01(opacity);
}

SolidColorBrush::SolidColorBrush(const ColorF &color, float opacity) : m_color(color) {
  SetOpacity(opacity);
}

void SolidColorBrush::Apply(cairo_t *cr) const {
  cairo_set_source_rgba(cr, m_color.r, m_color.g, m_color.b, Clamp01(m_color.a) * m_opacity);
}

LinearGradientBrush::LinearGradientBrush(Point2F start, Point2F end,
                                         std::vector<GradientStop> stops)
    : m_start(start), m_end(end), m_stops(std::move(stops)) {}

void LinearGradientBrush::Apply(cairo_t *cr) const {
  if (m_start.x == m_end.x && m_start.y == m_end.y) {
    SetLastStop(cr, m_stops, m_opacity);
    return;
  }
  cairo_pattern_t *p = cairo_pattern_create_linear(m_start.x, m_start.y, m_end.x, m_end.y);
  AddStops(p, m_stops, m_opacity);
  SetSource(cr, p);
}

RadialGradientBrush::RadialGradientBrush(Point2F centre, Point2F originOffset, float radiusX,
                                         float radiusY, std::vector<GradientStop> stops)
    : m_centre(centre), m_offset(originOffset), m_rx(radiusX), m_ry(radiusY),
      m_stops(std::move(stops)) {}

void RadialGradientBrush::Apply(cairo_t *cr) const {
  const float rx = std::fabs(m_rx), ry = std::fabs(m_ry);
  // The negated comparisons also catch NaN, which would pass a plain "rx <= 0" test.
  if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) {
    SetLastStop(cr, m_stops, m_opacity);
    return;
  }
  // In pattern space the ellipse becomes a circle of radius rx about the centre.
  const double k = double(rx) / ry;
  // The circles are given in pattern space, so the offset's y is stretched by k as well.
  cairo_pattern_t *p = cairo_pattern_create_radial(
      m_centre.x + m_offset.x, m_centre.y + m_offset.y * k, 0, m_centre.x, m_centre.y, rx);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, m_centre.x, m_centre.y);
  // A pattern matrix maps user space to pattern space. With rx 20 and ry 10, k is 2, and a point
  // 10 below the centre lands 20 below it, on the circle.
  cairo_matrix_scale(&m, 1, k);
  cairo_matrix_translate(&m, -m_centre.x, -m_centre.y);
  cairo_pattern_set_matrix(p, &m);
  AddStops(p, m_stops, m_opacity);
  SetSource(cr, p);
}

// The extra reference keeps the surface alive even if the Bitmap goes first; the destructor gives
// it back.
BitmapBrush::BitmapBrush(const Bitmap &bitmap, BitmapInterpolation interpolation)
    : m_surface(cairo_surface_reference(bitmap.Surface())), m_interpolation(interpolation) {}

BitmapBrush::~BitmapBrush() {
  cairo_surface_destroy(m_surface);
}

void BitmapBrush::Apply(cairo_t *cr) const {
  cairo_pattern_t *p = cairo_pattern_create_for_surface(m_surface);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, m_interpolation == BitmapInterpolation::Linear
                                  ? CAIRO_FILTER_BILINEAR
                                  : CAIRO_FILTER_NEAREST);
  SetSource(cr, p);
}

} // namespace qm::gfx
