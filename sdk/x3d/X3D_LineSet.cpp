/*
 * Holds the vertex count of a line strip and answers for its coordinate child when an attribute is
 * asked for by name. A name goes to the base class first, is then compared with vertexCount, and
 * goes to the child last, so the line set's own names win over the child's.
 */
#include "sdk/x3d/X3D_LineSet.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

#include <string_view>

CX3D_LineSet::CX3D_LineSet() {
  Set_pg_type(DEF_X3D_LINESET);
  Set_pg_nodename(SharedText<u"LineSet">());
}

CX3D_LineSet::~CX3D_LineSet() = default;

CX3DNodeBase *CX3D_LineSet::Coordinate() const {
  // A bound node of any other type counts as no child, so no name is passed to it.
  if (m_pCoord == nullptr || m_pCoord->Get_pg_type() != DEF_X3D_COORDINATE)
    return nullptr;
  return m_pCoord;
}

void CX3D_LineSet::Clone(CX3DNodeBase *source) {
  CX3D_X3DGeometryNode::Clone(source);
  // The child pointer is not taken over, so a clone does not end up sharing the source's child.
  if (const auto *lines = X3DNodeCast<CX3D_LineSet>(source))
    m_nVertexCount = lines->m_nVertexCount;
}

bool CX3D_LineSet::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) == u"vertexCount") {
    DescribeValue(var, &m_nVertexCount);
    return true;
  }
  CX3DNodeBase *coordinate = Coordinate();
  return coordinate != nullptr ? coordinate->GetAttribute(name, var) : RefuseX3DAttribute(var);
}

bool CX3D_LineSet::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DGeometryNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  if (std::u16string_view(name) == u"vertexCount") {
    // A fraction is cut off, not rounded: "3.9" gives 3.
    m_nVertexCount = ReadX3DInteger(value);
    return true;
  }
  CX3DNodeBase *coordinate = Coordinate();
  // The child's own answer is passed back, so a name that nobody knows still gives false.
  return coordinate != nullptr && coordinate->SetAttribute(name, value);
}

void CX3D_LineSet::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DGeometryNode::SaveAttribute(file, indent);
  CString count;
  count.Format(u"%d", m_nVertexCount);
  WriteX3DAttribute(file, indent, u"vertexCount", count);
}
