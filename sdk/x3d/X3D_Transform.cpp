/*
 * Holds five small float vectors and maps attribute names onto them. Vector() does the name
 * matching for both reading and writing, so the two accept the same names for the four vectors of
 * three numbers; scaleOrientation has four and is handled before it. Values are written straight
 * into the members through the pointer Vector() returns. Saving leaves out a vector that equals
 * its value after construction, except scaleOrientation.
 */
#include "sdk/x3d/X3D_Transform.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// The values that saving leaves out. They must match the member initialisers in the class, since a
// reader gets an omitted vector from the constructor; changing one side alone would alter nodes on
// reload.
constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kOne[3] = {1.0f, 1.0f, 1.0f};

void SetVector(float *vector, float x, float y, float z) {
  vector[0] = x;
  vector[1] = y;
  vector[2] = z;
}

} // namespace

CX3D_Transform::CX3D_Transform() {
  Set_pg_type(DEF_X3D_TRANSFORM);
  Set_pg_nodename(SharedText<u"Transform">());
}

CX3D_Transform::~CX3D_Transform() = default;

void CX3D_Transform::Set_center(float x, float y, float z) {
  SetVector(m_center, x, y, z);
}

void CX3D_Transform::Set_rotation(float x, float y, float z) {
  SetVector(m_rotation, x, y, z);
}

void CX3D_Transform::Set_scale(float x, float y, float z) {
  SetVector(m_scale, x, y, z);
}

void CX3D_Transform::Set_scaleOrientation(float x, float y, float z, float angle) {
  SetVector(m_scaleOrientation, x, y, z);
  m_scaleOrientation[3] = angle;
}

void CX3D_Transform::Set_translation(float x, float y, float z) {
  SetVector(m_translation, x, y, z);
}

// The name must not be null. component is written only when a vector is found, so callers test the
// pointer before using it.
float *CX3D_Transform::Vector(const char16_t *name, int &component) {
  const std::u16string_view key(name);
  const std::pair<std::u16string_view, float *> vectors[] = {{u"center", m_center},
                                                             {u"rotation", m_rotation},
                                                             {u"scale", m_scale},
                                                             {u"translation", m_translation}};
  for (const auto &[base, vector] : vectors) {
    if (key == base) {
      component = -1;
      return vector;
    }
    // The exact length keeps longer names out: "scale_y" has 5 + 2 characters and passes, while
    // "scale_xy" and "scaleOrientation" do not. It also makes key[base.size()] a valid index.
    if (key.size() == base.size() + 2 && key.starts_with(base) && key[base.size()] == u'_') {
      const char16_t axis = key.back();
      if (axis >= u'x' && axis <= u'z') {
        // The letters x, y and z are consecutive, so the difference is the index: 'y' gives 1.
        component = axis - u'x';
        return vector;
      }
    }
  }
  return nullptr;
}

void CX3D_Transform::Clone(CX3DNodeBase *source) {
  CX3D_X3DTransformNode::Clone(source);
  const auto *transform = X3DNodeCast<CX3D_Transform>(source);
  if (transform == nullptr || transform == this)
    return;
  std::copy_n(transform->m_center, 3, m_center);
  std::copy_n(transform->m_rotation, 3, m_rotation);
  std::copy_n(transform->m_scale, 3, m_scale);
  std::copy_n(transform->m_scaleOrientation, 4, m_scaleOrientation);
  std::copy_n(transform->m_translation, 3, m_translation);
}

bool CX3D_Transform::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DTransformNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  // Vector() does not know this name, and its components have no names of their own, so
  // "scaleOrientation_x" is refused.
  if (std::u16string_view(name) == u"scaleOrientation") {
    DescribeX3DVector(var, m_scaleOrientation, 4);
    return true;
  }
  int component = -1;
  float *vector = Vector(name, component);
  if (vector == nullptr)
    return RefuseX3DAttribute(var);
  // A whole vector is described from its first float, a component from its own address, so the
  // answer always points into this node.
  if (component < 0)
    DescribeX3DVector(var, vector, 3);
  else
    DescribeValue(var, &vector[component]);
  return true;
}

bool CX3D_Transform::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DTransformNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  if (std::u16string_view(name) == u"scaleOrientation") {
    // The parser gets the member itself, so the result needs no copying back.
    ParseVec4f(value, m_scaleOrientation);
    return true;
  }
  int component = -1;
  float *vector = Vector(name, component);
  if (vector == nullptr)
    return false;
  if (component < 0)
    ParseVec3f(value, vector);
  else
    vector[component] = ReadX3DNumber(value);
  return true;
}

void CX3D_Transform::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DTransformNode::SaveAttribute(file, indent);
  // Each comparison covers three floats; the fourth entry of kZero is not used here.
  if (X3DVectorDiffers(m_center, kZero, 3))
    WriteX3DAttribute(file, indent, u"center", X3DVectorText(m_center, 3));
  if (X3DVectorDiffers(m_rotation, kZero, 3))
    WriteX3DAttribute(file, indent, u"rotation", X3DVectorText(m_rotation, 3));
  if (X3DVectorDiffers(m_scale, kOne, 3))
    WriteX3DAttribute(file, indent, u"scale", X3DVectorText(m_scale, 3));
  // Always written: its value after construction is no zero vector, so no value can be left
  // out for the reader to restore.
  WriteX3DAttribute(file, indent, u"scaleOrientation", X3DVectorText(m_scaleOrientation, 4));
  if (X3DVectorDiffers(m_translation, kZero, 3))
    WriteX3DAttribute(file, indent, u"translation", X3DVectorText(m_translation, 3));
}
