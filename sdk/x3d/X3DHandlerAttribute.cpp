// Attribute updates and look-ups, the binding of children into their parents' slots, object
// paths ("id.attribute") and the background colour.
#include "sdk/x3d/X3DHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_Background.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Normal.h"
#include "sdk/x3d/X3D_Shape.h"
#include "sdk/x3d/X3D_Text.h"

#include <string_view>

namespace {

bool IsType(const CX3DNodeBase *node, int type) {
  return node != nullptr && node->Get_pg_type() == type;
}

// Asks the node and tells whether it handed out a value address.
bool Answers(CX3DNodeBase *node, const char16_t *name, VariableStruct *var) {
  if (node == nullptr)
    return false;
  // GetAttributeFromShapeNode reuses one struct for several nodes, so an address left by an
  // earlier node must not survive into the next answer.
  var->pValue = nullptr;
  return node->DescribeAttribute(name, var);
}

} // namespace

// Binds a node into the typed slot of its parent, found through GetParent(), so the node must be
// linked into the tree first. Appearance, material and geometry nodes return true once bound;
// under a parent of another type they report and return false.
bool CX3DHandler::UpdateNodeAttribute(CX3DNodeBase *node) {
  if (node == nullptr)
    return false;
  CX3DNodeBase *parent = node->GetParent();
  switch (node->Get_pg_type()) {
  case DEF_X3D_APPEARANCE:
    if (auto *shape = X3DNodeCast<CX3D_Shape>(parent)) {
      shape->Set_appearance(X3DNodeAs<CX3D_Appearance>(node));
      return true;
    }
    Report(u"Could not set appearance node.");
    return false;
  case DEF_X3D_MATERIAL:
    if (auto *appearance = X3DNodeCast<CX3D_Appearance>(parent)) {
      appearance->Set_material(X3DNodeAs<CX3D_Material>(node));
      return true;
    }
    Report(u"Could not set material node.");
    return false;
  case DEF_X3D_BOX:
  case DEF_X3D_CONE:
  case DEF_X3D_CYLINDER:
  case DEF_X3D_SPHERE:
  case DEF_X3D_LINESET:
  case DEF_X3D_INDEXED_FACESET:
  case DEF_X3D_TERRAIN:
  case DEF_X3D_CONTOUR:
  case DEF_X3D_SCATTER_CHART:
    if (auto *shape = X3DNodeCast<CX3D_Shape>(parent)) {
      shape->Set_geometry(node);
      return true;
    }
    Report(u"Could not set geometry node.");
    return false;
  // From here on the result is false whether or not a slot was set, and a parent of another type
  // is not reported, so a caller cannot read success from it.
  case DEF_X3D_COORDINATE:
    if (auto *lineSet = X3DNodeCast<CX3D_LineSet>(parent))
      lineSet->Set_coord(X3DNodeAs<CX3D_Coordinate>(node));
    else if (auto *faceSet = X3DNodeCast<CX3D_IndexedFaceSet>(parent))
      faceSet->Set_coord(X3DNodeAs<CX3D_Coordinate>(node));
    return false;
  case DEF_X3D_NORMAL:
    if (auto *faceSet = X3DNodeCast<CX3D_IndexedFaceSet>(parent))
      faceSet->Set_normal(X3DNodeAs<CX3D_Normal>(node));
    return false;
  case DEF_X3D_FONT_STYLE:
    if (auto *text = X3DNodeCast<CX3D_Text>(parent))
      text->Set_fontStyle(X3DNodeAs<CX3D_FontStyle>(node));
    return false;
  default:
    return false;
  }
}

