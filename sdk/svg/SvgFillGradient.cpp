#include "sdk/svg/SvgFillGradient.h"

#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// References followed from one gradient at most; a longer chain is cut there.
constexpr int kMaxReferenceDepth = 32;

// The gradient id of a fill value: the text after its first "#" (the whole value without one),
// without the ")" at its end.
CString GradientId(const CString &value) {
  const int hash = value.Find(u'#');
  CString id = hash >= 0 ? value.Mid(hash + 1) : value;
  id.TrimRight(u')');
  return id;
}

// The id of a paint "url(#id)" as SVG reads it, a fallback after the ")" left out.
CString SvgPaintId(const CString &value) {
  const int hash = value.Find(u'#');
  if (hash < 0)
    return {};
  const int close = value.Find(u')', hash);
  CString id = close < 0 ? value.Mid(hash + 1) : value.Mid(hash + 1, close - hash - 1);
  id.Trim();
  return id;
}

void ReportMissingGradient(CSvgHandler &page, CSvgNodeGbase &shape, const CString &id) {
  CString message;
  message.Format(u"error : Could not find Gradient Node.(%s)", id.GetString());
  CString object;
  object.Format(u"#%s", shape.Get_id());
  ReportToProject(&page, message, object);
}

// The first gradient of that id in document order below node; null when none.
CSvgNodeGradient *FindGradient(CSvgNodeBase *node, const CString &id) {
  for (CSvgNodeBase *child = node != nullptr ? node->GetFirstChild() : nullptr; child;
       child = child->GetNextSibling()) {
    if (CSvgNodeGradient::IsNodeCode(child->Get_pg_type()) && id == child->Get_id())
      return NodeAs<CSvgNodeGradient>(child);
    if (CSvgNodeGradient *found = FindGradient(child, id))
      return found;
  }
  return nullptr;
}

// The first pattern element of that id in document order below node; null when none.
CSvgNodeBase *FindPattern(CSvgNodeBase *node, const CString &id) {
  for (CSvgNodeBase *child = node != nullptr ? node->GetFirstChild() : nullptr; child;
       child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_UNKNOWN && id == child->Get_id() &&
        std::u16string_view(child->Get_pg_nodename()) == u"pattern")
      return child;
    if (CSvgNodeBase *found = FindPattern(child, id))
      return found;
  }
  return nullptr;
}

bool HasStops(CSvgNodeBase *gradient) {
  for (CSvgNodeBase *child = gradient->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_STOP)
      return true;
  return false;
}

// Appends copies of the stops of source to copy.
void CopyStops(CSvgNodeGradient &copy, CSvgNodeGradient &source) {
  int count = 0;
  for (CSvgNodeBase *child = source.GetFirstChild(); child; child = child->GetNextSibling())
    if (auto *stop = NodeCast<CSvgNodeStop>(child)) {
      auto *stopCopy = new CSvgNodeStop;
      stopCopy->Clone(stop);
      stopCopy->SetSvgHandler(stop->GetSvgHandler());
      copy.AppendChild(stopCopy);
      ++count;
    }
  copy.SetGradientStopCount(count);
}

// A detached copy of the gradient of that id with what it leaves out taken along its chain of
// references: attributes it does not give, and the stops of the first that has any.
CSvgNodeGradient *ResolvedCopy(CSvgHandler &page, const CString &id) {
  CSvgNodeGradient *gradient = FindGradient(page.GetRootObject(), id);
  if (gradient == nullptr)
    return nullptr;
  auto *copy =
      NodeAs<CSvgNodeGradient>(page.CopyGroupObject(gradient, nullptr, false, true, false));
  if (copy == nullptr)
    return nullptr;
  bool stops = HasStops(copy);
  std::unordered_set<CSvgNodeGradient *> seen{gradient};
  for (int depth = 0; depth < kMaxReferenceDepth; ++depth) {
    const CString next = gradient->SvgAttributes().ReferencedId();
    gradient = next.IsEmpty() ? nullptr : FindGradient(page.GetRootObject(), next);
    if (gradient == nullptr || !seen.insert(gradient).second)
      break;
    copy->SvgAttributes().InheritFrom(gradient->SvgAttributes(),
                                      gradient->Get_pg_type() == copy->Get_pg_type());
    if (!stops && HasStops(gradient)) {
      CopyStops(*copy, *gradient);
      stops = true;
    }
  }
  return copy;
}

// Gives the node of a page drawn by SVG's rules the gradient of that id for its fill or
// stroke, or the pattern; without either that paint draws nothing, as SVG draws a paint whose
// reference leads nowhere, unless it has a fallback colour, which the node holds already.
void ApplySvgGradient(CSvgHandler &page, CSvgNodeGbase &node, const CString &id, bool stroke,
                      bool fallback = false) {
  CSvgNodeGradient *copy = ResolvedCopy(page, id);
  // A pattern paints through the engine, which draws its tile from the tree.
  const bool pattern = copy == nullptr && FindPattern(page.GetRootObject(), id) != nullptr;
  const bool missing = copy == nullptr && !pattern;
  if (missing && !fallback)
    ReportMissingGradient(page, node, id);
  if (stroke) {
    node.SetStrokeGradientNode(copy);
    node.SetStrokePatternId(pattern ? id : CString());
  } else {
    node.SetGradientNode(copy);
    node.SetFillPatternId(pattern ? id : CString());
  }
  if (missing && !fallback)
    node.SetAttribute(stroke ? u"stroke-opacity" : u"fill-opacity", u"0");
}

