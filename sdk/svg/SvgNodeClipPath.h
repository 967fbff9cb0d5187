#pragma once
// A clip path that graphic nodes refer to; its outline is made of its children, and it carries
// no attributes of its own.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeClipPath : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_CLIPPATH; }
  CSvgNodeClipPath();
  ~CSvgNodeClipPath() override;

  // Writes nothing, not even the id.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;
};
