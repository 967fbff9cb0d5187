#pragma once
// The project's HMI symbol libraries: one page of kind 1 per file, whose defs hold the symbols
// that "hmi" uses of the picture pages are copied from.
#include "platform/String.h"
#include "sdk/project/DataGlobalHandler.h"

#include <memory>
#include <vector>

class CQMRProject;
class CSvgNodeBase;

class CDataHmiHandler {
public:
  explicit CDataHmiHandler(CQMRProject *project);
  CDataHmiHandler(const CDataHmiHandler &) = delete;
  CDataHmiHandler &operator=(const CDataHmiHandler &) = delete;
  ~CDataHmiHandler();

  // Registers a listed file without reading it: a record with a new page that knows the
  // project and its relative file name, appended to the list. Texts longer than their fields
  // are cut.
  void AddHmiFile(const char16_t *attribute, const char16_t *fileName);
  // The page of the first record whose file name matches, letter case ignored; null when none.
  CSvgHandler *GetHmiClass(const char16_t *fileName);
  // The first symbol with exactly that id in the defs of a library, in list order; null when
  // none holds it.
  CSvgNodeBase *FindSymbolNode(const CString &id);
  // The records in list order; the handler owns them.
  const std::vector<std::unique_ptr<SvgFileStruct>> &GetFileList() const { return m_files; }

private:
  CQMRProject *m_pProject;
  std::vector<std::unique_ptr<SvgFileStruct>> m_files;
};

// The symbol with that id in the defs of page (the root itself or the first defs below a child
// of the root); null when none. The libraries search each of their pages with it.
CSvgNodeBase *FindLibrarySymbol(CSvgHandler &page, const CString &id);
