/*
 * Implements the four flags shared by the geometry nodes, and the constructors of the spatial and
 * composed bases. Each operation lets CX3DNodeBase act first and then deals with the flags. The
 * two derived bases override none of these operations, so a composed node is read, saved and
 * cloned without its coordinate and normal slots.
 */
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

CX3D_X3DGeometryNode::CX3D_X3DGeometryNode() {
  Set_pg_type(DEF_X3D_GEOMETRY_NODE);
  Set_pg_nodename(SharedText<u"X3DGeometryNode">());
}

CX3D_X3DGeometryNode::~CX3D_X3DGeometryNode() = default;

void CX3D_X3DGeometryNode::Clone(CX3DNodeBase *source) {
  CX3DNodeBase::Clone(source);
  const auto *geometry = X3DNodeCast<CX3D_X3DGeometryNode>(source);
  // Flags pass between different geometry types, since the cast asks only for the common base; a
  // source that is no geometry gives just the base fields.
  if (geometry == nullptr || geometry == this)
    return;
  m_bCcw = geometry->m_bCcw;
  m_bLit = geometry->m_bLit;
  m_bSolid = geometry->m_bSolid;
  m_bUseGeoCache = geometry->m_bUseGeoCache;
}

bool CX3D_X3DGeometryNode::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3DNodeBase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"ccw")
    DescribeValue(var, &m_bCcw);
  else if (key == u"lit")
    DescribeValue(var, &m_bLit);
  else if (key == u"solid")
    DescribeValue(var, &m_bSolid);
  else if (key == u"useGeoCache")
    DescribeValue(var, &m_bUseGeoCache);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_X3DGeometryNode::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3DNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // Names must match exactly, letter case included. The value is never rejected: text such as
  // "yes" or "0" sets the flag to false and the call returns true.
  if (key == u"ccw")
    m_bCcw = ReadX3DBoolean(value);
  else if (key == u"lit")
    m_bLit = ReadX3DBoolean(value);
  else if (key == u"solid")
    m_bSolid = ReadX3DBoolean(value);
  else if (key == u"useGeoCache")
    m_bUseGeoCache = ReadX3DBoolean(value);
  else
    return false;
  return true;
}

void CX3D_X3DGeometryNode::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3DNodeBase::SaveAttribute(file, indent);
  // Only false is written, because a new node starts with all four flags true and a missing line
  // therefore means true.
  if (!m_bCcw)
    WriteX3DAttribute(file, indent, u"ccw", u"false");
  if (!m_bLit)
    WriteX3DAttribute(file, indent, u"lit", u"false");
  if (!m_bSolid)
    WriteX3DAttribute(file, indent, u"solid", u"false");
  if (!m_bUseGeoCache)
    WriteX3DAttribute(file, indent, u"useGeoCache", u"false");
}

// The base constructor has already stored the geometry code and name; these calls replace them, so
// the most derived constructor decides what the node reports.
CX3D_X3DSpatialGeometryNode::CX3D_X3DSpatialGeometryNode() {
  Set_pg_type(DEF_X3D_SPATIAL_GEOMETRY_NODE);
  Set_pg_nodename(SharedText<u"X3DSpatialGeometryNode">());
}

CX3D_X3DSpatialGeometryNode::~CX3D_X3DSpatialGeometryNode() = default;

CX3D_X3DComposedGeometryNode::CX3D_X3DComposedGeometryNode() {
  Set_pg_type(DEF_X3D_COMPOSED_GEOMETRY_NODE);
  Set_pg_nodename(SharedText<u"X3DComposedGeometryNode">());
}

// Neither slot pointer is deleted here, so the nodes they point at must be owned elsewhere.
CX3D_X3DComposedGeometryNode::~CX3D_X3DComposedGeometryNode() = default;
