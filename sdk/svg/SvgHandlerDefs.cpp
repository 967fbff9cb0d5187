// Symbols in the page's defs: lookup by name, creation, deletion, listing, sizes, duplication,
// renaming, and the uses and links that name them.
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeDefs.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <atomic>
#include <utility>
#include <vector>

namespace {

// The symbol of the page defs whose size is asked for or set; null, told in a message box,
// when it is missing.
CSvgNodeSymbol *SizedSymbol(CSvgHandler &page, const CString &name) {
  CSvgNodeSymbol *symbol = page.GetDefsSymbolNodeBySymbolName(name);
  if (symbol == nullptr) {
    CString message;
    message.Format(u"%s - symbol could not found.", name);
    ShowNotice(message);
  }
  return symbol;
}

// Climbs from the node towards the root and starts with the node itself, so a symbol counts as
// lying in a symbol. A null node gives null.
CSvgNodeBase *NearestOfType(CSvgNodeBase *node, int code) {
  for (; node != nullptr; node = node->GetParent())
    if (node->Get_pg_type() == code)
      return node;
  return nullptr;
}

// The symbol name a use's href gives: at most 63 characters, one leading "#" dropped.
CString SymbolNameOfUse(CSvgNodeUse *use) {
  // The cut comes before the "#" is dropped, so a name written with "#" keeps at most 62
  // characters. Only one "#" goes: "##A" gives "#A".
  CString name = use->Get_href().Left(63);
  return name.Left(1) == u"#" ? name.Mid(1) : name;
}

} // namespace

// Null stands both for a page without defs and for a name the defs do not hold.
CSvgNodeSymbol *CSvgHandler::GetDefsSymbolNodeBySymbolName(const CString &name) {
  CSvgNodeBase *defs = GetDefsNode(m_pRootObject);
  return defs != nullptr ? GetDefsSymbolNode(defs, name) : nullptr;
}

CSvgNodeBase *CSvgHandler::IsSymbolInObject(CSvgNodeBase *node) const {
  return NearestOfType(node, DEF_NODE_SYMBOL);
}

CSvgNodeBase *CSvgHandler::IsDefsInObject(CSvgNodeBase *node) const {
  return NearestOfType(node, DEF_NODE_DEFS);
}

// Returns the node itself when it is already the last one, and null only for null.
CSvgNodeBase *CSvgHandler::GetNextSiblingTail(CSvgNodeBase *node) const {
  while (node != nullptr && node->GetNextSibling() != nullptr)
    node = node->GetNextSibling();
  return node;
}

// Gives the id of the nearest enclosing symbol, or an empty string outside of symbols.
CString CSvgHandler::GetSymbolNameFromChild(CSvgNodeBase *node) const {
  CSvgNodeBase *symbol = IsSymbolInObject(node);
  return symbol != nullptr ? CString(symbol->Get_id()) : CString();
}

// Looks at direct children only and returns the first pin in sibling order; pins nested deeper are
// not found.
CSvgNodePgPin *CSvgHandler::GetPinObjectFromChild(CSvgNodeBase *node) const {
  if (node == nullptr)
    return nullptr;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_PIN)
      return NodeAs<CSvgNodePgPin>(child);
  return nullptr;
}

namespace {

// The shared steps of the three create operations; plainDefs makes a missing defs without
// the factory.
bool CreateSymbolIn(CSvgHandler &page, CSvgNodeBase *root, const CString &name,
                    const char16_t *kind, bool plainDefs) {
  if (root == nullptr)
    return false;
  // False covers a missing root, a page that may not have defs, a name already taken and a failed
  // insertion, so callers cannot tell these apart.
  CSvgNodeBase *defs = page.GetDefsNode(root);
  if (defs == nullptr) {
    // Only the symbol libraries get a defs on demand; on other pages symbols have no place.
    if (!IsSymbolLibrary(page.GetSvgFileType()))
      return false;
    defs = plainDefs ? new CSvgNodeDefs() : page.CreateSvgObjectType(DEF_NODE_DEFS, nullptr);
    page.InsertobjectHead(root, defs);
    page.SetModify(true);
  }
  // Symbol names are unique within the defs. Defs made just above are still empty, so a refusal
  // here means that nothing was changed.
  if (page.GetDefsSymbolNode(defs, name) != nullptr)
    return false;
  CSvgNodeBase *symbol = page.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr);
  symbol->Set_id(name);
  symbol->Set_type(kind);
  page.SetModify(true);
  return page.InsertObjectTail(defs, symbol);
}

