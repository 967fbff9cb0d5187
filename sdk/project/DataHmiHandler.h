#pragma once
// The project's HMI symbol libraries: one page of kind 1 per file, whose defs hold the symbols
// that "hmi" uses of the picture pages are copied from.
#include "platform/String.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/PageFileRecords.h"

#include <memory>
#include <vector>

class CDataLogicHandler;
class CDataResourceHandler;
class CQMRProject;
class CSvgNodeBase;
class CSvgNodeSymbol;

class CDataHmiHandler : public CPageSymbolLibrary {
public:
  explicit CDataHmiHandler(CQMRProject *project);
  CDataHmiHandler(const CDataHmiHandler &) = delete;
  CDataHmiHandler &operator=(const CDataHmiHandler &) = delete;
  ~CDataHmiHandler() override;

  // The handlers that loaded libraries are wired to (a created one only to the resource and
  // global handlers); borrowed, null until a project is loaded.
  void SetClassPointers(CDataResourceHandler *resource, CDataGlobalHandler *global,
                        CDataLogicHandler *logic);
  void SetFolder(const CString &folder) { m_files.SetFolder(folder); }

  // The file operations of the global handler; names compared ignoring letter case.
  void AddHmiFile(const char16_t *attribute, const char16_t *fileName);
  bool LoadAllHmiFiles();
  CSvgHandler *LoadHmiFile(const char16_t *fileName);
  CSvgHandler *NewHmiFile(const char16_t *fileName);
  bool SaveAsHmiFile(const char16_t *newName, const char16_t *oldName);
  bool DeleteHmiFile(const char16_t *fileName);
  CSvgHandler *GetHmiClass(const char16_t *fileName);
  // Deletes every record with its document.
  void RemoveAllFiles() {
    m_files.RemoveIf([](const auto &) { return true; });
  }

  // The first symbol with exactly that id in the defs of a library, in list order; null when
  // none holds it.
  CSvgNodeBase *FindSymbolNode(const CString &id);
  // The task name does not narrow an HMI library's search.
  CSvgNodeBase *FindSymbolForPage(const CString &id, const CString &) override {
    return FindSymbolNode(id);
  }
  // The symbol operations find the library by its exact file name; none found shows a box
  // and gives null or false. The library's own refusals are its own.
  const CSvgHandler::SymbolList *GetHmiSymbolList(const char16_t *fileName);
  bool HmiCreateSymbol(const char16_t *fileName, const CString &symbol);
  bool DeleteHmiSymbol(const char16_t *fileName, const CString &symbol);
  CSvgNodeSymbol *GetLibrarySymbol(const char16_t *fileName, const CString &symbol);

  const std::vector<std::unique_ptr<SvgFileStruct>> &GetFileList() const {
    return m_files.GetFileList();
  }

private:
  void Wire(SvgFileStruct &record, bool loaded) const;
  // The library of exactly that name, or null after the box text (with %s for arg).
  CSvgHandler *Library(const char16_t *fileName, const char16_t *missing, const CString &arg);

  CDataResourceHandler *m_pResourceClass = nullptr;
  CDataGlobalHandler *m_pGlobalClass = nullptr;
  CDataLogicHandler *m_pLogicClass = nullptr;
  CFileRecordList<SvgFileStruct> m_files;
};

// The symbol with that id in the defs of page (the root itself or the first defs below a child
// of the root); null when none. The libraries search each of their pages with it.
CSvgNodeBase *FindLibrarySymbol(CSvgHandler &page, const CString &id);
// Shows a library's "not found" box: the text with %s filled by arg.
void ShowLibraryMissing(const char16_t *text, const CString &arg);
