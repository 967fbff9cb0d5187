#pragma once
// A rectangular grid of values shown as a coloured surface, as bars or both ("Terrain"). The
// file keeps the shape of the grid and how it is shown; the values are run-time doubles that
// scripts and bound variables write through the address answered for "data". Every change of
// the subdivision discards the values and starts again from zeros.
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <array>
#include <cstddef>
#include <memory>

class QM_EXPORT CX3D_Terrain : public CX3D_X3DComposedGeometryNode {
public:
  CX3D_Terrain();
  // The node owns its grid; copies are made with Clone.
  CX3D_Terrain(const CX3D_Terrain &) = delete;
  CX3D_Terrain &operator=(const CX3D_Terrain &) = delete;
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
  // values, none when that is below 1 or would pass the bound of value memory.
  void Set_subdivision(float x, float y);
  // Releases the grid.
  void RemoveDataPointer();
  // The values (null without a grid); value (i, j) at i * trunc(y count) + j.
  double *GetDatas() { return m_grid.get(); }
  // The number of values the grid holds.
  std::size_t GetDataCount() const { return m_nGridCount; }

  float *Get_size() { return m_size; }
  void Set_size(float x, float y);
  float *Get_subdivision() { return m_subdivision; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value) { m_fHeight = value; }
  float Get_minElevation() const { return m_fMinElevation; }
  void Set_minElevation(float value) { m_fMinElevation = value; }
  float Get_maxElevation() const { return m_fMaxElevation; }
  void Set_maxElevation(float value) { m_fMaxElevation = value; }
  const char16_t *Get_elevationType() const { return m_strElevationType; }
  void Set_elevationType(const char16_t *text) { m_strElevationType = text; }
  const char16_t *Get_colorElevation() const { return m_strColorElevation; }
  void Set_colorElevation(const char16_t *text) { m_strColorElevation = text; }
  const char16_t *Get_terrainType() const { return m_strTerrainType; }
  void Set_terrainType(const char16_t *text) { m_strTerrainType = text; }
  bool Get_grid_visible() const { return m_bGridVisible; }
  void Set_grid_visible(bool value) { m_bGridVisible = value; }
  bool Get_outline_visible() const { return m_bOutlineVisible; }
  void Set_outline_visible(bool value) { m_bOutlineVisible = value; }
  bool Get_xyaxis_visible() const { return m_bXyaxisVisible; }
  void Set_xyaxis_visible(bool value) { m_bXyaxisVisible = value; }
  bool Get_zaxis_visible() const { return m_bZaxisVisible; }
  void Set_zaxis_visible(bool value) { m_bZaxisVisible = value; }
  bool Get_value_visible() const { return m_bValueVisible; }
  void Set_value_visible(bool value) { m_bValueVisible = value; }
  const char16_t *Get_symbol() const { return m_strSymbol; }
  void Set_symbol(const char16_t *text) { m_strSymbol = text; }

private:
  // The numbers and visibility flags after the texts, in save order, bound to this node.
  std::array<X3DField, 3> Numbers();
  std::array<X3DField, 5> Flags();
  // Makes the grid for the counts as they stand.
  void AllocateGrid();

  float m_size[2] = {100.0f, 100.0f};
  float m_subdivision[2] = {0.0f, 0.0f};
  std::unique_ptr<double[]> m_grid;
  std::size_t m_nGridCount = 0;
  float m_fHeight = 100.0f;
  float m_fMinElevation = 0.0f;
  float m_fMaxElevation = 100.0f;
  CString m_strElevationType;
  CString m_strColorElevation;
  CString m_strTerrainType;
  bool m_bGridVisible = true;
  bool m_bOutlineVisible = true;
  bool m_bXyaxisVisible = true;
  bool m_bZaxisVisible = true;
  bool m_bValueVisible = false;
  CString m_strSymbol;
};
