/*
 * Sets up a script node as Lua, the language it has until its type is replaced.
 */
#include "sdk/svg/SvgNodeScript.h"

#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgNodeType.h"

CSvgNodeScript::CSvgNodeScript() {
  Set_pg_type(DEF_NODE_SCRIPT);
  Set_pg_nodename(SharedText<u"script">());
  Set_type(u"text/lua");
}

CSvgNodeScript::~CSvgNodeScript() = default;
