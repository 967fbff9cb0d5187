#pragma once
// The drawing objects of a 3D page: one per drawable node, made and owned by the view's
// renderer (COpenGLHandler), which has applied the node's Transform, Billboard and Material
// before it calls Draw. Draw reads the node afresh each time and draws in GL immediate mode,
// then, when the object is selected, a green highlight over it. Draw runs on the thread where
// the renderer's GL context is current.
#include "platform/Export.h"

class CX3DNodeBase;
class COpenGLHandler;

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

class QM_EXPORT CQMR3D_Base {
public:
  CQMR3D_Base() = default;
  CQMR3D_Base(const CQMR3D_Base &) = default;
  CQMR3D_Base &operator=(const CQMR3D_Base &) = default;
  virtual ~CQMR3D_Base() = default;
  // Draws nothing: an Inline's object exists only to be picked and highlighted.
  virtual void Draw() {}

  void SetType(int type) { m_nType = type; }
  int GetType() const { return m_nType; }
  void SetNode(CX3DNodeBase *node) { m_pNode = node; }
  CX3DNodeBase *GetNode() const { return m_pNode; }
  // The pick name of the renderer's latest traversal.
  void SetLoadIndex(int index) { m_nLoadIndex = index; }
  int GetLoadIndex() const { return m_nLoadIndex; }
  void SetRender(COpenGLHandler *render) { m_pRender = render; }
  COpenGLHandler *GetRender() const { return m_pRender; }

  static Vector3 GetCrossVec(Vector3 a, Vector3 b);
  // a - b.
  static Vector3 GetMagVec(Vector3 a, Vector3 b);
  static float GetVecLength(Vector3 a);
  // The unit normal of the triangle a, b, c; not finite for a degenerate triangle.
  static Vector3 GetNormalVec(Vector3 a, Vector3 b, Vector3 c);

protected:
  explicit CQMR3D_Base(int type) : m_nType(type) {}
  // The renderer's picked object is this one, or the Inline that loaded this object's node.
  bool IsSelected() const;
  // Filled faces for a solid geometry node, lines otherwise.
  void ApplyFillMode() const;

private:
  int m_nType = 0;
  CX3DNodeBase *m_pNode = nullptr;
  COpenGLHandler *m_pRender = nullptr;
  int m_nLoadIndex = 0;
};

// An Inline node: the loaded nodes are its children, drawn by the traversal.
class QM_EXPORT CQMR3D_Inline : public CQMR3D_Base {
public:
  CQMR3D_Inline();
};
