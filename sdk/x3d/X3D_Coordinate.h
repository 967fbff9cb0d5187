#pragma once
// A list of 3D points ("Coordinate"): the point text as given, kept for saving and answers, and
// the floats parsed from it (three per complete point) that the renderer reads.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

#include <vector>

class QM_EXPORT CX3D_Coordinate : public CX3D_X3DCoordinateNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_COORDINATE; }

  CX3D_Coordinate();
  // The node owns its floats; copies are made with Clone.
  CX3D_Coordinate(const CX3D_Coordinate &) = delete;
  CX3D_Coordinate &operator=(const CX3D_Coordinate &) = delete;
  ~CX3D_Coordinate() override;

  // The base fields, then Set_point with the source's text.
  void Clone(CX3DNodeBase *source) override;
  // "point" as its text.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // point always, as given.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  // Keeps the text and rebuilds the floats from its complete groups of three numbers.
  void Set_point(const char16_t *text);
  const char16_t *Get_point() const { return m_strPoint; }
  // The floats (null when there are none) and their number.
  float *GetVertics() { return m_vertices.empty() ? nullptr : m_vertices.data(); }
  int GetVerticsCount() const { return static_cast<int>(m_vertices.size()); }
  // Releases the floats; the text stays.
  void RemoveVertics();

private:
  CString m_strPoint;
  std::vector<float> m_vertices;
};
