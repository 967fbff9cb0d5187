// Script registration with the project's engines, editing of a node's event functions, script
// calls from outside, task objects, the text search, and the trend reset.
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/page/PageScriptWalk.h"
#include "sdk/page/SvgEvent.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeScript.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

namespace {

constexpr char16_t kJavaScriptType[] = u"text/javascript";
constexpr char16_t kNotCdata[] = u"Script 하위에 CDATA_SECTION 노드가 아닙니다.";

// Reads the type of the script node above the CDATA. A CDATA without a parent counts as not
// JavaScript, and DeleteScript then sends its on-task function to RemoveTaskScript.
bool IsJavaScript(CSvgNodeCdata *cdata) {
  CSvgNodeBase *script = cdata->GetParent();
  return script != nullptr && std::u16string_view(script->Get_type()) == kJavaScriptType;
}

// The format must hold exactly three %s, filled in the order page, object, function. The strings
// go in as raw pointers because Format takes them as variable arguments.
CString CompileReport(const char16_t *format, const char16_t *page, const CString &object,
                      const CString &function) {
  CString report;
  report.Format(format, page, object.GetString(), function.GetString());
  return report;
}

// The task a node takes part in: a use under its type text unless it is an HMI instance, a
// link under its type text, a trend chart under "logic_svg"; false for every other node.
bool TaskNameOf(CSvgNodeBase *node, CString &task) {
  // The task text may be written even when the result is false, as for an "hmi" use, so callers
  // must test the result before using it.
  switch (node->Get_pg_type()) {
  case DEF_NODE_USE:
    // A use of a drawing by SVG's rules without a type draws a copy of an element, which no
    // task runs.
    task = node->Get_type();
    // An empty type rules a use out only on a page drawn by SVG's rules; elsewhere the use counts
    // as a task object under an empty task name.
    return task != u"hmi" && !(task.IsEmpty() && CSvgNodeSvg::PageDrawsBySvgRules(*node));
  case DEF_NODE_PG_LINK:
    task = node->Get_type();
    return true;
  case DEF_NODE_PG_TREND:
    task = u"logic_svg";
    return true;
  default:
    return false;
  }
}

// Lower-cases A to Z only, as the search compares.
CString SearchForm(CString text, bool ignoreCase) {
  // Letters outside A to Z keep their case, so "PUMP" finds "Pump" but "É" does not find "é". The
  // length does not change, which is why the same length is handed back to ReleaseBuffer.
  if (ignoreCase) {
    char16_t *chars = text.GetBuffer();
    for (int i = 0; i < text.GetLength(); ++i)
      if (chars[i] >= u'A' && chars[i] <= u'Z')
        chars[i] = static_cast<char16_t>(chars[i] - u'A' + u'a');
    text.ReleaseBuffer(text.GetLength());
  }
  return text;
}

// The text a search reads from a node besides its id; empty for nodes that carry none.
CString SearchValueOf(CSvgNodeBase *node) {
  switch (node->Get_pg_type()) {
  // Reads the first child only, and only if it is a plain text node; a text that begins with
  // another kind of child has no searchable value.
  case DEF_NODE_TEXT: {
    CSvgNodeBase *first = node->GetFirstChild();
    auto *text = first != nullptr && first->Get_pg_type() == DEF_NODE_SHARP_TEXT
                     ? NodeCast<CSvgNodeSharpText>(first)
                     : nullptr;
    return text != nullptr ? CString(text->Get_text()) : CString();
  }
  case DEF_NODE_PG_STRUCT:
    return node->Get_type();
  case DEF_NODE_PG_ATTRIBUTE:
    if (auto *attribute = NodeCast<CSvgNodePgAttribute>(node))
      return attribute->Get_variable();
    return CString();
  case DEF_NODE_PG_SET_ATTRIBUTE:
    if (auto *setAttribute = NodeCast<CSvgNodePgSetAttribute>(node))
      return setAttribute->Get_value();
    return CString();
  default:
    return CString();
  }
}

// The first style item among the children of the style node's first child; null when none.
CSvgNodeResource *FirstStyleItem(CSvgNodeBase *style) {
  CSvgNodeBase *first = style->GetFirstChild();
  for (CSvgNodeBase *child = first != nullptr ? first->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_STYLE_ITEM)
      return NodeCast<CSvgNodeResource>(child);
  return nullptr;
}

// The search settings for one node. The text must already have gone through SearchForm, because
// Matches converts only the candidate: with case ignored, "PUMP" is stored as "pump" and then
// found in "Pump1", unless wholeText asks for equality.
struct Search {
  CSvgHandler::FindObjectCallBackFn callback;
  CString text;
  bool ignoreCase;
  bool wholeText;
  ProjectFileKind fileType;
  const char16_t *file;

