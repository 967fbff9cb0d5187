/*
 * Builds small detached node trees, each describing one new object, and frees them again. The 2D
 * makers begin with Start, which allocates the element's node with its id and translation, then
 * set the remaining values and return that node. The 3D makers fill in a geometry node first, hang
 * a helper node under it with Adopt where one is needed, and end in Place, which returns the
 * Transform on top. Both FreeCreationRecord overloads rely on these shapes, so a maker that adds
 * siblings or deeper 2D children needs a matching change there. The calls share no state, and the
 * caller holds the only pointer to each result.
 */
#include "sdk/script/CreationRecords.h"

#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"

namespace {

// Lets script callers pass null for any text: the setters below then receive a valid empty string.
// The result is the caller's own pointer or a static literal, so nothing here is to be freed.
const char16_t *OrEmpty(const char16_t *text) {
  return text != nullptr ? text : u"";
}

// A node of the element's class with the id and the translation, not marked present.
template <typename Node> Node *Start(const char16_t *id, float tx, float ty) {
  // The concrete type is kept for the caller, which still needs the class's own setters; the
  // makers convert to the base pointer only on return.
  auto *node = new Node;
  node->Set_id(OrEmpty(id));
  node->Set_pg_xtranslate(tx, false);
  node->Set_pg_ytranslate(ty, false);
  return node;
}

// One node class serves both shapes, so the type code and the node name have to be set together to
// agree. Any code other than DEF_NODE_POLYGON gets the name "polyline"; the two callers pass only
// the two matching codes.
CSvgNodeBase *PolyRecord(int code, const char16_t *id, const char16_t *points, float tx, float ty) {
  auto *node = Start<CSvgNodePoly>(id, tx, ty);
  node->Set_pg_type(code);
  node->Set_pg_nodename(code == DEF_NODE_POLYGON ? u"polygon" : u"polyline");
  node->Set_points(OrEmpty(points), false);
  return node;
}

// The Transform at the position holding the geometry with the id.
CX3DNodeBase *Place(CX3DNodeBase *geometry, const char16_t *id, float x, float y, float z) {
  // The id goes on the geometry and the position on the Transform, so whoever reads the record
  // needs both nodes. The Transform itself is given no id here.
  auto *transform = new CX3D_Transform;
  transform->Set_translation(x, y, z);
  geometry->Set_id(OrEmpty(id));
  geometry->SetParent(transform);
  transform->SetFirstChild(geometry);
  return transform;
}

// Sets both directions of the link: upward for the child, and downward for FreeCreationRecord,
// which finds the child only through its parent's first child. Meant for a parent without
// children, as it links no siblings.
void Adopt(CX3DNodeBase *parent, CX3DNodeBase *child) {
  child->SetParent(parent);
  parent->SetFirstChild(child);
}

} // namespace

CSvgNodeBase *MakeLineRecord(const char16_t *id, float x1, float y1, float x2, float y2, float tx,
                             float ty) {
  auto *node = Start<CSvgNodeLine>(id, tx, ty);
  node->Set_x1(x1, false);
  node->Set_y1(y1, false);
  node->Set_x2(x2, false);
  node->Set_y2(y2, false);
  return node;
}

CSvgNodeBase *MakePolylineRecord(const char16_t *id, const char16_t *points, float tx, float ty) {
  return PolyRecord(DEF_NODE_POLYLINE, id, points, tx, ty);
}

CSvgNodeBase *MakePolygonRecord(const char16_t *id, const char16_t *points, float tx, float ty) {
  return PolyRecord(DEF_NODE_POLYGON, id, points, tx, ty);
}

CSvgNodeBase *MakeCircleRecord(const char16_t *id, float r, float cx, float cy, float tx,
                               float ty) {
  auto *node = Start<CSvgNodeEllipse>(id, tx, ty);
  // A circle shares the ellipse's class, so type and name are set here to tell it apart. Only r is
  // given; rx and ry are not touched.
  node->Set_pg_type(DEF_NODE_CIRCLE);
  node->Set_pg_nodename(u"circle");
  node->Set_r(r, false);
  node->Set_cx(cx, false);
  node->Set_cy(cy, false);
  return node;
}

