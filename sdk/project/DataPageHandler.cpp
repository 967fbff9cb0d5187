/*
 * Holds the project's picture pages, SVG and 3D, and loads, creates, renames, saves and deletes
 * them. m_pages owns the records in the order added, m_nameMap finds one by its FileNameKey, and
 * m_lastFound with m_lastKey remembers the last hit; m_lock guards them all. Append, Remove, Unmap
 * and Rename keep the three in step, so a change to one record's name or place has to go through
 * them. Deleted records are taken off the list under the lock and handed to Destroy after it is
 * released.
 */
#include "sdk/project/DataPageHandler.h"

#include "platform/File.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/Notice.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/PageFileRecords.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// nKind tells which of the record's two document pointers is filled; the other stays null.
constexpr int kSvgPage = 0;
constexpr int kX3dPage = 1;

// The document of the record, whatever its kind.
const void *DocumentOf(const PageFileStruct &record) {
  if (record.nKind == kX3dPage)
    return record.pX3DHandler.get();
  return record.pSvgHandler.get();
}

// After a read: the inline files and the load events of a 3D page.
void StartX3dPage(CX3DHandler &page) {
  if (CX3DNodeBase *root = page.GetRootObject()) {
    page.InitX3DObject(root);
    page.OnLoadEvent(root);
  }
}

} // namespace

PageFileStruct::PageFileStruct() = default;

PageFileStruct::~PageFileStruct() = default;

CDataPageHandler::CDataPageHandler(CQMRProject *project)
    : m_pProject(project), m_pPageClass(this) {}

// Clears the list while the lock, the map and m_pProject still exist, so that the pages leave
// through Destroy and are detached from their views.
CDataPageHandler::~CDataPageHandler() {
  RemoveAllPages();
}

void CDataPageHandler::SetFolder(const CString &folder) {
  qm::ScopedLock lock(m_lock);
  m_folder = folder;
}

CString CDataPageHandler::GetFolder() const {
  qm::ScopedLock lock(m_lock);
  return m_folder;
}

// Hands over the pointers as they stand at the call. LoadAllPages wires again, so handlers set
// after AddPageFile still reach the page.
void CDataPageHandler::Wire(CSvgHandler &page, const char16_t *fileName) {
  page.SetProjectClass(m_pProject);
  page.SetRelativeFileName(fileName);
  page.SetResourceClass(m_pResourceClass);
  page.SetLogicClass(m_pLogicClass);
  page.SetHmiClass(m_pHmiClass);
  page.SetGlobalClass(m_pGlobalClass);
  page.SetPageClass(m_pPageClass);
}

void CDataPageHandler::Wire(CX3DHandler &page) {
  page.SetProjectClass(m_pProject);
  page.SetGlobalClass(m_pGlobalClass);
  page.SetPageClass(m_pPageClass);
}

// The record is not listed yet: until Append takes it, a failed read just drops it together with
// its page.
std::unique_ptr<PageFileStruct> CDataPageHandler::MakeX3dRecord(const char16_t *fileName) {
  auto record = std::make_unique<PageFileStruct>();
  CopyFixedText(record->szAttributeName, u"xlink:href");
  CopyFixedText(record->szFileName, fileName);
  record->nKind = kX3dPage;
  record->pX3DHandler = std::make_unique<CX3DHandler>();
  Wire(*record->pX3DHandler);
  return record;
}

std::unique_ptr<PageFileStruct> CDataPageHandler::MakeSvgRecord(const char16_t *fileName) {
  auto record = std::make_unique<PageFileStruct>();
  CopyFixedText(record->szAttributeName, u"xlink:href");
  CopyFixedText(record->szFileName, fileName);
  record->nKind = kSvgPage;
  record->pSvgHandler = std::make_unique<CSvgHandler>();
  Wire(*record->pSvgHandler, record->szFileName);
  return record;
}

