// Services that act on every document of the project at once.
#include "sdk/project/QMRProject.h"

#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/svg/SvgHandler.h"

namespace {

// A picture record holds its document by pointer, which may be null; such records are skipped.
template <typename Visit> void ForEachPicturePage(CDataPageHandler &pages, Visit visit) {
  for (const auto &record : pages.GetPageList())
    if (record->pSvgHandler != nullptr)
      visit(*record->pSvgHandler);
}

// In these lists the document is part of the record, so no null check is needed.
template <typename List, typename Visit> void ForEachFile(const List &list, Visit visit) {
  for (const auto &record : list)
    visit(record->svgHandler);
}

} // namespace

// Runs the search at once, and a null callback ends it before any lock is taken.
void CQMRProject::SetFindObjectCallBack(FindObjectCallBackFn callback, const CString &text,
                                        bool ignoreCase, bool wholeText) {
  if (callback == nullptr)
    return;
  const auto search = [&](CSvgHandler &page) {
    page.FindObjectCallBack(callback, page.GetRootObject(), text, ignoreCase, wholeText,
                            CString());
  };
  // Held over all five lists, so the callback runs under it and must not wait for a thread that
  // needs the same lock.
  qm::ScopedLock lock(m_pageHandler->GetLock());
  ForEachPicturePage(*m_pageHandler, search);
  ForEachFile(m_hmiHandler->GetFileList(), search);
  ForEachFile(m_logicHandler->GetFileList(), search);
  ForEachFile(m_globalHandler->GetFileList(), search);
  ForEachFile(m_resourceHandler->GetFileList(), search);
}

// Visits the hmi, logic and picture documents; global and resource files are left as they are.
void CQMRProject::SetModifyUseHref(const CString &oldHref, const CString &newHref) {
  const auto rename = [&](CSvgHandler &page) { page.SetModifyUseHref(oldHref, newHref); };
  qm::ScopedLock lock(m_pageHandler->GetLock());
  ForEachFile(m_hmiHandler->GetFileList(), rename);
  ForEachFile(m_logicHandler->GetFileList(), rename);
  ForEachPicturePage(*m_pageHandler, rename);
}

// Takes the first file whose name matches exactly, case included. An unknown file or struct gives
// false, and the pages are then not told.
bool CQMRProject::DeleteGlobalStruct(const CString &fileName, const CString &structName) {
  qm::ScopedLock lock(m_pageHandler->GetLock());
  for (const auto &record : m_globalHandler->GetFileList()) {
    if (fileName != record->szFileName)
      continue;
    if (!record->svgHandler.DeleteGlobalStruct(structName))
      return false;
    m_pageHandler->NotifyDeleteStruct(structName);
    return true;
  }
  return false;
}

void CQMRProject::NotifyDelete(CSvgHandler *document, const CString &id, const CString &kind,
                               void *extra) {
  // Without a document not even the host is told.
  if (document == nullptr)
    return;
  // Read once into a local, so that a callback cleared by another thread meanwhile is not called
  // as null.
  if (NotifyDeleteObjectFn callback = m_pNotifyDeleteObject.load())
    callback(document, id, kind, extra);
  // Only this kind goes to the picture pages; for others the document itself is searched from its
  // root.
  if (kind == u"logic")
    m_pageHandler->NotifyDeleteObject(id);
  else
    document->NotifyDeleteObject(document->GetRootObject(), id);
}
