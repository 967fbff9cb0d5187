/*
 * Marks a base node as the style element by type code and name.
 */
#include "sdk/svg/SvgNodeStyle.h"

#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgNodeType.h"

CSvgNodeStyle::CSvgNodeStyle() {
  Set_pg_type(DEF_NODE_STYLE);
  Set_pg_nodename(SharedText<u"style">());
}

CSvgNodeStyle::~CSvgNodeStyle() = default;
