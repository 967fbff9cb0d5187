#pragma once
// The project's picture pages, each with its page document, kept in a list in the order they
// were added and in a name map under the lower-cased file name; both change together under the
// handler's lock. Walks over all pages answer names that the asking page does not hold.
#include "platform/String.h"
#include "platform/Sync.h"

#include <map>
#include <memory>
#include <vector>

class CDataGlobalHandler;
class CQMRProject;
class CSvgHandler;
class CSvgNodeBase;
struct VariableStruct;

// One picture page: the project-file attribute it was listed under, its file name as listed,
// its kind (0 SVG page) and its document.
struct PageFileStruct {
  PageFileStruct();
  ~PageFileStruct();

  char16_t szAttributeName[64] = {};
  char16_t szFileName[2048] = {};
  int nKind = 0;
  std::unique_ptr<CSvgHandler> pSvgHandler;
  bool bLoadState = true;
};

class CDataPageHandler {
public:
  explicit CDataPageHandler(CQMRProject *project);
  CDataPageHandler(const CDataPageHandler &) = delete;
  CDataPageHandler &operator=(const CDataPageHandler &) = delete;
  ~CDataPageHandler();

  // The global definitions that the pages reach; borrowed, null until a project is loaded.
  void SetGlobalClass(CDataGlobalHandler *global) { m_pGlobalClass = global; }

  // Registers a listed page without reading it: a record with a new document that knows the
  // project, its relative file name, the global definitions and this handler.
  void AddPageFile(const char16_t *attribute, const char16_t *fileName);
  // The document of the page of that file name (letter case ignored); null when none.
  CSvgHandler *GetPageClass(const char16_t *fileName);
  // The first page, in name order, that holds a variable node of that name (or "use id.name").
  CSvgNodeBase *GetPageVariableNode(const char16_t *name);
  // Asks each page, in name order, for the pin of a symbol instance below its root; true as
  // soon as one has set the descriptor's address.
  bool GetSymbolPinPointer(const CString &useId, const CString &pinName, VariableStruct *var);

private:
  CQMRProject *m_pProject;
  CDataGlobalHandler *m_pGlobalClass = nullptr;
  std::vector<std::unique_ptr<PageFileStruct>> m_pages;
  std::map<CString, PageFileStruct *> m_nameMap;
  qm::RecursiveLock m_lock;
};
