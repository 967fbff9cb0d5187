#pragma once
// The project object: the message report, the project folder and the download cache that the
// library's lower layers reach through the active project. The project database reaches the
// report and the project clock through CDBProjectServices, which the project implements.
#include "platform/String.h"
#include "sdk/db/DBProjectServices.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CCacheDB;
class CStructRegistry;
class CScriptParsing;
class CScriptParsingJS;
class CSvgHandler;
class CSvgNodeCdata;
class CTaskManager;

class CQMRProject : public CDBProjectServices {
public:
  // A message as it was reported.
  struct Report {
    CString message;
    CString object;
  };

  // The most recent reports kept for reading back; older ones are dropped.
  static constexpr std::size_t kReportsKept = 10000;

  CQMRProject();
  CQMRProject(const CQMRProject &) = delete;
  CQMRProject &operator=(const CQMRProject &) = delete;
  // Pages still open lose their project pointer rather than keep a dangling one.
  ~CQMRProject() override;

  // Hands a message and the text naming the object concerned (an id, "#" and an id, or empty)
  // to the host. Safe on any thread.
  void ReportMessage(const CString &message, const CString &object) override;
  // The reports made so far, oldest first.
  std::vector<Report> GetReports() const;

  // The project folder, ending with a separator; empty while no project is loaded.
  CString GetProjectPath() const;
  // Sets the project folder; a separator is appended when the text does not end with one.
  void SetProjectPath(const CString &folder);

  // The project's download cache, closed until a project is loaded.
  CCacheDB &GetCacheDB() { return *m_cacheDB; }

  // Every struct type of the project: task headers and the struct definitions of pages.
  CStructRegistry &GetStructRegistry() { return *m_structRegistry; }

  // The three script engines: the event Lua engine (every Lua function but "_ontask", run on
  // the project worker), the task Lua engine ("_ontask" functions, run on the task threads)
  // and the JavaScript engine (every JavaScript function).
  CScriptParsing &GetEventScriptParsing() { return *m_eventScript; }
  CScriptParsing &GetTaskScriptParsing() { return *m_taskScript; }
  CScriptParsingJS &GetScriptParsingJS() { return *m_javaScript; }
  // Replaces the engines given; a null one keeps the present engine.
  void SetScriptEngines(std::unique_ptr<CScriptParsing> event, std::unique_ptr<CScriptParsing> task,
                        std::unique_ptr<CScriptParsingJS> javaScript);
  CTaskManager &GetTaskManager() { return *m_taskManager; }
  // Set while the project runs in runtime mode; symbol libraries then register no scripts.
  bool GetRuntimeMode() const { return m_bRuntimeMode.load(); }
  void SetRuntimeMode(bool runtime) { m_bRuntimeMode.store(runtime); }

  // The project time in 100 ns units: in system-time mode (time mode 1) the UTC system time as
  // a FILETIME count, else the elapsed run time in milliseconds times 10000. The value is kept
  // as the last project time. Safe on any thread.
  std::uint64_t GetCurrentTime() override;
  // 1 system time, 0 elapsed run time (the mode after construction).
  int GetTimeMode() const { return m_nTimeMode.load(); }
  void SetTimeMode(int mode) { m_nTimeMode.store(mode); }
  // The elapsed run time in milliseconds that the task scheduler advances.
  std::uint64_t GetProjectTimeCounter() const { return m_nProjectTimeCounter.load(); }
  void SetProjectTimeCounter(std::uint64_t milliseconds) {
    m_nProjectTimeCounter.store(milliseconds);
  }

