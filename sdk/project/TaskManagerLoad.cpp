// Loading one task's module: its callbacks and entries, its C header, its logic pages and its
// thread.
#include "sdk/project/TaskManager.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskCallbacks.h"
#include "sdk/svg/HeaderParser.h"
#include "sdk/svg/StructRegistry.h"

#include <functional>

namespace {

// A name that stays inside its folder: not empty, no separator, not "." or "..".
bool IsPlainFileName(const CString &name) {
  return !name.IsEmpty() && name.Find(u'\\') < 0 && name.Find(u'/') < 0 && name != u"." &&
         name != u"..";
}

// The module's file on this system: a ".dll" is the same name with ".so".
CString ModuleFileName(const CString &module) {
  const int length = module.GetLength();
  // Case is ignored and only the last four characters change: Pump.DLL has 8 characters, keeps the
  // first 4 and becomes Pump.so. A name that is nothing but the extension stays as it is.
  if (length > 4 && module.Right(4).CompareNoCase(u".dll") == 0)
    return module.Left(length - 4) + u".so";
  return module;
}

// Gives a null pointer when the module lacks the symbol, which the callers test. The cast cannot
// check the signature, so Entry has to match what the module exports.
template <typename Entry> Entry Lookup(qm::DynLib &library, const char *name) {
  return reinterpret_cast<Entry>(library.Symbol(name));
}

// Reports a module's missing function, its format naming the task.
using Warn = std::function<void(const char16_t *format)>;

// Hands the module the callbacks, in this order; a module without one is warned about.
void BindTaskCallbacks(qm::DynLib &module, const Warn &warn) {
  // A missing setter does not stop the load; the module merely goes without that callback. The
  // load test compares these messages as an exact list, so their order and wording are fixed,
  // including the last one, which names the setter itself.
  if (auto set = Lookup<QmrSetCallBack_SetValue>(module, "SetCallBack_SetValue"))
    set(&CallBack_SetValue);
  else
    warn(u"warning : %s - Task Function SetValue Address fail");
  if (auto set = Lookup<QmrSetCallBack_GetValue>(module, "SetCallBack_GetValue"))
    set(&CallBack_GetValue);
  else
    warn(u"warning : %s - Task Function GetValue Address fail");
  if (auto set = Lookup<QmrSetCallBack_SetArrayValue>(module, "SetCallBack_SetArrayValue"))
    set(&CallBack_SetArrayValue);
  else
    warn(u"warning : %s - Task Function SetArrayValue Address fail");
  if (auto set = Lookup<QmrSetCallBack_GetArrayValue>(module, "SetCallBack_GetArrayValue"))
    set(&CallBack_GetArrayValue);
  else
    warn(u"warning : %s - Task Function GetArrayValue Address fail");
  if (auto set = Lookup<QmrSetCallBack_SetPinInterfaceVariable>(
          module, "SetCallBack_SetPinInterfaceVariable"))
    set(&CallBack_SetPinInterfaceVariable);
  else
    warn(u"warning : %s - Task Function SetPinInterfaceVariable Address fail");
  if (auto set =
          Lookup<QmrSetCallBack_SetReShapeArrayValue>(module, "SetCallBack_SetReShapeArrayValue"))
    set(&CallBack_SetReShapeArrayValue);
  else
    warn(u"warning : %s - Task Function SetReShapeArrayValue Address fail");
  if (auto set = Lookup<QmrSetCallBack_PrintMessage>(module, "SetCallBack_PrintMessage"))
    set(&CallBack_PrintMessage);
  else
    warn(u"warning : %s - Task Function SetCallBack_PrintMessage Address fail");
}

// The module's entries; a missing one is never called.
void BindTaskEntries(TaskStruct &task, qm::DynLib &module, const Warn &warn) {
  // Assignment and test are one step: a missing entry leaves a null pointer in the task, and
  // callers have to check it, as LoadTaskModule does for OnLoad. The words "warning" and "error"
  // differ only in the report; neither ends the load.
  if (!(task.OnEditComponent = Lookup<QmrUncalledEntry>(module, "OnEditComponent")))
    warn(u"warning : %s - Task Function OnEditComponent Address fail");
  if (!(task.OnShowComponent = Lookup<QmrUncalledEntry>(module, "OnShowComponent")))
    warn(u"warning : %s - Task Function OnShowComponent Address fail");
  if (!(task.OnInit = Lookup<QmrOnInit>(module, "OnInit")))
    warn(u"error : %s - Task Function OnInit Address fail");
  if (!(task.OnLoad = Lookup<QmrOnLoad>(module, "OnLoad")))
    warn(u"error : %s - Task Function OnLoad Address fail");
  if (!(task.OnUnload = Lookup<QmrOnUnload>(module, "OnUnload")))
    warn(u"error : %s - Task Function OnUnload Address fail");
  if (!(task.OnTask = Lookup<QmrOnTask>(module, "OnTask")))
    warn(u"error : %s - Task Function OnTask Address fail");
  if (!(task.OnModeChange = Lookup<QmrOnModeChange>(module, "OnModeChange")))
    warn(u"error : %s - Task Function OnModeChange Address fail");
  if (!(task.ExecuteFunction = Lookup<QmrExecuteFunction>(module, "ExecuteFunction")))
    warn(u"error : %s - Task Function ExecuteFunction Address fail");

  // Without GetTaskType the task keeps the type it already had, so the checks for types below use
  // that value.
  if (auto getTaskType = Lookup<QmrGetTaskType>(module, "GetTaskType")) {
    task.taskType = static_cast<std::uint32_t>(getTaskType());
    // Only these types are asked for IsEnableTransfer. A type 4 module is neither searched for it
    // nor warned about it.
    if (task.taskType == 2 || task.taskType == 3 || task.taskType == 5) {
      if (!(task.IsEnableTransfer = Lookup<QmrIsEnableTransfer>(module, "IsEnableTransfer")))
        warn(u"warning : %s - Could not get Task Function(IsEnableTransfer) pointer.");
    }
  } else {
    warn(u"warning : %s - Could not get Task Function(GetTaskType) pointer.");
  }
  // Optional: a module without help is not reported.
  task.OnShowHelp = Lookup<QmrOnShowHelp>(module, "OnShowHelp");
  if (task.taskType == 5) {
    if (auto setObjects = Lookup<QmrOnSetObjectArray>(module, "OnSetObjectArray")) {
      // The array is synchronised before the module sees it. The module receives the address of a
      // member of task, so one that keeps it relies on task staying where it is.
      task.SyncObjectArray();
      setObjects(&task.objectArray);
    } else {
      warn(u"warning : %s - Could not retrieve function for object array interface type.");
    }
  }
}

} // namespace

