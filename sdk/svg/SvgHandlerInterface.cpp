// Symbol interfaces: the arguments, pins and structure values a use hands its symbol instance,
// and a symbol's attributes read and set from outside.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/Notice.h"
#include "sdk/core/TextConvert.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

// The empty caption leaves the box with text alone. Use this for messages that go to the user
// rather than into the project report.
void ShowPlain(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// The text before the first "[" (when that is not the first character) and the rest.
struct SplitName {
  CString base;
  CString subscript;
};
// For "arr[3]" the base is "arr" and the subscript "[3]"; for "m[1][2]" the subscript keeps both
// brackets. A name that starts with "[" stays whole in base, so base is empty only for an empty
// name.
SplitName SplitSubscript(const CString &name) {
  const int bracket = name.Find(u'[');
  if (bracket > 0)
    return {name.Left(bracket), name.Mid(bracket)};
  return {name, CString()};
}

// Strips one leading "#" at most, and returns an empty name unchanged.
CString WithoutHash(const CString &name) {
  return name.Left(1) == u"#" ? name.Mid(1) : name;
}

// The first direct pg-attribute child of an instance with exactly that variable name.
CSvgNodePgAttribute *ParameterByName(CSvgNodeBase *instance, const CString &name) {
  if (instance == nullptr)
    return nullptr;
  for (CSvgNodeBase *child = instance->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE)
      continue;
    auto *parameter = NodeAs<CSvgNodePgAttribute>(child);
    if (name == parameter->Get_variable())
      return parameter;
  }
  return nullptr;
}

// The instance of node: node itself when it is a symbol, else its first child when that is.
CSvgNodeSymbol *InstanceOf(CSvgNodeBase *node) {
  if (CSvgNodeSymbol *symbol = NodeCast<CSvgNodeSymbol>(node))
    return symbol;
  return node != nullptr ? NodeCast<CSvgNodeSymbol>(node->GetFirstChild()) : nullptr;
}

// The node of the code the instance of node maps under the base of name; null when none.
CSvgNodeBase *InstanceVariable(CSvgNodeBase *node, const char16_t *name, int code) {
  CSvgNodeSymbol *instance = InstanceOf(node);
  if (instance == nullptr)
    return nullptr;
  CSvgNodeBase *found =
      instance->GetVariableFromMapList(GetVariableBaseName(name != nullptr ? name : u""));
  return found != nullptr && found->Get_pg_type() == code ? found : nullptr;
}

// Writes the value into the argument: the whole list for a scalar, else the one element the
// subscript addresses within dimensions (nothing when it has no such element). The element
// number is the answer.
int StoreArgumentValue(CSvgNodePgSetAttribute *argument, const CString &dimensions,
                       const CString &subscript, const CString &value) {
  // Fewer than two elements means a scalar: the subscript is ignored, the whole value is replaced
  // and element 0 is reported.
  if (argument->GetArraySize() < 2) {
    argument->Set_value(value);
    return 0;
  }
  // Element "[3]" within "[10]" gives index 3, and the other elements of the list keep their
  // values.
  const int element = SubscriptsToFlatIndex(dimensions, subscript);
  argument->Set_valueByIndex(element, value);
  return element;
}

// A parameter's member of that name in its pg-struct declaration; null when none. *broken is
// set when the declaration holds a node that is not a parameter.
CSvgNodePgAttribute *StructMember(CSvgNodePgAttribute *parameter, const CString &name,
                                  bool *broken) {
  CSvgNodeBase *declaration = parameter->GetFirstChild();
  // The declaration has to be the first child; a parameter without children, or with another kind
  // of node in front, counts as broken.
  if (declaration == nullptr || declaration->Get_pg_type() != DEF_NODE_PG_STRUCT) {
    *broken = true;
    return nullptr;
  }
  for (CSvgNodeBase *child = declaration->GetFirstChild(); child; child = child->GetNextSibling()) {
    // The scan stops at the match, so a foreign node is noticed only when it comes before the
    // wanted member.
    if (child->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE) {
      *broken = true;
      return nullptr;
    }
    auto *member = NodeAs<CSvgNodePgAttribute>(child);
    if (name == member->Get_variable())
      return member;
  }
  return nullptr;
}

} // namespace

