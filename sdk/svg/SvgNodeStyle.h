#pragma once
// The page's style sheet element ("style"). Its first child is the text-content node that
// carries the page's style resources, one per rule; the node itself has only the base's data.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeStyle : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_STYLE; }
  CSvgNodeStyle();
  CSvgNodeStyle(const CSvgNodeStyle &) = default;
  CSvgNodeStyle &operator=(const CSvgNodeStyle &) = default;
  ~CSvgNodeStyle() override;
};
