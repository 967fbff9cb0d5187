// Scripts of the page's objects: the names they are known by, their functions in the
// project's lists and engines, the load, task, view-task and mouse handlers, calls by name and
// the names a script uses.
#include "sdk/x3d/X3DHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/page/PageScriptWalk.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Script.h"
#include "sdk/x3d/X3D_Shape.h"

#include <vector>

namespace {

// SetExecuteScript also compares names with this one, because this handler takes
// ExecuteScriptEvent, which runs it at once on the task side, while the other handlers are posted.
constexpr char16_t kOnTask[] = u"_ontask";

// Null counts as no match, so callers can pass a GetFirstChild() or GetParent() result straight in
// and cast once this returns true.
bool IsType(const CX3DNodeBase *node, int type) {
  return node != nullptr && node->Get_pg_type() == type;
}

// The functions of the script in registration order: event handlers, then the others.
CString CompileText(bool compiled, const CString &page, const CString &object,
                    const char16_t *function) {
  CString text;
  text.Format(compiled ? u"Compile OK : Page Name:%s, Object Name:%s, Function Name:%s"
                       : u"Compile Failure : Page Name:%s, Object Name:%s, Function Name:%s",
              page.GetString(), object.GetString(), function);
  return text;
}

// The script text node of a Script for the function-list look-ups: null without a Script or
// child, and after a box when the first child is something else.
CX3D_Cdata *ListedCdata(CX3DNodeBase *script) {
  if (script == nullptr || script->GetFirstChild() == nullptr)
    return nullptr;
  if (!IsType(script->GetFirstChild(), DEF_X3D_CDATA)) {
    ShowNotice(u"UserFunc - Script 하위에 CDATA_SECTION 노드가 아닙니다.");
    return nullptr;
  }
  return static_cast<CX3D_Cdata *>(script->GetFirstChild());
}

// Clearing pValue first keeps a pointer left by an earlier candidate from passing for this node's
// answer when several nodes are asked in turn with the same struct.
bool Answers(CX3DNodeBase *node, const CString &name, VariableStruct *var) {
  if (node == nullptr)
    return false;
  var->pValue = nullptr;
  return node->DescribeAttribute(name, var);
}

} // namespace

// Looks at direct children only and stops at the first Script, so a second Script under the same
// node is not reached through this method or through GetCDataNode. A null node gives null.
CX3DNodeBase *CX3DHandler::GetScriptObjectInChild(CX3DNodeBase *node) const {
  for (CX3DNodeBase *child = node != nullptr ? node->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_X3D_SCRIPT)
      return child;
  return nullptr;
}

// Shows no box whatever is absent, unlike ListedCdata and GetEventScript, so it suits walks over
// nodes that mostly have no script. The text must be the first child of the Script.
CX3D_Cdata *CX3DHandler::GetCDataNode(CX3DNodeBase *node) const {
  CX3DNodeBase *script = GetScriptObjectInChild(node);
  CX3DNodeBase *first = script != nullptr ? script->GetFirstChild() : nullptr;
  return IsType(first, DEF_X3D_CDATA) ? static_cast<CX3D_Cdata *>(first) : nullptr;
}

// Goes from the geometry to its Shape and then over the Shape's children. A Script whose first
// child is not script text is passed over and the search goes on, whereas GetCDataNode gives up at
// the first Script.
CX3D_Cdata *CX3DHandler::GetCDataFromGeometry(CX3DNodeBase *geometry) const {
  CX3DNodeBase *shape = GetShapeFromGeometry(geometry);
  for (CX3DNodeBase *child = shape != nullptr ? shape->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling())
    if (IsType(child, DEF_X3D_SCRIPT) && IsType(child->GetFirstChild(), DEF_X3D_CDATA))
      return static_cast<CX3D_Cdata *>(child->GetFirstChild());
  return nullptr;
}

