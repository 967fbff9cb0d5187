#pragma once
// A preset shape's outline as a cairo path, for pictures of the shapes outside a page.
#include "platform/Export.h"
#include "platform/gfx/Types.h"

#include <cairo.h>

// Replaces the current path of `cr` with the outline of preset `kind` (100 to 208) fitted into
// `box` as a drag over the box draws it on a page; false (the path left empty) for a kind
// without an outline.
QM_EXPORT bool AppendPresetShapeOutline(cairo_t *cr, int kind, qm::gfx::RectF box);
