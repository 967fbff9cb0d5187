#include "sdk/core/XmlNameTexts.h"

namespace {

thread_local XmlNameTexts *t_documentNames = nullptr;

} // namespace

CString XmlNameTexts::Text(std::string_view utf8) {
  if (const auto found = m_texts.find(utf8); found != m_texts.end())
    return found->second;
  CString text = qm::FromUtf8(utf8);
  if (m_texts.size() < kLimit)
    m_texts.emplace(std::string(utf8), text);
  return text;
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
