// Symbol instances: the dynamic symbol a use builds from its defs symbol, the set-attribute
// nodes of uses, and the binding pass after a load or a paste.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgSetPin.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

// The first element of that id below parent, leaving out the instances of uses: those are
// copies of elements that stand elsewhere.
CSvgNodeBase *ElementOutsideInstances(CSvgNodeBase *parent, const CString &id) {
  // Goes through the tree in document order. A use can itself be the match, but its children are
  // not entered.
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (id == child->Get_id())
      return child;
    if (child->Get_pg_type() != DEF_NODE_USE)
      if (CSvgNodeBase *found = ElementOutsideInstances(child, id))
        return found;
  }
  return nullptr;
}

} // namespace

// Searches depth first and tests the node itself before its children, so symbols nested inside
// other elements are found too. The id must match exactly.
CSvgNodeSymbol *CSvgHandler::GetDefsSymbolNode(CSvgNodeBase *node, const CString &name) {
  if (node == nullptr)
    return nullptr;
  if (node->Get_pg_type() == DEF_NODE_SYMBOL && name == node->Get_id())
    return NodeAs<CSvgNodeSymbol>(node);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeSymbol *found = GetDefsSymbolNode(child, name))
      return found;
  return nullptr;
}

// Looks for the symbol in the page's defs first. On a page drawn by SVG's rules, an element of
// that id comes next, and its result is final even if it fails. Last comes the library: the HMI
// handler for the type "hmi", the logic handler for other types. A copy of the symbol is then
// appended to the use. On false the use has gained no instance.
bool CSvgHandler::CreateDynamicSymbol(CSvgNodeUse *use, bool addArguments, bool keepInstances) {
  if (use == nullptr)
    return false;
  // The cut to 63 characters comes before the "#" is dropped, so "#Tank" gives "Tank" and a longer
  // href with a "#" keeps at most 62 characters of its name.
  CString name = use->Get_href().Left(63);
  if (name.Left(1) == u"#")
    name = name.Mid(1);
  CSvgNodeSymbol *symbol = nullptr;
  if (CSvgNodeBase *defs = GetDefsNode(m_pRootObject))
    for (CSvgNodeBase *child = defs->GetFirstChild(); child && !symbol;
         child = child->GetNextSibling())
      symbol = GetDefsSymbolNode(child, name);
  const CString kind(use->Get_type());
  if (symbol == nullptr && CSvgNodeSvg::PageDrawsBySvgRules(*use))
    if (CSvgNodeBase *element = ElementOutsideInstances(m_pRootObject, name))
      return CreateElementInstance(use, element);
  if (symbol == nullptr) {
    if (kind == u"hmi") {
      // A handler that was never set is not reported here, unlike a symbol that is looked for and
      // not found.
      if (m_pHmiClass == nullptr)
        return false;
      symbol = NodeCast<CSvgNodeSymbol>(m_pHmiClass->FindSymbolForPage(name, CString()));
    } else {
      if (m_pLogicClass == nullptr)
        return false;
      symbol = NodeCast<CSvgNodeSymbol>(m_pLogicClass->FindSymbolForPage(name, kind));
    }
  }
  if (symbol == nullptr) {
    if (m_pProject != nullptr) {
      CString message;
      message.Format(u"error : page(%s), object(%s), href(%s) -- Use href link could not found "
                     u"symbol.",
                     CString(m_names.GetPageName()), CString(use->Get_id()), use->Get_href());
      ReportTo(m_pProject, message, kind == u"hmi" ? CString(use->Get_id()) : CString());
    }
    return false;
  }
  // The target is the definition in the page or the library. The child inserted below is the copy,
  // and it belongs to this use.
  use->SetTargetSymbol(symbol);
  CSvgNodeBase *copy = CopyGroupObject(symbol, nullptr, false, keepInstances, false);
  if (copy == nullptr) {
    ShowNotice(u"Could not create copy object.");
    return false;
  }
  InsertObjectTail(use, copy);
  PassUseValues(use, symbol, copy);
  // The argument nodes go in after the instance, so they follow it among the use's children. The
  // load path passes false.
  if (addArguments)
    UpdatePgSetAttributeForUse(use, symbol);
  return true;
}

