#pragma once
// The appearance of a shape ("Appearance"). Its material slot points at its Material child,
// filled by the document's binding; the node's operations leave it alone.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

class CX3D_Material;

class QM_EXPORT CX3D_Appearance : public CX3D_X3DAppearanceNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_APPEARANCE; }

  CX3D_Appearance();
  CX3D_Appearance(const CX3D_Appearance &) = default;
  CX3D_Appearance &operator=(const CX3D_Appearance &) = default;
  ~CX3D_Appearance() override;

  void Clone(CX3DNodeBase *source) override;
  // "alphaClipThreshold" as float, "sortKey" as int, "sortType" as text.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Each attribute that differs from its value after construction (1, 0, "auto").
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float Get_alphaClipThreshold() const { return m_fAlphaClipThreshold; }
  void Set_alphaClipThreshold(float value) { m_fAlphaClipThreshold = value; }
  int Get_sortKey() const { return m_nSortKey; }
  void Set_sortKey(int value) { m_nSortKey = value; }
  const char16_t *Get_sortType() const { return m_strSortType; }
  void Set_sortType(const char16_t *text) { m_strSortType = text; }
  CX3D_Material *Get_material() const { return m_pMaterial; }
  void Set_material(CX3D_Material *node) { m_pMaterial = node; }

private:
  float m_fAlphaClipThreshold = 1.0f;
  int m_nSortKey = 0;
  CString m_strSortType;
  CX3D_Material *m_pMaterial = nullptr;
};
