/*
 * Draws a page's node tree with fixed-function OpenGL into an off-screen surface and publishes the
 * pixels to a front buffer. A frame sets up or selects the context, copies the camera, walks the
 * tree from its root, lays the axes indicator on top and reads the surface back. Drawable nodes
 * are matched to drawing objects through a factory table, and the objects are owned by a map keyed
 * by node address. Objects can hold GL resources, so the context is made current before they are
 * destroyed, and the picked pointer, which borrows from the map, is cleared with its object.
 * Camera and background share one lock.
 */
#include "sdk/view/OpenGLHandler.h"

#include "platform/Ui.h"
#include "platform/gfx/FrontBuffer.h"
#include "platform/gl/FontLists.h"
#include "platform/gl/OffscreenSurface.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/view/QMR3D_Base.h"
#include "sdk/view/QMR3D_Contour.h"
#include "sdk/view/QMR3D_ScatterChart.h"
#include "sdk/view/QMR3D_Shapes.h"
#include "sdk/view/QMR3D_Terrain.h"
#include "sdk/view/QMR3D_Text.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Background.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Transform.h"
#include "sdk/x3d/X3D_X3DBoundedObject.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <functional>

namespace {

// Vertical angle in degrees, as gluPerspective takes it. At the starting eye distance of 1459 the
// view is about 2 * 1459 * tan(15°) = 782 units high.
constexpr double kFieldOfView = 30.0;
constexpr double kNear = 0.1;
constexpr double kFar = 50000.0;
constexpr int kFontLists = 256;
constexpr int kFontGlyphs = 255;
constexpr int kChartFontHeight = 15;
constexpr int kAxisFontHeight = 20;
constexpr float kGridExtent = 1250.0f;
constexpr int kGridStep = 50;
constexpr float kAxisLength = 60.0f;
constexpr float kAxisCube = 15.0f;
constexpr float kAxisOrigin = 90.0f;

// The drawing class of each drawable node type.
struct FactoryRow {
  int type;
  std::unique_ptr<CQMR3D_Base> (*make)();
};
// Gives every drawing class the same plain function signature, so that its address fits the
// constant table below.
template <typename T> std::unique_ptr<CQMR3D_Base> Make() {
  return std::make_unique<T>();
}
// A type is drawable exactly when it has a row here: drawing, bulk creation and single creation
// all consult this table, so a new drawing class takes effect by gaining a row.
constexpr FactoryRow kFactory[] = {
    {DEF_X3D_BOX, &Make<CQMR3D_Box>},
    {DEF_X3D_CONE, &Make<CQMR3D_Cone>},
    {DEF_X3D_CYLINDER, &Make<CQMR3D_Cylinder>},
    {DEF_X3D_SPHERE, &Make<CQMR3D_Sphere>},
    {DEF_X3D_LINESET, &Make<CQMR3D_LineSet>},
    {DEF_X3D_INDEXED_FACESET, &Make<CQMR3D_IndexedFaceSet>},
    {DEF_X3D_TEXT, &Make<CQMR3D_Text>},
    {DEF_X3D_INLINE, &Make<CQMR3D_Inline>},
    {DEF_X3D_TERRAIN, &Make<CQMR3D_Terrain>},
    {DEF_X3D_CONTOUR, &Make<CQMR3D_Contour>},
    {DEF_X3D_SCATTER_CHART, &Make<CQMR3D_ScatterChart>},
};

const FactoryRow *FindFactoryRow(int type) {
  for (const FactoryRow &row : kFactory)
    if (row.type == type)
      return &row;
  return nullptr;
}

// A node that is not a bounded object has no render flag and counts as switched on.
bool IsRenderOff(const CX3DNodeBase *node) {
  const auto *bounded = X3DNodeCast<CX3D_X3DBoundedObject>(node);
  return bounded != nullptr && !bounded->Get_render();
}

// Visits the parent before its children, and none of the root's own siblings. The next sibling is
// read after the child's visit, so a visit must not unlink or delete nodes.
void ForEachInSubtree(CX3DNodeBase *root, const std::function<void(CX3DNodeBase *)> &visit) {
  if (root == nullptr)
    return;
  visit(root);
  for (CX3DNodeBase *child = root->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    ForEachInSubtree(child, visit);
}

} // namespace

COpenGLHandler::COpenGLHandler(IDraw3DView *view, CViewProjectServices *project)
    : m_pProject(project), m_pView(view) {}

COpenGLHandler::~COpenGLHandler() {
  // Lists and text objects' lists belong to the context: it is current while they go. Where it
  // cannot be (still current on the worker, as when the thread the worker is parked for closes
  // the view), no context is current here, so that the deletions reach no other renderer's
  // lists; the lists go with the context.
  if (!MakeCurrent())
    qm::gl::OffscreenSurface::ReleaseCurrent();
  // The pick points into the map, so it is dropped before the objects go.
  m_pPicked = nullptr;
  m_objects.clear();
  if (m_surface != nullptr && m_surface->IsCurrent()) {
    if (m_nChartFontBase != 0)
      glDeleteLists(m_nChartFontBase, kFontLists);
    if (m_nAxisFontBase != 0)
      glDeleteLists(m_nAxisFontBase, kFontLists);
  }
  // The context goes last, after the objects and font lists that live in it.
  m_surface.reset();
}

bool COpenGLHandler::MakeCurrent() {
  // The context switch is skipped when this surface is already current; without a surface the
  // answer is false.
  return m_surface != nullptr && (m_surface->IsCurrent() || m_surface->MakeCurrent());
}

void COpenGLHandler::SetFrontBuffer(std::shared_ptr<qm::gfx::FrontBuffer> frontBuffer) {
  m_frontBuffer = std::move(frontBuffer);
}

// Only stores the size and touches no GL; the surface gets it when the context is set up.
void COpenGLHandler::SetClientSize(int width, int height) {
  m_nWidth = width;
  m_nHeight = height;
}

COpenGLHandler::Camera COpenGLHandler::GetCamera() const {
  std::lock_guard lock(m_cameraLock);
  return m_camera;
}

void COpenGLHandler::SetCamera(const Camera &camera) {
  std::lock_guard lock(m_cameraLock);
  m_camera = camera;
}

// The read and the write happen under one lock. Calling GetCamera and then SetCamera instead could
// overwrite a change made between the two.
void COpenGLHandler::MoveEye(float dx, float dy, float dz) {
  std::lock_guard lock(m_cameraLock);
  m_camera.eye[0] += dx;
  m_camera.eye[1] += dy;
  m_camera.eye[2] += dz;
}

float COpenGLHandler::GetCameraDistance() const {
  std::lock_guard lock(m_cameraLock);
  return m_camera.eye[2];
}

void COpenGLHandler::SetCameraDistance(float z) {
  std::lock_guard lock(m_cameraLock);
  m_camera.eye[2] = z;
}

void COpenGLHandler::SetSceneOffset(float x, float y, float z) {
  std::lock_guard lock(m_cameraLock);
  m_camera.pivot[0] = x;
  m_camera.pivot[1] = y;
  m_camera.pivot[2] = z;
}

void COpenGLHandler::SetClearColor(float red, float green, float blue) {
  std::lock_guard lock(m_cameraLock);
  m_background[0] = red;
  m_background[1] = green;
  m_background[2] = blue;
}

CX3DNodeBase *COpenGLHandler::GetPickedShape() const {
  return m_pPicked != nullptr ? m_pPicked->GetNode() : nullptr;
}

void COpenGLHandler::Report(const CString &message, const CString &object) const {
  if (m_pProject != nullptr)
    m_pProject->ReportMessage(message, object);
}

// Leaves the model-view matrix selected and set to identity. The light set-up and the end of the
// axes indicator both count on this.
void COpenGLHandler::ApplyProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldOfView, double(m_fAspect), kNear, kFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Can be called again after a failure: the initialized flag is set only at the end, so the next
// frame retries, and a surface or font already made is kept.
bool COpenGLHandler::InitializeGL() {
  if (m_nHeight <= 0 || m_nWidth <= 0)
    return false;
  if (m_surface == nullptr)
    m_surface = qm::gl::OffscreenSurface::Create(m_nWidth, m_nHeight);
  if (m_surface == nullptr || !MakeCurrent())
    return false;
  // A surface kept from an earlier failed attempt may have another size than the one stored since.
  if (m_surface->GetWidth() != m_nWidth || m_surface->GetHeight() != m_nHeight)
    m_surface->Resize(m_nWidth, m_nHeight);
  if (m_nChartFontBase == 0)
    m_nChartFontBase =
        qm::gl::BuildBitmapFontLists({"Algerian", true, false}, kChartFontHeight, kFontGlyphs);
  // The casts keep the fraction: 800 by 600 gives 1.333, where integer division would give 1.
  m_fAspect = float(m_nWidth) / float(m_nHeight);
  glViewport(0, 0, m_nWidth, m_nHeight);
  glEnable(GL_TEXTURE_2D);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glDepthFunc(GL_LESS);
  ApplyProjection();
  // The light sits at the eye: its position is given under an identity model-view.
  const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1}, diffuse[] = {0.4f, 0.4f, 0.4f, 1},
                none[] = {0, 0, 0, 1}, position[] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat materialAmbient[] = {0.7f, 0.7f, 0.7f, 1};
  glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, none);
  glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
  // Lighting stays on, so glColor alone would have no effect on lit geometry. With this tracking,
  // each glColor call sets the ambient and diffuse material. The tracked faces are chosen before
  // the tracking is enabled, so that the current colour does not go to GL's default choice.
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_POLYGON_SMOOTH);
  glLineWidth(2.0f);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  m_bInitialized = true;
  return true;
}

