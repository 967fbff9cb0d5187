#pragma once
// What a drawing tool is making: the node from the press that made it until the release (or,
// for a polyline, polygon or link line, the press or key that ends it). Every tool that makes
// a node shares it, so that the next tool's press can end a shape the last one left open; hit
// tests skip the node and the trackers and the pin placement read it.
#include "platform/gfx/Types.h"

namespace gfx = qm::gfx;

class CSvgNodeBase;

struct ToolCreation {
  CSvgNodeBase *node = nullptr;
  // A polyline, polygon or link line that takes further presses.
  bool inProgress = false;
  // The press handed itself to a tool (cleared when the tool's object is finished).
  bool withTool = false;
  // The node's creation is still to be recorded on the page's history.
  bool unrecorded = false;
  // The press that made the node, view pixels.
  gfx::Point2F start;
};
