// Page and global variables (pg-attribute nodes) as the variable editor and the C API add,
// change, delete and set them, and the direct lookups of global variables, local structure
// members and pins of symbol instances.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Notice.h"
#include "sdk/core/TextConvert.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <vector>

namespace {

// The text before the first ch, when ch is not the first character; else the whole text.
CString CutBefore(const CString &text, char16_t ch) {
  // Only a match past the first character cuts: "a[3]" gives "a", while "[3]" and a text without
  // the character come back whole.
  const int at = text.Find(ch);
  return at > 0 ? text.Left(at) : text;
}

// A new variable node with its memory, linked into no tree; null when the factory makes none.
CSvgNodePgAttribute *MakeVariable(CSvgHandler &page, const char16_t *type, const char16_t *name,
                                  const char16_t *initial, const char16_t *description) {
  CSvgNodePgAttribute *attribute =
      NodeCast<CSvgNodePgAttribute>(page.CreateSvgObjectType(DEF_NODE_PG_ATTRIBUTE, nullptr));
  if (attribute == nullptr)
    return nullptr;
  // The name goes in with its subscript. Set_variable splits it, so "b[3]" is stored as name "b"
  // and dimension "[3]".
  attribute->Set_type(type);
  attribute->Set_variable(name);
  attribute->Set_initial(initial);
  attribute->Set_desc(description);
  // Runs after the setters because the memory is built from the type, dimension and initial value
  // they stored. The two modify methods keep the same order.
  attribute->CreateVariable();
  return attribute;
}

// The first pg-attribute child of node whose variable name is exactly name.
CSvgNodePgAttribute *AttributeChild(CSvgNodeBase *node, const CString &name) {
  // Looks at direct children only. Stored names carry no subscript, so a caller holding "a[3]" has
  // to cut it to "a" first or nothing matches.
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodePgAttribute *attribute = NodeCast<CSvgNodePgAttribute>(child))
      if (name == attribute->Get_variable())
        return attribute;
  return nullptr;
}

// The file's variable of that name anywhere below node, but not inside a struct declaration or a
// symbol, whose own variables may have the same name.
CSvgNodePgAttribute *FileVariable(CSvgNodeBase *node, const CString &name) {
  // Depth first in document order: a child is compared before its own descendants, and those
  // before its next sibling, so the earliest of several equal names wins.
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_PG_STRUCT || child->Get_pg_type() == DEF_NODE_SYMBOL)
      continue;
    if (CSvgNodePgAttribute *attribute = NodeCast<CSvgNodePgAttribute>(child))
      if (name == attribute->Get_variable())
        return attribute;
    if (CSvgNodePgAttribute *found = FileVariable(child, name))
      return found;
  }
  return nullptr;
}

// A variable as the direct lookups describe it: a structure by its node, anything else by its
// value memory.
void DescribeTyped(int type, void *memory, CSvgNodeBase *node, VariableStruct *var) {
  var->type = type;
  // Readers of the result must check type before using pValue, since for DEF_STRUCT it points to a
  // tree node and not to data.
  var->pValue = type == DEF_STRUCT ? static_cast<void *>(node) : memory;
}

// Whether path continues below candidate: it begins with candidate followed by one of next.
bool ContinuesBelow(const CString &path, const CString &candidate, const char16_t *next) {
  // An equal length counts as no continuation, which also keeps the index below inside the path.
  // With candidate "tank", "tank.level" continues below it but "tank2" does not.
  if (path.GetLength() <= candidate.GetLength() || path.Left(candidate.GetLength()) != candidate)
    return false;
  return std::u16string_view(next).find(path[candidate.GetLength()]) != std::u16string_view::npos;
}

// An empty prefix adds no leading dot, so names at the top level compare directly with the first
// part of a path.
CString JoinPath(const CString &prefix, const char16_t *name) {
  return prefix.IsEmpty() ? CString(name) : prefix + u"." + name;
}

// Stop ends the whole recursion without a result, whereas NotFound lets the caller go on with the
// next sibling.
enum class Walk { NotFound, Found, Stop };

