#pragma once
// What the nodes that own typed values (page variables, pins, links) share: the project's
// report, the registry lookup of a structure type, element indexes taken
// from subscript texts, the element operations on value memory, the value and display
// members of page variables and pins, and the watch that follows their layout.
#include "platform/Export.h"
#include "platform/String.h"

#include <cassert>
#include <string_view>
#include <utility>
#include <vector>

class CValueNodeData;
struct StructItem;
struct VariableStruct;

// Exact, case-sensitive comparison of an attribute name.
inline bool IsAttributeName(const char16_t *name, std::u16string_view known) {
  return name != nullptr && std::u16string_view(name) == known;
}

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
  // The elements the dimension sizes shape (count without dimensions); number stores stay below.
  int ShapedCount() const;
  void *ElementAddress(int index) const;
  // Text of an element; empty outside the elements.
  CString ElementText(int index) const;
  void SetElement(const CString &text, int index) const;
  // A number or bool element takes the bytes its text gave, where SetElement would store the
  // text; other codes ignore them.
  void SetNumberBytes(const void *bytes, int index) const;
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
  // One instance of item at byte start: its text, and the walk writing fields[*next...] into it.
  CString StructInstanceText(const StructItem *item, int start) const;
  void SetStructInstance(const StructItem *item, int start, const std::vector<CString> &fields,
                         int *next) const;
  // The structure values as one text (no braces) for the node variable name: "{}", after a
  // message box, when the block is not a structure; empty when item is null (with the message
  // box of a missing definition when showMissing).
  CString StructInitialText(const StructItem *item, const CString &name, bool showMissing) const;
  // The structure member that path names takes the value (see SetStructMemberByName); false,
  // reported with the type name, when item is null.
  bool SetStructMember(const StructItem *item, const CString &typeName, const CString &name,
                       const CString &path, const CString &value, bool report) const;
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

// A watch on the layout of one value node: its memory, type, element count, block size and
// dimensions. It stops being current at every change of them and lets go of a node that is
// destroyed, so a pass compiled against the layout reads one byte of its own instead of the
// node: the mark it was renewed with, which may also say what the pass compiled, and 0 once
// the layout changed. The node lists the watch by its address, so a watch is never copied.
class ValueLayoutWatch {
public:
  ValueLayoutWatch() = default;
  ValueLayoutWatch(const ValueLayoutWatch &) = delete;
  ValueLayoutWatch &operator=(const ValueLayoutWatch &) = delete;
  ~ValueLayoutWatch() { Watch(nullptr); }

  // Watches data (null: nothing) from now on; not current until Renew.
  void Watch(CValueNodeData *data);
  // The watched node; null after it was destroyed.
  CValueNodeData *Watched() const { return m_pData; }
  // Current from Renew until the watched layout changes, Expire or another Watch; never
  // current without a watched node.
  bool IsCurrent() const { return m_nMark != 0; }
  // The mark of the last Renew while current; 0 when not current.
  unsigned char Mark() const { return m_nMark; }
  // Current with a mark other than 0.
  void Renew(unsigned char mark = 1) {
    assert(mark != 0);
    m_nMark = m_pData != nullptr ? mark : 0;
  }
  void Expire() { m_nMark = 0; }

private:
  friend class CValueNodeData;
  unsigned char m_nMark = 0;
  CValueNodeData *m_pData = nullptr;
};

// The typed value and the display properties that page variables and pins carry alike, with
// the accessors and element operations they offer alike on them.
class QM_EXPORT CValueNodeData {
public:
  int GetVariableType() const { return m_nVariableType; }
  void *GetValuePointer() const { return m_pValue; }
  StructItem *GetStructItem() const { return m_pStructItem; }
  void SetStructItem(StructItem *item) { m_pStructItem = item; }
  CString GetArrayDimension() const { return m_strArrayDimension; }
  // Sets the dimension text and parses its sizes; the array size stays.
  void SetArrayDimension(const char16_t *text);
  std::vector<int> GetDimsVector() const { return m_vDims; }
  int GetArraySize() const { return m_nArraySize; }
  // Stores the count only; nothing is reallocated.
  void SetArraySize(int count) {
    m_nArraySize = count;
    LayoutChanged();
  }
  int GetAllocSize() const { return m_nAllocSize; }
  void SetAllocSize(int size) {
    m_nAllocSize = size;
    LayoutChanged();
  }
  int GetShapedCount() const { return Block().ShapedCount(); }

