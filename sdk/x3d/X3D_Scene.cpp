/*
 * Keeps three picking and shadow settings on top of the grouping node's attributes. Reading and
 * setting try the base class first, then match the exact name; saving writes the base lines first
 * and leaves out settings that still have their default. The values are stored and returned here
 * without being acted on.
 */
#include "sdk/x3d/X3D_Scene.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

// The default pick mode has to match the literal compared in SaveAttribute, otherwise an untouched
// scene would save a pickMode line.
CX3D_Scene::CX3D_Scene() : m_strPickMode(u"idBuf") {
  Set_pg_type(DEF_X3D_SCENE);
  Set_pg_nodename(SharedText<u"Scene">());
}

CX3D_Scene::~CX3D_Scene() = default;

void CX3D_Scene::Clone(CX3DNodeBase *source) {
  CX3D_X3DGroupingNode::Clone(source);
  const auto *scene = X3DNodeCast<CX3D_Scene>(source);
  if (scene == nullptr || scene == this)
    return;
  // The base Clone does not know these members, so a new setting has to be added here too or
  // clones lose it.
  m_bDoPickPass = scene->m_bDoPickPass;
  m_strPickMode = scene->m_strPickMode;
  m_strShadowObjectIdMapping = scene->m_strShadowObjectIdMapping;
}

bool CX3D_Scene::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DGroupingNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"doPickPass")
    DescribeValue(var, &m_bDoPickPass);
  else if (key == u"pickMode")
    DescribeValue(var, &m_strPickMode);
  else if (key == u"shadowObjectIdMapping")
    DescribeValue(var, &m_strShadowObjectIdMapping);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_Scene::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DGroupingNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"doPickPass")
    m_bDoPickPass = ReadX3DBoolean(value);
  else if (key == u"pickMode")
    m_strPickMode = value;
  else if (key == u"shadowObjectIdMapping")
    m_strShadowObjectIdMapping = value;
  else
    return false;
  return true;
}

void CX3D_Scene::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DGroupingNode::SaveAttribute(file, indent);
  // True is the default, so the only value ever written is "false".
  if (!m_bDoPickPass)
    WriteX3DAttribute(file, indent, u"doPickPass", u"false");
  // An empty mode differs from the default, so it is saved as an empty attribute and survives a
  // reload.
  if (m_strPickMode != u"idBuf")
    WriteX3DAttribute(file, indent, u"pickMode", m_strPickMode);
  if (!m_strShadowObjectIdMapping.IsEmpty())
    WriteX3DAttribute(file, indent, u"shadowObjectIdMapping", m_strShadowObjectIdMapping);
}
