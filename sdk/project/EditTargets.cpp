// The closure of a selection's edit: link lines and glued instances carried with what moves.
#include "sdk/project/EditTargets.h"

#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>

namespace {

using NodeList = std::vector<CSvgNodeBase *>;

bool Has(const NodeList &list, const CSvgNodeBase *node) {
  return std::find(list.begin(), list.end(), node) != list.end();
}

bool IsType(const CSvgNodeBase *node, int code) {
  return node != nullptr && node->Get_pg_type() == code;
}

// The link of a polyline that draws one (its first child); null for any other node.
CSvgNodePgLink *LinkOf(CSvgNodeBase *node) {
  return IsType(node, DEF_NODE_POLYLINE) ? NodeCast<CSvgNodePgLink>(node->GetFirstChild())
                                         : nullptr;
}

// The symbol that an instance shows as its first child, when it has glued or linked parts.
CSvgNodeSymbol *LinkedSymbolOf(CSvgNodeBase *use) {
  CSvgNodeSymbol *symbol = NodeCast<CSvgNodeSymbol>(use->GetFirstChild());
  if (symbol == nullptr || (symbol->GetGlueList()->empty() && symbol->GetLinkList()->empty()))
    return nullptr;
  return symbol;
}

// Collects what an edit of the selection must carry with it: the link lines on an instance's
// pins and the instances glued to it or to a line, each once.
class EditTargets {
public:
  NodeList list;

  void AddSymbolClosure(CSvgNodeSymbol *symbol) {
    if (!Enter(symbol))
      return;
    for (CSvgNodePgLink *link : *symbol->GetLinkList())
      AddLinkLine(link);
    for (CSvgNodeUse *use : *symbol->GetGlueList())
      AddGlued(use);
    for (CSvgNodeBase *child = symbol->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      if (CSvgNodePgPin *pin = NodeCast<CSvgNodePgPin>(child))
        for (CSvgNodePgLink *link : *pin->GetLinkList())
          AddLinkLine(link);
  }

  void AddLineClosure(CSvgNodeBase *line) {
    CSvgNodePgLink *link = LinkOf(line);
    if (link == nullptr || !Enter(line))
      return;
    for (CSvgNodePgLink *other : *link->GetLinkList())
      if (other != nullptr && IsType(other->GetParent(), DEF_NODE_POLYLINE))
        Add(other->GetParent());
    for (CSvgNodeUse *use : *link->GetGlueList())
      AddGlued(use);
  }

  void Add(CSvgNodeBase *node) {
    if (node != nullptr && !Has(list, node))
      list.push_back(node);
  }

private:
  // A line on a symbol's pin: its polyline when it sits outside any symbol, with its closure.
  void AddLinkLine(CSvgNodePgLink *link) {
    CSvgNodeBase *line = link != nullptr ? link->GetParent() : nullptr;
    if (!IsType(line, DEF_NODE_POLYLINE) || line->GetParent() == nullptr ||
        IsType(line->GetParent(), DEF_NODE_SYMBOL))
      return;
    Add(line);
    AddLineClosure(line);
  }
  void AddGlued(CSvgNodeUse *use) {
    if (use == nullptr)
      return;
    Add(use);
    if (CSvgNodeSymbol *symbol = LinkedSymbolOf(use))
      AddSymbolClosure(symbol);
  }
  // Whether the closure of the node is entered for the first time.
  bool Enter(CSvgNodeBase *node) {
    if (Has(m_entered, node))
      return false;
    m_entered.push_back(node);
    return true;
  }
  NodeList m_entered;
};

} // namespace

NodeList CollectEditTargets(const NodeList &selection) {
  EditTargets targets;
  for (CSvgNodeBase *node : selection) {
    if (node == nullptr)
      continue;
    if (auto *use = NodeCast<CSvgNodeUse>(node);
        use != nullptr && CString(use->Get_type()) != u"hmi" && use->GetTargetSymbol() != nullptr) {
      if (CSvgNodeSymbol *symbol = NodeCast<CSvgNodeSymbol>(use->GetFirstChild()))
        targets.AddSymbolClosure(symbol);
    } else if (LinkOf(node) != nullptr) {
      targets.AddLineClosure(node);
    }
    targets.Add(node);
  }
  return targets.list;
}
