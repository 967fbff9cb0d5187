/*
 * Paints a shape's fill or stroke with the SVG gradient its node refers to, through a cairo
 * pattern. The fill and stroke entry points first let an SVG pattern take the shape, then read the
 * opacity from the object's brush and the box from the shape's bounds, and draw with a brush built
 * for that one call. Building it goes from the attributes to a matrix, then to the gradient's line
 * or circles, then to the stops; a step that leaves nothing to paint gives a null brush.
 */
#include "sdk/render2d/SvgGradientFill.h"

#include "platform/StringNumber.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/RenderTarget.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/SvgPatternFill.h"
#include "sdk/svg/SvgForeignValues.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeTransform.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace gfx = qm::gfx;

namespace {

// A coordinate of the gradient in the space its units give: a fraction of the box, or user
// units with percentages of the viewport's side (of its normalised diagonal for radii).
struct Coordinates {
  bool userSpace;
  // Read only for percentages in user space; fractions of the box need no size here, since the box
  // comes in later through the matrix.
  gfx::SizeF viewport;
};

enum class Axis { X, Y, Diagonal };

// An attribute that is not given has its initial text read in the same way, so x2's 100% becomes 1
// in box units and the viewport's whole width in user space.
double Coordinate(const SvgGradientAttributes &attributes, std::u16string_view name,
                  const char16_t *initial, Axis axis, const Coordinates &space) {
  const CString *given = attributes.Find(name);
  const CString text = given != nullptr ? *given : CString(initial);
  if (text.View().ends_with(u"%")) {
    const double share = qm::ReadDouble(text) / 100;
    if (!space.userSpace)
      return share;
    // With a viewport of 200 by 100, 25% along X is 50, and 50% of the diagonal is 0.5 *
    // sqrt((40000 + 10000) / 2), about 79.1.
    const double w = space.viewport.width, h = space.viewport.height;
    switch (axis) {
    case Axis::X:
      return share * w;
    case Axis::Y:
      return share * h;
    case Axis::Diagonal:
      return share * std::sqrt((w * w + h * h) / 2);
    }
  }
  return ForeignLength(text, 16).value_or(qm::ReadDouble(text));
}

cairo_extend_t SpreadOf(const SvgGradientAttributes &attributes) {
  const CString *spread = attributes.Find(u"spreadMethod");
  if (spread != nullptr && *spread == u"reflect")
    return CAIRO_EXTEND_REFLECT;
  if (spread != nullptr && *spread == u"repeat")
    return CAIRO_EXTEND_REPEAT;
  // Also the answer for a spreadMethod that is missing or is neither of the two above.
  return CAIRO_EXTEND_PAD;
}

// Adds the stops in order, each offset no less than the one before; false without any.
bool AddStops(cairo_pattern_t *pattern, CSvgNodeGradient &gradient, float opacity) {
  double last = 0;
  bool any = false;
  for (CSvgNodeBase *child = gradient.GetFirstChild(); child; child = child->GetNextSibling()) {
    auto *stop = NodeCast<CSvgNodeStop>(child);
    if (stop == nullptr)
      continue;
    // Offsets are kept in percent, while cairo wants 0 to 1. A stop that falls back is pulled up
    // to the one before: 60 then 40 give 0.6 and 0.6, a hard change of colour there.
    last = std::max(last, std::clamp(double(stop->Get_offset()) / 100, 0.0, 1.0));
    const unsigned char *rgb = stop->Get_fill();
    const double alpha = std::clamp(double(stop->Get_stop_opacity()), 0.0, 1.0) * opacity;
    cairo_pattern_add_color_stop_rgba(pattern, last, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0,
                                      alpha);
    any = true;
  }
  return any;
}

cairo_matrix_t CairoMatrix(const gfx::Matrix3x2 &m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
  return c;
}

} // namespace