PageFileStruct *CDataPageHandler::Append(std::unique_ptr<PageFileStruct> record) {
  qm::ScopedLock lock(m_lock);
  m_lastFound = nullptr;
  // A name added twice stays twice in m_pages, but the map then points to the newer record. The
  // entry is made before the move below, which empties record.
  m_nameMap[FileNameKey(record->szFileName)] = record.get();
  m_pages.push_back(std::move(record));
  return m_pages.back().get();
}

// Gives ownership back instead of destroying, so that the callers can let the page die after they
// release the lock. A record that is not listed gives null.
std::unique_ptr<PageFileStruct> CDataPageHandler::Remove(PageFileStruct *record) {
  qm::ScopedLock lock(m_lock);
  const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                  [record](const auto &listed) { return listed.get() == record; });
  if (found == m_pages.end())
    return nullptr;
  std::unique_ptr<PageFileStruct> removed = std::move(*found);
  m_pages.erase(found);
  Unmap(record);
  return removed;
}

// Takes the record's name out of the map. If another record holds the entry for that key, nothing
// changes, and the remembered hit stays valid because it was taken from the map.
void CDataPageHandler::Unmap(PageFileStruct *record) {
  const CString key = FileNameKey(record->szFileName);
  const auto entry = m_nameMap.find(key);
  if (entry == m_nameMap.end() || entry->second != record)
    return;
  m_lastFound = nullptr;
  m_nameMap.erase(entry);
  // Another record may bear the same name: with A and then B added as "picture\a.svg" the map
  // points to B, and once B goes, the walk from the back gives the name to A. The record itself is
  // skipped because Rename calls this while it is still listed.
  for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it)
    if (it->get() != record && FileNameKey((*it)->szFileName) == key) {
      m_nameMap[key] = it->get();
      return;
    }
}

// Unmap has to come first, as it works out the old key from szFileName. The new key replaces an
// entry already there; the record that held it stays in the list.
void CDataPageHandler::Rename(PageFileStruct *record, const CString &fileName) {
  qm::ScopedLock lock(m_lock);
  Unmap(record);
  CopyFixedText(record->szFileName, fileName);
  m_lastFound = nullptr;
  m_nameMap[FileNameKey(record->szFileName)] = record;
}

// Gives the first listed record of that name, while the map gives the one entered last; they
// differ when a name is listed twice.
PageFileStruct *CDataPageHandler::FindInList(const char16_t *fileName) const {
  const CString key = FileNameKey(fileName);
  qm::ScopedLock lock(m_lock);
  for (const auto &record : m_pages)
    if (FileNameKey(record->szFileName) == key)
      return record.get();
  return nullptr;
}

// Its callers hold the lock, which the record it returns needs anyway.
PageFileStruct *CDataPageHandler::FindInMap(const char16_t *fileName) const {
  // Repeated lookups of one name are answered here without building a key or searching the map.
  // Misses are not remembered. Whatever changes the map also clears m_lastFound, which could
  // otherwise point to a record that is gone or renamed.
  if (m_lastFound != nullptr && IsFileNameKey(m_lastKey, fileName))
    return m_lastFound;
  CString key = FileNameKey(fileName);
  const auto found = m_nameMap.find(key);
  if (found == m_nameMap.end())
    return nullptr;
  m_lastKey = std::move(key);
  m_lastFound = found->second;
  return m_lastFound;
}

void CDataPageHandler::Destroy(std::vector<std::unique_ptr<PageFileStruct>> records) {
  std::vector<CSvgHandler *> pages;
  for (const auto &record : records)
    if (record != nullptr && record->pSvgHandler != nullptr) {
      // The views let go of the page before its object is destroyed.
      if (m_pProject != nullptr)
        m_pProject->DetachPageFromViews(record->pSvgHandler.get());
      pages.push_back(record->pSvgHandler.get());
    }
  // Released together, the pages' destruction walks none of the others: page by page, each
  // would walk every page still open.
  if (pages.size() > 1)
    CSvgHandler::ReleaseReferencesBetween(pages);
  // Each page removes its autosave copy: the folder is listed once for all of them.
  qm::FolderListingScope listing;
  // Emptied by hand because listing ends before the parameter records does; left to the vector,
  // the pages would be destroyed outside its scope.
  for (auto &record : records)
    record.reset();
}

