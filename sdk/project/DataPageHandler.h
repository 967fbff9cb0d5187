#pragma once
// The project's picture pages (and, in a second instance, the pages that belong to no project
// file: external pages, widgets and dialog pages), each record owning its page document, kept
// in a list in the order they were added and in a name map under the lower-cased file name.
// Both change together under the handler's recursive lock, which the walks over all pages and
// the look-ups take too; documents leave the lists under the lock and are destroyed after it.
#include "platform/String.h"
#include "platform/Sync.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/x3d/X3DHandler.h"

#include <map>
#include <memory>
#include <vector>

class CDataGlobalHandler;
class CDataHmiHandler;
class CDataLogicHandler;
class CDataResourceHandler;
class CQMRProject;
class CSvgNodeBase;
class CSvgNodeSymbol;
struct VariableStruct;

// One picture page: the project-file attribute it was listed under, its file name as listed,
// its kind (0 SVG page, 1 X3D page), its document of that kind and whether it could be read.
struct PageFileStruct {
  PageFileStruct();
  ~PageFileStruct();

  char16_t szAttributeName[64] = {};
  char16_t szFileName[2048] = {};
  int nKind = 0;
  std::unique_ptr<CSvgHandler> pSvgHandler;
  std::unique_ptr<CX3DHandler> pX3DHandler;
  bool bLoadState = true;
};

class CDataPageHandler : public CPagePictureServices {
public:
  explicit CDataPageHandler(CQMRProject *project);
  CDataPageHandler(const CDataPageHandler &) = delete;
  CDataPageHandler &operator=(const CDataPageHandler &) = delete;
  ~CDataPageHandler() override;

  // The handlers that pages are wired to before they are read or created; borrowed, null
  // until a project is loaded. The page-handler pointer is this handler until then.
  void SetResourceClass(CDataResourceHandler *resource) { m_pResourceClass = resource; }
  void SetLogicClass(CDataLogicHandler *logic) { m_pLogicClass = logic; }
  void SetHmiClass(CDataHmiHandler *hmi) { m_pHmiClass = hmi; }
  void SetGlobalClass(CDataGlobalHandler *global) { m_pGlobalClass = global; }
  void SetPageClass(CDataPageHandler *page) { m_pPageClass = page; }
  // The project folder relative names are read from; empty for the external pages.
  void SetFolder(const CString &folder);
  CString GetFolder() const;
  // The lock of the list and map, which the project's list-based handlers share.
  qm::RecursiveLock &GetLock() const { return m_lock; }

  // Registers a listed page without reading it: ".svg" (any letter case) an SVG page, ".x3d" a
  // 3D page; any other extension shows "Unknown file type." and registers nothing. A name too
  // long for the record is refused and reported.
  void AddPageFile(const char16_t *attribute, const char16_t *fileName);
  // Reads every registered page; one that cannot be read stays registered with its load state
  // false and a box naming its path. Always true.
  bool LoadAllPages();
  // Loads one more SVG page; null when its name is present already (reported, letter case
  // ignored), too long (reported) or it cannot be read.
  CSvgHandler *LoadSvgPageFile(const char16_t *fileName);
  // An empty SVG page in memory; a second page of one name takes over the name map's key.
  CSvgHandler *NewPageFile(const char16_t *fileName);
  // Loads one more 3D page (its inline files and load events too); null when its name is
  // present already (reported) or it cannot be read.
  CX3DHandler *LoadX3dPageFile(const char16_t *fileName);
  // An empty 3D page in memory; null when the name is refused.
  CX3DHandler *NewX3DPageFile(const char16_t *fileName);
  // The page of the old name takes the new name, made relative to the folder when it lies in
  // it (letter case kept), and is exported for the web and saved at the new path.
  bool SaveAsPageFile(const char16_t *newName, const char16_t *oldName);
  // The web export of an SVG page to path (relative to the folder without a drive).
  bool ExportWebStyleSvg(const char16_t *path, const char16_t *pageFileName);
  // Remove the first page of that name (letter case ignored), reported; the document is
  // first let go by every view. Deleting a page of the other kind shows an error box.
  bool DeletePageFile(const char16_t *fileName);
  bool DeleteX3dPageFile(const char16_t *fileName);
  // Removes and destroys the widget page of that document; false when none.
  bool DestroyWidget(CSvgHandler *page);
  // Renames the page of that document ("filename" only): its scripts leave the engines, it
  // takes the new page name and path and runs its load events again.
  bool SetPageProperty(CSvgHandler *page, const CString &property, const CString &value);
  bool SetPageProperty(CX3DHandler *page, const CString &property, const CString &value);
  // Destroys every page.
  void RemoveAllPages();