  bool Matches(const CString &candidate) const {
    const CString form = SearchForm(candidate, ignoreCase);
    return wholeText ? form == text : form.Find(text) >= 0;
  }
  void Report(void *hit, const CString &path) const {
    callback(hit, static_cast<int>(fileType), file, path);
  }
  // The id always, the value text only when there is one; each hit reported on its own.
  void MatchNode(CSvgNodeBase *node, CSvgNodeBase *reported, const CString &path) const {
    if (Matches(node->Get_id()))
      Report(reported, path);
    const CString value = SearchValueOf(node);
    if (!value.IsEmpty() && Matches(value))
      Report(reported, path);
  }
};

} // namespace

// Global definitions pages share the empty key, other pages use their page name. Registration and
// removal must both take the key from here, or a function would be looked for under a name it was
// never registered with.
CString CSvgHandler::GetScriptPageKey() const {
  return m_nSvgFileType == ProjectFileKind::Global ? CString() : CString(m_names.GetPageName());
}

// Compiles the functions of one CDATA under the given object name. Symbol library pages register
// nothing in run-time mode.
void CSvgHandler::RegisterScriptByName(CSvgNodeCdata *cdata, const CString &object) {
  if (cdata == nullptr)
    return;
  const CString page = GetScriptPageKey();
  const bool library = IsSymbolLibrary(m_nSvgFileType);
  for (const ScriptFunction *function : FunctionsOf(*cdata)) {
    if (library && m_pProject != nullptr && m_pProject->GetRuntimeMode())
      return;
    const CString name(function->name);
    const bool compiled =
        RegisterPageFunction(m_pProject, cdata, page, object, name, function->text);
    // The report is a temporary that lives until the callback returns, so a callback that wants to
    // keep the text must copy it.
    if (m_pScriptMessage != nullptr)
      m_pScriptMessage(
          compiled ? CompileReport(u"Compile OK : Page Name:%s, Object Name:%s, Function Name:%s",
                                   m_names.GetPageName(), object, name)
                         .GetString()
                   : u"");
  }
}

// The result is true whether or not the function compiled, and also when a library page skips it
// in run-time mode. The outcome of the compilation reaches the outside only through the message
// callback.
bool CSvgHandler::RegisterScript(CSvgNodeCdata *cdata, const CString &name, const CString &text) {
  const CString page = GetScriptPageKey();
  const CString object = GetObjectName(cdata);
  if (IsSymbolLibrary(m_nSvgFileType) && m_pProject != nullptr && m_pProject->GetRuntimeMode())
    return true;
  const bool compiled = RegisterPageFunction(m_pProject, cdata, page, object, name, text);
  if (m_pScriptMessage != nullptr)
    m_pScriptMessage(CompileReport(
        compiled ? u"Compile OK : Page Name:%s, Object Name:%s, Function Name:%s"
                 : u"Compile Failure : Page Name:%s, Object Name:%s, Function Name:%s",
        m_names.GetPageName(), object, name));
  return true;
}

// Takes one function out of the engine and leaves the CDATA text alone. The on-task function of a
// script that is not JavaScript has its own removal call, without a function name; the rest are
// removed by name.
bool CSvgHandler::DeleteScript(CSvgNodeCdata *cdata, const CString &name, const CString &) {
  const CString object = GetObjectName(cdata);
  if (m_pProject == nullptr) {
    ShowNotice(u"Could not get project handle. Delete Script");
    return true;
  }
  // Under the same page key as the registration, or a global definitions page would never
  // take its functions back.
  if (!IsJavaScript(cdata) && name == EventFunction(kOnTask))
    m_pProject->RemoveTaskScript(cdata, GetScriptPageKey(), object);
  else
    m_pProject->RemoveEventScript(cdata, GetScriptPageKey(), object, name);
  return true;
}

// GetCDataNode is handed to the walk as the way to find a node's script text, and the object name
// is worked out from each CDATA found, so nested objects register under their own names.
void CSvgHandler::RegisterScriptWithChild(CSvgNodeBase *node) {
  ForEachScriptText(
      node, [this](CSvgNodeBase *n) { return GetCDataNode(n); },
      [this](CSvgNodeCdata *cdata) { RegisterScriptByName(cdata, GetObjectName(cdata)); });
}

