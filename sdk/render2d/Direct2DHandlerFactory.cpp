// The render-object factory: one render object per drawable node, by the node's type code.
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrEllipse.h"
#include "sdk/render2d/QmrImage.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/render2d/QmrPath.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/QmrRect.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/render2d/QmrTrend.h"
#include "sdk/render2d/QmrTrendContour.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

// Null for a node kind without a render object (yet): such a node stays undrawn, its
// children are still drawn.
std::unique_ptr<CQmrObject> MakeRenderObject(CSvgNodeBase *node, CDirect2DHandler *engine) {
  switch (node->Get_pg_type()) {
  case DEF_NODE_G:
    return std::make_unique<CQmrObject>(node, engine);
  case DEF_NODE_LINE:
    return std::make_unique<CQmrLine>(node, engine);
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    return std::make_unique<CQmrEllipse>(node, engine);
  case DEF_NODE_IMAGE:
    return std::make_unique<CQmrImage>(node, engine);
  case DEF_NODE_USE: {
    const auto *use = NodeCast<CSvgNodeUse>(node);
    if (use != nullptr && use->GetSymbolChild() != nullptr)
      return std::make_unique<CQmrObject>(node, engine);
    // Without its symbol an instance shows the missing-symbol text; in a drawing by SVG's rules
    // a use whose element is missing or refused draws nothing.
    if (CSvgNodeSvg::PageDrawsBySvgRules(*node))
      return std::make_unique<CQmrObject>(node, engine);
    return std::make_unique<CQmrText>(node, engine);
  }
  case DEF_NODE_POLYLINE:
  case DEF_NODE_POLYGON:
    return std::make_unique<CQmrPolygon>(static_cast<CSvgNodePoly *>(node), engine);
  case DEF_NODE_RECT:
  case DEF_NODE_POLYRECT:
    return std::make_unique<CQmrRect>(static_cast<CSvgNodeRect *>(node), engine);
  case DEF_NODE_TEXT:
  case DEF_NODE_PG_EDITBOX:
    return std::make_unique<CQmrText>(node, engine);
  case DEF_NODE_PATH:
    return std::make_unique<CQmrPath>(static_cast<CSvgNodePath *>(node), engine);
  case DEF_NODE_PG_TREND:
    return std::make_unique<CQmrTrend>(node, engine);
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2:
    return std::make_unique<CQmrTrendContour>(node, engine);
  default:
    return nullptr;
  }
}

} // namespace

bool CDirect2DHandler::CreateRenderObject(CSvgNodeBase *node) {
  if (node == nullptr)
    return false;
  std::unique_ptr<CQmrObject> object = MakeRenderObject(node, this);
  if (object == nullptr || !object->SyncFromNode())
    return false;
  AddRenderObject(node, std::move(object));
  return true;
}
