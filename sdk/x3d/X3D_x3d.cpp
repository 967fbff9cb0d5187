#include "sdk/x3d/X3D_x3d.h"

#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3DSharedText.h"

CX3D_x3d::CX3D_x3d() {
  Set_pg_type(DEF_X3D_X3D);
  Set_pg_nodename(X3DSharedText<u"x3d">());
}

CX3D_x3d::~CX3D_x3d() = default;
