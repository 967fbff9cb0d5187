/*
 * Gathers the masks, patterns and markers of a tree, indexes them by element name and id, and
 * follows the references of each to see whether they lead back to it. ReportReferenceLoops builds
 * the graph once per call and sends the project a message for each element found in a loop. The
 * graph holds plain pointers into the tree, so the tree must outlive it and keep its shape
 * meanwhile.
 */
#include "sdk/svg/SvgReferenceLoops.h"

#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::u16string_view kReferring[] = {u"mask", u"pattern", u"marker"};

// The type is tested first: a node with a type of its own is refused whatever its name, and the
// name decides among the unknown ones.
bool IsReferring(CSvgNodeBase *node) {
  if (node->Get_pg_type() != DEF_NODE_UNKNOWN)
    return false;
  const std::u16string_view name = node->Get_pg_nodename();
  for (std::u16string_view referring : kReferring)
    if (name == referring)
      return true;
  return false;
}

// The id of "url(#id)"; empty for any other text.
CString UrlId(const CString &value) {
  const std::u16string_view text = value.View();
  const std::size_t hash = text.find(u"url(#");
  const std::size_t close = text.find(u')');
  if (hash == std::u16string_view::npos || close == std::u16string_view::npos || close < hash)
    return {};
  // The marker "url(#" is 5 characters long: in "url(#m1)" hash is 0 and close is 7, so 2
  // characters from position 5 give "m1".
  CString id(std::u16string(text.substr(hash + 5, close - hash - 5)).c_str());
  id.Trim();
  return id;
}

using Key = std::pair<std::u16string, std::u16string>; // element name, id

class ReferenceGraph {
public:
  explicit ReferenceGraph(CSvgNodeBase *root) { Gather(root); }

  const std::vector<CSvgNodeBase *> &Elements() const { return m_elements; }

  // Whether the element is reached again from what it refers to.
  bool RefersToItself(CSvgNodeBase *element) const {
    // The walk starts from what the element refers to, not from the element itself, which would
    // match at once.
    std::vector<CSvgNodeBase *> seen, stack = References(element);
    while (!stack.empty()) {
      CSvgNodeBase *next = stack.back();
      stack.pop_back();
      if (next == element)
        return true;
      // Ends the walk in a loop that leaves the element out. With a to b, b to c and c to b, the
      // walk from a meets b twice and answers false; b and c each answer true.
      if (std::find(seen.begin(), seen.end(), next) != seen.end())
        continue;
      seen.push_back(next);
      for (CSvgNodeBase *further : References(next))
        stack.push_back(further);
    }
    return false;
  }

private:
  void Gather(CSvgNodeBase *node) {
    for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (IsReferring(child)) {
        m_elements.push_back(child);
        // The first element in document order keeps a name and id used twice, while m_elements
        // holds both. With the name in the key, a mask and a pattern may share an id.
        m_byId.try_emplace(
            {std::u16string(child->Get_pg_nodename()), std::u16string(child->Get_id())}, child);
      }
      Gather(child);
    }
  }

  CSvgNodeBase *Find(std::u16string_view element, const CString &id) const {
    // Elements without an id are indexed under the empty text, so an empty reference has to be
    // stopped here or it would find one of them.
    if (id.IsEmpty())
      return nullptr;
    const auto found = m_byId.find({std::u16string(element), std::u16string(id.View())});
    return found != m_byId.end() ? found->second : nullptr;
  }

  // Collects the references made at any depth below the node, but not those on the node itself: a
  // mask attribute on the element under test is no part of its content.
  void AddContent(CSvgNodeBase *node, std::vector<CSvgNodeBase *> &out) const {
    for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (auto *shape = NodeCast<CSvgNodeGbase>(child)) {
        for (const CString *id : {&shape->GetFillPatternId(), &shape->GetStrokePatternId()})
          if (CSvgNodeBase *pattern = Find(u"pattern", *id))
            out.push_back(pattern);
      }
      if (const CString *mask = child->FindKeptAttribute(u"mask"))
        if (CSvgNodeBase *found = Find(u"mask", UrlId(*mask)))
          out.push_back(found);
      for (std::u16string_view name : {u"marker-start", u"marker-mid", u"marker-end"})
        if (const CString *marker = child->FindKeptAttribute(name))
          if (CSvgNodeBase *found = Find(u"marker", UrlId(*marker)))
            out.push_back(found);
      AddContent(child, out);
    }
  }

  std::vector<CSvgNodeBase *> References(CSvgNodeBase *element) const {
    std::vector<CSvgNodeBase *> out;
    AddContent(element, out);
    // The href chain counts for patterns alone. A plain href takes precedence: xlink:href is
    // looked up when href is absent, not when href leads nowhere.
    if (std::u16string_view(element->Get_pg_nodename()) == u"pattern") {
      const CString *href = element->FindKeptAttribute(u"href");
      if (href == nullptr)
        href = element->FindKeptAttribute(u"xlink:href");
      if (href != nullptr && href->View().starts_with(u"#"))
        if (CSvgNodeBase *found = Find(u"pattern", href->Mid(1)))
          out.push_back(found);
    }
    return out;
  }

  std::vector<CSvgNodeBase *> m_elements;
  std::map<Key, CSvgNodeBase *> m_byId;
};

} // namespace

void ReportReferenceLoops(CSvgHandler &page) {
  CSvgNodeBase *root = page.GetRootObject();
  const auto *svg = NodeCast<CSvgNodeSvg>(root);
  if (svg == nullptr || !svg->Get_svg_rules())
    return;
  const ReferenceGraph graph(root);
  // Every member of a loop gets its own message: two masks that use each other give two.
  for (CSvgNodeBase *element : graph.Elements())
    if (graph.RefersToItself(element)) {
      CString message;
      message.Format(u"error : page(%s), object(%s) -- The %s refers to itself through its "
                     u"content or its href; the reference is not followed.",
                     CString(page.GetPageName()), CString(element->Get_id()),
                     CString(element->Get_pg_nodename()));
      ReportToProject(&page, message);
    }
}