void COpenGLHandler::Resize(int width, int height) {
  if (height <= 0 || width <= 0)
    return;
  m_nWidth = width;
  m_nHeight = height;
  m_fAspect = float(width) / float(height);
  // Before the first frame there is only the size to remember; InitializeGL creates the surface
  // from it.
  if (m_surface == nullptr)
    return;
  m_surface->Resize(width, height);
  glViewport(0, 0, width, height);
  ApplyProjection();
  glDrawBuffer(GL_BACK);
  glEnable(GL_DEPTH_TEST);
}

bool COpenGLHandler::DrawFrame() {
  // The first successful call sets up the context; later ones only make it current, since other
  // renderers may have used the thread in between.
  if (!m_bInitialized ? !InitializeGL() : !MakeCurrent())
    return false;
  // Clears with the colour left by the previous frame: that of a Background node if the walk met
  // one, otherwise the stored background.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Camera camera;
  {
    std::lock_guard lock(m_cameraLock);
    // The copy keeps the lock short and gives the scene and the axes indicator the same camera,
    // even if another thread changes it during the drawing.
    camera = m_camera;
    glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPushMatrix();
  ApplyCamera(camera);
  if (m_pX3DHandler != nullptr) {
    // Names restart with every walk and are raised before use, so the first object drawn gets 0
    // and -1 can stand for none.
    m_nPickName = -1;
    DrawNode(m_pX3DHandler->GetRootObject());
  }
  glPopMatrix();
  DrawAxesIndicator(camera);
  m_surface->ReadTopDown(m_pixels);
  m_nFrames.fetch_add(1);
  // The last argument is the row length in bytes at four bytes a pixel: a width of 800 gives 3200.
  if (m_frontBuffer != nullptr)
    m_frontBuffer->Publish(
        m_pixels, {std::uint32_t(m_surface->GetWidth()), std::uint32_t(m_surface->GetHeight())},
        std::uint32_t(m_surface->GetWidth()) * 4);
  return true;
}

// GL applies the last call to a point first: pivot, then the turns about Z, Y and X, then the eye.
// With the starting camera, the point (0, 0, 100) is turned by -70 degrees about X to about (0,
// 94, 34) and ends at z -1425, so the scene's Z axis points up on the screen.
void COpenGLHandler::ApplyCamera(const Camera &camera) {
  glTranslatef(camera.eye[0], camera.eye[1], camera.eye[2]);
  glRotatef(camera.rotation[0], 1, 0, 0);
  glRotatef(camera.rotation[1], 0, 1, 0);
  glRotatef(camera.rotation[2], 0, 0, 1);
  glTranslatef(camera.pivot[0], camera.pivot[1], camera.pivot[2]);
  // The grid is drawn after the camera's transforms, so it lies in the scene's XY plane and turns
  // with it.
  if (m_pProject != nullptr && m_bEditMode.load()) {
    glPushMatrix();
    DrawGrid();
    glPopMatrix();
  }
}

void COpenGLHandler::DrawGrid() {
  // The two centre lines come first: under GL_LESS a later grid line at equal depth does not
  // replace them.
  glColor3f(0.3f, 0.5f, 0.3f);
  glBegin(GL_LINES);
  glVertex3f(-kGridExtent, 0, 0);
  glVertex3f(kGridExtent, 0, 0);
  glVertex3f(0, -kGridExtent, 0);
  glVertex3f(0, kGridExtent, 0);
  glEnd();
  glColor4ub(140, 160, 150, 128);
  glBegin(GL_LINES);
  // Runs 51 times, with b going from 1250 down to -1250 in steps of 50; each pass adds one line
  // along X and one along Y.
  for (int a = 0; a <= 2 * int(kGridExtent); a += kGridStep) {
    const float b = kGridExtent - float(a);
    glVertex3f(kGridExtent, b, 0);
    glVertex3f(-kGridExtent, b, 0);
    glVertex3f(b, kGridExtent, 0);
    glVertex3f(b, -kGridExtent, 0);
  }
  glEnd();
}

// Walks depth first: a node's GL state is set, then its own object is drawn, then its children.
// Matrices are restored on the way out, but colours, material and clear colour are not, so they
// hold for whatever is drawn later until something sets them again.
void COpenGLHandler::DrawNode(CX3DNodeBase *node) {
  if (node == nullptr)
    return;
  const int type = node->Get_pg_type();
  // Returns before any matrix is pushed, leaving out the shape's whole subtree, its material
  // included.
  if (type == DEF_X3D_SHAPE && IsRenderOff(node))
    return;
  bool pushed = false;
  switch (type) {
  case DEF_X3D_TRANSFORM: {
    auto *transform = X3DNodeAs<CX3D_Transform>(node);
    const float *t = transform->Get_translation();
    // The rotation is used as three angles in degrees about X, Y and Z, not as an axis and an
    // angle. A child point is scaled first, then turned about Z, Y and X, then moved.
    const float *r = transform->Get_rotation();
    const float *s = transform->Get_scale();
    glPushMatrix();
    pushed = true;
    glTranslatef(t[0], t[1], t[2]);
    glRotatef(r[0], 1, 0, 0);
    glRotatef(r[1], 0, 1, 0);
    glRotatef(r[2], 0, 0, 1);
    glScalef(s[0], s[1], s[2]);
    break;
  }
  case DEF_X3D_BILLBOARD:
    if (!m_bPicking) {
      // The children keep their place but face the viewer.
      glPushMatrix();
      pushed = true;
      GLfloat matrix[16];
      glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
      // The matrix is stored by columns, so this resets the 3 by 3 part, dropping rotation and any
      // scale, while elements 12 to 14, the translation, stay.
      for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
          matrix[column * 4 + row] = column == row ? 1.0f : 0.0f;
      glLoadMatrixf(matrix);
    }
    break;
  case DEF_X3D_MATERIAL: {
    auto *material = X3DNodeAs<CX3D_Material>(node);
    const float *diffuse = material->Get_diffuseColor();
    const float *specular = material->Get_specularColor();
    const float *emissive = material->Get_emissiveColor();
    const GLfloat d[] = {diffuse[0], diffuse[1], diffuse[2], 1};
    const GLfloat sp[] = {specular[0], specular[1], specular[2], 1};
    const GLfloat e[] = {emissive[0], emissive[1], emissive[2], 1};
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, d);
    glMaterialfv(GL_FRONT, GL_SPECULAR, sp);
    glMaterialfv(GL_FRONT, GL_EMISSION, e);
    glMaterialf(GL_FRONT, GL_SHININESS, material->Get_shininess());
    // Colour tracking is on, so this call is what settles the ambient and diffuse material; the
    // specular, emission and shininess values above are not tracked.
    glColor4f(diffuse[0], diffuse[1], diffuse[2], material->Get_transparency());
    break;
  }
  case DEF_X3D_BACKGROUND: {
    auto *background = X3DNodeAs<CX3D_X3DBackgroundNode>(node);
    const float *sky = background->Get_skyColor();
    // Replaces the clear colour DrawFrame set from the stored background, and shows when the next
    // frame clears.
    glClearColor(sky[0], sky[1], sky[2], background->Get_transparency());
    break;
  }
  default:
    break;
  }
  if (!(type == DEF_X3D_INLINE && IsRenderOff(node))) {
    // Checked first because GetRenderObject would raise a message box for types without a drawing
    // class, such as a Transform.
    if (FindFactoryRow(type) != nullptr) {
      if (CQMR3D_Base *object = GetRenderObject(node)) {
        ++m_nPickName;
        // The object keeps the same number that GL records in selection mode, which ties a hit
        // back to its object. Outside that mode GL ignores glLoadName.
        object->SetLoadIndex(m_nPickName);
        glLoadName(GLuint(m_nPickName));
        object->Draw();
      }
    }
    for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      DrawNode(child);
  }
  if (pushed)
    glPopMatrix();
}

