// The host exports of the C API: callbacks, the delete notice, the script and runtime modes,
// the debug window and the drawing tools. All but the script mode act on the calling thread.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"

#include <cstdint>

namespace {

// Runs set with the active project; nothing without one.
template <typename Set> void OnActive(Set set) {
  // Set runs before OnActive returns, so the callers' lambdas may capture their arguments by
  // reference.
  if (CQMRProject *project = GetActiveProject())
    set(*project);
}

} // namespace

extern "C" {

// A callback reaches only the project that is active during the call. Registered before a project
// exists, it is lost, so hosts create the project first. The same holds for the setters that
// follow.
void qmrSetCallBackSelectEvent(QmrSelectEventCallBack callback) {
  OnActive([callback](CQMRProject &project) { project.SetCallBackSelectEvent(callback); });
}
void qmrSetCallBackDebugMessage(QmrDebugMessageCallBack callback) {
  OnActive([callback](CQMRProject &project) { project.SetCallBackDebugMessage(callback); });
}
void qmrSetCallBackSelectToolBar(QmrSelectToolBarCallBack callback) {
  OnActive([callback](CQMRProject &project) { project.SetCallBackSelectToolBar(callback); });
}
void qmrSetCallBackAddTable(QmrAddTableCallBack callback) {
  OnActive([callback](CQMRProject &project) { project.SetCallBackAddTable(callback); });
}
void qmrSetCallBackNotifyDeleteObject(QmrNotifyDeleteObjectCallBack callback) {
  OnActive([callback](CQMRProject &project) { project.SetCallBackNotifyDeleteObject(callback); });
}
void qmrSetCallBackSelectEvent3D(QmrSelectEvent3DCallBack callback) {
  OnActive([callback](CQMRProject &project) { project.SetCallBackSelectEvent3D(callback); });
}
void qmrSetCallBackSelect3DToolBar(QmrSelect3DToolBarCallBack callback) {
  OnActive([callback](CQMRProject &project) { project.SetCallBackSelect3DToolBar(callback); });
}

// Without a callback or a text there is no search. The matches are reported during the call, on
// the caller's thread.
void qmrSetFindObjectCallBack(QmrFindObjectCallBack callback, const char16_t *text, bool ignoreCase,
                              bool wholeText) {
  if (callback == nullptr || text == nullptr)
    return;
  OnActive([&](CQMRProject &project) {
    project.SetFindObjectCallBack(callback, text, ignoreCase, wholeText);
  });
}

// All three arguments are required, otherwise nothing is sent. The host's callback gets null as
// its extra argument on this path.
void qmrNotifyDeleteObject(CSvgHandler *page, const char16_t *id, const char16_t *kind) {
  if (page == nullptr || id == nullptr || kind == nullptr)
    return;
  OnActive([&](CQMRProject &project) { project.NotifyDelete(page, id, kind, nullptr); });
}

// Needs a project with a worker, since the mode is changed by a request; without one the call does
// nothing.
void qmrSetScriptOperationMode(int mode) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || !project->HasWorker())
    return;
  // Only the low byte counts: 256 & 0xFF is 0 and switches the mode off, while 257 gives 1 and
  // switches it on.
  const std::uint8_t on = static_cast<std::uint8_t>(mode & 0xFF);
  // The wait is bounded, so a busy worker cannot hold the host beyond the limit. The export
  // returns nothing, so the message is the host's only sign of a timeout.
  qmr::SendBounded(*project, u"SetScript Operation mode function timeout.",
                   kRequestScriptOperationMode, &on, nullptr, nullptr);
}

// Reads the flag directly instead of asking the worker, so it does not wait for requests still in
// the queue; false without a project.
bool qmrGetScriptOperationMode(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr && project->GetRuntimeFlag();
}

void qmrSetRuntimeMode(bool runtime) {
  OnActive([runtime](CQMRProject &project) { project.SetRuntimeMode(runtime); });
}

void qmrShowDebugMessage(bool show) {
  OnActive([show](CQMRProject &project) { project.ShowDebugMessage(show); });
}

// Hosts pass the source before the item, but SetSelectTool takes the item first. A null text is
// stored as an empty one.
void qmrSetSelectToolBar(int tool, const char16_t *source, const char16_t *item) {
  OnActive([&](CQMRProject &project) {
    project.SetSelectTool(tool, item != nullptr ? CString(item) : CString(),
                          source != nullptr ? CString(source) : CString());
  });
}

void qmrSetSelect3DToolBar(int tool) {
  OnActive([tool](CQMRProject &project) { project.SetSelect3DTool(tool); });
}

} // extern "C"
