#include "sdk/svg/SvgCopyBuffer.h"
#include "sdk/svg/SvgNodeCast.h"

#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

// Drops what ties a copy to the page it was taken from: its page document and the borrowed
// pointers into that page's tree. The texts naming those targets stay for re-binding. A
// symbol of a library page stays the target of a use: libraries live as long as the project.
void DetachFromPage(CSvgNodeBase *node) {
  CSvgHandler *page = node->GetSvgHandler();
  node->SetSvgHandler(nullptr);
  if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(node))
    for (CSvgNodeGradient *gradient :
         {graphic->GetGradientNode(), graphic->GetStrokeGradientNode()})
      if (gradient != nullptr)
        DetachFromPage(gradient);
  switch (node->Get_pg_type()) {
  case DEF_NODE_USE: {
    auto *use = NodeAs<CSvgNodeUse>(node);
    use->GetToId(); // keeps the glue target's id as the to-id text
    use->SetToUse(nullptr);
    use->SetToLink(nullptr);
    CSvgNodeSymbol *target = use->GetTargetSymbol();
    if (target != nullptr && (page == nullptr || target->GetSvgHandler() == page))
      use->SetTargetSymbol(nullptr);
    break;
  }
  case DEF_NODE_PG_LINK: {
    auto *link = NodeAs<CSvgNodePgLink>(node);
    link->SetFromQmrObject(nullptr);
    link->SetToQmrObject(nullptr);
    break;
  }
  default:
    break;
  }
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    DetachFromPage(child);
}

// Children before their parent, each unlinked first, so no node deletes what it once held.
void DestroySubtree(CSvgNodeBase *node) {
  CSvgNodeBase *child = node->GetFirstChild();
  node->SetFirstChild(nullptr);
  while (child != nullptr) {
    CSvgNodeBase *next = child->GetNextSibling();
    DestroySubtree(child);
    child = next;
  }
  delete node;
}

} // namespace

CSvgCopyBuffer::~CSvgCopyBuffer() {
  for (CSvgNodeBase *node : m_nodes)
    DestroySubtree(node);
}

void CSvgCopyBuffer::Add(CSvgNodeBase *copy) {
  if (copy == nullptr)
    return;
  DetachFromPage(copy);
  m_nodes.push_back(copy);
}
