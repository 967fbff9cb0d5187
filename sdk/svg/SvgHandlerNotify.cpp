// Delete notifications: when an object, a slave device or a variable goes away, the texts and
// pointers that other nodes of the page, and of the other open pages of the project, hold to
// it are cleared, so that nothing names or reads what is gone.
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/StructItem.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/svg/SvgPictureValues.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The value memory of a pin or variable that it owns, as a byte range; empty otherwise. The
// owner is the index of the page it belongs to when several pages go at once.
struct ByteRange {
  const unsigned char *begin = nullptr;
  const unsigned char *end = nullptr;
  int owner = 0;
};

ByteRange RangeOf(const void *memory, int size) {
  if (memory == nullptr || size <= 0)
    return {};
  const auto *begin = static_cast<const unsigned char *>(memory);
  return {begin, begin + size};
}

// What a subtree that is about to go holds: its nodes and the value memory they own, the
// ranges sorted by address (they never overlap) once collected. When several pages go at
// once, each node and range has the index of its page, and a walk of one of those pages sets
// except to that index: what the page holds of itself goes with it and is left alone.
struct GoneSubtree {
  struct Node {
    const CSvgNodeBase *node;
    int owner;
  };
  // Sorted by address once collected, when anything can point into the subtree.
  std::vector<Node> nodes;
  std::vector<ByteRange> memory;
  bool hasSymbol = false;
  int except = -1;

  bool Holds(const CSvgNodeBase *node) const {
    if (node == nullptr)
      return false;
    const auto at = std::lower_bound(nodes.begin(), nodes.end(), node, [](const Node &n, auto *p) {
      return std::less<const CSvgNodeBase *>()(n.node, p);
    });
    return at != nodes.end() && at->node == node && at->owner != except;
  }
  bool HoldsMemory(const void *address) const {
    if (address == nullptr)
      return false;
    const auto *byte = static_cast<const unsigned char *>(address);
    const auto after = std::upper_bound(
        memory.begin(), memory.end(), byte,
        [](const unsigned char *at, const ByteRange &range) { return at < range.begin; });
    return after != memory.begin() && byte < std::prev(after)->end &&
           std::prev(after)->owner != except;
  }
  // Nothing anywhere can point into a subtree without symbols or value memory.
  bool CanBeReferenced() const { return hasSymbol || !memory.empty(); }
  // Sorts what was collected for the look-ups.
  void Sort() {
    std::sort(memory.begin(), memory.end(),
              [](const ByteRange &a, const ByteRange &b) { return a.begin < b.begin; });
    // A whole page going is a large subtree that usually nothing can point into.
    if (CanBeReferenced())
      std::sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) {
        return std::less<const CSvgNodeBase *>()(a.node, b.node);
      });
  }
};

void CollectNodes(CSvgNodeBase *node, GoneSubtree &gone, int owner) {
  gone.nodes.push_back({node, owner});
  ByteRange range;
  switch (node->Get_pg_type()) {
  case DEF_NODE_PG_ATTRIBUTE: {
    auto *attribute = NodeAs<CSvgNodePgAttribute>(node);
    range = RangeOf(attribute->GetValuePointer(), attribute->GetAllocSize());
    break;
  }
  case DEF_NODE_PG_PIN: {
    auto *pin = NodeAs<CSvgNodePgPin>(node);
    if (!pin->GetInterface())
      range = RangeOf(pin->GetValuePointer(), pin->GetAllocSize());
    break;
  }
  case DEF_NODE_SYMBOL: {
    auto *symbol = NodeAs<CSvgNodeSymbol>(node);
    gone.hasSymbol = true;
    // An interface instance borrows its value from another instance, which stays.
    if (symbol->GetStructItem() != nullptr && !symbol->GetInterface())
      range = RangeOf(symbol->GetStructPointer(), symbol->GetStructItem()->size);
    break;
  }
  default:
    break;
  }
  if (range.begin != nullptr) {
    range.owner = owner;
    gone.memory.push_back(range);
  }
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    CollectNodes(child, gone, owner);
}

GoneSubtree CollectSubtree(CSvgNodeBase *node) {
  GoneSubtree gone;
  CollectNodes(node, gone, 0);
  gone.Sort();
  return gone;
}

