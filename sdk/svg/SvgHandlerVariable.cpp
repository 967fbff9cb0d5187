// Variable resolution: a path names a live value of the page (a page variable, a pin, a member,
// an element, an attribute of a shape, a global variable, a task value) and is resolved once
// into a descriptor whose address later reads and writes go through.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/core/TextConvert.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <optional>
#include <string_view>

namespace {

// A path split at its first '.': dotted only when that dot is not the first character.
struct SplitPath {
  explicit SplitPath(const CString &path) {
    const int dot = path.Find(u'.');
    dotted = dot > 0;
    head = dotted ? path.Left(dot) : path;
    rest = dotted ? path.Mid(dot + 1) : CString();
  }
  bool dotted;
  CString head;
  CString rest;
};

// The text after the variable's own name in a path that begins with it: the member path below
// it, empty when the path names the variable alone.
CString BelowVariable(const CString &path) {
  return SplitPath(path).rest;
}

// Offers a path to a variable node's own resolver: pins and page variables take the path that
// begins with their name, uses and links the path below their name. True when an address was
// set.
bool ResolveInVariableNode(CSvgNodeBase *entry, const CString &whole, const CString &below,
                           VariableStruct *var) {
  bool found = false;
  switch (entry->Get_pg_type()) {
  case DEF_NODE_USE:
    if (auto *use = NodeCast<CSvgNodeUse>(entry))
      found = use->GetVariablePointer(below, var);
    break;
  case DEF_NODE_PG_PIN:
    if (auto *pin = NodeCast<CSvgNodePgPin>(entry))
      found = pin->GetVariablePointer(whole, var);
    break;
  case DEF_NODE_PG_LINK:
    if (auto *link = NodeCast<CSvgNodePgLink>(entry))
      found = link->GetVariablePointer(below, var);
    break;
  case DEF_NODE_PG_ATTRIBUTE:
    if (auto *attribute = NodeCast<CSvgNodePgAttribute>(entry))
      found = attribute->GetVariablePointer(whole, var);
    break;
  default:
    break;
  }
  return found && var->pValue != nullptr;
}

// Asks the task object that a path's first part names (a use or a link) for the rest of the
// path; false when there is no such object.
bool ResolveTaskObjectPath(CPageProjectServices &tasks, const CString &path, VariableStruct *var) {
  const SplitPath split(path);
  CSvgNodeBase *object = tasks.FindTaskObject(split.head);
  if (object == nullptr)
    return false;
  const int type = object->Get_pg_type();
  if (type != DEF_NODE_USE && type != DEF_NODE_PG_LINK)
    return false;
  return ResolveInVariableNode(object, split.rest, split.rest, var);
}

// The data-type code and the address of a variable node as a script's web translation sees
// them: a structure by its node, anything else by its value memory; false for other nodes.
bool DescribeVariableNode(CSvgNodeBase *node, VariableStruct *var) {
  switch (node->Get_pg_type()) {
  case DEF_NODE_PG_PIN: {
    auto *pin = NodeCast<CSvgNodePgPin>(node);
    if (pin == nullptr)
      return false;
    var->type = pin->GetVariableType();
    var->pValue = pin->GetValuePointer();
    return true;
  }
  case DEF_NODE_PG_ATTRIBUTE: {
    auto *attribute = NodeCast<CSvgNodePgAttribute>(node);
    if (attribute == nullptr)
      return false;
    var->type = attribute->GetVariableType();
    if (var->type == 5) {
      var->pValue = node;
      return true;
    }
    var->pValue = attribute->GetValuePointer();
    var->count = attribute->GetArraySize();
    var->SetDimensionText(attribute->GetArrayDimension());
    return true;
  }
  case DEF_NODE_PG_STRUCT:
    var->type = 5;
    var->pValue = node;
    return true;
  default:
    return false;
  }
}

// The first symbol child of node; null when none (also for a null node).
CSvgNodeSymbol *FirstSymbolChild(CSvgNodeBase *node) {
  if (node == nullptr)
    return nullptr;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_SYMBOL)
      return NodeCast<CSvgNodeSymbol>(child);
  return nullptr;
}

// The symbol instance of a use: its first child when that is a symbol.
CSvgNodeSymbol *InstanceOf(CSvgNodeBase *use) {
  CSvgNodeBase *first = use->GetFirstChild();
  if (first == nullptr || first->Get_pg_type() != DEF_NODE_SYMBOL)
    return nullptr;
  return dynamic_cast<CSvgNodeSymbol *>(first);
}

