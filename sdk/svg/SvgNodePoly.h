#pragma once
// The "polyline" (type 15, with arrow heads) and "polygon" (type 16, with a fill and an
// optional inner text) elements: one class keeping the vertices as the "points" text. Both
// hold every attribute; the type decides what is saved.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgShapeFill.h"
#include "sdk/svg/SvgText.h"

class QM_EXPORT CSvgNodePoly : public CSvgNodeGbase,
                               public CSvgText,
                               public CSvgShapeFill,
                               public CSvgArrowAttributes {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_POLYLINE || code == DEF_NODE_POLYGON;
  }
  CSvgNodePoly();
  ~CSvgNodePoly() override;

  // Points, fill, opacity, pattern brush and arrow values (arrow flags cleared, fill flags
  // copied); the inner text only when the source uses it.
  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // A polygon writes points, fill and inner text, a polyline points and arrows; any other type
  // nothing of its own.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  const char16_t *Get_points() const { return m_strPoints.GetString(); }
  // The flag is not kept: the points have no present flag.
  void Set_points(const char16_t *text, bool) { m_strPoints = text; }

private:
  CString m_strPoints;
};
