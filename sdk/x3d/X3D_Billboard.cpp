/*
 * Keeps a rotation axis on top of what the grouping base stores. Attribute calls go to the base
 * first and reach the axis only when the base does not know the name; cloning and saving also run
 * the base part before the axis.
 */
#include "sdk/x3d/X3D_Billboard.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// Must equal the initial value of m_axisOfRotation in the header. If they differed, an unsaved
// axis would come back as another value on loading.
constexpr float kAxisDefault[3] = {0.0f, 1.0f, 0.0f};

} // namespace

CX3D_Billboard::CX3D_Billboard() {
  Set_pg_type(DEF_X3D_BILLBOARD);
  Set_pg_nodename(SharedText<u"Billboard">());
}

CX3D_Billboard::~CX3D_Billboard() = default;

void CX3D_Billboard::Set_axisOfRotation(float x, float y, float z) {
  m_axisOfRotation[0] = x;
  m_axisOfRotation[1] = y;
  m_axisOfRotation[2] = z;
}

void CX3D_Billboard::Clone(CX3DNodeBase *source) {
  CX3D_X3DGroupingNode::Clone(source);
  const auto *billboard = X3DNodeCast<CX3D_Billboard>(source);
  // A source that is not a billboard still gives its base fields but leaves the axis alone.
  if (billboard != nullptr && billboard != this)
    std::copy_n(billboard->m_axisOfRotation, 3, m_axisOfRotation);
}

bool CX3D_Billboard::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DGroupingNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"axisOfRotation")
    return RefuseX3DAttribute(var);
  DescribeX3DVector(var, m_axisOfRotation, 3);
  return true;
}

bool CX3D_Billboard::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DGroupingNode::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"axisOfRotation")
    return false;
  // True reports that the name was known, not that the text held three numbers.
  ParseVec3f(value, m_axisOfRotation);
  return true;
}

void CX3D_Billboard::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DGroupingNode::SaveAttribute(file, indent);
  // An axis of 0,1,1 differs from the default and is written; 0,1,0 writes nothing.
  if (X3DVectorDiffers(m_axisOfRotation, kAxisDefault, 3))
    WriteX3DAttribute(file, indent, u"axisOfRotation", X3DVectorText(m_axisOfRotation, 3));
}