// Builds the instance for a use that names a plain element of the page. An element that is not
// graphic is refused. The target symbol of the use is not set on this path.
bool CSvgHandler::CreateElementInstance(CSvgNodeUse *use, CSvgNodeBase *element) {
  if (!IsGraphicNodeCode(element->Get_pg_type()))
    return false;
  CSvgNodeBase *copy = CopyGroupObject(element, nullptr, false, false, false);
  if (copy == nullptr)
    return false;
  // Done on the copy itself, before it may be wrapped in a symbol below.
  PassUseValues(use, element, copy);
  // The instance is a symbol made for the use (a symbol's copy is one already), so the use
  // draws it, and does not save it, as it does a symbol's copy.
  CSvgNodeBase *instance = copy;
  if (copy->Get_pg_type() != DEF_NODE_SYMBOL) {
    instance = CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr);
    InsertObjectTail(instance, copy);
  }
  InsertObjectTail(use, instance);
  return true;
}

// Looks only at the direct children of the symbol. With a null use or symbol it does nothing.
void CSvgHandler::UpdatePgSetAttributeForUse(CSvgNodeUse *use, CSvgNodeSymbol *symbol) {
  if (use == nullptr || symbol == nullptr)
    return;
  for (CSvgNodeBase *child = symbol->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE)
      continue;
    auto *attribute = NodeAs<CSvgNodePgAttribute>(child);
    const CString variable(attribute->Get_variable());
    bool present = false;
    for (CSvgNodeBase *node = use->GetFirstChild(); node && !present; node = node->GetNextSibling())
      present = node->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE &&
                NodeAs<CSvgNodePgSetAttribute>(node)->Get_variable() == variable;
    if (present)
      continue;
    auto *argument =
        NodeAs<CSvgNodePgSetAttribute>(CreateSvgObjectType(DEF_NODE_PG_SET_ATTRIBUTE, nullptr));
    // An argument's name is "#", the variable and its array dimension. The variable "color" with
    // the dimension "[2]" gives "#color[2]", and "gain" without one gives "#gain".
    argument->Set_variable(u"#" + variable + attribute->GetArrayDimension());
    InsertObjectTail(use, argument);
  }
}

// Binds each child first and its descendants after it. Trouble with one node is reported or shown
// and the walk goes on, so the result is true in every case and says nothing about failures.
bool CSvgHandler::InitSvgObject(CSvgNodeBase *node, CSvgNodeBase *owner) {
  if (node == nullptr)
    return true;
  CSvgNodeBase *child = node->GetFirstChild();
  // A picture page binds only what it places; its library content stays as it was defined.
  if (m_nSvgFileType == ProjectFileKind::Picture && child != nullptr &&
      child->Get_pg_type() == DEF_NODE_DEFS)
    child = child->GetNextSibling();
  while (child != nullptr) {
    // Read before the switch, because an argument without an attribute is deleted there and its
    // sibling pointer goes with it.
    CSvgNodeBase *next = child->GetNextSibling();
    bool removed = false;
    switch (child->Get_pg_type()) {
    case DEF_NODE_TEXT:
      NodeAs<CSvgNodeText>(child)->UpdateInterface();
      break;
    case DEF_NODE_PG_EDITBOX:
      NodeAs<CSvgNodePgEditBox>(child)->UpdateInterface();
      break;
    case DEF_NODE_USE: {
      auto *use = NodeAs<CSvgNodeUse>(child);
      UpdateUsePointer(use, node->GetParent());
      CSvgNodeSymbol *symbol = use->GetSymbolChild();
      // An interface id has to start with "#", which is dropped before it is set: "#tank1" gives
      // "tank1". A use without an interface gives its saved value to the struct of its instance
      // instead.
      if (use->Get_interface()) {
        const CString id = use->Get_interface_id();
        if (id.Left(1) != u"#") {
          if (m_pProject != nullptr)
            ReportTo(m_pProject, u"Interface first char must # character.", CString());
        } else {
          if (symbol != nullptr && !symbol->GetInterface())
            symbol->UpdateInterface(true);
          use->SetInterfaceId(id.Mid(1));
        }
      } else if (symbol != nullptr) {
        symbol->SetStructInitialValue(use->Get_value());
      }
      break;
    }
    case DEF_NODE_PG_TRENDSERIES: {
      auto *series = NodeAs<CSvgNodePgTrendSeries>(child);
      // Hands the series its own variable and flag again through the setter. The name goes as a
      // separate CString, not as a pointer to the series' own text.
      series->Set_variable(CString(series->Get_variable()), series->Get_b_variable());
      break;
    }
    case DEF_NODE_PG_PIN:
      NodeAs<CSvgNodePgPin>(child)->UpdatePinInterfaceVariable();
      break;
    case DEF_NODE_PG_LINK: {
      auto *link = NodeAs<CSvgNodePgLink>(child);
      UpdateLinkPointer(link, node->GetParent());
      link->SetStructInitialValue();
      break;
    }
    case DEF_NODE_PG_SET_ATTRIBUTE: {
      auto *argument = NodeAs<CSvgNodePgSetAttribute>(child);
      // The instance is looked up below the argument's parent, the use. It therefore has to exist
      // before this pass, or the argument is taken for one without an attribute and deleted.
      CSvgNodeSymbol *symbol = GetSymbolObjectInChild(child->GetParent());
      CSvgNodePgAttribute *attribute =
          symbol != nullptr ? GetPgAttributeObjectInChild(symbol, argument->Get_variable())
                            : nullptr;
      if (attribute == nullptr) {
        if (m_pProject != nullptr) {
          CString message;
          message.Format(u"pg-set-attribute - %s : The removal is performed because there is no "
                         u"associated Attribute.",
                         argument->Get_variable());
          ReportTo(m_pProject, message, CString());
        }
        DeleteObjectWithChild(child);
        // Keeps the recursion below from entering the node that was just deleted.
        removed = true;
        break;
      }
      argument->SetConnectChildAttribute(attribute);
      argument->SetVariableType(attribute->GetVariableType());
      // A type of -1 stops the binding after the notice. The argument node itself stays in the
      // tree.
      if (attribute->GetVariableType() == -1)
        ShowNotice(u"PgSetAttribute Node received unknown type of argument");
      else if (SetVariablePointerForPgSetAttribute(argument))
        argument->UpdateInterface();
      else
        ShowNotice(u"SetAttribute - Could not retrieve object pointer information.");
      break;
    }
    case DEF_NODE_PG_SET_PIN:
      NodeAs<CSvgNodePgSetPin>(child)->UpdateSetPinValue();
      break;
    default:
      break;
    }
    if (!removed)
      InitSvgObject(child, child->Get_pg_type() == DEF_NODE_SYMBOL ? child : owner);
    child = next;
  }
  return true;
}

