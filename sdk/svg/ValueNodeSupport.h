#pragma once
// What the nodes that own typed values (page variables, pins, links) share: the project's
// report and message box, the registry lookup of a structure type and element indexes taken
// from subscript texts.
#include "platform/String.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

struct StructItem;
struct VariableStruct;

// Copies as much of the text as the fixed field holds before its terminator; null gives the
// empty text.
template <size_t N> void CopyFixedText(char16_t (&field)[N], const char16_t *text) {
  const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
  const size_t n = std::min(view.size(), N - 1);
  std::copy_n(view.data(), n, field);
  field[n] = u'\0';
}

// Exact, case-sensitive comparison of an attribute name.
inline bool IsAttributeName(const char16_t *name, std::u16string_view known) {
  return name != nullptr && std::u16string_view(name) == known;
}

// Passes the texts to the active project's report; nothing without a project.
void ReportValueNode(const CString &message, const CString &object = CString());
// A modal message box that stays on top.
void ShowValueNodeError(const CString &message);
// The messages that value nodes give alike, each with the name it concerns: the message box
// of a structure value without definition and of a structure request on a plain variable; the
// reports of an undeclared structure type, of an unknown data type for an initial text and of
// a cloned structure value whose size differs.
void ShowNoStructDefinition(const CString &name);
void ShowNotAStructure(const CString &name);
void ReportUndeclaredStruct(const CString &name);
void ReportUnknownInitialType(const CString &type, const CString &name);
void ReportCloneSizeMismatch(const CString &name);

// The structure type of that name in the active project's registry; null when none.
StructItem *FindProjectStruct(const CString &name);
// The element a subscript text ("[1][2]") addresses within dims: -1 when a subscript lies
// outside its dimension or the element outside count; 0 when the number of subscripts differs
// from the number of dimensions.
int CheckedElementIndex(const std::vector<int> &dims, const CString &subscripts, int count);
// The part of a path from its first "[" on, when that lies at a position above 0; else empty.
CString PathSubscripts(const CString &path);

// A node's value memory as the element operations that page variables and pins share see it:
// count elements of one data-type code in a block of allocSize bytes. Every operation stays
// inside the elements and inside the block.
struct ValueBlock {
  void *memory;
  int code;
  int count; // elements; a scalar counts 1
  int allocSize;
  const std::vector<int> &dims;

  int ElementSize() const;
  bool IsInside(int index) const;
  void *ElementAddress(int index) const;
  // Text of an element; empty outside the elements.
  CString ElementText(int index) const;
  void SetElement(const CString &text, int index) const;
  // A string element takes the text; other codes ignore it.
  void SetString(const CString &text, int index) const;
  // Copies one element from source; a string element is assigned from a text object's slot.
  void CopyElement(const void *source, int index) const;
  // The element a path's subscripts name: 0 without subscripts, -1 when refused.
  int PathIndex(const CString &path) const;
  // The descriptor of a path: a structure member through item (structure values), else an
  // element or the whole block. False when the path names nothing.
  bool Describe(const StructItem *item, const CString &path, const CString &dimensionText,
                VariableStruct *var) const;
  // Element of the path's subscripts takes the value; false when they are refused.
  bool SetByPath(const CString &path, const CString &value) const;
  // The element texts joined by ",", leading commas removed.
  CString JoinedText() const;
  // "{" + the element texts joined by "," + "}", string elements quoted where needed.
  CString ArrayText() const;
  // Element i takes field i of a text split at "," (string fields unquoted).
  void ApplyArrayFields(const CString &text) const;
  // One value, or a char array as one text, at a byte offset; empty outside the block.
  CString ValueAtOffset(int offset, int valueCode) const;
  CString CharsAtOffset(int offset, int valueCode) const;
  // The structure values of item in the block joined by ","; each value from the fields.
  CString StructText(const StructItem *item) const;
  void ApplyStructFields(const StructItem *item, const std::vector<CString> &fields) const;
};

// The display properties that page variables and pins carry alike.
struct ValueDisplay {
  bool readonly = false;
  bool visibility = true;
  unsigned char color[3] = {0, 0, 0};
  CString min;
  CString max;
  CString unit;

  // Takes "readonly", "visibility", "color", "min", "max" and "unit"; false for other names.
  bool SetAttribute(const char16_t *name, const CString &text);
  // The attributes a page file keeps, in their order: the flags when they differ from the
  // default, the colour when not black, the texts when not empty.
  std::vector<std::pair<const char16_t *, CString>> SavedAttributes() const;
};

// Splits a variable text into its name and dimension text (from a "[" at a position above 0)
// and fills dims; the element count of the dimensions, or -1 without them.
int SplitVariableText(const CString &text, CString &name, CString &dimensionText,
                      std::vector<int> &dims);
