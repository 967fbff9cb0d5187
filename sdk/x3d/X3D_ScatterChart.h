#pragma once
// A 3D scatter chart ("ScatterChart"): the size of its box, the axis ranges and four visibility
// flags; its samples are in its Series children, whose attributes the chart also answers as
// "series id.attribute".
#include "sdk/x3d/X3D_ChartNode.h"

class QM_EXPORT CX3D_ScatterChart : public CX3D_ChartNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_SCATTER_CHART; }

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

  bool m_bAxisAuto = false;
  float m_fAxisXMin = 0.0f;
  float m_fAxisXMax = 100.0f;
  float m_fAxisYMin = 0.0f;
  float m_fAxisYMax = 100.0f;
  float m_fAxisZMin = 0.0f;
  float m_fAxisZMax = 100.0f;
};
