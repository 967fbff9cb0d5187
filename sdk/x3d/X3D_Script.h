#pragma once
// A script of a 3D page ("script"): its "type" selects the engine ("text/lua" or
// "text/javascript"); its first child is the script text node holding the functions.
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

class QM_EXPORT CX3D_Script : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_SCRIPT; }

  CX3D_Script();
  CX3D_Script(const CX3D_Script &) = default;
  CX3D_Script &operator=(const CX3D_Script &) = default;
  ~CX3D_Script() override;

  // "type" as text after the base attributes.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // The base attributes, then "type"; any other name is refused.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The base lines, then "type" when it is not empty.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  const char16_t *Get_type() const { return m_strType; }
  void Set_type(const char16_t *text) { m_strType = text; }

private:
  CString m_strType;
};
