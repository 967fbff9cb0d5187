#include "sdk/svg/SvgNodeDefs.h"

#include "sdk/svg/SharedNodeName.h"
#include "sdk/svg/SvgNodeType.h"

CSvgNodeDefs::CSvgNodeDefs() {
  Set_pg_type(DEF_NODE_DEFS);
  Set_pg_nodename(SharedNodeName<u"defs">());
}

CSvgNodeDefs::~CSvgNodeDefs() = default;
