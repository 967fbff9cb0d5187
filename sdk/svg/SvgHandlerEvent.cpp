// Page events: finding a node's script, naming it towards the script engines, and firing its
// mouse, focus, load and task handlers.
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/page/SvgEvent.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeScript.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// The handler function of a mouse or focus event code; null for the codes that fire nothing.
const char16_t *MouseEventFunction(int code) {
  static constexpr SvgEventKind kMouseEvents[] = {kOnClick,     kOnMouseOver, kOnMouseOut,
                                                  kOnMouseDown, kOnMouseUp,   kOnMouseMove,
                                                  kOnFocusIn,   kOnFocusOut};
  if (code >= 0 && code < static_cast<int>(std::size(kMouseEvents)))
    return EventFunction(kMouseEvents[code]);
  return code == 11 ? EventFunction(kOnMouseWheel) : nullptr;
}

bool IsVisible(CSvgNodeBase *node) {
  const auto *graphic = dynamic_cast<const CSvgNodeGbase *>(node);
  return graphic == nullptr || graphic->Get_visibility();
}

} // namespace

CSvgNodeScript *CSvgHandler::GetScriptObjectInChild(CSvgNodeBase *node) const {
  if (node == nullptr)
    return nullptr;
  CSvgNodeBase *child = node->GetFirstChild();
  if (child != nullptr && child->Get_pg_type() == DEF_NODE_SYMBOL)
    child = child->GetFirstChild();
  for (; child != nullptr; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_SCRIPT)
      return NodeCast<CSvgNodeScript>(child);
  return nullptr;
}

CSvgNodeCdata *CSvgHandler::GetCDataNode(CSvgNodeBase *node) const {
  CSvgNodeScript *script = GetScriptObjectInChild(node);
  if (script == nullptr)
    return nullptr;
  CSvgNodeBase *first = script->GetFirstChild();
  if (first == nullptr || first->Get_pg_type() != DEF_NODE_CDATA)
    return nullptr;
  return dynamic_cast<CSvgNodeCdata *>(first);
}

std::list<ScriptFunction> *CSvgHandler::GetSystemFunctionList(CSvgNodeBase *node) const {
  CSvgNodeCdata *cdata = FunctionListOwner(node);
  return cdata != nullptr ? cdata->GetSystemFunctionList() : nullptr;
}

std::list<ScriptFunction> *CSvgHandler::GetUserFunctionList(CSvgNodeBase *node) const {
  CSvgNodeCdata *cdata = FunctionListOwner(node);
  return cdata != nullptr ? cdata->GetUserFunctionList() : nullptr;
}

CSvgNodeCdata *CSvgHandler::FunctionListOwner(CSvgNodeBase *node) const {
  CSvgNodeScript *script = GetScriptObjectInChild(node);
  if (script == nullptr || script->GetFirstChild() == nullptr)
    return nullptr;
  CSvgNodeCdata *cdata = GetCDataNode(node);
  if (cdata == nullptr)
    ShowNotice(u"UserFunc - Script 하위에 CDATA_SECTION 노드가 아닙니다.");
  return cdata;
}

