#pragma once
// A description element ("desc") holding one text.
#include "sdk/core/FixedText.h"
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
  // Knows "text" and the base's "id"; "class" and "type" are refused.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // The address of the 2048-unit text field (taking its storage).
  char16_t *Get_text() { return m_text.Data(); }
  // The reading form: the text, empty when unset, without taking storage.
  const char16_t *GetText() const { return m_text.Text(); }
  // Copies at most 2047 characters; null gives the empty text.
  void Set_text(const char16_t *text);

private:
  FixedText<2048> m_text;
};