// A pin working on memory it does not own stops pointing at it, and so do the link ends that
// copied its address. With keepDevice a device pin stays the device's, to bind again.
void ReleasePinMemory(CSvgNodePgPin *pin, bool keepDevice = false) {
  pin->SetInterface(pin->GetVariableType(), nullptr, 0,
                    keepDevice ? pin->GetSlaveDevice() : nullptr);
  for (CSvgNodePgLink *link : *pin->GetLinkList()) {
    if (link->GetFromPin() == pin)
      link->SetFromPin(pin);
    if (link->GetToPin() == pin)
      link->SetToPin(pin);
  }
}

// Clears what one node holds of the gone subtree; true when it lost a value binding that its
// variable text can make again.
bool ReleaseNode(CSvgNodeBase *node, const GoneSubtree &gone) {
  switch (node->Get_pg_type()) {
  case DEF_NODE_USE: {
    auto *use = NodeAs<CSvgNodeUse>(node);
    if (gone.Holds(use->GetTargetSymbol()))
      use->SetTargetSymbol(nullptr);
    return false;
  }
  case DEF_NODE_PG_SET_ATTRIBUTE: {
    auto *set = NodeAs<CSvgNodePgSetAttribute>(node);
    bool released = false;
    if (gone.Holds(set->GetConnectChildAttribute())) {
      set->SetConnectChildAttribute(nullptr);
      released = true;
    }
    for (int i = 0; InterfaceVariable *pair = set->GetInterfaceStruct(i); ++i)
      if (gone.HoldsMemory(pair->variable.pValue)) {
        pair->variable = InterfaceReference();
        released = true;
      }
    return released;
  }
  case DEF_NODE_PG_TRENDSERIES: {
    auto *series = NodeAs<CSvgNodePgTrendSeries>(node);
    if (!gone.HoldsMemory(series->GetBoundVariable().pValue))
      return false;
    VariableStruct *var = series->GetVariableStruct();
    var->pValue = nullptr;
    var->type = -1;
    return true;
  }
  case DEF_NODE_TEXT: {
    auto *text = NodeCast<CSvgNodeText>(node);
    if (text == nullptr || !gone.HoldsMemory(text->GetBoundVariable().pValue))
      return false;
    text->Get_variable_struct()->pValue = nullptr;
    text->Get_variable_struct()->type = -1;
    return true;
  }
  case DEF_NODE_PG_EDITBOX: {
    auto *box = NodeCast<CSvgNodePgEditBox>(node);
    if (box == nullptr || !gone.HoldsMemory(box->GetBoundVariable().pValue))
      return false;
    box->Unbind();
    return true;
  }
  case DEF_NODE_PG_PIN: {
    auto *pin = NodeAs<CSvgNodePgPin>(node);
    if (!pin->GetInterface() || !gone.HoldsMemory(pin->GetValuePointer()))
      return false;
    // A pin on a device tag keeps its device and binds again to the tag of its name.
    const bool onDevice = pin->GetSlaveDevice() != nullptr;
    ReleasePinMemory(pin, onDevice);
    return onDevice;
  }
  case DEF_NODE_SYMBOL: {
    // An interface instance whose source instance goes keeps interface mode without a value.
    auto *symbol = NodeAs<CSvgNodeSymbol>(node);
    if (symbol->GetInterface() && gone.HoldsMemory(symbol->GetStructPointer()))
      symbol->UpdateInterface(true);
    return false;
  }
  case DEF_NODE_PG_LINK: {
    auto *link = NodeAs<CSvgNodePgLink>(node);
    // An end without its address binds again by itself at the next transfer; the address
    // handed to task modules through the link's value goes with it.
    if (gone.HoldsMemory(link->GetFromAddress())) {
      link->SetFromPin(link->GetFromPin());
      link->SetFromQmrParam(nullptr, link->GetFromType());
    }
    if (gone.HoldsMemory(link->GetToAddress())) {
      link->SetToPin(link->GetToPin());
      link->SetToQmrParam(nullptr, link->GetToType());
    }
    return false;
  }
  default:
    return false;
  }
}

void ReleaseTree(CSvgNodeBase *node, const GoneSubtree &gone, std::vector<CSvgNodeBase *> &out) {
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (gone.Holds(child))
      continue;
    if (ReleaseNode(child, gone))
      out.push_back(child);
    ReleaseTree(child, gone, out);
  }
}

