#pragma once
// The waits on the project worker that the page windows share with the exports of the C API
// (QmrApiFrame.h): the bounded request with its time-out report and work run on the worker, and
// the results of requests read as the caller's own type.
#include "sdk/project/ProjectRequest.h"

#include <any>
#include <functional>
#include <type_traits>

class CViewProjectServices;

namespace qmr {

// Posts the request and waits at most the bounded limit (SetBoundedWaitLimit), answering the
// worker's message boxes meanwhile (CQMRProject::SendRequest, which runs the request on the
// caller on the project's worker and for a project without one). On time-out the text goes to
// the host's debug-message callback (with "") and the open debug window, and the outcome is
// TimedOut; the request stays queued and writes its late result into its own completion.
RequestOutcome SendBounded(CViewProjectServices &project, const char16_t *timeoutText, int code,
                           const void *first, const void *second, const void *third,
                           const void *target = nullptr);

// Runs work on the project's worker and waits for it without limit, answering the worker's
// message boxes meanwhile: the worker's drawing and editing never meet it. On the worker and
// in a project without one it runs in place (after the requests queued before it); without a
// project, on the caller. False, and work did not run, when the request was dropped or refused.
bool RunOnWorker(CViewProjectServices *project, const std::function<void()> &work);

// The result of a request that ran, as T; failure when it did not run (dropped with the
// queue, refused, timed out, unknown code) or gave nothing of that type. A pointer result may
// also come as void*.
template <typename T> T ResultOf(const RequestOutcome &outcome, T failure = T{}) {
  if (outcome.state != RequestState::Done)
    return failure;
  if (const T *value = std::any_cast<T>(&outcome.result))
    return *value;
  if constexpr (std::is_pointer_v<T>)
    if (void *const *value = std::any_cast<void *>(&outcome.result))
      return static_cast<T>(*value);
  return failure;
}
// True once the request ran; whether its own operation succeeded is not asked.
inline bool Ran(const RequestOutcome &outcome) {
  return outcome.state == RequestState::Done;
}

} // namespace qmr
