#pragma once
// Task modules held still while a dialog changes what they read.
#include "sdk/quillmar/QmrTaskMode.h"

#include <optional>

// Running or stepping task modules frozen for the holder's life, then given back their mode, so
// that the runtime's clock, pages and history recording go on afterwards; tasks in another mode
// are left as they are.
class CHeldTasks {
public:
  CHeldTasks();
  ~CHeldTasks();
  CHeldTasks(const CHeldTasks &) = delete;
  CHeldTasks &operator=(const CHeldTasks &) = delete;

  // True when the tasks ran or stepped and are frozen now.
  bool Froze() const { return m_mode.has_value(); }

private:
  std::optional<QmrTaskMode> m_mode; // the mode to give back, when the tasks were frozen
};
