#pragma once
// What the script engines and the functions they publish ask of the project that owns them:
// the report, the folder and the clock, posted requests, the page, global-definition, task and
// database services, the windows and views that scripts drive by id, the pointer and the
// sounds. The project implements this, so the engines reach it without including the project's
// own header.
#include "platform/String.h"
#include "sdk/core/QmrTaskMode.h"
#include "sdk/page/ProjectFileKind.h"

#include <cstdint>
#include <memory>

class CDBManager;
class CDataGlobalHandler;
class CDataPageHandler;
class CFunctionHandler;
class CSvgHandler;
class CTaskManager;
class RequestCompletion;
struct WindowRect;

class CScriptProjectServices {
public:
  virtual ~CScriptProjectServices() = default;

  // Safe on any thread.
  virtual void ReportMessage(const CString &message, const CString &object) = 0;
  // The project folder, ending with a separator; empty while no project is loaded.
  virtual CString GetProjectPath() const = 0;
  // The project time in 100 ns units, and the last one as "yyyy-mm-dd hh:mm:ss.mmm" in UTC.
  virtual std::uint64_t GetCurrentTime() = 0;
  virtual CString FormatCurrentTime() const = 0;
  // Queues a request for the worker (CScriptProjectServices::PostRequest); false when it was
  // refused.
  virtual bool PostRequest(int code, const void *first, const void *second, const void *third,
                           const void *target, void *result = nullptr,
                           std::shared_ptr<RequestCompletion> completion = nullptr) = 0;

  // The services that script functions call.
  virtual CDataPageHandler &GetPageHandler() = 0;
  virtual CDataGlobalHandler &GetGlobalHandler() = 0;
  virtual CTaskManager &GetTaskManager() = 0;
  virtual CDBManager &GetDBManager() = 0;
  virtual CFunctionHandler &GetFunctionHandler() = 0;
  // The loaded document of that kind and name; null for none.
  virtual CSvgHandler *GetHandlerOfKind(ProjectFileKind kind, const char16_t *fileName) = 0;

  // The runtime tick and the task operation mode; a task module's function.
  virtual void SetRuntimeFlag(bool on) = 0;
  virtual void SetTaskOperationMode(QmrTaskMode mode, int stepCount, bool wait) = 0;
  virtual void ExecuteTaskFunction(const CString &name, const CString &argument) = 0;
  // Runs a command on a page at once (CScriptProjectServices::ExecuteString).
  virtual void ExecuteString(const CString &page, const CString &text) = 0;

  // The windows and views by id, as CScriptProjectServices documents them.
  virtual void OpenWindow(const CString &windowId, float x, float y, const CString &pageFile) = 0;
  virtual void CloseWindow(const CString &windowId) = 0;
  virtual void MoveWindow(const CString &windowId, float x, float y) = 0;
  virtual bool GetWindowRectByName(const CString &windowId, WindowRect &rect) = 0;
  virtual float GetZoomScale(const CString &viewId) = 0;
  virtual void SetZoomScale(const CString &viewId, float zoom) = 0;
  virtual void SetMoveCanvas(const CString &viewId, float x, float y) = 0;
  virtual void GetMoveCanvas(const CString &viewId, float &x, float &y) = 0;
  // The client position of the last pointer event in a page window, and the last wheel turn.
  virtual void GetLastPointerPosition(int &x, int &y) const = 0;
  virtual float GetMouseWheelDelta() const = 0;

  // The sounds played on the worker.
  virtual void PlaySoundX(const CString &path) = 0;
  virtual void StopSoundX(const CString &path) = 0;
  virtual void SetVolumeX(int volume) = 0;
};