CSvgNodeBase *MakeEllipseRecord(const char16_t *id, float rx, float ry, float cx, float cy,
                                float tx, float ty) {
  // Unlike the circle, this sets no type or name and keeps those the node has from its
  // construction.
  auto *node = Start<CSvgNodeEllipse>(id, tx, ty);
  node->Set_rx(rx, false);
  node->Set_ry(ry, false);
  node->Set_cx(cx, false);
  node->Set_cy(cy, false);
  return node;
}

CSvgNodeBase *MakeRectRecord(const char16_t *id, float x, float y, float width, float height,
                             float tx, float ty) {
  auto *node = Start<CSvgNodeRect>(id, tx, ty);
  node->Set_x(x);
  node->Set_y(y);
  node->Set_width(width);
  node->Set_height(height);
  return node;
}

CSvgNodeBase *MakeTextRecord(const char16_t *id, float x, float y, float dx, float dy,
                             const char16_t *text, float tx, float ty) {
  auto *node = Start<CSvgNodeText>(id, tx, ty);
  node->Set_x(x, false);
  node->Set_y(y, false);
  node->Set_dx(dx, false);
  node->Set_dy(dy, false);
  node->Set_text(OrEmpty(text), false);
  return node;
}

CSvgNodeBase *MakeEditboxRecord(const char16_t *id, float x, float y, float width, float height,
                                const char16_t *text, float tx, float ty) {
  auto *node = Start<CSvgNodePgEditBox>(id, tx, ty);
  node->Set_x(x);
  node->Set_y(y);
  node->Set_width(width);
  node->Set_height(height);
  node->Set_text(OrEmpty(text));
  return node;
}

CSvgNodeBase *MakeImageRecord(const char16_t *id, float x, float y, float width, float height,
                              const char16_t *href, float tx, float ty) {
  auto *node = Start<CSvgNodeImage>(id, tx, ty);
  node->Set_x(x, false);
  node->Set_y(y, false);
  node->Set_width(width, false);
  node->Set_height(height, false);
  node->Set_href(OrEmpty(href));
  return node;
}

CSvgNodeBase *MakeTrendRecord(const char16_t *id, float x, float y, float width, float height,
                              float tx, float ty) {
  auto *node = Start<CSvgNodePgTrend>(id, tx, ty);
  node->Set_x(x, false);
  node->Set_y(y, false);
  node->Set_width(width, false);
  node->Set_height(height, false);
  return node;
}

CSvgNodeBase *MakePathRecord(const char16_t *id, const char16_t *d, float tx, float ty) {
  auto *node = Start<CSvgNodePath>(id, tx, ty);
  node->Set_d(OrEmpty(d), false);
  return node;
}

CSvgNodeBase *MakeUseRecord(const char16_t *id, float x, float y, const char16_t *href,
                            const char16_t *type, float tx, float ty) {
  auto *node = Start<CSvgNodeUse>(id, tx, ty);
  node->Set_x(x, false);
  node->Set_y(y, false);
  node->Set_href(OrEmpty(href));
  node->Set_type(OrEmpty(type));
  return node;
}

CX3DNodeBase *Make3DBoxRecord(const char16_t *id, float size, float x, float y, float z) {
  auto *box = new CX3D_Box;
  // One size serves all three edges: 2 gives a cube of 2 x 2 x 2.
  box->Set_size(size, size, size);
  return Place(box, id, x, y, z);
}

CX3DNodeBase *Make3DCylinderRecord(const char16_t *id, float height, float radius,
                                   float subdivision, float x, float y, float z) {
  auto *cylinder = new CX3D_Cylinder;
  cylinder->Set_height(height);
  cylinder->Set_radius(radius);
  cylinder->Set_subdivision(subdivision);
  return Place(cylinder, id, x, y, z);
}

