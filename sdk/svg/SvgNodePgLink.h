#pragma once
// A directed connection on a logic or HMI page ("pg-link"): from a parameter (pin name or
// member path) of a source object to one of a target object, each object a symbol instance
// or another link. At every run-time pass the link copies the source value into the target; a
// link onto a pointer member points that member at the source instead; a link with a
// structure type carries a transfer structure whose members point at both ends.
#include "sdk/core/CacheLineSlot.h"
#include "sdk/core/ElementValue.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <cstring>
#include <vector>

class CSvgNodePgPin;
class CSvgNodeUse;
struct StructItem;
struct StructMemberItem;

class QM_EXPORT CSvgNodePgLink : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_LINK; }
  CSvgNodePgLink();
  // The link owns its structure value and is listed by its ends, so it is never copied by
  // value.
  CSvgNodePgLink(const CSvgNodePgLink &) = delete;
  CSvgNodePgLink &operator=(const CSvgNodePgLink &) = delete;
  // Points a target pointer member back at its default, leaves the lists of its ends and
  // unbinds the links and uses that lead to it.
  ~CSvgNodePgLink() override;

  void Clone(CSvgNodeBase *source) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;
  // The attributes of the web export: base, ends, parameters and hidden.
  void WebAttributeSave(qm::Writer *file, const char16_t *prefix);

  // The id getters first refresh the text from the bound node's id when it fits. Fixed
  // fields of 63 characters: a longer text is reported and refused (false), never cut.
  char16_t *Get_from_id();
  bool Set_from_id(const char16_t *text);
  char16_t *Get_to_id();
  bool Set_to_id(const char16_t *text);
  // Setting a parameter unbinds that end.
  char16_t *Get_param_from() { return m_szParamFrom; }
  bool Set_param_from(const char16_t *text);
  char16_t *Get_param_to() { return m_szParamTo; }
  bool Set_param_to(const char16_t *text);
  float Get_from_posx() const { return m_fFromPosX; }
  void Set_from_posx(float value) { m_fFromPosX = value; }
  float Get_from_posy() const { return m_fFromPosY; }
  void Set_from_posy(float value) { m_fFromPosY = value; }
  float Get_to_posx() const { return m_fToPosX; }
  void Set_to_posx(float value) { m_fToPosX = value; }
  float Get_to_posy() const { return m_fToPosY; }
  void Set_to_posy(float value) { m_fToPosY = value; }
  bool Get_hidden() const { return m_bHidden; }
  void Set_hidden(bool flag) { m_bHidden = flag; }
  char16_t *Get_value() { return m_strValue.GetBuffer(); }
  void Set_value(const char16_t *text) { m_strValue = text; }
  char16_t *Get_struct() { return m_strStruct.GetBuffer(); }
  // Frees the structure value and stores the name; a non-empty name creates a new value.
  void Set_struct(const CString &name);

  // Setting an end node or pin unbinds that end.
  CSvgNodeBase *GetFromObject() const { return m_pFromObject; }
  void SetFromObject(CSvgNodeBase *node);
  CSvgNodeBase *GetToObject() const { return m_pToObject; }
  void SetToObject(CSvgNodeBase *node);
  CSvgNodePgPin *GetFromPin() const { return m_pFromPin; }
  void SetFromPin(CSvgNodePgPin *pin);
  CSvgNodePgPin *GetToPin() const { return m_pToPin; }
  void SetToPin(CSvgNodePgPin *pin);
  int GetFromType() const { return m_nFromType; }
  int GetToType() const { return m_nToType; }
  void *GetFromAddress() const { return m_pFromAddress; }
  void *GetToAddress() const { return m_pToAddress; }
  bool GetReferenceInterface() const { return m_bReference; }
  void SetReferenceInterface(bool flag) {
    m_bReference = flag;
    ForgetRoad();
  }
  StructItem *GetStructItem() const { return m_pStructItem; }
  // The links whose source or target node is this link; not owned.
  std::vector<CSvgNodePgLink *> *GetLinkList() { return &m_linkList; }
  // The symbol instances glued onto this link; not owned.
  std::vector<CSvgNodeUse *> *GetGlueList() { return &m_glueList; }

  // A structure value of the registered type name with its declared initial values.
  void CreateStruct(const CString &name);
  void DeleteStruct();
  // The structure value; null without a definition.
  void *GetStructPointer() const;
  // Writes the id and the type name into the "id" and "type" members; always false.
  bool UpdateQmrObjectIdAndType(const CString &id);
  // Store the pointer in the "*from" / "*to" member; false without such a member.
  bool SetFromQmrObject(void *object);
  bool SetToQmrObject(void *object);
  // Store the code and address into the "param_from" / "param_to" member.
  bool SetFromQmrParam(void *address, int code);
  bool SetToQmrParam(void *address, int code);

  bool SetValueByName(const CString &path, const CString &value);
  bool GetVariablePointer(const CString &path, VariableStruct *var);
  CString GetValueByOffset(int offset, int code);
  CString GetValueByOffsetFromChar(int offset, int code);
  CString GetStructInitial(StructItem *item, int start);
  void SetStructInitial(StructItem *item, int start, const std::vector<CString> &fields, int *next);
  // "{" + the structure value's text + "}"; "{}" without a definition.
  CString GetStructInitialValue();
  // Applies the value text read from the page file to the structure value.
  void SetStructInitialValue();

  // Bind one end to its value: from the pin, else through the end node and the parameter.
  bool UpdateLinkFrom();
  bool UpdateLinkTo();
  // One transfer from source to target; false when an end is unbound or the values do not
  // fit. A mismatch is reported once until the link's condition changes.
  bool UpdateInterface() {
    // Most passes repeat the copy or conversion that the last one found for the bound ends,
    // read from one line of the link; every other road is taken out of line.
    const CompiledTransfer &pass = *m_pass;
    if (pass.road == Road::Copy4) [[likely]] {
      std::memcpy(pass.to, pass.from, 4);
      return true;
    }
    if (pass.road == Road::Convert) {
      pass.conversion.Apply(pass.from, pass.to, pass.count);
      return true;
    }
    if (pass.road == Road::Copy8) {
      std::memcpy(pass.to, pass.from, 8);
      return true;
    }
    return UpdateOtherRoad();
  }

  // A reference link points its target pointer member back at its declared default and
  // becomes unbound at the target, so that no pointer is left aimed at a source that goes.
  void RestoreReferenceTarget();
  // The target pin's device binding may have changed: the pass takes it again from the pin.
  void RefreshTargetDevice();

  bool AddLinkObject(CSvgNodePgLink *link);
  bool DeleteLinkObject(CSvgNodePgLink *link);
  bool ModifyLinkObject(CSvgNodePgLink *link, const CString &text);
  bool AddGlueObject(CSvgNodeUse *use);
  bool DeleteGlueObject(CSvgNodeUse *use);
  bool ModifyGlueObject(CSvgNodeUse *use, const CString &from, const CString &to);

