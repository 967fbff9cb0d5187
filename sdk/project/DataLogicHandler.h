#pragma once
// The project's logic symbol libraries and the logic pages of task modules: one page of kind 2
// per file, whose defs hold the symbols that logic uses and links are copied from.
#include "platform/String.h"
#include "sdk/project/PageFileRecords.h"
#include "sdk/svg/SvgHandler.h"

#include <memory>
#include <vector>

class CDataGlobalHandler;
class CDataHmiHandler;
class CDataResourceHandler;
class CQMRProject;
class CSvgNodeBase;
class CSvgNodeSymbol;

// One logic file: the project-file attribute it was listed under, its file name, whether it
// belongs to a task module, the task's name ("logic_svg" for a library) and its page.
struct LogicFileStruct {
  char16_t szAttributeName[64] = {};
  char16_t szFileName[2048] = {};
  bool bTask = false;
  char16_t szTaskName[2048] = u"logic_svg";
  CSvgHandler svgHandler;
};

class CDataLogicHandler : public CPageSymbolLibrary {
public:
  explicit CDataLogicHandler(CQMRProject *project);
  CDataLogicHandler(const CDataLogicHandler &) = delete;
  CDataLogicHandler &operator=(const CDataLogicHandler &) = delete;
  ~CDataLogicHandler() override;

  // As the HMI handler's.
  void SetClassPointers(CDataResourceHandler *resource, CDataGlobalHandler *global,
                        CDataHmiHandler *hmi);
  void SetFolder(const CString &folder) { m_files.SetFolder(folder); }

  // The file operations of the global handler; names compared ignoring letter case. Load-all
  // passes over task files, which their task loads. Load and create refuse a loaded name
  // (reported). With the task flag the file belongs to the task module whose folder its name
  // ("task\<task>\<title><ext>") gives: it is read from the project folder followed by the
  // name, and its page learns the task library name (its title; a title longer than 63
  // characters is refused and reported) and, when loaded, the task name.
  void AddLogicFile(const char16_t *attribute, const char16_t *fileName);
  bool LoadAllLogicFiles();
  CSvgHandler *LoadLogicFile(const char16_t *fileName, bool task);
  CSvgHandler *NewLogicFile(const char16_t *fileName, bool task);
  bool SaveAsLogicFile(const char16_t *newName, const char16_t *oldName);
  bool DeleteLogicFile(const char16_t *fileName);
  CSvgHandler *GetLogicClass(const char16_t *fileName);
  // Deletes every record with its document.
  void RemoveAllFiles() {
    m_files.RemoveIf([](const auto &) { return true; });
  }
  // Removes every file of that task (letter case ignored); true always.
  bool RemoveTask(const CString &taskName);

  // The first symbol with exactly that id in the defs of a logic file, in list order; a task
  // name that is not empty passes over the files of other tasks. Null when none holds it.
  CSvgNodeBase *FindSymbolNode(const CString &id, const CString &taskName);
  CSvgNodeBase *FindSymbolForPage(const CString &id, const CString &taskName) override {
    return FindSymbolNode(id, taskName);
  }
  // The symbol operations find the library ignoring letter case; none found shows a box and
  // gives null or false.
  const char16_t *LogicGetSymbolType(const char16_t *fileName, const CString &symbol);
  const CSvgHandler::SymbolList *GetLogicSymbolList(const char16_t *fileName);
  bool LogicCreateSymbolNode(const char16_t *fileName, const CString &symbol);
  bool LogicCreateSymbolLink(const char16_t *fileName, const CString &symbol);
  bool DeleteLogicSymbol(const char16_t *fileName, const CString &symbol);
  CSvgNodeSymbol *GetLibrarySymbol(const char16_t *fileName, const CString &symbol);

  const std::vector<std::unique_ptr<LogicFileStruct>> &GetFileList() const {
    return m_files.GetFileList();
  }

private:
  void Wire(LogicFileStruct &record, bool loaded) const;
  CSvgHandler *Library(const char16_t *fileName, const char16_t *missing, const CString &arg);
  // The task name and title of a task file's name; false, reported, when the title does not
  // fit the page's task library name.
  bool TaskParts(const char16_t *fileName, CString &taskName, CString &title);

  CDataResourceHandler *m_pResourceClass = nullptr;
  CDataGlobalHandler *m_pGlobalClass = nullptr;
  CDataHmiHandler *m_pHmiClass = nullptr;
  CFileRecordList<LogicFileStruct> m_files;
};
