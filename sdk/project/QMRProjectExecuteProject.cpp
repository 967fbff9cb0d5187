// The executor's requests on the project, its files and views, and the script operation mode.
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

bool CQMRProject::ExecuteProjectRequest(ProjectRequest &r) {
  const char16_t *first = RequestText(r.pFirst);
  const char16_t *second = RequestText(r.pSecond);
  const char16_t *third = RequestText(r.pThird);
  auto *view = static_cast<CQMRView *>(r.pTarget);
  switch (r.nCode) {
  case 8:
  case 9:
    ChangePicture(first, second);
    break;
  case 63:
    CreateObjectAtView(r);
    return true;
  case 64:
    SetScriptOperationMode(RequestValue<bool>(r.pFirst));
    break;
  case 67: {
    SetModifyProject(true);
    bool deleted = false;
    switch (RequestValue<std::int32_t>(r.pFirst)) {
    case 0:
      deleted = m_pageHandler->DeletePageFile(second);
      break;
    case 1:
      deleted = m_hmiHandler->DeleteHmiFile(second);
      break;
    case 2:
      deleted = m_logicHandler->DeleteLogicFile(second);
      break;
    case 3:
      deleted = m_resourceHandler->DeleteResourceFile(second);
      break;
    case 4:
      deleted = m_globalHandler->DeleteGlobalFile(second);
      break;
    default:
      break;
    }
    r.CompleteWith(deleted);
    return true;
  }
  case 84:
    OpenWindow(first, RequestValue<float>(r.pSecond), RequestValue<float>(r.pThird),
               RequestText(r.pTarget));
    break;
  case 85:
    CloseWindow(first);
    break;
  case 86:
    MoveWindow(first, RequestValue<float>(r.pSecond), RequestValue<float>(r.pThird));
    break;
  case 97:
    PlaySoundX(first);
    break;
  case 98:
    StopSoundX(first);
    break;
  case 99:
    SetVolumeX(RequestValue<std::int32_t>(r.pFirst));
    break;
  case 107:
    SnapInitialCondition(first);
    break;
  case 108:
    ResetInitialCondition(first);
    break;
  case 109:
    ReloadPicture(static_cast<CQMRView *>(r.pFirst));
    break;
  case 110:
  case 111: {
    CSvgHandler *library =
        r.nCode == 110 ? m_logicHandler->GetLogicClass(first) : m_hmiHandler->GetHmiClass(first);
    CSvgNodeBase *symbol = library != nullptr ? library->DuplicateSymbol(second) : nullptr;
    r.CompleteWith(symbol);
    return true;
  }
  case 114:
    if (view != nullptr && view->GetViewType() == 0 && view->GetDrawScrollView() != nullptr)
      if (IDirect2DHandler *engine = view->GetDrawScrollView()->GetRenderEngine())
        engine->SaveImageToFile(first);
    break;
  case 128:
    r.CompleteWith(m_pageHandler->GetPageHandler(second));
    return true;
  case 130: {
    const bool attached =
        view != nullptr && view->SetSvgPageHandler(m_pageHandler->GetPageClass(first));
    r.CompleteWith(attached);
    return true;
  }
  case 131:
    SetModifyProject(true);
    r.CompleteWith(m_pageHandler->SaveAsPageFile(second, third));
    return true;
  case 132: {
    bool attached = false;
    IDraw3DView *window =
        view != nullptr && view->GetViewType() != 0 ? view->GetDraw3DView() : nullptr;
    if (IOpenGLHandler *renderer = window != nullptr ? window->GetRenderer() : nullptr) {
      CX3DHandler *page = m_pageHandler->GetX3dPageClass(first);
      window->SetX3DPage(page);
      renderer->SetX3DHandler(page);
      attached = true;
    }
    r.CompleteWith(attached);
    return true;
  }
  case 133:
    SetModifyProject(true);
    if (r.pFirst != nullptr) {
      // One slot holds either kind of page: the page list knows which.
      bool threeD = false;
      {
        qm::ScopedLock lock(m_pageHandler->GetLock());
        for (const auto &record : m_pageHandler->GetPageList())
          threeD = threeD || record->pX3DHandler.get() == r.pFirst;
      }
      if (threeD)
        m_pageHandler->SetPageProperty(static_cast<CX3DHandler *>(r.pFirst), second, third);
      else
        m_pageHandler->SetPageProperty(static_cast<CSvgHandler *>(r.pFirst), second, third);
    }
    break;
  default:
    return false;
  }
  r.Complete(RequestState::Done);
  return true;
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
