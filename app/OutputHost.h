#pragma once
// What the output pane asks of the frame that owns it: the find dialog, which searches the
// project for the object a clicked line names.
class CDlgFind;

class IOutputHost {
public:
  virtual ~IOutputHost() = default;

  // Refills the find dialog's scope list and shows it.
  virtual void ShowFindDialog() = 0;
  virtual CDlgFind *GetFindDialog() const = 0;
};
