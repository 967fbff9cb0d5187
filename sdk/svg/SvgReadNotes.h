#pragma once
// What the page reader notes while it builds a tree, for the steps that follow once the whole
// file is in: shapes whose gradient reference may point ahead, the ids of the transforms kept as
// matrices, the uses of a drawing by SVG's rules (whose element may stand ahead) and the style
// sheets of a drawing made by another tool.
#include "platform/String.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class CSvgNodeGbase;
class CSvgNodeUse;
class ForeignStyleSheet;

class CSvgReadNotes {
public:
  // A shape whose fill (or stroke) paints with the gradient of that id; with a fallback, the
  // paint has the colour given after the reference, which stands when the id leads nowhere.
  struct GradientPaint {
    CSvgNodeGbase *shape;
    CString id;
    bool stroke;
    bool fallback;
  };
  void NoteGradientPaint(CSvgNodeGbase *shape, const CString &id, bool stroke, bool fallback);
  // The notes in the order they were made; they are handed over once.
  std::vector<GradientPaint> TakeGradientPaints();

  // A use that gets its instance once the whole tree is in; handed over once, in order.
  void NoteUse(CSvgNodeUse *use) { m_uses.push_back(use); }
  std::vector<CSvgNodeUse *> TakeUses() { return std::exchange(m_uses, {}); }

  void NoteInexactTransform(const CString &id);
  bool HasInexactTransforms() const { return !m_inexactTransformIds.empty(); }
  void ClearInexactTransforms() { m_inexactTransformIds.clear(); }
  // The noted ids in order, joined by ", "; empty when none.
  CString InexactTransformList() const;

  // The values a use of a drawing by SVG's rules passes on to what it copies, as its nodes read
  // them: a paint (none for a gradient's, which is not passed) with the opacity it draws with,
  // and the stroke's width.
  struct UseValues {
    std::optional<CString> fill;
    double fillOpacity = 1;
    std::optional<CString> stroke;
    double strokeOpacity = 1;
    CString strokeWidth;
  };
  void NoteUseValues(const CSvgNodeUse *use, UseValues values) {
    m_useValues[use] = std::move(values);
  }
  // Null for a use not noted.
  const UseValues *GetUseValues(const CSvgNodeUse *use) const {
    const auto found = m_useValues.find(use);
    return found == m_useValues.end() ? nullptr : &found->second;
  }
  void ClearUseValues() { m_useValues.clear(); }

  // The style sheets of the drawing being read, gathered when its root is read; null outside.
  const ForeignStyleSheet *GetSheet() const { return m_sheet.get(); }
  void SetSheet(std::shared_ptr<ForeignStyleSheet> sheet) { m_sheet = std::move(sheet); }

  // The elements read from the root down to the last one, each with whether it or one above
  // it hides what it holds, so that an element's check of those above reads none of them
  // again. Whether the parent (an element's identity in the document being read) hides, the
  // entries below it dropped; none when it is not among them.
  std::optional<bool> HiddenAt(const void *parent);
  void NoteHiding(const void *element, bool hidden) { m_hiding.emplace_back(element, hidden); }
  void ClearHiding() { m_hiding.clear(); }

private:
  std::vector<std::pair<const void *, bool>> m_hiding;
  std::vector<GradientPaint> m_gradientPaints;
  std::vector<CSvgNodeUse *> m_uses;
  std::vector<CString> m_inexactTransformIds;
  std::shared_ptr<ForeignStyleSheet> m_sheet;
  std::unordered_map<const CSvgNodeUse *, UseValues> m_useValues;
};
