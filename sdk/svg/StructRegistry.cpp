/*
 * Keeps the project's struct types grouped by lower-cased file key and answers lookups by name,
 * file and folder. AddStruct fills the groups, and RemoveStruct moves a type from its group to
 * m_removed and unlinks the members that name it. The public operations that touch this state take
 * the same recursive lock, which lets one call another. The two list queries refill member vectors
 * and return references to them, so a second call changes what the first one returned.
 */
#include "sdk/svg/StructRegistry.h"

#include "sdk/core/DataType.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"

#include <algorithm>

namespace {

CString Lower(const CString &text) {
  CString lower = text;
  lower.MakeLower();
  return lower;
}

} // namespace

CStructRegistry::CStructRegistry(CPageProjectServices *project) : m_pProject(project) {}

CStructRegistry::~CStructRegistry() {
  RemoveAll();
}

// The key is lowered before the lookup and stored in the item as well, so item.file and the
// group's key agree.
bool CStructRegistry::AddStruct(StructItem item) {
  qm::ScopedLock lock(m_lock);
  item.file.MakeLower();
  FileEntry *entry = FindFile(item.file);
  if (entry) {
    for (const auto &existing : entry->structs) {
      if (existing->name == item.name) {
        CString message;
        message.Format(u"error : The same structure name exists.(%s)", item.name);
        Report(message);
        return false;
      }
    }
  } else {
    m_files.push_back(FileEntry{item.file, {}});
    // Taken after the push, which may have moved the earlier entries.
    entry = &m_files.back();
  }
  // Each struct has its own allocation, so pointers handed out earlier stay valid while the
  // vectors grow.
  entry->structs.push_back(std::make_unique<StructItem>(std::move(item)));
  return true;
}

bool CStructRegistry::RemoveStruct(const CString &name, const CString &file) {
  qm::ScopedLock lock(m_lock);
  CString fileKey = file;
  fileKey.MakeLower();
  bool removed = false;
  for (FileEntry &entry : m_files) {
    if (entry.key.IsEmpty() || (!fileKey.IsEmpty() && entry.key != fileKey))
      continue;
    const auto found = std::find_if(entry.structs.begin(), entry.structs.end(),
                                    [&name](const auto &item) { return item->name == name; });
    if (found != entry.structs.end()) {
      // Only the ownership moves. The struct keeps its address, so name still reads correctly
      // below even if it refers to the removed struct's own name.
      m_removed.push_back(std::move(*found));
      entry.structs.erase(found);
      removed = true;
      break;
    }
  }
  if (!removed) {
    CString message;
    message.Format(u"error : The name of the structure you want to remove was not found..(%s)",
                   name);
    Report(message);
    return false;
  }
  // Members are matched by type name in all groups, those under an empty key included. Only the
  // link is cleared; the type name and the sizes stay. A struct with two such members is reported
  // twice.
  for (FileEntry &entry : m_files) {
    for (const auto &item : entry.structs) {
      for (StructMemberItem &member : item->members) {
        if (member.typeName != name)
          continue;
        CString message;
        message.Format(u"warning : There is a structure that references the removed "
                       u"structure.(%s)",
                       item->name);
        Report(message);
        member.nestedType = nullptr;
      }
    }
  }
  return true;
}

StructItem *CStructRegistry::FindStructItem(const CString &name) {
  qm::ScopedLock lock(m_lock);
  for (const FileEntry &entry : m_files) {
    if (entry.key.IsEmpty())
      continue;
    for (const auto &item : entry.structs)
      if (item->name == name)
        return item.get();
  }
  return nullptr;
}

StructItem *CStructRegistry::GetStructItemByFile(const CString &file, const CString &name) {
  qm::ScopedLock lock(m_lock);
  const FileEntry *entry = FindFile(Lower(file));
  if (!entry)
    return nullptr;
  for (const auto &item : entry->structs)
    if (item->name == name)
      return item.get();
  return nullptr;
}

const std::vector<StructItem *> &CStructRegistry::GetStructListByFile(const CString &file) {
  qm::ScopedLock lock(m_lock);
  m_structList.clear();
  if (const FileEntry *entry = FindFile(Lower(file))) {
    for (const auto &item : entry->structs)
      if (!item->name.IsEmpty())
        m_structList.push_back(item.get());
  }
  return m_structList;
}

const std::vector<CStructRegistry::HeaderFile> &
CStructRegistry::GetHeaderFileListByPath(const CString &path) {
  qm::ScopedLock lock(m_lock);
  const CString folder = Lower(path);
  m_headerFileList.clear();
  for (const FileEntry &entry : m_files) {
    // For "task\pump\pump.h" the cut is 9, giving the folder "task\pump" and the file "pump.h".
    // Keys without a backslash have no folder and are left out.
    const int cut = entry.key.ReverseFind(u'\\');
    if (cut < 0)
      continue;
    if (entry.key.Left(cut) == folder)
      m_headerFileList.emplace_back(entry.key.Mid(cut + 1), entry.key.Left(cut));
  }
  return m_headerFileList;
}

// The table comes first, so a struct cannot replace the size of a built-in type name.
int CStructRegistry::GetTypeSize(const CString &typeName) {
  if (IsDataTypeName(typeName))
    return GetDataTypeSize(DataTypeNameToCode(typeName));
  return GetStructSize(typeName);
}

int CStructRegistry::GetStructSize(const CString &name) {
  // Held across the lookup and the read, so the struct cannot be deleted between them.
  qm::ScopedLock lock(m_lock);
  const StructItem *item = FindStructItem(name);
  return item ? item->size : 0;
}

void CStructRegistry::RemoveAll() {
  qm::ScopedLock lock(m_lock);
  m_structList.clear();
  m_headerFileList.clear();
  m_files.clear();
  m_removed.clear();
}

// Callers hold the lock and pass a lower-cased key. The pointer is good until m_files changes.
CStructRegistry::FileEntry *CStructRegistry::FindFile(const CString &lowerKey) {
  for (FileEntry &entry : m_files)
    if (entry.key == lowerKey)
      return &entry;
  return nullptr;
}

void CStructRegistry::Report(const CString &message) {
  if (m_pProject)
    ReportTo(m_pProject, message, CString());
}
