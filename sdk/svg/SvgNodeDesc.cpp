/*
 * Keeps one bounded text beside the base's data and takes it through cloning, attribute reading
 * and saving.
 */
#include "sdk/svg/SvgNodeDesc.h"

#include "sdk/core/FixedText.h"
#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

CSvgNodeDesc::CSvgNodeDesc() {
  Set_pg_type(DEF_NODE_DESC);
  Set_pg_nodename(SharedText<u"desc">());
}

CSvgNodeDesc::~CSvgNodeDesc() = default;

void CSvgNodeDesc::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  // The base's data is copied from a source of another type too; the text needs another
  // description node.
  if (auto *desc = dynamic_cast<CSvgNodeDesc *>(source))
    m_text = desc->m_text;
}

bool CSvgNodeDesc::SetAttribute(const char16_t *name, const char16_t *value) {
  if (name == nullptr)
    return false;
  // The id read back is the id saved, so a page read and saved again stays the same.
  if (std::u16string_view(name) == u"id")
    return CSvgNodeBase::SetAttribute(name, value);
  if (std::u16string_view(name) != u"text")
    return false;
  // A null value is accepted as well and empties the text.
  Set_text(value);
  return true;
}

void CSvgNodeDesc::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeBase::SaveAttribute(file, prefix);
  // An empty text writes no attribute, which reads back the same because a new node's text is
  // empty.
  if (!m_text.IsEmpty())
    WriteAttribute(file, prefix, u"text", m_text.Text());
}

void CSvgNodeDesc::Set_text(const char16_t *text) {
  m_text.Set(text);
}