// Builds dotted names on the way down and compares them with path. For "tank.level" the variable
// tank gives "tank", its pg-struct child keeps that prefix, and the member below gives
// "tank.level".
Walk FindLocalVariable(CSvgNodeBase *node, const CString &path, const CString &prefix,
                       CSvgNodePgAttribute **result) {
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    CString candidate;
    if (CSvgNodePgAttribute *attribute = NodeCast<CSvgNodePgAttribute>(child)) {
      candidate = JoinPath(prefix, attribute->Get_variable());
      if (candidate == path) {
        *result = attribute;
        return Walk::Found;
      }
    } else if (child->Get_pg_type() == DEF_NODE_PG_STRUCT) {
      // This check comes before the path is compared, so an empty structure met during the walk
      // ends the search whatever name is wanted. The user sees one notice, because Stop is passed
      // up unchanged.
      if (child->GetFirstChild() == nullptr) {
        ShowNotice(u"구조체 하위에 Attribute 정보가 없습니다.");
        return Walk::Stop;
      }
      // The pg-struct node adds no part to the path; its members hang directly below the name of
      // the variable that owns it.
      candidate = prefix;
    } else {
      // Other kinds of node, such as groups, uses and pins, are not entered, so variables below
      // them are not found from here.
      continue;
    }
    // Skips branches that cannot hold the path. The candidate is empty only for a structure
    // reached without a prefix, and that one has to be searched because nothing is known about its
    // names yet.
    if (!candidate.IsEmpty() && !ContinuesBelow(path, candidate, u".["))
      continue;
    const Walk below = FindLocalVariable(child, path, candidate, result);
    // Found and Stop both leave at once; only NotFound moves on to the next sibling.
    if (below != Walk::NotFound)
      return below;
  }
  return Walk::NotFound;
}

Walk FindSymbolLocalPin(CSvgHandler &page, CSvgNodeBase *node, const CString &useId,
                        const CString &pinName, VariableStruct *var) {
  // On a picture page a leading defs node is passed over, so a use inside it cannot answer for an
  // instance drawn on the page. Only the first child is tested, at each level of the recursion.
  CSvgNodeBase *child = node->GetFirstChild();
  if (page.GetSvgFileType() == ProjectFileKind::Picture && child != nullptr &&
      child->Get_pg_type() == DEF_NODE_DEFS)
    child = child->GetNextSibling();
  for (; child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_USE && useId == child->Get_id()) {
      CSvgNodeBase *first = child->GetFirstChild();
      if (first != nullptr && first->Get_pg_type() == DEF_NODE_SYMBOL) {
        // The first use with this id that holds a symbol decides the result. When it lacks the
        // pin, the search stops instead of trying a later use with the same id.
        CSvgNodePgPin *pin = page.GetPinObjectByName(first, pinName);
        if (pin == nullptr)
          return Walk::Stop;
        DescribeTyped(pin->GetVariableType(), pin->GetValuePointer(), pin, var);
        return Walk::Found;
      }
      // A use without a symbol as first child is reported, but the walk goes on below it and to
      // its siblings, so another use with the same id can still answer.
      CString message;
      message.Format(first != nullptr ? u"error : (%s)use node child is not a symbol node"
                                      : u"error : (%s)use node have not a child node",
                     useId);
      // The report needs a project to go to; without one the walk continues silently. The object
      // is named as "#" plus the id.
      if (page.GetProjectClass() != nullptr)
        ReportTo(page.GetProjectClass(), message, CString(u"#") + useId);
    }
    // Children of every node not settled above are searched too, which is how a use nested in a
    // group or in another instance's symbol is reached.
    const Walk below = FindSymbolLocalPin(page, child, useId, pinName, var);
    if (below != Walk::NotFound)
      return below;
  }
  return Walk::NotFound;
}

} // namespace

