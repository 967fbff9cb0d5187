#pragma once
// A typed variable of a page, a symbol or the global definitions ("pg-attribute"): its name
// with dimensions, data type, initial value and display properties, and the value memory the
// node owns. Scripts, pins, links and hosts reach the value through the descriptors it fills.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <vector>

struct StructItem;

class QM_EXPORT CSvgNodePgAttribute : public CSvgNodeBase, public CValueNodeData {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_ATTRIBUTE; }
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

  // The array size is the element count of the dimension text: 0 for a scalar until
  // CreateVariable makes it 1.

  // (Re)allocates the value memory for the type and shape and applies the initial text.
  void CreateVariable();
  // Frees the value memory by the rules of the type that made it.
  void DeleteVariable();

  // Stores a value into the element (or structure member) a path names; false when refused.
  bool SetValueByName(const CString &path, const CString &value, bool report);
  // Copies one element's bytes from source into element index.
  void SetValueByMemcpy(const void *source, int index);

  // Applies an initial text ("{1,2,3}", a structure's fields) to the value memory.
  void SetInitialValue(const CString &text);
  // The structure values as one text (no braces); "{}" for a variable that is not a structure.
  CString GetStructInitialValue();

private:
  CString m_strVariable;
  CString m_strDesc;
  CString m_strInitial;
};
