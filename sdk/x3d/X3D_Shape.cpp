/*
 * Adds the pickable flag to the bounded object's attributes, copying and saving. The attribute
 * overrides ask the base first and look at a name only when the base did not take it, while
 * cloning and saving do the base part and then add the flag. The concrete shape differs only in
 * its type code and node name.
 */
#include "sdk/x3d/X3D_Shape.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

CX3D_X3DShapeNode::CX3D_X3DShapeNode() {
  Set_pg_type(DEF_X3D_SHAPE_NODE);
  Set_pg_nodename(SharedText<u"X3DShapeNode">());
}

CX3D_X3DShapeNode::~CX3D_X3DShapeNode() = default;

void CX3D_X3DShapeNode::Clone(CX3DNodeBase *source) {
  CX3D_X3DBoundedObject::Clone(source);
  // A source of another node kind casts to null, and then only the base part is copied.
  if (const auto *shape = X3DNodeCast<CX3D_X3DShapeNode>(source))
    m_bIsPickable = shape->m_bIsPickable;
}

bool CX3D_X3DShapeNode::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DBoundedObject::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"isPickable")
    return RefuseX3DAttribute(var);
  DescribeValue(var, &m_bIsPickable);
  return true;
}

bool CX3D_X3DShapeNode::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DBoundedObject::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"isPickable")
    return false;
  m_bIsPickable = CString(value) == u"true";
  return true;
}

void CX3D_X3DShapeNode::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DBoundedObject::SaveAttribute(file, indent);
  // True is the initial value, so leaving it out loses nothing when the node is read into a new
  // shape.
  if (!m_bIsPickable)
    WriteX3DAttribute(file, indent, u"isPickable", u"false");
}

CX3D_Shape::CX3D_Shape() {
  // The base constructor has already stored its own code and name; these calls replace them.
  Set_pg_type(DEF_X3D_SHAPE);
  Set_pg_nodename(SharedText<u"Shape">());
}

CX3D_Shape::~CX3D_Shape() = default;
