#pragma once
// A description element ("desc") holding one text.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeDesc : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_DESC; }
  CSvgNodeDesc();
  CSvgNodeDesc(const CSvgNodeDesc &) = default;
  CSvgNodeDesc &operator=(const CSvgNodeDesc &) = default;
  ~CSvgNodeDesc() override;

  void Clone(CSvgNodeBase *source) override;
  // Knows only "text"; "id", "class" and "type" are refused too.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // The address of the text array.
  char16_t *Get_text() { return m_text; }
  // Copies at most 2047 characters; null gives the empty text.
  void Set_text(const char16_t *text);

private:
  char16_t m_text[2048] = {};
};
