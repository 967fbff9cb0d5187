#pragma once
// Shapes of a drawing drawn by SVG's rules filled with their gradient as SVG draws it: its
// units (the shape's box or user space), gradientTransform and spreadMethod, the stops'
// offsets, colours and opacities, as a cairo pattern.
#include "platform/gfx/Brush.h"
#include "platform/gfx/Types.h"

#include <memory>

class CQmrObject;
class CSvgNodeGbase;
class CSvgNodeGradient;

namespace qm::gfx {
class Geometry;
}

class SvgGradientBrush final : public qm::gfx::Brush {
public:
  // The gradient over a shape with that box in the shape's user space, percentages of user
  // space taken of viewport and the stops' alpha multiplied by opacity; null when the gradient
  // paints nothing (no stops, a box of no width or height in box units, a transform that cannot
  // be inverted).
  static std::unique_ptr<SvgGradientBrush> Make(CSvgNodeGradient &gradient,
                                                const qm::gfx::RectF &box, qm::gfx::SizeF viewport,
                                                float opacity);
  ~SvgGradientBrush() override;
  SvgGradientBrush(const SvgGradientBrush &) = delete;
  SvgGradientBrush &operator=(const SvgGradientBrush &) = delete;
  void Apply(cairo_t *cr) const override;

private:
  explicit SvgGradientBrush(cairo_pattern_t *pattern) : m_pattern(pattern) {}
  cairo_pattern_t *m_pattern;
};

// The gradient over a box in node's user space, percentages of user space taken of its page's
// viewport; null when it paints nothing.
std::unique_ptr<SvgGradientBrush> SvgGradientBrushOver(CSvgNodeGradient &gradient,
                                                       CSvgNodeGbase &node,
                                                       const qm::gfx::RectF &box, float opacity);
// Fills shape with the gradient of node when the object draws by SVG's rules and node has one
// (then true, also when the gradient paints nothing); false, nothing drawn, otherwise.
bool FillWithSvgGradient(CQmrObject &object, CSvgNodeGbase &node, const qm::gfx::Geometry &shape);
// The same for the stroke of shape with node's stroke gradient, in the object's stroke width
// and style, over the box of the shape without its stroke.
bool StrokeWithSvgGradient(CQmrObject &object, CSvgNodeGbase &node, const qm::gfx::Geometry &shape);
