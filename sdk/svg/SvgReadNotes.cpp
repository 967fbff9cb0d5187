/*
 * Queues gradient paints and transform ids in reading order, and keeps a stack of hiding flags
 * that follows the path from the root to the element last read.
 */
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

std::optional<bool> CSvgReadNotes::HiddenAt(const void *parent) {
  // Entries above the parent on the stack belong to subtrees already left, so they are dropped for
  // good.
  while (!m_hiding.empty() && m_hiding.back().first != parent)
    m_hiding.pop_back();
  if (m_hiding.empty())
    return std::nullopt;
  return m_hiding.back().second;
}