bool CSvgHandler::IsExistFunction(CSvgNodeBase *node, const char16_t *name) const {
  const std::list<ScriptFunction> *functions = GetSystemFunctionList(node);
  if (functions == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  return std::any_of(functions->begin(), functions->end(),
                     [&](const ScriptFunction &function) { return key == function.name; });
}

CString CSvgHandler::GetObjectName(CSvgNodeBase *node) const {
  CString name;
  bool first = true;
  for (CSvgNodeBase *current = node; current != nullptr && current != m_pRootObject;
       current = current->GetParent()) {
    const int type = current->Get_pg_type();
    if (!IsGraphicNodeCode(type))
      continue;
    CSvgNodeBase *parent = current->GetParent();
    if (first) {
      first = false;
      if (type == DEF_NODE_G) {
        name = current->Get_id();
        continue;
      }
      if (type == DEF_NODE_SYMBOL && parent != nullptr && parent->Get_pg_type() == DEF_NODE_DEFS) {
        name = current->Get_id();
        break;
      }
    }
    const bool instanceSymbol =
        type == DEF_NODE_SYMBOL && parent != nullptr && parent->Get_pg_type() == DEF_NODE_USE;
    if (parent == nullptr || type == DEF_NODE_G || instanceSymbol)
      continue;
    CString part = current->Get_id();
    if (part.IsEmpty())
      part = u"static";
    name = name.IsEmpty() ? part : part + u"." + name;
  }
  return name;
}

void CSvgHandler::MouseEvent(CSvgNodeBase *node, int code) {
  CSvgNodeCdata *cdata = GetCDataNode(node);
  const char16_t *function = MouseEventFunction(code);
  if (cdata == nullptr || function == nullptr || !IsExistFunction(node, function))
    return;
  const CString object = GetObjectName(node);
  if (m_pProject == nullptr) {
    ShowNotice(u"Could not get project handle. Script Event");
    return;
  }
  m_pProject->ExecuteScriptFunctionAsync(cdata, m_names.GetPageName(), object, function, CString());
}

void CSvgHandler::OnMouseEvent(CSvgNodeBase *node, int code, bool firstLevel) {
  for (CSvgNodeBase *current = node; current != nullptr;) {
    const int type = current->Get_pg_type();
    if (IsGraphicNodeCode(type) && type != DEF_NODE_USE && IsVisible(current))
      MouseEvent(current, code);
    CSvgNodeBase *parent = current->GetParent();
    if (parent == nullptr || (!firstLevel && parent->Get_pg_type() == DEF_NODE_UNKNOWN))
      break;
    firstLevel = false;
    current = parent;
  }
}

CSvgNodeBase *CSvgHandler::FirstEventChild(CSvgNodeBase *node) const {
  CSvgNodeBase *child = node->GetFirstChild();
  // The symbols kept in a picture page's defs are templates, not placed objects.
  if (m_nSvgFileType == ProjectFileKind::Picture && child != nullptr &&
      child->Get_pg_type() == DEF_NODE_DEFS)
    child = child->GetNextSibling();
  return child;
}

void CSvgHandler::ExecScriptEvent(CSvgNodeBase *node, TaskEvent event) {
  if (node == nullptr)
    return;
  for (CSvgNodeBase *child = FirstEventChild(node); child != nullptr;
       child = child->GetNextSibling()) {
    switch (child->Get_pg_type()) {
    case DEF_NODE_CDATA: {
      auto *cdata = NodeAs<CSvgNodeCdata>(child);
      const bool task = event == TaskEvent::Task && cdata->IsExistFunction(EventFunction(kOnTask));
      const bool view =
          event == TaskEvent::TaskView && cdata->IsExistFunction(EventFunction(kOnTaskView));
      if (!task && !view)
        break;
      if (m_pProject == nullptr)
        ShowNotice(u"Could not get project handle. Task Script");
      else if (task)
        m_pProject->ExecuteScriptEvent(cdata, m_names.GetPageName(), cdata->GetScriptname(),
                                       EventFunction(kOnTask));
      else
        m_pProject->ExecuteScriptFunctionAsync(cdata, m_names.GetPageName(), cdata->GetScriptname(),
                                               EventFunction(kOnTaskView), CString());
      break;
    }
    case DEF_NODE_IMAGE:
      if (auto *image = NodeCast<CSvgNodeImage>(child)) {
        // Set_href loads only a source that differs from the one it last applied.
        const CString source(image->Get_href());
        image->Set_href(source);
      }
      break;
    case DEF_NODE_PG_SET_ATTRIBUTE:
      if (auto *setAttribute = NodeCast<CSvgNodePgSetAttribute>(child))
        setAttribute->UpdateInterface();
      break;
    case DEF_NODE_PG_LINK:
      if (auto *link = NodeCast<CSvgNodePgLink>(child); link != nullptr && event == TaskEvent::Task)
        link->UpdateInterface();
      break;
    case DEF_NODE_PG_TREND:
      if (auto *trend = NodeCast<CSvgNodePgTrend>(child);
          trend != nullptr && event == TaskEvent::Task)
        trend->UpdateInterface();
      break;
    default:
      break;
    }
    ExecScriptEvent(child, event);
  }
}

void CSvgHandler::ExecLogicEvent() {
  ExecScriptEvent(m_pRootObject, TaskEvent::Task);
}

bool CSvgHandler::OnLoadEvent(CSvgNodeBase *node, CString text) {
  if (node == nullptr)
    return true;
  for (CSvgNodeBase *child = FirstEventChild(node); child != nullptr;
       child = child->GetNextSibling()) {
    const int type = child->Get_pg_type();
    if (type == DEF_NODE_CDATA) {
      auto *cdata = NodeAs<CSvgNodeCdata>(child);
      const CString object = GetObjectName(cdata);
      RegisterScriptByName(cdata, object);
      if (m_pProject != nullptr && cdata->IsExistFunction(EventFunction(kOnLoad)))
        m_pProject->ExecuteScriptFunctionAsync(cdata, m_names.GetPageName(), object,
                                               EventFunction(kOnLoad), CString());
    } else if (type == DEF_NODE_PG_SET_ATTRIBUTE) {
      if (auto *setAttribute = NodeCast<CSvgNodePgSetAttribute>(child))
        SetVariablePointerForPgSetAttribute(setAttribute);
    }
    OnLoadEvent(child, text);
  }
  return true;
}

bool CSvgHandler::OnLoadExecute(CSvgNodeBase *node) {
  if (node == nullptr)
    return true;
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_CDATA && m_pProject != nullptr) {
      auto *cdata = NodeAs<CSvgNodeCdata>(child);
      if (cdata->IsExistFunction(EventFunction(kOnLoad)))
        m_pProject->ExecuteScriptFunctionAsync(cdata, m_names.GetPageName(), GetObjectName(cdata),
                                               EventFunction(kOnLoad), CString());
    }
    OnLoadExecute(child);
  }
  return true;
}

void CSvgHandler::SetExecuteScript(CSvgNodeBase *node, const char16_t *function) {
  CSvgNodeCdata *cdata = GetCDataNode(node);
  if (m_pProject == nullptr || cdata == nullptr || function == nullptr)
    return;
  const CString object = GetObjectName(node);
  if (std::u16string_view(function) == EventFunction(kOnTask))
    m_pProject->ExecuteScriptEvent(cdata, m_names.GetPageName(), object, function);
  else
    m_pProject->ExecuteScriptFunctionAsync(cdata, m_names.GetPageName(), object, function,
                                           CString());
}
