#pragma once
// The OpenGL renderer of one 3D page view: the drawing object of each drawable node of the
// view's page, the camera, the editing grid and the axes indicator, picking by mouse with GL
// selection mode, the mouse-driven camera turn, the creation tool and the deletion of the
// picked shape.
//
// Threads: everything that draws, picks or changes the scene runs on the project's worker, in
// answer to the view's requests, one at a time; the renderer makes its off-screen surface at
// its first frame there and makes it current at every GL entry, as other views' renderers
// share that thread. A finished frame is copied into the view's front buffer, which the window
// blits when it paints. The edit mode, camera, scene offset and background may be set from the
// caller's thread of the view facade; they are read by the worker under a lock.
#include "platform/Export.h"
#include "sdk/project/ViewWindows.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qm::gfx {
class FrontBuffer;
}
namespace qm::gl {
class OffscreenSurface;
}
class CQMR3D_Base;

class QM_EXPORT COpenGLHandler : public IOpenGLHandler {
public:
  // The renderer of the view (null: a renderer drawing only into its front buffer) in the
  // project (null: none), with the camera at its starting place.
  COpenGLHandler(IDraw3DView *view, CViewProjectServices *project);
  // Deletes the font lists and every drawing object (in its context) and the context.
  ~COpenGLHandler() override;
  COpenGLHandler(const COpenGLHandler &) = delete;
  COpenGLHandler &operator=(const COpenGLHandler &) = delete;

  // One frame into the front buffer; false when the window has no height yet (nothing drawn,
  // the context set up at a later frame).
  bool DrawFrame();
  void RenderFrame() override { DrawFrame(); }
  // The client size; a height of 0 is ignored.
  void Resize(int width, int height) override;
  // The client size before any resize (the window's at creation).
  void SetClientSize(int width, int height);
  void SetEditMode(bool edit) override { m_bEditMode.store(edit); }
  bool GetEditMode() const { return m_bEditMode.load(); }
  void OnLButtonDown(int x, int y) override;
  // The point is not used.
  void OnLButtonUp(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  // The eye's z translation.
  float GetCameraDistance() const override;
  void SetCameraDistance(float z) override;
  // The picked object's node; null when nothing is picked.
  CX3DNodeBase *GetPickedShape() const override;
  CQMR3D_Base *GetPickedObject() const { return m_pPicked; }
  // Picks one of the renderer's objects (null: nothing), as a click on it does.
  void SetPickedObject(CQMR3D_Base *object) { m_pPicked = object; }
  void RemoveRenderObject(CX3DNodeBase *node) override;
  void RemoveRenderObjects(CX3DNodeBase *root) override;
  void SetX3DHandler(CX3DHandler *page) override;
  CX3DHandler *GetX3DHandler() const override { return m_pX3DHandler; }
  void DeleteSelectedShape() override;
  IDraw3DView *GetView3D() const override { return m_pView; }
  // The background colour, cleared with from the next frame on.
  void SetClearColor(float red, float green, float blue) override;
  // The pivot translation, applied after the camera's rotations.
  void SetSceneOffset(float x, float y, float z) override;

  // The render-object map.
  void RemoveAllRenderObjects();
  void CreateRenderObjects(CX3DNodeBase *root);
  // The node's object, made when missing; null for a node of no drawable type.
  CQMR3D_Base *GetRenderObject(CX3DNodeBase *node);
  // The node's object without making one; null when it has none.
  CQMR3D_Base *FindRenderObject(const CX3DNodeBase *node) const;
  // A new object for the node entered in the map (replacing any); null, with a message box,
  // for a type that has no drawing class.
  CQMR3D_Base *CreateRenderObject(CX3DNodeBase *node);
  std::size_t GetRenderObjectCount() const { return m_objects.size(); }

  // Picking (OpenGLHandlerPick.cpp): the pick name nearest under the client point, or -1.
  int PickObject(int x, int y);
  CQMR3D_Base *FindRenderObjectByPickName(int name) const;
  // The first name of the selection hit record (name count, nearest and farthest depth,
  // names) whose nearest depth is smallest, the earlier record on a tie; -1 without one.
  // Depths compare as unsigned: one past half the range is no nearer than one before it.
  static int NearestHitName(const std::vector<std::uint32_t> &buffer, int hits);
  // A new object of the 3D tool under the Scene, its drawing object made; null for another
  // code or when it could not be made.
  CQMR3D_Base *CreateObjectByTool(int tool, int x, int y);
  bool IsPicking() const { return m_bPicking; }

  // The camera: eye and pivot translations, rotations about X, Y and Z in degrees.
  struct Camera {
    float pivot[3] = {0, 0, 0};
    float eye[3] = {0, 0, -1459};
    float rotation[3] = {-70, 0, 0};
  };
  Camera GetCamera() const;
  void SetCamera(const Camera &camera);
  // Moves the eye by the offsets.
  void MoveEye(float dx, float dy, float dz);
  // The display-list base of the chart-label font; 0 until the first frame built it.
  unsigned GetChartFontBase() const { return m_nChartFontBase; }
  void SetFrontBuffer(std::shared_ptr<qm::gfx::FrontBuffer> frontBuffer);
  // The frames drawn so far.
  std::uint64_t GetFrameCount() const { return m_nFrames.load(); }
  bool IsInitialized() const { return m_bInitialized; }
  // Makes the renderer's context current on the calling thread; false before the first
  // frame made it.
  bool MakeCurrent();

private:
  bool InitializeGL();
  void ApplyCamera(const Camera &camera);
  void DrawGrid();
  void DrawNode(CX3DNodeBase *node);
  void DrawAxesIndicator(const Camera &camera);
  void DrawAxisLabel(const char *text, int x, int y, int z);
  void ApplyProjection();
  // Removes the object from the map and deletes it; nothing picked when it was the pick.
  void DeleteRenderObject(CX3DNodeBase *node);
  void Report(const CString &message, const CString &object) const;

  std::unordered_map<const CX3DNodeBase *, std::unique_ptr<CQMR3D_Base>> m_objects;
  // Under the camera lock.
  float m_background[3] = {0, 0, 0};
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool m_bInitialized = false;
  CViewProjectServices *m_pProject = nullptr;
  IDraw3DView *m_pView = nullptr;
  CX3DHandler *m_pX3DHandler = nullptr;
  CQMR3D_Base *m_pPicked = nullptr;
  bool m_bDragging = false;
  int m_lastX = 0;
  int m_lastY = 0;
  bool m_bPicking = false;
  float m_fAspect = 1.0f;
  std::atomic<bool> m_bEditMode{true};
  int m_nPickName = -1;
  mutable std::mutex m_cameraLock;
  Camera m_camera;
  unsigned m_nChartFontBase = 0;
  std::unique_ptr<qm::gl::OffscreenSurface> m_surface;
  unsigned m_nAxisFontBase = 0;
  std::shared_ptr<qm::gfx::FrontBuffer> m_frontBuffer;
  std::vector<std::uint8_t> m_pixels;
  std::atomic<std::uint64_t> m_nFrames{0};
};
