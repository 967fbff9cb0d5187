#pragma once
// Shapes of a drawing by SVG's rules filled or stroked with a pattern: its tile drawn from
// the children of the pattern (or of the pattern its href leads to that has children) at the
// resolution the shape is shown at, repeated over the shape, by patternUnits,
// patternContentUnits, patternTransform, viewBox with preserveAspectRatio and x, y, width and
// height, each taken along the href chain when the pattern leaves it out.
#include "platform/String.h"
#include "platform/gfx/Types.h"

#include <functional>
#include <vector>

class CQmrObject;
class CSvgNodeBase;
class CSvgNodeGbase;

namespace qm::gfx {
class Brush;
class Geometry;
} // namespace qm::gfx

// The pattern elements from the one of that id along its href chain, each once; empty when
// no pattern has the id.
std::vector<CSvgNodeBase *> PatternChain(CSvgNodeBase *root, const CString &id);

// Paints with the pattern of that id over a box in object's user space at that opacity:
// paint is called with the pattern's brush unless the pattern paints nothing.
void PaintWithSvgPattern(CQmrObject &object, const CString &id, const qm::gfx::RectF &box,
                         float opacity, const std::function<void(const qm::gfx::Brush &)> &paint);

// Fills shape with node's fill pattern when it has one (then true, also when the pattern
// paints nothing); false, nothing drawn, otherwise.
bool FillWithSvgPattern(CQmrObject &object, CSvgNodeGbase &node, const qm::gfx::Geometry &shape);
// The same for the stroke, in the object's stroke width and style.
bool StrokeWithSvgPattern(CQmrObject &object, CSvgNodeGbase &node, const qm::gfx::Geometry &shape);
