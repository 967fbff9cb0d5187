/*
 * Gives the node its type code and element name; the base handles its attributes.
 */
#include "sdk/svg/SvgNodeClipPath.h"

#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgNodeType.h"

CSvgNodeClipPath::CSvgNodeClipPath() {
  Set_pg_type(DEF_NODE_CLIPPATH);
  Set_pg_nodename(SharedText<u"clipPath">());
}

CSvgNodeClipPath::~CSvgNodeClipPath() = default;