  // The language of a page function is the type text of the script node above its CDATA node:
  // "text/javascript" selects the JavaScript engine. A CDATA node without parent selects none:
  // registration answers false, execution the empty text, and nothing is posted.
  // Record the object name on the CDATA node, then compile the function in the task (event)
  // Lua engine or the JavaScript engine; the engine's answer.
  bool RegisterTaskScript(CSvgNodeCdata *cdata, const CString &page, const CString &object,
                          const CString &function, const CString &text);
  bool RegisterEventScript(CSvgNodeCdata *cdata, const CString &page, const CString &object,
                           const CString &function, const CString &text);
  // Every function of the object from the task Lua engine (or the JavaScript engine); a null
  // node removes from both.
  void RemoveTaskScript(CSvgNodeCdata *cdata, const CString &page, const CString &object);
  // One function (all of the object for an empty name) from the event Lua engine (or the
  // JavaScript engine); a null node removes from both.
  void RemoveEventScript(CSvgNodeCdata *cdata, const CString &page, const CString &object,
                         const CString &function);
  // Every function of the page from every engine: JavaScript, task Lua, JavaScript again, then
  // event Lua.
  void RemovePageScripts(const CString &page);
  void AddTaskFunctionList(CSvgNodeCdata *cdata, const CString &page, const CString &object,
                           const CString &function);
  void AddEventFunctionList(CSvgNodeCdata *cdata, const CString &page, const CString &object,
                            const CString &function);
  // Runs the function at once on the calling thread in the task Lua engine (or the JavaScript
  // engine) without arguments and returns its result.
  CString ExecuteScriptEvent(CSvgNodeCdata *cdata, const CString &page, const CString &object,
                             const CString &function);
  // Posts a call to the event Lua engine (request 87) or the JavaScript engine (88) and returns
  // the empty text at once; the argument text travels apart from the names and reaches the
  // engine as it was given. A null CDATA node posts nothing and is reported.
  CString ExecuteScriptFunctionAsync(CSvgNodeCdata *cdata, const CString &page,
                                     const CString &object, const CString &function,
                                     const CString &arguments);
  // Runs the posted script calls in posting order, discarding their results; calls posted
  // meanwhile wait for the next run. The project worker calls it in its loop.
  void ExecutePostedScriptCalls();

  // Whether the project has unsaved changes; pages set it on every edit, from any thread.
  bool GetModifyProject() const { return m_bModify.load(); }
  void SetModifyProject(bool modify) { m_bModify.store(modify); }

  // Set while an autosave runs and while the project is restored from its autosave copies:
  // pages are then written to, and read preferably from, their file names followed by "~".
  bool GetAutoSave() const { return m_bAutoSave.load(); }
  void SetAutoSave(bool autosave) { m_bAutoSave.store(autosave); }

  // The page documents open in the project: a page enters when it is given the project and
  // leaves when it is destroyed or given another project. Safe on any thread; registering a
  // page twice keeps one entry.
  void RegisterPage(CSvgHandler *page);
  void UnregisterPage(CSvgHandler *page);
  // Calls visit with each open page, holding the registry's lock, so that no page is
  // destroyed while it is visited; visit may delete nodes (which visits again) on this thread.
  void ForEachPage(const std::function<void(CSvgHandler &)> &visit);

private:
  mutable std::mutex m_mutex;
  std::deque<Report> m_reports;
  CString m_projectPath;
  std::unique_ptr<CStructRegistry> m_structRegistry;
  std::unique_ptr<CCacheDB> m_cacheDB;
  std::atomic<bool> m_bModify{false};
  std::atomic<bool> m_bAutoSave{false};

  struct PostedScriptCall {
    int request;
    CString page;
    CString object;
    CString function;
    CString arguments;
  };
  std::unique_ptr<CScriptParsing> m_eventScript;
  std::unique_ptr<CScriptParsing> m_taskScript;
  std::unique_ptr<CScriptParsingJS> m_javaScript;
  std::unique_ptr<CTaskManager> m_taskManager;
  std::atomic<bool> m_bRuntimeMode{false};
  std::atomic<int> m_nTimeMode{0};
  std::atomic<std::uint64_t> m_nProjectTimeCounter{0};
  std::atomic<std::uint64_t> m_nLastProjectTime{0};
  std::mutex m_scriptCallMutex;
  std::deque<PostedScriptCall> m_scriptCalls;
  // Recursive: a visited page that deletes nodes releases references on every page again.
  std::recursive_mutex m_pageMutex;
  std::vector<CSvgHandler *> m_pages;
};

// The project the library works for; null when none. Set by whoever creates the project.
CQMRProject *GetActiveProject();
void SetActiveProject(CQMRProject *project);
