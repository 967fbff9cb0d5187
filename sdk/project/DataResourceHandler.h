#pragma once
// The project's style resources: one page of kind 3 per file, holding named style classes that
// the pages and libraries of the project share. Documents reach them through their resource
// class pointer; the first resource in list order that defines a class answers for it.
#include "platform/String.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/PageFileRecords.h"

#include <memory>
#include <vector>

class CQMRProject;
class CSvgNodeResource;

class CDataResourceHandler : public CPageStyleClasses {
public:
  explicit CDataResourceHandler(CQMRProject *project);
  CDataResourceHandler(const CDataResourceHandler &) = delete;
  CDataResourceHandler &operator=(const CDataResourceHandler &) = delete;
  ~CDataResourceHandler() override;

  void SetFolder(const CString &folder) { m_files.SetFolder(folder); }

  // The file operations of the global handler, except that resources are never initialised
  // on load, and that save-as, remove and look-up compare names exactly (a load of another
  // spelling of a loaded name is still refused).
  void AddResourceFile(const char16_t *attribute, const char16_t *fileName);
  bool LoadAllResourceFiles();
  CSvgHandler *LoadResourceFile(const char16_t *fileName);
  CSvgHandler *NewResourceFile(const char16_t *fileName);
  bool SaveAsResourceFile(const char16_t *newName, const char16_t *oldName);
  bool DeleteResourceFile(const char16_t *fileName);
  CSvgHandler *GetResourceClass(const char16_t *fileName);
  // Deletes every record with its document.
  void RemoveAllFiles() {
    m_files.RemoveIf([](const auto &) { return true; });
  }

  // The style item of that "%s.%s" class name in the first resource that defines it.
  CSvgNodeResource *FindExternalClass(const CString &className) override;
  const std::vector<std::unique_ptr<SvgFileStruct>> &GetFileList() const {
    return m_files.GetFileList();
  }

private:
  CFileRecordList<SvgFileStruct> m_files;
};
