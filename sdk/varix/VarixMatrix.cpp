/*
 * Computes transposes, scalings, products, determinants and inverses over row-major pages that lie
 * one after another. Transposes and products first copy their operands into double vectors and
 * then write straight into the buffer of a newly created type 2 value. The script functions at the
 * end check their arguments, report refusals and name the result; they answer a refusal with null,
 * whereas the functions they build on return an empty value. Determinant and inverse leave the
 * arithmetic to the LU factorisation and only translate its outcome.
 */
#include "sdk/varix/VarixMatrix.h"

#include "sdk/varix/VarixLu.h"
#include "sdk/varix/VarixReport.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<double> ToDoubles(const Varix &a) {
  std::vector<double> values(static_cast<std::size_t>(a.GetCount()));
  VisitVarixElements(a, [&](const auto *data) {
    // A null data pointer skips the copy, which leaves the zeros the vector was built with.
    for (int i = 0; data && i < a.GetCount(); ++i)
      values[i] = VarixElementValue(data, i);
  });
  return values;
}

// Rows and columns of a matrix operand: the last two sizes, [n] as n x 1.
struct MatrixSize {
  int rows = 0;
  int columns = 0;
};

// Needs at least one dimension, since the index of the second last size would wrap around
// otherwise; callers test that first. A shape of [5, 3, 4] gives 3 x 4.
MatrixSize SizeOf(const Varix &a) {
  const auto &shape = a.Shape();
  if (shape.size() == 1)
    return {shape[0], 1};
  return {shape[shape.size() - 2], shape[shape.size() - 1]};
}

bool IsSquareMatrix(const Varix &a) {
  return a.GetType() >= 0 && a.GetDimensions() == 2 && a.Shape()[0] == a.Shape()[1];
}

std::unique_ptr<Varix> EmptyValue() {
  return std::make_unique<Varix>();
}

void ReportOrder(const char16_t *pattern, int order, int limit) {
  CString text;
  text.Format(pattern, order, limit);
  ReportVarixMessage(text);
}

// The product of page p of a and of b into page p of out, in double: out(i, j) sums
// a(i, k) * b(k, j) over ascending k. Four columns are summed side by side, each in its own
// running sum, which keeps every sum's order while the additions overlap.
void MultiplyPage(const double *a, const double *bt, double *out, int rows, int inner,
                  int columns) {
  for (int i = 0; i < rows; ++i) {
    const double *ai = a + std::size_t(i) * inner;
    double *oi = out + std::size_t(i) * columns;
    int j = 0;
    for (; j + 4 <= columns; j += 4) {
      // bt holds b transposed, so column j of b is the run of inner values starting at j * inner.
      // With inner 3, columns 4 to 7 start at 12, 15, 18 and 21.
      const double *b0 = bt + std::size_t(j) * inner;
      const double *b1 = b0 + inner;
      const double *b2 = b1 + inner;
      const double *b3 = b2 + inner;
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
      for (int k = 0; k < inner; ++k) {
        const double x = ai[k];
        s0 = s0 + x * b0[k];
        s1 = s1 + x * b1[k];
        s2 = s2 + x * b2[k];
        s3 = s3 + x * b3[k];
      }
      oi[j] = s0;
      oi[j + 1] = s1;
      oi[j + 2] = s2;
      oi[j + 3] = s3;
    }
    // Takes the columns left over from the groups of four: of 6 columns, 4 and 5 come here. The
    // sum again runs over ascending k, and an inner size of 0 leaves it at 0.
    for (; j < columns; ++j) {
      const double *bj = bt + std::size_t(j) * inner;
      double s = 0.0;
      for (int k = 0; k < inner; ++k)
        s = s + ai[k] * bj[k];
      oi[j] = s;
    }
  }
}

