#pragma once
// The gradient fill of a filled shape, reached through a fill value "url(#id)".
#include "platform/Export.h"
#include "platform/String.h"

class CSvgHandler;
class CSvgNodeGbase;
class CSvgNodeGradient;

// Applies a fill value "url(#id)" to a filled shape: the shape takes a detached copy (with its
// stops, keeping its id) of the gradient of that id among its preceding siblings. A missing id
// is reported through the active project and drops the shape's gradient. Nothing happens for a
// shape outside a page document. In a page drawn by SVG's rules the gradient is looked for in
// the whole document, with what it leaves out taken from the gradients it refers to (href);
// while such a page is read the shape is only noted, for ResolveGradientPaints.
void ApplyFillGradientUrl(CSvgNodeGbase &shape, const CString &value);

// The same for a stroke "url(#id)" of a node in a page drawn by SVG's rules: the node's stroke
// gradient; a missing one leaves a stroke that paints nothing.
void ApplyStrokeGradientUrl(CSvgNodeGbase &node, const CString &value);

// Gives each node noted while the page was read its gradients, once the whole tree is in.
void ResolveGradientPaints(CSvgHandler &page);

// In a page drawn by SVG's rules, the gradient element of the tree the node's fill gradient was
// resolved from (the first of its id), and the one along that element's references whose stops
// it took. Null on other pages, without a fill gradient, and for a gradient of the node's own
// that no element of the tree carries; the stops' element is null too when none along the
// references has stops.
QM_EXPORT CSvgNodeGradient *TreeFillGradient(CSvgNodeGbase &node);
QM_EXPORT CSvgNodeGradient *TreeFillGradientStops(CSvgNodeGbase &node);

// Resolves again every fill and stroke gradient of the page's nodes that an element of the
// tree gives, after such an element or one of its stops was edited. Gradients of a node's own
// stay.
QM_EXPORT void RefreshGradientPaints(CSvgHandler &page);
