// The page-file exports of the C API: the project's own texts and save, the files of the five
// kinds, external pages, 3D pages and file properties.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/core/FixedText.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/FunctionHandler.h"

#include <cstdint>

namespace {

// The file kinds as the requests carry them.
constexpr auto kPage = static_cast<std::int32_t>(ProjectFileKind::Picture);
constexpr auto kHmi = static_cast<std::int32_t>(ProjectFileKind::HmiLibrary);
constexpr auto kLogic = static_cast<std::int32_t>(ProjectFileKind::LogicLibrary);
// What the exports call a resource file travels in the requests as the Style kind.
constexpr auto kResource = static_cast<std::int32_t>(ProjectFileKind::Style);
constexpr auto kGlobal = static_cast<std::int32_t>(ProjectFileKind::Global);
// The longest project name kept; a longer one is cut, with a warning.
constexpr int kMaxProjectName = 259;

// Request 65: a new file of the kind.
CSvgHandler *LoadOfKind(std::int32_t kind, const char16_t *fileName) {
  // The checks come before the request, so a missing project or name never reaches the worker.
  // SendRequest is called here without a time-out text, unlike the bounded queries further down.
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr)
    return nullptr;
  return qmr::ResultOf<CSvgHandler *>(
      project->SendRequest(kRequestLoadFile, &kind, fileName, nullptr, nullptr));
}

// Request 66 (131 for 3D pages): whether the file was saved.
bool SaveAsOfKind(int code, std::int32_t kind, const char16_t *newPath, const char16_t *fileName) {
  // The new path comes before the current file name, here and in the request. Swapping the two
  // would look up the target instead of the source.
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || newPath == nullptr || fileName == nullptr)
    return false;
  return qmr::ResultOf<bool>(project->SendRequest(code, &kind, newPath, fileName, nullptr));
}

// Request 67 (213 for 3D pages): whether the file was removed.
bool DeleteOfKind(int code, std::int32_t kind, const char16_t *fileName) {
  // False covers a missing project, a null name and a file the worker did not remove, for example
  // one that was already deleted.
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr)
    return false;
  return qmr::ResultOf<bool>(project->SendRequest(code, &kind, fileName, nullptr, nullptr));
}

// Request 105, bounded.
CSvgHandler *ClassOfKind(std::int32_t kind, const char16_t *fileName, const char16_t *timeout) {
  // If the worker does not answer within the bounded wait, the timeout text is reported and the
  // result is null. A null alone therefore does not tell a file that is not loaded from a worker
  // that is busy.
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr)
    return nullptr;
  return qmr::ResultOf<CSvgHandler *>(
      qmr::SendBounded(*project, timeout, kRequestGetHandler, &kind, fileName, nullptr));
}

// The records of a list-based handler, as the host's list view.
template <typename Handler> QmrPtrList *ListOf(qmr::ListSlot slot, Handler &(CQMRProject::*get)()) {
  // The accessor is passed as a pointer to member, so one body serves the HMI, logic, resource and
  // global lists. The items are plain pointers to the handlers' own records: they do not keep a
  // record alive once its handler lets go of it.
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return nullptr;
  Handler &handler = (project->*get)();
  std::vector<void *> items;
  {
    // The page handler's lock also guards the file lists of the other kinds here, so code that
    // walks or changes them must take this same lock. The inner block releases it before KeepList
    // is called.
    qm::ScopedLock lock(project->GetPageHandler().GetLock());
    for (const auto &record : handler.GetFileList())
      items.push_back(record.get());
  }
  return qmr::KeepList(project, slot, std::move(items));
}

// The modified flag of the first file of the kind with exactly that name.
template <typename Handler> bool ModifiedOf(Handler &(CQMRProject::*get)(), const char16_t *name) {
  // False also stands for a missing project, a null name or a file that is not in the list, so it
  // does not prove that a file is loaded and unchanged.
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || name == nullptr)
    return false;
  qm::ScopedLock lock(project->GetPageHandler().GetLock());
  // The comparison is exact, letter case included: library\HMI\hmi.svg does not match the record
  // library\hmi\Hmi.svg.
  for (const auto &record : ((*project).*get)().GetFileList())
    if (CString(record->szFileName) == name)
      return record->svgHandler.GetModify();
  return false;
}