// Gives every use in node's subtree, node included, whose href is exactly oldHref the href
// newHref; true when one changed.
bool RenameHrefs(CSvgNodeBase *node, const CString &oldHref, const CString &newHref) {
  bool changed = false;
  if (node->Get_pg_type() == DEF_NODE_USE) {
    auto *use = NodeAs<CSvgNodeUse>(node);
    // The whole href is compared, so "#Valve" does not match "Valve" or "#Valve2".
    if (use->Get_href() == oldHref) {
      use->Set_href(newHref);
      changed = true;
    }
  }
  // The recursive call stands left of the ||; the other way round, the first change would keep all
  // later children from being visited.
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    changed = RenameHrefs(child, oldHref, newHref) || changed;
  return changed;
}

} // namespace

bool CSvgHandler::CreateSymbolNodeInDefs(const CString &name) {
  return CreateSymbolIn(*this, m_pRootObject, name, u"node", false);
}

// Differs from the node variant only in the type text, by which GetSymbolType later tells the two
// kinds apart.
bool CSvgHandler::CreateSymbolLinkInDefs(const CString &name) {
  return CreateSymbolIn(*this, m_pRootObject, name, u"link", false);
}

bool CSvgHandler::CreateSymbolInDefs(const CString &name) {
  return CreateSymbolIn(*this, m_pRootObject, name, u"node", true);
}

bool CSvgHandler::DeleteSymbolInDefs(const CString &name) {
  CSvgNodeSymbol *symbol = GetDefsSymbolNodeBySymbolName(name);
  if (symbol == nullptr) {
    CString message;
    // The Korean text says that the symbol does not exist.
    message.Format(u"%s 심볼이 존재하지 않습니다.", name);
    ShowNotice(message);
    return false;
  }
  // The list handed out before must not keep pointing at the deleted node.
  std::erase_if(m_listSymbol, [&](const NameValueItem &item) { return item.pointer == symbol; });
  return DeleteObjectWithChild(symbol);
}

// Null means no defs or no such symbol. For symbols created here the text is "node" or "link".
const char16_t *CSvgHandler::GetSymbolType(const CString &name) {
  CSvgNodeBase *defs = GetDefsNode(m_pRootObject);
  if (defs == nullptr)
    return nullptr;
  for (CSvgNodeBase *child = defs->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_SYMBOL && name == child->Get_id())
      return child->Get_type();
  return nullptr;
}

// Rebuilds one list owned by the handler and returns its address, so each call replaces what an
// earlier caller still holds. The entries carry type, id and a borrowed node pointer.
const CSvgHandler::SymbolList *CSvgHandler::GetSymbolList() {
  RemoveSymbolList();
  if (CSvgNodeBase *defs = GetDefsNode(m_pRootObject))
    for (CSvgNodeBase *child = defs->GetFirstChild(); child; child = child->GetNextSibling())
      if (child->Get_pg_type() == DEF_NODE_SYMBOL)
        m_listSymbol.push_back({CString(child->Get_type()), CString(child->Get_id()), child});
  return &m_listSymbol;
}

// Drops only the entries; the symbols stay in the tree.
void CSvgHandler::RemoveSymbolList() {
  m_listSymbol.clear();
}