CScriptFunctionList::FunctionList *CX3DHandler::GetSystemFunctionList(CX3DNodeBase *node) const {
  CX3D_Cdata *cdata = ListedCdata(GetScriptObjectInChild(node));
  return cdata != nullptr ? cdata->GetSystemFunctionList() : nullptr;
}

CScriptFunctionList::FunctionList *CX3DHandler::GetUserFunctionList(CX3DNodeBase *node) const {
  CX3D_Cdata *cdata = ListedCdata(GetScriptObjectInChild(node));
  return cdata != nullptr ? cdata->GetUserFunctionList() : nullptr;
}

// Each absent step raises its own box before null is returned, so calling this just to test
// whether a node has a script would bother the user. Null without a box can still come from
// GetFunctionScript.
const char16_t *CX3DHandler::GetEventScript(CX3DNodeBase *node, const char16_t *function) const {
  CX3DNodeBase *script = GetScriptObjectInChild(node);
  if (script == nullptr) {
    ShowNotice(u"SysFunc - Script 노드를 찾지 못하였습니다.");
    return nullptr;
  }
  if (script->GetFirstChild() == nullptr) {
    ShowNotice(u"SysFunc - Script 하위에 CDATA_SECTION 노드가 없습니다.");
    return nullptr;
  }
  if (!IsType(script->GetFirstChild(), DEF_X3D_CDATA)) {
    ShowNotice(u"SysFunc - Script 하위에 CDATA_SECTION 노드가 아닙니다.");
    return nullptr;
  }
  return static_cast<CX3D_Cdata *>(script->GetFirstChild())->GetFunctionScript(function);
}

// Creates the Script and its text node where they are absent, stores the trimmed function text,
// then lists and registers it. The answer tells whether the text was stored, not whether it
// compiled: a failed compile still returns true and shows only in the script message.
bool CX3DHandler::SetEventScript(CX3DNodeBase *node, const char16_t *function, const char16_t *text,
                                 const char16_t *type) {
  if (node == nullptr)
    return false;
  CString body(text != nullptr ? text : u"");
  body.Trim();
  auto *script = static_cast<CX3D_Script *>(GetScriptObjectInChild(node));
  if (script == nullptr) {
    script = static_cast<CX3D_Script *>(CreateX3dObjectType(DEF_X3D_SCRIPT, nullptr));
    InsertobjectHead(node, script);
  }
  // The type has to be in place before RegisterScript runs, since it selects the engine: with
  // text/javascript even _ontask goes to the JavaScript engine and not to the task side.
  script->Set_type(type != nullptr ? type : u"");
  CX3DNodeBase *first = script->GetFirstChild();
  if (first != nullptr && !IsType(first, DEF_X3D_CDATA)) {
    ShowNotice(u"Script 하위에 CDATA_SECTION 노드가 아닙니다.");
    return false;
  }
  if (first == nullptr) {
    first = CreateX3dObjectType(DEF_X3D_CDATA, nullptr);
    InsertobjectHead(script, first);
  }
  auto *cdata = static_cast<CX3D_Cdata *>(first);
  if (!cdata->SetFunctionScript(function, body))
    return false;
  // The list entry is made again for every function of the node, but only the changed function is
  // compiled. Both steps need the text to hang under its Script and holder already, because
  // GetShapeName climbs those parents.
  AddFunctionListByName(cdata, GetShapeName(cdata));
  RegisterScript(cdata, function, body);
  return true;
}

// Takes the function out of the project first and then hands the given text to the node. The
// result is the node's own answer, as DeleteScript returns true even without a project. A node
// without a Script or script text gives false with no box.
bool CX3DHandler::DeleteEventScript(CX3DNodeBase *node, const char16_t *function,
                                    const char16_t *text) {
  CX3DNodeBase *script = GetScriptObjectInChild(node);
  if (script == nullptr || script->GetFirstChild() == nullptr)
    return false;
  if (!IsType(script->GetFirstChild(), DEF_X3D_CDATA)) {
    ShowNotice(u"Script 하위에 CDATA_SECTION 노드가 아닙니다.");
    return false;
  }
  auto *cdata = static_cast<CX3D_Cdata *>(script->GetFirstChild());
  DeleteScript(cdata, function);
  return cdata->SetFunctionScript(function, CString(text != nullptr ? text : u""));
}

