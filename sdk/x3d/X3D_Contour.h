#pragma once
// A three-dimensional grid of values shown as coloured cells inside a box ("Contour3D"), with
// chosen cells hidden. The file keeps the grid's shape, the display settings and the text that
// names the hidden cells; the values are run-time doubles written through the address answered
// for "data". A grid of X x Y x Z points has (X-1)(Y-1)(Z-1) cells, and a cell's hidden flag
// sits at the index of its lowest corner.
#include "sdk/x3d/X3D_ChartNode.h"

// The i, j and k of a grid index.
struct POINT3 {
  int x;
  int y;
  int z;
};

class QM_EXPORT CX3D_Contour : public CX3D_GridChartNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_CONTOUR; }

  CX3D_Contour();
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
  // The flags (null without a grid), as many as the values (GetDatas); element (i, j, k) of
  // both at (i*Y + j)*Z + k.
  bool *Get_HideIndices() { return m_hidden.get(); }
  // Takes the flag array (GetDataCount() flags, allocated with new[]) and frees the one it
  // replaces.
  void Set_HiddenIndices(bool *flags) { m_hidden.reset(flags); }
  // The grid index of a flat index for the counts given; all zero when a count of y or z is
  // below 1.
  static POINT3 GetPointfromIndex(const float *counts, int index);

  // The text only; the flags follow on the next Set_HiddenPointToBool.
  const char16_t *Get_hiddenPoint() const { return m_strHiddenPoint; }
  void Set_hiddenPoint(const char16_t *text) { m_strHiddenPoint = text; }

private:
  // Makes zeroed values and cleared flags for the counts as they stand.
  void AllocateGrid();

  std::unique_ptr<bool[]> m_hidden;
  CString m_strHiddenPoint;
};
