#include "sdk/core/XmlNameTexts.h"

namespace {

thread_local XmlNameTexts *t_documentNames = nullptr;

} // namespace

const CString &XmlNameTexts::Text(std::string_view utf8) {
  if (m_last != nullptr)
    for (Table::value_type *next : m_last->second.next)
      if (next != nullptr && next->first == utf8) {
        m_last = next;
        return next->second.text;
      }
  if (const auto found = m_texts.find(utf8); found != m_texts.end())
    return Kept(*found);
  if (m_texts.size() < kLimit)
    return Kept(*m_texts.emplace(std::string(utf8), Entry{qm::FromUtf8(utf8)}).first);
  m_last = nullptr;
  m_unkept = qm::FromUtf8(utf8);
  return m_unkept;
}

const CString &XmlNameTexts::Kept(Table::value_type &entry) {
  // The table's entries stay where they are as it grows, so the links between them hold. A
  // new link takes the place of the oldest.
  if (m_last != nullptr) {
    Entry &last = m_last->second;
    last.next[last.replaced] = &entry;
    last.replaced = (last.replaced + 1) % last.next.size();
  }
  m_last = &entry;
  return entry.second.text;
}

XmlNameScope::XmlNameScope()
    : m_names(t_documentNames != nullptr ? t_documentNames : &m_own),
      m_outermost(t_documentNames == nullptr) {
  if (m_outermost)
    t_documentNames = &m_own;
}

XmlNameScope::~XmlNameScope() {
  if (m_outermost)
    t_documentNames = nullptr;
}
