#pragma once
// The expectation of the tag item form (CDlgDBItemAdd) where a test opens it through the tag
// list: drive runs on the shown form, which is then closed with Cancel unless drive closed it.
#include "sdk/dialogs/DlgDBItemAdd.h"
#include "tests/support/WindowTestSupport.h"

#include <functional>
#include <utility>

namespace qm::test {

class DriveItemForm : public wxExpectModalBase<CDlgDBItemAdd, DriveItemForm> {
public:
  explicit DriveItemForm(std::function<void(CDlgDBItemAdd &)> drive) : m_drive(std::move(drive)) {}

protected:
  int OnInvoked(CDlgDBItemAdd *form) const override {
    m_drive(*form);
    return wxID_CANCEL;
  }
  wxString GetDefaultDescription() const override { return "the tag item form"; }

private:
  std::function<void(CDlgDBItemAdd &)> m_drive;
};

} // namespace qm::test