// A symbol gets its struct as soon as it is read, and a use gets its instance. Other nodes are
// left alone.
void CSvgHandler::PrepareSymbolOnLoad(CSvgNodeBase *node) {
  if (node->Get_pg_type() == DEF_NODE_SYMBOL) {
    NodeAs<CSvgNodeSymbol>(node)->CreateStruct();
    return;
  }
  if (node->Get_pg_type() != DEF_NODE_USE)
    return;
  auto *use = NodeAs<CSvgNodeUse>(node);
  // In a drawing by SVG's rules a use may name an element that stands after it.
  if (CSvgNodeSvg::PageDrawsBySvgRules(*use)) {
    // The use has no instance yet after this; it is only put on record.
    m_readNotes.NoteUse(use);
    return;
  }
  InstantiateUseOnLoad(use);
}

bool CSvgHandler::InstantiateUseOnLoad(CSvgNodeUse *use) {
  // The use is on this list just while its instance is being built. The removal comes before the
  // result is looked at, so a failed use does not stay there.
  m_instancedUses.push_back(use);
  const bool made = CreateDynamicSymbol(use, false, true);
  m_instancedUses.pop_back();
  if (!made) {
    if (m_pProject != nullptr) {
      CString message;
      // Comes in addition to the message from CreateDynamicSymbol, so a use whose symbol is not
      // found is reported twice.
      message.Format(u"error Symbol (%s) - Could not found symbol in Use object (href - %s).",
                     CString(use->Get_id()), use->Get_href());
      ReportTo(m_pProject, message, CString(use->Get_id()));
    }
    return false;
  }
  CSvgNodeSymbol *symbol = use->GetSymbolChild();
  if (symbol == nullptr)
    return false;
  // The instance is a copy and needs a struct of its own. It has to exist before the id and type
  // are updated for a logic use on a picture page.
  symbol->CreateStruct();
  if (m_nSvgFileType == ProjectFileKind::Picture && CString(use->Get_type()) != u"hmi")
    use->UpdateQmrObjectIdAndType();
  return true;
}
