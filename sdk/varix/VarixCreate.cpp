/*
 * Builds Varix values from brace literals, project variables and typed shape texts, and takes
 * slices, reshaped copies and texts from existing ones. A literal is first classified by its
 * letters, then parsed into a shape and a flat list of doubles, and at last written into a new
 * value. References inside it go through VariableToValues, which copies elements out of raw
 * variable memory. Slices of variables and of values share ResolveSlice for the bounds and
 * VisitBox for the walk, and the walk relies on bounds resolved beforehand.
 */
#include "sdk/varix/VarixCreate.h"

#include "platform/StringNumber.h"
#include "sdk/core/Dimension.h"
#include "sdk/varix/VarixReport.h"

#include <cstring>

namespace {

void ReportWithText(const char16_t *pattern, const CString &text) {
  CString message;
  message.Format(pattern, text);
  ReportVarixMessage(message);
}

// The index counts elements, not bytes, and is not checked here. The caller has already limited
// the type to 0 to 3, so the default branch is the one-byte bool.
double ReadVariableElement(const VariableStruct &var, std::int64_t index) {
  const auto *at = static_cast<const std::uint8_t *>(var.pValue);
  switch (var.type) {
  case 0: {
    std::int32_t value;
    // memcpy reads the bytes without assuming that the untyped pointer is aligned for the element
    // type.
    std::memcpy(&value, at + index * 4, sizeof value);
    return value;
  }
  case 1: {
    float value;
    std::memcpy(&value, at + index * 4, sizeof value);
    return value;
  }
  case 2: {
    double value;
    std::memcpy(&value, at + index * 8, sizeof value);
    return value;
  }
  default:
    return at[index] != 0 ? 1.0 : 0.0;
  }
}

// Calls visit with the flat index of every subscript combination from first to last (both
// inclusive per dimension), last dimension fastest.
template <typename Visit>
void VisitBox(const std::vector<int> &sizes, const std::vector<int> &first,
              const std::vector<int> &last, Visit visit) {
  // Each first must not exceed its last, as ResolveSlice ensures, or the walk would not end. For
  // sizes {2, 3}, first {0, 1} and last {1, 2} the visited indices are 1, 2, 4, 5.
  std::vector<int> at = first;
  const std::size_t n = sizes.size();
  while (true) {
    // Row-major index built from the left: for sizes {2, 3} the subscripts 1, 2 give 0 * 2 + 1 =
    // 1, then 1 * 3 + 2 = 5.
    std::int64_t flat = 0;
    for (std::size_t k = 0; k < n; ++k)
      flat = flat * sizes[k] + at[k];
    visit(flat);
    std::size_t k = n;
    // Works like an odometer: trailing subscripts at their last position go back to the first, and
    // the next one to the left advances. When none is left to advance, the box is done.
    while (k > 0 && at[k - 1] == last[k - 1]) {
      at[k - 1] = first[k - 1];
      --k;
    }
    if (k == 0)
      return;
    ++at[k - 1];
  }
}

// Resolves [] and [:] to the whole dimension and checks each bracket against its size.
bool ResolveSlice(const std::vector<int> &sizes, std::vector<int> &first, std::vector<int> &last) {
  if (first.size() != sizes.size())
    return false;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    // A pair of -1 marks a bracket without bounds. A dimension of size 0 becomes 0 to -1 and is
    // refused by the check below.
    if (first[k] == -1 && last[k] == -1) {
      first[k] = 0;
      last[k] = sizes[k] - 1;
    }
    if (first[k] < 0 || first[k] > last[k] || last[k] >= sizes[k])
      return false;
  }
  return true;
}

} // namespace

