#pragma once
// The snapshot dialog: the name of the initial-condition file to write, chosen from the
// project's files or typed; a listed file can be deleted.
#include "app/IcFileDialog.h"

class CDlgSnap : public CIcFileDialog {
public:
  enum : int { kIdName = 1032 };

  explicit CDlgSnap(wxWindow *parent);

  // Deletes the file last clicked (or last offered to OK) after asking; nothing without one.
  void OnDelete();
};