// Removes by object rather than by function name, so the current function list of the CDATA is not
// needed.
void CSvgHandler::RemoveScriptWithChild(CSvgNodeBase *node) {
  ForEachScriptText(
      node, [this](CSvgNodeBase *n) { return GetCDataNode(n); },
      [this](CSvgNodeCdata *cdata) {
        RemoveObjectScripts(m_pProject, cdata, GetScriptPageKey(), GetObjectName(cdata));
      });
}

// For each node the function names are listed before its scripts are compiled, both including its
// children.
void CSvgHandler::RegisterScriptByList(const std::vector<CSvgNodeBase *> &nodes) {
  for (CSvgNodeBase *node : nodes) {
    AddFunctionListWithChild(node);
    RegisterScriptWithChild(node);
  }
}

void CSvgHandler::RemoveScriptByList(const std::vector<CSvgNodeBase *> &nodes) {
  for (CSvgNodeBase *node : nodes)
    RemoveScriptWithChild(node);
}

// A page with a name of its own is cleared with one call by that name; the empty key needs the
// walk below.
void CSvgHandler::DeleteAllScript() {
  if (m_pProject == nullptr)
    return;
  const CString page = GetScriptPageKey();
  if (page.IsEmpty()) {
    // Every global definitions page registers under the empty page name: take back only
    // this page's objects, not those of the other global pages.
    RemoveScriptWithChild(m_pRootObject);
    return;
  }
  m_pProject->RemovePageScripts(page);
}

// Announces function names without compiling them; the text of the functions is not passed on.
void CSvgHandler::AddFunctionListByName(CSvgNodeCdata *cdata, const CString &object) {
  if (cdata == nullptr)
    return;
  const CString page = GetScriptPageKey();
  for (const ScriptFunction *function : FunctionsOf(*cdata))
    AddPageFunctionList(m_pProject, cdata, page, object, function->name);
}

void CSvgHandler::AddFunctionListWithChild(CSvgNodeBase *node) {
  ForEachScriptText(
      node, [this](CSvgNodeBase *n) { return GetCDataNode(n); },
      [this](CSvgNodeCdata *cdata) { AddFunctionListByName(cdata, GetObjectName(cdata)); });
}

void CSvgHandler::ScripterCallMessage(const char16_t *text) {
  if (m_pScriptMessage != nullptr)
    m_pScriptMessage(text);
}

// Checks the chain from node to script to CDATA step by step, so that the notice names the link
// that is absent. A null node gives null without a notice. The result comes straight from the
// CDATA node and is not copied here.
const char16_t *CSvgHandler::GetEventScript(CSvgNodeBase *node, const char16_t *name) {
  if (node == nullptr)
    return nullptr;
  CSvgNodeScript *script = GetScriptObjectInChild(node);
  if (script == nullptr) {
    ShowNotice(u"SysFunc - Script 노드를 찾지 못하였습니다.");
    return nullptr;
  }
  if (script->GetFirstChild() == nullptr) {
    ShowNotice(u"SysFunc - Script 하위에 CDATA_SECTION 노드가 없습니다.");
    return nullptr;
  }
  CSvgNodeCdata *cdata = GetCDataNode(node);
  if (cdata == nullptr) {
    ShowNotice(u"SysFunc - Script 하위에 CDATA_SECTION 노드가 아닙니다.");
    return nullptr;
  }
  return cdata->GetFunctionScript(name);
}

// Stores the trimmed text of one event function and brings the engine in line with it. A null node
// means the page's root. The script node and its CDATA are created when absent, each as the first
// child of its parent, which is where the lookup below expects the CDATA.
bool CSvgHandler::SetEventScript(CSvgNodeBase *node, const char16_t *name, const char16_t *text,
                                 const char16_t *type) {
  CSvgNodeBase *target = node != nullptr ? node : m_pRootObject;
  if (target == nullptr)
    return false;
  CString script(text);
  script.Trim();
  // Graphic nodes hold their event text themselves as well, so both places are written.
  if (IsGraphicNodeCode(target->Get_pg_type()))
    if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(target))
      graphic->SetEventScript(name, script);
  CSvgNodeBase *scriptNode = GetScriptObjectInChild(target);
  CSvgNodeCdata *cdata = nullptr;
  if (scriptNode == nullptr) {
    scriptNode = CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
    InsertobjectHead(target, scriptNode);
    scriptNode->Set_type(type);
  } else {
    scriptNode->Set_type(type);
    CSvgNodeBase *first = scriptNode->GetFirstChild();
    // A first child of another kind is left as it is and the call fails; a script node with no
    // children is fine and gets its CDATA below.
    if (first != nullptr && first->Get_pg_type() != DEF_NODE_CDATA) {
      ShowNotice(kNotCdata);
      return false;
    }
    cdata = dynamic_cast<CSvgNodeCdata *>(first);
  }
  if (cdata == nullptr) {
    cdata = NodeAs<CSvgNodeCdata>(CreateSvgObjectType(DEF_NODE_CDATA, nullptr));
    InsertobjectHead(scriptNode, cdata);
  }
  const CString function(name);
  // The text must be in the CDATA before the function list is refreshed, because the list is read
  // back from the CDATA.
  if (!cdata->SetFunctionScript(function, script))
    return false;
  AddFunctionListByName(cdata, GetObjectName(cdata));
  // A removed function is taken out of its engine too, so it can no longer be called.
  if (script.IsEmpty())
    DeleteScript(cdata, function, script);
  else
    RegisterScript(cdata, function, script);
  SetModify(true);
  return true;
}