bool VariableToValues(const CString &reference, const VarixVariableLookup &lookup,
                      std::vector<int> &shape, std::vector<double> &values) {
  // "a.b[1][2]" splits into the path "a.b" and the index "[1][2]". A bracket at position 0 does
  // not split, so the path is never empty because of it.
  const int bracket = reference.Find(u'[');
  const CString path = bracket > 0 ? reference.Left(bracket) : reference;
  const CString index = bracket > 0 ? reference.Mid(bracket) : CString();
  VariableStruct var;
  // The lookup itself is tested first, because calling an empty std::function throws.
  if (!lookup || !lookup(path, var) || var.pValue == nullptr) {
    ReportWithText(u"error : Varix create fail. Could not find variable. - %s", reference);
    return false;
  }
  const bool slice = reference.Find(u':', 1) > 0;
  if (var.type < 0 || var.type > 3) {
    ReportVarixMessage(u"error : Varix create fail. Not support date type");
    return false;
  }
  if (!slice) {
    std::int64_t flat = 0;
    // A variable with fewer than two elements ignores the index and reads element 0.
    if (var.count >= 2) {
      flat = SubscriptsToFlatIndex(CString(var.dimension), index);
      if (flat >= var.count) {
        ReportWithText(u"error : Varix create fail. User array format missed. - %s", reference);
        return false;
      }
    }
    values.push_back(ReadVariableElement(var, flat));
    return true;
  }
  std::vector<int> sizes;
  std::vector<int> first;
  std::vector<int> last;
  const int count = ParseArrayDimensions(CString(var.dimension), sizes);
  // The order matters: ResolveSlice needs the bounds that ParseArraySlice fills in. Dimensions
  // describing more elements than the variable holds are refused before anything is read.
  if (count < 1 || count > var.count || !ParseArraySlice(index, first, last) ||
      !ResolveSlice(sizes, first, last)) {
    ReportWithText(u"error : Varix create fail. User array format missed. - %s", reference);
    return false;
  }
  // A bracket that picks one position keeps its dimension with size 1. Shape and values are
  // appended to, so callers pass empty vectors.
  for (std::size_t k = 0; k < sizes.size(); ++k)
    shape.push_back(last[k] - first[k] + 1);
  VisitBox(sizes, first, last,
           [&](std::int64_t flat) { values.push_back(ReadVariableElement(var, flat)); });
  return true;
}

int VarixLiteralType(const CString &text) {
  CString letters = text;
  // The words go first because "false" contains an f and both contain an e, which would pass for a
  // float suffix or an exponent. The f test precedes the others, so "1.5f" is float and not
  // double.
  letters.Replace(u"true", u"");
  letters.Replace(u"false", u"");
  if (letters.Find(u'f') >= 0)
    return 1;
  if (letters.FindOneOf(u".Ee") >= 0)
    return 2;
  if (text.Find(u"true") >= 0 || text.Find(u"false") >= 0)
    return 3;
  return 0;
}

bool ParseVarixLiteral(const CString &source, const VarixVariableLookup &lookup,
                       std::vector<int> &shape, std::vector<double> &values) {
  // A slice brings its own shape and so cannot stand beside other elements: "{#v[0:2], 1}" is
  // refused, while "{#a, #b}" passes this test.
  if (source.Find(u'#', 1) > 0 && source.Find(u',', 1) > 0 && source.Find(u':', 1) > 0) {
    ReportWithText(
        u"error : Varix create fail. It does not allow a mixture of vector and scalar. - %s",
        source);
    return false;
  }
  CString text = source;
  text.Replace(u"true", u"1");
  text.Replace(u"TRUE", u"1");
  text.Replace(u"false", u"0");
  text.Replace(u"FALSE", u"0");

  // One counter per nesting level, adding up the elements of that level over the whole text, so
  // sibling braces share a counter.
  std::vector<int> counters;
  int depth = 0;
  CString token;
  bool ended = false;
  // Adds the token's value; false when a reference fails. A slice of several values ends the
  // literal with its own shape.
  auto take = [&]() {
    token.Trim();
    const CString item = token;
    token.Empty();
    // An empty token is normal: after an inner closing brace, the next comma or brace counts for
    // the outer level but carries no value.
    if (item.IsEmpty())
      return true;
    if (item[0] != u'#') {
      values.push_back(qm::ReadDouble(item));
      return true;
    }
    std::vector<int> sliceShape;
    std::vector<double> sliceValues;
    if (!VariableToValues(item.Mid(1), lookup, sliceShape, sliceValues))
      return false;
    // A slice of one value counts as an ordinary element and its shape is dropped.
    if (sliceValues.size() == 1) {
      values.push_back(sliceValues[0]);
      return true;
    }
    shape = sliceShape;
    values.insert(values.end(), sliceValues.begin(), sliceValues.end());
    ended = true;
    return true;
  };
  for (int i = 0; i < text.GetLength() && !ended; ++i) {
    const char16_t c = text[i];
    if (c == u'{') {
      ++depth;
      if (depth > static_cast<int>(counters.size()))
        counters.push_back(0);
    } else if (c == u',' || c == u'}') {
      // Without this check a comma or closing brace outside the braces would index counters at -1.
      if (depth == 0)
        return false;
      // Both a comma and a closing brace end an element of the current level, so the depth drops
      // only after counting.
      ++counters[depth - 1];
      if (!take())
        return false;
      if (c == u'}')
        --depth;
    } else {
      token += c;
    }
  }
  // A slice stops the loop before the closing brace is read, so the balance check below must not
  // see it.
  if (ended)
    return true;
  if (depth != 0 || counters.empty())
    return false;
  // Each level's total is divided by the number of blocks above it. "{{1,2,3},{4,5,6}}" counts 2
  // and 6, giving 2 / 1 = 2 and 6 / 2 = 3.
  std::int64_t above = 1;
  for (int counter : counters) {
    const std::int64_t size = counter / above;
    // "{1,2,{3}}" counts 3 and 1, and 1 / 3 is 0. Refusing it also keeps the next division from
    // being by zero.
    if (size < 1)
      return false;
    shape.push_back(static_cast<int>(size));
    above *= size;
  }
  return true;
}

