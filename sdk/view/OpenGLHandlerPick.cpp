// Picking, the mouse handlers, the creation tool and the deletion of the picked shape.
#include "sdk/view/OpenGLHandler.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "platform/gl/OffscreenSurface.h"
#include "sdk/project/RequestTable.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/view/QMR3D_Base.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/filedlg.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Counts 32-bit entries, not hits: a hit with one name takes four, so 256 such hits fit. Past that
// the pass overflows and the click picks nothing.
constexpr int kSelectBufferSize = 1024;
// The side, in pixels, of the square around the pointer that counts as hit.
constexpr double kPickSize = 2.0;
// Pixels of drag per degree of camera turn.
constexpr float kDragPerDegree = 6.0f;
// The code of the mouse-down handler among a page's mouse events.
constexpr int kMouseDownEvent = 3;
// The points and faces of a new line set or face set.
constexpr const char16_t *kToolPoints =
    u"-10 -5 0 -9 -5 1 -8 -5 2 -7 -5 3 -6 -5 8 -5 -5 2 -4 -5 9 -3 -5 1 -2 -5 5 -1 -5 7 0 0 5 1 5 "
    u"3 2 5 3 3 5 6 4 5 1 5 5 10 6 5 6 7 5 9 8 5 2 9 5 7 10 5 2";
constexpr const char16_t *kToolFaces =
    u"0 1 2 -1 3 4 5 -1 6 7 8 -1 9 10 11 -1 12 13 14 -1 15 16 17 -1 18 19 20 -1";

// The nearest Inline ancestor of the node; null when it lies in none.
CX3DNodeBase *InlineAncestor(CX3DNodeBase *node) {
  // The walk starts at the parent, so an Inline given as the node is not its own ancestor.
  for (CX3DNodeBase *parent = node != nullptr ? node->GetParent() : nullptr; parent != nullptr;
       parent = parent->GetParent())
    if (parent->Get_pg_type() == DEF_X3D_INLINE)
      return parent;
  return nullptr;
}

// Asks for an .x3d file on the user-interface thread; empty when cancelled.
CString ChooseX3dFile() {
  CString chosen;
  // The dialog's answer is written into a local by reference, so this relies on the call coming
  // back only after the lambda has run.
  qm::InvokeOnUiThread([&chosen] {
    wxFileDialog dialog(nullptr, wxEmptyString, wxEmptyString, "x3d", "x3d picture(*.x3d)|*.x3d",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
      chosen = qm::FromUtf8(dialog.GetPath().utf8_string());
  });
  return chosen;
}

// Copies the chosen file into the project's picture folder once the user agrees; the url of
// the copy ("picture\\" and the file's name), or empty when refused or failed.
CString ImportIntoPictureFolder(const CString &projectPath) {
  const CString chosen = ChooseX3dFile();
  if (chosen.IsEmpty())
    return CString();
  const std::filesystem::path source = qm::NativePath(chosen);
  const CString name = qm::FromUtf8(source.filename().string());
  const CString target = projectPath + u"picture\\" + name;
  const unsigned flags = qm::MB_ICONQUESTION;
  // An existing copy asks Yes or No, a new one OK or Cancel. Each branch goes on with its one
  // agreeing answer and takes any other as a refusal.
  if (qm::FileExists(target)) {
    if (qm::MessageBox(u"이미 프로젝트 Picture 디렉토리에 동일한 파일이 존재합니다. \n덮어쓰기를 "
                       u"수행 할까요?",
                       CString(), qm::MB_YESNO | flags) != qm::IDYES)
      return CString();
  } else if (qm::MessageBox(u"프로젝트 Picture 디렉토리로 복사합니다.\n가져오기를 수행 할까요?",
                            CString(), qm::MB_OKCANCEL | flags) != qm::IDOK) {
    return CString();
  }
  // With an error code the copy reports failure through the empty url instead of throwing. The
  // overwrite option is what lets a Yes replace the existing file.
  std::error_code error;
  std::filesystem::copy_file(source, qm::NativePath(target),
                             std::filesystem::copy_options::overwrite_existing, error);
  return error ? CString() : u"picture\\" + name;
}

bool HasParentOfType(const CX3DNodeBase *node, int type) {
  return node != nullptr && node->GetParent() != nullptr &&
         node->GetParent()->Get_pg_type() == type;
}

} // namespace