void COpenGLHandler::DrawAxesIndicator(const Camera &camera) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The viewport starts at 0, so one unit is one pixel and the indicator keeps its size and its
  // place near the lower left corner. Its depth comes out near 0.5, which in the perspective view
  // matches a distance of about 0.2, so it covers scene parts farther away without a second depth
  // clear.
  glOrtho(viewport[0], viewport[2], viewport[1], viewport[3], -10000, 10000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(kAxisOrigin, kAxisOrigin, 0);
  // Only the camera's turns are applied, not its translations, so the indicator shows orientation
  // alone.
  glRotatef(camera.rotation[0], 1, 0, 0);
  glRotatef(camera.rotation[1], 0, 1, 0);
  glRotatef(camera.rotation[2], 0, 0, 1);
  glLineWidth(2.0f);
  struct Axis {
    float colour[3];
    float end[3];
    int label[3];
    const char *text;
  };
  static constexpr Axis kAxes[] = {{{1, 0, 0}, {kAxisLength, 0, 0}, {61, 0, 0}, "X"},
                                   {{0, 1, 0}, {0, -kAxisLength, 0}, {0, -61, 0}, "Y"},
                                   {{0, 0, 1}, {0, 0, kAxisLength}, {0, 0, 61}, "Z"}};
  for (const Axis &axis : kAxes) {
    glColor3fv(axis.colour);
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3fv(axis.end);
    glEnd();
  }
  for (const Axis &axis : kAxes) {
    glColor3fv(axis.colour);
    DrawAxisLabel(axis.text, axis.label[0], axis.label[1], axis.label[2]);
  }
  glColor3f(1, 1, 1);
  CQMR3D_Box::DrawFaces(kAxisCube, kAxisCube, kAxisCube);
  // DrawFrame sets no projection of its own, so without this the next frame would be drawn in the
  // orthographic one.
  ApplyProjection();
}

