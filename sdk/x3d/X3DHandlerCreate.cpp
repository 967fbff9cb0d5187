// The builders of whole objects: a Transform holding a Shape with an Appearance, a Material and
// one geometry node, bound and entered in the id map; an Inline under a Transform; a series of
// a scatter chart.
#include "sdk/x3d/X3DHandler.h"

#include "sdk/core/ObjectId.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Contour.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Shape.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"

#include <memory>

namespace {

// Cone, cylinder and sphere report this text as well.
constexpr char16_t kBoxFailure[] = u"error : could not create box object.";
// Shared with the contour and the scatter chart.
constexpr char16_t kTerrainFailure[] = u"error : could not create Terrain object.";

// Null and the empty string both ask for a generated id; the null test must come first, as id[0]
// is read next.
CString IdOrNew(const char16_t *id) {
  return id != nullptr && id[0] != u'\0' ? CString(id) : MakeUniqueObjectId();
}

// A position that is not null must point to three floats. The second is applied last and so wins:
// {1, 2, 3} and {4, 5, 6} leave the translation at 4, 5, 6. With both null the node keeps the
// translation it was made with.
void Place(CX3DNodeBase &transform, const float *position, const float *position2) {
  auto &node = X3DNodeAs<CX3D_Transform>(transform);
  for (const float *where : {position, position2})
    if (where != nullptr)
      node.Set_translation(where[0], where[1], where[2]);
}

// Deletes a node made here and never linked, with whatever was linked under it.
struct Unlinked {
  // Unhooks the first child before deleting it, so the loop moves on and the parent is not left
  // pointing at a freed node. Clearing the sibling link leaves the child alone with its own
  // subtree.
  void operator()(CX3DNodeBase *node) const {
    while (CX3DNodeBase *child = node->GetFirstChild()) {
      node->SetFirstChild(child->GetNextSibling());
      child->SetNextSibling(nullptr);
      (*this)(child);
    }
    delete node;
  }
};
using Made = std::unique_ptr<CX3DNodeBase, Unlinked>;

} // namespace

// Works in fixed stages: make all nodes, check them, fill in values, link, bind slots, enter the
// id. A childType of 0 means the geometry gets no child, and a null parent means the first Scene
// found from the root. Returns the geometry node, from which a caller reaches the Shape and the
// Transform by GetParent(), or null on failure.
CX3DNodeBase *
CX3DHandler::BuildShape(CX3DNodeBase *parent, const char16_t *id, int geometryType, int childType,
                        const char16_t *failure, const float *position, const float *position2,
                        const std::function<void(CX3DNodeBase &, CX3DNodeBase *)> &fill,
                        const std::function<void(CX3DNodeBase &)> &afterLink) {
  SetModify(true);
  const CString shapeId = IdOrNew(id);
  // Until the releases below, these pointers own the nodes, so an early return frees whatever was
  // made.
  Made transform(CreateX3dObjectType(DEF_X3D_TRANSFORM, nullptr));
  Made shape(CreateX3dObjectType(DEF_X3D_SHAPE, nullptr));
  Made appearance(CreateX3dObjectType(DEF_X3D_APPEARANCE, nullptr));
  Made material(CreateX3dObjectType(DEF_X3D_MATERIAL, nullptr));
  Made geometry(CreateX3dObjectType(geometryType, nullptr));
  Made child(childType != 0 ? CreateX3dObjectType(childType, nullptr) : nullptr);
  if (parent == nullptr)
    parent = SearchFirstNode(m_pRootObject, DEF_X3D_SCENE);
  // Tests everything before the first link, so a failure leaves the tree and the id map as they
  // were.
  if (!transform || !shape || !appearance || !material || !geometry || (childType != 0 && !child) ||
      parent == nullptr) {
    Report(failure);
    return nullptr;
  }
  shape->Set_id(shapeId);
  // Runs before any linking; the second argument is null when childType is 0. The call is
  // unchecked, so fill must not be an empty std::function.
  fill(*geometry, child.get());
  Place(*transform, position, position2);

  // Each node goes in at the tail, so the order of these calls puts the Appearance before the
  // geometry among the Shape's children.
  InsertObjectTail(parent, transform.get());
  InsertObjectTail(transform.get(), shape.get());
  InsertObjectTail(shape.get(), appearance.get());
  InsertObjectTail(appearance.get(), material.get());
  InsertObjectTail(shape.get(), geometry.get());
  if (child)
    InsertObjectTail(geometry.get(), child.get());
  // Being a child is not enough: Shape and Appearance also hold typed slots, and Get_geometry and
  // Get_appearance are what the attribute look-ups go through.
  auto *shapeNode = X3DNodeAs<CX3D_Shape>(shape.get());
  shapeNode->Set_appearance(X3DNodeAs<CX3D_Appearance>(appearance.get()));
  shapeNode->Set_geometry(geometry.get());
  X3DNodeAs<CX3D_Appearance>(appearance.get())
      ->Set_material(X3DNodeAs<CX3D_Material>(material.get()));
  // Binds a Coordinate or FontStyle through its parent, so it has to follow the InsertObjectTail
  // above. The result is false for these types even when bound, hence no test of it.
  if (child)
    UpdateNodeAttribute(child.get());
  CX3DNodeBase *made = geometry.get();
  // The nodes now belong to the tree; without these calls the Made destructors would delete nodes
  // that are still linked.
  transform.release();
  shape.release();
  appearance.release();
  material.release();
  geometry.release();
  child.release();
  if (afterLink)
    afterLink(*made);
  // The result is not used: when the id is already taken the object is still built and returned,
  // while the map goes on naming the node that had the id first.
  AddObjectToMapList(shapeId, shapeNode);
  return made;
}

