#pragma once
// The gradient fill of a filled shape, reached through a fill value "url(#id)".
#include "platform/String.h"

class CSvgNodeGbase;

// Applies a fill value "url(#id)" to a filled shape: the shape takes a detached copy (with its
// stops, keeping its id) of the gradient of that id among its preceding siblings. A missing id
// is reported through the active project and drops the shape's gradient. Nothing happens for a
// shape outside a page document.
void ApplyFillGradientUrl(CSvgNodeGbase &shape, const CString &value);
