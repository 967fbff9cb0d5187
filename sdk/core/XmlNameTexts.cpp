#include "sdk/core/XmlNameTexts.h"

namespace {

thread_local XmlNameTexts *t_documentNames = nullptr;

std::size_t RecentSlot(std::string_view utf8, std::size_t slots) {
  if (utf8.empty())
    return 0;
  const auto first = static_cast<unsigned char>(utf8.front());
  const auto last = static_cast<unsigned char>(utf8.back());
  return (utf8.size() * 7 + first * 3 + last) % slots;
}

} // namespace

const CString &XmlNameTexts::Text(std::string_view utf8) {
  const Texts::value_type *&recent = m_recent[RecentSlot(utf8, kRecentSlots)];
  if (recent != nullptr && recent->first == utf8)
    return recent->second;
  if (const auto found = m_texts.find(utf8); found != m_texts.end()) {
    recent = &*found;
    return found->second;
  }
  if (m_texts.size() < kLimit) {
    // Entries of an unordered map stay where they are as it grows.
    recent = &*m_texts.emplace(std::string(utf8), qm::FromUtf8(utf8)).first;
    return recent->second;
  }
  m_unkept = qm::FromUtf8(utf8);
  return m_unkept;
}

XmlNameScope::XmlNameScope() : m_names(t_documentNames), m_outermost(t_documentNames == nullptr) {
  if (m_outermost) {
    m_names = &m_own.emplace();
    t_documentNames = m_names;
  }
}

XmlNameScope::~XmlNameScope() {
  if (m_outermost)
    t_documentNames = nullptr;
}
