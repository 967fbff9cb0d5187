#pragma once
// Making values from brace literals, project variables and shape texts, and reading them back
// as slices, reshaped copies, subscripts and texts. Failures are reported with the texts
// scripts see and give a null result; nothing is read or written outside a value or variable.
#include "sdk/core/VariableStruct.h"
#include "sdk/varix/Varix.h"

#include <functional>
#include <memory>
#include <vector>

// Fills var for a variable path (as the project's variable lookup does); false when the path
// names nothing.
using VarixVariableLookup = std::function<bool(const CString &path, VariableStruct &var)>;

// The values of a variable reference (the text after "#": a path with an optional index or
// slice). A slice also gives its shape (last - first + 1 per bracket); one element gives none.
bool VariableToValues(const CString &reference, const VarixVariableLookup &lookup,
                      std::vector<int> &shape, std::vector<double> &values);
// Reads a brace literal into a shape and values; false for a comma at depth 0, braces that do
// not balance, a level without elements, a failed reference or a slice among other elements.
bool ParseVarixLiteral(const CString &text, const VarixVariableLookup &lookup,
                       std::vector<int> &shape, std::vector<double> &values);
// The element type a literal's letters give: float, double, bool or int.
int VarixLiteralType(const CString &text);
// varix.new with a literal text (already known to be a text).
std::unique_ptr<Varix> VarixNewFromLiteral(const CString &text, const VarixVariableLookup &lookup);
// varix.new with a type name, a shape text and, when initial is given, an initial-value text
// (a, a:b or a:s:b).
std::unique_ptr<Varix> VarixNewTyped(const CString &typeName, const CString &shapeText,
                                     const CString *initial);
// varix.GetVarix: the slice of v; null with "error : GetVarix failed. input parameter check."
// for a refused slice, one whose bracket count differs from v's dimensions or whose bounds lie
// outside v.
std::unique_ptr<Varix> VarixGetSlice(const Varix &v, const CString &slice);
// varix.Reshape: a copy of v (not its name) with the new shape, or null with a report.
std::unique_ptr<Varix> VarixReshape(const Varix &v, const CString &shapeText);
// The flat index of a subscript text "[i][j]" in v: the row-major offset when the number of
// subscripts equals v's dimensions, else 0. It may lie outside v; callers compare with count.
std::int64_t VarixSubscriptIndex(const Varix &v, const CString &subscripts);
// "[%d]" per dimension.
CString VarixShapeText(const Varix &v);
// Every element text joined by ", ".
CString VarixAnswer(const Varix &v);
// "shape:[2][3], value:1, 2, ..." with at most ten elements.
CString VarixDebugString(const Varix &v);
