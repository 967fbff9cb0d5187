// The project's side of 3D pages: the list of open 3D page documents.
#include "sdk/project/QMRProject.h"

#include "sdk/x3d/X3DHandler.h"

#include <algorithm>

void CQMRProject::RegisterX3DPage(CX3DHandler *page) {
  std::lock_guard lock(m_pageMutex);
  if (page != nullptr && std::find(m_x3dPages.begin(), m_x3dPages.end(), page) == m_x3dPages.end())
    m_x3dPages.push_back(page);
}

void CQMRProject::UnregisterX3DPage(CX3DHandler *page) {
  std::lock_guard lock(m_pageMutex);
  std::erase(m_x3dPages, page);
}

void CQMRProject::ForEachX3DPage(const std::function<void(CX3DHandler &)> &visit) {
  std::lock_guard lock(m_pageMutex);
  // By index: a visit may close a page of this thread, which shortens the list.
  for (std::size_t i = 0; i < m_x3dPages.size(); ++i)
    visit(*m_x3dPages[i]);
}