// Turns interface mode of a use on or off. The use's scripts are taken out before the switch and
// listed and registered again after it, so that they are not left registered while the instance
// changes underneath them.
bool CSvgHandler::SetUseInterface(CSvgNodeBase *node, const char16_t *text) {
  CSvgNodeUse *use = NodeCast<CSvgNodeUse>(node);
  if (use == nullptr)
    return false;
  RemoveScriptWithChild(use);
  CString lower = text != nullptr ? text : u"";
  CSvgNodeSymbol *instance = use->GetSymbolChild();
  // Only "true", in any letter case, turns the mode on; null, empty and all other text turn it
  // off.
  if (lower.MakeLower() == u"true") {
    use->Set_interface(true);
    if (instance != nullptr && !instance->GetInterface())
      instance->UpdateInterface(true);
    // Turning the mode on resets the id to a bare "#", even if it was already on, so an object
    // bound earlier has to be bound again with SetUseInterfaceObject. Turning it off does not
    // write the id here.
    use->SetAttribute(u"interface-id", u"#");
  } else {
    use->Set_interface(false);
    if (instance != nullptr)
      instance->UpdateInterface(false);
  }
  AddFunctionListWithChild(use);
  RegisterScriptWithChild(use);
  SetModify(true);
  return true;
}

// Binds the use to the interface object named by text. The result is true only if the use is in
// interface mode and has taken over the id.
bool CSvgHandler::SetUseInterfaceObject(CSvgNodeBase *node, const char16_t *text) {
  CSvgNodeUse *use = NodeCast<CSvgNodeUse>(node);
  if (use == nullptr)
    return false;
  const CString id = text != nullptr ? text : u"";
  // Null and empty text fail here too, because their first character is empty. The check comes
  // before the scripts are removed, so a refusal leaves the use as it was.
  if (id.Left(1) != u"#") {
    ShowPlain(u"Interface first char must # character.");
    return false;
  }
  RemoveScriptWithChild(use);
  // The use keeps an id only when the binding succeeded, so clearing it first tells the
  // outcome; a failed binding gets the previous id back.
  const CString previous = use->Get_interface_id();
  // Without this, binding "#src" again and failing would still read back "#src" and pass for
  // success.
  use->SetAttribute(u"interface-id", u"");
  use->SetInterfaceId(id);
  const bool bound = use->Get_interface() && use->Get_interface_id() == id;
  if (!bound)
    use->SetAttribute(u"interface-id", previous);
  // Runs for both outcomes, since the scripts were removed before the attempt and must come back
  // after a failed one as well.
  AddFunctionListWithChild(use);
  RegisterScriptWithChild(use);
  if (bound)
    SetModify(true);
  return bound;
}

// Connects an argument to its parameter and passes its value on. The caller has already stored the
// value in the argument, so a failure here leaves the new value in the argument. The two early
// returns come before UpdateInterface, so nothing is passed on to the instance in those cases.
bool CSvgHandler::ApplyUseArgument(CSvgNodeUse *use, CSvgNodePgSetAttribute *argument,
                                   CSvgNodePgAttribute *parameter, int element) {
  argument->SetConnectChildAttribute(parameter);
  argument->SetVariableType(parameter->GetVariableType());
  // Type -1 marks a parameter whose type is unknown, so there is nothing the argument's value
  // could be matched to.
  if (parameter->GetVariableType() == -1) {
    const CString message = u"error : PgSetAttribute received unknown type of argument";
    ShowNotice(message);
    if (m_pProject != nullptr)
      ReportTo(m_pProject, message, CString());
    return false;
  }
  if (!SetVariablePointerForPgSetAttribute(argument)) {
    ShowNotice(u"Could not retrieve the object's pointer information.");
    return false;
  }
  bool applied = true;
  // Only the element just written is checked. A missing pair makes the result false, while a type
  // that differs from the parameter's is merely reported and still counts as applied. A pair
  // without a value pointer has no type to compare.
  const InterfaceVariable *pair = argument->GetInterfaceStruct(element);
  CString message;
  if (pair == nullptr) {
    message.Format(u"error : The interface information for SetAttribute(%s) is invalid.",
                   argument->Get_variable());
    applied = false;
  } else if (pair->variable.pValue != nullptr &&
             pair->variable.type != parameter->GetVariableType()) {
    message.Format(u"warning : The type information of the input variable(%s) is different from "
                   u"the destination variable.",
                   argument->Get_variable());
  }
  if (!message.IsEmpty() && m_pProject != nullptr)
    ReportTo(m_pProject, message, CString());
  // Reached after an invalid pair as well, so the argument is updated and the use's load step runs
  // even when the result is false.
  argument->UpdateInterface();
  OnLoadExecute(use);
  return applied;
}

