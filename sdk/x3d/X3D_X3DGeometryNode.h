#pragma once
// Bases of the geometry nodes: the four geometry flags, the spatial geometry of the solid
// primitives and the composed geometry with its coordinate and normal slots.
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

class CX3D_X3DCoordinateNode;
class CX3D_Normal;

class QM_EXPORT CX3D_X3DGeometryNode : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_GEOMETRY_NODE, DEF_X3D_SPATIAL_GEOMETRY_NODE, DEF_X3D_BOX,
                            DEF_X3D_CONE, DEF_X3D_CYLINDER, DEF_X3D_SPHERE, DEF_X3D_LINESET,
                            DEF_X3D_COMPOSED_GEOMETRY_NODE, DEF_X3D_INDEXED_FACESET, DEF_X3D_TEXT,
                            DEF_X3D_TERRAIN, DEF_X3D_CONTOUR, DEF_X3D_SCATTER_CHART});
  }

  CX3D_X3DGeometryNode();
  CX3D_X3DGeometryNode(const CX3D_X3DGeometryNode &) = default;
  CX3D_X3DGeometryNode &operator=(const CX3D_X3DGeometryNode &) = default;
  ~CX3D_X3DGeometryNode() override;

  // The base fields and, from a geometry source, the four flags.
  void Clone(CX3DNodeBase *source) override;
  // "ccw", "lit", "solid", "useGeoCache" as bools.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // The four flags, each true exactly for the text "true" in any letter case.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // A line for each flag that is false.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  bool Get_ccw() const { return m_bCcw; }
  void Set_ccw(bool value) { m_bCcw = value; }
  bool Get_lit() const { return m_bLit; }
  void Set_lit(bool value) { m_bLit = value; }
  bool Get_solid() const { return m_bSolid; }
  void Set_solid(bool value) { m_bSolid = value; }
  bool Get_useGeoCache() const { return m_bUseGeoCache; }
  void Set_useGeoCache(bool value) { m_bUseGeoCache = value; }

private:
  bool m_bCcw = true;
  bool m_bLit = true;
  bool m_bSolid = true;
  bool m_bUseGeoCache = true;
};

// Base of the solid primitives; adds nothing to the geometry base.
class QM_EXPORT CX3D_X3DSpatialGeometryNode : public CX3D_X3DGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_SPATIAL_GEOMETRY_NODE, DEF_X3D_BOX, DEF_X3D_CONE,
                            DEF_X3D_CYLINDER, DEF_X3D_SPHERE});
  }

  CX3D_X3DSpatialGeometryNode();
  CX3D_X3DSpatialGeometryNode(const CX3D_X3DSpatialGeometryNode &) = default;
  CX3D_X3DSpatialGeometryNode &operator=(const CX3D_X3DSpatialGeometryNode &) = default;
  ~CX3D_X3DSpatialGeometryNode() override;
};

// Base of the geometries built over child nodes. The coordinate and normal slots point at
// children, filled by the document's binding; the node's operations never set, answer, save or
// clone them.
class QM_EXPORT CX3D_X3DComposedGeometryNode : public CX3D_X3DGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return X3DCodeIn(code, {DEF_X3D_COMPOSED_GEOMETRY_NODE, DEF_X3D_INDEXED_FACESET,
                            DEF_X3D_TERRAIN, DEF_X3D_CONTOUR, DEF_X3D_SCATTER_CHART});
  }

  CX3D_X3DComposedGeometryNode();
  CX3D_X3DComposedGeometryNode(const CX3D_X3DComposedGeometryNode &) = default;
  CX3D_X3DComposedGeometryNode &operator=(const CX3D_X3DComposedGeometryNode &) = default;
  ~CX3D_X3DComposedGeometryNode() override;

  CX3D_X3DCoordinateNode *Get_coord() const { return m_pCoord; }
  void Set_coord(CX3D_X3DCoordinateNode *node) { m_pCoord = node; }
  CX3D_Normal *Get_normal() const { return m_pNormal; }
  void Set_normal(CX3D_Normal *node) { m_pNormal = node; }

private:
  CX3D_X3DCoordinateNode *m_pCoord = nullptr;
  CX3D_Normal *m_pNormal = nullptr;
};
