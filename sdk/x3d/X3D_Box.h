#pragma once
// A box ("Box") of size x, y, z, centred on its origin.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

class QM_EXPORT CX3D_Box : public CX3D_X3DSpatialGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_BOX; }

  CX3D_Box();
  CX3D_Box(const CX3D_Box &) = default;
  CX3D_Box &operator=(const CX3D_Box &) = default;
  ~CX3D_Box() override;

  void Clone(CX3DNodeBase *source) override;
  // "hasHelperColors" as bool, "size" as three floats, "size_x", "_y", "_z" as floats.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // hasHelperColors only when true, size always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float *Get_size() { return m_size; }
  void Set_size(float x, float y, float z);
  bool Get_hasHelperColors() const { return m_bHasHelperColors; }
  void Set_hasHelperColors(bool value) { m_bHasHelperColors = value; }

private:
  // The size component a "size_x", "_y" or "_z" name addresses, else null.
  float *SizeComponent(const char16_t *name);

  bool m_bHasHelperColors = false;
  float m_size[3] = {2.0f, 2.0f, 2.0f};
};
