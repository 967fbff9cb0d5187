/*
 * Checks stroke properties once, resolves the dash pattern into multiples of the stroke width, and
 * later turns both into cairo state. Create is where the pattern gets filled in, so Apply can take
 * an empty list to mean a solid line without looking at the dash style again. Apply sets width,
 * join, miter limit, cap and dash on each call, so none of these carries over from an earlier
 * stroke.
 */
#include "platform/gfx/StrokeStyle.h"

#include "platform/gfx/Counters.h"

#include <cmath>

namespace qm::gfx {

namespace {

cairo_line_cap_t CairoCap(CapStyle cap) {
  switch (cap) {
  case CapStyle::Flat:
    return CAIRO_LINE_CAP_BUTT;
  case CapStyle::Square:
    return CAIRO_LINE_CAP_SQUARE;
  case CapStyle::Round:
  case CapStyle::Triangle:
    return CAIRO_LINE_CAP_ROUND;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t CairoJoin(LineJoin join) {
  switch (join) {
  case LineJoin::Bevel:
    return CAIRO_LINE_JOIN_BEVEL;
  case LineJoin::Round:
    return CAIRO_LINE_JOIN_ROUND;
  case LineJoin::Miter:
  case LineJoin::MiterOrBevel:
    // Past the miter limit cairo bevels the corner, for both kinds.
    return CAIRO_LINE_JOIN_MITER;
  }
  return CAIRO_LINE_JOIN_MITER;
}

std::vector<float> PresetDashes(DashStyle style) {
  switch (style) {
  case DashStyle::Dash:
    return {2, 2};
  // A zero-length dash has no area of its own: cairo shows it only through round or square caps,
  // so with a flat dash cap these dots disappear.
  case DashStyle::Dot:
    return {0, 2};
  case DashStyle::DashDot:
    return {2, 2, 0, 2};
  case DashStyle::DashDotDot:
    return {2, 2, 0, 2, 0, 2};
  case DashStyle::Solid:
  case DashStyle::Custom:
    break;
  }
  return {};
}

} // namespace

Result StrokeStyle::Create(const StrokeStyleProperties &props, const float *dashes, int dashCount,
                           std::unique_ptr<StrokeStyle> &out) {
  out.reset();
  // The negated comparison also turns away a NaN miter limit, which a plain "< 1" would let
  // through.
  if (!(props.miterLimit >= 1) || !std::isfinite(props.dashOffset))
    return Result::InvalidArg;
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<StrokeStyle> style(new StrokeStyle);
  style->m_props = props;
  if (props.dashStyle == DashStyle::Custom) {
    if (!dashes || dashCount <= 0)
      return Result::InvalidArg;
    for (int i = 0; i < dashCount; ++i) {
      if (!std::isfinite(dashes[i]) || dashes[i] < 0)
        return Result::InvalidArg;
      style->m_dashes.push_back(dashes[i]);
    }
  } else {
    style->m_dashes = PresetDashes(props.dashStyle);
  }
  float sum = 0;
  for (float d : style->m_dashes)
    sum += d;
  // Custom values were checked to be non-negative, so a zero sum means that every entry is zero,
  // as in {0, 0}. Dot's {0, 2} sums to 2 and stays dashed.
  if (sum <= 0)
    style->m_dashes.clear();
  out = std::move(style);
  NoteCreated(CreatedKind::StrokeStyle);
  return Result::Ok;
}

void StrokeStyle::Apply(cairo_t *cr, float width) const {
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CairoJoin(m_props.lineJoin));
  cairo_set_miter_limit(cr, m_props.miterLimit);
  if (m_dashes.empty()) {
    cairo_set_line_cap(cr, CairoCap(m_props.startCap));
    cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  cairo_set_line_cap(cr, CairoCap(m_props.dashCap));
  std::vector<double> scaled;
  scaled.reserve(m_dashes.size());
  // Cairo wants lengths in user units: {2, 2} at width 4 becomes 8 on, 8 off. The offset below is
  // scaled the same way, so the pattern keeps its phase at any width.
  for (float d : m_dashes)
    scaled.push_back(double(d) * width);
  // Dashes scaled to all zeros put cairo in an error state; a zero-width stroke draws nothing.
  if (width <= 0) {
    cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  cairo_set_dash(cr, scaled.data(), int(scaled.size()), double(m_props.dashOffset) * width);
}

void ApplyDefaultStroke(cairo_t *cr, float width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, 10);
  cairo_set_dash(cr, nullptr, 0, 0);
}

} // namespace qm::gfx
