#pragma once
// The font of a text ("FontStyle"), a child of the text's element. The texts are kept as given;
// the renderer knows the styles "BOLD", "ITALIC" and "BOLDITALIC" and draws any other plain.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

class QM_EXPORT CX3D_FontStyle : public CX3D_X3DFontStyleNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_FONT_STYLE; }

  CX3D_FontStyle();
  CX3D_FontStyle(const CX3D_FontStyle &) = default;
  CX3D_FontStyle &operator=(const CX3D_FontStyle &) = default;
  ~CX3D_FontStyle() override;

  void Clone(CX3DNodeBase *source) override;
  // "family", "style", "justify" as texts, "size" as float, "horizontal" as bool.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // family, style and justify when not empty, size always, horizontal only when false.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  const char16_t *Get_family() const { return m_strFamily; }
  void Set_family(const char16_t *text) { m_strFamily = text; }
  float Get_size() const { return m_fSize; }
  void Set_size(float size) { m_fSize = size; }
  const char16_t *Get_style() const { return m_strStyle; }
  void Set_style(const char16_t *text) { m_strStyle = text; }
  const char16_t *Get_justify() const { return m_strJustify; }
  void Set_justify(const char16_t *text) { m_strJustify = text; }
  bool Get_horizontal() const { return m_bHorizontal; }
  void Set_horizontal(bool value) { m_bHorizontal = value; }

private:
  CString m_strFamily;
  float m_fSize = 10.0f;
  CString m_strStyle;
  CString m_strJustify;
  bool m_bHorizontal = true;
};
