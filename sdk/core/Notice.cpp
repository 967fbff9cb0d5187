/*
 * Joins the caller's icon bits to the fixed flags and leaves the caption empty.
 */
#include "sdk/core/Notice.h"

#include "platform/Ui.h"

void ShowNotice(const CString &text, unsigned icon) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND | icon);
}
