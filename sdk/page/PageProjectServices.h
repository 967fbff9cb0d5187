#pragma once
// What 2D and 3D pages ask of the project that owns them: reports, the page registry, the
// project's flags and folder, the script entry points, tag and global lookups, task objects,
// struct types and the download cache. The project implements it, so pages reach it without
// depending on the project's layer (as the project database does with CDBProjectServices).
// The two page kinds register under their own classes, named here and defined above this
// folder.
#include "platform/String.h"

#include <cstdint>
#include <functional>

class CCacheDB;
class CStructRegistry;
class CSvgHandler;
class CSvgNodeBase;
class CScriptTextNode;
class CX3DHandler;
struct VariableStruct;

class CPageProjectServices {
public:
  virtual ~CPageProjectServices() = default;

  // Hands a message and the text naming the object concerned (an id, "#" and an id, or empty)
  // to the host. Safe on any thread.
  virtual void ReportMessage(const CString &message, const CString &object) = 0;
  // The project time in 100 ns units. Safe on any thread.
  virtual std::uint64_t GetCurrentTime() = 0;

  // The open pages: a page enters when it is given the project and leaves when it is
  // destroyed or given another one; ForEachPage visits each under the registry's lock.
  virtual void RegisterPage(CSvgHandler *page) = 0;
  virtual void UnregisterPage(CSvgHandler *page) = 0;
  virtual void ForEachPage(const std::function<void(CSvgHandler &)> &visit) = 0;
  virtual void RegisterX3DPage(CX3DHandler *page) = 0;
  virtual void UnregisterX3DPage(CX3DHandler *page) = 0;
  // Views whose windows hold a table window bound to the node close it.
  virtual void NotifyDeleteObject(CSvgNodeBase *node) = 0;

  // The unsaved-changes flag, the autosave flag (pages then use their "~" copies), the runtime
  // mode (symbol libraries then register no scripts) and the project folder (ending with a
  // separator; empty while no project is loaded).
  virtual bool GetModifyProject() const = 0;
  virtual void SetModifyProject(bool modify) = 0;
  virtual bool GetAutoSave() const = 0;
  virtual bool GetRuntimeMode() const = 0;
  virtual CString GetProjectPath() const = 0;
  // Whether scripts or tasks have run since the project was opened: the variables may hold
  // what the run made of them.
  virtual bool GetRunValuesHeld() const = 0;

  // The script entry points of both page kinds, as CQMRProject documents them.
  virtual bool RegisterTaskScript(CScriptTextNode *cdata, const CString &page,
                                  const CString &object, const CString &function,
                                  const CString &text) = 0;
  virtual bool RegisterEventScript(CScriptTextNode *cdata, const CString &page,
                                   const CString &object, const CString &function,
                                   const CString &text) = 0;
  virtual CString TranslateFunctionForWeb(CScriptTextNode *cdata, const CString &page,
                                          const CString &object, const CString &function,
                                          const CString &text) = 0;
  virtual void RemoveTaskScript(CScriptTextNode *cdata, const CString &page,
                                const CString &object) = 0;
  virtual void RemoveEventScript(CScriptTextNode *cdata, const CString &page, const CString &object,
                                 const CString &function) = 0;
  virtual void RemovePageScripts(const CString &page) = 0;
  virtual void AddTaskFunctionList(CScriptTextNode *cdata, const CString &page,
                                   const CString &object, const CString &function) = 0;
  virtual void AddEventFunctionList(CScriptTextNode *cdata, const CString &page,
                                    const CString &object, const CString &function) = 0;
  virtual CString ExecuteScriptEvent(CScriptTextNode *cdata, const CString &page,
                                     const CString &object, const CString &function) = 0;
  virtual CString ExecuteScriptFunctionAsync(CScriptTextNode *cdata, const CString &page,
                                             const CString &object, const CString &function,
                                             const CString &arguments) = 0;

  // Device tags ("@name") from the project database; var is left when no tag has the name.
  virtual void GetTagVariablePointer(const CString &name, VariableStruct *var) = 0;
  // A name outside a page: a tag, a task's time step, a global definition or a task object.
  virtual void GetVariablePointer(const CString &name, VariableStruct *var) = 0;

  // The task objects that pages register under their task ids, and the time step of a task:
  // null for an unknown task.
  virtual CSvgNodeBase *FindTaskObject(const CString &id) const = 0;
  virtual bool AddTaskObject(const CString &taskId, CSvgNodeBase *node) = 0;
  virtual bool DeleteTaskObject(const CString &taskId, CSvgNodeBase *node) = 0;
  virtual double *GetTaskTimeStep(const CString &taskId) = 0;

  // Every struct type of the project, and its download cache (closed until a project loads).
  virtual CStructRegistry &GetStructRegistry() = 0;
  virtual CCacheDB &GetCacheDB() = 0;
};

// The project the library works for, as pages see it; null when none. The project layer sets
// it with the active project.
CPageProjectServices *GetActivePageProject();
void SetActivePageProject(CPageProjectServices *project);