// The maps a node's names are looked up in: those of its map owner (its parent when that is
// the root or a symbol, else the nearest one above), a symbol's own or the page's; without a
// node, the page's.
class NameScope {
public:
  NameScope(CSvgHandler &page, CSvgNodeBase *node) : m_page(page) {
    CSvgNodeBase *owner = page.GetRootObject();
    if (node != nullptr) {
      CSvgNodeBase *parent = node->GetParent();
      const bool ownsMaps = parent != nullptr && (parent->Get_pg_type() == DEF_NODE_SVG ||
                                                  parent->Get_pg_type() == DEF_NODE_SYMBOL);
      owner = parent == nullptr ? nullptr : ownsMaps ? parent : page.GetMapObjectNode(parent);
    }
    if (owner != nullptr && owner->Get_pg_type() == DEF_NODE_SYMBOL) {
      m_symbol = NodeCast<CSvgNodeSymbol>(owner);
      m_valid = m_symbol != nullptr;
    } else {
      m_valid = owner != nullptr;
    }
  }
  bool Valid() const { return m_valid; }
  CSvgNodeSymbol *Symbol() const { return m_symbol; }
  CSvgNodeBase *Variable(const CString &name) const {
    return m_symbol != nullptr ? m_symbol->GetVariableFromMapList(name)
                               : m_page.GetVariableFromMapList(name);
  }
  CSvgNodeBase *Object(const CString &name) const {
    return m_symbol != nullptr ? m_symbol->GetObjectFromMapList(name)
                               : m_page.GetObjectFromMapList(name);
  }

private:
  CSvgHandler &m_page;
  CSvgNodeSymbol *m_symbol = nullptr;
  bool m_valid = false;
};

// A script's node (its CDATA node) sees the attributes of the shape that owns the script, and a
// plain name first those of the use around that shape. The node whose attribute answered, or
// null.
CSvgNodeBase *OwnShapeAttribute(CSvgNodeBase *node, const CString &path, bool dotted,
                                VariableStruct *var) {
  CSvgNodeBase *parent = node != nullptr ? node->GetParent() : nullptr;
  if (parent == nullptr || parent->GetParent() == nullptr)
    return nullptr;
  CSvgNodeBase *shape = parent->GetParent();
  CSvgNodeBase *around = shape->GetParent();
  if (!dotted && around != nullptr && around->Get_pg_type() == DEF_NODE_USE &&
      around->DescribeAttribute(path, var))
    return around;
  if (shape->DescribeAttribute(path, var))
    return shape;
  return nullptr;
}

} // namespace

void CSvgHandler::GetVariablePointer(CSvgNodeBase *node, CString, CString path, VariableStruct *var,
                                     bool global) {
  if (var == nullptr)
    return;
  // Device variables live in the project database's tag map.
  if (path.GetLength() > 0 && path[0] == u'@') {
    if (m_pProject != nullptr)
      m_pProject->GetTagVariablePointer(path, var);
    return;
  }
  if (path.Left(3) == u"dt.") {
    double *step = m_pProject != nullptr ? m_pProject->GetTaskTimeStep(path.Mid(3)) : nullptr;
    var->type = 2;
    var->pValue = step;
    CString text;
    text.Format(u"%f", step != nullptr ? *step : 0.0);
    var->SetValueText(text);
    return;
  }
  const SplitPath split(path);
  const CString base = GetVariableBaseName(path);

  if (OwnShapeAttribute(node, path, split.dotted, var) != nullptr)
    return;

  const NameScope scope(*this, node);
  if (scope.Valid()) {
    CSvgNodeBase *entry = scope.Variable(base);
    if (entry == nullptr && scope.Symbol() != nullptr) {
      if (scope.Symbol()->GetVariablePointer(path, var) && var->pValue != nullptr)
        return;
    } else if (entry != nullptr && ResolveInVariableNode(entry, path, split.rest, var)) {
      return;
    }

    CSvgNodeBase *object = scope.Object(base);
    if (object != nullptr) {
      if (!split.dotted) {
        var->type = object->Get_pg_type();
        var->pValue = object;
      } else {
        if (object->DescribeAttribute(split.rest, var))
          return;
        if (object->Get_pg_type() == DEF_NODE_USE) {
          if (object->GetFirstChild() == nullptr) {
            var->type = -1;
            var->pValue = nullptr;
            return;
          }
          if (CSvgNodeSymbol *instance = InstanceOf(object)) {
            CSvgNodeBase *inner = instance->GetVariableFromMapList(GetVariableBaseName(split.rest));
            if (inner != nullptr &&
                ResolveInVariableNode(inner, split.rest, BelowVariable(split.rest), var))
              return;
          }
        }
      }
    }
  }

  if (!global)
    return;
  // A global variable or a task object of the same name replaces an object found above; when
  // neither answers, that object stays the result.
  std::optional<VariableStruct> object;
  if (var->pValue != nullptr)
    object = *var;
  if (m_pGlobalClass != nullptr) {
    CSvgNodeBase *variable = m_pGlobalClass->GetGlobalVariableNode(path);
    if (variable != nullptr && variable->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE &&
        ResolveInVariableNode(variable, path, split.rest, var))
      return;
  }
  if (m_pProject != nullptr && ResolveTaskObjectPath(*m_pProject, path, var))
    return;
  if (object)
    *var = *object;
}

void CSvgHandler::GetVariablePointerByNode(CSvgNodeBase *node, CString path, VariableStruct *var) {
  if (node != nullptr && var != nullptr)
    ResolveInVariableNode(node, path, path, var);
}

