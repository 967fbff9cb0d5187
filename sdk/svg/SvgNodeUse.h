#pragma once
// The "use" element: an instance of a symbol on a page. Its first child is the instance's own
// copy of the symbol, which holds the value and the pins; the use itself carries the placement,
// the glue ends, the interface settings and the saved value text, and writes the pins' values
// as "pg-set-pin" lines (large ones as blocks of the page's side file) when the page is saved.
#include "platform/String.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

class CSvgNodePgLink;
class CSvgNodeSymbol;

class QM_EXPORT CSvgNodeUse : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_USE; }
  // Characters the interface id keeps.
  static constexpr int kInterfaceIdLength = 63;

  CSvgNodeUse();
  CSvgNodeUse(const CSvgNodeUse &) = delete;
  CSvgNodeUse &operator=(const CSvgNodeUse &) = delete;
  ~CSvgNodeUse() override;

  // The attributes, placement and interface settings; not the to-use and to-link joins.
  void Clone(CSvgNodeBase *source) override;
  // "x", "y", "width", "height" (float) and "xlink:href" (string) after the base's names.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The attributes and, outside interface mode, the instance's current value as "value".
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;
  // One "pg-set-pin" line per pin of the instance, each after indent; pins of more than 100
  // elements (structures: 10) go as blocks appended to the page's open side file. Nothing for
  // an "hmi" use or without a symbol child.
  void SaveSetPins(qm::Writer *file, const char16_t *indent);

  const CString &Get_href() const { return m_strHref; }
  void Set_href(const CString &href) { m_strHref = href; }
  float Get_x() const { return m_fX; }
  void Set_x(float x, bool present) {
    m_fX = x;
    m_bPresentX = present;
  }
  bool Get_b_x() const { return m_bPresentX; }
  float Get_y() const { return m_fY; }
  void Set_y(float y, bool present) {
    m_fY = y;
    m_bPresentY = present;
  }
  bool Get_b_y() const { return m_bPresentY; }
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
  float Get_glue_pos() const { return m_fGluePos; }
  void Set_glue_pos(float position) { m_fGluePos = position; }
  bool Get_interface() const { return m_bInterface; }
  void Set_interface(bool on) { m_bInterface = on; }
  const CString &Get_interface_id() const { return m_strInterfaceId; }
  const CString &Get_value() const { return m_strValue; }
  void Set_value(const CString &text) { m_strValue = text; }
  void SetFromId(const CString &id) { m_strFromId = id; }
  void SetToId(const CString &id) { m_strToId = id; }

  // The joins the page makes after loading; borrowed.
  CSvgNodeUse *GetToUse() const { return m_pToUse; }
  void SetToUse(CSvgNodeUse *use) { m_pToUse = use; }
  CSvgNodePgLink *GetToLink() const { return m_pToLink; }
  // Glues the instance to the link (null: unglues it), keeping the link's glue list in step,
  // so whichever of the two goes first unhooks the other.
  void SetToLink(CSvgNodePgLink *link);
  // The definition the instance was copied from; borrowed.
  CSvgNodeSymbol *GetTargetSymbol() const { return m_pTargetSymbol; }
  void SetTargetSymbol(CSvgNodeSymbol *symbol) { m_pTargetSymbol = symbol; }
  // The instance's symbol copy, or null when the first child is not a symbol.
  CSvgNodeSymbol *GetSymbolChild() const;

  // In interface mode, binds the instance to the object id names and keeps id when that
  // succeeds; outside interface mode a report and nothing changes.
  void SetInterfaceId(const CString &id);
  const CString &GetFromId() const { return m_strFromId; }
  // The to-id, refreshed from the to-use and then the to-link when they are set.
  const CString &GetToId();
  // The instance's struct name; "" without a symbol child.
  CString GetSymbolStructName() const;
  // The instance's value (null without definition); without a symbol child a report and null.
  void *GetSymbolStructValue();
  bool GetVariablePointer(const CString &path, VariableStruct *var);
  bool AddLinkObject(CSvgNodePgLink *link);
  bool AddGlueObject(CSvgNodeUse *use);
  void UpdateQmrObjectIdAndType();

private:
  CString m_strHref;
  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;
  CString m_strFromId;
  CString m_strToId;
  CSvgNodeUse *m_pToUse = nullptr;
  CSvgNodePgLink *m_pToLink = nullptr;
  float m_fGluePos = 0;
  bool m_bInterface = false;
  CString m_strInterfaceId;
  CString m_strValue;
  bool m_bPresentX = false;
  bool m_bPresentY = false;
  bool m_bPresentWidth = false;
  bool m_bPresentHeight = false;
  CSvgNodeSymbol *m_pTargetSymbol = nullptr;
};
