#pragma once
// Base of the grouping nodes and the shape: the bounding box, kept and saved as the page gives
// it, and the render flag that makes the renderer skip the node and everything under it.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

class QM_EXPORT CX3D_X3DBoundedObject : public CX3D_X3DChildNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code,
                     {DEF_X3D_BOUNDED_OBJECT, DEF_X3D_GROUPING_NODE, DEF_X3D_GROUP, DEF_X3D_SCENE,
                      DEF_X3D_SHAPE_NODE, DEF_X3D_SHAPE, DEF_X3D_TRANSFORM_NODE, DEF_X3D_TRANSFORM,
                      DEF_X3D_BILLBOARD, DEF_X3D_INLINE});
  }

  CX3D_X3DBoundedObject();
  CX3D_X3DBoundedObject(const CX3D_X3DBoundedObject &) = default;
  CX3D_X3DBoundedObject &operator=(const CX3D_X3DBoundedObject &) = default;
  ~CX3D_X3DBoundedObject() override;

  void Clone(CX3DNodeBase *source) override;
  // "bboxCenter" and "bboxSize" as three floats, "render" as bool.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // bboxCenter unless 0,0,0, bboxSize unless -1,-1,-1, render only when false.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  float *Get_bboxCenter() { return m_bboxCenter; }
  void Set_bboxCenter(float x, float y, float z);
  float *Get_bboxsize() { return m_bboxSize; }
  void Set_bboxsize(float x, float y, float z);
  bool Get_render() const { return m_bRender; }
  void Set_render(bool value) { m_bRender = value; }

private:
  float m_bboxCenter[3] = {0.0f, 0.0f, 0.0f};
  float m_bboxSize[3] = {-1.0f, -1.0f, -1.0f};
  bool m_bRender = true;
};
