#pragma once
// The definitions container ("defs") in which a page keeps its symbols and other definitions.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeDefs : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_DEFS; }
  CSvgNodeDefs();
  CSvgNodeDefs(const CSvgNodeDefs &) = default;
  CSvgNodeDefs &operator=(const CSvgNodeDefs &) = default;
  ~CSvgNodeDefs() override;
};
