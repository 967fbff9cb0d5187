#include "sdk/svg/SvgReadNotes.h"

#include <utility>

void CSvgReadNotes::NoteGradientPaint(CSvgNodeGbase *shape, const CString &id, bool stroke,
                                      bool fallback) {
  m_gradientPaints.push_back({shape, id, stroke, fallback});
}

std::vector<CSvgReadNotes::GradientPaint> CSvgReadNotes::TakeGradientPaints() {
  return std::exchange(m_gradientPaints, {});
}

void CSvgReadNotes::NoteInexactTransform(const CString &id) {
  m_inexactTransformIds.push_back(id);
}

CString CSvgReadNotes::InexactTransformList() const {
  CString ids;
  for (const CString &id : m_inexactTransformIds)
    ids += (ids.IsEmpty() ? CString() : CString(u", ")) + id;
  return ids;
}