// Clears what the page under root and its picture values hold of the gone subtree; the nodes
// whose binding went are appended to out. The values are the page's picture value list.
void ReleasePage(CSvgNodeBase *root, CSvgPictureValues &values, const GoneSubtree &gone,
                 std::vector<CSvgNodeBase *> &out) {
  if (root == nullptr)
    return;
  if (!gone.Holds(root))
    ReleaseTree(root, gone, out);
  values.ForgetMemory([&](const void *memory) { return gone.HoldsMemory(memory); });
}

// The name under which clearing reaches the whole argument. A name with the argument's own
// dimensions would address one element past its end, so an array argument is emptied element
// by element and applied through its first element.
CString ClearingName(CSvgNodePgSetAttribute *set) {
  const CString variable = set->Get_variable();
  if (set->GetArraySize() < 2)
    return variable;
  for (int i = 0; i < set->GetArraySize(); ++i)
    set->Set_valueByIndex(i, CString());
  const std::u16string_view text = variable.View();
  const size_t bracket = text.find(u'[');
  CString name(text.data(),
               static_cast<int>(bracket == std::u16string_view::npos ? text.size() : bracket));
  for (char16_t c : text.substr(bracket == std::u16string_view::npos ? text.size() : bracket))
    if (c == u'[')
      name += u"[0]";
  return name;
}

// The argument values of the use that name key are cleared through the page, each reported
// with the format's texts (key, use id, variable).
void ClearArgumentsNaming(CSvgHandler &page, CSvgNodeUse *use, const CString &key,
                          const char16_t *format) {
  for (CSvgNodeBase *child = use->GetFirstChild(); child != nullptr;) {
    // Clearing may remove the set-attribute when the symbol no longer has the parameter.
    CSvgNodeBase *next = child->GetNextSibling();
    if (child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE) {
      auto *set = NodeAs<CSvgNodePgSetAttribute>(child);
      if (CSvgHandler::GetReferenceKey(set->Get_value()) == key) {
        const CString variable = set->Get_variable();
        page.SetUseInterface(use, ClearingName(set), u"");
        CString message;
        message.Format(format, key, CString(use->Get_id()), variable);
        ReportToProject(&page, message);
      }
    }
    child = next;
  }
}

// A script whose text mentions key anywhere is compiled again under its object name.
void RecompileScriptNaming(CSvgHandler &page, CSvgNodeCdata *cdata, const CString &key,
                           const char16_t *format) {
  const std::u16string_view text(cdata->GetScriptText());
  if (text.find(key.View()) == std::u16string_view::npos)
    return;
  const CString object = page.GetObjectName(cdata);
  page.RegisterScriptByName(cdata, object);
  CString message;
  message.Format(format, key, object);
  ReportToProject(&page, message);
}

CString WithoutLeadingHashes(const CString &text) {
  const std::u16string_view view = text.View();
  const size_t first = view.find_first_not_of(u'#');
  return first == std::u16string_view::npos ? CString() : text.Mid(static_cast<int>(first));
}

// The pins of the use's instance that work on the device's memory let go of it.
void ReleaseDevicePins(CSvgNodeUse *use, const CString &key) {
  CSvgNodeSymbol *symbol = use->GetSymbolChild();
  if (symbol == nullptr)
    return;
  for (CSvgNodeBase *child = symbol->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_PIN) {
      auto *pin = NodeAs<CSvgNodePgPin>(child);
      if (pin->GetInterface() && pin->GetSlaveDeviceKey() == key)
        ReleasePinMemory(pin);
    }
}

constexpr const char16_t *kObjectArgument =
    u"warning : Object deleted or modified id (%s), So use object(%s) SetAttribute varialbe(%s) "
    u"object interface property set to null.";
constexpr const char16_t *kObjectScript =
    u"warning : Object  deleted (%s), Relative object(%s) recompiled.";
constexpr const char16_t *kDeviceInterface =
    u"warning : Device key deleted (%s), So use(%s) object interface id set to null.";
constexpr const char16_t *kDeviceArgument =
    u"warning : Device key deleted (%s), So use object(%s) SetAttribute varialbe(%s) object "
    u"interface property set to null.";
constexpr const char16_t *kDevicePin =
    u"warning : Device key deleted (%s), So pin(%s) object interface property set to null.";
constexpr const char16_t *kDeviceScript =
    u"warning : Device key deleted (%s), Relative object(%s) recompiled.";
constexpr const char16_t *kTagScript =
    u"warning : Tag deleted or modified (%s), Relative object(%s) recompiled.";

} // namespace