std::unique_ptr<Varix> VarixNewFromLiteral(const CString &source,
                                           const VarixVariableLookup &lookup) {
  CString text = source;
  text.Trim();
  if (text.GetLength() == 0 || text[0] != u'{') {
    ReportVarixMessage(u"error : Unknown input param.");
    return nullptr;
  }
  const int type = VarixLiteralType(text);
  std::vector<int> shape;
  std::vector<double> values;
  auto result = std::make_unique<Varix>();
  // A failed reference gives two reports, its own and then this one.
  if (!ParseVarixLiteral(text, lookup, shape, values) || !result->Create(type, shape)) {
    ReportVarixMessage(u"error : Dimension check error.");
    return nullptr;
  }
  // The numbers can differ: "{1,,2}" makes three elements but two values, and the last element
  // stays as Create left it.
  const int count = std::min(result->GetCount(), static_cast<int>(values.size()));
  for (int i = 0; i < count; ++i)
    result->Set_flat(type == 3 ? (VarixToInt32(values[i]) == 1 ? 1.0 : 0.0) : values[i], i);
  return result;
}

std::unique_ptr<Varix> VarixNewTyped(const CString &typeName, const CString &shapeText,
                                     const CString *initial) {
  CString name = typeName;
  name.Trim();
  // The position in this array is the element type code, so the order must not change.
  const char16_t *const names[] = {u"int", u"float", u"double", u"bool"};
  int type = -1;
  for (int code = 0; code < 4; ++code)
    if (name == names[code])
      type = code;
  if (type < 0) {
    ReportVarixMessage(u"error : Varix create fail. Unknown data type.");
    return nullptr;
  }
  CString shapeTrimmed = shapeText;
  shapeTrimmed.Trim();
  std::vector<int> shape;
  auto result = std::make_unique<Varix>();
  if (ParseArrayDimensions(shapeTrimmed, shape) < 0 || !result->Create(type, shape)) {
    ReportWithText(u"error : Varix create fail. shape is (%s)", shapeTrimmed);
    return nullptr;
  }
  if (!initial)
    return result;
  std::vector<double> numbers;
  int start = 0;
  // The loop adds a number before it tests for the end, so even an empty text yields one and
  // numbers[0] exists.
  while (true) {
    const int colon = initial->Find(u':', start);
    const CString piece = colon < 0 ? initial->Mid(start) : initial->Mid(start, colon - start);
    numbers.push_back(qm::ReadDouble(piece));
    if (colon < 0)
      break;
    start = colon + 1;
  }
  if (numbers.size() > 3) {
    ReportVarixMessage(u"error : Varix create fail. input parameter check.");
    return nullptr;
  }
  const int n = result->GetCount();
  const double a = numbers[0];
  for (int m = 0; m < n; ++m) {
    double x = a;
    if (numbers.size() == 2 && n > 1) {
      // Evenly spaced with both ends included: 0:1 over five elements gives 0, 0.25, 0.5, 0.75, 1.
      // The n > 1 test avoids dividing by zero; a single element takes the first number.
      x = a + m * (numbers[1] - a) / (n - 1);
    } else if (numbers.size() == 3) {
      // Start, step, end: 0:2:5 over four elements gives 0, 2, 4, and 6 passes the end. A step of
      // 0 repeats the start in all elements.
      const double step = numbers[1];
      const double end = numbers[2];
      x = a + m * step;
      // Elements past the end of the run stay 0.
      if ((step > 0 && x > end) || (step < 0 && x < end))
        break;
    }
    result->Set_flat(x, m);
  }
  return result;
}

