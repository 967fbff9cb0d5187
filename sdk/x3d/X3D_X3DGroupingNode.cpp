/*
 * Gives each grouping type its code and name; base constructors run first and store their own, so
 * a CX3D_Group passes through the bounded and grouping values before ending as "Group".
 */
#include "sdk/x3d/X3D_X3DGroupingNode.h"

#include "sdk/core/SharedText.h"
#include "sdk/x3d/X3DNodeType.h"

CX3D_X3DGroupingNode::CX3D_X3DGroupingNode() {
  Set_pg_type(DEF_X3D_GROUPING_NODE);
  Set_pg_nodename(SharedText<u"X3DGroupingNode">());
}

CX3D_X3DGroupingNode::~CX3D_X3DGroupingNode() = default;

CX3D_Group::CX3D_Group() {
  Set_pg_type(DEF_X3D_GROUP);
  Set_pg_nodename(SharedText<u"Group">());
}

CX3D_Group::~CX3D_Group() = default;

CX3D_X3DTransformNode::CX3D_X3DTransformNode() {
  Set_pg_type(DEF_X3D_TRANSFORM_NODE);
  Set_pg_nodename(SharedText<u"X3DTransformNode">());
}

CX3D_X3DTransformNode::~CX3D_X3DTransformNode() = default;
