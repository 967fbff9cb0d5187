/*
 * Adds the bounding box and the render flag to the child node. Reading and setting an attribute
 * ask the base class first and look at the names known here only when it declines. Cloning and
 * saving also run the base step first, then handle the three fields of this class.
 */
#include "sdk/x3d/X3D_X3DBoundedObject.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// These two must equal the member initialisers in the header: SaveAttribute compares against them,
// so a mismatch would make an untouched node write lines.
constexpr float kCenterDefault[3] = {0.0f, 0.0f, 0.0f};
constexpr float kSizeDefault[3] = {-1.0f, -1.0f, -1.0f};

} // namespace

CX3D_X3DBoundedObject::CX3D_X3DBoundedObject() {
  Set_pg_type(DEF_X3D_BOUNDED_OBJECT);
  Set_pg_nodename(SharedText<u"X3DBoundedObject">());
}

CX3D_X3DBoundedObject::~CX3D_X3DBoundedObject() = default;

void CX3D_X3DBoundedObject::Set_bboxCenter(float x, float y, float z) {
  m_bboxCenter[0] = x;
  m_bboxCenter[1] = y;
  m_bboxCenter[2] = z;
}

void CX3D_X3DBoundedObject::Set_bboxsize(float x, float y, float z) {
  m_bboxSize[0] = x;
  m_bboxSize[1] = y;
  m_bboxSize[2] = z;
}

void CX3D_X3DBoundedObject::Clone(CX3DNodeBase *source) {
  CX3D_X3DChildNode::Clone(source);
  const auto *bounded = X3DNodeCast<CX3D_X3DBoundedObject>(source);
  // A source of another kind has given its base fields by now and leaves the box and the flag as
  // they were.
  if (bounded == nullptr || bounded == this)
    return;
  std::copy_n(bounded->m_bboxCenter, 3, m_bboxCenter);
  std::copy_n(bounded->m_bboxSize, 3, m_bboxSize);
  m_bRender = bounded->m_bRender;
}

bool CX3D_X3DBoundedObject::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DChildNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"bboxCenter")
    DescribeX3DVector(var, m_bboxCenter, 3);
  else if (key == u"bboxSize")
    DescribeX3DVector(var, m_bboxSize, 3);
  else if (key == u"render")
    DescribeValue(var, &m_bRender);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_X3DBoundedObject::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DChildNode::SetAttribute(name, value))
    return true;
  // A string_view cannot be built from a null pointer, so this test has to come before the key.
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // The vector is parsed straight into the member, and the name alone decides the result: "3,4"
  // over 7,8,9 leaves 3,4,9 and still returns true.
  if (key == u"bboxCenter")
    ParseVec3f(value, m_bboxCenter);
  else if (key == u"bboxSize")
    ParseVec3f(value, m_bboxSize);
  else if (key == u"render")
    m_bRender = ReadX3DBoolean(value);
  else
    return false;
  return true;
}

void CX3D_X3DBoundedObject::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DChildNode::SaveAttribute(file, indent);
  if (X3DVectorDiffers(m_bboxCenter, kCenterDefault, 3))
    WriteX3DAttribute(file, indent, u"bboxCenter", X3DVectorText(m_bboxCenter, 3));
  // One differing component is enough to write all three: 2,-1,-1 is saved in full.
  if (X3DVectorDiffers(m_bboxSize, kSizeDefault, 3))
    WriteX3DAttribute(file, indent, u"bboxSize", X3DVectorText(m_bboxSize, 3));
  if (!m_bRender)
    WriteX3DAttribute(file, indent, u"render", u"false");
}