// Adds a variable below node after checking its base name against the whole page's map, not just
// the node's children. Refusals appear in a message box and leave the page unmarked.
bool CSvgHandler::AddPgAttribute(CSvgNodeBase *node, const char16_t *name, const char16_t *type,
                                 const char16_t *initial, const char16_t *description) {
  if (node == nullptr)
    return false;
  const CString fullName(name);
  // Both cuts are needed to reach the mapped name: "a[4]" becomes "a", "pv.none" becomes "pv" and
  // "p[2].m" becomes "p".
  const CString base = CutBefore(CutBefore(fullName, u'['), u'.');
  const bool isStruct = DataTypeNameToCode(type) == DEF_STRUCT;
  // For a type that is not a structure, any entry under the base name refuses the new variable.
  // For a structure type the entry must be a variable node, and the full name must lead to memory
  // in it.
  if (CSvgNodeBase *entry = GetVariableFromMapList(base)) {
    CString message;
    CSvgNodePgAttribute *existing = NodeCast<CSvgNodePgAttribute>(entry);
    if (!isStruct) {
      message.Format(u"error : The same variable name exists.(%s)", fullName);
    } else if (existing == nullptr) {
      message.Format(u"error : It is added to the variable map, not the variable node..(%s)",
                     fullName);
    } else {
      VariableStruct probe;
      if (!existing->GetVariablePointer(fullName, &probe) || probe.pValue == nullptr)
        message.Format(u"error : In a struct variable, Failed to retrieve variable.(%s)", fullName);
    }
    // The message doubles as the verdict: it stays empty when no check objected.
    if (!message.IsEmpty()) {
      qm::MessageBox(message, CString(), qm::MB_OK);
      return false;
    }
  }
  // Made before the page is marked or the tree touched, so a failed creation changes nothing on
  // the page.
  CSvgNodePgAttribute *attribute = MakeVariable(*this, type, name, initial, description);
  if (attribute == nullptr)
    return false;
  SetModify(true);
  // Finds the last variable among the children, so variables stay ahead of the shapes that follow
  // them: a, r1 becomes a, b, r1. It stays null when node has no variable child.
  CSvgNodeBase *last = nullptr;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE)
      last = child;
  InsertObjectNext(node, last, attribute);
  AddMapList(attribute);
  return true;
}

// Renames, retypes or reshapes a direct child of node in place; the node object stays the same, so
// pointers to the node remain usable while its value memory is built anew.
bool CSvgHandler::ModifyPgAttribute(CSvgNodeBase *node, const char16_t *oldName,
                                    const char16_t *newName, const char16_t *type,
                                    const char16_t *initial) {
  if (node == nullptr)
    return false;
  const CString oldBase = CutBefore(CString(oldName), u'[');
  const CString newBase = CutBefore(CString(newName), u'[');
  // With an unchanged base name the match would be the variable itself, so "a" to "a[3]" skips the
  // check. Only children of the same node are compared here, not the page's map.
  if (oldBase != newBase && AttributeChild(node, newBase) != nullptr) {
    CString message;
    message.Format(u"%s의 동일한 변수이름이 있습니다.", newBase);
    ShowNotice(message);
    return false;
  }
  CSvgNodePgAttribute *attribute = AttributeChild(node, oldBase);
  if (attribute == nullptr) {
    ShowNotice(u"Could not find source variable object.");
    return false;
  }
  SetModify(true);
  // References into the variable are released before its memory is rebuilt and bound again as the
  // last step, when the new name, type and memory are all in place.
  const ReleasedReferences bound = ReleaseProjectReferencesInto(attribute);
  // DelMapList receives just the node, so it has to run while the node still carries the name it
  // was mapped under; AddMapList then enters the new name.
  DelMapList(attribute);
  attribute->Set_variable(newName);
  attribute->Set_type(type);
  attribute->Set_initial(initial);
  attribute->CreateVariable();
  AddMapList(attribute);
  RebindProjectReferences(bound);
  return true;
}

bool CSvgHandler::DeletePgAttribute(CSvgNodeBase *node, const char16_t *name) {
  if (node == nullptr)
    return false;
  // The base name is enough to choose the variable, so "a.m" or "a[1]" deletes the whole of a, not
  // one member or element.
  CSvgNodePgAttribute *attribute = AttributeChild(node, GetVariableBaseName(name));
  if (attribute == nullptr) {
    CString message;
    message.Format(u"Failed to remove removal request variable (%s)", CString(name));
    ShowNotice(message);
    return false;
  }
  // Nothing in this method unmaps the name or marks the page as modified; it relies on
  // DeleteObjectWithChild for both.
  return DeleteObjectWithChild(attribute);
}

CSvgNodePgAttribute *CSvgHandler::GetPgAttribute(CSvgNodeBase *node, const char16_t *name) {
  // Accepts member paths and subscripts like DeletePgAttribute, but reports a miss only by
  // returning null, without a notice.
  return node != nullptr ? AttributeChild(node, GetVariableBaseName(name)) : nullptr;
}

