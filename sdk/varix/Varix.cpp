/*
 * Holds a numeric array as raw bytes plus a type code and converts its elements to and from
 * double. Create sets type, shape, count and buffer together; Set_flat then writes and Get_flat
 * reads by flat index, and GetValues formats what Get_flat returns. A value can have elements but
 * no buffer, so the accessors test the buffer separately from the index. Copies duplicate the
 * bytes, so two values never share a buffer.
 */
#include "sdk/varix/Varix.h"

#include "platform/StringNumber.h"
#include "sdk/core/Dimension.h"
#include "sdk/varix/VarixReport.h"

#include <cmath>
#include <cstring>

std::int32_t VarixToInt32(double x) {
  // The bounds are exclusive because truncation comes after the test: -2147483648.9 still becomes
  // -2147483648. NaN fails both comparisons, and the negation sends it to INT32_MIN.
  if (!(x > -2147483649.0 && x < 2147483648.0))
    return INT32_MIN;
  return static_cast<std::int32_t>(x);
}

int VarixElementSize(int type) {
  switch (type) {
  case 0:
  case 1:
    return 4;
  case 2:
    return 8;
  case 3:
    return 1;
  default:
    return 0;
  }
}

// Has to convert as Set_flat does: 2.7 gives 2 for type 0, and 2.0 gives 0.0 for type 3.
double VarixStoredValue(int type, double x) {
  switch (type) {
  case 0:
    return VarixToInt32(x);
  case 1:
    return static_cast<float>(x);
  case 2:
    return x;
  case 3:
    return x == 1.0 ? 1.0 : 0.0;
  default:
    return 0.0;
  }
}

Varix::Varix() : m_name(u"NoName") {}

// Unlike assignment, construction takes the source's name too.
Varix::Varix(const Varix &source) : m_name(source.m_name) {
  CopyContent(source);
}

Varix &Varix::operator=(const Varix &source) {
  // On self-assignment the reset below would destroy the very data about to be copied.
  if (this != &source) {
    m_data.reset();
    CopyContent(source);
  }
  return *this;
}

Varix::~Varix() = default;

void Varix::CopyContent(const Varix &source) {
  m_type = source.m_type;
  m_count = source.m_count;
  m_shape = source.m_shape;
  m_columnLabels = source.m_columnLabels;
  m_rowLabels = source.m_rowLabels;
  const std::size_t bytes = std::size_t(source.m_count) * VarixElementSize(source.m_type);
  m_data.reset();
  if (source.m_count != 0 && source.m_data && bytes != 0) {
    m_data = std::make_unique<std::uint8_t[]>(bytes);
    std::memcpy(m_data.get(), source.m_data.get(), bytes);
  }
}

bool Varix::Create(int type, std::vector<int> shape) {
  assert(!m_data);
  // Starting at 1 means an empty shape yields one element, while any size 0 yields none.
  std::int64_t count = 1;
  for (int size : shape) {
    if (size < 0)
      return false;
    count *= size;
    if (count > kMaxArrayElements)
      return false;
  }
  m_type = type;
  m_shape = std::move(shape);
  m_count = static_cast<int>(count);
  const int size = VarixElementSize(type);
  // With an unknown type or no elements the buffer stays null, though the count may still be
  // positive.
  if (size != 0 && count != 0)
    m_data = std::make_unique<std::uint8_t[]>(std::size_t(count) * size);
  return true;
}

bool Varix::SetShape(std::vector<int> shape) {
  std::int64_t count = 1;
  for (int size : shape) {
    count *= size == 0 ? 1 : size;
    if (count > kMaxArrayElements || count < -kMaxArrayElements)
      return false;
  }
  // The buffer is kept as it is, so the new shape must cover exactly the stored elements: six of
  // them fit {2,3} or {6}, not {4}.
  if (count != m_count)
    return false;
  m_shape = std::move(shape);
  return true;
}

void Varix::SetColumnLabel(const CString &label, int index) {
  if (index >= 0 && index < static_cast<int>(m_columnLabels.size()))
    m_columnLabels[index] = label;
}

void Varix::SetRowLabel(const CString &label, int index) {
  if (index >= 0 && index < static_cast<int>(m_rowLabels.size()))
    m_rowLabels[index] = label;
}

double Varix::Get_flat(int index) const {
  if (index < 0 || index >= m_count) {
    ReportVarixMessage(u"error : Get_flat over index");
    return -1.0;
  }
  return VisitVarixElements(
      *this, [index](const auto *data) { return data ? VarixElementValue(data, index) : 0.0; });
}

bool Varix::Set_flat(double x, int index) {
  if (index < 0 || index >= m_count) {
    ReportVarixMessage(u"error : Set_flat over index");
    return false;
  }
  if (!m_data)
    return false;
  // The buffer is addressed in bytes: element 3 of a double array starts at byte 24.
  std::uint8_t *at = m_data.get() + std::size_t(index) * VarixElementSize(m_type);
  switch (m_type) {
  case 0: {
    const std::int32_t value = VarixToInt32(x);
    std::memcpy(at, &value, sizeof value);
    return true;
  }
  case 1: {
    const float value = static_cast<float>(x);
    std::memcpy(at, &value, sizeof value);
    return true;
  }
  case 2:
    std::memcpy(at, &x, sizeof x);
    return true;
  case 3:
    *at = x == 1.0 ? 1 : 0;
    return true;
  default:
    return false;
  }
}

CString Varix::GetValues(int index) const {
  if (index < 0 || index >= m_count) {
    ReportVarixMessage(u"error : GetValues over index");
    return CString();
  }
  CString text;
  // A missing buffer is treated as type -1 and gives empty text.
  switch (m_data ? m_type : -1) {
  case 0:
    text.Format(u"%d", VarixToInt32(Get_flat(index)));
    break;
  case 1:
  case 2:
    text = qm::DoubleToText(Get_flat(index));
    break;
  case 3:
    text = Get_flat(index) != 0.0 ? u"true" : u"false";
    break;
  default:
    break;
  }
  return text;
}

bool SameShape(const Varix *a, const Varix *b) {
  if (!a || !b || a->GetCount() != b->GetCount())
    return false;
  // {6} matches {2,3}, but {2,3} does not match {3,2}.
  return a->GetDimensions() != b->GetDimensions() || a->Shape() == b->Shape();
}

int CommonElementType(int count, const Varix *const *values) {
  // Rank of each type code in widening order: none, bool, int, float, double.
  auto rank = [](int type) {
    switch (type) {
    case 3:
      return 1;
    case 0:
      return 2;
    case 1:
      return 3;
    case 2:
      return 4;
    default:
      return 0;
    }
  };
  // Type codes are not in widening order (bool is 3), so ranks are compared: bool with int gives
  // 0. Null entries are skipped.
  int best = -1;
  for (int i = 0; i < count; ++i)
    if (values[i] && rank(values[i]->GetType()) > rank(best))
      best = values[i]->GetType();
  return best;
}