// The colour a paint "url(#id) colour" gives after its reference; empty for none or "none".
CString FallbackColour(const CString &value) {
  const int close = value.Find(u')');
  if (close < 0)
    return {};
  CString colour = value.Mid(close + 1);
  colour.Trim();
  return colour == u"none" ? CString() : colour;
}

void ApplySvgGradientUrl(CSvgNodeGbase &node, const CString &value, bool stroke) {
  CSvgHandler *handler = node.GetSvgHandler();
  if (handler == nullptr)
    return;
  const CString fallback = FallbackColour(value);
  if (!fallback.IsEmpty())
    node.SetAttribute(stroke ? u"stroke" : u"fill", fallback);
  if (handler->GetLoadingStatus())
    handler->NoteGradientPaint(&node, SvgPaintId(value), stroke, !fallback.IsEmpty());
  else
    ApplySvgGradient(*handler, node, SvgPaintId(value), stroke, !fallback.IsEmpty());
}

// Every node of the subtree, root first.
template <typename Visit> void VisitTree(CSvgNodeBase *node, const Visit &visit) {
  if (node == nullptr)
    return;
  visit(node);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    VisitTree(child, visit);
}

} // namespace

void ApplyFillGradientUrl(CSvgNodeGbase &shape, const CString &value) {
  CSvgHandler *handler = shape.GetSvgHandler();
  if (handler == nullptr)
    return;
  if (CSvgNodeSvg::PageDrawsBySvgRules(shape)) {
    ApplySvgGradientUrl(shape, value, false);
    return;
  }
  const CString id = GradientId(value);
  if (CSvgNodeGradient *gradient = handler->GetGradientNode(&shape, id)) {
    shape.SetGradientNode(
        NodeAs<CSvgNodeGradient>(handler->CopyGroupObject(gradient, nullptr, false, true, false)));
    return;
  }
  ReportMissingGradient(*handler, shape, id);
  shape.SetGradientNode(nullptr);
}

void ApplyStrokeGradientUrl(CSvgNodeGbase &node, const CString &value) {
  ApplySvgGradientUrl(node, value, true);
}

void ResolveGradientPaints(CSvgHandler &page) {
  // The notes are matched against the nodes in the tree, so a noted node that is gone by now
  // is never reached. A later note of the same paint stands over an earlier one.
  using Note = CSvgHandler::GradientPaintNote;
  std::unordered_map<CSvgNodeBase *, std::pair<std::optional<Note>, std::optional<Note>>> noted;
  for (const Note &note : page.TakeGradientPaints())
    (note.stroke ? noted[note.shape].second : noted[note.shape].first) = note;
  if (noted.empty())
    return;
  VisitTree(page.GetRootObject(), [&](CSvgNodeBase *node) {
    const auto found = noted.find(node);
    auto *shape = found != noted.end() ? NodeCast<CSvgNodeGbase>(node) : nullptr;
    if (shape == nullptr)
      return;
    if (const std::optional<Note> &fill = found->second.first)
      ApplySvgGradient(page, *shape, fill->id, false, fill->fallback);
    if (const std::optional<Note> &stroke = found->second.second)
      ApplySvgGradient(page, *shape, stroke->id, true, stroke->fallback);
  });
}

CSvgNodeGradient *TreeFillGradient(CSvgNodeGbase &node) {
  CSvgNodeGradient *own = node.GetGradientNode();
  CSvgHandler *page = node.GetSvgHandler();
  if (own == nullptr || page == nullptr || !CSvgNodeSvg::PageDrawsBySvgRules(node))
    return nullptr;
  return FindGradient(page->GetRootObject(), own->Get_id());
}

CSvgNodeGradient *TreeFillGradientStops(CSvgNodeGbase &node) {
  CSvgNodeGradient *gradient = TreeFillGradient(node);
  CSvgHandler *page = node.GetSvgHandler();
  // The same chain ResolvedCopy walks.
  std::unordered_set<CSvgNodeGradient *> seen;
  for (int depth = 0; gradient != nullptr && depth <= kMaxReferenceDepth; ++depth) {
    if (HasStops(gradient))
      return gradient;
    if (!seen.insert(gradient).second)
      break;
    const CString next = gradient->SvgAttributes().ReferencedId();
    gradient = next.IsEmpty() ? nullptr : FindGradient(page->GetRootObject(), next);
  }
  return nullptr;
}

void RefreshGradientPaints(CSvgHandler &page) {
  CSvgNodeBase *root = page.GetRootObject();
  const auto inTree = [&](CSvgNodeGradient *gradient) {
    return gradient != nullptr && FindGradient(root, gradient->Get_id()) != nullptr;
  };
  VisitTree(root, [&](CSvgNodeBase *node) {
    auto *shape = NodeCast<CSvgNodeGbase>(node);
    if (shape == nullptr)
      return;
    // The ids are copied: resolving again destroys the gradient that holds them.
    if (CSvgNodeGradient *fill = shape->GetGradientNode(); inTree(fill))
      ApplySvgGradient(page, *shape, CString(fill->Get_id()), false);
    if (CSvgNodeGradient *stroke = shape->GetStrokeGradientNode(); inTree(stroke))
      ApplySvgGradient(page, *shape, CString(stroke->Get_id()), true);
  });
}
