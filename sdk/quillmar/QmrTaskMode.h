#pragma once
// The task modules' operation modes, by the numbers that the C API, a module's OnModeChange and
// the script functions carry. Compiles as C11 and as C++.
typedef enum QmrTaskMode {
  QMR_MODE_EDIT = 0,
  QMR_MODE_FREEZE = 1,
  QMR_MODE_STEP = 2,
  QMR_MODE_RUN = 3
} QmrTaskMode;
