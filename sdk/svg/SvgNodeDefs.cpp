/*
 * Gives the node its type code and element name; the base does the rest.
 */
#include "sdk/svg/SvgNodeDefs.h"

#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgNodeType.h"

CSvgNodeDefs::CSvgNodeDefs() {
  Set_pg_type(DEF_NODE_DEFS);
  Set_pg_nodename(SharedText<u"defs">());
}

CSvgNodeDefs::~CSvgNodeDefs() = default;
