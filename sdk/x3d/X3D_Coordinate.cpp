/*
 * Holds a point list twice, as the text it was given and as floats parsed from it. Set_point is
 * the one place that fills the floats, and both SetAttribute and Clone go through it, so the two
 * forms are renewed together.
 */
#include "sdk/x3d/X3D_Coordinate.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3DNumberList.h"

#include <string_view>

CX3D_Coordinate::CX3D_Coordinate() {
  Set_pg_type(DEF_X3D_COORDINATE);
  Set_pg_nodename(SharedText<u"Coordinate">());
}

CX3D_Coordinate::~CX3D_Coordinate() = default;

void CX3D_Coordinate::Set_point(const char16_t *text) {
  // Copied first: the text may be this node's own.
  m_strPoint = CString(text);
  // "1 2 3, 4 5 6, 7 8" reads as 8 numbers; 8 - 8 % 3 leaves 6, two whole points.
  m_vertices = ReadX3DFloatList(m_strPoint);
  // A final group of fewer than three numbers is no point.
  m_vertices.resize(m_vertices.size() - m_vertices.size() % 3);
  m_vertices.shrink_to_fit();
}

void CX3D_Coordinate::RemoveVertics() {
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  std::vector<float>().swap(m_vertices);
}

// Parses the source's text again instead of copying its floats, so the clone has its points even
// after the source released its own.
void CX3D_Coordinate::Clone(CX3DNodeBase *source) {
  CX3D_X3DCoordinateNode::Clone(source);
  const auto *coordinate = X3DNodeCast<CX3D_Coordinate>(source);
  if (coordinate != nullptr && coordinate != this)
    Set_point(coordinate->m_strPoint);
}

bool CX3D_Coordinate::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DCoordinateNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"point")
    return RefuseX3DAttribute(var);
  // Describes the text member, never the parsed floats.
  DescribeValue(var, &m_strPoint);
  return true;
}

bool CX3D_Coordinate::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DCoordinateNode::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"point")
    return false;
  Set_point(value);
  return true;
}

void CX3D_Coordinate::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DCoordinateNode::SaveAttribute(file, indent);
  // Written even when empty, as point="".
  WriteX3DAttribute(file, indent, u"point", m_strPoint);
}
