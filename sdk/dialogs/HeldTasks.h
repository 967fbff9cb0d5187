#pragma once
// Task modules held still while a dialog changes what they read.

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
  bool Froze() const { return m_nMode != -1; }

private:
  int m_nMode = -1; // the mode to give back; -1 when nothing was frozen
};