// Walks the selection records, each a name count, nearest depth, farthest depth and then the
// names, so a record is 3 + names entries long. For {1, 0xC0000000, 0xC0000000, 9, 1, 0x40000000,
// 0x40000000, 4} the second record starts at 4 and its smaller depth makes the result 4.
int COpenGLHandler::NearestHitName(const std::vector<std::uint32_t> &buffer, int hits) {
  int result = -1;
  std::uint32_t nearest = 0;
  bool any = false;
  std::size_t at = 0;
  for (int hit = 0; hit < hits; ++hit) {
    // A record whose header or names run past the buffer ends the walk; the best hit so far
    // stands.
    if (at + 3 > buffer.size())
      break;
    const std::uint32_t names = buffer[at];
    const std::uint32_t depth = buffer[at + 1];
    if (at + 3 + names > buffer.size())
      break;
    // Depths compare as unsigned, since the far half of the range would be negative as int. The
    // strict comparison leaves a tie with the earlier record, and a record without names cannot
    // win.
    if (names > 0 && (!any || depth < nearest)) {
      any = true;
      nearest = depth;
      // The bottom name of the stack counts. The name pushed as GLuint(-1) comes back as -1, so
      // when it is nearest the result is the same as no hit.
      result = int(buffer[at + 3]);
    }
    at += 3 + names;
  }
  return result;
}