// Sets an argument of the use: an existing one with the same base name is updated, otherwise one
// is created for the matching parameter. Both ways end in ApplyUseArgument. A null use returns
// true with nothing done.
bool CSvgHandler::SetUseInterface(CSvgNodeUse *use, const char16_t *name, const char16_t *value) {
  if (use == nullptr)
    return true;
  // Serves both cases without a parameter: an argument that gets deleted, and a name for which no
  // argument is ever created. Without a project it stays silent.
  const auto reportStale = [this](const CString &variable) {
    if (m_pProject == nullptr)
      return;
    CString message;
    message.Format(u"warning : pg-set-attribute - (%s) The removal is performed because there is "
                   u"no associated Attribute.",
                   variable);
    ReportTo(m_pProject, message, CString());
  };
  const SplitName wanted = SplitSubscript(name != nullptr ? name : u"");
  const CString text = value != nullptr ? value : u"";
  for (CSvgNodeBase *child = use->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() != DEF_NODE_PG_SET_ATTRIBUTE)
      continue;
    auto *argument = NodeAs<CSvgNodePgSetAttribute>(child);
    // The stored name carries the dimensions and the wanted one the element. Stored "#arr[10]" and
    // wanted "arr[3]" both reduce to "arr", and the value goes to element 3 of 10.
    const SplitName stored = SplitSubscript(argument->Get_variable());
    // Names reach this with and without their "#"; both mean the same argument.
    if (WithoutHash(stored.base) != WithoutHash(wanted.base))
      continue;
    const int element = StoreArgumentValue(argument, stored.subscript, wanted.subscript, text);
    CSvgNodeSymbol *instance = GetSymbolObjectInChild(use);
    CSvgNodePgAttribute *parameter =
        instance != nullptr ? GetPgAttributeObjectInChild(instance, argument->Get_variable())
                            : nullptr;
    if (parameter == nullptr) {
      reportStale(argument->Get_variable());
      // Return at once after the deletion: child points to the same node, so the loop could not
      // step on from it.
      DeleteObjectWithChild(argument);
      return false;
    }
    const bool applied = ApplyUseArgument(use, argument, parameter, element);
    // Set whatever ApplyUseArgument answers, because the argument's stored value has already
    // changed.
    SetModify(true);
    return applied;
  }

  const CString base = WithoutHash(wanted.base);
  // The parameter is looked up before anything is created, so an unknown name adds no node. A use
  // without an instance ends here too, as ParameterByName accepts null.
  CSvgNodePgAttribute *parameter = ParameterByName(GetSymbolObjectInChild(use), base);
  if (parameter == nullptr) {
    reportStale(u"#" + base);
    return false;
  }
  auto *argument =
      NodeAs<CSvgNodePgSetAttribute>(CreateSvgObjectType(DEF_NODE_PG_SET_ATTRIBUTE, nullptr));
  InsertObjectTail(use, argument);
  // The full name, such as "#arr[10]", has to be in place before the value is stored, because
  // StoreArgumentValue asks the argument for its array size. Later calls read the dimensions back
  // from this name.
  argument->Set_variable(u"#" + base + parameter->GetArrayDimension());
  const int element =
      StoreArgumentValue(argument, parameter->GetArrayDimension(), wanted.subscript, text);
  const bool applied = ApplyUseArgument(use, argument, parameter, element);
  SetModify(true);
  return applied;
}

