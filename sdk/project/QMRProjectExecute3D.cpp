// The executor's requests on 3D pages and their renderers, and the 3D object creation.
//
// Slots as the posters fill them:
//   200      target page, first path
//   202-210  target renderer (IOpenGLHandler); 203: first width, second height; 204-206: second
//            point; 207: second delta (short); 208, 209: first key code
//   211, 212 target renderer
//   213, 221 first kind (int), second page file name
//   214, 215 target page, first template (a Transform with its geometry child)
//   216      target page, first node, second name, third value
//   217      first an AttributeSyncRecord on the 3D page, second name, third value
//   218      target page, first node, second name, third VariableStruct
//   219      target page, first "object.attribute", second value
//   220      target page, first node;   222, 223: first node, second function, third text
//   224      target page, first call;   225: first node, second call
//   226      target page, first id;   227: target page, first chart node, third series id
#include "sdk/project/QMRProject.h"

#include "platform/Format.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Contour.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"

#include <functional>
#include <optional>

namespace {

constexpr int kDeleteKey = 46;
constexpr float kWheelStep = 0.1f;

struct Point {
  std::int32_t x;
  std::int32_t y;
};

// The arrow keys by their virtual-key codes.
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

void MoveByArrowKey(IDraw3DView &window, int key) {
  switch (key) {
  case kKeyLeft:
    window.OnArrowLeft();
    break;
  case kKeyUp:
    window.OnArrowUp();
    break;
  case kKeyRight:
    window.OnArrowRight();
    break;
  case kKeyDown:
    window.OnArrowDown();
    break;
  default:
    break;
  }
}

// The first child when it is of the type; null otherwise.
CX3DNodeBase *ChildOfType(const CX3DNodeBase &node, int type) {
  CX3DNodeBase *child = node.GetFirstChild();
  return child != nullptr && child->Get_pg_type() == type ? child : nullptr;
}

} // namespace

void CQMRProject::SendDeleteMessage(CX3DHandler *document, CX3DNodeBase *node) {
  for (CQMRView *view : GetViews())
    view->DeleteMessage(document, node);
}

