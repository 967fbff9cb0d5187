#pragma once
// The bases of the chart geometries. Every chart is drawn in a box of a size and a height with
// four visibility flags (grid, outline, xy axis, z axis); the charts over a grid of values
// (Terrain, Contour3D) add the elevation range and colours, the value flag, a symbol and the
// run-time values themselves. Each class answers, sets and saves these fields in its own
// order, so the bases give the fields and their forms, not a whole attribute walk.
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <array>
#include <cstddef>
#include <memory>

// Run-time doubles of a chart, zeroed when made; copied by no one.
class X3DValueGrid {
public:
  // Zeroed values for the count (see X3DGridCount); none when the count is refused or the
  // memory cannot be had. False without values.
  bool Allocate(double count);
  void Release();
  double *Data() const { return m_values.get(); }
  std::size_t Count() const { return m_nCount; }

private:
  std::unique_ptr<double[]> m_values;
  std::size_t m_nCount = 0;
};

class QM_EXPORT CX3D_ChartNode : public CX3D_X3DComposedGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_X3D_TERRAIN || code == DEF_X3D_CONTOUR || code == DEF_X3D_SCATTER_CHART;
  }

  ~CX3D_ChartNode() override;

  float *Get_size() { return m_size; }
  void Set_size(float x, float y);
  float Get_height() const { return m_fHeight; }
  void Set_height(float value) { m_fHeight = value; }
  bool Get_grid_visible() const { return m_bGridVisible; }
  void Set_grid_visible(bool value) { m_bGridVisible = value; }
  bool Get_outline_visible() const { return m_bOutlineVisible; }
  void Set_outline_visible(bool value) { m_bOutlineVisible = value; }
  bool Get_xyaxis_visible() const { return m_bXyaxisVisible; }
  void Set_xyaxis_visible(bool value) { m_bXyaxisVisible = value; }
  bool Get_zaxis_visible() const { return m_bZaxisVisible; }
  void Set_zaxis_visible(bool value) { m_bZaxisVisible = value; }

protected:
  // A base only: no node is a bare chart.
  explicit CX3D_ChartNode(bool gridVisible);
  CX3D_ChartNode(const CX3D_ChartNode &) = default;
  CX3D_ChartNode &operator=(const CX3D_ChartNode &) = default;

  // "size", "size_x" and "size_y": answered, set from their text; false for other names.
  bool DescribeSize(const char16_t *name, VariableStruct *var);
  bool SetSize(const char16_t *name, const char16_t *value);
  void SaveSize(qm::Writer *file, const char16_t *indent);
  // The four visibility flags, in save order, bound to this node.
  std::array<X3DField, 4> AxisFlags();
  // Size, height and the four flags of the source.
  void CopyChartFields(CX3D_ChartNode &source);

  float m_size[2] = {100.0f, 100.0f};
  float m_fHeight = 100.0f;
  bool m_bGridVisible;
  bool m_bOutlineVisible = true;
  bool m_bXyaxisVisible = true;
  bool m_bZaxisVisible = true;
};

class QM_EXPORT CX3D_GridChartNode : public CX3D_ChartNode {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_X3D_TERRAIN || code == DEF_X3D_CONTOUR;
  }

  // The node owns its values; copies are made with Clone.
  CX3D_GridChartNode(const CX3D_GridChartNode &) = delete;
  CX3D_GridChartNode &operator=(const CX3D_GridChartNode &) = delete;
  ~CX3D_GridChartNode() override;

  // The values (null without a grid).
  double *GetDatas() { return m_values.Data(); }
  // The number of values the grid holds.
  std::size_t GetDataCount() const { return m_values.Count(); }

  float *Get_subdivision() { return m_subdivision; }
  float Get_minElevation() const { return m_fMinElevation; }
  void Set_minElevation(float value) { m_fMinElevation = value; }
  float Get_maxElevation() const { return m_fMaxElevation; }
  void Set_maxElevation(float value) { m_fMaxElevation = value; }
  const char16_t *Get_colorElevation() const { return m_strColorElevation; }
  void Set_colorElevation(const char16_t *text) { m_strColorElevation = text; }
  bool Get_value_visible() const { return m_bValueVisible; }
  void Set_value_visible(bool value) { m_bValueVisible = value; }
  const char16_t *Get_symbol() const { return m_strSymbol; }
  void Set_symbol(const char16_t *text) { m_strSymbol = text; }

protected:
  CX3D_GridChartNode();

  // The four axis flags and the value flag, in save order, bound to this node.
  std::array<X3DField, 5> Flags();
  // The size, colorElevation, symbol and the five flags: answered, set from their text; false
  // for other names.
  bool DescribeGridChartField(const char16_t *name, VariableStruct *var);
  bool SetGridChartField(const char16_t *name, const char16_t *value);
  // The subdivision counts truncated to integers: the grid's sizes.
  std::vector<int> GridSizes(int axes) const;
  // The elevation range, colours, flags and symbol of the source (not size, height, counts or
  // values).
  void CopyGridChartFields(CX3D_GridChartNode &source);

  float m_subdivision[3] = {0.0f, 0.0f, 0.0f};
  X3DValueGrid m_values;
  float m_fMinElevation = 0.0f;
  float m_fMaxElevation = 100.0f;
  CString m_strColorElevation;
  bool m_bValueVisible = false;
  CString m_strSymbol;
};
