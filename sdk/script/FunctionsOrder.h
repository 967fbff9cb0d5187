#pragma once
// The script functions that change the drawing order of objects of a page: they find the
// listed objects and reorder the page tree at once, on the calling thread, without a request,
// an undo step or a redraw. One routine serves the Lua and the JavaScript reader.
#include "platform/String.h"
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

enum class DrawingOrder { BringToFront, SendToBack, BringForward, SendBackward };

// Reorders the objects named in idList (ids separated by "," or ";", each trimmed, empty ones
// skipped) on the page of that page name. A call that received other than three arguments
// (argumentCount, the inserted page name and object id included), a missing page and each
// id no object bears are reported.
void ReorderObjects(CScriptProjectServices &project, DrawingOrder order, int argumentCount,
                    const CString &pageName, const CString &idList);

// The name and Lua function of each drawing-order function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaOrderFunctions();
// The same in JavaScript.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsOrderFunctions();
