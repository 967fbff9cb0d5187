/*
 * Converts attribute values between text and memory, and describes them to callers through
 * VariableStruct. Simple attributes are driven by tables of X3DField rows, each pointing at a live
 * bool or float, so one table serves lookup, setting, saving and copying. Vectors and grids are
 * described by a pointer into the owner's memory, which must therefore outlive the description.
 */
#include "sdk/x3d/X3DAttribute.h"

#include "platform/PrintedNumber.h"
#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/core/XmlEscape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

float ReadX3DNumber(const char16_t *text) {
  return static_cast<float>(qm::ReadDouble(text != nullptr ? text : u""));
}

int ReadX3DInteger(const char16_t *text) {
  return qm::ReadLong(text != nullptr ? text : u"");
}

// Accepts "true" in any letter case; other words, "1" and "yes" included, give false.
bool ReadX3DBoolean(const char16_t *text) {
  CString lower(text);
  lower.MakeLower();
  return lower == u"true";
}

// Any other word leaves the flag as it was.
void ReadX3DVisibility(const char16_t *text, bool &flag) {
  const CString word(text);
  if (word == u"visible")
    flag = true;
  else if (word == u"hidden")
    flag = false;
}

// Parses into a local copy, so a failed parse leaves the caller's three bytes untouched, and the
// alpha byte is dropped on success.
bool ReadX3DColorBytes(const CString &text, unsigned char *rgb) {
  // Room for the alpha byte that an "rgba(" text also writes.
  unsigned char bytes[4] = {rgb[0], rgb[1], rgb[2], 255};
  if (ParseColorValue(text, bytes) < 0)
    return false;
  std::copy_n(bytes, 3, rgb);
  return true;
}

int TruncateX3DCount(double value) {
  if (std::isnan(value))
    return 0;
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}

CString X3DNumberText(float value) {
  return CString(qm::PrintedNumber(value, qm::PrintedNumber::Style::Fixed).View());
}

CString X3DVectorText(const float *values, int count) {
  // Room for the usual numbers ("-12.500000") and their commas at once, in the text itself.
  CString text;
  text.Preallocate(std::max(count, 0) * 11);
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      text.AppendChar(u',');
    const qm::PrintedNumber number(values[i], qm::PrintedNumber::Style::Fixed);
    const std::u16string_view piece = number.View();
    text.Append(piece.data(), static_cast<int>(piece.size()));
  }
  return text;
}

const char16_t *X3DBooleanText(bool value) {
  return value ? u"true" : u"false";
}

const char16_t *X3DVisibilityText(bool value) {
  return value ? u"visible" : u"hidden";
}

// Compares exactly, without tolerance; a NaN differs even from itself.
bool X3DVectorDiffers(const float *values, const float *defaults, int count) {
  for (int i = 0; i < count; ++i)
    if (values[i] != defaults[i])
      return true;
  return false;
}

void DescribeX3DVector(VariableStruct *var, float *values, int count) {
  var->type = 1;
  var->pValue = values;
  var->SetValueText(X3DVectorText(values, count));
}

// Returns false so that a caller can clear the description and report failure in one statement.
bool RefuseX3DAttribute(VariableStruct *var) {
  if (var != nullptr) {
    var->type = -1;
    var->pValue = nullptr;
  }
  return false;
}

