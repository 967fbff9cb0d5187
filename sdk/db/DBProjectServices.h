#pragma once
// What the project database asks of the project that owns it: the message report and the
// project clock. The project implements this, so the database layer reaches both without
// depending on the project's layer.
#include "platform/String.h"

#include <cstdint>

class CDBProjectServices {
public:
  virtual ~CDBProjectServices() = default;

  // Hands a message and the text naming the object concerned (or empty) to the host. Safe on
  // any thread.
  virtual void ReportMessage(const CString &message, const CString &object) = 0;
  // The project time in 100 ns units: a FILETIME count in system-time mode, else the elapsed
  // run time. Safe on any thread.
  virtual std::uint64_t GetCurrentTime() = 0;
};
