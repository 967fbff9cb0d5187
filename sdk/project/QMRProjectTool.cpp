// The project's side of the drawing tools and the selection: the selected tools and the host's
// tool and selection callbacks.
#include "sdk/project/QMRProject.h"

#include "sdk/project/QmrApiFrame.h"

// The number is atomic and the two texts are guarded by the lock. A reader that fetches them in
// separate calls can therefore get parts of two different selections.
void CQMRProject::SetSelectTool(int tool, const CString &item, const CString &source) {
  std::lock_guard lock(m_mutex);
  m_nSelectTool.store(tool);
  m_strSelectToolItem = item;
  m_strSelectToolSource = source;
}

// Copied while the lock is held, so a SetSelectTool on another thread cannot change the text under
// the caller.
CString CQMRProject::GetSelectToolItem() const {
  std::lock_guard lock(m_mutex);
  return m_strSelectToolItem;
}

CString CQMRProject::GetSelectToolSource() const {
  std::lock_guard lock(m_mutex);
  return m_strSelectToolSource;
}

// Stores -1, for no tool, before the callback, so a host that asks for the tool from inside it
// already sees the reset. The item and source texts keep their last values.
void CQMRProject::ResetSelectTool() {
  m_nSelectTool.store(-1);
  if (SelectToolCallBack callback = m_pSelectToolCallBack.load())
    callback(-1, this);
}

void CQMRProject::ResetSelect3DTool() {
  m_nSelect3DTool.store(-1);
  if (Select3DToolCallBack callback = m_pSelect3DToolCallBack.load())
    callback(-1);
}

// A null selection reaches the host as a null list, while an empty one still goes through
// KeepList. The pointers are copied, so the host's list does not depend on the caller's vector.
void CQMRProject::NotifySelectEvent(const std::vector<CSvgNodeBase *> *selection,
                                    CSvgNodeBase *node) {
  SelectEventCallBack callback = m_pSelectEvent.load();
  if (callback == nullptr)
    return;
  QmrPtrList *list = nullptr;
  if (selection != nullptr)
    list = qmr::KeepList(this, qmr::ListSlot::SelectEvent,
                         std::vector<void *>(selection->begin(), selection->end()));
  callback(list, node);
}

void CQMRProject::NotifyAddTable(CSvgNodeBase *node, const CString &path) {
  if (AddTableCallBack callback = m_pAddTable.load())
    callback(node, path);
}

// The host gets the node alone; the list argument is null here.
void CQMRProject::NotifySelectEvent3D(CX3DNodeBase *node) {
  if (SelectEvent3DCallBack callback = m_pSelectEvent3D.load())
    callback(nullptr, node);
}
