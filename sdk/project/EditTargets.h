#pragma once
// What an edit of a page's selection must record and carry with it, for the page window's
// commands and for the render engine's pointer and key edits alike.
#include <vector>

class CSvgNodeBase;

// The selected nodes (null entries skipped) with, for an instance of a linked symbol, the link
// lines on its pins and the instances glued to it, and for a link line the lines linked to it
// and the instances glued on it; each node once, the selection's own nodes included.
std::vector<CSvgNodeBase *> CollectEditTargets(const std::vector<CSvgNodeBase *> &selection);
