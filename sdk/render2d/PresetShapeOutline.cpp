/*
 * Turns a preset kind's path text into a cairo path: the text is split into commands, built into
 * an outline, played into a geometry sink and, once the sink is closed, appended to the context
 * under a translation to the box's corner.
 */
#include "sdk/render2d/PresetShapeOutline.h"

#include "platform/gfx/PathGeometry.h"
#include "sdk/render2d/PathGeometry.h"
#include "sdk/render2d/PresetShape.h"

#include <memory>
#include <string_view>

bool AppendPresetShapeOutline(cairo_t *cr, int kind, qm::gfx::RectF box) {
  cairo_new_path(cr);
  // Built from the node's origin, as a drag builds them, and moved into the box.
  const float width = box.right - box.left, height = box.bottom - box.top;
  CString d = BuildArcPresetPathData(kind, width, height);
  if (d.IsEmpty())
    d = BuildPresetShapePathData(kind, {0, 0}, {width, height});
  PathData commands;
  if (d.IsEmpty() || !SplitPathData(std::u16string_view(d.GetString()), commands))
    return false;
  PathOutline outline;
  BuildPathOutline(commands.commands, PathPointMap(), qm::gfx::Matrix3x2(), outline);
  qm::gfx::PathGeometry path;
  std::unique_ptr<qm::gfx::GeometrySink> sink;
  if (path.Open(sink) != qm::gfx::Result::Ok)
    return false;
  EmitPathFigures(outline, *sink);
  if (sink->Close() != qm::gfx::Result::Ok)
    return false;
  // Cairo's save and restore do not cover the path, so the figures stay where the translation put
  // them.
  cairo_save(cr);
  cairo_translate(cr, box.left, box.top);
  const bool appended = path.AppendPath(cr, true) == qm::gfx::Result::Ok;
  cairo_restore(cr);
  if (!appended)
    cairo_new_path(cr);
  return appended;
}
