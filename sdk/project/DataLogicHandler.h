#pragma once
// The project's logic symbol libraries and the logic pages of task modules: one page of kind 2
// per file, whose defs hold the symbols that logic uses and links are copied from.
#include "platform/String.h"
#include "sdk/svg/SvgHandler.h"

#include <memory>
#include <vector>

class CQMRProject;
class CSvgNodeBase;

// One logic file: the project-file attribute it was listed under, its file name, whether it
// belongs to a task module, the task's name ("logic_svg" for a library) and its page.
struct LogicFileStruct {
  char16_t szAttributeName[64] = {};
  char16_t szFileName[2048] = {};
  bool bTask = false;
  char16_t szTaskName[2048] = u"logic_svg";
  CSvgHandler svgHandler;
};

class CDataLogicHandler {
public:
  explicit CDataLogicHandler(CQMRProject *project);
  CDataLogicHandler(const CDataLogicHandler &) = delete;
  CDataLogicHandler &operator=(const CDataLogicHandler &) = delete;
  ~CDataLogicHandler();

  // Registers a listed library file without reading it, as the HMI libraries do.
  void AddLogicFile(const char16_t *attribute, const char16_t *fileName);
  // The page of the first record whose file name matches, letter case ignored; null when none.
  CSvgHandler *GetLogicClass(const char16_t *fileName);
  // The first symbol with exactly that id in the defs of a logic file, in list order; a task
  // name that is not empty passes over the files of other tasks. Null when none holds it.
  CSvgNodeBase *FindSymbolNode(const CString &id, const CString &taskName);
  const std::vector<std::unique_ptr<LogicFileStruct>> &GetFileList() const { return m_files; }

private:
  CQMRProject *m_pProject;
  std::vector<std::unique_ptr<LogicFileStruct>> m_files;
};