private:
  // A transfer failure reported once: which one, so a change of condition reports anew.
  enum class Failure { None, Size, StringType, StructType };
  // The transfer a pass repeats while the link's bindings stay as they are: a copy of 4 or 8
  // bytes, or an integer conversion of count elements. Every change of a binding, a type or
  // the target's device sends the next pass down the whole road again (Bind).
  enum class Road : unsigned char { Bind, Copy4, Copy8, Convert };
  struct CompiledTransfer {
    Road road = Road::Bind;
    int count = 0;
    const unsigned char *from = nullptr;
    unsigned char *to = nullptr;
    IntegerConversion conversion;
  };

  // Every road but the compiled ones; it compiles the road it took when a later pass may
  // repeat it.
  bool UpdateOtherRoad();
  void Compile(Road road, const unsigned char *from, unsigned char *to);
  void ForgetRoad() { m_pass->road = Road::Bind; }

  void Report(Failure failure, const CString &message);
  void ReportSizeMismatch();
  void ReportTypeMismatch();
  // The pass's string elements assigned, and the pairs that convert through the element texts.
  void CopyStrings(const unsigned char *from, unsigned char *to);
  void ConvertThroughText(const unsigned char *from, unsigned char *to);
  // The target's value sent to its device.
  void SendToDevice();
  void UnbindFrom();
  void UnbindTo();
  struct End {
    void *address = nullptr;
    int type = -1;
    int size = 0;
    int count = 1;
    StructItem *item = nullptr;
  };
  // The value an end names: its pin's memory, else the parameter resolved by its node.
  static bool ResolveEnd(CSvgNodeBase *node, CSvgNodePgPin *pin, const char16_t *param, End &end);
  // The byte offset of the first top-level member of that name; -1 when none.
  int MemberOffset(const char16_t *name, const StructMemberItem **member) const;
  bool SetParamMember(const char16_t *name, void *address, int code);
  // The structure value of an end node (a use's instance value, a link's value).
  static void *EndStructValue(CSvgNodeBase *node);

  // What the compiled roads read, in one cache line.
  CacheLineSlot<CompiledTransfer> m_pass;
  // What the other roads read comes first, together.
  void *m_pFromAddress = nullptr;
  void *m_pToAddress = nullptr;
  int m_nFromType = -1;
  int m_nToType = -1;
  int m_nFromSize = 0;
  int m_nToSize = 0;
  int m_nFromCount = 1;
  int m_nToCount = 1;
  StructItem *m_pStructItem = nullptr;
  // The target pin when it is an interface pin of a device, which is sent each value.
  CSvgNodePgPin *m_pDevicePin = nullptr;
  bool m_bReference = false;
  Failure m_lastFailure = Failure::None;
  // The conversion and element sizes of the pair of types the last pass converted, worked out
  // again only when a type changes.
  IntegerConversion m_conversion;
  int m_nConvertedFrom = -1;
  int m_nConvertedTo = -1;
  int m_nFromElement = 0;
  int m_nToElement = 0;
  char16_t m_szFromId[64] = {};
  char16_t m_szParamFrom[64] = {};
  char16_t m_szToId[64] = {};
  char16_t m_szParamTo[64] = {};
  float m_fFromPosX = 0;
  float m_fFromPosY = 0;
  float m_fToPosX = 0;
  float m_fToPosY = 0;
  CSvgNodeBase *m_pFromObject = nullptr;
  CSvgNodeBase *m_pToObject = nullptr;
  CSvgNodePgPin *m_pFromPin = nullptr;
  CSvgNodePgPin *m_pToPin = nullptr;
  // The structure types of structure values at the ends, so copies assign their texts.
  StructItem *m_pFromItem = nullptr;
  StructItem *m_pToItem = nullptr;
  bool m_bHidden = false;
  CString m_strValue;
  CString m_strStruct;
  unsigned char *m_pStructValue = nullptr;
  std::vector<CSvgNodePgLink *> m_linkList;
  std::vector<CSvgNodeUse *> m_glueList;
};

// The link of a link line: a polyline whose first child is a pg-link; null for any other node.
CSvgNodePgLink *GetLineLink(CSvgNodeBase *node);
