// The project's pop-up database trend windows and the pointer position they open at.
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "sdk/project/ViewWindows.h"

#include <algorithm>

namespace {

// The size of a trend window placed at the pointer.
constexpr int kPointerTrendWidth = 750;
constexpr int kPointerTrendHeight = 450;

} // namespace

// The returned window belongs to its record in m_popupTrends, so the pointer is good until one of
// the two destroy methods drops that record. Without a factory, or when the factory makes no
// window, the result is null and no record is added.
IDlgDBTrend *CQMRProject::CreateDBTrendWindow(int kind, const CString &variables, int x, int y,
                                              int width, int height) {
  IViewWindowFactory *factory = GetViewWindowFactory();
  if (factory == nullptr)
    return nullptr;
  auto record = std::make_unique<PopupTrendStruct>();
  record->bType = kind != 0;
  record->variables = variables;
  record->pWindow = factory->CreateDBTrend(m_pHostWindow, kind, variables, m_dbManager.get());
  if (record->pWindow == nullptr)
    return nullptr;
  // Four zeros mean that no place was given. A call with 0, 0, 300, 200 does have a size and so
  // opens in the corner, not at the pointer.
  if (x == 0 && y == 0 && width == 0 && height == 0) {
    GetPointerPosition(x, y);
    width = kPointerTrendWidth;
    height = kPointerTrendHeight;
  }
  record->pWindow->PlaceWindow(x, y, width, height);
  // Taken before the record is moved into the list, which leaves the local pointer empty.
  IDlgDBTrend *window = record->pWindow.get();
  m_popupTrends.push_back(std::move(record));
  return window;
}

// Erasing the record destroys the window it owns. A null or unknown pointer, such as one already
// destroyed, only brings up the message box.
void CQMRProject::DestroyDBTrendWindow(IDlgDBTrend *window) {
  const auto found =
      std::find_if(m_popupTrends.begin(), m_popupTrends.end(),
                   [window](const auto &record) { return record->pWindow.get() == window; });
  if (window == nullptr || found == m_popupTrends.end()) {
    qm::MessageBox(u"Could not find Trend Pointer.", CString(), qm::MB_OK | qm::MB_TOPMOST);
    return;
  }
  m_popupTrends.erase(found);
}

void CQMRProject::DestroyAllDBTrendWindows() {
  m_popupTrends.clear();
}

// One atomic holds both halves, so a reader never pairs the x of one move with the y of another.
// The casts to 32 unsigned bits keep a negative x from spilling into y: x = -1, y = 2 is stored as
// 0x00000002FFFFFFFF and reads back as -1 and 2.
void CQMRProject::SetPointerPosition(int x, int y) {
  // x in the low 32 bits, y in the high ones, as hosts read it.
  m_nPointerPosition.store(
      static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32 |
                                static_cast<std::uint32_t>(x)));
}

void CQMRProject::GetPointerPosition(int &x, int &y) const {
  const auto packed = static_cast<std::uint64_t>(m_nPointerPosition.load());
  x = static_cast<int>(static_cast<std::uint32_t>(packed));
  y = static_cast<int>(static_cast<std::uint32_t>(packed >> 32));
}
