/*
 * Keeps an element's text and writes it escaped, with a line break in front unless the parent's
 * content must stay as read. WritesContentAsRead takes that decision from the parent's space
 * setting, its page's drawing rules and its place in the tree.
 */
#include "sdk/svg/SvgNodeSharpText.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/XmlEscape.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

CSvgNodeSharpText::CSvgNodeSharpText() {
  Set_pg_type(DEF_NODE_SHARP_TEXT);
  Set_pg_nodename(SharedText<u"#text">());
}

CSvgNodeSharpText::~CSvgNodeSharpText() = default;

void CSvgNodeSharpText::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  if (auto *text = dynamic_cast<CSvgNodeSharpText *>(source))
    m_strText = text->m_strText;
}

void CSvgNodeSharpText::SaveAttribute(qm::Writer *file, const char16_t *) {
  if (GetParent() == nullptr || GetParent()->Get_pg_type() == DEF_NODE_STYLE)
    return;
  if (file == nullptr)
    return;
  // The parent was tested for null above, so it can be dereferenced here.
  if (!WritesContentAsRead(*GetParent()))
    file->WriteText(u"\n");
  EncodeXml(m_strText.View(), false, [file](std::u16string_view piece) { file->WriteText(piece); });
}

char16_t *CSvgNodeSharpText::Get_text() {
  // The length stays as it is, so no release is needed.
  return m_strText.GetBuffer();
}

bool WritesContentAsRead(const CSvgNodeBase &node) {
  if (node.PreservesSpace())
    return true;
  if (!CSvgNodeSvg::PageDrawsBySvgRules(node))
    return false;
  // The walk starts at the node itself, so a text, a run and anything nested in them count.
  for (const CSvgNodeBase *up = &node; up != nullptr; up = up->GetParent())
    if (up->Get_pg_type() == DEF_NODE_TEXT || up->Get_pg_type() == DEF_NODE_TSPAN)
      return true;
  // An unknown element without children is not treated as holding text.
  if (node.Get_pg_type() != DEF_NODE_UNKNOWN || node.GetFirstChild() == nullptr)
    return false;
  for (const CSvgNodeBase *child = node.GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() != DEF_NODE_SHARP_TEXT)
      return false;
  return true;
}
