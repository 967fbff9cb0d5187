#pragma once
// The abstract node types that add no attribute of their own: their operations are those of
// the node base (id and metadata). A bare object of one of them shows its abstract name.
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

// Base of the nodes that may stand as children of a grouping node.
class QM_EXPORT CX3D_X3DChildNode : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_CHILD_NODE, DEF_X3D_BOUNDED_OBJECT, DEF_X3D_GROUPING_NODE,
                            DEF_X3D_GROUP, DEF_X3D_SCENE, DEF_X3D_SHAPE_NODE, DEF_X3D_SHAPE,
                            DEF_X3D_TRANSFORM_NODE, DEF_X3D_TRANSFORM, DEF_X3D_BINDABLE_NODE,
                            DEF_X3D_BACKGROUND_NODE, DEF_X3D_BACKGROUND, DEF_X3D_BILLBOARD,
                            DEF_X3D_INLINE});
  }

  CX3D_X3DChildNode();
  CX3D_X3DChildNode(const CX3D_X3DChildNode &) = default;
  CX3D_X3DChildNode &operator=(const CX3D_X3DChildNode &) = default;
  ~CX3D_X3DChildNode() override;
};

// Base of the appearance of a shape.
class QM_EXPORT CX3D_X3DAppearanceNode : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_APPEARANCE_NODE, DEF_X3D_APPEARANCE});
  }

  CX3D_X3DAppearanceNode();
  CX3D_X3DAppearanceNode(const CX3D_X3DAppearanceNode &) = default;
  CX3D_X3DAppearanceNode &operator=(const CX3D_X3DAppearanceNode &) = default;
  ~CX3D_X3DAppearanceNode() override;
};

// Base of the children of an appearance (materials).
class QM_EXPORT CX3D_X3DAppearanceChildNode : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code,
                     {DEF_X3D_APPEARANCE_CHILD_NODE, DEF_X3D_MATERIAL_NODE, DEF_X3D_MATERIAL});
  }

  CX3D_X3DAppearanceChildNode();
  CX3D_X3DAppearanceChildNode(const CX3D_X3DAppearanceChildNode &) = default;
  CX3D_X3DAppearanceChildNode &operator=(const CX3D_X3DAppearanceChildNode &) = default;
  ~CX3D_X3DAppearanceChildNode() override;
};

// Base of the point and vector lists of a geometry.
class QM_EXPORT CX3D_X3DGeometricPropertyNode : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_GEOMETRIC_PROPERTY_NODE, DEF_X3D_COORDINATE_NODE,
                            DEF_X3D_COORDINATE, DEF_X3D_NORMAL});
  }

  CX3D_X3DGeometricPropertyNode();
  CX3D_X3DGeometricPropertyNode(const CX3D_X3DGeometricPropertyNode &) = default;
  CX3D_X3DGeometricPropertyNode &operator=(const CX3D_X3DGeometricPropertyNode &) = default;
  ~CX3D_X3DGeometricPropertyNode() override;
};

// Base of the coordinate lists.
class QM_EXPORT CX3D_X3DCoordinateNode : public CX3D_X3DGeometricPropertyNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_COORDINATE_NODE, DEF_X3D_COORDINATE});
  }

  CX3D_X3DCoordinateNode();
  CX3D_X3DCoordinateNode(const CX3D_X3DCoordinateNode &) = default;
  CX3D_X3DCoordinateNode &operator=(const CX3D_X3DCoordinateNode &) = default;
  ~CX3D_X3DCoordinateNode() override;
};

// Base of the font of a text.
class QM_EXPORT CX3D_X3DFontStyleNode : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_FONT_STYLE_NODE, DEF_X3D_FONT_STYLE});
  }

  CX3D_X3DFontStyleNode();
  CX3D_X3DFontStyleNode(const CX3D_X3DFontStyleNode &) = default;
  CX3D_X3DFontStyleNode &operator=(const CX3D_X3DFontStyleNode &) = default;
  ~CX3D_X3DFontStyleNode() override;
};
