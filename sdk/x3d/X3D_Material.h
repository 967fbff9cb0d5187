#pragma once
// The material of an appearance ("Material"). Each colour is kept twice: as three floats, which
// the renderer and the save read, and as an "rgb(r,g,b)" text whose address the attribute
// answer hands out, so scripts read and write the colour as a string. A colour getter
// re-derives the floats from the text whenever the text changed since it was last read.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

#include <string_view>

class QM_EXPORT CX3D_X3DMaterialNode : public CX3D_X3DAppearanceChildNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_MATERIAL_NODE, DEF_X3D_MATERIAL});
  }

  CX3D_X3DMaterialNode();
  CX3D_X3DMaterialNode(const CX3D_X3DMaterialNode &) = default;
  CX3D_X3DMaterialNode &operator=(const CX3D_X3DMaterialNode &) = default;
  ~CX3D_X3DMaterialNode() override;

  // The three numbers and the colours as the source's getters answer them, with their texts.
  void Clone(CX3DNodeBase *source) override;
  // The numbers as floats; each colour as its text object.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // Values are lower-cased first. A colour is three numbers (when a blank, or a comma outside
  // "rgb(", follows the first character) or a colour text; its text is then rewritten from
  // the floats.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // ambientIntensity, shininess, transparency (unless 1) and the three colours as floats.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float Get_ambientIntensity() const { return m_fAmbientIntensity; }
  void Set_ambientIntensity(float value) { m_fAmbientIntensity = value; }
  float Get_shininess() const { return m_fShininess; }
  void Set_shininess(float value) { m_fShininess = value; }
  float Get_transparency() const { return m_fTransparency; }
  void Set_transparency(float value) { m_fTransparency = value; }
  // The three floats, re-derived from the colour's text when that changed since last read.
  float *Get_diffuseColor() { return m_diffuse.Get(); }
  float *Get_emissiveColor() { return m_emissive.Get(); }
  float *Get_specularColor() { return m_specular.Get(); }
  // Write the floats only; the colour's text stays as it is.
  void Set_diffuseColor(float r, float g, float b) { m_diffuse.SetFloats(r, g, b); }
  void Set_emissiveColor(float r, float g, float b) { m_emissive.SetFloats(r, g, b); }
  void Set_specularColor(float r, float g, float b) { m_specular.SetFloats(r, g, b); }

private:
  struct Colour {
    Colour(float r, float g, float b);
    float *Get();
    void SetFloats(float r, float g, float b);
    // Reads the value as numbers or as a colour text, then rewrites the text.
    void SetValue(std::u16string_view value);
    void RewriteText();

    float floats[3];
    CString text;
    CString textRead;
  };

  Colour *ColourOf(const char16_t *name);

  float m_fAmbientIntensity = 0.2f;
  Colour m_diffuse{0.8f, 0.8f, 0.8f};
  Colour m_emissive{0.0f, 0.0f, 0.0f};
  float m_fShininess = 0.2f;
  Colour m_specular{0.0f, 0.0f, 0.0f};
  float m_fTransparency = 1.0f;
};

class QM_EXPORT CX3D_Material : public CX3D_X3DMaterialNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_MATERIAL; }

  CX3D_Material();
  CX3D_Material(const CX3D_Material &) = default;
  CX3D_Material &operator=(const CX3D_Material &) = default;
  ~CX3D_Material() override;
};
