#pragma once
// The project's struct registry: every structure type of the project, kept per declaring file
// (a task header's or a page's key, lower case). Within one file a name occurs once; the same
// name may be declared by several files. Files and the structs of a file are visited in the
// order they were first registered. Every operation holds the registry's lock; a caller that
// walks a returned list or keeps a returned pointer holds GetLock() until it is done.
#include "platform/String.h"
#include "platform/Sync.h"
#include "sdk/core/StructItem.h"

#include <memory>
#include <utility>
#include <vector>

class CPageProjectServices;

class CStructRegistry {
public:
  // A registered header: its file name and its folder (without the trailing backslash).
  using HeaderFile = std::pair<CString, CString>;

  // project receives the registry's messages; it may be null.
  explicit CStructRegistry(CPageProjectServices *project);
  CStructRegistry(const CStructRegistry &) = delete;
  CStructRegistry &operator=(const CStructRegistry &) = delete;
  ~CStructRegistry();

  // Registers a copy of item under its lower-cased file key. False, with a report and nothing
  // changed, when that key already holds a struct of the same name.
  bool AddStruct(StructItem item);
  // Removes the first struct of that name (under file only, when file is not empty) and
  // clears the nested type of every member that names it (each referencing struct is
  // reported). False, with a report, when none exists. The removed type stays in memory until
  // RemoveAll: values laid out by it (pins, links, page variables) still walk it when they are
  // freed.
  bool RemoveStruct(const CString &name, const CString &file = CString());
  // The first struct of that name (exact case) under a non-empty key, or null.
  StructItem *FindStructItem(const CString &name);
  // The struct of that name under the key (any case), or null.
  StructItem *GetStructItemByFile(const CString &file, const CString &name);
  // The named structs of the key (any case); the list is the registry's own and stays valid
  // until the next call.
  const std::vector<StructItem *> &GetStructListByFile(const CString &file);
  // The keys whose folder (the part before the last backslash) equals path (any case), as
  // {file name, folder}; valid until the next call.
  const std::vector<HeaderFile> &GetHeaderFileListByPath(const CString &path);
  // Bytes of one element of a type name: the data-type table, else the size of the first
  // registered struct of that name; 0 for anything else.
  int GetTypeSize(const CString &typeName);
  // Size of the first registered struct of that name (as FindStructItem), 0 when none.
  int GetStructSize(const CString &name);
  // Deletes every registered and every removed struct and empties the result lists; no value
  // laid out by one of them may outlive this.
  void RemoveAll();

  qm::RecursiveLock &GetLock() { return m_lock; }

private:
  struct FileEntry {
    CString key;
    std::vector<std::unique_ptr<StructItem>> structs;
  };

  FileEntry *FindFile(const CString &lowerKey);
  void Report(const CString &message);

  CPageProjectServices *m_pProject;
  qm::RecursiveLock m_lock;
  std::vector<FileEntry> m_files;
  std::vector<std::unique_ptr<StructItem>> m_removed;
  std::vector<StructItem *> m_structList;
  std::vector<HeaderFile> m_headerFileList;
};
