#pragma once
// The instructor station's windows and the module-wide registry through which they reach each
// other. Every window lives on the UI thread; the engine owners stay hidden until shown.
#include "platform/String.h"
#include "tutorbay/MalfunctionEngine.h"
#include "tutorbay/MalfunctionListWindow.h"
#include "tutorbay/SavedWatchers.h"
#include "tutorbay/ScenarioListWindow.h"
#include "tutorbay/TriggerEngine.h"
#include "tutorbay/TriggerWindows.h"

#include <wx/dialog.h>

#include <vector>

namespace tutorbay {

// The messages by which a closing window asks its owner to destroy it.
inline constexpr int kWatcherClosed = 2024;
inline constexpr int kWatcherListClosed = 2025;
wxDECLARE_EVENT(EVT_INSTRUCTOR_MESSAGE, wxCommandEvent);
// Handles one message at the window before returning: the parameter is the message's wParam,
// the text carries a name.
void SendInstructorMessage(wxWindow *to, int message, void *parameter,
                           const CString &text = CString());

// The hidden host under which every instructor window lives.
class CDlgTutorbay : public wxDialog {
public:
  explicit CDlgTutorbay(wxWindow *parent);

private:
  void OnMessage(wxCommandEvent &event);
};

struct InstructorRegistry {
  CDlgTutorbay *host = nullptr;
  CDlgEventTrigger *eventTrigger = nullptr;
  CDlgMalFunctionList *malfunctionList = nullptr;
  CDlgScenarioList *scenarioList = nullptr;
  CDlgWatcherList *watcherList = nullptr;
  std::vector<CDlgWatcher *> watchers;
  CDlgWatcher *current = nullptr;
  unsigned counter = 1;
};

InstructorRegistry &Registry();

// Gives a window made under the hidden host the program's frame that holds the host as its
// owner for the window manager: owned by a window that is never shown, it would stay above
// every window of the program, the dialogs it opens included. Any other parent stays its owner.
void StackOverProgram(wxTopLevelWindow *window);

// The engines' period in milliseconds: one second in the product.
void SetEnginePeriod(std::uint32_t periodMs);
std::uint32_t EnginePeriod();

// Cross-window actions.
void CloseWatcherByName(const CString &name);
// A watch window under the host filled from the saved list, shown and made current.
void OpenSavedWatcher(const CString &category, const CString &name, const WatchRect &rect);
void RemoveClosedWatcher(CDlgWatcher *window);
void InsertMalfunction(const CString &category, const CString &name);
// The definition from the malfunction list window, which reports a missing one; none too
// without that window.
std::optional<MalfunctionRecord> FindMalfunctionDefinition(const CString &category,
                                                           const CString &name);
void ActivateTrigger(const CString &name);
std::optional<std::map<CString, MalfunctionRecord, NameOrder>>
FindMalfunctionCategory(const CString &category);

} // namespace tutorbay