// Splits at the first dot only: "u1.cell.k" looks for the use "u1" and leaves "cell.k" in *rest.
// Without a dot the result is null and *rest is untouched; with one, *rest is filled even if no
// use is found.
CSvgNodeUse *CSvgHandler::FindUseByPath(const CString &path, CString *rest) const {
  const int dot = path.Find(u'.');
  if (dot < 0 || m_pRootObject == nullptr)
    return nullptr;
  int position = 0;
  const CString id = path.Tokenize(u".", position);
  *rest = path.Mid(dot + 1);
  // Each top-level child is tested and then searched inside before the next one, so uses within
  // groups are found, and with duplicate ids the first in this order wins.
  for (CSvgNodeBase *child = m_pRootObject->GetFirstChild(); child;
       child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_USE && id == child->Get_id())
      return NodeAs<CSvgNodeUse>(child);
    if (CSvgNodeUse *use = NodeCast<CSvgNodeUse>(GetObjectById(child, id, DEF_NODE_USE)))
      return use;
  }
  return nullptr;
}

bool CSvgHandler::SetUseInterface(const char16_t *usePath, const char16_t *value) {
  CString rest;
  CSvgNodeUse *use = FindUseByPath(usePath != nullptr ? usePath : u"", &rest);
  return use != nullptr && SetUseInterface(use, rest, value);
}

bool CSvgHandler::SetSymbolAttribute(const char16_t *usePath, const char16_t *value) {
  CString rest;
  CSvgNodeUse *use = FindUseByPath(usePath != nullptr ? usePath : u"", &rest);
  return use != nullptr && SetSymbolAttribute(use, rest, value);
}

// Replaces the value of an argument the use already has and applies it again. Unlike
// SetUseInterface it creates no argument, and it does not call SetModify itself.
bool CSvgHandler::SetUseInitialInterface(const char16_t *usePath, const char16_t *value) {
  const CString path = usePath != nullptr ? usePath : u"";
  CString rest;
  CSvgNodeUse *use = FindUseByPath(path, &rest);
  if (use == nullptr)
    return false;
  const CString useId = use->Get_id();
  // The comparison is made on the full text, so the "#" counts here. "u1.#speed" matches the use
  // u1 with the stored argument "#speed", while "u1.speed" does not. Subscripts are dropped on
  // both sides, and the value replaces the argument's whole list.
  const CString wanted = SplitSubscript(path).base;
  for (CSvgNodeBase *child = use->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() != DEF_NODE_PG_SET_ATTRIBUTE)
      continue;
    auto *argument = NodeAs<CSvgNodePgSetAttribute>(child);
    if (useId + u"." + SplitSubscript(argument->Get_variable()).base != wanted)
      continue;
    argument->Set_value(value != nullptr ? value : u"");
    CSvgNodeSymbol *instance = GetSymbolObjectInChild(use);
    CSvgNodePgAttribute *parameter =
        instance != nullptr ? GetPgAttributeObjectInChild(instance, argument->Get_variable())
                            : nullptr;
    CString message;
    CString reference = useId;
    if (parameter == nullptr) {
      // The message takes the variable name from the argument, so it must be built before the
      // deletion.
      message.Format(u"pg-set-attribute - %s : 관련된 Attribute가 없기때문에 제거를 수행합니다.",
                     argument->Get_variable());
      reference.Empty();
      DeleteObjectWithChild(argument);
    } else {
      argument->SetConnectChildAttribute(parameter);
      argument->SetVariableType(parameter->GetVariableType());
      if (parameter->GetVariableType() == -1)
        message = u"error : PgSetAttribute Unknown variable type.";
      else if (!SetVariablePointerForPgSetAttribute(argument))
        message = u"error : Could not get variable pointer.";
    }
    // Any message means failure, and returning here keeps the update and the load step from
    // running.
    if (!message.IsEmpty()) {
      if (m_pProject != nullptr)
        ReportTo(m_pProject, message, reference);
      return false;
    }
    argument->UpdateInterface();
    OnLoadExecute(use);
    return true;
  }
  return false;
}

CSvgNodePgPin *CSvgHandler::GetSymbolPinAttribute(CSvgNodeBase *node, const char16_t *name) {
  return NodeAs<CSvgNodePgPin>(InstanceVariable(node, name, DEF_NODE_PG_PIN));
}

CSvgNodePgAttribute *CSvgHandler::GetSymbolAttribute(CSvgNodeBase *node, const char16_t *name) {
  return NodeAs<CSvgNodePgAttribute>(InstanceVariable(node, name, DEF_NODE_PG_ATTRIBUTE));
}

