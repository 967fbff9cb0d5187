/*
 * Answers, sets, copies and saves a scatter chart's settings through one table of fields bound to
 * the node. Each attribute call tries the base class, then the size, then the table. Only reading
 * goes further, by passing "id.member" names on to Series children; setting such a name is
 * refused.
 */
#include "sdk/x3d/X3D_ScatterChart.h"

#include "sdk/core/SharedText.h"
#include "sdk/x3d/X3DNodeCast.h"

#include <string_view>

CX3D_ScatterChart::CX3D_ScatterChart() : CX3D_ChartNode(false) {
  Set_pg_type(DEF_X3D_SCATTER_CHART);
  Set_pg_nodename(SharedText<u"ScatterChart">());
}

CX3D_ScatterChart::~CX3D_ScatterChart() = default;

// The entries point at this object's own members, so a table is built for each use and must not
// outlive the node. Their order is also the order of the saved lines.
std::array<X3DField, 11> CX3D_ScatterChart::Fields() {
  const std::array<X3DField, 4> axes = AxisFlags();
  return {{
      {u"height", nullptr, &m_fHeight},
      axes[0],
      axes[1],
      axes[2],
      axes[3],
      {u"axis_x_min", nullptr, &m_fAxisXMin},
      {u"axis_x_max", nullptr, &m_fAxisXMax},
      {u"axis_y_min", nullptr, &m_fAxisYMin},
      {u"axis_y_max", nullptr, &m_fAxisYMax},
      {u"axis_z_min", nullptr, &m_fAxisZMin},
      {u"axis_z_max", nullptr, &m_fAxisZMax},
  }};
}

void CX3D_ScatterChart::Clone(CX3DNodeBase *source) {
  // Calls the composed geometry base directly; the settings shared by charts follow through
  // CopyChartFields.
  CX3D_X3DComposedGeometryNode::Clone(source);
  auto *chart = X3DNodeCast<CX3D_ScatterChart>(source);
  if (chart == nullptr || chart == this)
    return;
  CopyChartFields(*chart);
  // The two tables are paired by index, which works because both come from the same function.
  CopyX3DFields(Fields().data(), chart->Fields().data(), Fields().size());
}

bool CX3D_ScatterChart::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DComposedGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (DescribeSize(name, var))
    return true;
  const std::u16string_view key(name);
  const auto fields = Fields();
  if (DescribeX3DField(fields.data(), fields.size(), name, var))
    return true;
  const std::size_t dot = key.find(u'.');
  // A name without a dot, or with nothing before it, cannot name a series.
  if (dot == std::u16string_view::npos || dot == 0)
    return RefuseX3DAttribute(var);
  const CString id(key.substr(0, dot));
  // Splits at the first dot only: "s1.symbol_size" asks s1 for "symbol_size", and "a.b.c" would
  // ask a for "b.c".
  const CString member(key.substr(dot + 1));
  // Continues past a child that has the id but does not answer, so a later series with the same id
  // can still do so.
  for (CX3DNodeBase *child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_X3D_SERIES && id == child->Get_id() &&
        child->GetAttribute(member, var))
      return true;
  return RefuseX3DAttribute(var);
}

bool CX3D_ScatterChart::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DComposedGeometryNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  if (SetSize(name, value))
    return true;
  const auto fields = Fields();
  return SetX3DField(fields.data(), fields.size(), name, value);
}

void CX3D_ScatterChart::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DComposedGeometryNode::SaveAttribute(file, indent);
  SaveSize(file, indent);
  const auto fields = Fields();
  SaveX3DFields(fields.data(), fields.size(), file, indent);
}