CString CSvgHandler::GetReferenceKey(const CString &value) {
  // An array value keeps its leading empty elements; the key is that of the first element
  // given, as when values were joined without them.
  const std::u16string_view given = value.View();
  const size_t start = std::min(given.find_first_not_of(u','), given.size());
  const CString trimmed = WithoutLeadingHashes(value.Mid(static_cast<int>(start)));
  std::u16string_view text = trimmed.View();
  const size_t last = text.find_last_not_of(u';');
  text = last == std::u16string_view::npos ? std::u16string_view() : text.substr(0, last + 1);
  const size_t dot = text.find(u'.');
  if (dot != std::u16string_view::npos && dot > 0)
    text = text.substr(0, dot);
  return CString(text.data(), static_cast<int>(text.size()));
}

void CSvgHandler::NotifyDeleteObject(CSvgNodeBase *node, CString id) {
  // An empty id names nothing; matching it would clear every empty argument value.
  if (node == nullptr || id.IsEmpty())
    return;
  for (CSvgNodeBase *child = FirstEventChild(node); child; child = child->GetNextSibling()) {
    const int type = child->Get_pg_type();
    if (type == DEF_NODE_USE) {
      ClearArgumentsNaming(*this, NodeAs<CSvgNodeUse>(child), id, kObjectArgument);
      continue;
    }
    if (type == DEF_NODE_CDATA)
      RecompileScriptNaming(*this, NodeAs<CSvgNodeCdata>(child), id, kObjectScript);
    NotifyDeleteObject(child, id);
  }
}

void CSvgHandler::NotifyDeleteSlaveDevice(CSvgNodeBase *node, const CString &key) {
  if (node == nullptr || key.IsEmpty())
    return;
  for (CSvgNodeBase *child = FirstEventChild(node); child; child = child->GetNextSibling()) {
    switch (child->Get_pg_type()) {
    case DEF_NODE_USE: {
      auto *use = NodeAs<CSvgNodeUse>(child);
      if (use->Get_interface() && WithoutLeadingHashes(use->Get_interface_id()) == key) {
        use->SetAttribute(u"interface-id", u"");
        ReleaseDevicePins(use, key);
        CString message;
        message.Format(kDeviceInterface, key, CString(use->Get_id()));
        ReportToProject(this, message);
      }
      ClearArgumentsNaming(*this, use, key, kDeviceArgument);
      continue;
    }
    case DEF_NODE_PG_PIN: {
      auto *pin = NodeAs<CSvgNodePgPin>(child);
      if (pin->GetSlaveDeviceKey() == key) {
        CString message;
        message.Format(kDevicePin, key, CString(pin->Get_variable()));
        ReportToProject(this, message);
        ReleasePinMemory(pin);
      }
      break;
    }
    case DEF_NODE_CDATA:
      RecompileScriptNaming(*this, NodeAs<CSvgNodeCdata>(child), key, kDeviceScript);
      break;
    default:
      break;
    }
    NotifyDeleteSlaveDevice(child, key);
  }
}

std::vector<CSvgNodeBase *> CSvgHandler::ReleaseReferencesInto(CSvgNodeBase *node) {
  std::vector<CSvgNodeBase *> released;
  if (node == nullptr || m_pRootObject == nullptr)
    return released;
  const GoneSubtree gone = CollectSubtree(node);
  if (gone.CanBeReferenced())
    ReleasePage(m_pRootObject, m_pictureValues, gone, released);
  return released;
}

std::vector<CSvgNodeBase *> CSvgHandler::ReleaseReferencesIntoMemory(
    const std::vector<std::pair<const void *, std::size_t>> &ranges) {
  std::vector<CSvgNodeBase *> released;
  GoneSubtree gone;
  for (const auto &[begin, size] : ranges) {
    const ByteRange range = RangeOf(begin, static_cast<int>(size));
    if (range.begin != nullptr)
      gone.memory.push_back(range);
  }
  if (gone.memory.empty() || m_pRootObject == nullptr)
    return released;
  gone.Sort();
  ReleasePage(m_pRootObject, m_pictureValues, gone, released);
  return released;
}

void CSvgHandler::NotifyChangeTag(CSvgNodeBase *node, const CString &tagId) {
  if (node == nullptr || tagId.IsEmpty())
    return;
  for (CSvgNodeBase *child = FirstEventChild(node); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_CDATA)
      RecompileScriptNaming(*this, NodeAs<CSvgNodeCdata>(child), tagId, kTagScript);
    NotifyChangeTag(child, tagId);
  }
}