void COpenGLHandler::DrawAxisLabel(const char *text, int x, int y, int z) {
  // Built at first use, and tried again at the next label if that failed.
  if (m_nAxisFontBase == 0)
    m_nAxisFontBase =
        qm::gl::BuildBitmapFontLists({"Arial", true, false}, kAxisFontHeight, kFontGlyphs);
  if (m_nAxisFontBase == 0)
    return;
  // The raster position captures the current colour, so the caller sets the colour before this
  // call.
  glRasterPos3i(x, y, z);
  glListBase(m_nAxisFontBase);
  // Each byte selects the list at base plus its character code: "X" calls base + 88.
  glCallLists(GLsizei(std::char_traits<char>::length(text)), GL_UNSIGNED_BYTE, text);
}

CQMR3D_Base *COpenGLHandler::FindRenderObject(const CX3DNodeBase *node) const {
  const auto found = m_objects.find(node);
  return found != m_objects.end() ? found->second.get() : nullptr;
}

CQMR3D_Base *COpenGLHandler::GetRenderObject(CX3DNodeBase *node) {
  if (CQMR3D_Base *object = FindRenderObject(node))
    return object;
  return CreateRenderObject(node);
}

// Objects hold their node and this renderer as plain pointers.
CQMR3D_Base *COpenGLHandler::CreateRenderObject(CX3DNodeBase *node) {
  const FactoryRow *row = node != nullptr ? FindFactoryRow(node->Get_pg_type()) : nullptr;
  if (row == nullptr) {
    qm::MessageBox(u"error : missed qmr3d object.", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return nullptr;
  }
  std::unique_ptr<CQMR3D_Base> object = row->make();
  object->SetNode(node);
  object->SetRender(this);
  // Taken before the move below empties the owning pointer.
  CQMR3D_Base *made = object.get();
  if (auto found = m_objects.find(node); found != m_objects.end()) {
    // Assigning over the old object destroys it, which needs its context, and a pick of it would
    // be left dangling.
    MakeCurrent();
    if (m_pPicked == found->second.get())
      m_pPicked = nullptr;
    found->second = std::move(object);
  } else {
    m_objects.emplace(node, std::move(object));
  }
  return made;
}

void COpenGLHandler::CreateRenderObjects(CX3DNodeBase *root) {
  ForEachInSubtree(root, [this](CX3DNodeBase *node) {
    if (FindFactoryRow(node->Get_pg_type()) != nullptr)
      CreateRenderObject(node);
  });
}

void COpenGLHandler::DeleteRenderObject(CX3DNodeBase *node) {
  const auto found = m_objects.find(node);
  if (found == m_objects.end())
    return;
  MakeCurrent();
  if (m_pPicked == found->second.get())
    m_pPicked = nullptr;
  m_objects.erase(found);
}

void COpenGLHandler::RemoveRenderObject(CX3DNodeBase *node) {
  // A null node also ends here, since null is never entered in the map; it is reported with an
  // empty id.
  if (FindRenderObject(node) == nullptr) {
    const CString id(node != nullptr ? node->Get_id() : u"");
    CString message;
    message.Format(u"error : redner object not founded : %s", id.GetString());
    Report(message, u"#" + id);
    return;
  }
  DeleteRenderObject(node);
}

void COpenGLHandler::RemoveRenderObjects(CX3DNodeBase *root) {
  // Nodes without an object are passed over silently, as a subtree normally holds transforms and
  // other types that are not drawn.
  ForEachInSubtree(root, [this](CX3DNodeBase *node) { DeleteRenderObject(node); });
}

void COpenGLHandler::RemoveAllRenderObjects() {
  MakeCurrent();
  m_pPicked = nullptr;
  m_objects.clear();
}

void COpenGLHandler::SetX3DHandler(CX3DHandler *page) {
  // A null page is refused and the current page and its objects stay.
  if (page == nullptr) {
    if (m_pProject != nullptr)
      Report(u"error : X3d Handler is NULL Pointer.", CString());
    return;
  }
  m_pX3DHandler = page;
  // The old page's objects go before the new ones are made, so the map holds one page's nodes.
  // Nodes added to the page later get their object when they are first drawn.
  RemoveAllRenderObjects();
  CreateRenderObjects(page->GetRootObject());
}
