#pragma once
// The definitions container ("defs") in which a page keeps its symbols and other definitions.
#include "sdk/svg/SvgNodeBase.h"

class QM_EXPORT CSvgNodeDefs : public CSvgNodeBase {
public:
  CSvgNodeDefs();
  CSvgNodeDefs(const CSvgNodeDefs &) = default;
  CSvgNodeDefs &operator=(const CSvgNodeDefs &) = default;
  ~CSvgNodeDefs() override;
};
