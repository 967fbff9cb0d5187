#pragma once
// Base of every node of a 3D page: serial number, type id, element name, the "id" and
// "metadata" attributes, tree links, owning document and inline owner, with the five virtual
// operations through which any node is read, written, copied and saved.
#include "platform/Export.h"
#include "platform/File.h"
#include "platform/String.h"
#include "sdk/core/LiveValueRanges.h"
#include "sdk/core/TreeLinks.h"

#include <new>

class CX3DHandler;
struct VariableStruct;

class QM_EXPORT CX3DNodeBase : public CTreeLinks<CX3DNodeBase> {
public:
  // Longest element name and metadata text; longer texts are cut.
  static constexpr int kMaxShortText = 63;

  CX3DNodeBase();
  // Copies every field as it is, serial number and links included.
  CX3DNodeBase(const CX3DNodeBase &) = default;
  CX3DNodeBase &operator=(const CX3DNodeBase &) = default;
  virtual ~CX3DNodeBase();
  // Deleting a node takes it and its handed-out fields out of the live registries before any
  // destructor runs: a reader that found a field live must not meet the node's derived parts
  // half destroyed. (The base destructor still does it for a node that is not deleted.)
  static void operator delete(CX3DNodeBase *node, std::destroying_delete_t);

  // Copies type id, element name, id, metadata and the serial number from the source; never
  // links, handler, inline owner or index. Derived classes copy their own attributes from a
  // source of their class.
  virtual void Clone(CX3DNodeBase *source);
  // Fills type, pValue and value of var; false (type -1, pValue null) for an unknown name.
  virtual bool GetAttribute(const char16_t *name, VariableStruct *var);
  // GetAttribute for a caller that goes on to reach the value by address: true when var points
  // at the value, which then stays in the live-value registry until this node is destroyed.
  bool DescribeAttribute(const char16_t *name, VariableStruct *var);
  // Enters the value var points at as live with this node (for a value held by this node that
  // another node hands out).
  void EnterLiveField(const VariableStruct *var) { m_liveFields.Enter(var); }
  // False for a name this class does not know, so a derived class goes on with its own.
  virtual bool SetAttribute(const char16_t *name, const char16_t *value);
  // Writes one line per saved attribute: indent, tab, name="escaped value", line feed.
  virtual void SaveAttribute(qm::Writer *file, const char16_t *indent);

  double GetSystemID() const { return m_dSystemID; }
  void SetSystemID(double id) { m_dSystemID = id; }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }
  int Get_pg_type() const { return m_nPgType; }
  void Set_pg_type(int type) { m_nPgType = type; }
  const char16_t *Get_pg_nodename() const { return m_strNodeName; }
  // Keeps at most kMaxShortText characters; a text that fits is shared, not copied.
  void Set_pg_nodename(const char16_t *text);
  void Set_pg_nodename(const CString &text);
  const char16_t *Get_id() const { return m_strId; }
  void Set_id(const char16_t *text) { m_strId = text; }
  const char16_t *Get_metadata() const { return m_strMetadata; }
  // Keeps at most kMaxShortText characters.
  void Set_metadata(const char16_t *text);

  CX3DHandler *GetX3DHandler() const { return m_pHandler; }
  void SetX3DHandler(CX3DHandler *handler) { m_pHandler = handler; }
  // The Inline node whose file this node was read from; null for the page's own nodes.
  CX3DNodeBase *GetInline() const { return m_pInline; }
  void SetInline(CX3DNodeBase *node) { m_pInline = node; }

private:
  double m_dSystemID;
  int m_nIndex = 0;
  int m_nPgType = 0;
  CString m_strNodeName;
  CString m_strId;
  CString m_strMetadata;
  CX3DHandler *m_pHandler = nullptr;
  CX3DNodeBase *m_pInline = nullptr;
  LiveFieldSet m_liveFields;
};
