#pragma once
// What the nodes that own typed values (page variables, pins, links) share: the project's
// report and message box, the registry lookup of a structure type and element indexes taken
// from subscript texts.
#include "platform/String.h"

#include <vector>

struct StructItem;

// Passes the texts to the active project's report; nothing without a project.
void ReportValueNode(const CString &message, const CString &object = CString());
// A modal message box that stays on top.
void ShowValueNodeError(const CString &message);
// The structure type of that name in the active project's registry; null when none.
StructItem *FindProjectStruct(const CString &name);
// The element a subscript text ("[1][2]") addresses within dims: -1 when a subscript lies
// outside its dimension or the element outside count; 0 when the number of subscripts differs
// from the number of dimensions.
int CheckedElementIndex(const std::vector<int> &dims, const CString &subscripts, int count);
// The part of a path from its first "[" on, when that lies at a position above 0; else empty.
CString PathSubscripts(const CString &path);
