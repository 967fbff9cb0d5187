#pragma once
// Faces given as lists of point indices ("IndexedFaceSet") over its Coordinate child, with
// optional normal indices over its Normal child. Each index text is kept as given, and the
// indices parsed from it, with the face terminator -1 stored as kFaceEnd, are what the renderer
// reads. Indices are not checked against the points: the renderer checks them.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include <cstdint>
#include <vector>

class QM_EXPORT CX3D_IndexedFaceSet : public CX3D_X3DComposedGeometryNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_INDEXED_FACESET; }

  // The stored form of the face terminator -1.
  static constexpr std::uint32_t kFaceEnd = 999999999;

  CX3D_IndexedFaceSet();
  // The node owns its index arrays; copies are made with Clone.
  CX3D_IndexedFaceSet(const CX3D_IndexedFaceSet &) = delete;
  CX3D_IndexedFaceSet &operator=(const CX3D_IndexedFaceSet &) = delete;
  ~CX3D_IndexedFaceSet() override;

  // The base fields and flags, then both index texts through their setters; not the slots.
  void Clone(CX3DNodeBase *source) override;
  // "coordIndex" and "normalIndex" as their texts.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Each index text that is not empty, as given.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  // Keep the text and rebuild the matching index array.
  void Set_coordIndex(const char16_t *text);
  void Set_normalIndex(const char16_t *text);
  const char16_t *Get_coordIndex() const { return m_strCoordIndex; }
  const char16_t *Get_normalIndex() const { return m_strNormalIndex; }
  // The arrays (null when empty) and their lengths.
  std::uint32_t *GetcoordIndices() { return Data(m_coordIndices); }
  std::uint32_t *GetnormalIndices() { return Data(m_normalIndices); }
  int GetcoordIndicesCount() const { return static_cast<int>(m_coordIndices.size()); }
  int GetnormalIndicesCount() const { return static_cast<int>(m_normalIndices.size()); }
  // Release an array; its text stays.
  void RemoveCoordIndices();
  void RemoveNoramlIndices();

private:
  static std::uint32_t *Data(std::vector<std::uint32_t> &indices) {
    return indices.empty() ? nullptr : indices.data();
  }

  CString m_strCoordIndex;
  CString m_strNormalIndex;
  std::vector<std::uint32_t> m_coordIndices;
  std::vector<std::uint32_t> m_normalIndices;
};
