#pragma once
// A typed variable of a page, a symbol or the global definitions ("pg-attribute"): its name
// with dimensions, data type, initial value and display properties, and the value memory the
// node owns. Scripts, pins, links and hosts reach the value through the descriptors it fills.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <vector>

struct StructItem;

class QM_EXPORT CSvgNodePgAttribute : public CSvgNodeBase {
public:
  CSvgNodePgAttribute();
  // The node owns its value memory, so it is never copied by value; copies go through Clone.
  CSvgNodePgAttribute(const CSvgNodePgAttribute &) = delete;
  CSvgNodePgAttribute &operator=(const CSvgNodePgAttribute &) = delete;
  ~CSvgNodePgAttribute() override;

  void Clone(CSvgNodeBase *source) override;
  // Stores the type text and the data-type code it names (5 for a structure name).
  void Set_type(const char16_t *text) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Writes type, variable, the display properties, the current value as "initial" (which also
  // becomes the initial text) and desc; no id or class.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // A name with an optional dimension text ("speed[2][3]"); a text beginning with "[" is a
  // name without dimensions.
  void Set_variable(const char16_t *text);
  char16_t *Get_variable() { return m_strVariable.GetBuffer(); }
  char16_t *Get_desc() { return m_strDesc.GetBuffer(); }
  void Set_desc(const char16_t *text) { m_strDesc = text; }
  // The initial text is stored only; SetInitialValue applies one.
  char16_t *Get_initial() { return m_strInitial.GetBuffer(); }
  void Set_initial(const char16_t *text) { m_strInitial = text; }
  bool Get_readonly() const { return m_display.readonly; }
  void Set_readonly(bool flag) { m_display.readonly = flag; }
  bool Get_visibility() const { return m_display.visibility; }
  void Set_visibility(bool flag) { m_display.visibility = flag; }
  unsigned char *Get_color() { return m_display.color; }
  void Set_color(unsigned char red, unsigned char green, unsigned char blue);
  char16_t *Get_min() { return m_display.min.GetBuffer(); }
  void Set_min(const char16_t *text) { m_display.min = text; }
  char16_t *Get_max() { return m_display.max.GetBuffer(); }
  void Set_max(const char16_t *text) { m_display.max = text; }
  char16_t *Get_unit() { return m_display.unit.GetBuffer(); }
  void Set_unit(const char16_t *text) { m_display.unit = text; }

  int GetVariableType() const { return m_nVariableType; }
  void *GetValuePointer() const { return m_pValue; }
  StructItem *GetStructItem() const { return m_pStructItem; }
  void SetStructItem(StructItem *item) { m_pStructItem = item; }
  CString GetArrayDimension() const { return m_strArrayDimension; }
  // Sets the dimension text and its sizes; the array size stays.
  void SetArrayDimension(const char16_t *text);
  std::vector<int> GetDimsVector() const { return m_vDims; }
  // Element count of the dimension text: 0 for a scalar until CreateVariable makes it 1.
  int GetArraySize() const { return m_nArraySize; }
  void SetArraySize(int size) { m_nArraySize = size; }
  int GetAllocSize() const { return m_nAllocSize; }
  void SetAllocSize(int size) { m_nAllocSize = size; }

  // (Re)allocates the value memory for the type and shape and applies the initial text.
  void CreateVariable();
  // Frees the value memory by the rules of the type that made it.
  void DeleteVariable();

  // Text of element index, kept in the node until the next call; the previous text when there
  // is no memory or type, an empty text for an index outside the elements.
  const char16_t *GetValue(int index);
  // Stores the text into element index; nothing for an index outside the elements.
  void SetValue(const char16_t *text, int index);
  // All element texts joined by ",", leading commas removed.
  CString GetValues();
  // Stores a value into the element (or structure member) a path names; false when refused.
  bool SetValueByName(const CString &path, const CString &value, bool report);
  // Fills type, pValue, count, dimension and size for the path; false when it names nothing.
  bool GetVariablePointer(const CString &path, VariableStruct *var);
  // Copies one element's bytes from source into element index.
  void SetValueByMemcpy(const void *source, int index);
  // For a string variable: element index takes the text.
  void SetValueToString(const CString &text, int index);

  // Applies an initial text ("{1,2,3}", a structure's fields) to the value memory.
  void SetInitialValue(const CString &text);
  // The structure walk writing fields[*next...] into the instance of item at start.
  void SetStructInitial(StructItem *item, int start, const std::vector<CString> &fields, int *next);
  // The structure values as one text (no braces); "{}" for a variable that is not a structure.
  CString GetStructInitialValue();
  CString GetStructInitial(StructItem *item, int start);
  // One value at a byte offset of the value memory; empty without memory.
  CString GetValueByOffset(int offset, int code);
  CString GetValueByOffsetFromChar(int offset, int code);

private:
  // The value memory for the element operations.
  ValueBlock Block() const {
    return {m_pValue, m_nVariableType, m_nArraySize < 1 ? 1 : m_nArraySize, m_nAllocSize, m_vDims};
  }
  void FreeValue();

  CString m_strVariable;
  CString m_strDesc;
  CString m_strInitial;
  ValueDisplay m_display;
  int m_nVariableType = -1;
  void *m_pValue = nullptr;
  CString m_strValue;
  StructItem *m_pStructItem = nullptr;
  CString m_strArrayDimension;
  std::vector<int> m_vDims;
  int m_nArraySize = 0;
  int m_nAllocSize = 0;
  // The element count and type the memory was made for, so it is freed by the same rules.
  int m_nAllocCount = 0;
  int m_nAllocType = -1;
};
