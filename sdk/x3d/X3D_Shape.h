#pragma once
// A shape ("Shape") joins an appearance with one geometry. Both slots point at children of the
// shape, filled by the document's binding; the node's operations leave them alone.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DBoundedObject.h"

class CX3D_Appearance;

class QM_EXPORT CX3D_X3DShapeNode : public CX3D_X3DBoundedObject {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_SHAPE_NODE, DEF_X3D_SHAPE});
  }

  CX3D_X3DShapeNode();
  CX3D_X3DShapeNode(const CX3D_X3DShapeNode &) = default;
  CX3D_X3DShapeNode &operator=(const CX3D_X3DShapeNode &) = default;
  ~CX3D_X3DShapeNode() override;

  void Clone(CX3DNodeBase *source) override;
  // "isPickable" as bool.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // "isPickable" is true only for the exact text "true".
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // isPickable only when false.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  bool Get_isPickable() const { return m_bIsPickable; }
  void Set_isPickable(bool value) { m_bIsPickable = value; }
  CX3D_Appearance *Get_appearance() const { return m_pAppearance; }
  void Set_appearance(CX3D_Appearance *node) { m_pAppearance = node; }
  CX3DNodeBase *Get_geometry() const { return m_pGeometry; }
  void Set_geometry(CX3DNodeBase *node) { m_pGeometry = node; }

private:
  bool m_bIsPickable = true;
  CX3D_Appearance *m_pAppearance = nullptr;
  CX3DNodeBase *m_pGeometry = nullptr;
};

class QM_EXPORT CX3D_Shape : public CX3D_X3DShapeNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_SHAPE; }

  CX3D_Shape();
  CX3D_Shape(const CX3D_Shape &) = default;
  CX3D_Shape &operator=(const CX3D_Shape &) = default;
  ~CX3D_Shape() override;
};