// Calls visit for SVG pages until it returns true. The walk goes over the map, so of records with
// the same name just the mapped one is seen. The lock is held throughout, and visit must not add,
// remove or rename pages, which would change the map under the loop.
template <typename Visit> void CDataPageHandler::ForEachSvgPage(Visit visit) {
  qm::ScopedLock lock(m_lock);
  for (const auto &[key, record] : m_nameMap) {
    if (key.IsEmpty() || record->nKind != kSvgPage || record->pSvgHandler == nullptr)
      continue;
    if (visit(*record->pSvgHandler))
      return;
  }
}

void CDataPageHandler::AddPageFile(const char16_t *attribute, const char16_t *fileName) {
  if (!CheckRecordFileName(m_pProject, fileName))
    return;
  const CString extension = FileNameKey(GetPathExtension(fileName));
  auto record = std::make_unique<PageFileStruct>();
  if (extension == u".svg") {
    record->nKind = kSvgPage;
    record->pSvgHandler = std::make_unique<CSvgHandler>();
  } else if (extension == u".x3d") {
    record->nKind = kX3dPage;
    record->pX3DHandler = std::make_unique<CX3DHandler>();
    // A 3D page gets just the project here; the global and page handlers follow in LoadAllPages.
    record->pX3DHandler->SetProjectClass(m_pProject);
  } else {
    ShowNotice(u"Unknown file type.");
    return;
  }
  CopyFixedText(record->szAttributeName, attribute);
  CopyFixedText(record->szFileName, fileName);
  // Wired at once, so that a registered page reaches the others before the load wires it again.
  if (record->pSvgHandler != nullptr)
    Wire(*record->pSvgHandler, record->szFileName);
  Append(std::move(record));
}

bool CDataPageHandler::LoadAllPages() {
  // Failures are collected here and their boxes shown after the block below has released the lock,
  // so that an open box does not hold it.
  std::vector<CString> failed;
  {
    qm::ScopedLock lock(m_lock);
    for (const auto &record : m_pages) {
      const CString path = ResolveRecordPath(m_folder, record->szFileName);
      if (record->nKind == kX3dPage) {
        CX3DHandler &page = *record->pX3DHandler;
        Wire(page);
        if (page.LoadX3dFile(path, ProjectFileKind::Picture)) {
          StartX3dPage(page);
        } else {
          // The record stays listed with its load state cleared; the other pages go on loading,
          // and the method still returns true.
          record->bLoadState = false;
          failed.push_back(path);
        }
        continue;
      }
      CSvgHandler &page = *record->pSvgHandler;
      Wire(page, record->szFileName);
      if (page.LoadSvgFile(path, ProjectFileKind::Picture)) {
        page.InitSvgFile();
      } else {
        record->bLoadState = false;
        failed.push_back(path);
      }
    }
  }
  for (const CString &path : failed) {
    CString box;
    box.Format(u"Could not open Picture File(%s)", path.GetString());
    ShowNotice(box);
  }
  return true;
}

CSvgHandler *CDataPageHandler::LoadSvgPageFile(const char16_t *fileName) {
  if (!CheckRecordFileName(m_pProject, fileName))
    return nullptr;
  if (FindInList(fileName) != nullptr) {
    CString message;
    message.Format(u"info - %s - Page file already exist. Do not load page.", fileName);
    ReportToProject(m_pProject, message);
    return nullptr;
  }
  // The page is read into a record that is not listed yet, so the read runs without the page lock
  // and a failure leaves the list as it was.
  std::unique_ptr<PageFileStruct> record = MakeSvgRecord(fileName);
  if (!record->pSvgHandler->LoadSvgFile(ResolveRecordPath(GetFolder(), fileName),
                                        ProjectFileKind::Picture))
    return nullptr;
  // The page's scripts register under the engine's lock and look variables up under this one:
  // taken first, as the project load takes it, so the two locks are always taken in one order.
  qm::ScopedLock lock(m_lock);
  record->pSvgHandler->InitSvgFile();
  // Listed after InitSvgFile and under the same lock, so that a lookup from another thread finds
  // the page already set up.
  return Append(std::move(record))->pSvgHandler.get();
}

