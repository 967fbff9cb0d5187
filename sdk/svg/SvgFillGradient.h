#pragma once
// The gradient fill of a filled shape, reached through a fill value "url(#id)".
#include "platform/String.h"

class CSvgHandler;
class CSvgNodeGbase;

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