// The lambda captures by reference, which holds because BuildShape runs it before returning, while
// the parameters are still alive. The other builders rely on the same.
CX3DNodeBase *CX3DHandler::Create_Box(CX3DNodeBase *parent, const char16_t *id, float x, float y,
                                      float z, const float *position, const float *position2) {
  return BuildShape(
      parent, id, DEF_X3D_BOX, 0, kBoxFailure, position, position2,
      [&](CX3DNodeBase &node, CX3DNodeBase *) { X3DNodeAs<CX3D_Box>(node).Set_size(x, y, z); });
}

CX3DNodeBase *CX3DHandler::Create_Cone(CX3DNodeBase *parent, const char16_t *id, float bottomRadius,
                                       float height, float subdivision, const float *position,
                                       const float *position2) {
  return BuildShape(parent, id, DEF_X3D_CONE, 0, kBoxFailure, position, position2,
                    [&](CX3DNodeBase &node, CX3DNodeBase *) {
                      auto &cone = X3DNodeAs<CX3D_Cone>(node);
                      cone.Set_bottomRadius(bottomRadius);
                      cone.Set_height(height);
                      cone.Set_subdivision(subdivision);
                    });
}

CX3DNodeBase *CX3DHandler::Create_Cylinder(CX3DNodeBase *parent, const char16_t *id, float height,
                                           float radius, float subdivision, const float *position,
                                           const float *position2) {
  return BuildShape(parent, id, DEF_X3D_CYLINDER, 0, kBoxFailure, position, position2,
                    [&](CX3DNodeBase &node, CX3DNodeBase *) {
                      auto &cylinder = X3DNodeAs<CX3D_Cylinder>(node);
                      cylinder.Set_height(height);
                      cylinder.Set_radius(radius);
                      cylinder.Set_subdivision(subdivision);
                    });
}

CX3DNodeBase *CX3DHandler::Create_Sphere(CX3DNodeBase *parent, const char16_t *id, float radius,
                                         float subdivision, const float *position,
                                         const float *position2) {
  return BuildShape(parent, id, DEF_X3D_SPHERE, 0, kBoxFailure, position, position2,
                    [&](CX3DNodeBase &node, CX3DNodeBase *) {
                      auto &sphere = X3DNodeAs<CX3D_Sphere>(node);
                      sphere.Set_radius(radius);
                      // One value serves for both arguments: 12 is set as 12, 12.
                      sphere.Set_subdivision(subdivision, subdivision);
                    });
}

CX3DNodeBase *CX3DHandler::Create_LineSet(CX3DNodeBase *parent, const char16_t *id,
                                          const char16_t *points, const float *position,
                                          const float *position2) {
  return BuildShape(parent, id, DEF_X3D_LINESET, DEF_X3D_COORDINATE,
                    u"error : could not create LineSet object.", position, position2,
                    [&](CX3DNodeBase &, CX3DNodeBase *coordinate) {
                      // coordinate is not null here, because BuildShape gives up earlier when a
                      // child type was asked for but not made.
                      X3DNodeAs<CX3D_Coordinate>(coordinate)->Set_point(points);
                    });
}

CX3DNodeBase *CX3DHandler::Create_FaceSet(CX3DNodeBase *parent, const char16_t *id,
                                          const char16_t *points, const char16_t *indices,
                                          const float *position, const float *position2) {
  return BuildShape(parent, id, DEF_X3D_INDEXED_FACESET, DEF_X3D_COORDINATE,
                    u"error : could not create FaceSet object.", position, position2,
                    [&](CX3DNodeBase &node, CX3DNodeBase *coordinate) {
                      X3DNodeAs<CX3D_IndexedFaceSet>(node).Set_coordIndex(indices);
                      X3DNodeAs<CX3D_Coordinate>(coordinate)->Set_point(points);
                    });
}