// Withdraws the function from the engine and then stores the given text in the CDATA. Unlike
// SetEventScript it creates no nodes: a null node, or one without a script or with an empty script
// node, gives false without a notice.
bool CSvgHandler::DeleteEventScript(CSvgNodeBase *node, const char16_t *name,
                                    const char16_t *text) {
  if (node == nullptr)
    return false;
  if (IsGraphicNodeCode(node->Get_pg_type()))
    if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(node))
      graphic->SetEventScript(name, text);
  CSvgNodeScript *script = GetScriptObjectInChild(node);
  if (script == nullptr || script->GetFirstChild() == nullptr)
    return false;
  CSvgNodeCdata *cdata = GetCDataNode(node);
  if (cdata == nullptr) {
    ShowNotice(kNotCdata);
    return false;
  }
  const CString function(name);
  DeleteScript(cdata, function, text);
  if (!cdata->SetFunctionScript(function, text))
    return false;
  SetModify(true);
  return true;
}

// Runs a call of the form name(arguments) on one node. True means that the text had this form, not
// that the function ran: the call is handed over asynchronously, and true is also returned when
// there is no project.
bool CSvgHandler::ExecuteFunction(CSvgNodeBase *node, const char16_t *text) {
  CString call(text);
  call.Trim();
  const int open = call.Find(u'(');
  // The bracket must not come first, so "(1)" is refused for want of a name, and the text has to
  // end with the closing bracket.
  if (call.IsEmpty() || open <= 0 || call[call.GetLength() - 1] != u')')
    return false;
  const CString function = call.Left(open);
  // Takes what lies between the first bracket and the last character. For "start(1, 2)" the length
  // is 11 and open is 5, so 4 characters from position 6 give "1, 2"; nested brackets stay in the
  // arguments.
  const CString arguments = call.Mid(open + 1, call.GetLength() - open - 2);
  const CString object =
      node != nullptr && node->Get_pg_type() == DEF_NODE_SVG ? CString() : GetObjectName(node);
  CSvgNodeCdata *cdata = GetCDataNode(node);
  if (m_pProject == nullptr) {
    ShowNotice(u"Could not get project handle. Execute Function");
    return true;
  }
  m_pProject->ExecuteScriptFunctionAsync(cdata, m_names.GetPageName(), object, function, arguments);
  return true;
}

bool CSvgHandler::ExecuteFunction(const char16_t *text) {
  const CString call(text);
  const int open = call.Find(u'(');
  if (call.IsEmpty() || open < 0)
    return false;
  // Searches for the dot only before the bracket, so the one in "start(1.5)" is not taken for a
  // path. In "a.b.start(1)" the last dot before the bracket is at 3, which gives the object "a.b"
  // and the call "start(1)".
  const int dot = call.Left(open).ReverseFind(u'.');
  if (dot < 0) {
    ExecuteFunction(m_pRootObject, call);
    return true;
  }
  CSvgNodeBase *node = GetObjectByFullId(m_pRootObject, call.Left(dot), 0);
  if (node == nullptr)
    return false;
  ExecuteFunction(node, call.Mid(dot + 1));
  return true;
}

// Addition and removal both derive the task name from the node's present type, so a node has to be
// removed before its type changes, or the two names will differ.
void CSvgHandler::AddTaskObject(CSvgNodeBase *node) {
  CString task;
  if (node != nullptr && m_pProject != nullptr && TaskNameOf(node, task))
    m_pProject->AddTaskObject(task, node);
}

