#pragma once
// A geometry that shows one string ("Text"). Its font-style slot points at its FontStyle child,
// filled by the document's binding; the node's operations leave it alone.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

class CX3D_FontStyle;

class QM_EXPORT CX3D_Text : public CX3D_X3DGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_TEXT; }

  CX3D_Text();
  CX3D_Text(const CX3D_Text &) = default;
  CX3D_Text &operator=(const CX3D_Text &) = default;
  ~CX3D_Text() override;

  // The base fields, flags and string; not the font-style slot.
  void Clone(CX3DNodeBase *source) override;
  // "string" as text.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // string when not empty.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  CString Get_string() const { return m_strString; }
  void Set_string(const char16_t *text) { m_strString = text; }
  CX3D_FontStyle *Get_fontStyle() const { return m_pFontStyle; }
  void Set_fontStyle(CX3D_FontStyle *node) { m_pFontStyle = node; }

private:
  CString m_strString;
  CX3D_FontStyle *m_pFontStyle = nullptr;
};