// "filename" renames the record of the document; the project is marked modified whatever
// else happens.
template <typename Handler>
bool SetPropertyOf(Handler &(CQMRProject::*get)(), CSvgHandler *file, const char16_t *property,
                   const char16_t *value) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || file == nullptr)
    return false;
  // Set before the property is looked at, so even a refused call leaves the mark: the property
  // "name" returns false, yet the project now counts as modified. A null file returns earlier and
  // leaves the flag as it was.
  project->SetModifyProject(true);
  // The name is checked before the lock is taken and the list searched, so a refused name changes
  // no record.
  if (property == nullptr || value == nullptr || CString(property) != u"filename" ||
      !CheckRecordFileName(project, value))
    return false;
  qm::ScopedLock lock(project->GetPageHandler().GetLock());
  // The record is found by the address of its document, not by name. A document of another kind is
  // therefore not found: a global file given to qmrSetHmiProperty yields false.
  for (const auto &record : ((*project).*get)().GetFileList())
    if (&record->svgHandler == file) {
      // The name is overwritten inside the existing record, so the document pointer the host holds
      // still belongs to it under the new name.
      CopyFixedText(record->szFileName, value);
      return true;
    }
  return false;
}

// Runs make on the active project's handler; null without a project or a name.
template <typename Make> auto WithProject(const char16_t *fileName, Make make) {
  // The work runs on the calling thread with no request to the worker; the exports that use this
  // helper call the handlers directly.
  CQMRProject *project = GetActiveProject();
  using Result = decltype(make(*project));
  // The decltype above does not run make, so a null project is not dereferenced before this check.
  // Result{} is null for work that gives a pointer and false for work that gives a bool.
  if (project == nullptr || fileName == nullptr)
    return Result{};
  return make(*project);
}

} // namespace

extern "C" {

// Each of the four text getters passes its own slot to KeepText and hands the host the pointer it
// returns. Without a project the host gets an empty text instead of null, so the result can be
// read unchecked.
const char16_t *qmrGetProjectName(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr
             ? qmr::KeepText(project, qmr::TextSlot::ProjectName, project->GetProjectName())
             : u"";
}

const char16_t *qmrGetProjectFullName(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr
             ? qmr::KeepText(project, qmr::TextSlot::ProjectFullName, project->GetProjectFileName())
             : u"";
}

const char16_t *qmrGetProjectPath(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr
             ? qmr::KeepText(project, qmr::TextSlot::ProjectPath, project->GetProjectPath())
             : u"";
}

const char16_t *qmrGetProjectType(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr
             ? qmr::KeepText(project, qmr::TextSlot::ProjectType, project->GetProjectType())
             : u"";
}

void qmrSetProjectName(const char16_t *name) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || name == nullptr)
    return;
  const CString whole(name);
  // Exactly 259 characters pass without a warning; a name of 300 is reported and its last 41
  // characters are dropped.
  if (whole.GetLength() > kMaxProjectName)
    project->ReportMessage(u"warning : qmrSetProjectName - the name is cut to 259 characters.",
                           CString());
  // Left leaves a shorter name whole, so the same line serves both cases. The project is marked
  // modified even if the new name equals the old one.
  project->SetProjectName(whole.Left(kMaxProjectName));
  project->SetModifyProject(true);
}

void qmrSetModifyProject(bool modify) {
  if (CQMRProject *project = GetActiveProject())
    project->SetModifyProject(modify);
}

bool qmrGetModifyProject(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr && project->GetModifyProject();
}

// The wait is bounded, so false can mean that the save failed or that it has not finished yet. A
// request that timed out stays queued and may still write the file and clear the modified flag
// later.
bool qmrSaveProjectFile(void) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return false;
  return qmr::ResultOf<bool>(qmr::SendBounded(*project, u"timeout : qmrSaveProjectFile function",
                                              kRequestSaveProject, nullptr, nullptr, nullptr));
}

bool qmrRegisterFunction(const char16_t *name, QmrScriptFunction function) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || name == nullptr || function == nullptr)
    return false;
  // A script name longer than 1024 characters is cut without a warning, unlike the project name.
  // Two names that differ only after that point are therefore registered as the same text.
  return project->GetFunctionHandler().RegisterFunction(CString(name).Left(1024), function);
}

