/*
 * Sets the root's type code and name, replacing the base's.
 */
#include "sdk/x3d/X3D_x3d.h"

#include "sdk/core/SharedText.h"
#include "sdk/x3d/X3DNodeType.h"

CX3D_x3d::CX3D_x3d() {
  Set_pg_type(DEF_X3D_X3D);
  Set_pg_nodename(SharedText<u"x3d">());
}

CX3D_x3d::~CX3D_x3d() = default;
