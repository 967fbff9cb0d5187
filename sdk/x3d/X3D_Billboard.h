#pragma once
// A group that faces the viewer ("Billboard"); its axis is kept, answered and saved, the
// renderer does not use it.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGroupingNode.h"

class QM_EXPORT CX3D_Billboard : public CX3D_X3DGroupingNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_BILLBOARD; }

  CX3D_Billboard();
  CX3D_Billboard(const CX3D_Billboard &) = default;
  CX3D_Billboard &operator=(const CX3D_Billboard &) = default;
  ~CX3D_Billboard() override;

  void Clone(CX3DNodeBase *source) override;
  // "axisOfRotation" as three floats.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // axisOfRotation unless 0,1,0.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float *Get_axisOfRotation() { return m_axisOfRotation; }
  void Set_axisOfRotation(float x, float y, float z);

private:
  float m_axisOfRotation[3] = {0.0f, 1.0f, 0.0f};
};
