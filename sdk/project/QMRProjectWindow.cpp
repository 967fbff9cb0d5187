// The last pointer position in a page window of the project, which scripts read.
#include "sdk/project/QMRProject.h"

void CQMRProject::SetLastPointerPosition(int x, int y) {
  m_nLastPointer.store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
                       static_cast<std::uint32_t>(y));
}

void CQMRProject::GetLastPointerPosition(int &x, int &y) const {
  const std::uint64_t both = m_nLastPointer.load();
  x = static_cast<std::int32_t>(static_cast<std::uint32_t>(both >> 32));
  y = static_cast<std::int32_t>(static_cast<std::uint32_t>(both));
}
