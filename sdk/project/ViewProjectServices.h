#pragma once
// What the page windows of the view layer ask of their project, beyond what their render
// engines ask: the request queue and the worker, the pointer positions, the copy list, the
// host's notices, the view list and the runtime window with its window records, and the pages
// that windows load. The project implements this, so the view layer reaches them without
// including the project's own header.
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/RenderProjectServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDataPageHandler;
class CQMRView;
class CScriptTextNode;
class CSvgCopyBuffer;
class CSvgHandler;
class CSvgNodeBase;
class CSvgNodePgWindow;
class CX3DHandler;
class CX3DNodeBase;
class IRuntimView;

class CViewProjectServices : public CRenderProjectServices {
public:
  // The request queue and its worker, as CQMRProject documents them.
  virtual bool HasWorker() const = 0;
  virtual bool HoldsWorker() const = 0;
  virtual bool PostRequest(int code, const void *first, const void *second, const void *third,
                           const void *target, void *result = nullptr,
                           std::shared_ptr<RequestCompletion> completion = nullptr) = 0;
  virtual RequestOutcome SendRequest(int code, const void *first, const void *second,
                                     const void *third, const void *target,
                                     std::uint32_t timeout = qm::INFINITE,
                                     void *result = nullptr) = 0;
  virtual bool Rendezvous(int code, const std::function<void()> &part) = 0;
  virtual void DropRequestsFor(const void *target) = 0;
  virtual int ExecutePendingRequests() = 0;

  // The pointer: the last position over a view in screen pixels, and the client position of
  // the last move or press in a page window.
  virtual void SetPointerPosition(int x, int y) = 0;
  virtual void GetPointerPosition(int &x, int &y) const = 0;
  virtual void SetLastPointerPosition(int x, int y) = 0;

  // The copy list that every view pastes, and whether it holds something.
  virtual std::shared_ptr<const CSvgCopyBuffer> GetCopyList() const = 0;
  virtual void SetCopyList(std::shared_ptr<const CSvgCopyBuffer> list) = 0;
  virtual void SetEnablePaste(bool on) = 0;

  // The host's notices and the 3D drawing tool.
  virtual void NotifyAddTable(CSvgNodeBase *node, const CString &path) = 0;
  virtual void NotifySelectEvent3D(CX3DNodeBase *node) = 0;
  virtual int GetSelect3DTool() const = 0;
  virtual void ResetSelect3DTool() = 0;
  virtual void ShowTaskHelp(const CString &id, const CString &text) = 0;
  // Posts a call of a page function to its engine.
  virtual CString ExecuteScriptFunctionAsync(CScriptTextNode *cdata, const CString &page,
                                             const CString &object, const CString &function,
                                             const CString &arguments) = 0;

  // The views, and what they hear of their pages.
  virtual CQMRView *CreateView(void *window, int type = 0) = 0;
  virtual void RemoveView(CQMRView *view) = 0;
  virtual std::vector<CQMRView *> GetViews() const = 0;
  virtual void ResetRenderObjects(CSvgHandler *document) = 0;
  virtual void SendDeleteMessage(CX3DHandler *document, CX3DNodeBase *node) = 0;

  // The runtime pop-up window and the window records it shows.
  virtual void SetRuntimeView(std::unique_ptr<IRuntimView> view) = 0;
  virtual IRuntimView *GetRuntimeView() const = 0;
  virtual std::vector<std::unique_ptr<CSvgNodePgWindow>> &GetRuntimeWindowList() = 0;
  virtual void AddRuntimeWindow(const CString &fileName, float width, float height) = 0;

  // The picture pages that windows load and show.
  virtual CDataPageHandler &GetPageHandler() = 0;
};
