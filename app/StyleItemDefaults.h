#pragma once
// The default each style item of a style resource takes when a style editor adds it to the
// resource or deletes it from it (the item's presence flag then says which).
#include "platform/String.h"

class CSvgNodeResource;

// name: the item's attribute name ("fill", "stroke-width", ...). False, and nothing changed,
// for a name that is no style item.
bool SetStyleItemDefault(CSvgNodeResource &style, const CString &name, bool present);
