#pragma once
// The name maps of a page and of a symbol: an exact, case-sensitive id or variable name to the
// node that carries it. The map borrows its nodes; the tree owns them.
#include "platform/String.h"

#include <unordered_map>

class CSvgNodeBase;

using CSvgNodeMap = std::unordered_map<CString, CSvgNodeBase *>;