bool CSvgHandler::SetValuePgAttribute(CSvgNodeBase *node, const char16_t *path,
                                      const char16_t *value) {
  if (node == nullptr)
    return false;
  const CString text(path);
  CSvgNodePgAttribute *attribute = AttributeChild(node, GetVariableBaseName(text));
  if (attribute == nullptr) {
    ShowNotice(u"error. Could not find variable object.");
    return false;
  }
  // As for global values: a structure of one element takes the member path below its name.
  const int dot = text.Find(u'.');
  // Looks for a subscript on the variable itself, before any dot. "p.speed" is passed on as
  // "speed" and "p.count[1]" as "count[1]", while "f[1]" and "p[1].speed" stay whole because the
  // element has to be known.
  const bool indexed = dot > 0 ? text.Left(dot).Find(u'[') > 0 : text.Find(u'[') > 0;
  const CString target = dot > 0 && !indexed ? text.Mid(dot + 1) : text;
  // A value that could not be stored, for example at a subscript outside the array, returns before
  // the page is marked as modified.
  if (!attribute->SetValueByName(target, CString(value), true))
    return false;
  SetModify(true);
  return true;
}

const std::vector<CSvgNodeBase *> *CSvgHandler::GetGlobalVariableList() {
  // Refills one list owned by the handler. The returned pointer stays the same between calls, but
  // its contents reflect the latest call and may name nodes deleted since then.
  GetSubNodeListByNodeName(m_pRootObject, u"pg-attribute", m_globalVariableList);
  return &m_globalVariableList;
}

bool CSvgHandler::AddGlobalVariable(const char16_t *type, const char16_t *name,
                                    const char16_t *initial, const char16_t *description) {
  if (m_pRootObject == nullptr)
    return false;
  CSvgNodePgAttribute *attribute = MakeVariable(*this, type, name, initial, description);
  if (attribute == nullptr)
    return false;
  SetModify(true);
  // Becomes the last child of the root, after shapes as well, unlike AddPgAttribute, which keeps
  // to the end of the variables.
  InsertObjectTail(m_pRootObject, attribute);
  AddMapList(attribute);
  return true;
}

bool CSvgHandler::DeleteGlobalVariable(const char16_t *name) {
  // Set before the lookup, so the page counts as modified even when no such variable exists and
  // the method returns false.
  SetModify(true);
  // Walks the tree instead of the map, so a variable inside a group is found while struct members
  // and variables of symbols are left alone.
  CSvgNodePgAttribute *attribute =
      m_pRootObject != nullptr ? FileVariable(m_pRootObject, GetVariableBaseName(name)) : nullptr;
  return attribute != nullptr && DeleteObjectWithChild(attribute);
}

// The type comes before the new name here, the reverse of ModifyPgAttribute. As in
// DeleteGlobalVariable, the page is marked even when the variable is not found.
bool CSvgHandler::ModifyGlobalVariable(const char16_t *name, const char16_t *type,
                                       const char16_t *newName, const char16_t *description) {
  SetModify(true);
  CSvgNodePgAttribute *attribute =
      m_pRootObject != nullptr ? FileVariable(m_pRootObject, GetVariableBaseName(name)) : nullptr;
  if (attribute == nullptr)
    return false;
  // The initial value still fits a variable whose type stays; a new type starts empty.
  const bool sameType = CString(attribute->Get_type()) == type;
  const ReleasedReferences bound = ReleaseProjectReferencesInto(attribute);
  DelMapList(attribute);
  attribute->Set_variable(newName);
  attribute->Set_type(type);
  attribute->Set_desc(description);
  // Cleared ahead of CreateVariable, so an old text such as "3" is not applied to memory of the
  // new type.
  if (!sameType)
    attribute->Set_initial(u"");
  attribute->CreateVariable();
  AddMapList(attribute);
  RebindProjectReferences(bound);
  return true;
}

// Finds the variable through the map and passes on the path form SetValueByName is given
// elsewhere: "p.speed" goes as "speed", "arr[2]" and "p[1].speed" go whole. Unlike
// SetValuePgAttribute, it has no step of its own that marks the page.
bool CSvgHandler::SetGlobalValue(const char16_t *path, const char16_t *value) {
  const CString text(path);
  const int dot = text.Find(u'.');
  const CString head = dot > 0 ? text.Left(dot) : text;
  const CString member = dot > 0 ? text.Mid(dot + 1) : text;
  const CString key = CutBefore(head, u'[');
  CSvgNodePgAttribute *attribute = NodeCast<CSvgNodePgAttribute>(GetVariableFromMapList(key));
  if (attribute == nullptr)
    return false;
  // The key differs from the head exactly when a subscript was cut from it.
  const bool indexed = head != key;
  return attribute->SetValueByName(indexed ? text : member, CString(value), true);
}

