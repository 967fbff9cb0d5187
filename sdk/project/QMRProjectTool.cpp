// The project's side of the drawing tools: the selected tool and the host's tool callback.
#include "sdk/project/QMRProject.h"

void CQMRProject::SetSelectTool(int tool, const CString &item, const CString &source) {
  std::lock_guard lock(m_mutex);
  m_nSelectTool.store(tool);
  m_strSelectToolItem = item;
  m_strSelectToolSource = source;
}

CString CQMRProject::GetSelectToolItem() const {
  std::lock_guard lock(m_mutex);
  return m_strSelectToolItem;
}

CString CQMRProject::GetSelectToolSource() const {
  std::lock_guard lock(m_mutex);
  return m_strSelectToolSource;
}

void CQMRProject::ResetSelectTool() {
  m_nSelectTool.store(-1);
  if (SelectToolCallBack callback = m_pSelectToolCallBack.load())
    callback(-1);
}