  // The SVG page of that file name (letter case ignored); null when none or a 3D page.
  CSvgHandler *GetPageClass(const char16_t *fileName);
  // The 3D page of that file name (letter case ignored); null when none or an SVG page.
  CX3DHandler *GetX3dPageClass(const char16_t *fileName);
  // The page's document whatever its kind; null when absent.
  void *GetPageHandler(const char16_t *fileName);
  bool GetModifyPage(const char16_t *fileName);
  // The page whose file name, without a leading "picture\" and a trailing ".x3d" or ".svg",
  // is the page name (letter case ignored), in name order; null when none.
  PageFileStruct *FindPageByName(const CString &pageName);
  // The records in list order; read them under GetLock while other threads may change them.
  const std::vector<std::unique_ptr<PageFileStruct>> &GetPageList() const { return m_pages; }
  std::size_t GetPageCount() const;

  // Walks over the SVG pages in name order.
  // The first page that holds a variable node of that name (or "use id.name").
  CSvgNodeBase *GetPageVariableNode(const char16_t *name) override;
  // Asks each page for the pin of a symbol instance below its root; true as soon as one has
  // set the descriptor's address.
  bool GetSymbolPinPointer(const CString &useId, const CString &pinName,
                           VariableStruct *var) override;
  // Carries a changed library symbol into every page and binds its links again.
  void SetModifySymbolAccept(CSvgNodeSymbol *symbol, const CString &name);
  void NotifyDeleteSlaveDevice(const CString &key);
  void NotifyDeleteObject(const CString &id);
  void NotifyDeleteStruct(const CString &name);
  void ResetTrend();
  // Until a page stores the value (answers 1).
  void SetVariableValueByMap(const char16_t *name, const char16_t *value);
  // The load events of every page of either kind when forced, else of the pages whose memory
  // changed.
  void OnLoadEventAll(bool force);

  // Set through a page's page-handler pointer when it deletes objects with their children.
  bool GetModifyMemory() const { return m_bModifyMemory.load(); }
  void SetModifyMemory(bool modified) override { m_bModifyMemory.store(modified); }

private:
  void Wire(CSvgHandler &page, const char16_t *fileName);
  void Wire(CX3DHandler &page);
  std::unique_ptr<PageFileStruct> MakeSvgRecord(const char16_t *fileName);
  std::unique_ptr<PageFileStruct> MakeX3dRecord(const char16_t *fileName);
  PageFileStruct *Append(std::unique_ptr<PageFileStruct> record);
  // The record's renaming for the "filename" property; false when no record holds the page.
  template <typename Page>
  bool RenameByProperty(Page *page, const CString &property, const CString &value, CString &path);
  // Takes the record out of list and map (the map then names the newest other record of its
  // key); the caller destroys it outside the lock.
  std::unique_ptr<PageFileStruct> Remove(PageFileStruct *record);
  // Takes the record's key out of the map (naming the newest other record of that key).
  void Unmap(PageFileStruct *record);
  // Gives the record another file name and moves it to that key; it keeps its list place.
  void Rename(PageFileStruct *record, const CString &fileName);
  PageFileStruct *FindInList(const char16_t *fileName) const;
  PageFileStruct *FindInMap(const char16_t *fileName) const;
  // Destroys removed records after every view has let go of their pages.
  void Destroy(std::vector<std::unique_ptr<PageFileStruct>> records);
  // Removes the file's record and reports it; a record of the other kind still goes, with the
  // box. False when no record has that name.
  bool DeleteRecord(const char16_t *fileName, int otherKind, const char16_t *otherKindBox);
  template <typename Visit> void ForEachSvgPage(Visit visit);

  CQMRProject *m_pProject;
  CDataResourceHandler *m_pResourceClass = nullptr;
  CDataLogicHandler *m_pLogicClass = nullptr;
  CDataHmiHandler *m_pHmiClass = nullptr;
  CDataGlobalHandler *m_pGlobalClass = nullptr;
  CDataPageHandler *m_pPageClass;
  CString m_folder;
  std::vector<std::unique_ptr<PageFileStruct>> m_pages;
  std::map<CString, PageFileStruct *> m_nameMap;
  // The key that the last look-up found and its record: a worker asked for one page request
  // after request then builds no key. Forgotten whenever the map changes.
  mutable CString m_lastKey;
  mutable PageFileStruct *m_lastFound = nullptr;
  mutable qm::RecursiveLock m_lock;
  std::atomic<bool> m_bModifyMemory{false};
};