CX3DNodeBase *Make3DConeRecord(const char16_t *id, float bottomRadius, float height,
                               float subdivision, float x, float y, float z) {
  auto *cone = new CX3D_Cone;
  cone->Set_bottomRadius(bottomRadius);
  cone->Set_height(height);
  cone->Set_subdivision(subdivision);
  return Place(cone, id, x, y, z);
}

CX3DNodeBase *Make3DSphereRecord(const char16_t *id, float radius, float subdivision, float x,
                                 float y, float z) {
  auto *sphere = new CX3D_Sphere;
  sphere->Set_radius(radius);
  // The same count is used for both directions, so 16 sets 16 and 16.
  sphere->Set_subdivision(subdivision, subdivision);
  return Place(sphere, id, x, y, z);
}

CX3DNodeBase *Make3DInlineRecord(const char16_t *id, const char16_t *url, float x, float y,
                                 float z) {
  auto *node = new CX3D_Inline;
  node->Set_url(OrEmpty(url));
  return Place(node, id, x, y, z);
}

CX3DNodeBase *Make3DLineSetRecord(const char16_t *id, const char16_t *point, float x, float y,
                                  float z) {
  auto *lines = new CX3D_LineSet;
  auto *coordinate = new CX3D_Coordinate;
  coordinate->Set_point(OrEmpty(point));
  // The points live in the Coordinate child, not in the line set, so this link must be made before
  // the record is handed on.
  Adopt(lines, coordinate);
  return Place(lines, id, x, y, z);
}

CX3DNodeBase *Make3DFaceSetRecord(const char16_t *id, const char16_t *point,
                                  const char16_t *coordIndex, float x, float y, float z) {
  auto *faces = new CX3D_IndexedFaceSet;
  // The indices stay on the face set while the points they refer to go into the Coordinate child.
  // Neither text is checked against the other here.
  faces->Set_coordIndex(OrEmpty(coordIndex));
  auto *coordinate = new CX3D_Coordinate;
  coordinate->Set_point(OrEmpty(point));
  Adopt(faces, coordinate);
  return Place(faces, id, x, y, z);
}

CX3DNodeBase *Make3DTextRecord(const char16_t *id, const char16_t *text, const char16_t *style,
                               float size, float x, float y, float z) {
  auto *node = new CX3D_Text;
  node->Set_string(OrEmpty(text));
  auto *font = new CX3D_FontStyle;
  font->Set_style(OrEmpty(style));
  font->Set_size(size);
  // Style and size belong to the FontStyle child; the text node itself carries only the string.
  // The finished chain is Transform, text, FontStyle.
  Adopt(node, font);
  return Place(node, id, x, y, z);
}

CX3DNodeBase *Make3DTerrainRecord(const char16_t *id, float size, float subdivision, float x,
                                  float y, float z) {
  auto *terrain = new CX3D_Terrain;
  // The terrain is square: one size and one subdivision each serve both directions.
  terrain->Set_size(size, size);
  terrain->Set_subdivision(subdivision, subdivision);
  return Place(terrain, id, x, y, z);
}

// Frees the node and at most one child, which is as deep as a 2D record goes. A record without a
// child is fine, since deleting null does nothing. The child goes first because it can be reached
// only through the record.
void FreeCreationRecord(CSvgNodeBase *record) {
  if (record == nullptr)
    return;
  delete record->GetFirstChild();
  delete record;
}

// Walks down the first children, so it must be given the top Transform; starting at the geometry
// would leave the Transform behind. A text record takes three passes: Transform, text, FontStyle.
// A box takes two. Null ends the loop at once.
void FreeCreationRecord(CX3DNodeBase *record) {
  while (record != nullptr) {
    // Read before the delete, as the record can't be asked for its child afterwards. Deleting the
    // child separately also counts on node destructors leaving children alone; otherwise it would
    // be freed twice.
    CX3DNodeBase *child = record->GetFirstChild();
    delete record;
    record = child;
  }
}
