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
  // A line break (none where the parent's content is written as read) and the text with "&",
  // "<" and ">" escaped; nothing without a parent or under a style node, whose rules write the
  // style text themselves.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  char16_t *Get_text();
  // The stored text itself, for hosts that write it in place through an attribute descriptor.
  CString *GetTextObject() { return &m_strText; }
  void Set_text(const CString &text) { m_strText = text; }

private:
  CString m_strText;
};

// Whether the content of node (its texts and the elements among them) is written as it was
// read, without the line breaks and indentation the page writer sets between them: text under
// xml:space="preserve"; in a drawing by SVG's rules, the content of a text and its runs, whose
// blanks between runs draw, and of an element the page does not know that holds only text.
QM_EXPORT bool WritesContentAsRead(const CSvgNodeBase &node);