// Gives the name that a script's functions are registered and executed under. Only a Shape two
// levels up supplies one, so scripts on the Scene, a Transform or the root all share the empty
// name within the page.
CString CX3DHandler::GetShapeName(CX3D_Cdata *cdata) const {
  CX3DNodeBase *script = cdata != nullptr ? cdata->GetParent() : nullptr;
  CX3DNodeBase *holder = script != nullptr ? script->GetParent() : nullptr;
  return IsType(holder, DEF_X3D_SHAPE) ? CString(holder->Get_id()) : CString();
}

// Builds a dotted path by climbing from the node and putting each level in front: a Shape "s"
// inside a Billboard "bb" starts as "s" and becomes "bb.s". A level without an id is written as
// "static". The topmost node has no parent, which ends the loop, so it never adds a level.
CString CX3DHandler::GetObjectName(CX3DNodeBase *node) const {
  if (node == nullptr)
    return CString();
  // An Inline asked for directly answers with its own id alone, although as an ancestor in the
  // loop below it adds no level.
  if (IsType(node, DEF_X3D_INLINE))
    return CString(node->Get_id());
  CString path;
  for (CX3DNodeBase *level = node; level != nullptr && level->GetParent() != nullptr;
       level = level->GetParent()) {
    switch (level->Get_pg_type()) {
    case DEF_X3D_SCENE:
    case DEF_X3D_TRANSFORM:
    case DEF_X3D_INLINE:
    case DEF_X3D_SCRIPT:
    case DEF_X3D_CDATA:
      // This continues the for loop, not the switch, so these node types are stepped over without
      // touching the path.
      continue;
    default:
      break;
    }
    const CString id(level->Get_id());
    const CString name = id.IsEmpty() ? CString(u"static") : id;
    path = path.IsEmpty() ? name : name + u"." + path;
  }
  return path;
}

// The object name must be the one the functions will later be called by; the callers in this file
// pass GetShapeName of the same text node.
void CX3DHandler::AddFunctionListByName(CX3D_Cdata *cdata, const CString &object) {
  if (cdata == nullptr)
    return;
  for (const ScriptFunction *function : FunctionsOf(*cdata))
    AddPageFunctionList(m_pProject, cdata, m_strPageName, object, function->name);
}

// Compiles every function of the node in the order FunctionsOf gives. A success is reported by its
// text and a failure by an empty message, whereas RegisterScript names the function that failed.
void CX3DHandler::RegisterScriptByName(CX3D_Cdata *cdata, const CString &object) {
  if (cdata == nullptr)
    return;
  for (const ScriptFunction *function : FunctionsOf(*cdata)) {
    const bool compiled = RegisterPageFunction(m_pProject, cdata, m_strPageName, object,
                                               function->name, function->text);
    ScripterCallMessage(compiled ? CompileText(true, m_strPageName, object, function->name)
                                 : CString());
  }
}

// Compiles a single function and reports either outcome through the script message. It returns
// true in both cases, so a caller cannot learn from the result whether the compile worked.
bool CX3DHandler::RegisterScript(CX3D_Cdata *cdata, const char16_t *function,
                                 const char16_t *text) {
  const CString object = GetShapeName(cdata);
  const CString name(function != nullptr ? function : u"");
  const bool compiled =
      RegisterPageFunction(m_pProject, cdata, m_strPageName, object, name, CString(text));
  ScripterCallMessage(CompileText(compiled, m_strPageName, object, name));
  return true;
}

