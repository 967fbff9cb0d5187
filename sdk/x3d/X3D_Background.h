#pragma once
// The background of a 3D page ("Background") with its bases: the bindable node (bind flag and
// description) and the background node, whose sky colour with its transparency as alpha is
// the colour the renderer clears the view with.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

class QM_EXPORT CX3D_X3DBindableNode : public CX3D_X3DChildNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_BINDABLE_NODE, DEF_X3D_BACKGROUND_NODE, DEF_X3D_BACKGROUND});
  }

  // Longest description; Set_description cuts longer texts.
  static constexpr int kMaxDescription = 2047;

  CX3D_X3DBindableNode();
  CX3D_X3DBindableNode(const CX3D_X3DBindableNode &) = default;
  CX3D_X3DBindableNode &operator=(const CX3D_X3DBindableNode &) = default;
  ~CX3D_X3DBindableNode() override;

  void Clone(CX3DNodeBase *source) override;
  // "bind" as bool, "description" as text.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // A description longer than kMaxDescription shows a message box and keeps the old text.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // bind and description always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  bool Get_bind() const { return m_bBind; }
  void Set_bind(bool value) { m_bBind = value; }
  const char16_t *Get_description() const { return m_strDescription; }
  void Set_description(const char16_t *text);

private:
  bool m_bBind = false;
  CString m_strDescription;
};

class QM_EXPORT CX3D_X3DBackgroundNode : public CX3D_X3DBindableNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_BACKGROUND_NODE, DEF_X3D_BACKGROUND});
  }

  CX3D_X3DBackgroundNode();
  CX3D_X3DBackgroundNode(const CX3D_X3DBackgroundNode &) = default;
  CX3D_X3DBackgroundNode &operator=(const CX3D_X3DBackgroundNode &) = default;
  ~CX3D_X3DBackgroundNode() override;

  void Clone(CX3DNodeBase *source) override;
  // "skyColor" as three floats, "skyColor_r", "_g", "_b" and "transparency" as floats.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // skyColor unless 0,0,0, then transparency always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float *Get_skyColor() { return m_skyColor; }
  void Set_skyColor(float r, float g, float b);
  float Get_transparency() const { return m_fTransparency; }
  void Set_transparency(float value) { m_fTransparency = value; }

private:
  // The sky colour component a "skyColor_r", "_g" or "_b" name addresses, else null.
  float *SkyComponent(const char16_t *name);

  float m_skyColor[3] = {0.0f, 0.0f, 0.0f};
  float m_fTransparency = 0.0f;
};

class QM_EXPORT CX3D_Background : public CX3D_X3DBackgroundNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_BACKGROUND; }

  CX3D_Background();
  CX3D_Background(const CX3D_Background &) = default;
  CX3D_Background &operator=(const CX3D_Background &) = default;
  ~CX3D_Background() override;
};
