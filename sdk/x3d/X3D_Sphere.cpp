/*
 * Gives the sphere its radius and a pair of subdivision steps on top of the spatial geometry base.
 * Attribute calls go to the base first, and only names it does not take are compared here. Index 0
 * of the pair is vertical and index 1 horizontal throughout.
 */
#include "sdk/x3d/X3D_Sphere.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <algorithm>
#include <string_view>

CX3D_Sphere::CX3D_Sphere() {
  Set_pg_type(DEF_X3D_SPHERE);
  Set_pg_nodename(SharedText<u"Sphere">());
}

CX3D_Sphere::~CX3D_Sphere() = default;

void CX3D_Sphere::Set_subdivision(float vertical, float horizontal) {
  m_subdivision[0] = vertical;
  m_subdivision[1] = horizontal;
}

void CX3D_Sphere::Clone(CX3DNodeBase *source) {
  CX3D_X3DSpatialGeometryNode::Clone(source);
  const auto *sphere = X3DNodeCast<CX3D_Sphere>(source);
  // Cloning a node onto itself stops here, because std::copy_n does not allow a destination that
  // begins inside its source range.
  if (sphere == nullptr || sphere == this)
    return;
  m_fRadius = sphere->m_fRadius;
  std::copy_n(sphere->m_subdivision, 2, m_subdivision);
}

bool CX3D_Sphere::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DSpatialGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"radius")
    DescribeValue(var, &m_fRadius);
  else if (key == u"subdivision")
    DescribeX3DVector(var, m_subdivision, 2);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_Sphere::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DSpatialGeometryNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  // The two single-step names change one half of the pair: "subdivision_v" set to 12 on a new
  // sphere gives 12 and 24. GetAttribute does not know these names, so a caller reads the result
  // through "subdivision".
  const std::u16string_view key(name);
  if (key == u"radius")
    m_fRadius = ReadX3DNumber(value);
  else if (key == u"subdivision")
    ParseVec2f(value, m_subdivision);
  else if (key == u"subdivision_v")
    m_subdivision[0] = ReadX3DNumber(value);
  else if (key == u"subdivision_h")
    m_subdivision[1] = ReadX3DNumber(value);
  else
    return false;
  return true;
}

void CX3D_Sphere::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DSpatialGeometryNode::SaveAttribute(file, indent);
  // Both lines are written even at their defaults, 1 and 24 by 24.
  WriteX3DAttribute(file, indent, u"radius", X3DNumberText(m_fRadius));
  WriteX3DAttribute(file, indent, u"subdivision", X3DVectorText(m_subdivision, 2));
}