// The first function tells the walk where a node's script text is and the second handles each text
// found. Since GetCDataNode is the finder, only the first Script of a node takes part; the two
// methods below work the same way.
void CX3DHandler::AddFunctionListWithChild(CX3DNodeBase *node) {
  ForEachScriptText(
      node, [this](CX3DNodeBase *n) { return GetCDataNode(n); },
      [this](CX3D_Cdata *cdata) { AddFunctionListByName(cdata, GetShapeName(cdata)); });
}

void CX3DHandler::RegisterScriptWithChild(CX3DNodeBase *node) {
  ForEachScriptText(
      node, [this](CX3DNodeBase *n) { return GetCDataNode(n); },
      [this](CX3D_Cdata *cdata) { RegisterScriptByName(cdata, GetShapeName(cdata)); });
}

// Must run while the script texts still hang under their Shapes: GetShapeName reads the parents,
// and for a detached text it would give the empty name in place of the one used at registration.
void CX3DHandler::RemoveScriptWithChild(CX3DNodeBase *node) {
  ForEachScriptText(
      node, [this](CX3DNodeBase *n) { return GetCDataNode(n); },
      [this](CX3D_Cdata *cdata) {
        RemoveObjectScripts(m_pProject, cdata, m_strPageName, GetShapeName(cdata));
      });
}

bool CX3DHandler::DeleteScript(CX3D_Cdata *cdata, const char16_t *function) {
  if (m_pProject == nullptr) {
    ShowNotice(u"Could not get project handle. Delete Script");
    return true;
  }
  m_pProject->RemoveEventScript(cdata, m_strPageName, GetShapeName(cdata),
                                CString(function != nullptr ? function : u""));
  return true;
}

// Works by page name alone and does not walk the nodes, so it also covers functions whose nodes
// have already left the tree.
void CX3DHandler::DeleteAllScript() {
  if (m_pProject != nullptr)
    m_pProject->RemovePageScripts(m_strPageName);
}

// Walks the whole subtree depth first. Each script text is registered before its _onload is
// posted, since the engine must know the function by the time the request is executed. The node
// passed in is not examined itself, only what lies below it.
bool CX3DHandler::OnLoadEvent(CX3DNodeBase *node) {
  for (CX3DNodeBase *child = node != nullptr ? node->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling()) {
    if (IsType(child, DEF_X3D_CDATA)) {
      auto *cdata = static_cast<CX3D_Cdata *>(child);
      const CString object = GetShapeName(cdata);
      RegisterScriptByName(cdata, object);
      if (cdata->IsExistFunction(u"_onload") && m_pProject != nullptr)
        m_pProject->ExecuteScriptFunctionAsync(cdata, m_strPageName, object, u"_onload", CString());
    }
    OnLoadEvent(child);
  }
  return true;
}

// Runs one kind of handler on every script text below the node. Task handlers are executed during
// the walk, in tree order, while view-task handlers are posted and run with the project's pending
// requests. Any other event leaves the handler null, so the walk does nothing.
void CX3DHandler::ExecScriptEvent(CX3DNodeBase *node, TaskEvent event) {
  const char16_t *handler = event == TaskEvent::Task       ? kOnTask
                            : event == TaskEvent::TaskView ? u"_ontaskview"
                                                           : nullptr;
  for (CX3DNodeBase *child = node != nullptr ? node->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling()) {
    if (IsType(child, DEF_X3D_CDATA) && handler != nullptr) {
      auto *cdata = static_cast<CX3D_Cdata *>(child);
      // This is the name kept by the text node, which is empty until the script has been
      // registered. Running the handlers before OnLoadEvent therefore calls them under an empty
      // object name.
      const CString object = cdata->GetScriptname();
      if (cdata->IsExistFunction(handler)) {
        if (m_pProject == nullptr)
          ShowNotice(u"Could not get project handle. Task Script");
        else if (event == TaskEvent::Task)
          m_pProject->ExecuteScriptEvent(cdata, m_strPageName, object, handler);
        else
          m_pProject->ExecuteScriptFunctionAsync(cdata, m_strPageName, object, handler, CString());
      }
    }
    ExecScriptEvent(child, event);
  }
}

