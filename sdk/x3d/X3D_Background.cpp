/*
 * Implements the background node as a chain of three classes, where each level adds its own part
 * and leaves the rest to its base. Cloning, reading, setting and saving call the base first; the
 * two attribute calls stop as soon as the base has handled the name. The last class adds only its
 * id and element name and inherits the other behaviour. Because the base saves first, bind and
 * description come before skyColor and transparency.
 */
#include "sdk/x3d/X3D_Background.h"

#include "sdk/core/Notice.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// The sky colour of a new node. Saving compares with it, so it must match the initial value of
// m_skyColor.
constexpr float kBlack[3] = {0.0f, 0.0f, 0.0f};

} // namespace

CX3D_X3DBindableNode::CX3D_X3DBindableNode() {
  // Base constructors run first, so each derived constructor overwrites the id: a CX3D_Background
  // passes through 18 and 19 and ends with 20.
  Set_pg_type(DEF_X3D_BINDABLE_NODE);
  Set_pg_nodename(SharedText<u"X3DBindableNode">());
}

CX3D_X3DBindableNode::~CX3D_X3DBindableNode() = default;

void CX3D_X3DBindableNode::Set_description(const char16_t *text) {
  const CString value(text);
  // A text of length 2048 keeps its first 2047 characters; one of 2047 is stored whole.
  m_strDescription = value.GetLength() > kMaxDescription ? value.Left(kMaxDescription) : value;
}

void CX3D_X3DBindableNode::Clone(CX3DNodeBase *source) {
  CX3D_X3DChildNode::Clone(source);
  const auto *bindable = X3DNodeCast<CX3D_X3DBindableNode>(source);
  // Matches by type code, and the codes include the background classes, so a background source
  // also hands over its bind flag and description.
  if (bindable == nullptr || bindable == this)
    return;
  m_bBind = bindable->m_bBind;
  m_strDescription = bindable->m_strDescription;
}

bool CX3D_X3DBindableNode::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DChildNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"bind")
    DescribeValue(var, &m_bBind);
  else if (key == u"description")
    DescribeValue(var, &m_strDescription);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_X3DBindableNode::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DChildNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"bind") {
    m_bBind = ReadX3DBoolean(value);
  } else if (key == u"description") {
    const CString text(value);
    // Too long a text is refused whole here, unlike in Set_description, which cuts it. The call
    // still returns true, since the name was recognised, so a derived class does not go on to try
    // the name itself.
    if (text.GetLength() > kMaxDescription)
      ShowNotice(u"x3d bindablenode description too long.");
    else
      m_strDescription = text;
  } else {
    return false;
  }
  return true;
}

void CX3D_X3DBindableNode::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DChildNode::SaveAttribute(file, indent);
  WriteX3DAttribute(file, indent, u"bind", X3DBooleanText(m_bBind));
  WriteX3DAttribute(file, indent, u"description", m_strDescription);
}

CX3D_X3DBackgroundNode::CX3D_X3DBackgroundNode() {
  Set_pg_type(DEF_X3D_BACKGROUND_NODE);
  Set_pg_nodename(SharedText<u"X3DBackgroundNode">());
}

CX3D_X3DBackgroundNode::~CX3D_X3DBackgroundNode() = default;

void CX3D_X3DBackgroundNode::Set_skyColor(float r, float g, float b) {
  m_skyColor[0] = r;
  m_skyColor[1] = g;
  m_skyColor[2] = b;
}

// Returns the address of the component itself, so one lookup serves both reading and writing. The
// name must not be null, because a string_view can't be built from a null pointer; both callers
// check that first.
float *CX3D_X3DBackgroundNode::SkyComponent(const char16_t *name) {
  const std::u16string_view key(name);
  if (key == u"skyColor_r")
    return &m_skyColor[0];
  if (key == u"skyColor_g")
    return &m_skyColor[1];
  if (key == u"skyColor_b")
    return &m_skyColor[2];
  return nullptr;
}

void CX3D_X3DBackgroundNode::Clone(CX3DNodeBase *source) {
  CX3D_X3DBindableNode::Clone(source);
  const auto *background = X3DNodeCast<CX3D_X3DBackgroundNode>(source);
  // A source that is a bindable node but no background has already given its bind flag and
  // description through the base call, and gives nothing more.
  if (background == nullptr || background == this)
    return;
  std::copy_n(background->m_skyColor, 3, m_skyColor);
  m_fTransparency = background->m_fTransparency;
}

bool CX3D_X3DBackgroundNode::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DBindableNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"skyColor")
    DescribeX3DVector(var, m_skyColor, 3);
  else if (key == u"transparency")
    DescribeValue(var, &m_fTransparency);
  else if (float *component = SkyComponent(name))
    DescribeValue(var, component);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_X3DBackgroundNode::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DBindableNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  // "skyColor" takes the whole vector, while "skyColor_g" with "0.5" changes only m_skyColor[1].
  const std::u16string_view key(name);
  if (key == u"skyColor")
    ParseVec3f(value, m_skyColor);
  else if (key == u"transparency")
    m_fTransparency = ReadX3DNumber(value);
  else if (float *component = SkyComponent(name))
    *component = ReadX3DNumber(value);
  else
    return false;
  return true;
}

void CX3D_X3DBackgroundNode::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DBindableNode::SaveAttribute(file, indent);
  // One component away from 0 is enough to write all three.
  if (X3DVectorDiffers(m_skyColor, kBlack, 3))
    WriteX3DAttribute(file, indent, u"skyColor", X3DVectorText(m_skyColor, 3));
  WriteX3DAttribute(file, indent, u"transparency", X3DNumberText(m_fTransparency));
}

CX3D_Background::CX3D_Background() {
  Set_pg_type(DEF_X3D_BACKGROUND);
  Set_pg_nodename(SharedText<u"Background">());
}

CX3D_Background::~CX3D_Background() = default;
