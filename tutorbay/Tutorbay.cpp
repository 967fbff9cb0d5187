/*
 * Provides the C entry points that drive the instructor windows, all working on one shared
 * registry of window pointers. Instructor_Project_Init fills in the host and the three list
 * windows, and Instructor_Thread_Start then runs the malfunction and trigger engines at the period
 * stored here. Instructor_Project_Close stops the engines, destroys the windows and empties the
 * registry, after which a new init can follow. Functions that only show or start an init-made
 * window return quietly while its pointer is null.
 */
#include "tutorbay/Tutorbay.h"

#include "tutorbay/DialogControls.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/SnapReset.h"

#include "platform/Ui.h"

using namespace tutorbay;

namespace {

// Instructor_Thread_Start hands this to both engines, so it has to be set before that call to
// count for that start.
std::uint32_t g_periodMs = 1000;

CString WatcherName(unsigned counter) {
  CString name;
  name.Format(u"Watcher_%d", counter);
  return name;
}

// The snapshot window, run modally for one run; nothing before a project is open. Its parent is
// the program's frame that holds the host while that frame is shown: the host never is, and
// the toolkit would otherwise give the modal window whichever window is active as its owner.
void RunSnapReset(int mode) {
  if (!Registry().host)
    return;
  // The frame can serve as parent only while it is shown; otherwise the host is the parent and the
  // window is centred on the screen instead.
  wxWindow *frame = Registry().host->GetParent();
  const bool overFrame = frame != nullptr && frame->IsShown();
  CDlgSnapReset window(overFrame ? frame : Registry().host, mode);
  if (overFrame) {
    const wxRect area = frame->GetScreenRect();
    const wxSize size = window.GetSize();
    // Half the spare width and height goes on each side: a frame at x 100, 800 wide, puts a 300
    // wide window at 100 + 250 = 350. A window larger than the frame gets a negative offset and
    // sticks out equally on both sides.
    PlaceAt(&window,
            wxPoint(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2));
  } else {
    window.CentreOnScreen();
  }
  window.ShowModal();
}

// Takes the registry slot by reference and clears it before Destroy, so code reached during
// destruction already sees null, and a second call does nothing.
template <typename T> void DestroyEntry(T *&entry) {
  T *window = entry;
  entry = nullptr;
  if (window)
    window->Destroy();
}

} // namespace

namespace tutorbay {
void SetEnginePeriod(std::uint32_t periodMs) {
  g_periodMs = periodMs;
}
std::uint32_t EnginePeriod() {
  return g_periodMs;
}
} // namespace tutorbay

extern "C" {

void Instructor_Project_Init(TutorbayWindow parent) {
  InstructorRegistry &registry = Registry();
  // A filled host marks an open project, so a repeated init changes nothing until
  // Instructor_Project_Close has cleared it.
  if (registry.host)
    return;
  // The host comes first because the three list windows take it as their parent.
  registry.host = new CDlgTutorbay(static_cast<wxWindow *>(parent));
  WithInstructorDatabase([] { OpenInstructorDatabase(); });
  registry.eventTrigger = new CDlgEventTrigger(registry.host);
  registry.malfunctionList = new CDlgMalFunctionList(registry.host);
  registry.scenarioList = new CDlgScenarioList(registry.host);
  registry.malfunctionList->LoadMalfunctions();
  registry.eventTrigger->LoadTriggers();
  registry.scenarioList->LoadScenarios();
}

void Instructor_Project_Close(void) {
  CloseInstructorDatabase();
  InstructorRegistry &registry = Registry();
  // Each block below tests its own pointer, which lets this run before any init or twice in a row.
  DestroyEntry(registry.watcherList);
  if (registry.eventTrigger) {
    registry.eventTrigger->CloseTriggerEditors();
    registry.eventTrigger->Engine().Stop();
  }
  if (registry.malfunctionList) {
    registry.malfunctionList->CloseMalfunctionWindows();
    registry.malfunctionList->Engine().Stop();
  }
  if (registry.scenarioList) {
    registry.scenarioList->Runner().Stop();
    registry.scenarioList->CloseScenarioWindows();
  }
  CloseAllWatcher();
  // The list windows go only after their engines and the runner have stopped, and the host last,
  // since a wxWidgets parent takes its children down with it.
  DestroyEntry(registry.eventTrigger);
  DestroyEntry(registry.malfunctionList);
  DestroyEntry(registry.scenarioList);
  DestroyEntry(registry.host);
}

void Instructor_Thread_Start(void) {
  if (CDlgMalFunctionList *list = Registry().malfunctionList)
    list->Engine().Start(g_periodMs);
  if (CDlgEventTrigger *triggers = Registry().eventTrigger)
    triggers->Engine().Start(g_periodMs);
}

void Instructor_Thread_Stop(void) {
  if (CDlgMalFunctionList *list = Registry().malfunctionList)
    list->StopMalfunctionThread();
  if (CDlgEventTrigger *triggers = Registry().eventTrigger)
    triggers->StopEventTriggerThread();
}

void CloseAllWatcher(void) {
  InstructorRegistry &registry = Registry();
  for (CDlgWatcher *window : registry.watchers)
    window->Destroy();
  // The counter is not reset, so a name such as Watcher_5 is not given out again after the windows
  // are gone.
  registry.watchers.clear();
  registry.current = nullptr;
}

void ShowWatcher(void) {
  InstructorRegistry &registry = Registry();
  // The new window is not made current, so a following Add_Watcher_Variable does not pick it up by
  // itself.
  CDlgWatcher *window = new CDlgWatcher(registry.host, WatcherName(registry.counter));
  registry.watchers.push_back(window);
  window->Show();
  ++registry.counter;
}

void Add_Watcher_Variable(TutorbayNode node, const char16_t *identifier, TutorbayWindow parent) {
  InstructorRegistry &registry = Registry();
  // While a current window exists the variable goes there and the parent argument is not used.
  if (registry.current) {
    registry.current->AddVariableByNode(node, CString(identifier));
    registry.current->Show();
    return;
  }
  CDlgWatcher *window =
      new CDlgWatcher(static_cast<wxWindow *>(parent), WatcherName(registry.counter));
  registry.watchers.push_back(window);
  ++registry.counter;
  window->AddVariableByNode(node, CString(identifier));
  window->Show();
  // From here on further variables land in this window instead of opening one each.
  window->MakeCurrent();
}

int Init_project_WatcherList(void) {
  InstructorRegistry &registry = Registry();
  // Returns 1 only when this call made the list; 0 covers both a missing project and a list that
  // is already there.
  if (!registry.host || registry.watcherList)
    return 0;
  registry.watcherList = new CDlgWatcherList(registry.host);
  return 1;
}

void ShowWatcherList(void) {
  InstructorRegistry &registry = Registry();
  if (!registry.host || registry.watcherList)
    return;
  registry.watcherList = new CDlgWatcherList(registry.host);
  registry.watcherList->Show();
}

void ShowEventTrigger(void) {
  if (CDlgEventTrigger *window = Registry().eventTrigger)
    window->Show();
}

void ShowMalfunction(void) {
  if (CDlgMalFunctionList *window = Registry().malfunctionList)
    window->Show();
}

void ShowScenario(void) {
  if (CDlgScenarioList *window = Registry().scenarioList)
    window->Show();
}

void ShowSnapInstructor(void) {
  RunSnapReset(kSnapMode);
}

void ShowResetInstructor(void) {
  RunSnapReset(kResetMode);
}

void ShowBackTrack(void) {}

void Exit_Program(void) {}

void Change_Refresh_Interval(void) {}

void SendResetCommand(const char16_t *) {}

} // extern "C"
