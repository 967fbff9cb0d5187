/*
 * Gives the render objects their shared vector arithmetic for face normals, the test whether they
 * belong to the picked object, and the choice between filled and outlined polygons.
 */
#include "sdk/view/QMR3D_Base.h"

#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <GL/gl.h>

#include <cmath>

Vector3 CQMR3D_Base::GetCrossVec(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 CQMR3D_Base::GetMagVec(Vector3 a, Vector3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float CQMR3D_Base::GetVecLength(Vector3 a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// The order of the points sets the side: (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and swapping the
// last two flips it.
Vector3 CQMR3D_Base::GetNormalVec(Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = GetCrossVec(GetMagVec(b, a), GetMagVec(c, a));
  const float length = GetVecLength(n);
  return {n.x / length, n.y / length, n.z / length};
}

bool CQMR3D_Base::IsSelected() const {
  if (m_pRender == nullptr)
    return false;
  const CQMR3D_Base *picked = m_pRender->GetPickedObject();
  if (picked == nullptr)
    return false;
  // Content of an Inline counts as selected when the Inline itself is picked.
  return picked == this || (m_pNode != nullptr && picked->GetNode() != nullptr &&
                            m_pNode->GetInline() == picked->GetNode());
}

void CQMR3D_Base::ApplyFillMode() const {
  // A node that is not geometry is drawn as lines, like geometry that is not solid.
  const auto *geometry = X3DNodeCast<CX3D_X3DGeometryNode>(m_pNode);
  glPolygonMode(GL_FRONT_AND_BACK,
                geometry != nullptr && geometry->Get_solid() ? GL_FILL : GL_LINE);
}

CQMR3D_Inline::CQMR3D_Inline() : CQMR3D_Base(DEF_X3D_INLINE) {}