// A name without a subscript describes the whole grid, one with a subscript a single element. The
// dimension text is set in both cases.
bool DescribeX3DGrid(VariableStruct *var, const char16_t *name, void *memory, std::size_t elements,
                     int type, std::size_t elementSize, const std::vector<int> &sizes) {
  CString dimensions;
  // In floating point: the counts of a refused grid may multiply past any integer.
  double count = 1.0;
  for (int size : sizes) {
    dimensions.AppendFormat(u"[%d]", size);
    count *= size > 0 ? size : 0;
  }
  // With no elements, the whole grid is still described, with a null pointer and count 0, while
  // any subscript is refused.
  if (memory == nullptr)
    elements = 0;
  var->type = type;
  var->pValue = nullptr;
  var->count = 0;
  var->SetDimensionText(dimensions);
  const CString key(name);
  // The search starts at index 1, so a bracket counts only after at least one character of name.
  const int bracket = key.GetLength() > 1 ? key.Find(u'[', 1) : -1;
  if (bracket < 0) {
    if (elements == 0)
      return true;
    var->pValue = memory;
    // The smaller number wins: sizes 3 and 4 over 10 stored elements give 10, over 20 give 12.
    var->count = static_cast<std::int32_t>(std::min(count, static_cast<double>(elements)));
    return true;
  }
  const CString subscripts = key.Mid(bracket);
  std::vector<int> indices;
  ParseArrayIndices(subscripts, indices);
  // Checks each index against its own dimension, because a flat offset can hide an overrun: with
  // sizes 3 and 4, [0][5] is refused here though an offset of 5 would lie inside the twelve
  // elements.
  if (indices.size() == sizes.size()) {
    for (std::size_t k = 0; k < sizes.size(); ++k)
      if (indices[k] >= sizes[k])
        return RefuseX3DAttribute(var);
  }
  const int offset = SubscriptsToFlatIndex(dimensions, subscripts);
  if (offset < 0 || static_cast<std::size_t>(offset) >= elements)
    return RefuseX3DAttribute(var);
  // The offset counts elements, so it is scaled to bytes: offset 6 with 4-byte elements points 24
  // bytes in.
  var->pValue = static_cast<char *>(memory) + static_cast<std::size_t>(offset) * elementSize;
  var->count = 1;
  return true;
}

// Returns 0 for a count that is below one, NaN or too large in bytes. The negated comparison is
// what catches NaN, and multiplying as double avoids integer wraparound.
std::size_t X3DGridCount(double count, std::size_t elementSize) {
  if (!(count >= 1.0) || count * static_cast<double>(elementSize) > kMaxValueBytes)
    return 0;
  return static_cast<std::size_t>(count);
}

namespace {

const X3DField *FindField(const X3DField *fields, std::size_t count, const char16_t *name) {
  if (name == nullptr)
    return nullptr;
  const std::u16string_view key(name);
  for (std::size_t i = 0; i < count; ++i)
    if (key == fields[i].name)
      return &fields[i];
  return nullptr;
}

} // namespace

bool DescribeX3DField(const X3DField *fields, std::size_t count, const char16_t *name,
                      VariableStruct *var) {
  const X3DField *field = FindField(fields, count, name);
  if (field == nullptr || var == nullptr)
    return false;
  if (field->flag != nullptr)
    DescribeValue(var, field->flag);
  else
    DescribeValue(var, field->number);
  return true;
}

// A row with a flag pointer is a bool and its visibility member picks the wording; otherwise the
// number pointer must be valid. True means the name was found, even if a visibility word changed
// nothing.
bool SetX3DField(const X3DField *fields, std::size_t count, const char16_t *name,
                 const char16_t *value) {
  const X3DField *field = FindField(fields, count, name);
  if (field == nullptr)
    return false;
  if (field->flag != nullptr && field->visibility)
    ReadX3DVisibility(value, *field->flag);
  else if (field->flag != nullptr)
    *field->flag = ReadX3DBoolean(value);
  else
    *field->number = ReadX3DNumber(value);
  return true;
}

void SaveX3DFields(const X3DField *fields, std::size_t count, qm::Writer *file,
                   const char16_t *indent) {
  for (std::size_t i = 0; i < count; ++i) {
    const X3DField &field = fields[i];
    if (field.flag == nullptr)
      WriteX3DAttribute(file, indent, field.name, X3DNumberText(*field.number));
    else
      WriteX3DAttribute(file, indent, field.name,
                        field.visibility ? X3DVisibilityText(*field.flag)
                                         : X3DBooleanText(*field.flag));
  }
}

// Rows are paired by index, not by name, and the target row alone decides the kind, so both tables
// must list the same fields in the same order.
void CopyX3DFields(const X3DField *target, const X3DField *source, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (target[i].flag != nullptr)
      *target[i].flag = *source[i].flag;
    else
      *target[i].number = *source[i].number;
  }
}

// A null file makes this a no-op, which SaveX3DFields relies on since it does not test the file
// itself.
void WriteX3DAttribute(qm::Writer *file, const char16_t *indent, const char16_t *name,
                       const CString &value) {
  if (file == nullptr)
    return;
  WriteXmlAttribute(*file, indent != nullptr ? indent : u"", u"\t", name != nullptr ? name : u"",
                    value.View(), u"\n");
}
