#pragma once
// The grouping nodes that add no attribute of their own: their operations are those of the
// bounded object.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DBoundedObject.h"

// Base of the nodes that group children.
class QM_EXPORT CX3D_X3DGroupingNode : public CX3D_X3DBoundedObject {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code,
                     {DEF_X3D_GROUPING_NODE, DEF_X3D_GROUP, DEF_X3D_SCENE, DEF_X3D_TRANSFORM_NODE,
                      DEF_X3D_TRANSFORM, DEF_X3D_BILLBOARD, DEF_X3D_INLINE});
  }

  CX3D_X3DGroupingNode();
  CX3D_X3DGroupingNode(const CX3D_X3DGroupingNode &) = default;
  CX3D_X3DGroupingNode &operator=(const CX3D_X3DGroupingNode &) = default;
  ~CX3D_X3DGroupingNode() override;
};

// A plain group; the document's factory does not build it, the host and the type table use it.
class QM_EXPORT CX3D_Group : public CX3D_X3DGroupingNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_GROUP; }

  CX3D_Group();
  CX3D_Group(const CX3D_Group &) = default;
  CX3D_Group &operator=(const CX3D_Group &) = default;
  ~CX3D_Group() override;
};

// Base of the groups that place their children.
class QM_EXPORT CX3D_X3DTransformNode : public CX3D_X3DGroupingNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_TRANSFORM_NODE, DEF_X3D_TRANSFORM});
  }

  CX3D_X3DTransformNode();
  CX3D_X3DTransformNode(const CX3D_X3DTransformNode &) = default;
  CX3D_X3DTransformNode &operator=(const CX3D_X3DTransformNode &) = default;
  ~CX3D_X3DTransformNode() override;
};