// A page that is already loaded gives null as well, and the loaded one stays in place; use
// qmrGetSvgPageClass to reach it.
CSvgHandler *qmrLoadSvgPageFile(const char16_t *fileName) {
  return LoadOfKind(kPage, fileName);
}
CSvgHandler *qmrLoadSvgHmiFile(const char16_t *fileName) {
  return LoadOfKind(kHmi, fileName);
}
CSvgHandler *qmrLoadSvgLogicFile(const char16_t *fileName) {
  return LoadOfKind(kLogic, fileName);
}
CSvgHandler *qmrLoadSvgResourceFile(const char16_t *fileName) {
  return LoadOfKind(kResource, fileName);
}
CSvgHandler *qmrLoadSvgGlobalFile(const char16_t *fileName) {
  return LoadOfKind(kGlobal, fileName);
}

// The five SVG kinds share one request code and differ in the kind it carries; 3D pages have a
// code of their own, see qmrSaveAsX3DPageFile.
bool qmrSaveAsSvgPageFile(const char16_t *newPath, const char16_t *fileName) {
  return SaveAsOfKind(kRequestSaveAsFile, kPage, newPath, fileName);
}
bool qmrSaveAsSvgHmiFile(const char16_t *newPath, const char16_t *fileName) {
  return SaveAsOfKind(kRequestSaveAsFile, kHmi, newPath, fileName);
}
bool qmrSaveAsSvgLogicFile(const char16_t *newPath, const char16_t *fileName) {
  return SaveAsOfKind(kRequestSaveAsFile, kLogic, newPath, fileName);
}
bool qmrSaveAsSvgResourceFile(const char16_t *newPath, const char16_t *fileName) {
  return SaveAsOfKind(kRequestSaveAsFile, kResource, newPath, fileName);
}
bool qmrSaveAsSvgGlobalFile(const char16_t *newPath, const char16_t *fileName) {
  return SaveAsOfKind(kRequestSaveAsFile, kGlobal, newPath, fileName);
}

bool qmrDeleteSvgPageFile(const char16_t *fileName) {
  return DeleteOfKind(kRequestDeleteFile, kPage, fileName);
}
bool qmrDeleteSvgHmiFile(const char16_t *fileName) {
  return DeleteOfKind(kRequestDeleteFile, kHmi, fileName);
}
bool qmrDeleteSvgLogicFile(const char16_t *fileName) {
  return DeleteOfKind(kRequestDeleteFile, kLogic, fileName);
}
bool qmrDeleteSvgResourceFile(const char16_t *fileName) {
  return DeleteOfKind(kRequestDeleteFile, kResource, fileName);
}
bool qmrDeleteSvgGlobalFile(const char16_t *fileName) {
  return DeleteOfKind(kRequestDeleteFile, kGlobal, fileName);
}

// New files are made directly on the calling thread, not by a request. The project is marked
// modified before the handler is asked, so the mark stays even when the handler gives null.
CSvgHandler *qmrNewSvgPageFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    project.SetModifyProject(true);
    return project.GetPageHandler().NewPageFile(fileName);
  });
}
CSvgHandler *qmrNewSvgHmiFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    project.SetModifyProject(true);
    return project.GetHmiHandler().NewHmiFile(fileName);
  });
}
CSvgHandler *qmrNewSvgResourceFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    project.SetModifyProject(true);
    return project.GetResourceHandler().NewResourceFile(fileName);
  });
}
CSvgHandler *qmrNewSvgGlobalFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    project.SetModifyProject(true);
    return project.GetGlobalHandler().NewGlobalFile(fileName);
  });
}
// The C interface passes an int as the flag: zero is false and every other value, negative ones
// included, is true.
CSvgHandler *qmrNewSvgLogicFile(const char16_t *fileName, int taskLibrary) {
  return WithProject(fileName, [fileName, taskLibrary](CQMRProject &project) {
    project.SetModifyProject(true);
    return project.GetLogicHandler().NewLogicFile(fileName, taskLibrary != 0);
  });
}

// This group waits for the worker, so a query sees the effect of requests queued before it, such
// as a rename posted by qmrSetPageProperty. The text names the export, so the host can tell which
// call timed out.
CSvgHandler *qmrGetSvgPageClass(const char16_t *fileName) {
  return ClassOfKind(kPage, fileName, u"timeout : qmrGetSvgPageClass function");
}
CSvgHandler *qmrGetHmiClass(const char16_t *fileName) {
  return ClassOfKind(kHmi, fileName, u"timeout : qmrGetHmiClass function");
}
CSvgHandler *qmrGetLogicClass(const char16_t *fileName) {
  return ClassOfKind(kLogic, fileName, u"timeout : qmrGetLogicClass function");
}
CSvgHandler *qmrGetResourceClass(const char16_t *fileName) {
  return ClassOfKind(kResource, fileName, u"timeout : qmrGetResourceClass function");
}
CSvgHandler *qmrGetGlobalClass(const char16_t *fileName) {
  return ClassOfKind(kGlobal, fileName, u"timeout : qmrGetGlobalClass function");
}

