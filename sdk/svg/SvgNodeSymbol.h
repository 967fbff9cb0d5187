#pragma once
// The "symbol" element: a reusable drawing of a symbol library, and, as the first child of a
// use node, the instance's own copy that owns the instance's packed structure value. It keeps
// maps of the objects and variables inside it, the links that end at its instance and the uses
// glued to its instance. In interface mode it owns no value: it borrows another instance's or
// binds its pins to a slave device.
#include "platform/String.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeMap.h"
#include "sdk/svg/SvgNodeType.h"

#include <vector>

class CSvgNodePgLink;
class CSvgNodeUse;
struct SlaveDeviceStruct;
struct StructItem;

class QM_EXPORT CSvgNodeSymbol : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_SYMBOL; }
  using LinkList = std::vector<CSvgNodePgLink *>;
  using GlueList = std::vector<CSvgNodeUse *>;

  CSvgNodeSymbol();
  CSvgNodeSymbol(const CSvgNodeSymbol &) = delete;
  CSvgNodeSymbol &operator=(const CSvgNodeSymbol &) = delete;
  // Unhooks the links and glued uses that point at this instance, then frees an own value.
  ~CSvgNodeSymbol() override;

  // Copies the source's attributes and, with a matching definition, its current value into a
  // fresh value of this node, re-pointing the links and glued uses at the new value.
  void Clone(CSvgNodeBase *source) override;
  // "width", "height" (float) and "device_connection" (bool) after the graphic base's names.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // "width", "height" and "struct" after the graphic base's names.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  float Get_width() const { return m_fWidth; }
  void Set_width(float width, bool present) {
    m_fWidth = width;
    m_bPresentWidth = present;
  }
  bool Get_b_width() const { return m_bPresentWidth; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float height, bool present) {
    m_fHeight = height;
    m_bPresentHeight = present;
  }
  bool Get_b_height() const { return m_bPresentHeight; }
  const CString &Get_struct() const { return m_strStruct; }
  // Stores the name; outside a page load the value is made again at once (CreateStruct).
  void Set_struct(const CString &name);

  // (Re)creates the own value from the registry's definition of the struct name, with the
  // declared initial values and the parent's id; nothing in interface mode.
  void CreateStruct();
  // Frees an own value; value and definition become null. Nothing in interface mode.
  void DeleteStruct();
  // The value, or null while no definition is set.
  void *GetStructPointer() const { return m_pStructItem != nullptr ? m_pStructValue : nullptr; }
  StructItem *GetStructItem() const { return m_pStructItem; }
  bool GetInterface() const { return m_bInterface; }
  SlaveDeviceStruct *GetSlaveDevice() const { return m_pSlaveDevice; }
  void SetSlaveDevice(SlaveDeviceStruct *device) { m_pSlaveDevice = device; }

  // Writes the id into the "id" member and the structure name into the "type" member, when
  // they are wide-character arrays, cut to their size. Always false.
  bool UpdateQmrObjectIdAndType(const CString &id);
  // Store the pointer in the first member named "*from" / "*to"; false without such a member.
  bool SetFromQmrObject(void *pointer);
  bool SetToQmrObject(void *pointer);

  // Text of one element of the code at that byte offset of the value; "" without a value.
  CString GetValueByOffset(int offset, int code);
  // A char or wchar_t array at that byte offset as one text; "" without a value.
  CString GetValueByOffsetFromChar(int offset, int code);

  // Resolves a member path of the value (an empty path: the whole value), else a pin or page
  // variable of the variable map; true when var->pValue was set.
  bool GetVariablePointer(const CString &path, VariableStruct *var);
  // The variable node of a path; "inst.x" continues in the symbol under the use inst.
  CSvgNodeBase *GetPageVariableNode(const CString &path);

  CSvgNodeMap *GetObjectMapList() { return &m_mapObject; }
  CSvgNodeMap *GetVariableMapList() { return &m_mapVariable; }
  // Map edits report duplicates, missing keys and nodes of the wrong kind; the map keeps what
  // it had then.
  bool AddObjectToMapList(const CString &id, CSvgNodeBase *node);
  bool DelObjectFromMapList(const CString &id);
  CSvgNodeBase *GetObjectFromMapList(const CString &id) const;
  bool AddVariableToMapList(const CString &name, CSvgNodeBase *node);
  bool DelVariableFromMapList(const CString &name, CSvgNodeBase *node);
  CSvgNodeBase *GetVariableFromMapList(const CString &name) const;

  LinkList *GetLinkList() { return &m_linkList; }
  GlueList *GetGlueList() { return &m_glueList; }
  // False when the link is already listed.
  bool AddLinkObject(CSvgNodePgLink *link);
  // False when the link is not listed.
  bool DeleteLinkObject(CSvgNodePgLink *link);
  // True when the link is listed; nothing changes.
  bool ModifyLinkObject(CSvgNodePgLink *link, const CString &, const CString &);
  bool AddGlueObject(CSvgNodeUse *use);
  bool DeleteGlueObject(CSvgNodeUse *use);
  bool ModifyGlueObject(CSvgNodeUse *use, const CString &, const CString &);

  // The value as one braced text of its members.
  CString GetStructInitialValue();
  // One structure's members from offset as text, nested structures flattened.
  CString GetStructInitial(const StructItem *item, int offset);
  // Writes a braced text of member values into the value.
  void SetStructInitialValue(const CString &text);
  // Writes one structure's members from the pieces, from *index on; *index advances.
  void SetStructInitial(const StructItem *item, int offset, const std::vector<CString> &pieces,
                        int *index);
  // Writes a value text into the member that path names; false when it does not resolve.
  bool SetValueByName(const CString &path, const CString &value, bool report);
  // Clears the definition of every page variable of the variable map of that structure type.
  void NotifyDeleteStruct(const CString &name);

  // Enters (true) or leaves interface mode; leaving makes an own value again.
  void UpdateInterface(bool on);
  // Binds to the slave device or the task object that id names ("#" optional).
  bool UpdateInterfaceObject(const CString &id);
  // Binds the pins of node to the memory of the pins of source, pair by pair.
  bool UpdateInterfaceSubObject(CSvgNodeBase *node, CSvgNodeBase *source);
  // Binds every pin of node to the device tag "@" device "." pin.
  bool UpdateInterfaceDevice(CSvgNodeBase *node, const CString &device, SlaveDeviceStruct *record);
  // Binds the "#" reference pins among the children.
  void UpdatePinInterfaceVariable();

private:
  void FreeValue();
  // The first member of that name at the top level, with its byte offset; null when none.
  const struct StructMemberItem *FindMember(const CString &name, int *offset) const;
  bool SetPointerMember(const CString &name, void *pointer);
  // "#" and the use parent's id, else fallback; empty without a parent.
  CString ReportObject(const CString &fallback);

  CSvgNodeMap m_mapObject;
  CSvgNodeMap m_mapVariable;
  float m_fWidth = 0;
  float m_fHeight = 0;
  bool m_bPresentWidth = false;
  bool m_bPresentHeight = false;
  SlaveDeviceStruct *m_pSlaveDevice = nullptr;
  bool m_bDeviceConnection = false;
  bool m_bInterface = false;
  CString m_strStruct;
  StructItem *m_pStructItem = nullptr;
  void *m_pStructValue = nullptr;
  LinkList m_linkList;
  GlueList m_glueList;
};
