// The script and function exports of the C API, and the node navigation of 2D and 3D pages.
#include "sdk/quillmar/QmrApi.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/ScriptCommand.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DHandler.h"

namespace {

// Posts a request that nobody waits for; nothing without an active project.
void Post(int code, const void *first, const void *second, const void *third, const void *target) {
  // The outcome of the posting is not passed on, so callers of this helper can't report a failure
  // to the host.
  if (CQMRProject *project = GetActiveProject())
    project->PostRequest(code, first, second, third, target);
}

} // namespace

extern "C" {

void qmrExecuteFunction(CSvgHandler *page, const char16_t *call) {
  // The call text takes the first place and the page is the target. What each place holds depends
  // on the request code, and all are untyped pointers, so the compiler won't catch a wrong order.
  if (page != nullptr && call != nullptr)
    Post(kRequestExecuteFunction, call, nullptr, nullptr, page);
}

void qmrExecuteFunctionByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *call) {
  // These cases end silently and are tested before the node, so the message below appears only
  // when the node is the one thing missing.
  if (GetActiveProject() == nullptr || page == nullptr || call == nullptr)
    return;
  if (node == nullptr) {
    qm::MessageBox(u"Object Node Handle is Null.");
    return;
  }
  // With a node the order shifts: the node comes first and the call text second.
  Post(kRequestExecuteNodeFunction, node, call, nullptr, page);
}

// The page is passed on without its type, so the separate 3D request code is what tells the
// receiver that the target is a CX3DHandler and not a CSvgHandler.
void qmrExecute3DFunction(CX3DHandler *page, const char16_t *call) {
  if (page != nullptr && call != nullptr)
    Post(kRequest3DExecuteFunction, call, nullptr, nullptr, page);
}

void qmrExecute3DFunctionByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *call) {
  if (GetActiveProject() == nullptr || page == nullptr || call == nullptr)
    return;
  if (node == nullptr) {
    qm::MessageBox(u"Object Node Handle is Null.");
    return;
  }
  Post(kRequest3DExecuteNodeFunction, node, call, nullptr, page);
}

void qmrSetLuaScriptByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *event,
                           const char16_t *text) {
  // Only null is stopped here. An empty script text is still posted.
  if (page != nullptr && node != nullptr && event != nullptr && text != nullptr)
    Post(kRequestSetLuaEventScript, node, event, text, page);
}

void qmrSetJavaScriptByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *event,
                            const char16_t *text) {
  if (page != nullptr && node != nullptr && event != nullptr && text != nullptr)
    Post(kRequestSetJavaScriptEventScript, node, event, text, page);
}

void qmrSet3DLuaScriptByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *event,
                             const char16_t *text) {
  if (page != nullptr && node != nullptr && event != nullptr && text != nullptr)
    Post(kRequest3DSetLuaEventScript, node, event, text, page);
}

void qmrSet3DJavaScriptByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *event,
                              const char16_t *text) {
  if (page != nullptr && node != nullptr && event != nullptr && text != nullptr)
    Post(kRequest3DSetJavaScriptEventScript, node, event, text, page);
}

// The page is named by its file here, not by a handler. The file name takes the first place and
// the script text goes where other requests carry the target page, so all four places are in use.
void qmrRegisterLuaScriptById(const char16_t *pageFile, const char16_t *id, const char16_t *event,
                              const char16_t *text) {
  if (pageFile != nullptr && id != nullptr && event != nullptr && text != nullptr)
    Post(kRequestRegisterLuaById, pageFile, id, event, text);
}

void qmrRegisterJavaScriptById(const char16_t *pageFile, const char16_t *id, const char16_t *event,
                               const char16_t *text) {
  if (pageFile != nullptr && id != nullptr && event != nullptr && text != nullptr)
    Post(kRequestRegisterJavaScriptById, pageFile, id, event, text);
}

