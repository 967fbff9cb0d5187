#pragma once
// A line strip ("LineSet") over the points of its Coordinate child. Names it does not know
// itself are passed to that child, so its "point" is read and written through the line set.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

class QM_EXPORT CX3D_LineSet : public CX3D_X3DGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_LINESET; }

  CX3D_LineSet();
  CX3D_LineSet(const CX3D_LineSet &) = default;
  CX3D_LineSet &operator=(const CX3D_LineSet &) = default;
  ~CX3D_LineSet() override;

  // The base fields, flags and vertexCount; not the coordinate slot.
  void Clone(CX3DNodeBase *source) override;
  // "vertexCount" as int; other names go to a bound Coordinate child.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // vertexCount always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  int Get_vertexCount() const { return m_nVertexCount; }
  void Set_vertexCount(int count) { m_nVertexCount = count; }
  CX3D_X3DCoordinateNode *Get_coord() const { return m_pCoord; }
  void Set_coord(CX3D_X3DCoordinateNode *node) { m_pCoord = node; }

private:
  // The bound child when it is a Coordinate (type 28), else null.
  CX3DNodeBase *Coordinate() const;

  int m_nVertexCount = 0;
  CX3D_X3DCoordinateNode *m_pCoord = nullptr;
};
