#pragma once
// What the 2D render engine asks of the project whose pages it edits: the message report, the
// project folder and its modified flag, the drawing tool the host selected, the selection
// notice, the wheel turn that scripts read, the UI-thread call and the logic symbols and task
// modules that links are checked against. The project implements this, so the engine reaches
// them without including the project's own header.
#include "platform/String.h"

#include <functional>
#include <vector>

class CDataLogicHandler;
class CSvgNodeBase;
class CTaskManager;

class CRenderProjectServices {
public:
  virtual ~CRenderProjectServices() = default;

  // Safe on any thread.
  virtual void ReportMessage(const CString &message, const CString &object) = 0;
  // The project folder, ending with a separator; empty while no project is loaded.
  virtual CString GetProjectPath() const = 0;
  virtual void SetModifyProject(bool modify) = 0;
  // Set while the worker runs the runtime tick.
  virtual bool GetRuntimeFlag() const = 0;

  // The drawing tool the host selected (-1 none) with its item and source texts; the reset
  // (tool -1) is told to the host.
  virtual int GetSelectTool() const = 0;
  virtual CString GetSelectToolItem() const = 0;
  virtual CString GetSelectToolSource() const = 0;
  virtual void ResetSelectTool() = 0;
  // Tells the host a page's selection (the selected nodes and null, or null and one node).
  virtual void NotifySelectEvent(const std::vector<CSvgNodeBase *> *selection,
                                 CSvgNodeBase *node) = 0;
  // The last wheel turn of an operation-mode page view, read by scripts.
  virtual void SetMouseWheelDelta(float delta) = 0;
  // Runs call on the UI thread and waits for it, the worker held for it meanwhile.
  virtual void InvokeOnUiThreadHoldingWorker(const std::function<void()> &call) = 0;

  // The logic libraries (symbols that links end on) and the task modules (their pin types).
  virtual CDataLogicHandler &GetLogicHandler() = 0;
  virtual CTaskManager &GetTaskManager() = 0;
};
