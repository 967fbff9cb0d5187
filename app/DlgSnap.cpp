#include "app/DlgSnap.h"

#include "platform/File.h"
#include "platform/Ui.h"

#include <wx/button.h>

#include <filesystem>
#include <system_error>

CDlgSnap::CDlgSnap(wxWindow *parent)
    : CIcFileDialog(parent, 379, "SNAP", kIdName, "Snap File :", "Snap", true) {
  FindWindow(kIdDelete)->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnDelete(); });
}

void CDlgSnap::OnDelete() {
  if (m_strFileName.IsEmpty())
    return;
  // Only a file of the "IC" folder itself may go.
  const CString fault = NameFault(m_strFileName);
  if (!fault.IsEmpty()) {
    qm::MessageBox(fault, CString(), qm::MB_OK);
    return;
  }
  CString question;
  question.Format(u"%s - Snap file을 삭제 할까요?", m_strFileName.GetString());
  if (qm::MessageBox(question, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
    return;
  std::error_code ignored;
  std::filesystem::remove(qm::NativePath(IcFilePath(m_strFileName)), ignored);
  FillFileList();
}
