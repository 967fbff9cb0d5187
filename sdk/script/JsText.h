#pragma once
// Text passes over JavaScript sources that need no engine.
#include "platform/String.h"

// Removes the "//" line comments, leaving strings in single or double quotes (and template
// texts) as they are; the line feed that ends a comment stays, so line numbers keep.
CString RemoveJsLineComments(const CString &text);
