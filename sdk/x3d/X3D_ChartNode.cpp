/*
 * Supplies the shared storage and attribute handling from which the chart nodes build their own
 * attribute walks. Size is handled by name, while the visibility flags go through small tables of
 * names and member addresses that one set of helpers can answer, set and copy. The grid charts
 * extend that table with one flag and add colours, a symbol and subdivision counts. The run-time
 * values live in a separate grid that is released before each new allocation.
 */
#include "sdk/x3d/X3D_ChartNode.h"

#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3D_Series.h"

#include <new>
#include <string_view>

bool X3DValueGrid::Allocate(double count) {
  // The old values go first, so a refused count leaves an empty grid rather than stale data, and
  // old and new blocks are never held together.
  Release();
  const std::size_t elements = X3DGridCount(count, sizeof(double));
  if (elements == 0)
    return false;
  // The trailing parentheses zero the values, and nothrow turns lack of memory into a null pointer
  // instead of an exception.
  m_values.reset(new (std::nothrow) double[elements]());
  // The count follows the pointer, so it is never above zero without values behind it.
  m_nCount = m_values != nullptr ? elements : 0;
  return m_values != nullptr;
}

void X3DValueGrid::Release() {
  m_values.reset();
  m_nCount = 0;
}

CX3D_ChartNode::CX3D_ChartNode(bool gridVisible) : m_bGridVisible(gridVisible) {}

CX3D_ChartNode::~CX3D_ChartNode() = default;

void CX3D_ChartNode::Set_size(float x, float y) {
  m_size[0] = x;
  m_size[1] = y;
}

// The entries hold addresses of this object's members, so a table must not outlive the node or be
// used for another one.
std::array<X3DField, 4> CX3D_ChartNode::AxisFlags() {
  return {{{u"grid_visible", &m_bGridVisible, nullptr, true},
           {u"outline_visible", &m_bOutlineVisible, nullptr, true},
           {u"xyaxis_visible", &m_bXyaxisVisible, nullptr, true},
           {u"zaxis_visible", &m_bZaxisVisible, nullptr, true}}};
}

bool CX3D_ChartNode::DescribeSize(const char16_t *name, VariableStruct *var) {
  // Needs a name that is not null. "size" answers both floats, "size_x" the one at index 0 and
  // "size_y" the one at index 1.
  const std::u16string_view key(name);
  if (key == u"size")
    DescribeX3DVector(var, m_size, 2);
  else if (key == u"size_x" || key == u"size_y")
    DescribeValue(var, &m_size[key == u"size_x" ? 0 : 1]);
  else
    return false;
  return true;
}

bool CX3D_ChartNode::SetSize(const char16_t *name, const char16_t *value) {
  const std::u16string_view key(name);
  if (key == u"size")
    ParseVec2f(value, m_size);
  else if (key == u"size_x" || key == u"size_y")
    m_size[key == u"size_x" ? 0 : 1] = ReadX3DNumber(value);
  else
    return false;
  return true;
}

void CX3D_ChartNode::SaveSize(qm::Writer *file, const char16_t *indent) {
  WriteX3DAttribute(file, indent, u"size", X3DVectorText(m_size, 2));
}

void CX3D_ChartNode::CopyChartFields(CX3D_ChartNode &source) {
  Set_size(source.m_size[0], source.m_size[1]);
  m_fHeight = source.m_fHeight;
  // Both tables list the flags in the same order, so entries pair up by position. The temporary
  // arrays live until the statement ends, which keeps their pointers valid during the call.
  CopyX3DFields(AxisFlags().data(), source.AxisFlags().data(), AxisFlags().size());
}

// Grid charts start with the grid shown. The base has no default for that flag, so each chart has
// to pass one.
CX3D_GridChartNode::CX3D_GridChartNode()
    : CX3D_ChartNode(true), m_strColorElevation(CX3D_Series::kDefaultColorElevation) {}

CX3D_GridChartNode::~CX3D_GridChartNode() = default;

std::array<X3DField, 5> CX3D_GridChartNode::Flags() {
  const std::array<X3DField, 4> axes = AxisFlags();
  return {
      {axes[0], axes[1], axes[2], axes[3], {u"value_visible", &m_bValueVisible, nullptr, true}}};
}

bool CX3D_GridChartNode::DescribeGridChartField(const char16_t *name, VariableStruct *var) {
  // The name must not be null. Names other than the two texts go to the size and then to the flag
  // table, stopping at the first match.
  const std::u16string_view key(name);
  if (key == u"colorElevation")
    DescribeValue(var, &m_strColorElevation);
  else if (key == u"symbol")
    DescribeValue(var, &m_strSymbol);
  else
    return DescribeSize(name, var) || DescribeX3DField(Flags().data(), Flags().size(), name, var);
  return true;
}

bool CX3D_GridChartNode::SetGridChartField(const char16_t *name, const char16_t *value) {
  const std::u16string_view key(name);
  if (key == u"colorElevation")
    m_strColorElevation = value;
  else if (key == u"symbol")
    m_strSymbol = value;
  else
    return SetSize(name, value) || SetX3DField(Flags().data(), Flags().size(), name, value);
  return true;
}

std::vector<int> CX3D_GridChartNode::GridSizes(int axes) const {
  std::vector<int> sizes;
  // m_subdivision has three entries, so axes must not exceed 3; zero gives an empty list.
  for (int axis = 0; axis < axes; ++axis)
    sizes.push_back(TruncateX3DCount(m_subdivision[axis]));
  return sizes;
}

void CX3D_GridChartNode::CopyGridChartFields(CX3D_GridChartNode &source) {
  m_fMinElevation = source.m_fMinElevation;
  m_fMaxElevation = source.m_fMaxElevation;
  m_strColorElevation = source.m_strColorElevation;
  // This table includes the four axis flags, so a clone needs CopyChartFields only for the size
  // and height.
  CopyX3DFields(Flags().data(), source.Flags().data(), Flags().size());
  m_strSymbol = source.m_strSymbol;
}
