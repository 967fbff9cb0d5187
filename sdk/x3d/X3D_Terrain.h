#pragma once
// A rectangular grid of values shown as a coloured surface, as bars or both ("Terrain"). The
// file keeps the shape of the grid and how it is shown; the values are run-time doubles that
// scripts and bound variables write through the address answered for "data". Every change of
// the subdivision discards the values and starts again from zeros.
#include "sdk/x3d/X3D_ChartNode.h"

class QM_EXPORT CX3D_Terrain : public CX3D_GridChartNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_TERRAIN; }

  CX3D_Terrain();
  ~CX3D_Terrain() override;

  // The settings and a zeroed grid of the source's shape; the values are not copied.
  void Clone(CX3DNodeBase *source) override;
  // The settings; any name beginning "data" answers the grid (type 2, no value text): the
  // whole of it, or one value for "data[i][j]" within the counts.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // Visibility flags take exactly "visible" or "hidden"; other texts leave them.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Every setting, always, but symbol only when not empty; never the values.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  // Stores the counts and makes a new grid of zeros: the truncated product of the counts in
  // values, none when that is below 1 or would pass the bound of value memory. The values
  // (GetDatas) hold value (i, j) at i * trunc(y count) + j.
  void Set_subdivision(float x, float y);
  // Releases the grid.
  void RemoveDataPointer() { m_values.Release(); }

  const char16_t *Get_elevationType() const { return m_strElevationType; }
  void Set_elevationType(const char16_t *text) { m_strElevationType = text; }
  const char16_t *Get_terrainType() const { return m_strTerrainType; }
  void Set_terrainType(const char16_t *text) { m_strTerrainType = text; }

private:
  // The numbers after the subdivision, in save order, bound to this node.
  std::array<X3DField, 3> Numbers();
  // Makes the grid for the counts as they stand.
  void AllocateGrid();

  CString m_strElevationType;
  CString m_strTerrainType;
};
