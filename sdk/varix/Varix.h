#pragma once
// The numeric array value of the array library: a dense row-major block of one element type
// (int, float, double or bool) with a shape, a title and optional column and row labels.
// Values that scripts receive live in a CVarixList; plot and table windows get copies.
#include "platform/String.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// The mark every constructed value carries in `id`.
inline constexpr std::int32_t kVarixIdMark = -999999;

// A double as a 32-bit integer, truncated toward zero; NaN, the infinities and values outside
// the int range give INT32_MIN (what the processor's conversion gives), never undefined.
std::int32_t VarixToInt32(double x);

class Varix {
public:
  Varix();
  Varix(const Varix &source);
  // Takes type, shape, labels and data; the target keeps its id and name.
  Varix &operator=(const Varix &source);
  ~Varix();

  // Sets type and shape and a zero-filled buffer (none for a type outside 0 to 3). Applied to a
  // value without a buffer. False, and nothing set, when a size is negative or the element
  // count passes kMaxArrayElements.
  bool Create(int type, std::vector<int> shape);
  // Replaces the shape when its element count (a size 0 counting as 1) equals `count`.
  bool SetShape(std::vector<int> shape);
  std::vector<int> GetShape() const { return m_shape; }
  const std::vector<int> &Shape() const { return m_shape; }
  int GetDimensions() const { return static_cast<int>(m_shape.size()); }

  void SetName(const CString &name) { m_name = name; }
  CString GetName() const { return m_name; }
  void AddColumnLabel(const CString &label) { m_columnLabels.push_back(label); }
  void AddRowLabel(const CString &label) { m_rowLabels.push_back(label); }
  // Replace the label at index when it exists; otherwise nothing.
  void SetColumnLabel(const CString &label, int index);
  void SetRowLabel(const CString &label, int index);
  std::vector<CString> GetColumnLabels() const { return m_columnLabels; }
  std::vector<CString> GetRowLabels() const { return m_rowLabels; }

  // Element i as a double; -1.0 and the report "error : Get_flat over index" outside 0 to
  // count - 1; 0.0 for a value without element type.
  double Get_flat(int index) const;
  // Stores x converted to the element type (int toward zero, float rounded, bool true only for
  // exactly 1.0). False with "error : Set_flat over index" outside; false without a report for
  // a value without element type.
  bool Set_flat(double x, int index);
  // Element i as text: "%d", "%g", "true" or "false"; empty (with "error : GetValues over
  // index" outside) otherwise.
  CString GetValues(int index) const;

  std::int32_t GetId() const { return m_id; }
  int GetType() const { return m_type; }
  int GetCount() const { return m_count; }
  const void *GetData() const { return m_data.get(); }
  void *GetData() { return m_data.get(); }

private:
  std::int32_t m_id = kVarixIdMark;
  int m_type = -1;
  int m_count = 0;
  std::vector<int> m_shape;
  std::unique_ptr<std::uint8_t[]> m_data;
  CString m_name;
  std::vector<CString> m_columnLabels;
  std::vector<CString> m_rowLabels;

  void CopyContent(const Varix &source);
};

// Bytes of one element of a type code 0 to 3; 0 for others.
int VarixElementSize(int type);

// Calls visit with a typed pointer to the elements (std::int32_t, float, double or bool) and
// returns what it returns; a value without a buffer is visited as no doubles.
template <typename Visit> decltype(auto) VisitVarixElements(const Varix &v, Visit visit) {
  const void *data = v.GetData();
  switch (data ? v.GetType() : -1) {
  case 0:
    return visit(static_cast<const std::int32_t *>(data));
  case 1:
    return visit(static_cast<const float *>(data));
  case 3:
    return visit(static_cast<const bool *>(data));
  case 2:
    return visit(static_cast<const double *>(data));
  default:
    return visit(static_cast<const double *>(nullptr));
  }
}

// Element i read as Get_flat reads it, for an index the caller knows to be inside.
template <typename T> double VarixElementValue(const T *data, int i) {
  if constexpr (std::is_same_v<T, bool>)
    return data[i] ? 1.0 : 0.0;
  else
    return static_cast<double>(data[i]);
}

// x as it reads back after being stored in an element of the type (the round trip of
// Set_flat and Get_flat).
double VarixStoredValue(int type, double x);

// False when either is missing or their element counts differ; with equal numbers of
// dimensions every size must agree, with different numbers equal counts suffice.
bool SameShape(const Varix *a, const Varix *b);
// The widest element type of the values in the order bool, int, float, double; -1 (none) only
// when every value is of type none.
int CommonElementType(int count, const Varix *const *values);