// Multiplies every page; b is transposed page by page first so that its columns are
// contiguous.
std::unique_ptr<Varix> MultiplyPages(const Varix &a, const Varix &b, std::vector<int> shape,
                                     std::int64_t pages) {
  // Relies on the caller having matched a's columns with b's rows and the leading sizes, because
  // the page offsets below are not checked against the operands.
  const MatrixSize sa = SizeOf(a);
  const MatrixSize sb = SizeOf(b);
  auto result = std::make_unique<Varix>();
  if (!result->Create(2, std::move(shape)))
    return EmptyValue();
  const std::vector<double> av = ToDoubles(a);
  const std::vector<double> bv = ToDoubles(b);
  const std::size_t pageA = std::size_t(sa.rows) * sa.columns;
  const std::size_t pageB = std::size_t(sb.rows) * sb.columns;
  const std::size_t pageOut = std::size_t(sa.rows) * sb.columns;
  // One buffer serves all pages, as each page overwrites every element of it.
  std::vector<double> bt(pageB);
  auto *out = static_cast<double *>(result->GetData());
  for (std::int64_t p = 0; p < pages && out; ++p) {
    const double *bp = bv.data() + p * pageB;
    for (int k = 0; k < sb.rows; ++k)
      for (int j = 0; j < sb.columns; ++j)
        bt[std::size_t(j) * sb.rows + k] = bp[std::size_t(k) * sb.columns + j];
    MultiplyPage(av.data() + p * pageA, bt.data(), out + p * pageOut, sa.rows, sa.columns,
                 sb.columns);
  }
  return result;
}

// True when the batch shapes agree: equal numbers of dimensions and equal leading sizes.
bool PagesAgree(const Varix &a, const Varix &b) {
  // Plain matrices and [n] columns have no leading sizes to compare, so they may be mixed freely.
  // From three dimensions on, both operands need the same number: a single matrix is not repeated
  // over the pages of the other.
  if (a.GetDimensions() < 3 && b.GetDimensions() < 3)
    return true;
  if (a.GetDimensions() != b.GetDimensions())
    return false;
  for (int k = 0; k + 2 < a.GetDimensions(); ++k)
    if (a.Shape()[k] != b.Shape()[k])
      return false;
  return true;
}

bool InnerAgree(const Varix &a, const Varix &b) {
  // The dimension tests must come first, because SizeOf cannot read a shape without sizes.
  return a.GetDimensions() > 0 && b.GetDimensions() > 0 && SizeOf(a).columns == SizeOf(b).rows;
}

} // namespace

std::unique_ptr<Varix> TransposeLastTwo(const Varix &a) {
  if (a.GetDimensions() == 0)
    return EmptyValue();
  std::vector<int> shape = a.GetShape();
  // [n] counts as n x 1, so its transpose gains a dimension and becomes [1, n].
  if (shape.size() == 1)
    shape = {1, shape[0]};
  else
    std::swap(shape[shape.size() - 1], shape[shape.size() - 2]);
  auto result = std::make_unique<Varix>();
  if (!result->Create(2, shape))
    return EmptyValue();
  const MatrixSize size = SizeOf(a);
  std::int64_t pages = 1;
  for (int k = 0; k + 2 < a.GetDimensions(); ++k)
    pages *= a.Shape()[k];
  const std::vector<double> values = ToDoubles(a);
  auto *out = static_cast<double *>(result->GetData());
  const std::int64_t page = std::int64_t(size.rows) * size.columns;
  for (std::int64_t p = 0; p < pages && out; ++p)
    for (int i = 0; i < size.rows; ++i)
      for (int j = 0; j < size.columns; ++j)
        out[p * page + i + std::int64_t(j) * size.rows] =
            values[p * page + j + std::int64_t(i) * size.columns];
  return result;
}

std::unique_ptr<Varix> ScaleElements(const Varix &a, double s) {
  auto result = std::make_unique<Varix>();
  if (a.GetType() < 0 || !result->Create(2, a.GetShape()))
    return EmptyValue();
  auto *out = static_cast<double *>(result->GetData());
  VisitVarixElements(a, [&](const auto *data) {
    for (int i = 0; data && i < a.GetCount(); ++i)
      out[i] = VarixElementValue(data, i) * s;
  });
  return result;
}