std::unique_ptr<Varix> VarixGetSlice(const Varix &v, const CString &slice) {
  std::vector<int> first;
  std::vector<int> last;
  std::vector<int> shape;
  auto result = std::make_unique<Varix>();
  // A value without dimensions has nothing to slice and is refused.
  if (!ParseArraySlice(slice, first, last) || v.GetDimensions() == 0 ||
      !ResolveSlice(v.Shape(), first, last)) {
    ReportVarixMessage(u"error : GetVarix failed. input parameter check.");
    return nullptr;
  }
  for (std::size_t k = 0; k < first.size(); ++k)
    shape.push_back(last[k] - first[k] + 1);
  result->Create(v.GetType(), shape);
  // The walk runs in row-major order, so consecutive writes fill the result in its own flat order.
  // Rows 0 to 1 and columns 1 to 2 of {1, 2, 3}, {4, 5, 6} give 2, 3, 5, 6.
  int next = 0;
  VisitBox(v.Shape(), first, last, [&](std::int64_t flat) {
    result->Set_flat(v.Get_flat(static_cast<int>(flat)), next++);
  });
  return result;
}

std::unique_ptr<Varix> VarixReshape(const Varix &v, const CString &shapeText) {
  std::vector<int> shape;
  const int count = ParseArrayDimensions(shapeText, shape);
  if (count < 0) {
    ReportVarixMessage(u"error : Failed to perform Reshape of input value.");
    return nullptr;
  }
  if (count != v.GetCount()) {
    // The text contains two zero-width spaces, so a comparison with the same words typed plainly
    // fails.
    ReportVarixMessage(u"error : The number of arrays of input values \u200B\u200Bdoes not match "
                       u"the number of Reshape input arrays.");
    return nullptr;
  }
  auto result = std::make_unique<Varix>();
  *result = v;
  // Just the shape changes; with equal counts each element keeps its flat position.
  result->SetShape(shape);
  return result;
}

std::int64_t VarixSubscriptIndex(const Varix &v, const CString &subscripts) {
  std::vector<std::int64_t> indices;
  CString collected;
  for (int i = 0; i < subscripts.GetLength(); ++i) {
    const char16_t c = subscripts[i];
    // A closing bracket ends a subscript; characters other than brackets collect until then.
    if (c == u']') {
      indices.push_back(qm::ReadLong(collected));
      collected.Empty();
    } else if (c != u'[') {
      collected += c;
    }
  }
  if (indices.size() != v.Shape().size())
    return 0;
  std::int64_t flat = 0;
  std::int64_t stride = 1;
  // Runs from the last dimension, whose stride is 1. For shape {2, 3}, "[1][2]" gives 2 * 1 + 1 *
  // 3 = 5.
  for (std::size_t k = indices.size(); k-- > 0;) {
    flat += indices[k] * stride;
    stride *= v.Shape()[k];
  }
  return flat;
}

CString VarixShapeText(const Varix &v) {
  return FormatArrayIndices(v.Shape());
}

CString VarixAnswer(const Varix &v) {
  CString text;
  for (int i = 0; i < v.GetCount(); ++i) {
    if (i > 0)
      text += u", ";
    text += v.GetValues(i);
  }
  return text;
}

CString VarixDebugString(const Varix &v) {
  CString text = u"shape:" + VarixShapeText(v) + u", value:";
  // Longer values are cut at ten elements without a mark, so the shape part is what tells the real
  // size.
  const int shown = std::min(v.GetCount(), 10);
  for (int i = 0; i < shown; ++i) {
    if (i > 0)
      text += u", ";
    text += v.GetValues(i);
  }
  return text;
}