CSvgHandler *CDataPageHandler::NewPageFile(const char16_t *fileName) {
  if (!CheckRecordFileName(m_pProject, fileName))
    return nullptr;
  std::unique_ptr<PageFileStruct> record = MakeSvgRecord(fileName);
  if (!record->pSvgHandler->NewSvgFile(fileName, ProjectFileKind::Picture))
    return nullptr;
  return Append(std::move(record))->pSvgHandler.get();
}

CX3DHandler *CDataPageHandler::LoadX3dPageFile(const char16_t *fileName) {
  if (!CheckRecordFileName(m_pProject, fileName))
    return nullptr;
  bool present = false;
  {
    qm::ScopedLock lock(m_lock);
    present = FindInMap(fileName) != nullptr;
  }
  if (present) {
    CString message;
    message.Format(u"info - %s - Page file already exist. Do not load page.", fileName);
    ReportToProject(m_pProject, message);
    return nullptr;
  }
  std::unique_ptr<PageFileStruct> record = MakeX3dRecord(fileName);
  CX3DHandler &page = *record->pX3DHandler;
  if (!page.LoadX3dFile(ResolveRecordPath(GetFolder(), fileName), ProjectFileKind::Picture))
    return nullptr;
  StartX3dPage(page);
  return Append(std::move(record))->pX3DHandler.get();
}

CX3DHandler *CDataPageHandler::NewX3DPageFile(const char16_t *fileName) {
  if (!CheckRecordFileName(m_pProject, fileName))
    return nullptr;
  std::unique_ptr<PageFileStruct> record = MakeX3dRecord(fileName);
  if (!record->pX3DHandler->NewX3DFile(fileName, ProjectFileKind::Picture))
    return nullptr;
  return Append(std::move(record))->pX3DHandler.get();
}

bool CDataPageHandler::SaveAsPageFile(const char16_t *newName, const char16_t *oldName) {
  const CString folder = GetFolder();
  const CString target = ResolveRecordPath(folder, newName);
  // A path the file dialog gives (native separators) names the page below the project folder
  // as the project file and the other references name it.
  CString relative = qm::PathBelowFolder(newName, folder);
  // A backslash left in front is cut, so that "\picture\b.svg" is recorded as "picture\b.svg".
  relative.TrimLeft(u'\\');
  if (!CheckRecordFileName(m_pProject, relative))
    return false;
  CSvgHandler *page = nullptr;
  CX3DHandler *page3D = nullptr;
  CString previous;
  {
    qm::ScopedLock lock(m_lock);
    PageFileStruct *record = FindInMap(oldName);
    if (record == nullptr)
      return false;
    // Copied before Rename overwrites the record's buffer, as the comparison and the window
    // renaming below need the old name. The record keeps its new name even if the save at the end
    // fails.
    previous = record->szFileName;
    // Rename takes m_lock again, so this relies on a lock that its owner can re-enter.
    Rename(record, relative);
    page = record->pSvgHandler.get();
    page3D = record->pX3DHandler.get();
  }
  // Under its new name the page is named so wherever it is named: by its title (the active
  // view, the web copy), its path, and the runtime windows that showed it.
  if (FileNameKey(previous) != FileNameKey(relative)) {
    const CString title = qm::SplitPath(relative).name;
    if (page3D != nullptr) {
      page3D->SetPageName(title);
      page3D->SetX3dFileName(target);
    } else if (page != nullptr) {
      page->SetPageName(title);
      page->SetSvgFileName(target);
      page->SetRelativeFileName(relative);
    }
    if (m_pProject != nullptr)
      m_pProject->RenameWindowPage(previous, relative);
  }
  // The tasks write the pages' values under the page lock: the file takes them whole, as the
  // autosave does.
  qm::ScopedLock lock(m_lock);
  if (page3D != nullptr) {
    // The outcome of the web copy is not looked at; the result is that of saving the page itself,
    // here and for SVG below.
    page3D->ExportWebStyleX3D(target);
    return page3D->SaveX3DFile(target);
  }
  if (page == nullptr)
    return false;
  page->ExportWebStyleSvg(target);
  return page->SaveSvgFile(target);
}

