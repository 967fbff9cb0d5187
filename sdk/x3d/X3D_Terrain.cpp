/*
 * Keeps the counts of a grid of doubles with its display settings, and exchanges them as named
 * attributes. Reading and writing both try the base class first, then the helpers shared by grid
 * charts, then the names handled here, and last the table from Numbers(). Each path here that
 * changes a count also makes a new grid, so an address answered earlier for "data" must be asked
 * for again afterwards.
 */
#include "sdk/x3d/X3D_Terrain.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DNodeCast.h"

#include <string_view>

CX3D_Terrain::CX3D_Terrain() : m_strElevationType(u"color+height"), m_strTerrainType(u"contour") {
  Set_pg_type(DEF_X3D_TERRAIN);
  Set_pg_nodename(SharedText<u"Terrain">());
}

CX3D_Terrain::~CX3D_Terrain() = default;

// Each entry holds the address of a member, so one table serves reading, writing and saving. It
// must not outlive the node.
std::array<X3DField, 3> CX3D_Terrain::Numbers() {
  return {{{u"height", nullptr, &m_fHeight},
           {u"minElevation", nullptr, &m_fMinElevation},
           {u"maxElevation", nullptr, &m_fMaxElevation}}};
}

void CX3D_Terrain::AllocateGrid() {
  // Widening before the multiplication keeps the product exact and finite: 1e30 by 1e30 would
  // overflow a float, but as a double it is a plain 1e60 that can be compared with the bound. A
  // product of 6.25 makes 6 values.
  m_values.Allocate(static_cast<double>(m_subdivision[0]) * m_subdivision[1]);
}

void CX3D_Terrain::Set_subdivision(float x, float y) {
  m_subdivision[0] = x;
  m_subdivision[1] = y;
  AllocateGrid();
}

void CX3D_Terrain::Clone(CX3DNodeBase *source) {
  CX3D_X3DComposedGeometryNode::Clone(source);
  auto *terrain = X3DNodeCast<CX3D_Terrain>(source);
  // Cloning a node from itself stops here, since Set_subdivision below would replace its own
  // values with zeros.
  if (terrain == nullptr || terrain == this)
    return;
  CopyChartFields(*terrain);
  Set_subdivision(terrain->m_subdivision[0], terrain->m_subdivision[1]);
  CopyGridChartFields(*terrain);
  m_strElevationType = terrain->m_strElevationType;
  m_strTerrainType = terrain->m_strTerrainType;
}

bool CX3D_Terrain::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DComposedGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeGridChartField(name, var))
    return true;
  if (key == u"subdivision")
    DescribeX3DVector(var, m_subdivision, 2);
  else if (key == u"subdivision_x" || key == u"subdivision_y")
    DescribeValue(var, &m_subdivision[key == u"subdivision_x" ? 0 : 1]);
  else if (key == u"elevationType")
    DescribeValue(var, &m_strElevationType);
  else if (key == u"terrainType")
    DescribeValue(var, &m_strTerrainType);
  else if (key.starts_with(u"data"))
    return DescribeX3DGrid(var, name, m_values.Data(), m_values.Count(), 2, sizeof(double),
                           GridSizes(2));
  else if (!DescribeX3DField(Numbers().data(), Numbers().size(), name, var))
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_Terrain::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DComposedGeometryNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (SetGridChartField(name, value))
    return true;
  if (key == u"subdivision") {
    // The old grid goes before the counts change, so its values are never paired with counts they
    // were not made for. Parsing writes in place, and a missing number keeps the old count: "4" on
    // a 3 by 3 grid gives 4 by 3.
    RemoveDataPointer();
    ParseVec2f(value, m_subdivision);
    AllocateGrid();
  } else if (key == u"subdivision_x" || key == u"subdivision_y") {
    m_subdivision[key == u"subdivision_x" ? 0 : 1] = ReadX3DNumber(value);
    // Passing the stored counts back is what renews the grid, even when the number written equals
    // the old one.
    Set_subdivision(m_subdivision[0], m_subdivision[1]);
  } else if (key == u"elevationType") {
    m_strElevationType = value;
  } else if (key == u"terrainType") {
    m_strTerrainType = value;
  } else {
    // The array is a temporary that lives until the end of the full expression, so data() stays
    // valid during the call.
    return SetX3DField(Numbers().data(), Numbers().size(), name, value);
  }
  return true;
}

void CX3D_Terrain::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DComposedGeometryNode::SaveAttribute(file, indent);
  SaveSize(file, indent);
  WriteX3DAttribute(file, indent, u"subdivision", X3DVectorText(m_subdivision, 2));
  SaveX3DFields(Numbers().data(), Numbers().size(), file, indent);
  WriteX3DAttribute(file, indent, u"elevationType", m_strElevationType);
  WriteX3DAttribute(file, indent, u"colorElevation", m_strColorElevation);
  WriteX3DAttribute(file, indent, u"terrainType", m_strTerrainType);
  SaveX3DFields(Flags().data(), Flags().size(), file, indent);
  if (!m_strSymbol.IsEmpty())
    WriteX3DAttribute(file, indent, u"symbol", m_strSymbol);
}
