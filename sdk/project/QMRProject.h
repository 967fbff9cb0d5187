#pragma once
// The project object: its worker thread and request queue, its views, its page-file handlers,
// the message report, the project folder, the project time and the download cache that the
// library's lower layers reach through the active project. The project database reaches the
// report and the project clock through CDBProjectServices, which the project implements.
#include "platform/String.h"
#include "platform/Sync.h"
#include "sdk/db/DBProjectServices.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/project/ActiveProject.h"
#include "sdk/project/MessageReports.h"
#include "sdk/project/ProjectClock.h"
#include "sdk/project/ProjectNetwork.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/RequestQueue.h"
#include "sdk/project/SoundList.h"
#include "sdk/project/VarixProjectServices.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/ScriptProjectServices.h"

#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CCacheDB;
class CDBManager;
class CFunctionHandler;
class CDataGlobalHandler;
class CDataHmiHandler;
class CDataLogicHandler;
class CDataPageHandler;
class CDataResourceHandler;
class CQMRView;
class CSvgCopyBuffer;
class IRuntimView;
class CStructRegistry;
class CScriptParsing;
class CScriptParsingJS;
class ScriptEngineFront;
class CSvgHandler;
class CSvgNodeBase;
class CTaskManager;
class CSvgNodePgWindow;
struct WindowRect;
class IDlgDBTrend;
class CX3DHandler;
class CX3DNodeBase;
class IDrawScrollView;
struct VariableStruct;
namespace pugi {
class xml_node;
}
struct QmrPtrList;

// One popup trend window of the project: its place on the screen (as last saved), its kind
// (true "LOGIC", false "DB"), the variable list it was made with and its window.
struct PopupTrendStruct {
  PopupTrendStruct();
  ~PopupTrendStruct();
  bool bType = true;
  float x = 0, y = 0, width = 600, height = 300;
  CString variables;
  std::unique_ptr<IDlgDBTrend> pWindow;
};