bool CDataPageHandler::ExportWebStyleSvg(const char16_t *path, const char16_t *pageFileName) {
  const CString target = ResolveRecordPath(GetFolder(), path);
  qm::ScopedLock lock(m_lock);
  PageFileStruct *record = FindInMap(pageFileName);
  if (record == nullptr || record->nKind != kSvgPage)
    return false;
  return record->pSvgHandler->ExportWebStyleSvg(target);
}

bool CDataPageHandler::DeletePageFile(const char16_t *fileName) {
  // The kind passed is the one not expected, here 3D; DeleteX3dPageFile passes the SVG kind in
  // turn.
  return DeleteRecord(fileName, kX3dPage, u"error : svg handle delete error.");
}

bool CDataPageHandler::DeleteX3dPageFile(const char16_t *fileName) {
  return DeleteRecord(fileName, kSvgPage, u"error : x3d handle delete error.");
}

bool CDataPageHandler::DeleteRecord(const char16_t *fileName, int otherKind,
                                    const char16_t *otherKindBox) {
  std::vector<std::unique_ptr<PageFileStruct>> removed;
  {
    qm::ScopedLock lock(m_lock);
    PageFileStruct *record = FindInList(fileName);
    if (record == nullptr)
      return false;
    removed.push_back(Remove(record));
  }
  CString message;
  message.Format(u"info : delete event - %s", fileName);
  ReportToProject(m_pProject, message);
  // A page of the other kind brings up the box but is deleted all the same, and the method returns
  // true.
  if (removed.front()->nKind == otherKind)
    ShowNotice(otherKindBox);
  Destroy(std::move(removed));
  return true;
}

bool CDataPageHandler::DestroyWidget(CSvgHandler *page) {
  std::vector<std::unique_ptr<PageFileStruct>> removed;
  {
    qm::ScopedLock lock(m_lock);
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto &record) {
      return record->pSvgHandler.get() == page;
    });
    // The null test matters: a 3D record has an empty pSvgHandler, so a null page would match it
    // in the search above.
    if (page == nullptr || found == m_pages.end())
      return false;
    removed.push_back(Remove(found->get()));
  }
  Destroy(std::move(removed));
  return true;
}

// Shared by both page kinds: finds the record by the address of its document, renames it and gives
// the full path. False means that nothing changed, be it for another property, a refused name or a
// page that is not listed; path is then left as it was.
template <typename Page>
bool CDataPageHandler::RenameByProperty(Page *page, const CString &property, const CString &value,
                                        CString &path) {
  if (property != u"filename" || !CheckRecordFileName(m_pProject, value))
    return false;
  {
    qm::ScopedLock lock(m_lock);
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto &record) {
      return DocumentOf(*record) == page;
    });
    if (page == nullptr || found == m_pages.end())
      return false;
    Rename(found->get(), value);
  }
  const CString folder = m_pProject != nullptr ? m_pProject->GetProjectPath() : CString();
  path = folder + value;
  return true;
}

bool CDataPageHandler::SetPageProperty(CX3DHandler *page, const CString &property,
                                       const CString &value) {
  CString path;
  if (!RenameByProperty(page, property, value, path))
    return false;
  // The scripts bind again under the page lock, taken before the script engine's as the load
  // takes them: binding resolves global variables, which takes the page lock too.
  qm::ScopedLock lock(m_lock);
  // Success above means that page is listed and so not null. The old scripts go before the new
  // name is set, and the load event then runs under that name.
  page->DeleteAllScript();
  page->SetPageName(qm::SplitPath(path).name);
  page->SetX3dFileName(path);
  page->OnLoadEvent(page->GetRootObject());
  return true;
}