// A missing symbol gives 0 after the message box, so 0 alone does not prove that the symbol
// exists.
float CSvgHandler::GetSymbolWidth(const CString &name) {
  CSvgNodeSymbol *symbol = SizedSymbol(*this, name);
  return symbol != nullptr ? symbol->Get_width() : 0;
}

float CSvgHandler::GetSymbolHeight(const CString &name) {
  CSvgNodeSymbol *symbol = SizedSymbol(*this, name);
  return symbol != nullptr ? symbol->Get_height() : 0;
}

void CSvgHandler::SetSymbolSize(const CString &name, float width, float height) {
  CSvgNodeSymbol *symbol = SizedSymbol(*this, name);
  // The user has been told already; the page stays as it was and is not marked as modified.
  if (symbol == nullptr)
    return;
  symbol->Set_width(width, true);
  symbol->Set_height(height, true);
  SetModify(true);
}

// Compares the ids of uses among the direct children of the node, not the symbols in the defs nor
// the href of a use.
bool CSvgHandler::IsExistSymbolName(CSvgNodeBase *node, const CString &name) const {
  if (node == nullptr)
    return false;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_USE && name == child->Get_id())
      return true;
  return false;
}

// Takes children of any type into account, but again one level only.
bool CSvgHandler::IsExistObjectName(CSvgNodeBase *node, const CString &name) const {
  if (node == nullptr)
    return false;
  for (CSvgNodeBase *child = FirstEventChild(node); child; child = child->GetNextSibling())
    if (name == child->Get_id())
      return true;
  return false;
}

CSvgNodeSymbol *CSvgHandler::DuplicateSymbol(const CString &name) {
  CSvgNodeSymbol *source = GetDefsSymbolNodeBySymbolName(name);
  if (source == nullptr)
    return nullptr;
  SetModify(true);
  CSvgNodeSymbol *copy =
      NodeCast<CSvgNodeSymbol>(CopyGroupObject(source, nullptr, false, true, false));
  if (copy == nullptr)
    return nullptr;
  // Symbol copies of the process are numbered on from here; the first duplicate gets 0.
  static std::atomic<unsigned> duplicateCounter = 0;
  // The counter is shared by all pages and all names, and fetch_add returns the old value:
  // duplicating Valve and then Pump gives "Valve_copy0" and "Pump_copy1".
  CString id;
  id.Format(u"%s_copy%u", name, duplicateCounter.fetch_add(1));
  copy->Set_id(id);
  InsertObjectNext(source->GetParent(), source, copy);
  // Registration waits until the copy has its new id and its place in the tree; earlier, the map
  // would take it under another name.
  AddMapList(copy);
  AddFunctionListWithChild(copy);
  RegisterScriptWithChild(copy);
  return copy;
}

bool CSvgHandler::SetTargetSymbolForUse(CSvgNodeUse *use) {
  if (use == nullptr)
    return false;
  // The page's own defs come first, so a symbol there hides one of the same name in a library.
  const CString name = SymbolNameOfUse(use);
  CSvgNodeSymbol *symbol = GetDefsSymbolNodeBySymbolName(name);
  if (symbol == nullptr) {
    // The type of the use picks the library to search. With any other type, or without that
    // library, the use is left unchanged and the result is false.
    const CString kind(use->Get_type());
    if (kind == u"logic_svg" && m_pLogicClass != nullptr)
      symbol = NodeCast<CSvgNodeSymbol>(m_pLogicClass->FindSymbolForPage(name, CString()));
    else if (kind == u"hmi" && m_pHmiClass != nullptr)
      symbol = NodeCast<CSvgNodeSymbol>(m_pHmiClass->FindSymbolForPage(name, CString()));
  }
  if (symbol == nullptr)
    return false;
  use->SetTargetSymbol(symbol);
  return true;
}