CString CSvgHandler::GetVariablePath(CSvgNodeCdata *cdata, CString, CString name,
                                     VariableStruct *var) {
  if (var == nullptr || (name.GetLength() > 0 && name[0] == u'@'))
    return CString();
  const SplitPath split(name);

  if (CSvgNodeBase *holder = OwnShapeAttribute(cdata, name, split.dotted, var))
    return GetObjectName(holder);

  const NameScope scope(*this, cdata);
  if (scope.Valid()) {
    CSvgNodeBase *entry = scope.Variable(name);
    if (entry != nullptr && DescribeVariableNode(entry, var))
      return GetObjectName(entry);
    const CString key = split.dotted ? split.head : name;
    CSvgNodeBase *object = scope.Object(key);
    if (object != nullptr) {
      if (!split.dotted) {
        var->type = object->Get_pg_type();
        var->pValue = object;
        return GetObjectName(object);
      }
      if (object->DescribeAttribute(split.rest, var))
        return GetObjectName(object->GetParent());
      if (object->Get_pg_type() == DEF_NODE_USE)
        if (CSvgNodeSymbol *instance = InstanceOf(object))
          if (CSvgNodeBase *inner = instance->GetVariableFromMapList(split.rest))
            if (DescribeVariableNode(inner, var))
              return GetObjectName(object->GetParent());
    }
  }

  if (m_pGlobalClass != nullptr) {
    if (CSvgNodeBase *variable = m_pGlobalClass->GetGlobalVariableNode(name)) {
      DescribeVariableNode(variable, var);
      return CString();
    }
  }
  if (m_pPageClass != nullptr)
    if (CSvgNodeBase *variable = m_pPageClass->GetPageVariableNode(name))
      DescribeVariableNode(variable, var);
  return CString();
}

CSvgNodeBase *CSvgHandler::GetPageVariableNode(const char16_t *name) {
  const CString text(name);
  const SplitPath split(text);
  if (!split.dotted)
    return GetVariableFromMapList(text);
  CSvgNodeBase *use = GetObjectFromMapList(split.head);
  if (use == nullptr || use->Get_pg_type() != DEF_NODE_USE)
    return nullptr;
  CSvgNodeSymbol *instance = InstanceOf(use);
  return instance != nullptr ? instance->GetPageVariableNode(split.rest) : nullptr;
}

CSvgNodeSymbol *CSvgHandler::GetSymbolObjectInChild(CSvgNodeBase *node) {
  return FirstSymbolChild(node);
}

bool CSvgHandler::SetVariablePointerForPgSetAttribute(CSvgNodePgSetAttribute *node) {
  if (node == nullptr)
    return false;
  CSvgNodeBase *parent = node->GetParent();
  bool bound = true;
  for (int i = 0; InterfaceVariable *pair = node->GetInterfaceStruct(i); ++i) {
    if (pair->value.IsEmpty())
      continue;
    pair->variable.pValue = nullptr;
    if (pair->value[0] != u'#')
      continue;
    const CString name = pair->value.Mid(1);
    // The element keeps only what its pass reads; a type the resolution leaves alone stays.
    VariableStruct found;
    found.type = pair->variable.type;
    GetVariablePointer(parent, CString(), name, &found, true);
    pair->variable.type = found.type;
    pair->variable.pValue = found.pValue;
    if (pair->variable.pValue != nullptr)
      continue;
    CString message;
    message.Format(u"error : %s - Could not find set attribute interface variable", name);
    ShowNotice(message);
    if (m_pProject != nullptr)
      ReportTo(m_pProject, message, parent != nullptr ? CString(parent->Get_id()) : CString());
    bound = false;
  }
  return bound;
}

CSvgNodePgAttribute *CSvgHandler::GetChildAttributeBySetAttribute(CSvgNodePgSetAttribute *node) {
  if (node == nullptr)
    return nullptr;
  CSvgNodeSymbol *symbol = FirstSymbolChild(node->GetParent());
  if (symbol == nullptr)
    return nullptr;
  return GetPgAttributeObjectInChild(symbol, node->Get_variable());
}

CSvgNodePgAttribute *CSvgHandler::GetPgAttributeObjectInChild(CSvgNodeBase *node,
                                                              const char16_t *name) {
  if (node == nullptr || name == nullptr)
    return nullptr;
  std::u16string_view wanted(name);
  if (!wanted.empty() && wanted.front() == u'#')
    wanted.remove_prefix(1);
  // Names are kept to 63 characters; a longer one names no variable rather than a cut one.
  if (wanted.size() > 63)
    return nullptr;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE)
      continue;
    auto *attribute = dynamic_cast<CSvgNodePgAttribute *>(child);
    if (attribute == nullptr)
      continue;
    const CString full = CString(attribute->Get_variable()) + attribute->GetArrayDimension();
    if (full.View() == wanted)
      return attribute;
  }
  return nullptr;
}