bool CDataPageHandler::SetPageProperty(CSvgHandler *page, const CString &property,
                                       const CString &value) {
  // Taken first, since SetSvgFileName below replaces the path it comes from.
  const CString oldTitle =
      page != nullptr ? qm::SplitPath(CString(page->GetSvgFileName())).name : CString();
  CString path;
  if (!RenameByProperty(page, property, value, path))
    return false;
  const CString newTitle = qm::SplitPath(path).name;
  // The web copy is named after the page: the old one would be served for a page that is gone.
  if (m_pProject != nullptr && !oldTitle.IsEmpty() && oldTitle != newTitle) {
    // With an error code a copy that does not exist raises no exception, and the rename goes on
    // either way. A page that was titled "main" loses "web\main.svg" below the project path.
    std::error_code ignored;
    std::filesystem::remove(
        qm::NativePath(m_pProject->GetProjectPath() + u"web\\" + oldTitle + u".svg"), ignored);
  }
  // As for a 3D page: the page lock before the script engine's.
  qm::ScopedLock lock(m_lock);
  page->DeleteAllScript();
  page->SetPageName(newTitle);
  page->SetSvgFileName(path);
  page->OnLoadEvent(page->GetRootObject(), u"");
  return true;
}

void CDataPageHandler::RemoveAllPages() {
  std::vector<std::unique_ptr<PageFileStruct>> removed;
  {
    qm::ScopedLock lock(m_lock);
    // The swap empties the list at once, so lookups find nothing while the pages are destroyed
    // after the lock is released.
    removed.swap(m_pages);
    m_lastFound = nullptr;
    m_nameMap.clear();
  }
  Destroy(std::move(removed));
}

CSvgHandler *CDataPageHandler::GetPageClass(const char16_t *fileName) {
  qm::ScopedLock lock(m_lock);
  PageFileStruct *record = FindInMap(fileName);
  return record != nullptr && record->nKind == kSvgPage ? record->pSvgHandler.get() : nullptr;
}

CX3DHandler *CDataPageHandler::GetX3dPageClass(const char16_t *fileName) {
  qm::ScopedLock lock(m_lock);
  PageFileStruct *record = FindInMap(fileName);
  return record != nullptr && record->nKind == kX3dPage ? record->pX3DHandler.get() : nullptr;
}

void *CDataPageHandler::GetPageHandler(const char16_t *fileName) {
  qm::ScopedLock lock(m_lock);
  PageFileStruct *record = FindInMap(fileName);
  // The pointer carries no type, so the caller has to know the page's kind to cast it back to the
  // right handler.
  return record != nullptr ? const_cast<void *>(DocumentOf(*record)) : nullptr;
}

bool CDataPageHandler::GetModifyPage(const char16_t *fileName) {
  qm::ScopedLock lock(m_lock);
  PageFileStruct *record = FindInMap(fileName);
  if (record == nullptr)
    return false;
  if (record->pX3DHandler != nullptr)
    return record->pX3DHandler->GetModify();
  return record->pSvgHandler != nullptr && record->pSvgHandler->GetModify();
}

PageFileStruct *CDataPageHandler::FindPageByName(const CString &pageName) {
  const CString wanted = FileNameKey(pageName);
  qm::ScopedLock lock(m_lock);
  for (const auto &[key, record] : m_nameMap) {
    // Brings the file name down to a title: "Picture\Main.svg" gives "main",
    // "picture\area\main.x3d" gives "area\main". wanted is not cut in this way, so the caller
    // passes it without the picture folder and the extension.
    CString name = FileNameKey(record->szFileName);
    if (name.Left(8) == u"picture\\")
      name = name.Mid(8);
    for (const char16_t *extension : {u".x3d", u".svg"})
      if (name.GetLength() >= 4 && name.Right(4) == extension)
        name = name.Left(name.GetLength() - 4);
    if (name == wanted)
      return record;
  }
  return nullptr;
}

std::size_t CDataPageHandler::GetPageCount() const {
  qm::ScopedLock lock(m_lock);
  return m_pages.size();
}

