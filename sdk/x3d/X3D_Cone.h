#pragma once
// A cone ("Cone") along the y axis: bottom and top radius, height, and how finely the renderer
// divides it (a float kept as given).
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <array>

class QM_EXPORT CX3D_Cone : public CX3D_X3DSpatialGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_CONE; }

  CX3D_Cone();
  CX3D_Cone(const CX3D_Cone &) = default;
  CX3D_Cone &operator=(const CX3D_Cone &) = default;
  ~CX3D_Cone() override;

  void Clone(CX3DNodeBase *source) override;
  // Each attribute by address: the flags as bools, the numbers as floats.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // All 6 attributes, always, in table order.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  bool Get_bottom() const { return m_bBottom; }
  void Set_bottom(bool value) { m_bBottom = value; }
  float Get_bottomRadius() const { return m_fBottomRadius; }
  void Set_bottomRadius(float value) { m_fBottomRadius = value; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value) { m_fHeight = value; }
  float Get_subdivision() const { return m_fSubdivision; }
  void Set_subdivision(float value) { m_fSubdivision = value; }
  bool Get_top() const { return m_bTop; }
  void Set_top(bool value) { m_bTop = value; }
  float Get_topRadius() const { return m_fTopRadius; }
  void Set_topRadius(float value) { m_fTopRadius = value; }

private:
  // The attributes in save order, each bound to its member of this node.
  std::array<X3DField, 6> Fields();

  bool m_bBottom = true;
  float m_fBottomRadius = 1.0f;
  float m_fHeight = 2.0f;
  float m_fSubdivision = 32.0f;
  bool m_bTop = true;
  float m_fTopRadius = 0.0f;
};
