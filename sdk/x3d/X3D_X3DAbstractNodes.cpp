/*
 * Gives each of six node base classes its type code and node name at construction, and defines
 * their destructors. The classes have no other behaviour here.
 */
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

#include "sdk/core/SharedText.h"
#include "sdk/x3d/X3DNodeType.h"

// A base constructor runs before the body of a derived one, so a derived class that sets its own
// code and name replaces these. One that does not keeps them and identifies itself as this type.
CX3D_X3DChildNode::CX3D_X3DChildNode() {
  Set_pg_type(DEF_X3D_CHILD_NODE);
  Set_pg_nodename(SharedText<u"X3DChildNode">());
}

// Defaulted here and not in the class body, so the destructor is defined in this one place.
CX3D_X3DChildNode::~CX3D_X3DChildNode() = default;

CX3D_X3DAppearanceNode::CX3D_X3DAppearanceNode() {
  Set_pg_type(DEF_X3D_APPEARANCE_NODE);
  Set_pg_nodename(SharedText<u"X3DAppearanceNode">());
}

CX3D_X3DAppearanceNode::~CX3D_X3DAppearanceNode() = default;

CX3D_X3DAppearanceChildNode::CX3D_X3DAppearanceChildNode() {
  Set_pg_type(DEF_X3D_APPEARANCE_CHILD_NODE);
  Set_pg_nodename(SharedText<u"X3DAppearanceChildNode">());
}

CX3D_X3DAppearanceChildNode::~CX3D_X3DAppearanceChildNode() = default;

CX3D_X3DGeometricPropertyNode::CX3D_X3DGeometricPropertyNode() {
  Set_pg_type(DEF_X3D_GEOMETRIC_PROPERTY_NODE);
  Set_pg_nodename(SharedText<u"X3DGeometricPropertyNode">());
}

CX3D_X3DGeometricPropertyNode::~CX3D_X3DGeometricPropertyNode() = default;

CX3D_X3DCoordinateNode::CX3D_X3DCoordinateNode() {
  Set_pg_type(DEF_X3D_COORDINATE_NODE);
  Set_pg_nodename(SharedText<u"X3DCoordinateNode">());
}

CX3D_X3DCoordinateNode::~CX3D_X3DCoordinateNode() = default;

CX3D_X3DFontStyleNode::CX3D_X3DFontStyleNode() {
  Set_pg_type(DEF_X3D_FONT_STYLE_NODE);
  Set_pg_nodename(SharedText<u"X3DFontStyleNode">());
}

CX3D_X3DFontStyleNode::~CX3D_X3DFontStyleNode() = default;