void CSvgHandler::DeleteTaskObject(CSvgNodeBase *node) {
  CString task;
  if (node != nullptr && m_pProject != nullptr && TaskNameOf(node, task))
    m_pProject->DeleteTaskObject(task, node);
}

// Covers the direct children of the parent, not deeper levels and not the parent itself.
void CSvgHandler::DeleteAllTaskObject(CSvgNodeBase *parent) {
  if (parent == nullptr || m_pProject == nullptr)
    return;
  for (CSvgNodeBase *child = parent->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    // A link is the pg-link first child of its polyline.
    CSvgNodeBase *member = child;
    if (CSvgNodePgLink *link = GetLineLink(child))
      member = link;
    CString task;
    if (member->Get_pg_type() != DEF_NODE_POLYLINE && TaskNameOf(member, task))
      m_pProject->DeleteTaskObject(task, member);
  }
}

// Despite the name no callback is stored: the whole search runs from the root, and the hits are
// reported before this returns.
void CSvgHandler::SetFindObjectCallBack(FindObjectCallBackFn callback, const char16_t *text,
                                        bool ignoreCase, bool wholeText) {
  if (callback != nullptr && m_pRootObject != nullptr)
    FindObjectCallBack(callback, m_pRootObject, text, ignoreCase, wholeText, CString());
}

// Visits the tree depth first, with rules that depend on the kind of page for what is matched and
// whether children follow. The path is passed by value, so a change made for one node reaches its
// children but not its siblings.
void CSvgHandler::FindObjectCallBack(FindObjectCallBackFn callback, CSvgNodeBase *node,
                                     const char16_t *text, bool ignoreCase, bool wholeText,
                                     CString path) {
  if (node == nullptr || callback == nullptr)
    return;
  const Search search{callback,       SearchForm(CString(text), ignoreCase), ignoreCase, wholeText,
                      m_nSvgFileType, m_names.GetRelativeFileName()};
  const int type = node->Get_pg_type();
  bool descend = true;
  switch (m_nSvgFileType) {
  case ProjectFileKind::Picture:
    // A picture search stops at nodes that are not graphic and does not enter a use, so the copied
    // symbol content below it yields no hits.
    descend = IsGraphicNodeCode(type) && type != DEF_NODE_USE;
    if (!IsGraphicNodeCode(type))
      break;
    search.MatchNode(node, node, path);
    if (type == DEF_NODE_USE) {
      // The arguments of a use are found through the use itself.
      for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
           child = child->GetNextSibling()) {
        const CString value =
            child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE ? SearchValueOf(child) : CString();
        if (!value.IsEmpty() && search.Matches(value))
          search.Report(node, path);
      }
    }
    break;
  case ProjectFileKind::HmiLibrary:
  case ProjectFileKind::LogicLibrary:
    descend = IsGraphicNodeCode(type) || type == DEF_NODE_DEFS;
    if (!descend)
      break;
    // Inside a library symbol the path is the symbol's id, which tells the callback which symbol a
    // hit belongs to. It is set before the match, so the symbol's own hit carries it too.
    if (type == DEF_NODE_SYMBOL)
      path = node->Get_id();
    search.MatchNode(node, node, path);
    break;
  case ProjectFileKind::Style:
    if (type == DEF_NODE_STYLE) {
      if (CSvgNodeResource *item = FirstStyleItem(node)) {
        CString name;
        // A style is searched as class and name joined by a dot, and the item is reported instead
        // of the style node. The children are then skipped; a style node without an item is not
        // matched itself, but its children are still visited.
        name.Format(u"%s.%s", item->GetResClass(), item->GetResName());
        if (search.Matches(name))
          search.Report(item, path);
        descend = false;
      }
      break;
    }
    search.MatchNode(node, node, path);
    break;
  case ProjectFileKind::Global:
    search.MatchNode(node, node, path);
    // A struct is matched by id and type name, while its members are left out of the search.
    descend = type != DEF_NODE_PG_STRUCT;
    break;
  }
  if (!descend)
    return;
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    FindObjectCallBack(callback, child, text, ignoreCase, wholeText, path);
}

// Resets trends below the node, not the node itself. A trend without the flow setting keeps its
// data, but the walk still goes on into its children.
void CSvgHandler::ResetTrend(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  for (CSvgNodeBase *child = FirstEventChild(node); child != nullptr;
       child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_PG_TREND)
      if (auto *trend = NodeCast<CSvgNodePgTrend>(child); trend && trend->Get_trend_flow())
        trend->Trendseries_reset();
    ResetTrend(child);
  }
}
