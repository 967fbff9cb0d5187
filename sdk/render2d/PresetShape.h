#pragma once
// Path data of the preset shapes: each kind's template, drawn in the unit square, scaled into
// the box that the user drags out, and what the kind's one row says of it: whether its figures
// are drawn one by one and whether its handles have a rule of their own.
#include "platform/String.h"
#include "sdk/core/Geometry.h"
#include "sdk/render2d/DrawingTool.h"

// The "d" text of preset `kind` fitted into the box from `first` (template point (0, 0)) to
// `second` (template point (1, 1)); a second corner left of or above the first mirrors the
// shape. The empty text for the arc, chord and pie (206 to 208) and for any other number
// outside 100 to 205.
CString BuildPresetShapePathData(int kind, PointF first, PointF second);

// The "d" text of the arc, chord or pie (206 to 208) drawn out to width by height from the
// node's origin: a quarter of the ellipse for the arc and chord, three quarters for the pie;
// the empty text for any other kind.
CString BuildArcPresetPathData(int kind, float width, float height);

// The template text of `kind` in the unit square, the empty text for a kind without one.
CString PresetShapeTemplate(int kind);

// True for the preset kinds whose figures are filled and stroked one by one.
bool IsMultiPartPresetShape(int kind);
// Whether `kind`'s adjust handles have a rule of its own (RunPresetRule).
bool HasPresetRule(int kind);

constexpr int kPresetArrow = DrawingTool::kCurvedArrow;
