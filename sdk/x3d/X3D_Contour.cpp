/*
 * Keeps two parallel arrays for a 3D grid, one of doubles and one of hidden flags, both sized from
 * the three float counts in m_subdivision. A change of counts throws both arrays away and makes
 * new cleared ones; the hidden-points text is then turned into flags against the counts in force,
 * so the counts must be stored first. GetAttribute hands out addresses inside these arrays, and
 * such an address is good only until the next call that remakes or releases them. Either both
 * arrays exist or neither does, and code that allocates here must keep it so.
 */
#include "sdk/x3d/X3D_Contour.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DNodeCast.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

struct Range {
  long long first;
  long long last;
};

// The cells one token of a hidden-points group names on an axis of count points: "lo:hi", the
// axis letter for the whole axis, or one index; held to the cells 0 to count - 2.
Range ReadRange(const CString &token, char16_t axis, int count) {
  // On an axis of 4 points "0:9" becomes 0 to 2, and "3" becomes 3 to 2, an empty range that the
  // caller's loop skips. Nothing is reported for a range that ends up empty.
  Range range{};
  if (token.Find(u':') >= 0) {
    int pos = 0;
    const CString lo = token.Tokenize(u":", pos);
    // A token of colons alone has no first part and leaves pos negative, so the second part is
    // read only while pos is still valid. Repeated colons count as one: "0::1" is 0 to 1.
    const CString hi = pos >= 0 ? token.Tokenize(u":", pos) : CString();
    range = {ReadX3DInteger(lo), ReadX3DInteger(hi)};
  } else if (token.Find(axis) >= 0) {
    // This end is the last point, not the last cell; the limit below brings it down by one.
    range = {0, static_cast<long long>(count) - 1};
  } else {
    const int index = ReadX3DInteger(token);
    range = {index, index};
  }
  // These two limits are what keep the unchecked array writes in Set_HiddenPointToBool in bounds.
  // A count of 1 or less gives a negative last and so an empty range.
  range.first = std::max(range.first, 0LL);
  range.last = std::min(range.last, static_cast<long long>(count) - 2);
  return range;
}

} // namespace

CX3D_Contour::CX3D_Contour() {
  Set_pg_type(DEF_X3D_CONTOUR);
  Set_pg_nodename(SharedText<u"Contour3D">());
}

CX3D_Contour::~CX3D_Contour() = default;

// The old arrays go first, so a refused or failed allocation leaves no grid rather than one that
// disagrees with the counts.
void CX3D_Contour::AllocateGrid() {
  RemoveDataPointer();
  const std::vector<int> counts = GridSizes(3);
  // The cast makes the whole product a double: 2000 x 2000 x 2000 is 8e9, which would overflow an
  // int before Allocate could refuse it.
  if (!m_values.Allocate(static_cast<double>(counts[0]) * counts[1] * counts[2]))
    return;
  // The trailing parentheses set each flag to false, and nothrow turns a failed allocation into
  // null for the test below.
  m_hidden.reset(new (std::nothrow) bool[m_values.Count()]());
  if (m_hidden == nullptr)
    RemoveDataPointer();
}

void CX3D_Contour::Set_subdivision(float x, float y, float z) {
  m_subdivision[0] = x;
  m_subdivision[1] = y;
  m_subdivision[2] = z;
  // Reads the counts just stored, so it has to follow them; the flags it makes are replaced by the
  // next call, which needs the new value count.
  AllocateGrid();
  Set_HiddenPointToBool();
}

void CX3D_Contour::RemoveDataPointer() {
  m_values.Release();
  m_hidden.reset();
}

// Starts from cleared flags each time, so a cell that the text no longer names shows again. The
// values stay as they are unless the flags cannot be allocated.
void CX3D_Contour::Set_HiddenPointToBool() {
  m_hidden.reset();
  if (m_values.Count() == 0)
    return;
  m_hidden.reset(new (std::nothrow) bool[m_values.Count()]());
  if (m_hidden == nullptr) {
    // The values go too, since readers take the value count as the length of the flags.
    RemoveDataPointer();
    return;
  }
  if (m_strHiddenPoint.IsEmpty())
    return;
  const std::vector<int> counts = GridSizes(3);
  const char16_t axes[3] = {u'x', u'y', u'z'};
  int pos = 0;
  // One position runs through the whole text, and commas and spaces separate alike, so "1,1,0
  // 2,y,z" is two groups. The loop ends only by the return below, and flags set by earlier groups
  // stay set.
  for (;;) {
    Range ranges[3];
    for (int axis = 0; axis < 3; ++axis) {
      const CString token = m_strHiddenPoint.Tokenize(u", ", pos);
      // A final group of fewer than three tokens names nothing.
      if (pos < 0)
        return;
      ranges[axis] = ReadRange(token, axes[axis], counts[axis]);
    }
    // With counts 4,3,2 the group "x,1,0" gives i = 0 to 2, j = 1, k = 0, and so sets (i*3 + 1)*2
    // = 2, 8 and 14.
    for (long long i = ranges[0].first; i <= ranges[0].last; ++i)
      for (long long j = ranges[1].first; j <= ranges[1].last; ++j)
        for (long long k = ranges[2].first; k <= ranges[2].last; ++k)
          m_hidden[static_cast<std::size_t>((i * counts[1] + j) * counts[2] + k)] = true;
  }
}

