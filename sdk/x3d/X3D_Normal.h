#pragma once
// A list of normal vector components ("Normal"): the vector text as given, kept for saving and
// answers, and one float per number of it, which the renderer reads.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

#include <vector>

class QM_EXPORT CX3D_Normal : public CX3D_X3DGeometricPropertyNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_NORMAL; }

  CX3D_Normal();
  // The node owns its floats; copies are made with Clone.
  CX3D_Normal(const CX3D_Normal &) = delete;
  CX3D_Normal &operator=(const CX3D_Normal &) = delete;
  ~CX3D_Normal() override;

  // The base fields, then Set_vector with the source's text.
  void Clone(CX3DNodeBase *source) override;
  // "vector" as its text.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // vector always, as given.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  // Keeps the text and rebuilds the floats, one per number.
  void Set_vector(const char16_t *text);
  const char16_t *Get_vector() const { return m_strVector; }
  // The floats (null when there are none) and their number.
  float *GetVectors() { return m_vectors.empty() ? nullptr : m_vectors.data(); }
  int GetVectorsCount() const { return static_cast<int>(m_vectors.size()); }
  // Releases the floats; the text stays.
  void RemoveVectors();

private:
  CString m_strVector;
  std::vector<float> m_vectors;
};
