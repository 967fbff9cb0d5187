#pragma once
// The "script" element of a page or symbol. Its language is the type text; the code itself is
// the text of its character-data child.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeScript : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_SCRIPT; }
  CSvgNodeScript();
  CSvgNodeScript(const CSvgNodeScript &) = default;
  CSvgNodeScript &operator=(const CSvgNodeScript &) = default;
  ~CSvgNodeScript() override;
};
