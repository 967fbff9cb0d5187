#pragma once
// A sphere ("Sphere") of a radius, divided by the renderer into vertical and horizontal steps
// (floats kept as given).
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

class QM_EXPORT CX3D_Sphere : public CX3D_X3DSpatialGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_SPHERE; }

  CX3D_Sphere();
  CX3D_Sphere(const CX3D_Sphere &) = default;
  CX3D_Sphere &operator=(const CX3D_Sphere &) = default;
  ~CX3D_Sphere() override;

  void Clone(CX3DNodeBase *source) override;
  // "radius" as float, "subdivision" as two floats.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // Also "subdivision_v" and "subdivision_h", one count each (not answered).
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // radius and subdivision always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float Get_radius() const { return m_fRadius; }
  void Set_radius(float value) { m_fRadius = value; }
  float *Get_subdivision() { return m_subdivision; }
  void Set_subdivision(float vertical, float horizontal);

private:
  float m_fRadius = 1.0f;
  float m_subdivision[2] = {24.0f, 24.0f};
};