std::unique_ptr<SvgGradientBrush> SvgGradientBrush::Make(CSvgNodeGradient &gradient,
                                                         const gfx::RectF &box, gfx::SizeF viewport,
                                                         float opacity) {
  const SvgGradientAttributes &attributes = gradient.SvgAttributes();
  const CString *units = attributes.Find(u"gradientUnits");
  const Coordinates space{units != nullptr && *units == u"userSpaceOnUse", viewport};
  // From the gradient's space to the shape's user space: its transform, then the box.
  cairo_matrix_t toUser;
  cairo_matrix_init_identity(&toUser);
  if (const CString *transform = attributes.Find(u"gradientTransform"))
    toUser = CairoMatrix(
        ParseSvgTransformList(ForeignTransformText(*transform)).value_or(gfx::Matrix3x2{}));
  if (!space.userSpace) {
    const double w = box.right - box.left, h = box.bottom - box.top;
    // Written as a negated test so that a width or height that is not a number is turned away too.
    if (!(w > 0 && h > 0))
      return nullptr;
    cairo_matrix_t boxMatrix;
    cairo_matrix_init(&boxMatrix, w, 0, 0, h, box.left, box.top);
    // cairo applies the first factor first, so gradientTransform works in fractions of the box:
    // translate(0.25) over a box 100 wide shifts the gradient by 25.
    cairo_matrix_multiply(&toUser, &toUser, &boxMatrix);
  }
  // cairo's pattern matrix leads from user space to the pattern, the opposite way to toUser. A
  // transform such as scale(0) has no way back and ends here, before there is a pattern to free.
  cairo_matrix_t toPattern = toUser;
  if (cairo_matrix_invert(&toPattern) != CAIRO_STATUS_SUCCESS)
    return nullptr;

  const auto at = [&](std::u16string_view name, const char16_t *initial, Axis axis) {
    return Coordinate(attributes, name, initial, axis, space);
  };
  cairo_pattern_t *pattern = nullptr;
  if (gradient.Get_pg_type() == DEF_NODE_LINEAR_GRADIENT) {
    pattern = cairo_pattern_create_linear(at(u"x1", u"0%", Axis::X), at(u"y1", u"0%", Axis::Y),
                                          at(u"x2", u"100%", Axis::X), at(u"y2", u"0%", Axis::Y));
  } else {
    const double cx = at(u"cx", u"50%", Axis::X), cy = at(u"cy", u"50%", Axis::Y);
    const double r = at(u"r", u"50%", Axis::Diagonal);
    // A focus coordinate that is not given follows the centre, wherever that was put; fx and fy
    // fall back independently.
    double fx = attributes.Find(u"fx") != nullptr ? at(u"fx", u"50%", Axis::X) : cx;
    double fy = attributes.Find(u"fy") != nullptr ? at(u"fy", u"50%", Axis::Y) : cy;
    const double fr = std::max(0.0, at(u"fr", u"0%", Axis::Diagonal));
    // A focus outside the circle is drawn as if on its edge.
    const double distance = std::hypot(fx - cx, fy - cy);
    // With centre 0.5, radius 0.5 and fx 1.5 the distance is 1, and fx becomes 0.5 + 1 * 0.5 / 1 =
    // 1. Being larger than a positive r, the divisor cannot be zero.
    if (r > 0 && distance > r) {
      fx = cx + (fx - cx) * r / distance;
      fy = cy + (fy - cy) * r / distance;
    }
    // Offset 0 lies on the focal circle and offset 1 on the outer one, so the order of the circles
    // sets the direction of the colours.
    pattern = cairo_pattern_create_radial(fx, fy, fr, cx, cy, std::max(r, 0.0));
  }
  if (!AddStops(pattern, gradient, std::clamp(opacity, 0.0f, 1.0f))) {
    // No brush owns the pattern yet, so it has to be freed here.
    cairo_pattern_destroy(pattern);
    return nullptr;
  }
  cairo_pattern_set_extend(pattern, SpreadOf(attributes));
  cairo_pattern_set_matrix(pattern, &toPattern);
  return std::unique_ptr<SvgGradientBrush>(new SvgGradientBrush(pattern));
}

SvgGradientBrush::~SvgGradientBrush() {
  cairo_pattern_destroy(m_pattern);
}

void SvgGradientBrush::Apply(cairo_t *cr) const {
  // cairo takes its own reference to the pattern and ties its matrix to the user space in force at
  // this call, so cr must already have the shape's transform.
  cairo_set_source(cr, m_pattern);
}

std::unique_ptr<SvgGradientBrush> SvgGradientBrushOver(CSvgNodeGradient &gradient,
                                                       CSvgNodeGbase &node, const gfx::RectF &box,
                                                       float opacity) {
  if (!(opacity > 0))
    return nullptr;
  CSvgHandler *page = node.GetSvgHandler();
  const auto *root = page != nullptr ? NodeCast<CSvgNodeSvg>(page->GetRootObject()) : nullptr;
  const gfx::SizeF viewport = root != nullptr ? root->ViewportSize() : gfx::SizeF{};
  return SvgGradientBrush::Make(gradient, box, viewport, opacity);
}

namespace {

// The brush of gradient over shape in node's page; null when it paints nothing.
std::unique_ptr<SvgGradientBrush> ShapeBrush(CSvgNodeGradient &gradient, CSvgNodeGbase &node,
                                             const gfx::Geometry &shape, float opacity) {
  gfx::RectF box;
  if (!(opacity > 0) || shape.GetBounds(nullptr, box) != gfx::Result::Ok)
    return nullptr;
  return SvgGradientBrushOver(gradient, node, box, opacity);
}

} // namespace

bool FillWithSvgGradient(CQmrObject &object, CSvgNodeGbase &node, const gfx::Geometry &shape) {
  if (FillWithSvgPattern(object, node, shape))
    return true;
  CSvgNodeGradient *gradient = node.GetGradientNode();
  if (gradient == nullptr || !object.BySvgRules())
    return false;
  // The brushes carry the node's paint opacities as their alpha.
  const float opacity = object.fillBrush != nullptr ? object.fillBrush->GetColor().a : 1.0f;
  // Without a target the answer is still true: it tells that the gradient governs the fill, not
  // that something was drawn.
  if (object.target != nullptr)
    if (const auto brush = ShapeBrush(*gradient, node, shape, opacity))
      object.target->FillGeometry(shape, *brush);
  return true;
}

bool StrokeWithSvgGradient(CQmrObject &object, CSvgNodeGbase &node, const gfx::Geometry &shape) {
  if (StrokeWithSvgPattern(object, node, shape))
    return true;
  CSvgNodeGradient *gradient = node.GetStrokeGradientNode();
  if (gradient == nullptr || !object.BySvgRules())
    return false;
  const float opacity = object.strokeBrush != nullptr ? object.strokeBrush->GetColor().a : 1.0f;
  if (object.target != nullptr && object.strokeWidth > 0)
    if (const auto brush = ShapeBrush(*gradient, node, shape, opacity))
      object.target->DrawGeometry(shape, *brush, object.strokeWidth, object.strokeStyle.get());
  return true;
}
