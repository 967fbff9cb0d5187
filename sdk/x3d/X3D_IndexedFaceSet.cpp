/*
 * Keeps the two index lists of a face set, each as the text it was given and as an array parsed
 * from that text. Attribute writes and clones go through the two setters, so text and array are
 * rebuilt together, while attribute reads and the save use the text alone. A name is offered to
 * the base class first and compared here only when the base does not take it.
 */
#include "sdk/x3d/X3D_IndexedFaceSet.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3DNumberList.h"

#include <string_view>

CX3D_IndexedFaceSet::CX3D_IndexedFaceSet() {
  Set_pg_type(DEF_X3D_INDEXED_FACESET);
  Set_pg_nodename(SharedText<u"IndexedFaceSet">());
}

CX3D_IndexedFaceSet::~CX3D_IndexedFaceSet() = default;

void CX3D_IndexedFaceSet::Set_coordIndex(const char16_t *text) {
  m_strCoordIndex = CString(text);
  // The reader is handed kFaceEnd to store for -1, so "0 1 2 -1" gives 0, 1, 2, 999999999.
  m_coordIndices = ReadX3DIndexList(m_strCoordIndex, kFaceEnd);
}

void CX3D_IndexedFaceSet::Set_normalIndex(const char16_t *text) {
  m_strNormalIndex = CString(text);
  m_normalIndices = ReadX3DIndexList(m_strNormalIndex, kFaceEnd);
}

void CX3D_IndexedFaceSet::RemoveCoordIndices() {
  // Swapping with an empty temporary gives the memory back, which clear() would not do. The text
  // is still saved, and the array stays empty until the text is set again.
  std::vector<std::uint32_t>().swap(m_coordIndices);
}

void CX3D_IndexedFaceSet::RemoveNoramlIndices() {
  std::vector<std::uint32_t>().swap(m_normalIndices);
}

void CX3D_IndexedFaceSet::Clone(CX3DNodeBase *source) {
  CX3D_X3DComposedGeometryNode::Clone(source);
  const auto *faces = X3DNodeCast<CX3D_IndexedFaceSet>(source);
  // A source of another type has given its base fields by now and has no index texts to offer.
  if (faces == nullptr || faces == this)
    return;
  // Parsing the texts again gives this node arrays of its own, filled even when the source has
  // released its arrays.
  Set_coordIndex(faces->m_strCoordIndex);
  Set_normalIndex(faces->m_strNormalIndex);
}

bool CX3D_IndexedFaceSet::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DComposedGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"coordIndex")
    DescribeValue(var, &m_strCoordIndex);
  else if (key == u"normalIndex")
    DescribeValue(var, &m_strNormalIndex);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_IndexedFaceSet::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DComposedGeometryNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"coordIndex")
    Set_coordIndex(value);
  else if (key == u"normalIndex")
    Set_normalIndex(value);
  else
    return false;
  return true;
}

void CX3D_IndexedFaceSet::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DComposedGeometryNode::SaveAttribute(file, indent);
  if (!m_strCoordIndex.IsEmpty())
    WriteX3DAttribute(file, indent, u"coordIndex", m_strCoordIndex);
  if (!m_strNormalIndex.IsEmpty())
    WriteX3DAttribute(file, indent, u"normalIndex", m_strNormalIndex);
}