void qmrRegisterLuaScriptByNode(const char16_t *pageFile, CSvgNodeBase *node, const char16_t *event,
                                const char16_t *text) {
  // Same layout as the registration by id, with the node pointer in the second place. The request
  // code alone tells whether that place holds an id text or a node.
  if (pageFile != nullptr && node != nullptr && event != nullptr && text != nullptr)
    Post(kRequestRegisterLuaByNode, pageFile, node, event, text);
}

void qmrRegisterJavaScriptByNode(const char16_t *pageFile, CSvgNodeBase *node,
                                 const char16_t *event, const char16_t *text) {
  if (pageFile != nullptr && node != nullptr && event != nullptr && text != nullptr)
    Post(kRequestRegisterJavaScriptByNode, pageFile, node, event, text);
}

// True tells only that a project and a text were given. The script is registered later, and its
// errors don't come back through this result.
bool qmrRegisterLuaScript(const char16_t *text) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || text == nullptr)
    return false;
  project->PostRequest(kRequestRegisterGlobalLua, text, nullptr, nullptr, nullptr);
  return true;
}

bool qmrRegisterJavaScript(const char16_t *text) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || text == nullptr)
    return false;
  project->PostRequest(kRequestRegisterGlobalJavaScript, text, nullptr, nullptr, nullptr);
  return true;
}

const char16_t *qmrExecuteLuaScript(const char16_t *text) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || text == nullptr)
    return u"";
  // Unlike the registrations, this one is sent and not posted, because the result of the script is
  // needed before returning.
  const auto outcome =
      project->SendRequest(kRequestExecuteLuaText, text, nullptr, nullptr, nullptr);
  // The local text would be gone on return, so the project keeps it for the host. Lua and
  // JavaScript results share one slot, so a host should copy a result before it runs another
  // script of either kind.
  return qmr::KeepText(project, qmr::TextSlot::ScriptResult, qmr::ResultOf<CString>(outcome));
}

const char16_t *qmrExecuteJavaScript(const char16_t *text) {
  CQMRProject *project = GetActiveProject();
  // Missing input gives an empty text and not null, so a host can read the result without a check.
  if (project == nullptr || text == nullptr)
    return u"";
  const auto outcome =
      project->SendRequest(kRequestExecuteJavaScriptText, text, nullptr, nullptr, nullptr);
  return qmr::KeepText(project, qmr::TextSlot::ScriptResult, qmr::ResultOf<CString>(outcome));
}

void qmrExecuteTaskView(void) {
  // The tick carries no data, and without an active project it does nothing.
  Post(kRequestRuntimeTick, nullptr, nullptr, nullptr, nullptr);
}

void qmrExecuteString(const char16_t *pageName, const char16_t *command) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || pageName == nullptr || command == nullptr)
    return;
  const CString page(pageName), text(command);
  // The command text takes part in the choice of the page along with the page name. Without a page
  // the command isn't parsed at all.
  CSvgHandler *handler = FindCommandPage(*project, page, text);
  if (handler == nullptr)
    return;
  const ScriptCommand parsed = ParseScriptCommand(text);
  // A call is posted as the full command text, whereas an assignment is posted as its parsed name
  // and value. Anything else is reported and nothing is posted.
  if (parsed.kind == ScriptCommand::Kind::Call)
    project->PostRequest(kRequestExecuteFunction, command, nullptr, nullptr, handler);
  else if (parsed.kind == ScriptCommand::Kind::Assignment)
    project->PostRequest(kRequestSetVariableValue, parsed.name.GetString(),
                         parsed.value.GetString(), nullptr, handler);
  else
    ReportCommand(*project, parsed, page, text);
}

