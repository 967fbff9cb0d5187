#include "sdk/x3d/X3D_Material.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The floats of a colour text; a text the colour parser cannot read whole leaves them.
void ReadColourText(const CString &text, float *floats) {
  unsigned char bytes[3] = {0, 0, 0};
  if (!ReadX3DColorBytes(text, bytes))
    return;
  for (int i = 0; i < 3; ++i)
    floats[i] = bytes[i] / 255.0f;
}

// The text of a colour that materials start with, shared by all of them; empty for another
// colour. The rewrite that follows makes the right text should this one not fit.
const CString &StartText(float r, float g, float b) {
  if (r == 0.8f && g == 0.8f && b == 0.8f)
    return SharedText<u"rgb(204,204,204)">();
  if (r == 0.0f && g == 0.0f && b == 0.0f)
    return SharedText<u"rgb(0,0,0)">();
  static const CString none;
  return none;
}

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

bool StartsWithRgbFunction(std::u16string_view text) {
  constexpr std::u16string_view kFunction = u"rgb(";
  return text.size() >= kFunction.size() &&
         std::equal(kFunction.begin(), kFunction.end(), text.begin(),
                    [](char16_t lower, char16_t c) {
                      return c == lower || (lower != u'(' && c == lower - (u'a' - u'A'));
                    });
}

// Reads a colour value, ASCII or lower-cased, as three numbers (when a blank, or a comma outside
// "rgb(", follows its first character) or as a colour text. Lower-casing ASCII moves no blank
// or comma and the number reader ignores the case of letters, so only a colour text is lowered.
void ReadColourValue(std::u16string_view value, float *floats) {
  const std::size_t first = value.find_first_not_of(u' ');
  const std::u16string_view trimmed =
      first == std::u16string_view::npos
          ? std::u16string_view()
          : value.substr(first, value.find_last_not_of(u' ') - first + 1);
  const std::size_t blank = trimmed.find(u' ');
  const std::size_t comma = trimmed.find(u',');
  const bool numbers =
      (blank != std::u16string_view::npos && blank > 0) ||
      (comma != std::u16string_view::npos && comma > 0 && !StartsWithRgbFunction(trimmed));
  if (numbers)
    ParseVec3f(trimmed, floats);
  else
    ReadColourText(CString(trimmed).MakeLower(), floats);
}

} // namespace

CX3D_X3DMaterialNode::Colour::Colour(float r, float g, float b)
    : floats{r, g, b}, text(StartText(r, g, b)) {
  RewriteText();
  textRead = text;
}

float *CX3D_X3DMaterialNode::Colour::Get() {
  if (text != textRead) {
    textRead = text;
    ReadColourText(textRead, floats);
  }
  return floats;
}

void CX3D_X3DMaterialNode::Colour::SetFloats(float r, float g, float b) {
  floats[0] = r;
  floats[1] = g;
  floats[2] = b;
}

void CX3D_X3DMaterialNode::Colour::SetValue(std::u16string_view value) {
  if (IsAscii(value))
    ReadColourValue(value, floats);
  else
    ReadColourValue(CString(value).MakeLower().View(), floats);
  // The text read last stays, so the next getter re-derives the floats from the new text.
  RewriteText();
}

void CX3D_X3DMaterialNode::Colour::RewriteText() {
  // The nearest step of 1/255: a colour read back from its saved floats gives the same text.
  const auto step = [](float value) { return TruncateX3DCount(std::round(double(value) * 255.0)); };
  // Written digit by digit: every colour of every material read passes here.
  char narrow[48] = "rgb(";
  char *end = narrow + 4;
  for (int i = 0; i < 3; ++i) {
    if (i > 0)
      *end++ = ',';
    end = std::to_chars(end, narrow + sizeof narrow, step(floats[i])).ptr;
  }
  *end++ = ')';
  // A colour given the text it holds keeps that text, still shared with the one read last.
  const std::u16string_view held = text.View();
  if (std::equal(narrow, end, held.begin(), held.end()))
    return;
  char16_t *chars = text.GetBufferSetLength(static_cast<int>(end - narrow));
  std::copy(narrow, end, chars);
}

CX3D_X3DMaterialNode::CX3D_X3DMaterialNode() {
  Set_pg_type(DEF_X3D_MATERIAL_NODE);
  Set_pg_nodename(SharedText<u"X3DMaterialNode">());
}

CX3D_X3DMaterialNode::~CX3D_X3DMaterialNode() = default;

CX3D_X3DMaterialNode::Colour *CX3D_X3DMaterialNode::ColourOf(const char16_t *name) {
  const std::u16string_view key(name);
  if (key == u"diffuseColor")
    return &m_diffuse;
  if (key == u"emissiveColor")
    return &m_emissive;
  if (key == u"specularColor")
    return &m_specular;
  return nullptr;
}

void CX3D_X3DMaterialNode::Clone(CX3DNodeBase *source) {
  CX3D_X3DAppearanceChildNode::Clone(source);
  auto *material = X3DNodeCast<CX3D_X3DMaterialNode>(source);
  if (material == nullptr || material == this)
    return;
  m_fAmbientIntensity = material->m_fAmbientIntensity;
  m_fShininess = material->m_fShininess;
  m_fTransparency = material->m_fTransparency;
  for (auto [target, from] :
       {std::pair{&m_diffuse, &material->m_diffuse}, std::pair{&m_emissive, &material->m_emissive},
        std::pair{&m_specular, &material->m_specular}}) {
    std::copy_n(from->Get(), 3, target->floats);
    target->text = from->text;
    target->textRead = from->textRead;
  }
}

bool CX3D_X3DMaterialNode::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DAppearanceChildNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"ambientIntensity")
    DescribeValue(var, &m_fAmbientIntensity);
  else if (key == u"shininess")
    DescribeValue(var, &m_fShininess);
  else if (key == u"transparency")
    DescribeValue(var, &m_fTransparency);
  else if (Colour *colour = ColourOf(name))
    DescribeValue(var, &colour->text);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_X3DMaterialNode::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DAppearanceChildNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  // Numbers are read as given (the number reader ignores case); only a colour text is lowered.
  const std::u16string_view key(name);
  if (key == u"ambientIntensity")
    m_fAmbientIntensity = ReadX3DNumber(value);
  else if (key == u"shininess")
    m_fShininess = ReadX3DNumber(value);
  else if (key == u"transparency")
    m_fTransparency = ReadX3DNumber(value);
  else if (Colour *colour = ColourOf(name))
    colour->SetValue(value != nullptr ? value : u"");
  else
    return false;
  return true;
}

void CX3D_X3DMaterialNode::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DAppearanceChildNode::SaveAttribute(file, indent);
  WriteX3DAttribute(file, indent, u"ambientIntensity", X3DNumberText(m_fAmbientIntensity));
  WriteX3DAttribute(file, indent, u"shininess", X3DNumberText(m_fShininess));
  if (m_fTransparency != 1.0f)
    WriteX3DAttribute(file, indent, u"transparency", X3DNumberText(m_fTransparency));
  WriteX3DAttribute(file, indent, u"diffuseColor", X3DVectorText(Get_diffuseColor(), 3));
  WriteX3DAttribute(file, indent, u"emissiveColor", X3DVectorText(Get_emissiveColor(), 3));
  WriteX3DAttribute(file, indent, u"specularColor", X3DVectorText(Get_specularColor(), 3));
}

CX3D_Material::CX3D_Material() {
  Set_pg_type(DEF_X3D_MATERIAL);
  Set_pg_nodename(SharedText<u"Material">());
}

CX3D_Material::~CX3D_Material() = default;
