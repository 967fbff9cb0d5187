// The executor's requests on the project, its files and views, and the runtime's script mode,
// page windows and sounds.
//
// Slots as the posters fill them:
//   8, 9     first view id, second page file name
//   63       target view, first template node
//   64       first bool on
//   67       first kind (int), second file name
//   84       first window id, second x, third y (floats), target page file name
//   97, 98   first sound file;   99: first volume (int)
//   85       first window id;   86: first window id, second x, third y (floats)
//   107, 108 first snapshot file name;   109: first view
//   110, 111 first library file name, second symbol name
//   114      target view, first path
//   128      second page file name
//   130, 132 target view, first page file name
//   131      second new name, third old name;   133: first document, second name, third value
#include "sdk/project/QMRProject.h"

#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/TaskManager.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeSymbol.h"

void CQMRProject::ExecuteProjectFile(ProjectRequest &r) {
  const char16_t *first = RequestText(r.pFirst);
  const char16_t *second = RequestText(r.pSecond);
  switch (r.nCode) {
  case kRequestDeleteFile: {
    SetModifyProject(true);
    bool deleted = false;
    const auto kind = ProjectFileKindOf(RequestValue<std::int32_t>(r.pFirst));
    if (!kind) {
      // A number of no kind deletes nothing.
      r.CompleteWith(false);
      return;
    }
    switch (*kind) {
    case ProjectFileKind::Picture:
      deleted = m_pageHandler->DeletePageFile(second);
      break;
    case ProjectFileKind::HmiLibrary:
      deleted = m_hmiHandler->DeleteHmiFile(second);
      break;
    case ProjectFileKind::LogicLibrary:
      deleted = m_logicHandler->DeleteLogicFile(second);
      break;
    case ProjectFileKind::Style:
      deleted = m_resourceHandler->DeleteResourceFile(second);
      break;
    case ProjectFileKind::Global:
      deleted = m_globalHandler->DeleteGlobalFile(second);
      break;
    }
    r.CompleteWith(deleted);
    return;
  }
  case kRequestSnapFile:
    SnapInitialCondition(first);
    break;
  case kRequestResetFile:
    ResetInitialCondition(first);
    break;
  case kRequestDuplicateLogicSymbol:
  case kRequestDuplicateHmiSymbol: {
    CSvgHandler *library = r.nCode == kRequestDuplicateLogicSymbol
                               ? m_logicHandler->GetLogicClass(first)
                               : m_hmiHandler->GetHmiClass(first);
    CSvgNodeBase *symbol = library != nullptr ? library->DuplicateSymbol(second) : nullptr;
    r.CompleteWith(symbol);
    return;
  }
  case kRequestGetPageHandler:
    r.CompleteWith(m_pageHandler->GetPageHandler(second));
    return;
  case kRequestSaveAsPageFile:
    SetModifyProject(true);
    r.CompleteWith(m_pageHandler->SaveAsPageFile(second, RequestText(r.pThird)));
    return;
  case kRequestSetPageProperty: {
    SetModifyProject(true);
    // One slot holds either kind of page: the page list knows which.
    bool threeD = false;
    {
      qm::ScopedLock lock(m_pageHandler->GetLock());
      for (const auto &record : m_pageHandler->GetPageList())
        threeD = threeD || record->pX3DHandler.get() == r.pFirst;
    }
    if (threeD)
      m_pageHandler->SetPageProperty(static_cast<CX3DHandler *>(r.pFirst), second,
                                     RequestText(r.pThird));
    else
      m_pageHandler->SetPageProperty(static_cast<CSvgHandler *>(r.pFirst), second,
                                     RequestText(r.pThird));
    break;
  }
  default:
    break;
  }
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteProjectView(ProjectRequest &r) {
  const char16_t *first = RequestText(r.pFirst);
  auto *view = static_cast<CQMRView *>(r.pTarget);
  switch (r.nCode) {
  case kRequestChangePicture:
  case kRequestChangePictureAsync:
    ChangePicture(first, RequestText(r.pSecond));
    break;
  case kRequestCreateAtView:
    CreateObjectAtView(r);
    return;
  case kRequestReloadPicture:
    ReloadPicture(static_cast<CQMRView *>(r.pFirst));
    break;
  case kRequestSaveImage:
    if (view->GetViewType() == 0 && view->GetDrawScrollView() != nullptr)
      if (IDirect2DHandler *engine = view->GetDrawScrollView()->GetRenderEngine())
        engine->SaveImageToFile(first, RequestText(r.pSecond));
    break;
  case kRequestSetSvgPageView: {
    // A name the project has no page for leaves the view as it is.
    CSvgHandler *page = m_pageHandler->GetPageClass(first);
    r.CompleteWith(page != nullptr && view->SetSvgPageHandler(page));
    return;
  }
  case kRequestSetX3dPageView: {
    bool attached = false;
    IDraw3DView *window = view->GetViewType() != 0 ? view->GetDraw3DView() : nullptr;
    CX3DHandler *page = m_pageHandler->GetX3dPageClass(first);
    if (IOpenGLHandler *renderer =
            window != nullptr && page != nullptr ? window->GetRenderer() : nullptr) {
      window->SetX3DPage(page);
      renderer->SetX3DHandler(page);
      attached = true;
    }
    r.CompleteWith(attached);
    return;
  }
  default:
    break;
  }
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteRuntime(ProjectRequest &r) {
  const char16_t *first = RequestText(r.pFirst);
  switch (r.nCode) {
  case kRequestScriptOperationMode:
    SetScriptOperationMode(RequestValue<bool>(r.pFirst));
    break;
  case kRequestOpenWindow:
    OpenWindow(first, RequestValue<float>(r.pSecond), RequestValue<float>(r.pThird),
               RequestText(r.pTarget));
    break;
  case kRequestCloseWindow:
    CloseWindow(first);
    break;
  case kRequestMoveWindow:
    MoveWindow(first, RequestValue<float>(r.pSecond), RequestValue<float>(r.pThird));
    break;
  case kRequestPlaySound:
    PlaySoundX(first);
    break;
  case kRequestStopSound:
    StopSoundX(first);
    break;
  case kRequestSetVolume:
    SetVolumeX(RequestValue<std::int32_t>(r.pFirst));
    break;
  default:
    break;
  }
  r.Complete(RequestState::Done);
}

void CQMRProject::SetScriptOperationMode(bool on) {
  if (on) {
    const bool tagsChanged = m_dbManager->GetTagsChanged();
    const bool memoryChanged = !tagsChanged && m_pageHandler->GetModifyMemory();
    if (tagsChanged || memoryChanged) {
      const bool running = GetRuntimeFlag();
      if (running)
        m_taskManager->FreezeTasks(true);
      m_pageHandler->OnLoadEventAll(tagsChanged);
      m_dbManager->SetTagsChanged(false);
      m_pageHandler->SetModifyMemory(false);
      if (running)
        m_taskManager->ResumeTasks(false);
    }
  }
  SetRuntimeFlag(on);
}