// Gives an SVG page or a 3D page as an untyped pointer, so the host must know from elsewhere which
// one it asked for before it casts.
void *qmrGetPageClass(const char16_t *fileName) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr)
    return nullptr;
  const std::int32_t kind = kPage;
  const CQMRProject::RequestOutcome outcome =
      qmr::SendBounded(*project, u"timeout : qmrGetPageClass function", kRequestGetPageHandler,
                       &kind, fileName, nullptr);
  // The outcome is asked for one type after the other, and the first answer that is not null wins.
  // The typed reads come first so that the pointer becomes void * from its real class.
  if (CSvgHandler *page = qmr::ResultOf<CSvgHandler *>(outcome))
    return page;
  if (CX3DHandler *page = qmr::ResultOf<CX3DHandler *>(outcome))
    return page;
  // Reached when neither page type was answered; a timed-out query or an unknown name ends here
  // with null.
  return qmr::ResultOf<void *>(outcome);
}

// Written out because pages are listed through GetPageList, while ListOf relies on GetFileList.
// SVG and 3D pages share this one list.
QmrPtrList *qmrGetPageList(void) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return nullptr;
  CDataPageHandler &pages = project->GetPageHandler();
  std::vector<void *> items;
  {
    // The records are copied out as plain pointers under the lock, which is released before
    // KeepList builds the host's view.
    qm::ScopedLock lock(pages.GetLock());
    for (const auto &record : pages.GetPageList())
      items.push_back(record.get());
  }
  return qmr::KeepList(project, qmr::ListSlot::PageList, std::move(items));
}
QmrPtrList *qmrGetHmiList(void) {
  return ListOf(qmr::ListSlot::HmiList, &CQMRProject::GetHmiHandler);
}
QmrPtrList *qmrGetLogicList(void) {
  return ListOf(qmr::ListSlot::LogicList, &CQMRProject::GetLogicHandler);
}
QmrPtrList *qmrGetResourceList(void) {
  return ListOf(qmr::ListSlot::ResourceList, &CQMRProject::GetResourceHandler);
}
QmrPtrList *qmrGetGlobalList(void) {
  return ListOf(qmr::ListSlot::GlobalList, &CQMRProject::GetGlobalHandler);
}

// Pages are asked through their own handler's look-up instead of ModifiedOf, which walks the file
// lists of the four other kinds.
bool qmrGetModifyPage(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    return project.GetPageHandler().GetModifyPage(fileName);
  });
}
bool qmrGetModifyHmi(const char16_t *fileName) {
  return ModifiedOf(&CQMRProject::GetHmiHandler, fileName);
}
bool qmrGetModifyLogic(const char16_t *fileName) {
  return ModifiedOf(&CQMRProject::GetLogicHandler, fileName);
}
bool qmrGetModifyResource(const char16_t *fileName) {
  return ModifiedOf(&CQMRProject::GetResourceHandler, fileName);
}
bool qmrGetModifyGlobal(const char16_t *fileName) {
  return ModifiedOf(&CQMRProject::GetGlobalHandler, fileName);
}

// Writes a given document to a given path, so it needs no look-up by name. The document travels in
// the last argument of the request, the path in the first.
bool qmrSaveSvgFile(CSvgHandler *page, const char16_t *path) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || page == nullptr || path == nullptr)
    return false;
  return qmr::ResultOf<bool>(
      project->SendRequest(kRequestSaveSvgFile, path, nullptr, nullptr, page));
}

// Calls the page handler directly on the calling thread, without a request or a time limit.
bool qmrExportWebStyleSvg(const char16_t *target, const char16_t *pageFileName) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || target == nullptr || pageFileName == nullptr)
    return false;
  return project->GetPageHandler().ExportWebStyleSvg(target, pageFileName);
}

