#pragma once
// Browser-style node calls in engine scripts: document.getElementById, .getAttribute,
// .setAttribute and .textContent become the engine's node functions GetNodePointer,
// GetNodeAttribute and SetNodeAttribute. Only the call is rewritten; the rest of its statement
// stays, and a call chained on the element call takes that call as its node.
#include "platform/String.h"

// The rewritten text. A text without any of the three calls comes back unchanged (a
// .textContent alone starts no rewrite). A .setAttribute call whose ")" is missing gives the
// empty text, its statement in failed.
CString TranslateDomCallText(const CString &text, CString *failed);
