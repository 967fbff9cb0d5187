#pragma once
// The binding of a node in interface mode (a text, an edit box) to the variable its
// "variable" text names: "#" and a path the node's page resolves.
#include "platform/String.h"

class CSvgNodeBase;
struct VariableStruct;

// Binds the descriptor to the variable that the text names through the node's page; reports
// a text without its leading "#" or a variable the page cannot find, with the node's id, and
// leaves the descriptor unbound then. True when bound.
bool BindInterfaceVariable(CSvgNodeBase &node, const CString &variable, VariableStruct &bound);