// The four property setters return the outcome of the rename itself, because they change the
// record before they return. qmrSetPageProperty below works differently.
bool qmrSetLogicProperty(CSvgHandler *file, const char16_t *property, const char16_t *value) {
  return SetPropertyOf(&CQMRProject::GetLogicHandler, file, property, value);
}
bool qmrSetHmiProperty(CSvgHandler *file, const char16_t *property, const char16_t *value) {
  return SetPropertyOf(&CQMRProject::GetHmiHandler, file, property, value);
}
bool qmrSetGlobalProperty(CSvgHandler *file, const char16_t *property, const char16_t *value) {
  return SetPropertyOf(&CQMRProject::GetGlobalHandler, file, property, value);
}
bool qmrSetResourceProperty(CSvgHandler *file, const char16_t *property, const char16_t *value) {
  return SetPropertyOf(&CQMRProject::GetResourceHandler, file, property, value);
}

// True means that the request was queued, not that the page was renamed: an unknown property such
// as "other" also gives true. The worker acts on it later, and a following class query, queued
// behind it, sees the new name.
bool qmrSetPageProperty(CSvgHandler *page, const char16_t *property, const char16_t *value) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || page == nullptr || property == nullptr || value == nullptr)
    return false;
  return project->PostRequest(kRequestSetPageProperty, page, property, value, nullptr);
}

// External pages live in a handler of their own, apart from the project's pages. Unlike the other
// new-file exports, this one does not mark the project modified.
CSvgHandler *qmrNewSvgExternalPageFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    CSvgHandler *page = project.GetExternalPageHandler().NewPageFile(fileName);
    // The handler may refuse the name and give null; otherwise the page is flagged external before
    // the host sees it.
    if (page != nullptr)
      page->SetExternalSvgflag(true);
    return page;
  });
}
// Loads on the calling thread through the external handler, where qmrLoadSvgPageFile sends a
// request to the worker.
CSvgHandler *qmrLoadSvgExternalPageFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    return project.GetExternalPageHandler().LoadSvgPageFile(fileName);
  });
}
bool qmrDeleteSvgExternalPageFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    return project.GetExternalPageHandler().DeletePageFile(fileName);
  });
}

CX3DHandler *qmrNewX3DPageFile(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    project.SetModifyProject(true);
    return project.GetPageHandler().NewX3DPageFile(fileName);
  });
}
// Request-based like the SVG load, but with a code of its own, and it accepts two forms of answer.
CX3DHandler *qmrLoadX3DPageFile(const char16_t *fileName) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr)
    return nullptr;
  const std::int32_t kind = kPage;
  const CQMRProject::RequestOutcome outcome =
      project->SendRequest(kRequest3DLoadFile, &kind, fileName, nullptr, nullptr);
  // A page pointer in the answer is used as it is. If there is none, the answer is read as a bool,
  // and the look-up by name runs only when that is true.
  if (CX3DHandler *page = qmr::ResultOf<CX3DHandler *>(outcome))
    return page;
  // The worker may answer only whether the page loaded; the loaded page is then found by name.
  return qmr::ResultOf<bool>(outcome) ? project->GetPageHandler().GetX3dPageClass(fileName)
                                      : nullptr;
}
bool qmrSaveX3DFile(CX3DHandler *page, const char16_t *path) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || page == nullptr || path == nullptr)
    return false;
  return qmr::ResultOf<bool>(
      project->SendRequest(kRequest3DSaveFile, path, nullptr, nullptr, page));
}
// Uses the page kind with the 3D save-as code. With kRequestSaveAsFile the same kind would ask for
// an SVG page.
bool qmrSaveAsX3DPageFile(const char16_t *newPath, const char16_t *fileName) {
  return SaveAsOfKind(kRequestSaveAsPageFile, kPage, newPath, fileName);
}
bool qmrDeleteX3dPageFile(const char16_t *fileName) {
  return DeleteOfKind(kRequest3DDeleteFile, kPage, fileName);
}
// Looks the page up directly on the calling thread, so it neither waits for queued requests nor
// times out.
CX3DHandler *qmrGetX3dPageClass(const char16_t *fileName) {
  return WithProject(fileName, [fileName](CQMRProject &project) {
    return project.GetPageHandler().GetX3dPageClass(fileName);
  });
}
// A view without a 3D drawing part gives null, so a 2D view can be passed without checking its
// type first.
CX3DHandler *qmrGetX3DHandler(CQMRView *view) {
  if (view == nullptr || view->GetDraw3DView() == nullptr)
    return nullptr;
  return view->GetDraw3DView()->GetX3DPage();
}
CX3DNodeBase *qmrGetX3DRootNode(CX3DHandler *page) {
  return page != nullptr ? page->GetRootObject() : nullptr;
}

} // extern "C"