// Sets one attribute and, when it is the id, keeps the id map and the scripts in step. A Shape's
// new id enters the map first; if the map refuses it, the method returns before the node or its
// scripts are touched. The unnamed fourth parameter has no effect.
bool CX3DHandler::UpdateAttribute(CX3DNodeBase *node, const char16_t *name, const char16_t *value,
                                  bool, bool reregister) {
  if (node == nullptr) {
    ShowNotice(u"The object is null. So update failed.");
    return false;
  }
  // Reading a file sets every attribute here; the page read is no change of the project.
  if (!m_bLoading)
    SetModify(true);
  const bool isId = name != nullptr && std::u16string_view(name) == u"id";
  const bool isShape = IsType(node, DEF_X3D_SHAPE);
  if (isId) {
    if (isShape && !AddObjectToMapList(CString(value != nullptr ? value : u""), node))
      return false;
    if (reregister)
      RemoveScriptWithChild(node);
    // Must come before SetAttribute: the node still holds its old id here, and that is the key to
    // drop.
    if (isShape && !m_bLoading)
      DelObjectFromMapList(CString(node->Get_id()));
  }
  const bool accepted = node->SetAttribute(name, value);
  // Second half of the pair begun by RemoveScriptWithChild: removal runs under the old id,
  // registration after SetAttribute has run.
  if (isId && reregister) {
    AddFunctionListWithChild(node);
    RegisterScriptWithChild(node);
  }
  return accepted;
}

bool CX3DHandler::GetAttribute(CX3DNodeBase *node, const char16_t *name, VariableStruct *var) {
  return var != nullptr && Answers(node, name, var);
}

// Asks geometry, parent Transform, material and Shape in that order and stops at the first that
// answers. A name known to both the Transform and the Shape therefore gives the Transform's value.
// Missing nodes are passed over, as Answers returns false for null.
bool CX3DHandler::GetAttributeFromShapeNode(CX3D_Shape *shape, CString name, VariableStruct *var) {
  if (shape == nullptr || var == nullptr)
    return false;
  CX3DNodeBase *parent = shape->GetParent();
  CX3DNodeBase *const askers[] = {shape->Get_geometry(),
                                  IsType(parent, DEF_X3D_TRANSFORM) ? parent : nullptr,
                                  GetMaterialFromAppearance(shape->Get_appearance()), shape};
  for (CX3DNodeBase *asker : askers)
    if (Answers(asker, name, var))
      return true;
  return false;
}

bool CX3DHandler::SetObjectAttribute(const char16_t *path, const char16_t *value) {
  const CString text(path != nullptr ? path : u"");
  // The last dot splits the path, so an id may hold dots: "a.b.size" gives id "a.b" and attribute
  // "size". A path without a dot gives -1 and ".size" gives 0; both are refused, as no id is left.
  const int dot = text.ReverseFind(u'.');
  if (dot <= 0)
    return false;
  const CString id = text.Left(dot);
  const CString attribute = text.Mid(dot + 1);
  CX3DNodeBase *object = GetObjectFromMapList(id);
  if (object == nullptr)
    return false;
  CX3DNodeBase *parent = object->GetParent();
  CX3DNodeBase *transform = IsType(parent, DEF_X3D_TRANSFORM) ? parent : nullptr;
  if (auto *shape = X3DNodeCast<CX3D_Shape>(object)) {
    // The order differs from GetAttributeFromShapeNode: the Shape comes first and the Transform
    // last, and the first node to accept the value ends the search.
    CX3DNodeBase *const takers[] = {shape, shape->Get_geometry(),
                                    GetMaterialFromAppearance(shape->Get_appearance()), transform};
    for (CX3DNodeBase *taker : takers)
      if (taker != nullptr && UpdateAttribute(taker, attribute, value, false, true))
        return true;
    return false;
  }
  if (IsType(object, DEF_X3D_INLINE) && transform != nullptr)
    return UpdateAttribute(transform, attribute, value, false, true);
  return false;
}

// Recolours the first Background found under the root's children, or makes one at the head of the
// Scene when there is none. Without a root, or without a Scene to hold a new one, nothing happens.
void CX3DHandler::Set_background_color(float red, float green, float blue) {
  if (m_pRootObject == nullptr)
    return;
  for (CX3DNodeBase *child = m_pRootObject->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (CX3DNodeBase *found = SearchFirstNode(child, DEF_X3D_BACKGROUND)) {
      X3DNodeAs<CX3D_Background>(found)->Set_skyColor(red, green, blue);
      return;
    }
  CX3DNodeBase *scene = SearchFirstNode(m_pRootObject, DEF_X3D_SCENE);
  if (scene == nullptr)
    return;
  CX3DNodeBase *made = CreateX3dObjectType(DEF_X3D_BACKGROUND, nullptr);
  if (made == nullptr)
    return;
  X3DNodeAs<CX3D_Background>(made)->Set_skyColor(red, green, blue);
  InsertobjectHead(scene, made);
}
