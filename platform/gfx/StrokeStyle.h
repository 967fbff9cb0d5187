#pragma once
// How outlines are stroked: caps, joins, miter limit and dashes. Immutable once made.
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <memory>
#include <vector>

namespace qm::gfx {

enum class CapStyle { Flat, Square, Round, Triangle };
enum class LineJoin { Miter, Bevel, Round, MiterOrBevel };
enum class DashStyle { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

struct StrokeStyleProperties {
  CapStyle startCap = CapStyle::Flat;
  CapStyle endCap = CapStyle::Flat;
  CapStyle dashCap = CapStyle::Flat;
  LineJoin lineJoin = LineJoin::Miter;
  float miterLimit = 10;
  DashStyle dashStyle = DashStyle::Solid;
  float dashOffset = 0; // in stroke widths
};

class StrokeStyle {
public:
  // Custom dashes (dash, gap, dash, ...) are in stroke widths and used only with
  // DashStyle::Custom, which needs at least one value; negative or non-finite values and a
  // miter limit below 1 are InvalidArg.
  static Result Create(const StrokeStyleProperties &props, const float *dashes, int dashCount,
                       std::unique_ptr<StrokeStyle> &out);

  const StrokeStyleProperties &Properties() const { return m_props; }
  const std::vector<float> &Dashes() const { return m_dashes; }

  // Sets cap, join, miter limit and dashes on `cr` for a stroke of `width` user units.
  // Cairo has one cap for every end: dashed strokes take the dash cap, solid ones the start
  // cap; a triangle cap is drawn as a round one. A pattern summing to zero strokes solid.
  void Apply(cairo_t *cr, float width) const;

private:
  StrokeStyle() = default;
  StrokeStyleProperties m_props;
  std::vector<float> m_dashes; // in stroke widths; empty for a solid stroke
};

// Solid stroke with flat caps and miter joins, as drawn when no style is given.
void ApplyDefaultStroke(cairo_t *cr, float width);

} // namespace qm::gfx