  // Text of element index, kept in the node until the next call; the previous text when there
  // is no memory or type, an empty text for an index outside the elements.
  const char16_t *GetValue(int index);
  // Stores the text into element index; nothing for an index outside the elements.
  void SetValue(const char16_t *text, int index);
  // For a number or bool value: element index takes the bytes its text gave (see
  // IsNumberElementCode), as SetValue would store the text.
  void SetValueBytes(const void *bytes, int index) { Block().SetNumberBytes(bytes, index); }
  // All element texts joined by ",", leading commas removed.
  CString GetValues();
  // For a string value: element index takes the text.
  void SetValueToString(const CString &text, int index);
  // Fills type, pValue, count, dimension and size for the path; false when it names nothing.
  bool GetVariablePointer(const CString &path, VariableStruct *var);
  // The structure walk writing fields[*next...] into the instance of item at start.
  void SetStructInitial(StructItem *item, int start, const std::vector<CString> &fields, int *next);
  CString GetStructInitial(StructItem *item, int start);
  // One value at a byte offset of the value memory; empty without memory.
  CString GetValueByOffset(int offset, int code);
  CString GetValueByOffsetFromChar(int offset, int code);

  bool Get_readonly() const { return m_display.readonly; }
  void Set_readonly(bool flag) { m_display.readonly = flag; }
  bool Get_visibility() const { return m_display.visibility; }
  void Set_visibility(bool flag) { m_display.visibility = flag; }
  unsigned char *Get_color() { return m_display.color; }
  void Set_color(unsigned char red, unsigned char green, unsigned char blue) {
    m_display.color[0] = red;
    m_display.color[1] = green;
    m_display.color[2] = blue;
  }
  char16_t *Get_min() { return m_display.min.GetBuffer(); }
  void Set_min(const char16_t *text) { m_display.min = text; }
  char16_t *Get_max() { return m_display.max.GetBuffer(); }
  void Set_max(const char16_t *text) { m_display.max = text; }
  char16_t *Get_unit() { return m_display.unit.GetBuffer(); }
  void Set_unit(const char16_t *text) { m_display.unit = text; }

protected:
  CValueNodeData(int variableType, int arraySize)
      : m_nVariableType(variableType), m_nArraySize(arraySize) {}
  CValueNodeData(const CValueNodeData &) = delete;
  CValueNodeData &operator=(const CValueNodeData &) = delete;
  // The watches still on the node are let go.
  ~CValueNodeData();

  // Memory for count values of the code (item for structures), recorded with what it was made
  // for; false, with no memory, when the shape is refused.
  bool AllocateValue(int code, StructItem *item, int count);
  // Memory for count instances of the structure type name, each with its declared initial
  // values; false without it (reported when the registry has no such type).
  bool CreateStructValue(const CString &typeName, int count);
  // Applies an initial text (in braces or not) to the value memory: a structure takes its
  // fields, an array its comma-separated elements, a scalar the whole text. Returns the text
  // the node keeps: the text without braces, a string scalar's text as given. A structure
  // without definition and an unknown type take nothing and are told under name.
  CString ApplyInitialText(const CString &text, const CString &typeName, const CString &name);
  // The value memory for the element operations.
  ValueBlock Block() const {
    return {m_pValue, m_nVariableType, m_nArraySize < 1 ? 1 : m_nArraySize, m_nAllocSize, m_vDims};
  }
  // Frees memory the node made by the rules of the type that made it (structure blocks with the
  // definition they were made with, while it is still set).
  void FreeValue();
  // Every change of m_pValue, m_nVariableType, m_nArraySize, m_nAllocSize or m_vDims calls it,
  // so that no watch stays current across it.
  void LayoutChanged() {
    for (ValueLayoutWatch *watch : m_watches)
      watch->m_nMark = 0;
  }

  ValueDisplay m_display;
  int m_nVariableType;
  void *m_pValue = nullptr;
  CString m_strValue;
  StructItem *m_pStructItem = nullptr;
  CString m_strArrayDimension;
  std::vector<int> m_vDims;
  int m_nArraySize;
  int m_nAllocSize = 0;
  // The element count and type the memory was made for, so it is freed by the same rules.
  int m_nAllocCount = 0;
  int m_nAllocType = -1;
  std::vector<ValueLayoutWatch *> m_watches;

  friend class ValueLayoutWatch;
};

// Splits a variable text into its name and dimension text (from a "[" at a position above 0)
// and fills dims; the element count of the dimensions, or -1 without them.
int SplitVariableText(const CString &text, CString &name, CString &dimensionText,
                      std::vector<int> &dims);
