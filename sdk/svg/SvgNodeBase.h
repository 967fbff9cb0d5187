#pragma once
// Base of every element node of a page: tree links, owning page document, serial number, type
// code, element name and the "id", "class" and "type" attributes, with the six virtual
// operations through which any node is read, written, copied and saved.
#include "platform/Export.h"
#include "platform/File.h"
#include "platform/String.h"
#include "sdk/core/LiveValueRanges.h"
#include "sdk/core/TreeLinks.h"

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

class CSvgHandler;
struct VariableStruct;

class QM_EXPORT CSvgNodeBase : public CTreeLinks<CSvgNodeBase> {
public:
  CSvgNodeBase();
  CSvgNodeBase(const CSvgNodeBase &) = default;
  CSvgNodeBase &operator=(const CSvgNodeBase &) = default;
  virtual ~CSvgNodeBase();
  // Deleting a node takes it and its handed-out fields out of the live registries before any
  // destructor runs: a reader that found a field live must not meet the node's derived parts
  // half destroyed. (The base destructor still does it for a node that is not deleted.)
  static void operator delete(CSvgNodeBase *node, std::destroying_delete_t);

  // The nodes alive now, process-wide, by address: a node enters when it is made (a copy when
  // it is handed out by address) and leaves when it goes, so a node number that a script kept
  // is checked here before it is used. A number handed out names the node of that moment: a
  // node made later at the same address is not live for it until it is handed out itself.
  static void EnterLiveNode(const CSvgNodeBase *node);
  static bool IsLiveNode(const void *address);
  // The generation of the node alive at the address now, 0 when none: a holder that kept it
  // knows whether its node is still there without reading the node, which another thread may
  // be writing (or a node made since at the same address).
  static std::uint64_t LiveGeneration(const void *address);

  // Copies the source's element data (type code, element name, id, class, type text) into
  // this node; serial number, index, links and handler stay.
  virtual void Clone(CSvgNodeBase *source);
  // Null gives the empty text.
  virtual void Set_type(const char16_t *text);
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
  // Writes the attribute pieces (prefix, blank, name, quoted escaped value) to the file.
  virtual void SaveAttribute(qm::Writer *file, const char16_t *prefix);

  void SetSvgHandler(CSvgHandler *handler) { m_pSvgHandler = handler; }
  CSvgHandler *GetSvgHandler() const { return m_pSvgHandler; }

  int GetSystemID() const { return m_nSystemID; }
  void SetSystemID(int id) { m_nSystemID = id; }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }
  int Get_pg_type() const { return m_nPgType; }
  void Set_pg_type(int type) { m_nPgType = type; }

  // Text getters hand out the node's own unshared buffer; valid until the text is next set.
  char16_t *Get_pg_nodename() { return OwnBuffer(m_strNodeName); }
  void Set_pg_nodename(const char16_t *text) { m_strNodeName = text; }
  // Shares the text: nodes of one element name hold one copy of it.
  void Set_pg_nodename(const CString &text) { m_strNodeName = text; }
  char16_t *Get_id() { return OwnBuffer(m_strId); }
  void Set_id(const char16_t *text) { m_strId = text; }
  char16_t *Get_class() { return OwnBuffer(m_strClass); }
  void Set_class(const char16_t *text) { m_strClass = text; }
  char16_t *Get_type() { return OwnBuffer(m_strType); }

  // Attributes of a drawing by SVG's rules that no part of the node reads (other tools' own,
  // namespace declarations, SVG's that are kept but not drawn), written back as they were read.
  struct KeptAttribute {
    CString name;
    CString value;
  };
  void KeepAttribute(const CString &name, const CString &value);
  const std::vector<KeptAttribute> &GetKeptAttributes() const { return m_keptAttributes; }
  // The kept value of the name; null when none is kept.
  const CString *FindKeptAttribute(std::u16string_view name) const;
  // True when the nearest of this node and its ancestors that keeps an xml:space keeps
  // "preserve": its text is read and written with every blank and line break it has.
  bool PreservesSpace() const;

  // The value with "&", "<", ">" and the double quote replaced by their entities, and line
  // feeds, carriage returns, tabs and the other control characters by character references,
  // so that an attribute reads back as it was written.
  static CString EscapeXml(const CString &value);

protected:
  // Writes prefix, a blank, name, "=" and the escaped value in double quotes, piece by piece
  // into the file.
  static void WriteAttribute(qm::Writer *file, const char16_t *prefix, const char16_t *name,
                             std::u16string_view value);
  static void WriteAttribute(qm::Writer *file, const char16_t *prefix, const char16_t *name,
                             const CString &value) {
    WriteAttribute(file, prefix, name, value.View());
  }
  static void WriteAttribute(qm::Writer *file, const char16_t *prefix, const char16_t *name,
                             const char16_t *value) {
    WriteAttribute(file, prefix, name, value ? std::u16string_view(value) : std::u16string_view());
  }
  // Writes the text as UTF-16 code units without terminator.
  static void WriteText(qm::Writer *file, const CString &text);

private:
  static char16_t *OwnBuffer(CString &text);

  int m_nSystemID;
  int m_nIndex = 0;
  int m_nPgType = 0;
  CString m_strNodeName;
  CString m_strId;
  CString m_strClass;
  CString m_strType;
  std::vector<KeptAttribute> m_keptAttributes;
  CSvgHandler *m_pSvgHandler = nullptr;
  LiveFieldSet m_liveFields;
};