class CQMRProject : public CDBProjectServices,
                    public CPageProjectServices,
                    public CViewProjectServices,
                    public CScriptProjectServices,
                    public CVarixProjectServices {
public:
  // A message as it was reported, and the most recent reports kept for reading back (older
  // ones are dropped); MessageReports keeps them.
  using Report = MessageReports::Report;
  static constexpr std::size_t kReportsKept = MessageReports::kKept;

  // At most this many requests wait in the queue; a post beyond is refused.
  static constexpr std::size_t kMaxQueuedRequests = RequestQueue::kMaxQueued;
  // How long the posters of the few requests that may stall wait before they give up.
  static constexpr std::uint32_t kRequestWaitLimit = 10000;
  // The autosave runs when more than this many milliseconds passed since the last one.
  static constexpr std::int64_t kAutoSavePeriod = 180000;

  // The host's frame window is opaque here. With startWorker the worker thread runs from the
  // end of the constructor; without it (widget mode, and tests) requests wait for
  // ExecutePendingRequests.
  explicit CQMRProject(void *hostWindow = nullptr, bool startWorker = false);
  CQMRProject(const CQMRProject &) = delete;
  CQMRProject &operator=(const CQMRProject &) = delete;
  // Stops and joins the worker (it finishes its pass), drops the requests still queued, and
  // leaves pages still open without a project rather than with a dangling one.
  ~CQMRProject() override;

  void *GetHostWindow() const { return m_pHostWindow; }
  bool HasWorker() const override { return m_bHasWorker; }
  bool IsWorkerThread() const;
  // True on the worker and on a thread that holds the worker parked in a rendezvous: either
  // may run what a waiting thread posted for the worker.
  bool HoldsWorker() const override;

  // Queues a request for the worker, copying the arguments that its code copies, and wakes
  // the worker; never waits for it. False when the queue is full: the request is refused
  // (its completion says so, its copies and owned template are freed) and reported.
  bool PostRequest(int code, const void *first, const void *second, const void *third,
                   const void *target, void *result = nullptr,
                   std::shared_ptr<RequestCompletion> completion = nullptr) override;
  // Posts a request and waits for it at most timeout milliseconds; the UI thread answers the
  // worker's message boxes meanwhile. On the worker the request runs at once; without a
  // worker the caller executes the queue up to its own request. A poster that times out
  // gets TimedOut and leaves the request to run later.
  using RequestOutcome = ::RequestOutcome;
  RequestOutcome SendRequest(int code, const void *first, const void *second, const void *third,
                             const void *target, std::uint32_t timeout = qm::INFINITE,
                             void *result = nullptr) override;
  // A rendezvous: parks the worker (after emptying the queue for codes 29 and 68) while part
  // runs on the calling thread, then releases it. Without a worker, or on the worker, the
  // caller executes the queue first and runs part itself. False, and part is not run, when
  // the request was dropped or refused.
  bool Rendezvous(int code, const std::function<void()> &part) override;
  // Runs call on the UI thread and waits for it. Called on the worker, the UI thread holds the
  // worker for the call (HoldsWorker), so what the call runs on the worker runs in place
  // instead of waiting for the worker that waits for it.
  void InvokeOnUiThreadHoldingWorker(const std::function<void()> &call) override;
  // The next request to execute, merging runs of redraws, resizes and wheel turns at the
  // head of the queue; null when the queue is empty.
  std::unique_ptr<ProjectRequest> PopRequest();
  // Queues the request and wakes the worker; false, the request refused and reported, when
  // the queue is full.
  bool QueueRequest(std::unique_ptr<ProjectRequest> request);
  // Carries out one request, completes its poster and frees it.
  void ExecuteRequest(std::unique_ptr<ProjectRequest> request);
  // Frees every queued request unexecuted; their posters learn that they were dropped.
  void ClearRequests();
  // The same for the queued requests aimed at that target (a window about to go), so that
  // none runs on it later.
  void DropRequestsFor(const void *target) override;
  // Executes queued requests on the caller until the queue is empty; the number executed.
  // For a project without a worker.
  int ExecutePendingRequests() override;
  std::size_t GetQueuedRequestCount() const;

  // What one pass of the worker loop did.
  struct WorkerPass {
    int executed = 0;
    // Of those, the requests whose posters waited for them.
    int answered = 0;
    bool ticked = false;
    bool autosaved = false;
  };
  // One pass of the worker loop: waits for a post at most wait milliseconds and no longer
  // than until the runtime tick or the autosave is due, executes the queue, then runs the
  // tick and the autosave when they are due. The worker thread runs it in a loop; tests run
  // it on their own thread.
  WorkerPass RunWorkerPass(std::uint32_t wait);
  // After a pass that answered a poster waiting for its request, watches the queue for a new
  // post for a few microseconds before the pass blocks; true when one came. After a pass of
  // posts that nobody waits for it does not watch: their poster posts at its own pace, and on
  // a loaded machine a watch would only take the core that the poster needs.
  bool WatchForPost(std::uint32_t wait) const;
  // The microseconds a pass waits for a post: at most longest milliseconds, and no later than
  // the next tick (while the runtime runs) or autosave (while autosave mode is on) is due.
  std::int64_t GetWorkerWait(std::uint32_t longest) const;
  // Runtime ticks and autosaves that the worker passes have run.
  std::uint64_t GetTickCount() const { return m_nTickCount.load(); }
  std::uint64_t GetAutoSaveCount() const { return m_nAutoSaveCount.load(); }

  // Walks and draws the pages the user sees: each 2D view showing a picture page that is an
  // external page, shown in a runtime view or in the active view runs the page's view-mode
  // event walk and renders; each 3D view with a page runs its view events and draws. Worker
  // only (request 123 and the worker loop).
  void RuntimeTick();
  // The runtime flag: while set the worker runs the runtime tick every update period.
  bool GetRuntimeFlag() const override { return m_bRuntime.load(); }
  void SetRuntimeFlag(bool on) override;
  // Set once the runtime flag is set or the tasks step or run, cleared by CloseProject.
  bool GetRunValuesHeld() const override { return m_bRunValuesHeld.load(); }
  // The update period in milliseconds; a pass runs the tick when more time than this passed
  // since the last tick (a negative period ticks in every pass).
  int GetUpdatePeriod() const { return m_nUpdatePeriod.load(); }
  void SetUpdatePeriod(int milliseconds) { m_nUpdatePeriod.store(milliseconds); }
  // The autosave flag: while set the worker autosaves after each autosave period.
  bool GetAutoSaveMode() const { return m_bAutoSaveMode.load(); }
  void SetAutoSaveMode(bool on) { m_bAutoSaveMode.store(on); }
  // Set once the project's copy list holds something to paste.
  bool GetEnablePaste() const { return m_bEnablePaste.load(); }
  void SetEnablePaste(bool on) override { m_bEnablePaste.store(on); }
  // The copy list that every view of the project pastes: the copy buffer of the last copy or
  // cut (null: nothing). Holders keep the copies alive.
  std::shared_ptr<const CSvgCopyBuffer> GetCopyList() const override {
    std::lock_guard lock(m_copyMutex);
    return m_pCopyList;
  }
  void SetCopyList(std::shared_ptr<const CSvgCopyBuffer> list) override {
    std::lock_guard lock(m_copyMutex);
    m_pCopyList = std::move(list);
  }
  // The project's side of a task operation mode change: modes 0 to 2 stop the runtime tick,
  // mode 3 starts it; a negative or higher mode leaves it.
  void SetTaskOperationMode(QmrTaskMode mode, int stepCount, bool wait) override;
  // The task manager's mode.
  QmrTaskMode GetTaskOperationMode() const override;
  // Calls the named task module's ExecuteFunction with the argument text.
  void ExecuteTaskFunction(const CString &name, const CString &argument) override;
  // Takes the queued variable lookups and reshapes (requests 118 to 120) out of the queue and
  // executes them on the calling thread, which must hold the worker up (or be it); the number
  // executed. A task thread that waits for one inside a callback goes on.
  int ExecuteQueuedLookups();

  // Makes a view of the given type on a window of the host and appends it to the view list;
  // its window comes from the registered factory. Called while the worker is parked.
  CQMRView *CreateView(void *window, int type = 0) override;
  // Takes the view out of the list (clearing the active view when it is this one) and
  // destroys it, listed or not. Null does nothing.
  void RemoveView(CQMRView *view) override;
  std::vector<CQMRView *> GetViews() const override;
  // Every 3D view of the document forgets what it drew of the subtree at node, which is about
  // to be deleted.
  void SendDeleteMessage(CX3DHandler *document, CX3DNodeBase *node) override;
  CQMRView *GetActiveView() const { return m_pActiveView.load(); }
  void SetActiveView(CQMRView *view) { m_pActiveView.store(view); }
  // The runtime pop-up window, made by the view layer; the project owns it.
  void SetRuntimeView(std::unique_ptr<IRuntimView> view) override;
  IRuntimView *GetRuntimeView() const override;
  // Every view and every child view of the runtime window lets go of the page; called before
  // a page is destroyed.
  void DetachPageFromViews(CSvgHandler *page);

  // The page-file handlers: the project's pages, style resources, logic and HMI libraries,
  // global definitions, and the pages that belong to no project file.
  CDataPageHandler &GetPageHandler() override { return *m_pageHandler; }
  CDataResourceHandler &GetResourceHandler() { return *m_resourceHandler; }
  CDataLogicHandler &GetLogicHandler() override { return *m_logicHandler; }
  CDataHmiHandler &GetHmiHandler() { return *m_hmiHandler; }
  CDataGlobalHandler &GetGlobalHandler() { return *m_globalHandler; }
  CDataPageHandler &GetExternalPageHandler() { return *m_externalPageHandler; }

  // Hands a message and the text naming the object concerned (an id, "#" and an id, or empty)
  // to the host. Safe on any thread.
  void ReportMessage(const CString &message, const CString &object) override {
    m_reports.Add(message, object);
  }
  // The host's debug-message callback: (message, extra text).
  using DebugMessageFn = MessageReports::DebugMessageFn;
  void SetCallBackDebugMessage(DebugMessageFn callback) { m_reports.SetCallback(callback); }
  // Queues the message to the runtime debug window while it is shown; else drops it.
  void AppendDebugText(const CString &message) { m_reports.AppendDebugText(message); }
  // Shows the runtime debug window (made by the window factory the first time) or hides it.
  void ShowDebugMessage(bool show) { m_reports.ShowDebugWindow(show); }
  // The reports made so far, oldest first.
  std::vector<Report> GetReports() const { return m_reports.Get(); }

  // The project folder, ending with a separator; empty while no project is loaded.
  CString GetProjectPath() const override;
  // Sets the project folder; a separator is appended when the text does not end with one.
  void SetProjectPath(const CString &folder);

  // The project's download cache, closed until a project is loaded.
  CCacheDB &GetCacheDB() override { return *m_cacheDB; }

  // Every struct type of the project: task headers and the struct definitions of pages.
  CStructRegistry &GetStructRegistry() override { return *m_structRegistry; }

  // The three script engines: the event Lua engine (every Lua function but "_ontask", run on
  // the project worker), the task Lua engine ("_ontask" functions, run on the task threads)
  // and the JavaScript engine (every JavaScript function).
  CScriptParsing &GetEventScriptParsing() { return *m_eventScript; }
  CScriptParsing &GetTaskScriptParsing() { return *m_taskScript; }
  CScriptParsingJS &GetScriptParsingJS() { return *m_javaScript; }
  // Replaces the engines given; a null one keeps the present engine.
  void SetScriptEngines(std::unique_ptr<CScriptParsing> event, std::unique_ptr<CScriptParsing> task,
                        std::unique_ptr<CScriptParsingJS> javaScript);
  CTaskManager &GetTaskManager() override { return *m_taskManager; }
  // The task manager's task objects and task time steps, as pages ask for them.
  CSvgNodeBase *FindTaskObject(const CString &id) const override;
  bool AddTaskObject(const CString &taskId, CSvgNodeBase *node) override;
  bool DeleteTaskObject(const CString &taskId, CSvgNodeBase *node) override;
  double *GetTaskTimeStep(const CString &taskId) override;
  // The functions that scripts may call; the Lua engines publish them at each initialisation.
  CFunctionHandler &GetFunctionHandler() override { return *m_pFunctionHandler; }
  // The values the array library has handed to scripts (CVarixProjectServices).
  VarixListPtr &GetVarixListSlot() override { return m_pVarixList; }
  // Set while the project runs in runtime mode; symbol libraries then register no scripts.
  bool GetRuntimeMode() const override { return m_bRuntimeMode.load(); }
  void SetRuntimeMode(bool runtime) { m_bRuntimeMode.store(runtime); }

  // The project time in 100 ns units: in system-time mode (time mode 1) the UTC system time as
  // a FILETIME count, else the elapsed run time in milliseconds times 10000. The value is kept
  // as the last project time. Safe on any thread.
  std::uint64_t GetCurrentTime() override { return m_clock.Now(); }
  // The last project time as "yyyy-mm-dd hh:mm:ss.mmm" in UTC, without taking a new one.
  CString FormatCurrentTime() const override { return m_clock.FormatLast(); }
  // Asks whether to change the time mode ("System Time" exactly selects system time) when it
  // differs; on Yes it switches (elapsed time starts again at zero) and clears the trends of
  // every page of both page handlers. False when the user declined; true otherwise.
  bool ConfirmTimeMode(const CString &value);
  ProjectTimeMode GetTimeMode() const { return m_clock.GetMode(); }
  void SetTimeMode(ProjectTimeMode mode) { m_clock.SetMode(mode); }
  // The elapsed run time in milliseconds that the task scheduler advances.
  std::uint64_t GetProjectTimeCounter() const { return m_clock.GetElapsed(); }
  void SetProjectTimeCounter(std::uint64_t milliseconds) { m_clock.SetElapsed(milliseconds); }

  // The script text node of either page kind names the language of a page function by the
  // type text of its script element: "text/javascript" selects the JavaScript engine. A node
  // outside a script element selects none:
  // registration answers false, execution the empty text, and nothing is posted.
  // Record the object name on the CDATA node, then compile the function in the task (event)
  // Lua engine or the JavaScript engine; the engine's answer.
  bool RegisterTaskScript(CScriptTextNode *cdata, const CString &page, const CString &object,
                          const CString &function, const CString &text) override;
  bool RegisterEventScript(CScriptTextNode *cdata, const CString &page, const CString &object,
                           const CString &function, const CString &text) override;
  // A JavaScript function of the node as the browser text of its page's web export; the empty
  // text after an error (reported).
  CString TranslateFunctionForWeb(CScriptTextNode *cdata, const CString &page,
                                  const CString &object, const CString &function,
                                  const CString &text) override;
  // Every function of the object from the task Lua engine (or the JavaScript engine); a null
  // node removes from both.
  void RemoveTaskScript(CScriptTextNode *cdata, const CString &page,
                        const CString &object) override;
  // One function (all of the object for an empty name) from the event Lua engine (or the
  // JavaScript engine); a null node removes from both.
  void RemoveEventScript(CScriptTextNode *cdata, const CString &page, const CString &object,
                         const CString &function) override;
  // Every function of the page from every engine: JavaScript, task Lua, JavaScript again, then
  // event Lua.
  void RemovePageScripts(const CString &page) override;
  void AddTaskFunctionList(CScriptTextNode *cdata, const CString &page, const CString &object,
                           const CString &function) override;
  void AddEventFunctionList(CScriptTextNode *cdata, const CString &page, const CString &object,
                            const CString &function) override;
  // Runs the function at once on the calling thread in the task Lua engine (or the JavaScript
  // engine) without arguments and returns its result.
  CString ExecuteScriptEvent(CScriptTextNode *cdata, const CString &page, const CString &object,
                             const CString &function) override;
  // Posts a call to the event Lua engine (request 87) or the JavaScript engine (88) and returns
  // the empty text at once; the argument text travels apart from the names and reaches the
  // engine as it was given. A null CDATA node posts nothing and is reported.
  CString ExecuteScriptFunctionAsync(CScriptTextNode *cdata, const CString &page,
                                     const CString &object, const CString &function,
                                     const CString &arguments) override;

  // Run a text as one expression in the event Lua engine (the JavaScript engine) and keep its
  // result as the script result text, which they return.
  CString ExecuteLuaText(const CString &text);
  CString ExecuteJavaScriptText(const CString &text);
  // The result of the last text run by request (94, 95), which their posters read.
  CString GetLastScriptResult() const;
  // Set one function of an object's script on a page, by object id (an id no object has, or
  // the empty id, sets it in the page's own script) or by node; false when no page has the
  // page name, or for a null node. type is "text/lua" or "text/javascript".
  bool RegisterScriptById(const CString &page, const CString &id, const CString &function,
                          const CString &text, const char16_t *type);
  bool RegisterScriptByNode(const CString &page, CSvgNodeBase *node, const CString &function,
                            const CString &text, const char16_t *type);
  // What script functions post, each as its request: creation 22 (3D 215), which owns the
  // record; attribute 15 (219); event script by id 102 (Lua) or 101 (JavaScript); the view's
  // picture 9; the picture page file loaded 65 or removed 67.
  void PostCreateRecord(CSvgHandler *page, CSvgNodeBase *record) override;
  void PostCreate3DRecord(CX3DHandler *page, CX3DNodeBase *record) override;
  void PostSetObjectAttribute(CSvgHandler *page, const CString &address,
                              const CString &value) override;
  void PostSetObjectAttribute3D(CX3DHandler *page, const CString &address,
                                const CString &value) override;
  void PostRegisterLuaScriptById(const CString &page, const CString &id, const CString &event,
                                 const CString &script) override;
  void PostRegisterJavaScriptById(const CString &page, const CString &id, const CString &event,
                                  const CString &script) override;
  void PostChangePicture(const CString &viewId, const CString &pageFile) override;
  void PostLoadPicture(const CString &pageFile) override;
  void PostRemovePicture(const CString &pageFile) override;
  // The lookups of script functions: the 3D picture page of the page handler, and the global
  // definitions' variables (CDataGlobalHandler).
  CX3DHandler *GetX3dPageClass(const char16_t *fileName) override;
  CSvgNodeBase *GetGlobalVariableNode(const char16_t *path) override;
  bool AddGlobalVariable(const char16_t *fileName, const char16_t *type, const char16_t *name,
                         const char16_t *initial, const char16_t *description) override;

  // Whether the project has unsaved changes; pages set it on every edit, from any thread.
  bool GetModifyProject() const override { return m_bModify.load(); }
  void SetModifyProject(bool modify) override { m_bModify.store(modify); }

  // Set while an autosave runs and while the project is restored from its autosave copies:
  // pages are then written to, and read preferably from, their file names followed by "~".
  bool GetAutoSave() const override { return m_bAutoSave.load(); }
  void SetAutoSave(bool autosave) { m_bAutoSave.store(autosave); }

  // The page documents open in the project: a page enters when it is given the project and
  // leaves when it is destroyed or given another project. Safe on any thread; registering a
  // page twice keeps one entry.
  void RegisterPage(CSvgHandler *page) override;
  void UnregisterPage(CSvgHandler *page) override;
  // Calls visit with each open page, holding the registry's lock, so that no page is
  // destroyed while it is visited; visit may delete nodes (which visits again) on this thread.
  void ForEachPage(const std::function<void(CSvgHandler &)> &visit) override;

  // The 3D page documents open in the project, as RegisterPage keeps the 2D ones.
  void RegisterX3DPage(CX3DHandler *page) override;
  void UnregisterX3DPage(CX3DHandler *page) override;
  void ForEachX3DPage(const std::function<void(CX3DHandler &)> &visit);

  // Device tags ("@name", the leading "@" optional) live in the project database's tag map;
  // 2D and 3D pages and both script engines resolve them here. var is left as it is when no
  // tag of that name exists.
  void GetTagVariablePointer(const CString &name, VariableStruct *var) override;
  // Resolves a name outside a page: "@tag" from the database alone, "dt.task" as that task's
  // time step (a null double for an unknown task), else a global definition, else a task
  // object. var keeps what the caller put there when nothing resolves it.
  void GetVariablePointer(const CString &name, VariableStruct *var) override;
  // Resolves a name relative to a use, pin, link or pg-attribute node; other nodes leave var.
  void GetNodeVariablePointer(CSvgNodeBase *node, const CString &name, VariableStruct *var);
  // Gives the pin of that name ("name[dimension]" for a new dimension) the new array shape and
  // contents; nothing for another node or a type code outside 0 to 4.
  void SetReShapeArrayValue(const CString &name, const void *data, int code, int count);
  // What a reshape request (120) carries in its second slot, on the poster's stack.
  struct ReShapeRecord {
    const void *data;
    const int *code;
    const int *count;
  };
  // Binds count elements of a module's memory as the pin's interface variable; reported when
  // the name is no pin or the type has no element size.
  void SetPinInterfaceVariable(const CString &name, void *data, int code, int count);

  // The drawing tool the host selected (-1 none) with its item and source texts; the host's
  // callback hears every reset of the tool (with the project). Safe on any thread.
  using SelectToolCallBack = void (*)(int tool, CQMRProject *project);
  int GetSelectTool() const override { return m_nSelectTool.load(); }
  void SetSelectTool(int tool, const CString &item, const CString &source);
  CString GetSelectToolItem() const override;
  CString GetSelectToolSource() const override;
  void SetCallBackSelectToolBar(SelectToolCallBack callback) {
    m_pSelectToolCallBack.store(callback);
  }
  // Tool -1, told to the host's callback.
  void ResetSelectTool() override;
  // The 3D drawing tool (-1 none); its reset is told to the host's 3D callback.
  using Select3DToolCallBack = void (*)(int tool);
  int GetSelect3DTool() const override { return m_nSelect3DTool.load(); }
  void SetSelect3DTool(int tool) { m_nSelect3DTool.store(tool); }
  void SetCallBackSelect3DToolBar(Select3DToolCallBack callback) {
    m_pSelect3DToolCallBack.store(callback);
  }
  void ResetSelect3DTool() override;
  // The host's selection notices: a 2D page's selection (the selected nodes and null, or null
  // and one node), a node and the variable path chosen for a watch table, and a 3D node picked
  // in a 3D view. Each slot is replaced whole; null stops the notices.
  using SelectEventCallBack = void (*)(QmrPtrList *selection, CSvgNodeBase *node);
  using AddTableCallBack = void (*)(CSvgNodeBase *node, const char16_t *path);
  using SelectEvent3DCallBack = void (*)(void *reserved, CX3DNodeBase *node);
  void SetCallBackSelectEvent(SelectEventCallBack callback) { m_pSelectEvent.store(callback); }
  void SetCallBackAddTable(AddTableCallBack callback) { m_pAddTable.store(callback); }
  void SetCallBackSelectEvent3D(SelectEvent3DCallBack callback) {
    m_pSelectEvent3D.store(callback);
  }
  // Tell the host, when it listens. The selection reaches it as a list view that lasts until
  // the next selection notice.
  void NotifySelectEvent(const std::vector<CSvgNodeBase *> *selection, CSvgNodeBase *node) override;
  void NotifyAddTable(CSvgNodeBase *node, const CString &path) override;
  void NotifySelectEvent3D(CX3DNodeBase *node) override;
  // The last wheel turn of an operation-mode page view, read by scripts.
  float GetMouseWheelDelta() const override { return m_fMouseWheelDelta.load(); }
  void SetMouseWheelDelta(float delta) override { m_fMouseWheelDelta.store(delta); }

  // ---- Windows, zoom and pan of the views by id, and the pointer, for scripts.
  // Views are found by their view id: the first view of the list whose id equals the text.
  // With a runtime window the window operations go to it. Open places the view's frame at
  // (x, y) (cut to integers) with the size of its window definition (1920 by 1080 without
  // one), shows it and shows the page file there, loading it first when needed; close hides
  // the pop-up frame and lets a 2D view drop its page; move moves the pop-up frame.
  void OpenWindow(const CString &windowId, float x, float y, const CString &pageFile) override;
  void CloseWindow(const CString &windowId) override;
  void MoveWindow(const CString &windowId, float x, float y) override;
  // Zoom x of a 2D view with its engine; 1 for any other view with the id, 0 for none.
  float GetZoomScale(const CString &viewId) override;
  // Both zooms of a 2D view's engine, then a frame asked for; other views are left.
  void SetZoomScale(const CString &viewId, float zoom) override;
  // The pan of a 2D view's engine, without a redraw; (0, 0) read for any other view.
  void SetMoveCanvas(const CString &viewId, float x, float y) override;
  void GetMoveCanvas(const CString &viewId, float &x, float &y) override;
  // The placement of the first window definition whose id equals the text, each value cut
  // to an integer before the sums; false with four zeros for none.
  bool GetWindowRectByName(const CString &windowId, WindowRect &rect) override;
  // The client position of the last pointer move or left press in a page window of the
  // project, kept as one value so a reader never mixes two events; (0, 0) before any.
  void SetLastPointerPosition(int x, int y) override;
  void GetLastPointerPosition(int &x, int &y) const override;

  // ---- Loading, closing and autosaving.
  // Opens the project file (its "~" copy instead when one exists and the user says so), in
  // the fixed order: engines, file, folders and databases, handlers, global scripts, files of
  // each kind, tag binding. False when the file cannot be read or parsed; the project is then
  // closed.
  bool LoadProject(const CString &fileName);
  // Lets go of everything the load made and deletes the project file's "~" copy.
  void CloseProject();
  // The caller's part of closing (request 29): windows, database maps and the download cache,
  // then CloseProject. Always true.
  bool CloseActiveProject();
  // Set from a successful load until the project is closed.
  bool GetOpen() const { return m_bOpen.load(); }
  // Saves every modified SVG page, library, resource and global file to its "~" copy, then the
  // project file to its own when anything was saved or the project is modified; true when the
  // project's copy was written. Modified flags stay set: the copies are no save.
  bool AutoSave();
  // Reads "global\LuaScript.lua" ("global\JScript.js") of the project folder as UTF-8 and
  // registers it in the event Lua (JavaScript) engine, reporting the outcome; false when the
  // file is missing or cannot be read.
  bool LoadGlobalLuaScript();
  bool LoadGlobalJavaScript();
  // The file requests by kind: load one more file (the project becomes modified), save one
  // under a new name (likewise; true when it was saved), and find a document.
  CSvgHandler *LoadFileOfKind(ProjectFileKind kind, const CString &fileName);
  bool SaveAsFileOfKind(ProjectFileKind kind, const CString &newName, const CString &currentName);
  CSvgHandler *GetHandlerOfKind(ProjectFileKind kind, const char16_t *fileName) override;

  // ---- The project file: the index of the project's files and windows.
  // The full name of the project file, the project type (pg-classname) and name (pg-project).
  CString GetProjectFileName() const;
  void SetProjectFileName(const CString &name);
  CString GetProjectType() const;
  CString GetProjectName() const override;
  void SetProjectName(const CString &name);
  // Writes the project file to fileName through a temporary file put in place when complete;
  // clears the modified flag. False, with the old file and the flag kept, when it cannot be
  // written (reported).
  bool SaveProject(const CString &fileName);
  // Reads one node of a loaded project file and, recursively, its children: registers the
  // listed files with their handlers, makes the runtime windows and takes the root texts.
  // False when a text of the root does not fit the project information (reported).
  bool ParseProjectFile(const pugi::xml_node &node);
  // The runtime windows in the order they were read or added; worker only.
  std::vector<std::unique_ptr<CSvgNodePgWindow>> &GetRuntimeWindowList() override {
    return m_runtimeWindows;
  }
  // The first runtime window of that id; null when none. Safe on any thread.
  CSvgNodePgWindow *FindRuntimeWindow(const CString &id);
  // The open popup trend windows, oldest first; worker only.
  std::vector<std::unique_ptr<PopupTrendStruct>> &GetPopupTrendList() { return m_popupTrends; }

  // ---- Services over every document of the project, run on the caller's thread under the
  // page handler's lock.
  // Reports each object matching text to callback: the picture pages, then the HMI and logic
  // libraries, the global definitions and the style resources, each in list order. A null
  // callback does nothing.
  using FindObjectCallBackFn = void (*)(void *node, int fileType, const char16_t *file,
                                        const char16_t *path);
  void SetFindObjectCallBack(FindObjectCallBackFn callback, const CString &text, bool ignoreCase,
                             bool wholeText);
  // Renames a symbol reference in every HMI library, logic library and picture page.
  void SetModifyUseHref(const CString &oldHref, const CString &newHref);
  // Deletes a struct of the global definitions file of exactly that name and tells every
  // picture page; false when there is no such file or struct.
  bool DeleteGlobalStruct(const CString &fileName, const CString &structName);
  // The host's delete-object callback: (document, object id, kind text, extra value).
  using NotifyDeleteObjectFn = void (*)(CSvgHandler *document, const char16_t *id,
                                        const char16_t *kind, void *extra);
  void SetCallBackNotifyDeleteObject(NotifyDeleteObjectFn callback) {
    m_pNotifyDeleteObject.store(callback);
  }
  // Tells the host and the pages that an object was deleted from document: objects of a logic
  // library ("logic") concern every picture page, any other only the document itself. A null
  // document does nothing.
  void NotifyDelete(CSvgHandler *document, const CString &id, const CString &kind, void *extra);

  // The project database. Its worker runs on a thread of its own when the project has one.
  CDBManager &GetDBManager() override { return *m_dbManager; }
  // The network owner; null when the project has none.
  IProjectNetwork *GetNetwork() { return m_network.get(); }
  bool IsSystemTimeMode() override { return GetTimeMode() == ProjectTimeMode::System; }
  CSvgNodeBase *FindTagNode(const DBDataStruct &tag) override;
  bool GetTagNodeValue(CSvgNodeBase *node, TagNodeValue &value) override;
  void NotifyDeleteSlaveDevice(const CString &key,
                               const std::function<void()> &whileWaiting) override;
  void ChangeTagMemory(const CString &tagId, const std::vector<TagMemoryRange> &ranges,
                       const std::function<void()> &change,
                       const std::function<void()> &whileWaiting) override;
  // The tag row of every page variable and logic-symbol pin, through CDBManager::AddTagRow.
  void GenerateDBTags() override;
  void ServeDatabaseWaits() override;

  // ---- Runtime windows and view settings, beside the window operations above. While the
  // runtime view exists it serves the view-id operations with its child views.
  // Puts the page (loading it into the project when it is not there) into the view.
  void ChangePicture(const CString &viewId, const CString &fileName);
  // Appends a window record of the page and size; the project becomes modified.
  void AddRuntimeWindow(const CString &fileName, float width, float height) override;
  // The window records that show the page under its old name (letter case aside) show it
  // under the new one; the project becomes modified when one did.
  void RenameWindowPage(const CString &oldName, const CString &newName);
  // Sets both rectangles of the first window record with that id (and the runtime view's child
  // window); false for none. Safe on any thread, as GetWindowRectByName.
  bool SetWindowRectByName(const CString &id, int x, int y, int width, int height);
  // Makes and shows the runtime view (a child of parent when given); false when it existed
  // already (it is shown again) or could not be made.
  bool ShowRuntimeView(void *parent);
  // Every 2D view (runtime child views first) showing the document drops its render objects.
  void ResetRenderObjects(CSvgHandler *document) override;
  // The 2D view's window reloads its page; so do the runtime view's child views showing it.
  void ReloadPicture(CQMRView *view);
  // Views whose windows hold a table window bound to the node close it (on the UI thread).
  void NotifyDeleteObject(CSvgNodeBase *node) override;
  // A 3D view on the host's window, appended to the view list; during request 201's rendezvous.
  CQMRView *CreateView3D(void *window);

  // ---- Snapshot and reset of initial conditions: files under the project's "IC\" folder.
  // Writes the values of the page, global and symbol-instance variables to a new snapshot
  // file (refused when it exists); false when nothing was written.
  bool SnapInitialCondition(const CString &fileName);
  // Makes the values of a snapshot file the variables' initial values; false when the file
  // is missing or unreadable, and then nothing has changed.
  bool ResetInitialCondition(const CString &fileName);

  // ---- The executor's operations that take the whole request.
  // Codes 21 and 22: the page in the target creates a node like the template in the first
  // slot; the result is the new node (null when the creator made none). A template of another
  // type leaves the result untouched.
  void CreateDrawingObject(ProjectRequest &r);
  // Code 63: the 2D window of the view in the target creates an image or a use node like the
  // template; null for a view that is not a 2D view.
  void CreateObjectAtView(ProjectRequest &r);
  // Codes 214 and 215: the 3D page in the target builds the object that the template (a
  // Transform with one geometry child) describes; the result is the builder's.
  void Create3DObject(ProjectRequest &r);

  // ---- Sounds, played on the worker (requests 97 to 99 and scripts).
  // Plays the file as a sound of its own, restarting it when it plays already.
  void PlaySoundX(const CString &path) override;
  // Stops the sound of that file; the empty text stops every sound.
  void StopSoundX(const CString &path) override;
  // The volume of every sound now and later (CSoundList::SetVolume).
  void SetVolumeX(int volume) override;
  CSoundList &GetSoundList() { return m_soundList; }

  // ---- Pop-up database trend windows, made and destroyed on the host's UI thread while the
  // worker is parked. Kind 0 shows database history, other kinds logic values. Placed at
  // x, y, width, height; all four 0 place a 750 x 450 window at the pointer position. Null
  // where the window factory makes none.
  IDlgDBTrend *CreateDBTrendWindow(int kind, const CString &variables, int x, int y, int width,
                                   int height);
  // Shows "Could not find Trend Pointer." for a window that is not in the list.
  void DestroyDBTrendWindow(IDlgDBTrend *window);
  void DestroyAllDBTrendWindows();
  // ---- The project's tool windows, made on the host's UI thread.
  // Makes the equation editor with the host window as parent the first time, then shows it
  // each time; kept until the project file closes. Null where the window factory makes none.
  IDlgEquationEditor *ShowEquationEditor();
  // Keeps a plot (math-table) window in the project's list and opens it on the UI thread.
  // Safe on any thread.
  void CreatePlotThread(std::unique_ptr<IWindowThread> thread);
  void CreateMathTableThread(std::unique_ptr<IWindowThread> thread);
  // A math-table window closing: its window is destroyed and it leaves the list; one that is
  // not in the list shows "Could not find Table dialog.". UI thread.
  void CloseTableThread(IWindowThread *thread);
  // A plot window closing: it leaves the list while the worker is paused (request 127) and
  // its entry is returned, for the window to destroy once its own handler has returned (and
  // outside any wait on the worker). One that is not in the list (a second close) shows "Could
  // not find Plot dialog." and gives null. UI thread.
  std::shared_ptr<IWindowThread> ClosePlotThread(IWindowThread *thread);
  // How many plot (math-table) windows the project keeps.
  std::size_t GetPlotThreadCount() const;
  std::size_t GetTableThreadCount() const;
  // Every 2D view outside component mode closes all its table windows. UI thread.
  void CloseAllTable();
  // Closes every plot and math-table window and the equation editor: in place on the UI
  // thread, else posted to it.
  void CloseToolWindows();
  // Calls the task module's help entry with the text when the task exists and has one.
  void ShowTaskHelp(const CString &id, const CString &text) override;
  // The last pointer position over a view in screen pixels, as the views record it; packed
  // with x in the low 32 bits and y in the high ones. Safe on any thread.
  void SetPointerPosition(int x, int y) override;
  void GetPointerPosition(int &x, int &y) const override;
  std::int64_t GetPointerPositionPacked() const { return m_nPointerPosition.load(); }
  // Runs a command on the page of that name at once on the calling thread: a call
  // "[object id.]function(arguments)" or an assignment "name=value" (ScriptCommand.h); no such
  // page, an unknown command and a call that is no name with literal values are reported.
  void ExecuteString(const CString &page, const CString &text) override;

private:
  // The executor: the edit guard of a code, and one function per family of codes
  // (RequestTable.h), each run once the request's slots passed its row's check and each
  // completing the poster.
  using EditGuard = RequestGuard;
  // Gives the three engines the lock every entry takes before theirs (null: none).
  void SetEngineOuterLocks(std::recursive_mutex *lock);
  void BeginEditGuard(EditGuard guard);
  void EndEditGuard(EditGuard guard);
  void ExecuteFamily(RequestFamily family, ProjectRequest &r);
  // Executes queued requests until the queue is empty, counting them into the pass.
  void DrainRequests(WorkerPass &pass);
  // The change count of each open page that a 2D view shows, as a request finds them. Read
  // under the page list's and the view list's locks: a page is torn down only after it has left
  // the list, a view only after it has left its list, so neither goes while it is read.
  struct PageChanges {
    const CSvgHandler *page;
    std::uint64_t changes;
  };
  std::vector<PageChanges> TakePageChanges();
  // The same with both locks held by the caller.
  std::vector<PageChanges> ListedPageChanges() const;
  // Tells the host the selection of every view whose page a request changed.
  void NotifyChangedSelections(const std::vector<PageChanges> &before);
  void ExecutePointer(ProjectRequest &r);
  void ExecuteKey(ProjectRequest &r);
  void ExecuteViewCommand(ProjectRequest &r);
  void ExecuteSelection(ProjectRequest &r);
  void ExecutePage(ProjectRequest &r);
  void ExecuteDocument(ProjectRequest &r);
  void ExecuteProjectFile(ProjectRequest &r);
  void ExecuteProjectView(ProjectRequest &r);
  void ExecuteRuntime(ProjectRequest &r);
  void ExecuteRenderer3D(ProjectRequest &r);
  void ExecutePage3D(ProjectRequest &r);
  void ExecuteDocument3D(ProjectRequest &r);
  void ExecuteScript(ProjectRequest &r);
  void ExecuteFile(ProjectRequest &r);
  void ExecuteVariable(ProjectRequest &r);
  void ExecuteWorker(ProjectRequest &r);
  void ExecuteRendezvous(ProjectRequest &r);
  void SetScriptOperationMode(bool on);
  // Visits the documents whose variables become tags and snapshot rows, under the page
  // handler's lock: the global definitions files, then the SVG picture pages, in list order,
  // with their page texts ("global\" or "picture\", the page name and ".svg").
  void ForEachVariablePage(
      const std::function<void(const CString &pageText, CSvgHandler &page, bool picture)> &visit);
  // The page shown in a view: found in the page handler or loaded into the project, reported
  // with the event text, and shown by a 2D view; reported when it cannot be loaded.
  void ShowPageInView(CQMRView &view, const CString &fileName, const char16_t *event);
  // Every view hears that nodes of the document were deleted.
  void SendDeleteMessage(CSvgHandler *document, CSvgNodeBase *node);

  // Writes the project file without touching the modified flag.
  bool WriteProjectFile(const CString &fileName);
  bool LoadGlobalScript(const char16_t *relative, ScriptEngineFront &engine, const char16_t *name);

  std::atomic<NotifyDeleteObjectFn> m_pNotifyDeleteObject{nullptr};
  // Runs work on the project worker (as request code, with first as its first slot) and
  // returns once it ran, calling whileWaiting meanwhile; in place on the worker, without a
  // worker, and when the request is refused or dropped.
  void AwaitOnWorker(int code, const void *first, const std::function<void()> &work,
                     const std::function<void()> &whileWaiting);
  // Takes the queued requests whose code is one of codes out of the queue and executes them
  // in their order on the calling thread; the number executed.
  int ExecuteQueuedRequests(std::initializer_list<int> codes);

  MessageReports m_reports;
  std::atomic<bool> m_bOpen{false};
  mutable std::mutex m_mutex;
  std::atomic<int> m_nSelectTool{-1};
  CString m_strSelectToolItem;
  CString m_strSelectToolSource;
  std::atomic<SelectToolCallBack> m_pSelectToolCallBack{nullptr};
  std::atomic<int> m_nSelect3DTool{-1};
  std::atomic<Select3DToolCallBack> m_pSelect3DToolCallBack{nullptr};
  std::atomic<SelectEventCallBack> m_pSelectEvent{nullptr};
  std::atomic<AddTableCallBack> m_pAddTable{nullptr};
  std::atomic<SelectEvent3DCallBack> m_pSelectEvent3D{nullptr};
  std::atomic<float> m_fMouseWheelDelta{0};
  std::atomic<std::uint64_t> m_nLastPointer{0};
  CString m_projectPath;
  CString m_projectFileName;
  CString m_projectType;
  CString m_projectName;
  // Locked where scripts and the host read it on their own threads.
  std::mutex m_runtimeWindowMutex;
  std::vector<std::unique_ptr<CSvgNodePgWindow>> m_runtimeWindows;
  std::vector<std::unique_ptr<PopupTrendStruct>> m_popupTrends;
  std::unique_ptr<CStructRegistry> m_structRegistry;
  std::unique_ptr<CCacheDB> m_cacheDB;
  std::atomic<bool> m_bModify{false};
  std::atomic<bool> m_bAutoSave{false};

  CString m_scriptResult;
  CString m_lastScriptResult;
  std::unique_ptr<CScriptParsing> m_eventScript;
  std::unique_ptr<CScriptParsing> m_taskScript;
  std::unique_ptr<CScriptParsingJS> m_javaScript;
  std::unique_ptr<CTaskManager> m_taskManager;
  std::unique_ptr<CFunctionHandler> m_pFunctionHandler;
  VarixListPtr m_pVarixList{nullptr, nullptr};
  std::atomic<bool> m_bRuntimeMode{false};
  ProjectClock m_clock;
  // Recursive: a visited page that deletes nodes releases references on every page again.
  std::recursive_mutex m_pageMutex;
  std::vector<CSvgHandler *> m_pages;
  std::vector<CX3DHandler *> m_x3dPages;

  void *m_pHostWindow;
  RequestQueue m_requestQueue;
  // Made right after the request queue; null when no network layer registered its maker.
  std::unique_ptr<IProjectNetwork> m_network;
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bRuntime{false};
  std::atomic<bool> m_bRunValuesHeld{false};
  std::atomic<bool> m_bAutoSaveMode{false};
  std::atomic<bool> m_bEnablePaste{false};
  mutable std::mutex m_copyMutex;
  std::shared_ptr<const CSvgCopyBuffer> m_pCopyList;
  std::atomic<int> m_nUpdatePeriod{33};
  // The monotonic ticks (nanoseconds) of the last tick and the last autosave (at first, of
  // the construction); worker only.
  std::int64_t m_nLastTick;
  std::int64_t m_nLastAutoSave;
  std::atomic<std::uint64_t> m_nTickCount{0};
  std::atomic<std::uint64_t> m_nAutoSaveCount{0};

  mutable std::mutex m_viewMutex;
  std::vector<std::unique_ptr<CQMRView>> m_views;
  std::atomic<CQMRView *> m_pActiveView{nullptr};
  std::unique_ptr<IRuntimView> m_pRuntimeView;

  std::unique_ptr<CDataPageHandler> m_pageHandler;
  std::unique_ptr<CDataResourceHandler> m_resourceHandler;
  std::unique_ptr<CDataLogicHandler> m_logicHandler;
  std::unique_ptr<CDataHmiHandler> m_hmiHandler;
  std::unique_ptr<CDataGlobalHandler> m_globalHandler;
  std::unique_ptr<CDataPageHandler> m_externalPageHandler;
  // Made with the project, destroyed before its pages.
  std::unique_ptr<CDBManager> m_dbManager;
  CSoundList m_soundList;
  std::unique_ptr<IDlgEquationEditor> m_pEquationEditor;
  // Shared with the calls posted to the UI thread, which may outlive the lists' hold.
  mutable std::mutex m_windowThreadMutex;
  std::vector<std::shared_ptr<IWindowThread>> m_plotThreads;
  std::vector<std::shared_ptr<IWindowThread>> m_tableThreads;
  std::atomic<std::int64_t> m_nPointerPosition{0};

  // Started last in the constructor, joined first in the destructor; the worker records its
  // own id, so that no thread reads the handle while the constructor stores it.
  const bool m_bHasWorker;
  std::atomic<std::thread::id> m_workerId{};
  // The thread that holds the worker parked in a rendezvous while its part runs; none else.
  std::atomic<std::thread::id> m_rendezvousHolder{};
  std::thread m_worker;
};
