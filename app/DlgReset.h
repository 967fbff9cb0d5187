#pragma once
// The name of the snapshot whose initial conditions are read back into the running variables.
#include "app/DlgSnap.h"

class CDlgReset : public CDlgSnap {
public:
  explicit CDlgReset(wxWindow *parent) : CDlgSnap(parent, "Reset") {}
};
