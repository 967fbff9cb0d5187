#pragma once
// A group that places its children ("Transform"): translated by translation, rotated about x,
// then y, then z by the three angles of rotation (degrees), and scaled by scale. center and
// scaleOrientation are kept and saved but not applied in drawing. The single components
// (translation_x ...) are what the host's property rows write.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGroupingNode.h"

class QM_EXPORT CX3D_Transform : public CX3D_X3DTransformNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_TRANSFORM; }

  CX3D_Transform();
  CX3D_Transform(const CX3D_Transform &) = default;
  CX3D_Transform &operator=(const CX3D_Transform &) = default;
  ~CX3D_Transform() override;

  void Clone(CX3DNodeBase *source) override;
  // The five vectors and each component of center, rotation, scale and translation, as floats.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Each vector that differs from its value after construction; scaleOrientation always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float *Get_center() { return m_center; }
  void Set_center(float x, float y, float z);
  float *Get_rotation() { return m_rotation; }
  void Set_rotation(float x, float y, float z);
  float *Get_scale() { return m_scale; }
  void Set_scale(float x, float y, float z);
  float *Get_scaleOrientation() { return m_scaleOrientation; }
  void Set_scaleOrientation(float x, float y, float z, float angle);
  float *Get_translation() { return m_translation; }
  void Set_translation(float x, float y, float z);

private:
  // The vector a name addresses ("center" ... or their "_x", "_y", "_z" components), with the
  // component index (-1 for the whole vector); null for any other name.
  float *Vector(const char16_t *name, int &component);

  float m_center[3] = {0.0f, 0.0f, 0.0f};
  float m_rotation[3] = {0.0f, 0.0f, 0.0f};
  float m_scale[3] = {1.0f, 1.0f, 1.0f};
  float m_scaleOrientation[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  float m_translation[3] = {0.0f, 0.0f, 0.0f};
};