bool CSvgHandler::SetGlobalInitialValue(const char16_t *name, const char16_t *initial) {
  // The subscript only helps to find the variable; the text is the initial value of the whole
  // array, as in "arr[0]" with "{4,5,6}". The result tells whether the variable exists, not
  // whether the text fitted.
  CSvgNodePgAttribute *attribute =
      NodeCast<CSvgNodePgAttribute>(GetVariableFromMapList(CutBefore(CString(name), u'[')));
  if (attribute == nullptr)
    return false;
  attribute->SetInitialValue(CString(initial));
  return true;
}

CSvgNodePgAttribute *CSvgHandler::GetGlobalPgAttribute(const char16_t *name, bool thisPageOnly) {
  // The page's own variable wins over one of the same name on a global page. Only direct children
  // of the root count, and the name must carry no subscript.
  if (m_pRootObject != nullptr)
    if (CSvgNodePgAttribute *attribute = AttributeChild(m_pRootObject, CString(name)))
      return attribute;
  if (thisPageOnly || m_pGlobalClass == nullptr)
    return nullptr;
  CSvgNodePgAttribute *found = nullptr;
  // Returning true asks for the next global page, so the first page that has the name supplies the
  // result.
  m_pGlobalClass->ForEachGlobalPage([&](CSvgHandler &global) {
    found = global.GetGlobalPgAttribute(name, false);
    return found == nullptr;
  });
  return found;
}

CSvgNodePgAttribute *CSvgHandler::GetGlobalVariable(const char16_t *path, bool thisPageOnly) {
  const CString text(path);
  // A plain name returns whatever variable it names, a structure included. Only dotted paths must
  // end at a member that is not itself a structure.
  if (text.Find(u'.') < 0)
    return GetGlobalPgAttribute(path, thisPageOnly);
  std::vector<CString> pieces;
  int position = 0;
  // Tokenize drops empty pieces, so "station." yields only "station". The position turns negative
  // once no piece is left, which ends the loop.
  for (CString piece = text.Tokenize(u".", position); position >= 0;
       piece = text.Tokenize(u".", position))
    pieces.push_back(piece);
  CSvgNodePgAttribute *current =
      pieces.empty() ? nullptr : GetGlobalPgAttribute(pieces.front(), thisPageOnly);
  if (current == nullptr)
    return nullptr;
  bool member = false;
  for (size_t i = 1; i < pieces.size(); ++i) {
    CSvgNodeBase *definition = current->GetFirstChild();
    // Each further piece needs a structure whose first child is its pg-struct declaration. A path
    // such as "plain.x", with plain an int, ends here without a script message.
    if (current->GetVariableType() != DEF_STRUCT || definition == nullptr ||
        definition->Get_pg_type() != DEF_NODE_PG_STRUCT)
      return nullptr;
    for (CSvgNodeBase *child = definition->GetFirstChild(); child; child = child->GetNextSibling())
      if (NodeCast<CSvgNodePgAttribute>(child) == nullptr)
        return nullptr;
    if (CSvgNodePgAttribute *next = AttributeChild(definition, pieces[i])) {
      current = next;
      member = true;
    }
  }
  // A path that reached no member, or ended at a structure, names no single value. The script
  // callback, when set, is told so and the caller gets null.
  if (!member || current->GetVariableType() == DEF_STRUCT) {
    if (m_pScriptMessage != nullptr) {
      CString message;
      message.Format(u"error : %s : Global Variable need append parameter.", text);
      m_pScriptMessage(message);
    }
    return nullptr;
  }
  return current;
}

bool CSvgHandler::GetGlobalVariablePointer(CString path, VariableStruct *var) {
  // Searches the global pages too. On failure var is left as it was, so callers must go by the
  // return value.
  CSvgNodePgAttribute *attribute = GetGlobalVariable(path, false);
  if (attribute == nullptr || var == nullptr)
    return false;
  DescribeTyped(attribute->GetVariableType(), attribute->GetValuePointer(), attribute, var);
  return true;
}

CSvgNodePgAttribute *CSvgHandler::GetLocalVariable(CSvgNodeBase *node, const char16_t *path,
                                                   const char16_t *prefix) {
  if (node == nullptr || path == nullptr)
    return nullptr;
  CSvgNodePgAttribute *result = nullptr;
  // The walk's own result is dropped: not found and stopped at an empty structure both come back
  // as null. A prefix, when given, has to be part of path as well, since it begins every name
  // compared.
  FindLocalVariable(node, CString(path), CString(prefix), &result);
  return result;
}

