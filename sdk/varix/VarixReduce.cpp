/*
 * Turns the optional direction text into a set of strided walks over the flat row-major elements
 * and folds each walk into one element of the result. VarixReduce picks the start, stride and
 * length, FoldAs picks the rounding for the element type, and Fold runs the operation. An empty
 * whole value is settled before any fold, because Max, Min and Product start from the first
 * element.
 */
#include "sdk/varix/VarixReduce.h"

#include <cstdint>
#include <vector>

namespace {

// Rows follow the order of VarixReduction and columns the form 0, 1, 2, so a new enumerator needs
// its row at the same place. Tests compare these exact spellings.
const char16_t *const kTitles[5][3] = {
    {u"Sumation All", u"Sumation Column", u"Sumation Row"},
    {u"Maximum All", u"Maximum Column", u"Maximum Row"},
    {u"Minimum All", u"Minimum Column", u"Minimum Row"},
    {u"Mean All", u"Mean Column", u"Mean Row"},
    {u"Product All", u"Product Column", u"Product Row"},
};

// Folds the n values at first, first + stride, ... of data; store gives a value as it reads
// back from an element of the result type, and every partial result goes through it.
template <typename T, typename Store>
double Fold(const T *data, std::int64_t first, std::int64_t stride, std::int64_t n,
            VarixReduction op, Store store) {
  double r = 0.0;
  switch (op) {
  case VarixReduction::Sum:
    for (std::int64_t t = 0; t < n; ++t)
      r = store(r + VarixElementValue(data, first + t * stride));
    return r;
  case VarixReduction::Mean:
    // Mean skips store: the sum runs in double whatever the element type, so integer input neither
    // wraps nor truncates.
    for (std::int64_t t = 0; t < n; ++t)
      r = r + VarixElementValue(data, first + t * stride);
    return r / static_cast<double>(n);
  case VarixReduction::Max:
    r = store(VarixElementValue(data, first));
    for (std::int64_t t = 1; t < n; ++t) {
      const double v = VarixElementValue(data, first + t * stride);
      // A comparison with NaN is false, so a later NaN is skipped while a NaN in first place stays
      // to the end.
      if (v > r)
        r = store(v);
    }
    return r;
  case VarixReduction::Min:
    r = store(VarixElementValue(data, first));
    for (std::int64_t t = 1; t < n; ++t) {
      const double v = VarixElementValue(data, first + t * stride);
      if (v < r)
        r = store(v);
    }
    return r;
  case VarixReduction::Product:
    r = store(VarixElementValue(data, first));
    for (std::int64_t t = 1; t < n; ++t)
      r = store(VarixElementValue(data, first + t * stride) * r);
    return r;
  }
  return r;
}

template <typename T>
double FoldAs(int type, const T *data, std::int64_t first, std::int64_t stride, std::int64_t n,
              VarixReduction op) {
  switch (type) {
  case 0:
    return Fold(data, first, stride, n, op, [](double x) { return double(VarixToInt32(x)); });
  case 1:
    return Fold(data, first, stride, n, op, [](double x) { return double(float(x)); });
  case 3:
    // Only exactly 1 stays true: adding two true elements gives 2, which reads back as 0.
    return Fold(data, first, stride, n, op, [](double x) { return x == 1.0 ? 1.0 : 0.0; });
  default:
    return Fold(data, first, stride, n, op, [](double x) { return x; });
  }
}

} // namespace

std::unique_ptr<Varix> VarixReduce(const Varix &a, VarixReduction op, const CString *direction) {
  if (a.GetType() < 0 || (direction && a.GetDimensions() != 2))
    return nullptr;
  int form = 0;
  if (direction) {
    CString text = *direction;
    text.Trim();
    text.MakeLower();
    form = text == u"column" ? 1 : 2;
  }
  const int type = op == VarixReduction::Mean ? 2 : a.GetType();
  std::vector<int> shape;
  std::int64_t groups = 1;
  std::int64_t length = a.GetCount();
  std::int64_t groupStep = 0;
  std::int64_t stride = 1;
  if (form != 0) {
    const int rows = a.Shape()[0];
    const int columns = a.Shape()[1];
    // For shape {2, 3}, row 1 starts at 1 * 3 and reads elements 3, 4, 5.
    if (form == 1) {
      shape = {rows};
      groups = rows;
      length = columns;
      groupStep = columns;
    } else {
      shape = {1, columns};
      groups = columns;
      length = rows;
      // For shape {2, 3}, column 1 starts at 1 and steps by 3, reading elements 1 and 4.
      groupStep = 1;
      stride = columns;
    }
  }
  auto result = std::make_unique<Varix>();
  if (!result->Create(type, shape))
    return nullptr;
  if (form == 0 && length == 0) {
    // An empty value sums to 0 and averages to 0 / 0; it has no first element, so the read
    // for the others reports it and gives -1.
    if (op == VarixReduction::Mean)
      result->Set_flat(0.0 / static_cast<double>(length), 0);
    else if (op != VarixReduction::Sum)
      result->Set_flat(a.Get_flat(0), 0);
  } else {
    // The visitor supplies a typed pointer; with a null one the loop does not run.
    VisitVarixElements(a, [&](const auto *data) {
      for (std::int64_t g = 0; data && g < groups; ++g)
        result->Set_flat(FoldAs(a.GetType(), data, g * groupStep, stride, length, op),
                         static_cast<int>(g));
    });
  }
  result->SetName(kTitles[static_cast<int>(op)][form]);
  return result;
}