std::unique_ptr<Varix> BatchMatrixProduct(const Varix &a, const Varix &b) {
  if (!PagesAgree(a, b) || !InnerAgree(a, b)) {
    ReportVarixMessage(u"error : MatMul Varix1 col num and Varix2 row num must be same.");
    return EmptyValue();
  }
  std::vector<int> shape = a.GetShape();
  // Leading sizes and rows come from a, and only the last size from b: [5, 2, 3] times [5, 3, 4]
  // gives [5, 2, 4].
  shape.back() = b.Shape().back();
  std::int64_t pages = 1;
  for (int k = 0; k + 2 < a.GetDimensions(); ++k)
    pages *= a.Shape()[k];
  return MultiplyPages(a, b, shape, pages);
}

std::unique_ptr<Varix> MatrixProduct(const Varix &a, const Varix &b) {
  if (!InnerAgree(a, b) || !PagesAgree(a, b)) {
    ReportVarixMessage(u"error : MatMul Varix1 col num and Varix2 row num must be same.");
    return EmptyValue();
  }
  // Testing a alone is enough, since PagesAgree has already refused operands of which just one has
  // pages.
  if (a.GetDimensions() >= 3)
    return BatchMatrixProduct(a, b);
  return MultiplyPages(a, b, {SizeOf(a).rows, SizeOf(b).columns}, 1);
}

std::unique_ptr<Varix> VarixDet(const Varix &a) {
  if (!IsSquareMatrix(a))
    return nullptr;
  // Checked before factorising, so that an oversized matrix costs no more than the report.
  if (a.Shape()[0] > kMaxDeterminantOrder) {
    ReportOrder(u"error : Could not calculate determinent. Matrix order %d is above %d.",
                a.Shape()[0], kMaxDeterminantOrder);
    return nullptr;
  }
  auto result = std::make_unique<Varix>();
  result->Create(2, {});
  // The result has no dimensions and holds its single element at index 0. A singular matrix is no
  // error here: it gives a determinant of 0 without a report.
  result->Set_flat(FactorisedDeterminant(a), 0);
  result->SetName(u"Determinent");
  return result;
}

std::unique_ptr<Varix> VarixTranspose(const Varix &a) {
  if (a.GetType() < 0 || a.GetDimensions() == 0)
    return nullptr;
  auto result = TransposeLastTwo(a);
  result->SetName(u"Transpose");
  return result;
}

std::unique_ptr<Varix> VarixInverse(const Varix &a) {
  if (!IsSquareMatrix(a))
    return nullptr;
  if (a.Shape()[0] > kMaxInverseOrder) {
    ReportOrder(u"error : Could not calculate inverse matrix. Matrix order %d is above %d.",
                a.Shape()[0], kMaxInverseOrder);
    return nullptr;
  }
  MatrixInverse inverse = InvertMatrix(a);
  // Order 0 also arrives as Singular and gets this report. Once both refusals are handled, the
  // inverse is non-null and can be moved out; a matrix with NaN elements may get that far, as it
  // is not refused for its condition.
  if (inverse.status == InverseStatus::Singular) {
    ReportVarixMessage(u"error : Could not calculate inverse matrix. Determinent is 0.");
    return nullptr;
  }
  if (inverse.status == InverseStatus::IllConditioned) {
    ReportVarixMessage(
        u"error : Could not calculate inverse matrix. Matrix is singular to working precision.");
    return nullptr;
  }
  auto result = std::move(inverse.inverse);
  result->SetName(u"Inverse Matricx");
  return result;
}

std::unique_ptr<Varix> VarixMatMul(const Varix &a, const Varix &b) {
  if (a.GetType() < 0 || b.GetType() < 0 || a.GetDimensions() == 0 || b.GetDimensions() == 0)
    return nullptr;
  // Tested here although MatrixProduct tests it too: a mismatch then gives the script this one
  // message and null, instead of the other message and an empty value.
  if (!InnerAgree(a, b) || !PagesAgree(a, b)) {
    ReportVarixMessage(u"error : Matrix dimensions mismatch.");
    return nullptr;
  }
  auto result = MatrixProduct(a, b);
  result->SetName(u"Matrix Multiply");
  return result;
}
