#pragma once
// The text content of an element ("#text"), written back as escaped text without a tag.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeSharpText : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_SHARP_TEXT; }
  CSvgNodeSharpText();
  CSvgNodeSharpText(const CSvgNodeSharpText &) = default;
  CSvgNodeSharpText &operator=(const CSvgNodeSharpText &) = default;
  ~CSvgNodeSharpText() override;

  void Clone(CSvgNodeBase *source) override;
  // A line break and the text with "&", "<" and ">" escaped; nothing without a parent or under
  // a style node, whose rules write the style text themselves.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  char16_t *Get_text();
  // The stored text itself, for hosts that write it in place through an attribute descriptor.
  CString *GetTextObject() { return &m_strText; }
  void Set_text(const CString &text) { m_strText = text; }

private:
  CString m_strText;
};