void CX3DHandler::ExecLogicEvent() {
  ExecScriptEvent(m_pRootObject, TaskEvent::Task);
}

// Codes 0 to 7 index the table directly, so its order is part of the contract: code 3 is
// _onmousedown. Code 11 stands apart for the wheel, and 8 to 10 or a negative code find no handler
// and post nothing.
void CX3DHandler::OnMouseEvent(CX3DNodeBase *geometry, int code) {
  static constexpr const char16_t *kHandlers[] = {u"_onclick",     u"_onmouseover", u"_onmouseout",
                                                  u"_onmousedown", u"_onmouseup",   u"_onmousemove",
                                                  u"_onfocusin",   u"_onfocusout"};
  const char16_t *handler = nullptr;
  if (code >= 0 && code <= 7)
    handler = kHandlers[code];
  else if (code == 11)
    handler = u"_onmousewheel";
  CX3D_Cdata *cdata = GetCDataFromGeometry(geometry);
  if (handler == nullptr || cdata == nullptr || !cdata->IsExistFunction(handler) ||
      m_pProject == nullptr)
    return;
  m_pProject->ExecuteScriptFunctionAsync(cdata, m_strPageName, GetShapeName(cdata), handler,
                                         CString());
}

// Starts a handler by name without asking IsExistFunction first, unlike OnMouseEvent. The node
// must be the script's holder, not the geometry, as GetCDataNode looks at its direct children.
void CX3DHandler::SetExecuteScript(CX3DNodeBase *node, const char16_t *function) {
  if (m_pProject == nullptr || node == nullptr)
    return;
  const CString object = IsType(node, DEF_X3D_SHAPE) ? CString(node->Get_id()) : CString();
  CX3D_Cdata *cdata = GetCDataNode(node);
  if (cdata == nullptr)
    return;
  const CString name(function != nullptr ? function : u"");
  if (name == kOnTask)
    m_pProject->ExecuteScriptEvent(cdata, m_strPageName, object, name);
  else
    m_pProject->ExecuteScriptFunctionAsync(cdata, m_strPageName, object, name, CString());
}

// Splits a call such as "go(1, 2)": the bracket is at 2 and the length is 8, so Mid(3, 4) yields
// "1, 2". The arguments go on as one unparsed string. True means the call was posted, not that the
// function exists or ran.
bool CX3DHandler::ExecuteFunction(CX3DNodeBase *node, const char16_t *call) {
  CString text(call != nullptr ? call : u"");
  text.Trim();
  const int open = text.Find(u'(');
  // The text must end with the closing bracket, so "go(1);" is refused, and open < 1 also refuses
  // a call without a name such as "(1)".
  if (text.IsEmpty() || text.Right(1) != u")" || open < 1)
    return false;
  const CString function = text.Left(open);
  const CString arguments = text.Mid(open + 1, text.GetLength() - open - 2);
  CX3D_Cdata *cdata = GetCDataNode(node);
  if (cdata == nullptr)
    return false;
  if (m_pProject == nullptr) {
    ShowNotice(u"Could not get project handle. Execute Function");
    return false;
  }
  m_pProject->ExecuteScriptFunctionAsync(cdata, m_strPageName, GetShapeName(cdata), function,
                                         arguments);
  return true;
}

// Only the part before the bracket is searched for the last dot, so dots in arguments do no harm:
// "box1.go(1.5)" gives object "box1" and call "go(1.5)". Without a dot the root's script is used.
// The result of the inner call is dropped, so true says only that a target was found.
bool CX3DHandler::ExecuteFunction(const char16_t *call) {
  CString text(call != nullptr ? call : u"");
  const int open = text.Find(u'(');
  if (open < 0)
    return false;
  const CString head = text.Left(open);
  const int dot = head.ReverseFind(u'.');
  if (dot < 0) {
    ExecuteFunction(m_pRootObject, text);
    return true;
  }
  CX3DNodeBase *object = GetObjectFromMapList(head.Left(dot));
  if (object == nullptr)
    return false;
  ExecuteFunction(object, text.Mid(dot + 1));
  return true;
}