// Undoes (i*Y + j)*Z + k: for counts 4,3,2 index 11 gives 11/6 = 1, (11%6)/2 = 2 and 11%2 = 1. The
// first count is not read, so an index past the grid gives an x past it too.
POINT3 CX3D_Contour::GetPointfromIndex(const float *counts, int index) {
  const int y = TruncateX3DCount(counts[1]);
  const int z = TruncateX3DCount(counts[2]);
  if (y < 1 || z < 1)
    return {0, 0, 0};
  const long long plane = static_cast<long long>(y) * z;
  return {static_cast<int>(index / plane), static_cast<int>((index % plane) / z), index % z};
}

void CX3D_Contour::Clone(CX3DNodeBase *source) {
  CX3D_X3DComposedGeometryNode::Clone(source);
  auto *contour = X3DNodeCast<CX3D_Contour>(source);
  // Cloning a node onto itself must stop here, because Set_subdivision would replace its values
  // with zeros.
  if (contour == nullptr || contour == this)
    return;
  CopyChartFields(*contour);
  Set_subdivision(contour->m_subdivision[0], contour->m_subdivision[1], contour->m_subdivision[2]);
  CopyGridChartFields(*contour);
  m_strHiddenPoint = contour->m_strHiddenPoint;
}

bool CX3D_Contour::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DComposedGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeGridChartField(name, var))
    return true;
  // The last letter less 'x' picks element 0, 1 or 2. "data_hide" has to be tested before "data",
  // which would otherwise match it as a prefix.
  if (key == u"subdivision")
    DescribeX3DVector(var, m_subdivision, 3);
  else if (key == u"subdivision_x" || key == u"subdivision_y" || key == u"subdivision_z")
    DescribeValue(var, &m_subdivision[key.back() - u'x']);
  else if (key == u"height")
    DescribeValue(var, &m_fHeight);
  else if (key == u"minElevation")
    DescribeValue(var, &m_fMinElevation);
  else if (key == u"maxElevation")
    DescribeValue(var, &m_fMaxElevation);
  else if (key == u"hidden_points")
    DescribeValue(var, &m_strHiddenPoint);
  else if (key.starts_with(u"data_hide"))
    return DescribeX3DGrid(var, name, m_hidden.get(), m_values.Count(), 3, sizeof(bool),
                           GridSizes(3));
  else if (key.starts_with(u"data"))
    return DescribeX3DGrid(var, name, m_values.Data(), m_values.Count(), 2, sizeof(double),
                           GridSizes(3));
  else
    return RefuseX3DAttribute(var);
  return true;
}

// Returns true once the name is known, even if the counts given make no grid.
bool CX3D_Contour::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DComposedGeometryNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (SetGridChartField(name, value))
    return true;
  if (key == u"subdivision") {
    // The hidden cells are not applied again here: all cells show until hidden_points is set
    // or a single count changes.
    RemoveDataPointer();
    ParseVec3f(value, m_subdivision);
    AllocateGrid();
  } else if (key == u"subdivision_x" || key == u"subdivision_y" || key == u"subdivision_z") {
    m_subdivision[key.back() - u'x'] = ReadX3DNumber(value);
    // One changed count still remakes the whole grid: the values return to zero, and the hidden
    // cells are worked out again.
    Set_subdivision(m_subdivision[0], m_subdivision[1], m_subdivision[2]);
  } else if (key == u"height") {
    m_fHeight = ReadX3DNumber(value);
  } else if (key == u"minElevation") {
    m_fMinElevation = ReadX3DNumber(value);
  } else if (key == u"maxElevation") {
    m_fMaxElevation = ReadX3DNumber(value);
  } else if (key == u"hidden_points") {
    // Stored first because the rebuild reads the member. Without a grid only the text is kept,
    // ready for the next Set_subdivision.
    m_strHiddenPoint = value;
    Set_HiddenPointToBool();
  } else {
    return false;
  }
  return true;
}

void CX3D_Contour::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DComposedGeometryNode::SaveAttribute(file, indent);
  SaveSize(file, indent);
  WriteX3DAttribute(file, indent, u"height", X3DNumberText(m_fHeight));
  WriteX3DAttribute(file, indent, u"subdivision", X3DVectorText(m_subdivision, 3));
  WriteX3DAttribute(file, indent, u"minElevation", X3DNumberText(m_fMinElevation));
  WriteX3DAttribute(file, indent, u"maxElevation", X3DNumberText(m_fMaxElevation));
  WriteX3DAttribute(file, indent, u"colorElevation", m_strColorElevation);
  SaveX3DFields(Flags().data(), Flags().size(), file, indent);
  if (!m_strSymbol.IsEmpty())
    WriteX3DAttribute(file, indent, u"symbol", m_strSymbol);
  if (!m_strHiddenPoint.IsEmpty())
    WriteX3DAttribute(file, indent, u"hidden_points", m_strHiddenPoint);
}
