#pragma once
// A cylinder ("Cylinder") along the y axis: height, radius, which of its bottom, side and top
// are drawn, and how finely the renderer divides it (a float kept as given).
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <array>

class QM_EXPORT CX3D_Cylinder : public CX3D_X3DSpatialGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_CYLINDER; }

  CX3D_Cylinder();
  CX3D_Cylinder(const CX3D_Cylinder &) = default;
  CX3D_Cylinder &operator=(const CX3D_Cylinder &) = default;
  ~CX3D_Cylinder() override;

  void Clone(CX3DNodeBase *source) override;
  // Each attribute by address: the flags as bools, the numbers as floats.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // All 6 attributes, always, in table order.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  bool Get_bottom() const { return m_bBottom; }
  void Set_bottom(bool value) { m_bBottom = value; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value) { m_fHeight = value; }
  float Get_radius() const { return m_fRadius; }
  void Set_radius(float value) { m_fRadius = value; }
  bool Get_side() const { return m_bSide; }
  void Set_side(bool value) { m_bSide = value; }
  float Get_subdivision() const { return m_fSubdivision; }
  void Set_subdivision(float value) { m_fSubdivision = value; }
  bool Get_top() const { return m_bTop; }
  void Set_top(bool value) { m_bTop = value; }

private:
  // The attributes in save order, each bound to its member of this node.
  std::array<X3DField, 6> Fields();

  bool m_bBottom = true;
  float m_fHeight = 2.0f;
  float m_fRadius = 1.0f;
  bool m_bSide = true;
  float m_fSubdivision = 32.0f;
  bool m_bTop = true;
};
