#pragma once
// The text of one value inside a node's value memory, for the dialogs that list variables.
#include "platform/String.h"

class CSvgNodeBase;

// The value at the byte offset read as the data-type code (wholeText: the char or wchar_t
// array from there as one text) from a symbol instance (a use reads its instance), a link, a
// pin or an attribute; empty for other nodes.
CString NodeValueText(CSvgNodeBase *node, int offset, int code, bool wholeText);
