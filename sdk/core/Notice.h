#pragma once
// The notice the library shows a user: a modal message box with an OK button that stays on
// top of every window and comes to the foreground.
#include "platform/String.h"

// Shows text; icon is one of the qm::MB_ICON* flags, or 0 for none.
void ShowNotice(const CString &text, unsigned icon = 0);
