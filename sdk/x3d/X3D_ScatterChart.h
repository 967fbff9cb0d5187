#pragma once
// A 3D scatter chart ("ScatterChart"): the size of its box, the axis ranges and four visibility
// flags; its samples are in its Series children, whose attributes the chart also answers as
// "series id.attribute".
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <array>

class QM_EXPORT CX3D_ScatterChart : public CX3D_X3DComposedGeometryNode {
public:
  CX3D_ScatterChart();
  CX3D_ScatterChart(const CX3D_ScatterChart &) = default;
  CX3D_ScatterChart &operator=(const CX3D_ScatterChart &) = default;
  ~CX3D_ScatterChart() override;

  // The base fields, flags, size, height, visibility flags and axis values.
  void Clone(CX3DNodeBase *source) override;
  // Its own names, then "id.name" of the first Series child with that id that answers.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // Visibility flags take exactly "visible" or "hidden"; other texts leave them.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // size, height, the four flags and the six axis values, always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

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
  bool Get_axis_auto() const { return m_bAxisAuto; }
  void Set_axis_auto(bool value) { m_bAxisAuto = value; }
  float Get_axis_x_min() const { return m_fAxisXMin; }
  void Set_axis_x_min(float value) { m_fAxisXMin = value; }
  float Get_axis_x_max() const { return m_fAxisXMax; }
  void Set_axis_x_max(float value) { m_fAxisXMax = value; }
  float Get_axis_y_min() const { return m_fAxisYMin; }
  void Set_axis_y_min(float value) { m_fAxisYMin = value; }
  float Get_axis_y_max() const { return m_fAxisYMax; }
  void Set_axis_y_max(float value) { m_fAxisYMax = value; }
  float Get_axis_z_min() const { return m_fAxisZMin; }
  void Set_axis_z_min(float value) { m_fAxisZMin = value; }
  float Get_axis_z_max() const { return m_fAxisZMax; }
  void Set_axis_z_max(float value) { m_fAxisZMax = value; }

private:
  // height, the visibility flags and the axis values in save order, bound to this node.
  std::array<X3DField, 11> Fields();
  // The size component a "size_x" or "size_y" name addresses, else null.
  float *SizeComponent(const char16_t *name);

  float m_size[2] = {100.0f, 100.0f};
  float m_fHeight = 100.0f;
  bool m_bGridVisible = false;
  bool m_bOutlineVisible = true;
  bool m_bXyaxisVisible = true;
  bool m_bZaxisVisible = true;
  bool m_bAxisAuto = false;
  float m_fAxisXMin = 0.0f;
  float m_fAxisXMax = 100.0f;
  float m_fAxisYMin = 0.0f;
  float m_fAxisYMax = 100.0f;
  float m_fAxisZMin = 0.0f;
  float m_fAxisZMax = 100.0f;
};