void CQMRProject::ExecuteRenderer3D(ProjectRequest &r) {
  auto &renderer = *static_cast<IOpenGLHandler *>(r.pTarget);
  const Point at = RequestValue<Point>(r.pSecond);
  switch (r.nCode) {
  case kRequest3DResize:
    renderer.Resize(RequestValue<std::int32_t>(r.pFirst), RequestValue<std::int32_t>(r.pSecond));
    break;
  case kRequest3DLButtonDown:
    renderer.OnLButtonDown(at.x, at.y);
    break;
  case kRequest3DLButtonUp:
    renderer.OnLButtonUp(at.x, at.y);
    break;
  case kRequest3DMouseMove:
    renderer.OnMouseMove(at.x, at.y);
    break;
  case kRequest3DMouseWheel:
    renderer.SetCameraDistance(renderer.GetCameraDistance() +
                               RequestValue<std::int16_t>(r.pSecond) * kWheelStep);
    break;
  case kRequest3DKeyDown:
    if (IDraw3DView *window = renderer.GetView3D())
      MoveByArrowKey(*window, RequestValue<std::int32_t>(r.pFirst));
    break;
  case kRequest3DKeyUp:
    // A running page is not edited by its operator.
    if (RequestValue<std::int32_t>(r.pFirst) == kDeleteKey && renderer.GetEditMode())
      renderer.DeleteSelectedShape();
    break;
  case kRequest3DDelete:
  case kRequest3DDeleteAsync:
    // Deleting draws nothing itself.
    renderer.DeleteSelectedShape();
    r.Complete(RequestState::Done);
    return;
  default:
    break;
  }
  renderer.RenderFrame();
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteDocument3D(ProjectRequest &r) {
  if (r.nCode == kRequest3DUpdateAttributeSync) {
    const auto *record = static_cast<const AttributeSyncRecord *>(r.pFirst);
    if (record->document != nullptr && record->node != nullptr) {
      const bool done =
          static_cast<CX3DHandler *>(record->document)
              ->UpdateAttribute(static_cast<CX3DNodeBase *>(record->node), RequestText(r.pSecond),
                                RequestText(r.pThird), record->recordUndo, record->updateScripts);
      if (record->result != nullptr)
        *record->result = done;
    }
    r.Complete(RequestState::Done);
    return;
  }
  // The first slot names the kind of file: only 3D pages have one here.
  bool done = false;
  if (RequestValue<std::int32_t>(r.pFirst) == 0) {
    SetModifyProject(true);
    const char16_t *fileName = RequestText(r.pSecond);
    done = r.nCode == kRequest3DDeleteFile ? m_pageHandler->DeleteX3dPageFile(fileName)
                                           : m_pageHandler->LoadX3dPageFile(fileName) != nullptr;
  }
  r.CompleteWith(done);
}

void CQMRProject::ExecutePage3D(ProjectRequest &r) {
  auto &page = *static_cast<CX3DHandler *>(r.pTarget);
  auto *node = static_cast<CX3DNodeBase *>(r.pFirst);
  const char16_t *first = RequestText(r.pFirst);
  const char16_t *second = RequestText(r.pSecond);
  const char16_t *third = RequestText(r.pThird);
  switch (r.nCode) {
  case kRequest3DSaveFile:
    r.CompleteWith(page.SaveX3DFile(first));
    return;
  case kRequest3DCreate:
  case kRequest3DCreateAsync:
    Create3DObject(r);
    return;
  case kRequest3DUpdateAttribute:
    page.UpdateAttribute(node, second, third, false, false);
    break;
  case kRequest3DGetAttribute:
    node->GetAttribute(second, static_cast<VariableStruct *>(r.pThird));
    break;
  case kRequest3DSetObjectAttribute:
    page.SetObjectAttribute(first, second);
    break;
  case kRequest3DDeleteShape:
    if (CX3DNodeBase *target = page.GetShapeDeletionTarget(node))
      SendDeleteMessage(&page, target);
    page.DeleteShapeWithChild(node);
    break;
  case kRequest3DSetLuaEventScript:
  case kRequest3DSetJavaScriptEventScript:
    page.SetEventScript(node, second, third,
                        r.nCode == kRequest3DSetLuaEventScript ? u"text/lua" : u"text/javascript");
    break;
  case kRequest3DExecuteFunction:
    page.ExecuteFunction(first);
    break;
  case kRequest3DExecuteNodeFunction:
    page.ExecuteFunction(node, second);
    break;
  case kRequest3DGetObjectById:
    // Pre-order below the root: each top-level child, then its subtree, before the next.
    r.CompleteWith(page.GetObjectById(page.GetRootObject(), first, 0));
    return;
  case kRequest3DAddSeries: {
    CX3DNodeBase *series = nullptr;
    if (node->Get_pg_type() == DEF_X3D_SCATTER_CHART)
      series = page.Create_Series(node, third);
    r.CompleteWith(series);
    return;
  }
  default:
    break;
  }
  r.Complete(RequestState::Done);
}

namespace {

// A node like the geometry created on the page at the place; none, a missing child reported,
// for a geometry without the child it needs or of a kind that is not copied this way.
std::optional<CX3DNodeBase *> CreateLike(CX3DHandler &page, CX3DNodeBase &geometry, const float *at,
                                         const std::function<void(const char16_t *)> &report) {
  const char16_t *id = geometry.Get_id();
  // A geometry that needs a child names what it misses; a child of another type stops quietly.
  const auto needs = [&](int type, const char16_t *missing) -> CX3DNodeBase * {
    if (geometry.GetFirstChild() == nullptr)
      report(missing);
    return ChildOfType(geometry, type);
  };
  CX3DNodeBase *created = nullptr;
  switch (geometry.Get_pg_type()) {
  case DEF_X3D_BOX: {
    const float *size = X3DNodeAs<CX3D_Box>(&geometry)->Get_size();
    created = page.Create_Box(nullptr, id, size[0], size[1], size[2], at);
    break;
  }
  case DEF_X3D_CONE: {
    auto *cone = X3DNodeAs<CX3D_Cone>(&geometry);
    created = page.Create_Cone(nullptr, id, cone->Get_bottomRadius(), cone->Get_height(),
                               cone->Get_subdivision(), at);
    break;
  }
  case DEF_X3D_CYLINDER: {
    auto *cylinder = X3DNodeAs<CX3D_Cylinder>(&geometry);
    created = page.Create_Cylinder(nullptr, id, cylinder->Get_height(), cylinder->Get_radius(),
                                   cylinder->Get_subdivision(), at);
    break;
  }
  case DEF_X3D_SPHERE: {
    auto *sphere = X3DNodeAs<CX3D_Sphere>(&geometry);
    created =
        page.Create_Sphere(nullptr, id, sphere->Get_radius(), sphere->Get_subdivision()[0], at);
    break;
  }
  case DEF_X3D_LINESET: {
    CX3DNodeBase *coordinate = needs(DEF_X3D_COORDINATE, u"error : Coordinate 정보가 없습니다.");
    if (coordinate == nullptr)
      return std::nullopt;
    created =
        page.Create_LineSet(nullptr, id, X3DNodeAs<CX3D_Coordinate>(coordinate)->Get_point(), at);
    break;
  }
  case DEF_X3D_INDEXED_FACESET: {
    CX3DNodeBase *coordinate = needs(DEF_X3D_COORDINATE, u"error : Coordinate 정보가 없습니다.");
    if (coordinate == nullptr)
      return std::nullopt;
    created = page.Create_FaceSet(nullptr, id, X3DNodeAs<CX3D_Coordinate>(coordinate)->Get_point(),
                                  X3DNodeAs<CX3D_IndexedFaceSet>(&geometry)->Get_coordIndex(), at);
    break;
  }
  case DEF_X3D_TEXT: {
    CX3DNodeBase *font = needs(DEF_X3D_FONT_STYLE, u"error : Font Style 정보가 없습니다.");
    if (font == nullptr)
      return std::nullopt;
    auto *style = X3DNodeAs<CX3D_FontStyle>(font);
    created = page.Create_Text(nullptr, id, X3DNodeAs<CX3D_Text>(&geometry)->Get_string(),
                               style->Get_style(), style->Get_size(), at);
    break;
  }
  case DEF_X3D_TERRAIN: {
    auto *terrain = X3DNodeAs<CX3D_Terrain>(&geometry);
    const float *size = terrain->Get_size();
    const float *subdivision = terrain->Get_subdivision();
    created =
        page.Create_Terrain(nullptr, id, size[0], size[1], subdivision[0], subdivision[1], at);
    break;
  }
  case DEF_X3D_INLINE:
    created = page.Create_Inline(nullptr, id, X3DNodeAs<CX3D_Inline>(&geometry)->Get_url(), at);
    break;
  case DEF_X3D_CONTOUR: {
    auto *contour = X3DNodeAs<CX3D_Contour>(&geometry);
    const float *size = contour->Get_size();
    const float *subdivision = contour->Get_subdivision();
    created = page.Create_Contour3D(nullptr, id, size[0], size[1], subdivision[0], subdivision[1],
                                    subdivision[2], at);
    break;
  }
  case DEF_X3D_SCATTER_CHART: {
    const float *size = X3DNodeAs<CX3D_ScatterChart>(&geometry)->Get_size();
    created = page.Create_ScatterChart3D(nullptr, id, size[0], size[1], at);
    break;
  }
  default:
    return std::nullopt;
  }
  return created;
}

} // namespace

void CQMRProject::Create3DObject(ProjectRequest &r) {
  auto *page = static_cast<CX3DHandler *>(r.pTarget);
  auto *top = static_cast<CX3DNodeBase *>(r.pFirst);
  if (page == nullptr || top == nullptr) {
    r.Complete(RequestState::Done);
    return;
  }
  if (top->Get_pg_type() != DEF_X3D_TRANSFORM) {
    CString message;
    message.Format(u"error : Create3DObjectEvent iType이 DEF_TRANSFORM이 아닙니다. %d",
                   top->Get_pg_type());
    ReportMessage(message, CString());
    r.Complete(RequestState::Done);
    return;
  }
  CX3DNodeBase *geometry = top->GetFirstChild();
  if (geometry == nullptr) {
    ReportMessage(u"error : Create3DObjectEvent 의 자식이 없습니다.", CString());
    r.Complete(RequestState::Done);
    return;
  }
  const std::optional<CX3DNodeBase *> created =
      CreateLike(*page, *geometry, X3DNodeAs<CX3D_Transform>(top)->Get_translation(),
                 [this](const char16_t *missing) { ReportMessage(missing, CString()); });
  if (created)
    r.CompleteWith(*created);
  else
    r.Complete(RequestState::Done);
}
