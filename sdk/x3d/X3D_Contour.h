#pragma once
// A three-dimensional grid of values shown as coloured cells inside a box ("Contour3D"), with
// chosen cells hidden. The file keeps the grid's shape, the display settings and the text that
// names the hidden cells; the values are run-time doubles written through the address answered
// for "data". A grid of X x Y x Z points has (X-1)(Y-1)(Z-1) cells, and a cell's hidden flag
// sits at the index of its lowest corner.
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <array>
#include <cstddef>
#include <memory>

// The i, j and k of a grid index.
struct POINT3 {
  int x;
  int y;
  int z;
};

class QM_EXPORT CX3D_Contour : public CX3D_X3DComposedGeometryNode {
public:
  CX3D_Contour();
  // The node owns its values and flags; copies are made with Clone.
  CX3D_Contour(const CX3D_Contour &) = delete;
  CX3D_Contour &operator=(const CX3D_Contour &) = delete;
  ~CX3D_Contour() override;

  // The settings and zeroed arrays of the source's shape, the flags derived from this node's
  // hidden-points text as it stands; then the source's hidden-points text. Values are not
  // copied.
  void Clone(CX3DNodeBase *source) override;
  // The settings; "data_hide..." answers the flags (type 3), any other name beginning "data"
  // the values (type 2): the whole array, or one element for "[i][j][k]" within the counts.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // Visibility flags take exactly "visible" or "hidden"; other texts leave them.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Every setting, always, but symbol and hidden_points only when not empty; never the values.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  // Stores the counts, makes zeroed values and flags for them (none when the product of the
  // truncated counts is below 1 or would pass the bound of value memory) and applies the
  // hidden-points text.
  void Set_subdivision(float x, float y, float z);
  // Rebuilds the flags from the hidden-points text: groups of an x, a y and a z range, each
  // "lo:hi", the axis letter for the whole axis, or one index; ranges end at the last cell.
  void Set_HiddenPointToBool();
  // Releases the values and the flags.
  void RemoveDataPointer();
  // The values and the flags (null without a grid); element (i, j, k) at (i*Y + j)*Z + k.
  double *GetDatas() { return m_values.get(); }
  bool *Get_HideIndices() { return m_hidden.get(); }
  // The number of values (and of flags) the grid holds.
  std::size_t GetDataCount() const { return m_nCount; }
  // Takes the flag array (GetDataCount() flags, allocated with new[]) and frees the one it
  // replaces.
  void Set_HiddenIndices(bool *flags) { m_hidden.reset(flags); }
  // The grid index of a flat index for the counts given; all zero when a count of y or z is
  // below 1.
  static POINT3 GetPointfromIndex(const float *counts, int index);

  float *Get_size() { return m_size; }
  void Set_size(float x, float y);
  float *Get_subdivision() { return m_subdivision; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value) { m_fHeight = value; }
  float Get_minElevation() const { return m_fMinElevation; }
  void Set_minElevation(float value) { m_fMinElevation = value; }
  float Get_maxElevation() const { return m_fMaxElevation; }
  void Set_maxElevation(float value) { m_fMaxElevation = value; }
  const char16_t *Get_colorElevation() const { return m_strColorElevation; }
  void Set_colorElevation(const char16_t *text) { m_strColorElevation = text; }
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
  // The text only; the flags follow on the next Set_HiddenPointToBool.
  const char16_t *Get_hiddenPoint() const { return m_strHiddenPoint; }
  void Set_hiddenPoint(const char16_t *text) { m_strHiddenPoint = text; }

private:
  std::array<X3DField, 5> Flags();
  // The three counts truncated to integers.
  std::array<int, 3> Counts() const;
  // Makes zeroed values and cleared flags for the counts as they stand.
  void AllocateGrid();

  float m_size[2] = {100.0f, 100.0f};
  float m_subdivision[3] = {0.0f, 0.0f, 0.0f};
  float m_fHeight = 100.0f;
  std::unique_ptr<double[]> m_values;
  std::unique_ptr<bool[]> m_hidden;
  std::size_t m_nCount = 0;
  float m_fMinElevation = 0.0f;
  float m_fMaxElevation = 100.0f;
  CString m_strColorElevation;
  bool m_bGridVisible = true;
  bool m_bOutlineVisible = true;
  bool m_bXyaxisVisible = true;
  bool m_bZaxisVisible = true;
  bool m_bValueVisible = false;
  CString m_strSymbol;
  CString m_strHiddenPoint;
};
