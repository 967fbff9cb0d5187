/*
 * Stores a box's three edge lengths and its helper colour flag, and connects them to attribute
 * names. The spatial geometry base gets the first chance at each name, then the flag, the whole
 * size and the single components are tried in turn. Reading and writing share one lookup for the
 * components, so both address the same floats.
 */
#include "sdk/x3d/X3D_Box.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <algorithm>
#include <string_view>

CX3D_Box::CX3D_Box() {
  Set_pg_type(DEF_X3D_BOX);
  Set_pg_nodename(SharedText<u"Box">());
}

CX3D_Box::~CX3D_Box() = default;

void CX3D_Box::Set_size(float x, float y, float z) {
  m_size[0] = x;
  m_size[1] = y;
  m_size[2] = z;
}

// The name must not be null, since a string view is built from it; both callers check first. For
// "size_y" the result is the address of m_size[1], which GetAttribute hands out and SetAttribute
// writes through.
float *CX3D_Box::SizeComponent(const char16_t *name) {
  const std::u16string_view key(name);
  if (key == u"size_x")
    return &m_size[0];
  if (key == u"size_y")
    return &m_size[1];
  if (key == u"size_z")
    return &m_size[2];
  return nullptr;
}

void CX3D_Box::Clone(CX3DNodeBase *source) {
  CX3D_X3DSpatialGeometryNode::Clone(source);
  const auto *box = X3DNodeCast<CX3D_Box>(source);
  // Base fields are already copied at this point, so a source of another type changes only those.
  if (box == nullptr || box == this)
    return;
  m_bHasHelperColors = box->m_bHasHelperColors;
  std::copy_n(box->m_size, 3, m_size);
}

bool CX3D_Box::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DSpatialGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"hasHelperColors")
    DescribeValue(var, &m_bHasHelperColors);
  else if (key == u"size")
    DescribeX3DVector(var, m_size, 3);
  else if (float *component = SizeComponent(name))
    DescribeValue(var, component);
  else
    return RefuseX3DAttribute(var);
  // Reached only when one of the names matched and var was filled in.
  return true;
}

bool CX3D_Box::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DSpatialGeometryNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"hasHelperColors")
    m_bHasHelperColors = ReadX3DBoolean(value);
  else if (key == u"size")
    ParseVec3f(value, m_size);
  else if (float *component = SizeComponent(name))
    *component = ReadX3DNumber(value);
  else
    return false;
  return true;
}

void CX3D_Box::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DSpatialGeometryNode::SaveAttribute(file, indent);
  if (m_bHasHelperColors)
    WriteX3DAttribute(file, indent, u"hasHelperColors", u"true");
  // Written even at the default 2,2,2, unlike the flag above.
  WriteX3DAttribute(file, indent, u"size", X3DVectorText(m_size, 3));
}