// The pin is found by base name, but SetValueByName receives the full name and so can see a
// subscript.
bool CSvgHandler::SetUsePinValue(CSvgNodeBase *node, const char16_t *name, const char16_t *value) {
  CSvgNodePgPin *pin = GetSymbolPinAttribute(node, name);
  if (pin == nullptr)
    return false;
  if (pin->Get_auto()) {
    ShowPlain(u"error : auto property could not set pin value by SetUsePinValue function.");
    return false;
  }
  const bool stored = pin->SetValueByName(name, value != nullptr ? value : u"", true);
  if (stored)
    SetModify(true);
  return stored;
}

// Writes into the structure of the instance itself rather than into a pin or parameter. A use
// without an instance fails.
bool CSvgHandler::SetUseStructValue(CSvgNodeUse *use, const char16_t *name, const char16_t *value) {
  CSvgNodeSymbol *instance = InstanceOf(use);
  if (use == nullptr || instance == nullptr)
    return false;
  const bool stored =
      instance->SetValueByName(name != nullptr ? name : u"", value != nullptr ? value : u"", true);
  if (stored)
    SetModify(true);
  return stored;
}

// Tries the instance's structure, then a pin, then a parameter. A name the structure does not
// accept falls through, but once a pin is found its answer is final, and an auto pin ends the
// search with false. SetModify is not called here.
bool CSvgHandler::SetUseValue(CSvgNodeUse *use, const char16_t *name, const char16_t *value) {
  CSvgNodeSymbol *instance = use != nullptr ? InstanceOf(use) : nullptr;
  if (instance == nullptr)
    return false;
  const CString path = name != nullptr ? name : u"";
  const CString text = value != nullptr ? value : u"";
  if (instance->GetStructItem() != nullptr && instance->SetValueByName(path, text, false))
    return true;
  if (CSvgNodePgPin *pin = GetSymbolPinAttribute(use, path)) {
    if (pin->Get_auto()) {
      ShowPlain(u"error : auto property could not set pin value by SetUsePinValue function.");
      return false;
    }
    return pin->SetValueByName(path, text, false);
  }
  if (CSvgNodePgAttribute *parameter = GetSymbolAttribute(use, path))
    return parameter->SetValueByName(path, text, false);
  return false;
}

// Sets a parameter, or a member inside its structure, by a dotted path. The value always goes to
// element 0.
bool CSvgHandler::SetSymbolAttribute(CSvgNodeUse *use, const char16_t *name,
                                     const char16_t *value) {
  if (use == nullptr || name == nullptr)
    return false;
  const CString path = name;
  const CString text = value != nullptr ? value : u"";
  int position = 0;
  // With a dot, Tokenize also moves position past the first name, which is where the member loop
  // below continues.
  const CString first = path.Find(u'.') < 0 ? path : path.Tokenize(u".", position);
  CSvgNodePgAttribute *current = nullptr;
  for (CSvgNodeBase *child = use->GetFirstChild(); child && current == nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_SYMBOL)
      current = ParameterByName(child, first);
  if (current == nullptr)
    return false;
  if (path.Find(u'.') < 0) {
    // Naming a structure as a whole writes nothing and still returns true, so true does not prove
    // that a value was stored.
    if (current->GetVariableType() != DEF_STRUCT)
      current->SetValue(text, 0);
    return true;
  }
  bool lastFound = true;
  // Tokenize makes position negative once no name is left, which ends the loop. For "cell.k" the
  // first name gives cell, the single pass moves current to k, and the value is then set on k.
  for (CString token = path.Tokenize(u".", position); position >= 0;
       token = path.Tokenize(u".", position)) {
    // Only structures have members, so "speed.x" fails here when speed is an int.
    if (current->GetVariableType() != DEF_STRUCT)
      return false;
    bool broken = false;
    CSvgNodePgAttribute *member = StructMember(current, token, &broken);
    if (broken)
      return false;
    lastFound = member != nullptr;
    if (member != nullptr)
      current = member;
  }
  // A path that ends on a structure or on a name the structure lacks names no value to set.
  if (!lastFound || current->GetVariableType() == DEF_STRUCT)
    return false;
  current->SetValue(text, 0);
  return true;
}