CSvgNodeBase *CDataPageHandler::GetPageVariableNode(const char16_t *name) {
  CSvgNodeBase *node = nullptr;
  ForEachSvgPage([&](CSvgHandler &page) {
    node = page.GetPageVariableNode(name);
    return node != nullptr;
  });
  return node;
}

bool CDataPageHandler::GetSymbolPinPointer(const CString &useId, const CString &pinName,
                                           VariableStruct *var) {
  bool found = false;
  ForEachSvgPage([&](CSvgHandler &page) {
    if (page.GetRootObject() == nullptr)
      return false;
    page.GetSymbolLocalPinPointer(page.GetRootObject(), useId, pinName, var);
    // A pin counts as found when the page's call leaves var->pValue set, and that ends the walk.
    found = var->pValue != nullptr;
    return found;
  });
  return found;
}

void CDataPageHandler::SetModifySymbolAccept(CSvgNodeSymbol *symbol, const CString &name) {
  ForEachSvgPage([&](CSvgHandler &page) {
    CSvgNodeBase *root = page.GetRootObject();
    page.SetModifySymbolAccept(symbol, root, name);
    CSvgNodeBase *child = root != nullptr ? root->GetFirstChild() : nullptr;
    // A defs that comes first in a picture page is passed over; in other file types it is walked
    // like the rest. A page without a root has no children to walk.
    if (child != nullptr && page.GetSvgFileType() == ProjectFileKind::Picture &&
        child->Get_pg_type() == DEF_NODE_DEFS)
      child = child->GetNextSibling();
    for (; child != nullptr; child = child->GetNextSibling()) {
      // The type test makes the cast valid. A link node gets this update in addition to the one
      // below, which its siblings get as well.
      if (child->Get_pg_type() == DEF_NODE_PG_LINK)
        page.UpdateLinkPointer(static_cast<CSvgNodePgLink *>(child), nullptr);
      page.SetUpdateLinkPointer(child);
    }
    return false;
  });
}

void CDataPageHandler::NotifyDeleteSlaveDevice(const CString &key) {
  ForEachSvgPage([&](CSvgHandler &page) {
    // The root is passed on even when the page has none. The false below sends the walk on to the
    // next page, as in the other notifications.
    page.NotifyDeleteSlaveDevice(page.GetRootObject(), key);
    return false;
  });
}

void CDataPageHandler::NotifyDeleteObject(const CString &id) {
  ForEachSvgPage([&](CSvgHandler &page) {
    page.NotifyDeleteObject(page.GetRootObject(), id);
    return false;
  });
}

void CDataPageHandler::NotifyDeleteStruct(const CString &name) {
  ForEachSvgPage([&](CSvgHandler &page) {
    page.NotifyDeleteStruct(name);
    return false;
  });
}

void CDataPageHandler::ResetTrend() {
  ForEachSvgPage([](CSvgHandler &page) {
    page.ResetTrend(page.GetRootObject());
    return false;
  });
}

void CDataPageHandler::SetVariableValueByMap(const char16_t *name, const char16_t *value) {
  // Stops at the first page that answers 1; the pages after it do not get the value.
  ForEachSvgPage([&](CSvgHandler &page) { return page.SetVariableValueByMap(name, value) == 1; });
}

void CDataPageHandler::OnLoadEventAll(bool force) {
  ForEachSvgPage([&](CSvgHandler &page) {
    if (force || page.GetModifyMemory())
      page.OnLoadEvent(page.GetRootObject(), u"");
    return false;
  });
  qm::ScopedLock lock(m_lock);
  // ForEachSvgPage leaves out 3D pages, so these get a walk of their own, with the lock taken
  // anew.
  for (const auto &[key, record] : m_nameMap) {
    CX3DHandler *page = record->pX3DHandler.get();
    if (!key.IsEmpty() && record->nKind == kX3dPage && page != nullptr &&
        (force || page->GetModifyMemory()))
      page->OnLoadEvent(page->GetRootObject());
  }
}