// Ends in one of three ways. The built-in logic task gets its entry and thread without a module. A
// module that is refused or cannot be opened leaves the task registered but inactive, with no
// thread. Otherwise callbacks and entries are bound, OnLoad and the task's files follow, and the
// thread starts last, when everything it may use is in place.
void CTaskManager::LoadTaskModule(TaskStruct &task) {
  if (task.id == u"logic_svg") {
    task.OnTask = &CTaskManager::LogicTaskEntry;
    // Keeps the address of task, which therefore has to stay in place as long as the manager uses
    // this pointer.
    m_pLogicTask = &task;
    StartTaskThread(task);
    return;
  }
  const CString folder = m_pProject != nullptr ? m_pProject->GetProjectPath() : CString();
  CString path;
  // Built before the checks because the error message shows it. It keeps the configured name, so a
  // module given as a .dll is reported as such even though the .so was looked for.
  path.Format(u"%stask\\%s\\%s", folder.GetString(), task.id.GetString(), task.module.GetString());
  auto library = std::make_unique<qm::DynLib>();
  // Nothing outside the task's own folder is opened: an id or module name that is no plain
  // file name, or a project without folder, finds no module.
  const bool opened = !folder.IsEmpty() && IsPlainFileName(task.id) &&
                      IsPlainFileName(task.module) &&
                      library->Open(qm::NativePath(ModuleFileName(path)).string());
  if (!opened) {
    task.active = 0;
    CString message;
    message.Format(u"error : Could not find task module:%s", path.GetString());
    Report(message, CString());
    return;
  }
  // The reference is taken before ownership moves to the task. Moving the pointer leaves the
  // DynLib object where it is, so module stays valid while library is empty.
  qm::DynLib &module = *library;
  task.hModule = std::move(library);
  const auto warn = [this, &task](const char16_t *format) {
    CString message;
    message.Format(format, task.id.GetString());
    Report(message, CString());
  };

  // Callbacks come before OnLoad, so the module can already use them there; the test module
  // reports its OnLoad call this way.
  BindTaskCallbacks(module, warn);
  BindTaskEntries(task, module, warn);
  // Header, pages and the completion report depend on OnLoad. A module without it gets none of
  // them, yet its thread still starts.
  if (task.OnLoad != nullptr) {
    task.OnLoad();
    LoadTaskFiles(task, folder);
  }
  StartTaskThread(task);
}

// Expects folder to end in its separator, since names are appended directly. For the task pump the
// header is task\pump\pump.h below it. The project is used without a null test: the caller arrives
// here only after opening a module, which takes a non-empty folder and so a project.
void CTaskManager::LoadTaskFiles(TaskStruct &task, const CString &folder) {
  const CString taskFolder = folder + u"task\\" + task.id + u"\\";
  const CString header = taskFolder + task.id + u".h";
  // The header is optional, and its absence is not reported. One that fails to parse is reported
  // and shown in a message box, but is not entered in headers, and the pages below still load.
  if (qm::FileExists(header)) {
    CHeaderParser parser(m_pProject);
    if (parser.LoadHeaderFile(header, u"task\\" + task.id + u"\\" + task.id + u".h",
                              m_pProject->GetStructRegistry())) {
      task.headerLoaded = true;
      task.headers.push_back({task.id + u".h", u"task\\" + task.id + u"\\"});
    } else {
      CString message;
      message.Format(u"error : Header file parsing error. (%s)", header.GetString());
      Report(message, CString());
      qm::MessageBox(message, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    }
  }
  for (const CString &page : qm::FindFiles(taskFolder + u"*.svg")) {
    const qm::PathParts parts = qm::SplitPath(page);
    // Set inside the loop, so a task folder without pages leaves the project's modified state
    // alone.
    m_pProject->SetModifyProject(true);
    // Pages are passed by their path within the project, such as task\pump\a.svg, and the logic
    // handler finds them under that name later.
    m_pProject->GetLogicHandler().LoadLogicFile(
        (u"task\\" + task.id + u"\\" + parts.name + parts.extension).GetString(), true);
  }
  CString message;
  message.Format(u"%s : Task load Complete", task.id.GetString());
  Report(message, CString());
}
