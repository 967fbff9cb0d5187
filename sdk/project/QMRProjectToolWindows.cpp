// The project's tool windows: the equation editor, the plot and math-table windows that the
// array library opens, and the closing of the views' table windows.
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/RequestTable.h"
#include "sdk/project/TaskManager.h"
#include "sdk/project/ViewWindows.h"

#include <algorithm>

namespace {

// Appends the window to the list and opens it on the UI thread; the call keeps it alive until
// it has run. Posted under the lock, so that a close of the list always comes after the
// opening.
void Keep(std::mutex &mutex, std::vector<std::shared_ptr<IWindowThread>> &list,
          std::unique_ptr<IWindowThread> thread) {
  if (thread == nullptr)
    return;
  std::lock_guard lock(mutex);
  list.push_back(std::move(thread));
  qm::PostToUiThread([thread = list.back()] { thread->Open(); });
}

// Destroys the window on the UI thread and frees it there once no call holds it. On the UI
// thread it goes at once, so that it lets go of its view and page before the project drops
// them; the object itself is freed after the running handler returns.
void CloseOnUiThread(std::shared_ptr<IWindowThread> thread) {
  if (qm::IsUiThread()) {
    thread->DestroyWindow();
    qm::PostToUiThread([thread = std::move(thread)] {});
    return;
  }
  qm::PostToUiThread([thread = std::move(thread)] { thread->DestroyWindow(); });
}

// The window's entry taken out of the list; null when it is not there.
std::shared_ptr<IWindowThread> TakeFrom(std::vector<std::shared_ptr<IWindowThread>> &list,
                                        IWindowThread *thread) {
  const auto at = std::find_if(list.begin(), list.end(),
                               [thread](const auto &kept) { return kept.get() == thread; });
  if (thread == nullptr || at == list.end())
    return nullptr;
  std::shared_ptr<IWindowThread> found = std::move(*at);
  list.erase(at);
  return found;
}

} // namespace

IDlgEquationEditor *CQMRProject::ShowEquationEditor() {
  if (m_pEquationEditor == nullptr)
    if (IViewWindowFactory *factory = GetViewWindowFactory())
      m_pEquationEditor = factory->CreateEquationEditor(m_pHostWindow);
  if (m_pEquationEditor != nullptr)
    m_pEquationEditor->Show();
  return m_pEquationEditor.get();
}

void CQMRProject::CreatePlotThread(std::unique_ptr<IWindowThread> thread) {
  Keep(m_windowThreadMutex, m_plotThreads, std::move(thread));
}

void CQMRProject::CreateMathTableThread(std::unique_ptr<IWindowThread> thread) {
  Keep(m_windowThreadMutex, m_tableThreads, std::move(thread));
}

void CQMRProject::CloseTableThread(IWindowThread *thread) {
  std::shared_ptr<IWindowThread> found;
  {
    std::lock_guard lock(m_windowThreadMutex);
    found = TakeFrom(m_tableThreads, thread);
  }
  if (found == nullptr) {
    qm::MessageBox(u"Could not find Table dialog.", CString(),
                   qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return;
  }
  found->DestroyWindow();
  // The window's own close handler is still running: the object goes after it returns.
  qm::PostToUiThread([found = std::move(found)] {});
}

std::shared_ptr<IWindowThread> CQMRProject::ClosePlotThread(IWindowThread *thread) {
  std::shared_ptr<IWindowThread> found;
  Rendezvous(kRequestClosePlotWindow, [&] {
    std::lock_guard lock(m_windowThreadMutex);
    found = TakeFrom(m_plotThreads, thread);
  });
  if (found == nullptr)
    qm::MessageBox(u"Could not find Plot dialog.", CString(),
                   qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  return found;
}

std::size_t CQMRProject::GetPlotThreadCount() const {
  std::lock_guard lock(m_windowThreadMutex);
  return m_plotThreads.size();
}

std::size_t CQMRProject::GetTableThreadCount() const {
  std::lock_guard lock(m_windowThreadMutex);
  return m_tableThreads.size();
}

void CQMRProject::CloseAllTable() {
  for (CQMRView *view : GetViews())
    view->CloseAllTable();
}

void CQMRProject::CloseToolWindows() {
  std::vector<std::shared_ptr<IWindowThread>> closing;
  {
    std::lock_guard lock(m_windowThreadMutex);
    closing = std::move(m_plotThreads);
    closing.insert(closing.end(), std::make_move_iterator(m_tableThreads.begin()),
                   std::make_move_iterator(m_tableThreads.end()));
    m_plotThreads.clear();
    m_tableThreads.clear();
  }
  for (auto &thread : closing)
    CloseOnUiThread(std::move(thread));
  m_pEquationEditor.reset();
}

void CQMRProject::ShowTaskHelp(const CString &id, const CString &text) {
  if (TaskStruct *task = m_taskManager->GetTask(id); task != nullptr && task->OnShowHelp != nullptr)
    task->OnShowHelp(text.GetString());
}
