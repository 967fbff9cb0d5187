#include "sdk/svg/SvgNodeClipPath.h"

#include "sdk/svg/SvgNodeType.h"

CSvgNodeClipPath::CSvgNodeClipPath() {
  Set_pg_type(DEF_NODE_CLIPPATH);
  Set_pg_nodename(u"clip-path");
}

CSvgNodeClipPath::~CSvgNodeClipPath() = default;

void CSvgNodeClipPath::SaveAttribute(qm::Writer *, const char16_t *) {}
