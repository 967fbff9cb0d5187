/*
 * Turns a script's list of object ids into page nodes and has the page move them in its drawing
 * order. The Lua and JavaScript readers pass the page name, the ids and the number of arguments
 * received to one routine, which checks the count, finds the page, gathers the nodes and makes one
 * page call for the whole list. Problems are reported to the project, and ids that were not found
 * do not hold back the others.
 */
#include "sdk/script/FunctionsOrder.h"

#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"

#include <lua5.3/lua.hpp>

#include <array>

namespace {

// Indexed by the value of DrawingOrder and also used for registration, so the entries must keep
// the order of the enum.
constexpr std::array<const char16_t *, 4> kNames = {u"BringToFrontObject", u"SendToBackObject",
                                                    u"BringForwardObject", u"SendBackwardObject"};

void Report(CScriptProjectServices &project, const char16_t *format, const char16_t *name,
            const CString &argument) {
  CString message;
  message.Format(format, name, argument.GetString());
  project.ReportMessage(message, CString());
}

// The first node in document order below the root, parents before their children.
CSvgNodeBase *FindObject(CSvgHandler &page, const CString &id) {
  // The search starts at the root's children, so the id of the root itself is never matched. A
  // page without a root finds nothing.
  CSvgNodeBase *root = page.GetRootObject();
  for (CSvgNodeBase *child = root != nullptr ? root->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling()) {
    // Comparing the child before searching below it keeps parents ahead of their descendants when
    // an id occurs twice.
    if (id == child->Get_id())
      return child;
    if (CSvgNodeBase *found = page.GetObjectById(child, id.GetString(), 0))
      return found;
  }
  return nullptr;
}

template <DrawingOrder Order> int LuaReorder(lua_State *state) {
  const int count = lua_gettop(state);
  // The count is tested before any argument is read, so a wrong number gives a project report and
  // not a Lua error. The empty texts passed on are not used, as the routine returns at its own
  // count check.
  if (count != 3) {
    if (CScriptProjectServices *project = GetLuaProject(state))
      ReorderObjects(*project, Order, count, CString(), CString());
    return 0;
  }
  const char *page = luaL_checkstring(state, 1);
  // The object id is not used, but a value that is no string still raises an error.
  luaL_checkstring(state, 2);
  const char *ids = luaL_checkstring(state, 3);
  if (CScriptProjectServices *project = GetLuaProject(state))
    ReorderObjects(*project, Order, count, qm::FromUtf8(page), qm::FromUtf8(ids));
  return 0;
}

// The JavaScript reader: missing arguments read "undefined", which only the count check sees.
template <DrawingOrder Order> void JsReorder(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    ReorderObjects(*project, Order, args.Length(), JsArgText(args, 0), JsArgText(args, 2));
}

} // namespace

void ReorderObjects(CScriptProjectServices &project, DrawingOrder order, int argumentCount,
                    const CString &pageName, const CString &idList) {
  const char16_t *name = kNames[static_cast<std::size_t>(order)];
  if (argumentCount != 3) {
    CString message;
    message.Format(u"error : Parameter number is wrong(%d). %s parameter is only one.",
                   argumentCount, name);
    project.ReportMessage(message, CString());
    return;
  }
  CSvgHandler *page = FindScriptPage(project, pageName);
  if (page == nullptr) {
    Report(project, u"error : %s function not found svg file(%s).", name,
           ScriptPageKey(pageName, false));
    return;
  }
  CSvgHandler::NodeList nodes;
  int position = 0;
  // The loop ends when the position turns negative, not on an empty piece. For "a, ;b" the pieces
  // are "a", a blank and "b"; the blank trims to nothing and is skipped.
  for (CString piece = idList.Tokenize(u",;", position); position >= 0;
       piece = idList.Tokenize(u",;", position)) {
    piece.Trim();
    if (piece.IsEmpty())
      continue;
    // Nodes are gathered in the order of the list, and an id written twice adds its node twice.
    if (CSvgNodeBase *node = FindObject(*page, piece))
      nodes.push_back(node);
    else
      Report(project, u"error : %s function not found Object ID(%s).", name, piece);
  }
  // When no id was found the page is left untouched; the reports have already been made.
  if (nodes.empty())
    return;
  switch (order) {
  case DrawingOrder::BringToFront:
    page->SetObjectBringtofront(nodes);
    break;
  case DrawingOrder::SendToBack:
    page->SetObjectBringtoback(nodes);
    break;
  case DrawingOrder::BringForward:
    page->SetObjectBringforward(nodes);
    break;
  case DrawingOrder::SendBackward:
    page->SetObjectSendbackward(nodes);
    break;
  }
}

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaOrderFunctions() {
  // Each name must stand beside the instance of the same order, since the reports take their name
  // from the enum value and not from this list.
  return {{kNames[0], LuaReorder<DrawingOrder::BringToFront>},
          {kNames[1], LuaReorder<DrawingOrder::SendToBack>},
          {kNames[2], LuaReorder<DrawingOrder::BringForward>},
          {kNames[3], LuaReorder<DrawingOrder::SendBackward>}};
}

std::vector<std::pair<const char16_t *, JsNativeFunction>> JsOrderFunctions() {
  return {{kNames[0], JsReorder<DrawingOrder::BringToFront>},
          {kNames[1], JsReorder<DrawingOrder::SendToBack>},
          {kNames[2], JsReorder<DrawingOrder::BringForward>},
          {kNames[3], JsReorder<DrawingOrder::SendBackward>}};
}
