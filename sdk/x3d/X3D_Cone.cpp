/*
 * Drives all of a cone's own attributes from a single table of names and member addresses.
 * Cloning, answering, setting and saving each run the spatial geometry base first and then pass
 * the table to a shared helper.
 */
#include "sdk/x3d/X3D_Cone.h"

#include "sdk/core/SharedText.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

CX3D_Cone::CX3D_Cone() {
  Set_pg_type(DEF_X3D_CONE);
  Set_pg_nodename(SharedText<u"Cone">());
}

CX3D_Cone::~CX3D_Cone() = default;

// Built afresh on each call because the pointers belong to this node. An attribute added here is
// at once cloned, answered, set and saved; the array size of 6 has to grow with it, here and in
// the header.
std::array<X3DField, 6> CX3D_Cone::Fields() {
  return {{
      X3DField{u"bottom", &m_bBottom, nullptr},
      X3DField{u"bottomRadius", nullptr, &m_fBottomRadius},
      X3DField{u"height", nullptr, &m_fHeight},
      X3DField{u"subdivision", nullptr, &m_fSubdivision},
      X3DField{u"top", &m_bTop, nullptr},
      X3DField{u"topRadius", nullptr, &m_fTopRadius},
  }};
}

void CX3D_Cone::Clone(CX3DNodeBase *source) {
  CX3D_X3DSpatialGeometryNode::Clone(source);
  auto *other = X3DNodeCast<CX3D_Cone>(source);
  // Two tables are needed, one bound to each node, and values are copied between entries at the
  // same position.
  if (other != nullptr && other != this)
    CopyX3DFields(Fields().data(), other->Fields().data(), Fields().size());
}

bool CX3D_Cone::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DSpatialGeometryNode::GetAttribute(name, var))
    return true;
  const auto fields = Fields();
  // The refusal runs only when neither the base nor the table knew the name.
  return DescribeX3DField(fields.data(), fields.size(), name, var) || RefuseX3DAttribute(var);
}

bool CX3D_Cone::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DSpatialGeometryNode::SetAttribute(name, value))
    return true;
  const auto fields = Fields();
  return SetX3DField(fields.data(), fields.size(), name, value);
}

void CX3D_Cone::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DSpatialGeometryNode::SaveAttribute(file, indent);
  const auto fields = Fields();
  SaveX3DFields(fields.data(), fields.size(), file, indent);
}
