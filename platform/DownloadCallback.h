#pragma once
// The progress and cancel watch of one download: HttpRequest::progress calls OnProgress, which
// stores the percent done and stops the transfer once the deadline has passed or the cancel
// flag is set.
#include "platform/Export.h"
#include "platform/Http.h"

#include <atomic>
#include <cstdint>

namespace qm {

class QM_EXPORT CDownloadCallback {
public:
  // A deadline of all ones: none.
  static constexpr std::uint32_t kNoDeadline = 0xFFFFFFFFu;

  // The millisecond tick the deadline is compared with (it wraps after 49.7 days).
  static std::uint32_t Tick();

  // False asks the transfer to stop. Stores progress * 100 / maximum when maximum is not 0.
  bool OnProgress(std::uint64_t progress, std::uint64_t maximum) const;
  // The request's progress callback, calling OnProgress; the object must outlive the request.
  void Attach(HttpRequest &request) const;

  CString url; // kept for the caller
  std::uint32_t deadline = kNoDeadline;
  std::atomic<int> *percent = nullptr;
  const std::atomic<bool> *cancel = nullptr;
};

} // namespace qm