// Rebuilds in place the uses below the node that show the named symbol, so that they pick up its
// present content; for "Valve" these are the uses with href "#Valve". Other nodes are searched
// recursively.
void CSvgHandler::SetModifySymbolAccept(CSvgNodeSymbol *symbol, CSvgNodeBase *node,
                                        const CString &name) {
  if (node == nullptr)
    return;
  const CString href = u"#" + name;
  CSvgNodeBase *child = FirstEventChild(node);
  while (child != nullptr) {
    // The type is tested first, so the cast to a use is reached only for a use.
    if (child->Get_pg_type() != DEF_NODE_USE || NodeAs<CSvgNodeUse>(child)->Get_href() != href) {
      SetModifySymbolAccept(symbol, child, name);
      child = child->GetNextSibling();
      continue;
    }
    auto *old = NodeAs<CSvgNodeUse>(child);
    auto *fresh = NodeAs<CSvgNodeUse>(CreateSvgObjectType(DEF_NODE_USE, old));
    // The new use is completed while the old one is still in place, so a symbol that cannot be
    // found leaves the old use untouched.
    if (!CreateDynamicSymbol(fresh, true, true)) {
      CString message;
      message.Format(u"error : Use 노드에서 사용된 Symbol (%s)을 찾지 못하였습니다.",
                     fresh->Get_href());
      // Never in the tree or a map, so nothing but the node itself goes.
      DeleteBufferObjectWithChild(fresh);
      ShowNotice(message);
      return;
    }
    // Copied into strings of their own, because the old use and its argument nodes are deleted
    // before the values are set again.
    std::vector<std::pair<CString, CString>> arguments;
    for (CSvgNodeBase *item = old->GetFirstChild(); item; item = item->GetNextSibling())
      if (item->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE) {
        auto *argument = NodeAs<CSvgNodePgSetAttribute>(item);
        arguments.emplace_back(argument->Get_variable(), argument->Get_value());
      }
    // The old use leaves first so that the new one takes over its names in the maps, and
    // arguments naming other objects resolve from its place in the tree.
    CSvgNodeBase *previous = old->GetPrevSibling();
    // What other nodes bound inside the old instance binds again to the new one at the end.
    const ReleasedReferences bound = ReleaseProjectReferencesInto(old);
    DeleteObjectWithChild(old);
    // Without a previous sibling the old use was the first child, so the new one goes to the head;
    // otherwise it would lose its drawing position.
    if (previous != nullptr)
      InsertObjectNext(node, previous, fresh);
    else
      InsertobjectHead(node, fresh);
    AddMapList(fresh);
    if (m_nSvgFileType == ProjectFileKind::Picture && CString(fresh->Get_type()) != u"hmi")
      fresh->UpdateQmrObjectIdAndType();
    for (const auto &[variable, value] : arguments)
      SetUseInterface(fresh, variable, value);
    AddFunctionListWithChild(fresh);
    RegisterScriptWithChild(fresh);
    RebindProjectReferences(bound);
    SetModify(true);
    // Goes on behind the new use, since the old one is gone and the new one must not be rebuilt
    // again.
    child = fresh->GetNextSibling();
  }
}

// Both arguments are full hrefs including the "#". The page counts as modified only if at least
// one use was changed.
void CSvgHandler::SetModifyUseHref(const CString &oldHref, const CString &newHref) {
  if (m_pRootObject != nullptr && RenameHrefs(m_pRootObject, oldHref, newHref))
    SetModify(true);
}

// Renames the use itself; the symbol it shows is named by its href and stays the same.
bool CSvgHandler::ChangeSymbolId(CSvgNodeUse *use, const CString &id) {
  if (use == nullptr)
    return false;
  use->Set_id(id);
  SetModify(true);
  return true;
}

// The link is given by pointer, so the old id in the second argument is not consulted. The new id
// goes to the link and to its project object.
bool CSvgHandler::ChangeLinkId(CSvgNodePgLink *link, const CString &, const CString &newId) {
  if (link == nullptr)
    return false;
  link->Set_id(newId);
  link->UpdateQmrObjectIdAndType(newId);
  SetModify(true);
  return true;
}
