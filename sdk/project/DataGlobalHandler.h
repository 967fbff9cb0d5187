#pragma once
// The project's global definition files: one page of kind 4 per file, whose root carries the
// project's global variables and whose defs carry its global struct types. Pages, scripts and
// the project find a name that is not their own here.
#include "platform/String.h"
#include "sdk/project/PageFileRecords.h"
#include "sdk/svg/SvgHandler.h"

#include <memory>
#include <vector>

class CQMRProject;
class CSvgNodeBase;
struct StructMemberDeclaration;

// One file of the global, HMI or resource handler: the project-file attribute it was listed
// under, its file name as listed and its page.
struct SvgFileStruct {
  char16_t szAttributeName[64] = {};
  char16_t szFileName[2048] = {};
  CSvgHandler svgHandler;
};

class CDataGlobalHandler : public CPageGlobalServices {
public:
  explicit CDataGlobalHandler(CQMRProject *project);
  CDataGlobalHandler(const CDataGlobalHandler &) = delete;
  CDataGlobalHandler &operator=(const CDataGlobalHandler &) = delete;
  ~CDataGlobalHandler() override;

  // The project folder that relative file names are read from and saved to.
  void SetFolder(const CString &folder) { m_files.SetFolder(folder); }

  // Registers a listed file without reading it (a name listed twice is kept twice); a name
  // too long for the record is refused and reported.
  void AddGlobalFile(const char16_t *attribute, const char16_t *fileName);
  // Loads every registered file; one that cannot be read leaves the project, told in a box and
  // a report. Always true.
  bool LoadAllGlobalFiles();
  // Loads one more file; null when it is loaded already (reported, letter case ignored) or
  // cannot be read.
  CSvgHandler *LoadGlobalFile(const char16_t *fileName);
  // An empty file in memory, appended even when the name is taken.
  CSvgHandler *NewGlobalFile(const char16_t *fileName);
  // The file of the old name (letter case ignored) takes the new name and is saved there.
  bool SaveAsGlobalFile(const char16_t *newName, const char16_t *oldName);
  // Removes the first file of that name (letter case ignored); the file on disk stays.
  bool DeleteGlobalFile(const char16_t *fileName);
  // The page of the first record whose file name matches, letter case ignored; null when none.
  CSvgHandler *GetGlobalClass(const char16_t *fileName);
  // Deletes every record with its document.
  void RemoveAllFiles() {
    m_files.RemoveIf([](const auto &) { return true; });
  }

  // The operations on the variables and structs of one file find it by its exact name;
  // none found gives null or false without a report.
  // The file's top-level pg-attribute nodes, in a list the page owns and refills every call.
  const std::vector<CSvgNodeBase *> *GetGlobalVariableList(const char16_t *fileName);
  bool AddGlobalVariable(const char16_t *fileName, const char16_t *type, const char16_t *name,
                         const char16_t *initial, const char16_t *description);
  bool ModifyGlobalVariable(const char16_t *fileName, const char16_t *oldName, const char16_t *type,
                            const char16_t *newName, const char16_t *description);
  bool ModifyGlobalStruct(const char16_t *fileName, const CString &oldName, const CString &newName,
                          const std::vector<StructMemberDeclaration *> &members);

  // The first variable node, in list order, that a global page maps under the base name of
  // path; null when no global file defines it.
  CSvgNodeBase *GetGlobalVariableNode(const char16_t *path) override;
  void ForEachGlobalPage(const std::function<bool(CSvgHandler &)> &visit) const override;
  // The records in list order; the handler owns them. Read under the project's page-handler
  // lock while other threads may change them.
  const std::vector<std::unique_ptr<SvgFileStruct>> &GetFileList() const {
    return m_files.GetFileList();
  }

private:
  CFileRecordList<SvgFileStruct> m_files;
};