bool CSvgHandler::GetLocalVariablePointer(CSvgNodeBase *node, CString path, VariableStruct *var) {
  CSvgNodeBase *symbol = node;
  // Climbs to the nearest enclosing symbol, since local names are resolved there; a symbol passed
  // in is used itself. Outside any symbol the lookup gets null and fails.
  if (symbol != nullptr && symbol->Get_pg_type() != DEF_NODE_SYMBOL) {
    symbol = symbol->GetParent();
    while (symbol != nullptr && symbol->Get_pg_type() != DEF_NODE_SYMBOL)
      symbol = symbol->GetParent();
  }
  CSvgNodePgAttribute *attribute = GetLocalVariable(symbol, path, u"");
  if (attribute == nullptr || var == nullptr)
    return false;
  DescribeTyped(attribute->GetVariableType(), attribute->GetValuePointer(), attribute, var);
  return true;
}

// Resolves a path of use ids ending in a pin name. For "u1.u2.c" the use u1 gives "u1", its symbol
// adds nothing, the nested use gives "u1.u2" and the pin "u1.u2.c".
bool CSvgHandler::GetSubPinPointer(CSvgNodeBase *node, const char16_t *path, const char16_t *prefix,
                                   VariableStruct *var) {
  if (node == nullptr || path == nullptr || var == nullptr)
    return false;
  const CString wanted(path);
  const CString start(prefix);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    CString candidate = start;
    if (child->Get_pg_type() == DEF_NODE_PG_PIN) {
      auto *pin = NodeCast<CSvgNodePgPin>(child);
      if (pin == nullptr)
        continue;
      candidate = JoinPath(start, pin->Get_variable());
      if (candidate == wanted) {
        DescribeTyped(pin->GetVariableType(), pin->GetValuePointer(), pin, var);
        return true;
      }
      // A member or element of the pin: the path below it, seen from the pin's own name.
      if (ContinuesBelow(wanted, candidate, u".[")) {
        // The pin resolves paths that begin with its own name, so the use ids are replaced:
        // "u1.b[2]" with candidate "u1.b" becomes "b[2]".
        const CString below = CString(pin->Get_variable()) + wanted.Mid(candidate.GetLength());
        // Once the path runs through this pin, its answer is final and no sibling is tried. For a
        // pin that is not a structure, a null address counts as failure too.
        return pin->GetVariableType() == DEF_STRUCT
                   ? pin->GetStructPointerAndType(below, var)
                   : pin->GetVariablePointer(below, var) && var->pValue != nullptr;
      }
      continue;
    }
    // Only a use contributes its id. Groups and symbols keep the prefix, so a use u3 inside group
    // g1 is reached as "u3.d", not as "g1.u3.d".
    if (child->Get_pg_type() == DEF_NODE_USE)
      candidate = JoinPath(start, child->Get_id());
    // With no prefix yet, every branch has to be searched. Otherwise a branch is entered only when
    // the path goes on with a dot after its name.
    if (!candidate.IsEmpty() && !ContinuesBelow(wanted, candidate, u"."))
      continue;
    if (GetSubPinPointer(child, path, candidate, var))
      return true;
  }
  return false;
}

bool CSvgHandler::GetPinVariablePointer(CSvgNodeCdata *cdata, CString path, VariableStruct *var) {
  // Starts from the script text and climbs to the symbol holding it, so a script names pins
  // relative to its own instance: "c", not "u1.u2.c".
  CSvgNodeBase *symbol = cdata != nullptr ? cdata->GetParent() : nullptr;
  while (symbol != nullptr && symbol->Get_pg_type() != DEF_NODE_SYMBOL)
    symbol = symbol->GetParent();
  return symbol != nullptr && GetSubPinPointer(symbol, path, u"", var);
}

bool CSvgHandler::GetSymbolPinPointer(CSvgNodeBase *, CString useId, CString pinName,
                                      VariableStruct *var) {
  // The node argument plays no part. The page collection does the search, so the instance may be
  // on another page, and a handler without a collection fails.
  return m_pPageClass != nullptr && var != nullptr &&
         m_pPageClass->GetSymbolPinPointer(useId, pinName, var);
}

bool CSvgHandler::GetSymbolLocalPinPointer(CSvgNodeBase *node, CString useId, CString pinName,
                                           VariableStruct *var) {
  if (node == nullptr || var == nullptr)
    return false;
  // A stopped walk and an exhausted one look the same to the caller; both return false and leave
  // var unfilled.
  return FindSymbolLocalPin(*this, node, useId, pinName, var) == Walk::Found;
}
