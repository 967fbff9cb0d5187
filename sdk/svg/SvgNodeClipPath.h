#pragma once
// A clip path that graphic nodes refer to by its id; its outline is made of its children.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeClipPath : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_CLIPPATH; }
  CSvgNodeClipPath();
  ~CSvgNodeClipPath() override;
};
