#pragma once
// Type ids of the nodes of 3D pages: the integer every node keeps. The node classes, the
// document's factory and the renderer share them, so the values are fixed. Ids of abstract
// bases never come from a file; they only mark a bare base object.
#include <initializer_list>

constexpr int DEF_X3D_NODE_BASE = 0;
constexpr int DEF_X3D_X3D = 1;
constexpr int DEF_X3D_CHILD_NODE = 2;
constexpr int DEF_X3D_BOUNDED_OBJECT = 3;
constexpr int DEF_X3D_GROUPING_NODE = 4;
constexpr int DEF_X3D_GROUP = 5;
constexpr int DEF_X3D_SCENE = 6;
constexpr int DEF_X3D_SHAPE_NODE = 7;
constexpr int DEF_X3D_SHAPE = 8;
constexpr int DEF_X3D_APPEARANCE_NODE = 9;
constexpr int DEF_X3D_APPEARANCE = 10;
constexpr int DEF_X3D_APPEARANCE_CHILD_NODE = 11;
constexpr int DEF_X3D_MATERIAL_NODE = 12;
constexpr int DEF_X3D_MATERIAL = 13;
constexpr int DEF_X3D_TRANSFORM_NODE = 14;
constexpr int DEF_X3D_TRANSFORM = 15;
constexpr int DEF_X3D_GEOMETRY_NODE = 16;
constexpr int DEF_X3D_SPATIAL_GEOMETRY_NODE = 17;
constexpr int DEF_X3D_BINDABLE_NODE = 18;
constexpr int DEF_X3D_BACKGROUND_NODE = 19;
constexpr int DEF_X3D_BACKGROUND = 20;
constexpr int DEF_X3D_BOX = 21;
constexpr int DEF_X3D_CONE = 22;
constexpr int DEF_X3D_CYLINDER = 23;
constexpr int DEF_X3D_SPHERE = 24;
constexpr int DEF_X3D_LINESET = 25;
constexpr int DEF_X3D_GEOMETRIC_PROPERTY_NODE = 26;
constexpr int DEF_X3D_COORDINATE_NODE = 27;
constexpr int DEF_X3D_COORDINATE = 28;
constexpr int DEF_X3D_COMPOSED_GEOMETRY_NODE = 29;
constexpr int DEF_X3D_INDEXED_FACESET = 30;
constexpr int DEF_X3D_NORMAL = 31;
constexpr int DEF_X3D_TEXT = 32;
constexpr int DEF_X3D_FONT_STYLE_NODE = 33;
constexpr int DEF_X3D_FONT_STYLE = 34;
constexpr int DEF_X3D_BILLBOARD = 35;
constexpr int DEF_X3D_TERRAIN = 36;
constexpr int DEF_X3D_INLINE = 37;
constexpr int DEF_X3D_SCRIPT = 38;
constexpr int DEF_X3D_SHARP_TEXT = 39;
constexpr int DEF_X3D_CDATA = 40;
constexpr int DEF_X3D_CONTOUR = 41;
constexpr int DEF_X3D_SCATTER_CHART = 42;
constexpr int DEF_X3D_SERIES = 43;

// True when code is one of codes: the type codes of a node class and the classes below it.
constexpr bool X3DCodeIn(int code, std::initializer_list<int> codes) {
  for (int each : codes)
    if (code == each)
      return true;
  return false;
}
