#pragma once
// The project's global definition files: one page of kind 4 per file, whose root carries the
// project's global variables and whose defs carry its global struct types. Pages, scripts and
// the project find a name that is not their own here.
#include "platform/String.h"
#include "sdk/svg/SvgHandler.h"

#include <memory>
#include <vector>

class CQMRProject;
class CSvgNodeBase;

// One global definition file: the project-file attribute it was listed under, its file name
// as listed and its page.
struct SvgFileStruct {
  char16_t szAttributeName[64] = {};
  char16_t szFileName[2048] = {};
  CSvgHandler svgHandler;
};

class CDataGlobalHandler {
public:
  explicit CDataGlobalHandler(CQMRProject *project);
  CDataGlobalHandler(const CDataGlobalHandler &) = delete;
  CDataGlobalHandler &operator=(const CDataGlobalHandler &) = delete;
  ~CDataGlobalHandler();

  // Registers a listed file without reading it: a record with a new page that knows the
  // project and its relative file name, appended to the list (a name listed twice is kept
  // twice). Texts longer than their fields are cut.
  void AddGlobalFile(const char16_t *attribute, const char16_t *fileName);
  // The page of the first record whose file name matches, letter case ignored; null when none.
  CSvgHandler *GetGlobalClass(const char16_t *fileName);
  // The first variable node, in list order, that a global page maps under the base name of
  // path; null when no global file defines it.
  CSvgNodeBase *GetGlobalVariableNode(const char16_t *path);
  // The records in list order; the handler owns them.
  const std::vector<std::unique_ptr<SvgFileStruct>> &GetFileList() const { return m_files; }

private:
  CQMRProject *m_pProject;
  std::vector<std::unique_ptr<SvgFileStruct>> m_files;
};
