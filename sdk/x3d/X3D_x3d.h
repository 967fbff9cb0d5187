#pragma once
// The root of a 3D page ("x3d"); its operations are those of the node base.
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

class QM_EXPORT CX3D_x3d : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_X3D; }

  CX3D_x3d();
  CX3D_x3d(const CX3D_x3d &) = default;
  CX3D_x3d &operator=(const CX3D_x3d &) = default;
  ~CX3D_x3d() override;
};