CX3DNodeBase *CX3DHandler::Create_Text(CX3DNodeBase *parent, const char16_t *id, CString text,
                                       const char16_t *style, float size, const float *position,
                                       const float *position2) {
  return BuildShape(parent, id, DEF_X3D_TEXT, DEF_X3D_FONT_STYLE,
                    u"error : could not create Text object.", position, position2,
                    [&](CX3DNodeBase &node, CX3DNodeBase *font) {
                      X3DNodeAs<CX3D_Text>(node).Set_string(text);
                      // Style and size go to the FontStyle child, which UpdateNodeAttribute later
                      // puts in the slot of the Text.
                      auto *fontStyle = X3DNodeAs<CX3D_FontStyle>(font);
                      fontStyle->Set_style(style);
                      fontStyle->Set_size(size);
                    });
}

CX3DNodeBase *CX3DHandler::Create_Terrain(CX3DNodeBase *parent, const char16_t *id, float sizeX,
                                          float sizeZ, float subdivisionX, float subdivisionZ,
                                          const float *position, const float *position2) {
  // The values are set in afterLink, once the node is in the tree and its slots are bound but
  // before the id enters the map. The empty fill lambda is still required, since BuildShape tests
  // afterLink but not fill.
  return BuildShape(
      parent, id, DEF_X3D_TERRAIN, 0, kTerrainFailure, position, position2,
      [](CX3DNodeBase &, CX3DNodeBase *) {},
      [&](CX3DNodeBase &node) {
        auto &terrain = X3DNodeAs<CX3D_Terrain>(node);
        terrain.Set_size(sizeX, sizeZ);
        terrain.Set_subdivision(subdivisionX, subdivisionZ);
      });
}

CX3DNodeBase *CX3DHandler::Create_Contour3D(CX3DNodeBase *parent, const char16_t *id, float sizeX,
                                            float sizeZ, float subdivisionX, float subdivisionY,
                                            float subdivisionZ, const float *position,
                                            const float *position2) {
  // Sets its values after linking, as Create_Terrain does, but with three subdivisions beside the
  // two sizes.
  return BuildShape(
      parent, id, DEF_X3D_CONTOUR, 0, kTerrainFailure, position, position2,
      [](CX3DNodeBase &, CX3DNodeBase *) {},
      [&](CX3DNodeBase &node) {
        auto &contour = X3DNodeAs<CX3D_Contour>(node);
        contour.Set_size(sizeX, sizeZ);
        contour.Set_subdivision(subdivisionX, subdivisionY, subdivisionZ);
      });
}

CX3DNodeBase *CX3DHandler::Create_ScatterChart3D(CX3DNodeBase *parent, const char16_t *id,
                                                 float sizeX, float sizeZ, const float *position,
                                                 const float *position2) {
  // Unlike terrain and contour, the size is set in fill, before the node is linked.
  return BuildShape(parent, id, DEF_X3D_SCATTER_CHART, 0, kTerrainFailure, position, position2,
                    [&](CX3DNodeBase &node, CX3DNodeBase *) {
                      X3DNodeAs<CX3D_ScatterChart>(node).Set_size(sizeX, sizeZ);
                    });
}

// Puts an Inline directly under a Transform, with no Shape between them, and returns the Inline. A
// null url is set as empty text, and the file it names is not read here.
CX3DNodeBase *CX3DHandler::Create_Inline(CX3DNodeBase *parent, const char16_t *id,
                                         const char16_t *url, const float *position,
                                         const float *position2) {
  SetModify(true);
  const CString inlineId = IdOrNew(id);
  Made transform(CreateX3dObjectType(DEF_X3D_TRANSFORM, nullptr));
  Made inlined(CreateX3dObjectType(DEF_X3D_INLINE, nullptr));
  if (parent == nullptr)
    parent = SearchFirstNode(m_pRootObject, DEF_X3D_SCENE);
  if (!transform || !inlined || parent == nullptr) {
    Report(u"error : could not create inline object.");
    return nullptr;
  }
  inlined->Set_id(inlineId);
  X3DNodeAs<CX3D_Inline>(inlined.get())->Set_url(url != nullptr ? url : u"");
  Place(*transform, position, position2);
  InsertObjectTail(parent, transform.get());
  // release() gives up the Transform only now, after the line above linked it to the parent; the
  // Inline stays owned until the return.
  InsertObjectTail(transform.release(), inlined.get());
  // The map names the Inline, not its Transform; SetObjectAttribute steps up from it to the
  // Transform to apply a value.
  AddObjectToMapList(inlineId, inlined.get());
  return inlined.release();
}

// Adds a series under a chart. There is no fallback to the Scene, so a null chart is reported and
// refused. The id is set on the node but not entered in the map here.
CX3DNodeBase *CX3DHandler::Create_Series(CX3DNodeBase *chart, const char16_t *id) {
  if (chart == nullptr) {
    Report(u"error : 3d series node need parent node.");
    return nullptr;
  }
  SetModify(true);
  CX3DNodeBase *series = CreateX3dObjectType(DEF_X3D_SERIES, nullptr);
  if (series == nullptr)
    return nullptr;
  series->Set_id(IdOrNew(id));
  InsertObjectTail(chart, series);
  return series;
}