// Draws the page once in selection mode through a projection narrowed to the pointer, then turns
// the hit records into one name. Nothing reaches the screen; m_bPicking marks the pass for the
// drawing code while it lasts.
int COpenGLHandler::PickObject(int x, int y) {
  if (!MakeCurrent())
    return -1;
  m_bPicking = true;
  std::vector<std::uint32_t> buffer(kSelectBufferSize);
  // GL must have the buffer before selection mode starts and writes to it until the mode ends, so
  // the vector has to outlive the switch back to GL_RENDER.
  glSelectBuffer(kSelectBufferSize, buffer.data());
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glRenderMode(GL_SELECT);
  glLoadIdentity();
  // Window y runs down and GL's runs up: in a viewport 256 high, y = 30 becomes 226. The pick
  // matrix must come before the perspective, as it narrows the already projected image.
  gluPickMatrix(double(x), double(viewport[3] - y), kPickSize, kPickSize, viewport);
  gluPerspective(30.0, double(m_fAspect), 0.1, 50000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glInitNames();
  // A name can only be loaded over an existing one, so the stack gets a first entry; -1 marks
  // whatever is drawn under no other name.
  glPushName(GLuint(-1));
  glPushMatrix();
  ApplyCamera(GetCamera());
  if (m_pX3DHandler != nullptr) {
    // Starts the numbering over, so names do not run on from an earlier pass.
    m_nPickName = -1;
    DrawNode(m_pX3DHandler->GetRootObject());
  }
  glPopMatrix();
  // A negative count is an overflowed buffer: no hit.
  const GLint hits = glRenderMode(GL_RENDER);
  const int name = hits > 0 ? NearestHitName(buffer, hits) : -1;
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  m_bPicking = false;
  return name;
}

// Returns null when no object carries the name; the mouse handler drops negative names before it
// asks.
CQMR3D_Base *COpenGLHandler::FindRenderObjectByPickName(int name) const {
  for (const auto &[node, object] : m_objects)
    if (object->GetLoadIndex() == name)
      return object.get();
  return nullptr;
}

// A press outside the client area returns before any state changes, so it neither starts a drag
// nor clears the pick.
void COpenGLHandler::OnLButtonDown(int x, int y) {
  if (m_pX3DHandler == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
    return;
  m_lastX = x;
  m_lastY = y;
  m_bDragging = true;
  m_pPicked = nullptr;
  const int name = PickObject(x, y);
  if (name >= 0) {
    m_pPicked = FindRenderObjectByPickName(name);
    // Content of an Inline is not picked by itself: the pick moves to the render object of the
    // nearest Inline around it.
    if (m_pPicked != nullptr)
      if (CX3DNodeBase *owner = InlineAncestor(m_pPicked->GetNode()))
        m_pPicked = FindRenderObject(owner);
  }
  // While editing, a chosen tool replaces the pick with the new object, or with null when none is
  // made, and no mouse event reaches the page.
  if (m_bEditMode.load()) {
    if (m_pProject != nullptr && m_pProject->GetSelect3DTool() != -1)
      m_pPicked = CreateObjectByTool(m_pProject->GetSelect3DTool(), x, y);
    return;
  }
  CX3DNodeBase *node = GetPickedShape();
  // At run time only geometry directly under a Shape gets the event; a pick that was moved to an
  // Inline does not.
  if (node != nullptr && CX3DHandler::IsGeometryNode(node) && HasParentOfType(node, DEF_X3D_SHAPE))
    m_pX3DHandler->OnMouseEvent(node, kMouseDownEvent);
}

void COpenGLHandler::OnMouseMove(int x, int y) {
  if (!m_bDragging)
    return;
  {
    std::lock_guard lock(m_cameraLock);
    // Last minus current, subtracted: going from x = 100 to 160 gives -60 / 6 = -10, so the angle
    // grows by 10 degrees.
    m_camera.rotation[2] -= float(m_lastX - x) / kDragPerDegree;
    m_camera.rotation[0] -= float(m_lastY - y) / kDragPerDegree;
  }
  m_lastX = x;
  m_lastY = y;
}

// Hands the host the Shape of picked geometry, the Inline itself, or the root when nothing is
// picked; any other pick hands null. The host is told before the tool is reset, so a tool serves
// one click.
void COpenGLHandler::OnLButtonUp(int, int) {
  CX3DNodeBase *handed = nullptr;
  if (CX3DNodeBase *node = GetPickedShape()) {
    if (HasParentOfType(node, DEF_X3D_SHAPE))
      handed = node->GetParent();
    else if (node->Get_pg_type() == DEF_X3D_INLINE)
      handed = node;
  } else if (m_pPicked == nullptr && m_pX3DHandler != nullptr) {
    handed = m_pX3DHandler->GetRootObject();
  }
  m_bDragging = false;
  if (m_pProject != nullptr) {
    m_pProject->NotifySelectEvent3D(handed);
    m_pProject->ResetSelect3DTool();
  }
}

// The pointer position is ignored and no place is passed on. The node is made in the page first
// and its render object second; failure of either shows the message, while a missing page or
// unknown tool returns null silently.
CQMR3D_Base *COpenGLHandler::CreateObjectByTool(int tool, int, int) {
  CX3DHandler *page = m_pX3DHandler;
  if (page == nullptr)
    return nullptr;
  CX3DNodeBase *made = nullptr;
  switch (tool) {
  case DEF_X3D_BOX:
    made = page->Create_Box(nullptr, u"", 10, 10, 10);
    break;
  case DEF_X3D_CONE:
    made = page->Create_Cone(nullptr, u"", 5, 10, 24);
    break;
  case DEF_X3D_CYLINDER:
    made = page->Create_Cylinder(nullptr, u"", 10, 5, 24);
    break;
  case DEF_X3D_SPHERE:
    made = page->Create_Sphere(nullptr, u"", 5, 24);
    break;
  case DEF_X3D_LINESET:
    made = page->Create_LineSet(nullptr, u"", kToolPoints);
    break;
  case DEF_X3D_INDEXED_FACESET:
    made = page->Create_FaceSet(nullptr, u"", kToolPoints, kToolFaces);
    break;
  case DEF_X3D_TEXT:
    made = page->Create_Text(nullptr, u"", u"Input the text", u"", 12);
    break;
  case DEF_X3D_INLINE: {
    // A cancelled or refused import makes nothing and says nothing.
    const CString url =
        ImportIntoPictureFolder(m_pProject != nullptr ? m_pProject->GetProjectPath() : CString());
    if (url.IsEmpty())
      return nullptr;
    made = page->Create_Inline(nullptr, u"", url);
    break;
  }
  default:
    return nullptr;
  }
  CQMR3D_Base *object = made != nullptr ? CreateRenderObject(made) : nullptr;
  if (object == nullptr)
    qm::MessageBox(u"error : Create 3D Object.", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  return object;
}

void COpenGLHandler::DeleteSelectedShape() {
  CX3DNodeBase *node = GetPickedShape();
  CX3DHandler *page = m_pX3DHandler;
  if (node == nullptr || page == nullptr)
    return;
  // Every view of the page forgets the whole subtree that goes, this one included.
  CX3DNodeBase *target = page->GetShapeDeletionTarget(node);
  if (m_pProject != nullptr)
    m_pProject->SendDeleteMessage(page, target);
  // Render objects hold pointers to their nodes, so they and the pick go before the page deletes
  // the nodes.
  RemoveRenderObjects(target);
  m_pPicked = nullptr;
  page->DeleteShapeWithChild(node);
  if (m_pProject != nullptr)
    m_pProject->PostRequest(kRequest3DFrame, nullptr, nullptr, nullptr, this);
}
