/*
 * Passes actions and closing messages between the instructor windows through one shared registry
 * of plain window pointers. A cross-window call looks its target up there and does nothing, or
 * returns an empty optional, when that window is missing. A closing watcher's message carries its
 * pointer to the host, which takes it out of the registry and destroys it. The registry owns
 * nothing, so code that destroys a registered window must also clear its entries.
 */
#include "tutorbay/InstructorWindows.h"

#include "platform/Utf.h"
#include "platform/WindowStacking.h"
#include "platform/WxText.h"
#include "tutorbay/InstructorDatabase.h"

#include <algorithm>

namespace tutorbay {

wxDEFINE_EVENT(EVT_INSTRUCTOR_MESSAGE, wxCommandEvent);

namespace {

// Hidden owners: created without the visible style, shown only on request.
long HiddenStyle() {
  return wxDEFAULT_DIALOG_STYLE;
}

} // namespace

void SendInstructorMessage(wxWindow *to, int message, void *parameter, const CString &text) {
  if (!to)
    return;
  wxCommandEvent event(EVT_INSTRUCTOR_MESSAGE, message);
  // The pointer travels unowned and is read back by a cast, so sender and handler must agree on
  // its type for each message.
  event.SetClientData(parameter);
  event.SetString(ToWx(text));
  to->GetEventHandler()->ProcessEvent(event);
}

InstructorRegistry &Registry() {
  static InstructorRegistry registry;
  return registry;
}

void StackOverProgram(wxTopLevelWindow *window) {
  wxWindow *parent = window->GetParent();
  const CDlgTutorbay *host = Registry().host;
  // The null test comes first because a window without a parent would equal a host that is not
  // set, and the parent's own parent would then be read through null.
  qm::StackOver(window, parent != nullptr && parent == host ? parent->GetParent() : parent);
}

CDlgTutorbay::CDlgTutorbay(wxWindow *parent)
    : wxDialog(parent, 1043, wxString(), wxDefaultPosition, wxDefaultSize, HiddenStyle()) {
  Bind(EVT_INSTRUCTOR_MESSAGE, &CDlgTutorbay::OnMessage, this);
}

void CDlgTutorbay::OnMessage(wxCommandEvent &event) {
  if (event.GetId() == kWatcherClosed) {
    RemoveClosedWatcher(static_cast<CDlgWatcher *>(event.GetClientData()));
  } else if (event.GetId() == kWatcherListClosed) {
    InstructorRegistry &registry = Registry();
    if (registry.watcherList)
      registry.watcherList->Destroy();
    // Cleared so that a second closing message finds no window to destroy.
    registry.watcherList = nullptr;
  }
}

void CloseWatcherByName(const CString &name) {
  InstructorRegistry &registry = Registry();
  const auto found = std::find_if(registry.watchers.begin(), registry.watchers.end(),
                                  [&](CDlgWatcher *window) { return window->Name() == name; });
  if (found == registry.watchers.end())
    return;
  CDlgWatcher *window = *found;
  // The entry and the current pointer go before Destroy, so the registry never points at a window
  // that is being destroyed.
  registry.watchers.erase(found);
  if (registry.current == window)
    registry.current = nullptr;
  window->Destroy();
}

void OpenSavedWatcher(const CString &category, const CString &name, const WatchRect &rect) {
  InstructorRegistry &registry = Registry();
  if (!registry.host)
    return;
  auto *window = new CDlgWatcher(registry.host, CString());
  window->SetRect(rect);
  window->LoadWatcher(category, name);
  window->Show();
  registry.watchers.push_back(window);
  window->MakeCurrent();
}

void RemoveClosedWatcher(CDlgWatcher *window) {
  InstructorRegistry &registry = Registry();
  const auto found = std::find(registry.watchers.begin(), registry.watchers.end(), window);
  // A watcher already taken out, by name or by an earlier message, is no longer listed and so is
  // not destroyed twice.
  if (found != registry.watchers.end()) {
    registry.watchers.erase(found);
    window->Destroy();
  }
  if (registry.current == window)
    registry.current = nullptr;
}

void InsertMalfunction(const CString &category, const CString &name) {
  if (CDlgMalFunctionList *list = Registry().malfunctionList)
    list->Engine().Insert(category, name);
}

std::optional<MalfunctionRecord> FindMalfunctionDefinition(const CString &category,
                                                           const CString &name) {
  if (CDlgMalFunctionList *list = Registry().malfunctionList)
    return list->Engine().FindMalfunctionDefinition(category, name);
  return std::nullopt;
}

void ActivateTrigger(const CString &name) {
  if (CDlgEventTrigger *window = Registry().eventTrigger)
    window->Engine().Activate(name);
}

std::optional<std::map<CString, MalfunctionRecord, NameOrder>>
FindMalfunctionCategory(const CString &category) {
  if (CDlgMalFunctionList *list = Registry().malfunctionList)
    return list->Engine().FindCategory(category);
  return std::nullopt;
}

} // namespace tutorbay
