/*
 * Answers a transfer's progress reports with whether to go on, storing the percent on the way.
 */
#include "platform/DownloadCallback.h"

#include "platform/Time.h"

namespace qm {

std::uint32_t CDownloadCallback::Tick() {
  return static_cast<std::uint32_t>(MonotonicMilliseconds());
}

bool CDownloadCallback::OnProgress(std::uint64_t progress, std::uint64_t maximum) const {
  // A stop returns before the percent is stored. No tick exceeds the all-ones default, so that
  // deadline never stops a transfer.
  if (Tick() > deadline || (cancel != nullptr && cancel->load()))
    return false;
  if (maximum != 0 && percent != nullptr)
    percent->store(
        static_cast<int>(static_cast<double>(progress) * 100.0 / static_cast<double>(maximum)));
  return true;
}

void CDownloadCallback::Attach(HttpRequest &request) const {
  request.progress = [this](std::uint64_t received, std::uint64_t total) {
    return OnProgress(received, total);
  };
}

} // namespace qm
