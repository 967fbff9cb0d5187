#pragma once
// The reset dialog: the name of the initial-condition file the project is reset from, chosen
// from the project's files or typed.
#include "app/IcFileDialog.h"

class CDlgReset : public CIcFileDialog {
public:
  enum : int { kIdName = 1102 };

  explicit CDlgReset(wxWindow *parent);
};
