#pragma once
// The scene of a 3D page ("Scene"), under the root; its picking settings are kept, answered and
// saved as the page gives them.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGroupingNode.h"

class QM_EXPORT CX3D_Scene : public CX3D_X3DGroupingNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_SCENE; }

  CX3D_Scene();
  CX3D_Scene(const CX3D_Scene &) = default;
  CX3D_Scene &operator=(const CX3D_Scene &) = default;
  ~CX3D_Scene() override;

  void Clone(CX3DNodeBase *source) override;
  // "doPickPass" as bool, "pickMode" and "shadowObjectIdMapping" as texts.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // doPickPass only when false, pickMode unless "idBuf", shadowObjectIdMapping unless empty.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  bool Get_doPickPass() const { return m_bDoPickPass; }
  void Set_doPickPass(bool value) { m_bDoPickPass = value; }
  const char16_t *Get_pickMode() const { return m_strPickMode; }
  void Set_pickMode(const char16_t *text) { m_strPickMode = text; }
  const char16_t *Get_shadowObjectIdMapping() const { return m_strShadowObjectIdMapping; }
  void Set_shadowObjectIdMapping(const char16_t *text) { m_strShadowObjectIdMapping = text; }

private:
  bool m_bDoPickPass = true;
  CString m_strPickMode;
  CString m_strShadowObjectIdMapping;
};
