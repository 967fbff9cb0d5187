#pragma once
// A typed connection point of a logic or HMI symbol ("pg-pin"): a named variable with a data
// type, optional dimensions and value memory. The pin owns its memory, or, as an interface pin,
// works on memory of a symbol variable ("#" name), of another instance's pin, of a device tag
// or of a task module, which it never allocates or frees.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <vector>

class CSvgNodePgLink;
struct StructItem;
struct SlaveDeviceStruct;

class QM_EXPORT CSvgNodePgPin : public CSvgNodeBase, public CValueNodeData {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_PIN; }
  CSvgNodePgPin();
  // The pin owns its value memory and is listed by its links, so it is never copied by value.
  CSvgNodePgPin(const CSvgNodePgPin &) = delete;
  CSvgNodePgPin &operator=(const CSvgNodePgPin &) = delete;
  // Unbinds every link that names this pin, then frees its own memory.
  ~CSvgNodePgPin() override;

  void Clone(CSvgNodeBase *source) override;
  // Stores the type text and the data-type code it names (5 for a structure name).
  void Set_type(const char16_t *text) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Writes type, variable, the display properties, pin-type, the current value as "initial"
  // (own memory only; it also becomes the initial text) and the auto attributes.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // A name with an optional dimension text; a "#" name makes the pin an interface pin.
  void Set_variable(const char16_t *text);
  char16_t *Get_variable() { return m_strVariable.GetBuffer(); }
  char16_t *Get_desc() { return m_szDesc; }
  // Fixed fields of 63 characters: longer texts are cut.
  void Set_desc(const char16_t *text);
  char16_t *Get_pin_type() { return m_szPinType; }
  void Set_pin_type(const char16_t *text);
  // Stored only; SetInitialValue applies an initial text.
  char16_t *Get_initial() { return m_strInitial.GetBuffer(); }
  void Set_initial(const char16_t *text) { m_strInitial = text; }
  bool Get_auto() const { return m_bAuto; }
  void Set_auto(bool flag) { m_bAuto = flag; }
  char16_t *Get_auto_interface() { return m_strAutoInterface.GetBuffer(); }
  void Set_auto_interface(const char16_t *text) { m_strAutoInterface = text; }
  char16_t *Get_auto_datatype() { return m_strAutoDatatype.GetBuffer(); }
  void Set_auto_datatype(const char16_t *text) { m_strAutoDatatype = text; }
  bool GetInterface() const { return m_bInterface; }

  // The links whose source or target pin is this pin; not owned.
  std::vector<CSvgNodePgLink *> *GetLinkList() { return &m_linkList; }
  SlaveDeviceStruct *GetSlaveDevice() const { return m_pSlaveDevice; }
  CString GetSlaveDeviceKey() const { return m_strSlaveDeviceKey; }

  // Own memory for the type and shape, with the initial text applied; nothing for an
  // interface pin.
  void CreateVariable();
  // Frees own memory; an interface pin only forgets its pointer. Links lose their binding to it.
  void DeleteVariable();

  // Applies an initial text ("{1,2}", a structure's fields, a whole text for one element).
  void SetInitialValue(const CString &text);
  // Copies a whole value in: count elements of the type (an array of text pointers for
  // strings). Refused, with a report, when type or size differ.
  void SetInitialValue(const void *memory, const CString &typeName, int count);
  // The structure values as one text (no braces); "{}" for a pin that is not a structure.
  CString GetStructInitialValue();

  // Copies exactly the allocation size in; reported when the count differs.
  void SetValueByMemcpy(const void *memory, int byteCount);
  bool SetValueByName(const CString &path, const CString &value, bool report);
  // A member of a structure declared as a tree of page variables under this node.
  bool GetStructPointerAndType(const CString &path, VariableStruct *var);

  // Works on borrowed memory from now on (never freed here).
  void SetInterface(int code, void *memory, int size, SlaveDeviceStruct *device);
  // Binds a "#" pin to the symbol variable it names.
  void UpdatePinInterfaceVariable();

  // Changes the shape of an auto pin and applies the initial text.
  void SetReShapeValue(const CString &typeName, const CString &dimension, const CString &initial);
  // Changes the shape of an auto pin and copies count elements in.
  void SetReShapeValue(const void *memory, const CString &typeName, int count,
                       const CString &dimension);

  bool AddLinkObject(CSvgNodePgLink *link);
  bool DeleteLinkObject(CSvgNodePgLink *link);
  // True when the link is listed; the texts are not used.
  bool ModifyLinkObject(CSvgNodePgLink *link, const CString &from, const CString &to);
  CSvgNodePgLink *GetLinkObjectByFromIdnVar(const CString &fromId, const CString &variable);

  // "#id.param;..." of the hidden links that carry object variables into this pin.
  CString GetHiddenInterfaceVariable();
  bool IsHiddenInterfaceVariable();
  // Deletes every hidden link with the connection line that holds it.
  bool RemoveHiddenTransfer();
  // The id of the use node two levels up; empty when there is none.
  CString GetUseId();

private:
  // The links that end here take the interface flag and device again.
  void DeviceChanged();
  // The id reports of an unbound reference name: the use's id, else the symbol's.
  CString ReferenceReportId() const;
  void CopyWholeValue(const void *memory, int count, int size);

  CString m_strVariable;
  char16_t m_szDesc[64] = {};
  char16_t m_szPinType[64] = {};
  CString m_strInitial;
  bool m_bAuto = false;
  CString m_strAutoInterface;
  CString m_strAutoDatatype;
  bool m_bInterface = false;
  std::vector<CSvgNodePgLink *> m_linkList;
  SlaveDeviceStruct *m_pSlaveDevice = nullptr;
  CString m_strSlaveDeviceKey;
  CString m_strHiddenInterface;
};