// Resolves a name used by a script, nearest owner first: the page's objects, then the project. A
// name starting with @ goes to the project's tags alone and never falls back to an attribute of
// the same name.
void CX3DHandler::GetVariablePointer(CX3D_Cdata *cdata, CString, CString name,
                                     VariableStruct *var) {
  if (var == nullptr)
    return;
  if (name.GetLength() > 0 && name[0] == u'@') {
    if (m_pProject != nullptr)
      m_pProject->GetTagVariablePointer(name, var);
    return;
  }
  CX3DNodeBase *script = cdata != nullptr ? cdata->GetParent() : nullptr;
  CX3DNodeBase *holder = script != nullptr ? script->GetParent() : nullptr;
  auto *holderShape = IsType(holder, DEF_X3D_SHAPE) ? static_cast<CX3D_Shape *>(holder) : nullptr;
  const int dot = name.Find(u'.');
  if (dot <= 0) {
    // A plain name is tried on the script's own Shape first, which also covers its geometry,
    // Transform and material. An attribute therefore hides a global variable of the same name.
    if (holderShape != nullptr && GetAttributeFromShapeNode(holderShape, name, var))
      return;
    if (IsType(holder, DEF_X3D_INLINE) && IsType(holder->GetParent(), DEF_X3D_TRANSFORM) &&
        Answers(holder->GetParent(), name, var))
      return;
  } else {
    // The split is at the first dot: "other.translation_y" looks up "other" and asks it for
    // "translation_y". If the object exists but does not answer, the holder's Shape is not tried
    // and the full name goes to the project.
    CX3DNodeBase *object = GetObjectFromMapList(name.Left(dot));
    if (object != nullptr) {
      if (IsType(object, DEF_X3D_SHAPE) &&
          GetAttributeFromShapeNode(static_cast<CX3D_Shape *>(object), name.Mid(dot + 1), var))
        return;
    } else if (holderShape != nullptr && GetAttributeFromShapeNode(holderShape, name, var)) {
      return;
    }
  }
  // The project's own names: task steps ("dt."), global variables and task objects.
  var->pValue = nullptr;
  if (m_pProject != nullptr)
    m_pProject->GetVariablePointer(name, var);
}

// Fills var like GetVariablePointer but answers with the path of the object that owns the
// attribute. Dotted names return before var is touched, and a tag name may fill var while the path
// stays empty.
CString CX3DHandler::GetVariablePath(CX3D_Cdata *cdata, CString, CString name,
                                     VariableStruct *var) {
  if (var == nullptr)
    return CString();
  if (name.GetLength() > 0 && name[0] == u'@') {
    if (m_pProject != nullptr)
      m_pProject->GetTagVariablePointer(name, var);
    return CString();
  }
  if (name.Find(u'.') > 0)
    return CString();
  CX3DNodeBase *script = cdata != nullptr ? cdata->GetParent() : nullptr;
  CX3DNodeBase *holder = script != nullptr ? script->GetParent() : nullptr;
  CX3DNodeBase *parent = holder != nullptr ? holder->GetParent() : nullptr;
  if (parent == nullptr)
    return CString();
  // An Inline above the holder's parent is asked first and is named itself. The parent and the
  // holder's children come next, and both of those are reported under the holder's name.
  CX3DNodeBase *grandparent = parent->GetParent();
  if (IsType(grandparent, DEF_X3D_INLINE) && Answers(grandparent, name, var))
    return GetObjectName(grandparent);
  if (Answers(parent, name, var))
    return GetObjectName(holder);
  for (CX3DNodeBase *child = holder->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (Answers(child, name, var))
      return GetObjectName(holder);
  return CString();
}