CSvgHandler::ReleasedReferences CSvgHandler::ReleaseProjectReferencesInto(CSvgNodeBase *node) {
  ReleasedReferences released;
  if (node == nullptr)
    return released;
  // Collected once for every page: a whole page going is a large subtree.
  const GoneSubtree gone = CollectSubtree(node);
  if (!gone.CanBeReferenced())
    return released;
  auto release = [&](CSvgHandler &page) {
    std::vector<CSvgNodeBase *> nodes;
    ReleasePage(page.m_pRootObject, page.m_pictureValues, gone, nodes);
    if (!nodes.empty())
      released.emplace_back(&page, std::move(nodes));
  };
  release(*this);
  if (m_pProject != nullptr)
    m_pProject->ForEachPage([&](CSvgHandler &page) {
      if (&page != this)
        release(page);
    });
  return released;
}

void CSvgHandler::ReleaseReferencesBetween(const std::vector<CSvgHandler *> &pages) {
  // Out of the project's list first: from here on no release visits them.
  for (CSvgHandler *page : pages)
    if (page->m_pProject != nullptr)
      page->m_pProject->UnregisterPage(page);
  GoneSubtree gone;
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->m_pRootObject != nullptr)
      CollectNodes(pages[i]->m_pRootObject, gone, static_cast<int>(i));
  gone.Sort();
  if (!gone.CanBeReferenced())
    return;
  std::vector<CSvgNodeBase *> unused;
  // Each going page lets go of the others, which may be freed before it.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    gone.except = static_cast<int>(i);
    ReleasePage(pages[i]->m_pRootObject, pages[i]->m_pictureValues, gone, unused);
  }
  gone.except = -1;
  // The pages that stay let go of all of them; without a project there are none.
  for (CSvgHandler *page : pages)
    if (page->m_pProject != nullptr) {
      page->m_pProject->ForEachPage([&](CSvgHandler &other) {
        ReleasePage(other.m_pRootObject, other.m_pictureValues, gone, unused);
      });
      break;
    }
}

void CSvgHandler::RebindProjectReferences(const ReleasedReferences &released) {
  if (released.empty())
    return;
  auto rebind = [&](CSvgHandler &page) {
    for (const auto &[held, nodes] : released)
      if (held == &page)
        page.RebindReferences(nodes);
  };
  rebind(*this);
  // A page closed since the release is no longer listed, and its nodes are not touched.
  if (m_pProject != nullptr)
    m_pProject->ForEachPage([&](CSvgHandler &page) {
      if (&page != this)
        rebind(page);
    });
}

void CSvgHandler::RebindReferences(const std::vector<CSvgNodeBase *> &nodes) {
  for (CSvgNodeBase *node : nodes) {
    switch (node->Get_pg_type()) {
    case DEF_NODE_PG_SET_ATTRIBUTE: {
      auto *set = NodeAs<CSvgNodePgSetAttribute>(node);
      CSvgNodePgAttribute *attribute = GetChildAttributeBySetAttribute(set);
      set->SetConnectChildAttribute(attribute);
      if (attribute != nullptr)
        set->SetVariableType(attribute->GetVariableType());
      SetVariablePointerForPgSetAttribute(set);
      break;
    }
    case DEF_NODE_PG_TRENDSERIES: {
      auto *series = NodeAs<CSvgNodePgTrendSeries>(node);
      const CString variable(series->Get_variable());
      series->Set_variable(variable, series->Get_b_variable());
      break;
    }
    case DEF_NODE_TEXT:
      if (auto *text = NodeCast<CSvgNodeText>(node))
        text->UpdateInterface();
      break;
    case DEF_NODE_PG_EDITBOX:
      if (auto *box = NodeCast<CSvgNodePgEditBox>(node))
        box->UpdateInterface();
      break;
    case DEF_NODE_PG_PIN: {
      auto *pin = NodeAs<CSvgNodePgPin>(node);
      const CString key = pin->GetSlaveDeviceKey();
      if (key.IsEmpty() || m_pProject == nullptr)
        break;
      VariableStruct var;
      m_pProject->GetTagVariablePointer(u"@" + key + u"." + CString(pin->Get_variable()), &var);
      if (var.pValue != nullptr)
        pin->SetInterface(var.type, var.pValue, var.size, pin->GetSlaveDevice());
      break;
    }
    default:
      break;
    }
  }
}
