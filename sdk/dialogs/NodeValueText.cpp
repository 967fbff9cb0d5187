/*
 * Reads one value from a node's memory by trying the node types that hold values in turn. A use is
 * first replaced by its symbol child, so it then goes through the symbol branch.
 */
#include "sdk/dialogs/NodeValueText.h"

#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

// A template, so that each caller's node is read through its own class's methods.
template <typename Node> CString Read(Node *node, int offset, int code, bool wholeText) {
  return wholeText ? node->GetValueByOffsetFromChar(offset, code)
                   : node->GetValueByOffset(offset, code);
}

} // namespace

CString NodeValueText(CSvgNodeBase *node, int offset, int code, bool wholeText) {
  if (auto *use = NodeCast<CSvgNodeUse>(node))
    node = use->GetSymbolChild();
  if (auto *symbol = NodeCast<CSvgNodeSymbol>(node))
    return Read(symbol, offset, code, wholeText);
  if (auto *link = NodeCast<CSvgNodePgLink>(node))
    return Read(link, offset, code, wholeText);
  if (auto *pin = NodeCast<CSvgNodePgPin>(node))
    return Read(pin, offset, code, wholeText);
  if (auto *attribute = NodeCast<CSvgNodePgAttribute>(node))
    return Read(attribute, offset, code, wholeText);
  return CString();
}
