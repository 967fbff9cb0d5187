// The list windows of the project database: made once through the registered factory, kept
// while open, forgotten when they close.
#include "sdk/db/DBManager.h"

#include "platform/Ui.h"

#include <atomic>

namespace {

std::atomic<IDBListWindowFactory *> g_factory{nullptr};

std::size_t IndexOf(DBListKind kind) {
  return static_cast<std::size_t>(kind);
}

} // namespace

IDBListWindowFactory *SetDBListWindowFactory(IDBListWindowFactory *factory) {
  return g_factory.exchange(factory);
}

IDBListWindowFactory *GetDBListWindowFactory() {
  return g_factory.load();
}

void CDBManager::ShowListWindow(DBListKind kind) {
  std::unique_ptr<IDBListWindow> &window = m_listWindows[IndexOf(kind)];
  if (window != nullptr)
    return;
  if (IDBListWindowFactory *factory = GetDBListWindowFactory())
    window = factory->CreateListWindow(kind, *this);
  if (window != nullptr)
    window->Show();
}

void CDBManager::CloseListWindow(DBListKind kind) {
  std::shared_ptr<IDBListWindow> closing(std::move(m_listWindows[IndexOf(kind)]));
  // The window's own close handler is still running: the object goes after it returns.
  if (closing != nullptr)
    qm::PostToUiThread([closing] {});
}

void CDBManager::CloseListWindows() {
  for (std::unique_ptr<IDBListWindow> &window : m_listWindows)
    window.reset();
}

bool CDBManager::HasListWindow(DBListKind kind) const {
  return m_listWindows[IndexOf(kind)] != nullptr;
}
