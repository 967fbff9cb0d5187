#pragma once
// What the script engines and the functions they publish ask of the project that owns them:
// the report, the folder and the clock, the work they post for the project's worker, the
// pages, global variables, task modes and database, the windows and views that scripts drive
// by id, the pointer and the sounds. The project, a layer above, implements this, so the
// engines and their functions reach it without including any of the project's headers.
#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/quillmar/QmrTaskMode.h"

#include <cstdint>

class CDBManager;
class CFunctionHandler;
class CSvgHandler;
class CSvgNodeBase;
class CX3DHandler;
class CX3DNodeBase;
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

  // Work queued for the worker, which does it after the calling script has returned; each
  // returns at once, and the texts are copied.
  // The creation record (CreationRecords.h) of a new object on the page; the queued work owns
  // it. Without a page the record is freed and nothing is queued.
  virtual void PostCreateRecord(CSvgHandler *page, CSvgNodeBase *record) = 0;
  virtual void PostCreate3DRecord(CX3DHandler *page, CX3DNodeBase *record) = 0;
  // Sets "element id.attribute" to the value on the page.
  virtual void PostSetObjectAttribute(CSvgHandler *page, const CString &address,
                                      const CString &value) = 0;
  virtual void PostSetObjectAttribute3D(CX3DHandler *page, const CString &address,
                                        const CString &value) = 0;
  // Sets the Lua (JavaScript) script of the event of the element of that id on the page.
  virtual void PostRegisterLuaScriptById(const CString &page, const CString &id,
                                         const CString &event, const CString &script) = 0;
  virtual void PostRegisterJavaScriptById(const CString &page, const CString &id,
                                          const CString &event, const CString &script) = 0;
  // The view shows the page file; the project loads a picture page file, or removes one.
  virtual void PostChangePicture(const CString &viewId, const CString &pageFile) = 0;
  virtual void PostLoadPicture(const CString &pageFile) = 0;
  virtual void PostRemovePicture(const CString &pageFile) = 0;

  // The project database and the functions that scripts may call.
  virtual CDBManager &GetDBManager() = 0;
  virtual CFunctionHandler &GetFunctionHandler() = 0;
  // The loaded document of that kind and name; null for none.
  virtual CSvgHandler *GetHandlerOfKind(ProjectFileKind kind, const char16_t *fileName) = 0;
  // The loaded 3D picture page of that name; null for none.
  virtual CX3DHandler *GetX3dPageClass(const char16_t *fileName) = 0;
  // The global variable that a global definitions file maps under the base name of the path
  // (the text before the first "." and then before the first "["); null when none.
  virtual CSvgNodeBase *GetGlobalVariableNode(const char16_t *path) = 0;
  // Adds a variable to the loaded global definitions file of that name; false without one or
  // when its page refuses the variable.
  virtual bool AddGlobalVariable(const char16_t *fileName, const char16_t *type,
                                 const char16_t *name, const char16_t *initial,
                                 const char16_t *description) = 0;

  // The runtime tick and the task operation mode; a task module's function.
  virtual void SetRuntimeFlag(bool on) = 0;
  virtual QmrTaskMode GetTaskOperationMode() const = 0;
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
