#pragma once
// The declaration of a structure type on a page ("pg-struct"): its type text is the
// structure's name and its child page variables are the members, which it does not interpret.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodePgStruct : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_STRUCT; }
  CSvgNodePgStruct();
  CSvgNodePgStruct(const CSvgNodePgStruct &) = default;
  CSvgNodePgStruct &operator=(const CSvgNodePgStruct &) = default;
  ~CSvgNodePgStruct() override;

  void Clone(CSvgNodeBase *source) override;
  // The base's names, then "desc".
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Writes the type (when set) and desc (always); never id or class.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  char16_t *Get_desc() { return m_szDesc; }
  // Keeps at most 63 characters; null gives the empty text.
  void Set_desc(const char16_t *text);

private:
  char16_t m_szDesc[64] = {};
};
