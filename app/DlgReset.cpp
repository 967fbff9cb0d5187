/*
 * Builds the Reset file prompt by handing fixed texts to CIcFileDialog.
 */
#include "app/DlgReset.h"

CDlgReset::CDlgReset(wxWindow *parent)
    : CIcFileDialog(parent, 380, "Reset", kIdName, "Reset File :", "Reset", false) {}