// The function runs directly on the calling thread, not through the request queue as in
// qmrExecuteFunctionByNode. A null node is allowed and means a call without an object.
void qmrWidgetFunctionByNode(CQMRView *view, CSvgNodeBase *node, const char16_t *call) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return;
  IDrawScrollView *window = view->GetDrawScrollView();
  // A view without a window has no page; the call is then skipped, but the screen is still
  // updated.
  CSvgHandler *page = window != nullptr ? window->GetPage() : nullptr;
  if (page != nullptr && call != nullptr) {
    CString text(call);
    // Trimming comes first, since a trailing space would hide the closing bracket from the test
    // below.
    text.Trim();
    const int open = text.Find(u'(');
    // The bracket must come after at least one character, so "(1)" is ignored for want of a name.
    // This also ensures that the text isn't empty before its last character is read.
    if (open > 0 && text[text.GetLength() - 1] == u')') {
      const CString function = text.Left(open);
      // The 2 stands for the two brackets. For "SetColor(1, 2)" the bracket is at 8 and the length
      // is 14, so 4 characters from position 9 give "1, 2". "Run()" gives an empty argument text.
      const CString arguments = text.Mid(open + 1, text.GetLength() - open - 2);
      // The root SVG node counts as no object, just like a null node, so its id is not passed on.
      const CString object = node == nullptr || node->Get_pg_type() == DEF_NODE_SVG
                                 ? CString()
                                 : CString(node->Get_id());
      // The engine takes the function by its registered name and the arguments as literal
      // values only, so nothing of the text is compiled.
      project->GetEventScriptParsing().ExecuteFunction(CString(page->GetPageName()), object,
                                                       function, arguments);
    }
  }
  // The update also follows a text that wasn't a well-formed call.
  qmrUpdateScreen(view);
}

// The navigation functions answer directly, without a request. Null in gives null out, so a host
// can chain them, for example asking for the next sibling of a parent that doesn't exist.
CSvgNodeBase *qmrGetObjectRoot(CSvgHandler *page) {
  return page != nullptr ? page->GetRootObject() : nullptr;
}

CSvgNodeBase *qmrGetObjectParent(CSvgNodeBase *node) {
  return node != nullptr ? node->GetParent() : nullptr;
}

CSvgNodeBase *qmrGetObjectPrev(CSvgNodeBase *node) {
  return node != nullptr ? node->GetPrevSibling() : nullptr;
}

CSvgNodeBase *qmrGetObjectNext(CSvgNodeBase *node) {
  return node != nullptr ? node->GetNextSibling() : nullptr;
}

CSvgNodeBase *qmrGetObjectFirstChild(CSvgNodeBase *node) {
  return node != nullptr ? node->GetFirstChild() : nullptr;
}

// In the 3D lookups only the page is checked here. The node is handed over as given, even when it
// is null, and the page's handler decides the answer.
CX3DNodeBase *qmrGetAppearanceFromShape(CX3DHandler *page, CX3DNodeBase *shape) {
  return page != nullptr ? page->GetAppearanceFromShape(shape) : nullptr;
}

CX3DNodeBase *qmrGetGeometryFromShape(CX3DHandler *page, CX3DNodeBase *shape) {
  return page != nullptr ? page->GetGeometryFromShape(shape) : nullptr;
}

CX3DNodeBase *qmrGetMaterialFromAppearance(CX3DHandler *page, CX3DNodeBase *appearance) {
  return page != nullptr ? page->GetMaterialFromAppearance(appearance) : nullptr;
}

CX3DNodeBase *qmrGetMaterialFromGeometry(CX3DHandler *page, CX3DNodeBase *geometry) {
  return page != nullptr ? page->GetMaterialFromGeometry(geometry) : nullptr;
}

CX3DNodeBase *qmrGetTransformFromGeometry(CX3DHandler *page, CX3DNodeBase *geometry) {
  return page != nullptr ? page->GetTransformFromGeometry(geometry) : nullptr;
}

CX3DNodeBase *qmrGetShapeFromGeometry(CX3DHandler *page, CX3DNodeBase *geometry) {
  return page != nullptr ? page->GetShapeFromGeometry(geometry) : nullptr;
}

CX3DNodeBase *qmrGetCoordinateFromIndexedFaceSet(CX3DHandler *page, CX3DNodeBase *set) {
  return page != nullptr ? page->GetCoordinateFromIndexedFaceSet(set) : nullptr;
}

CX3DNodeBase *qmrGetCoordinateFromLineSet(CX3DHandler *page, CX3DNodeBase *set) {
  return page != nullptr ? page->GetCoordinateFromLineSet(set) : nullptr;
}

} // extern "C"
