#include "sdk/core/XmlNameTexts.h"

namespace {

thread_local XmlNameTexts *t_documentNames = nullptr;

} // namespace

const CString &XmlNameTexts::Text(std::string_view utf8) {
  if (const auto found = m_texts.find(utf8); found != m_texts.end())
    return found->second;
  if (m_texts.size() < kLimit)
    return m_texts.emplace(std::string(utf8), qm::FromUtf8(utf8)).first->second;
  m_unkept = qm::FromUtf8(utf8);
  return m_unkept;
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
