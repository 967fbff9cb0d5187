#pragma once
// What the list-based page-file handlers (global definitions, style resources, HMI and logic
// libraries) share: a list of records in list order, each owning one page document, with
// registration, load-all, load, create, save-as, remove and look-up by file name. The list
// changes and is walked under the project's page-handler lock, so that a file the host's
// thread creates does not race with the worker's walks.
#include "platform/Format.h"
#include "platform/String.h"
#include "platform/Sync.h"
#include "platform/Ui.h"
#include "sdk/core/FilePath.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/Notice.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/svg/SvgHandler.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class CQMRProject;

// The longest file name a record's field holds; longer names are refused, not cut.
inline constexpr int kMaxRecordFileName = 2047;

// The name with A to Z lowered, as file names are compared when letter case is ignored.
CString FileNameKey(const CString &name);
// Whether key is FileNameKey(name), without building it; a null name has the empty key.
bool IsFileNameKey(const CString &key, const char16_t *name);
// A name with a drive or a leading separator stands as it is; any other is relative to folder.
CString ResolveRecordPath(const CString &folder, const CString &name);
// False, with a report naming the file, when the name does not fit a record's field.
bool CheckRecordFileName(CQMRProject *project, const char16_t *name);
// The recursive lock that the project's page-file handlers share (the page handler's); a
// handler without a project uses its own.
qm::RecursiveLock *GetFileListLock(CQMRProject *project, qm::RecursiveLock &own);
// The project as its pages see it; null for none.
CPageProjectServices *ProjectServicesOf(CQMRProject *project);
// Reports through the project when there is one.
void ReportToProject(CQMRProject *project, const CString &message);

// How one kind of file is kept.
struct FileKindRules {
  ProjectFileKind kind;
  bool exactNames;               // save-as, remove and look-up compare letter case too
  bool initialise;               // loaded documents run their objects' start-up and load event
  const char16_t *openName;      // "global", "HMI", "Logic", "Resource" in the failure texts
  const char16_t *duplicateName; // "Global", "Hmi", "Logic", "Resource" in the refusal text
};

template <typename Record> class CFileRecordList {
public:
  using Records = std::vector<std::unique_ptr<Record>>;
  // Gives a record's document its class pointers before it is read (loaded true) or
  // created (false).
  using Wiring = std::function<void(Record &, bool loaded)>;

  CFileRecordList(CQMRProject *project, const FileKindRules &rules)
      : m_pProject(project), m_rules(rules), m_pLock(GetFileListLock(project, m_ownLock)) {}

  qm::RecursiveLock &GetLock() const { return *m_pLock; }
  CQMRProject *GetProject() const { return m_pProject; }
  CString GetFolder() const {
    qm::ScopedLock lock(*m_pLock);
    return m_folder;
  }
  void SetFolder(const CString &folder) {
    qm::ScopedLock lock(*m_pLock);
    m_folder = folder;
  }
  // The records in list order; read them under GetLock while other threads may change them.
  const Records &GetFileList() const { return m_files; }

  // Registers a listed file without reading it (a name listed twice is kept twice).
  void Add(const char16_t *attribute, const char16_t *fileName) {
    if (!CheckRecordFileName(m_pProject, fileName))
      return;
    auto record = MakeRecord(attribute, fileName);
    qm::ScopedLock lock(*m_pLock);
    m_files.push_back(std::move(record));
  }

  // Loads every registered file that skip passes over; a file that cannot be read is
  // dropped with a message box and a report naming its path.
  bool LoadAll(const Wiring &wire, const std::function<bool(const Record &)> &skip) {
    std::vector<CString> failed;
    {
      qm::ScopedLock lock(*m_pLock);
      for (auto it = m_files.begin(); it != m_files.end();) {
        Record &record = **it;
        wire(record, true);
        if (skip && skip(record)) {
          ++it;
          continue;
        }
        const CString path = ResolveRecordPath(m_folder, record.szFileName);
        if (record.svgHandler.LoadSvgFile(path, m_rules.kind)) {
          if (m_rules.initialise)
            record.svgHandler.InitSvgFile();
          ++it;
        } else {
          failed.push_back(path);
          it = m_files.erase(it);
        }
      }
    }
    // After the lock: a box may wait for the UI thread.
    for (const CString &path : failed) {
      CString box, report;
      box.Format(u"Could not open %s File(%s)", m_rules.openName, path.GetString());
      report.Format(u"error : Could not open %s File(%s), Removed from project file.",
                    m_rules.openName, path.GetString());
      ShowNotice(box);
      ReportToProject(m_pProject, report);
    }
    return true;
  }

  // Loads one more file; null when the name is loaded already (reported), too long
  // (reported) or unreadable.
  CSvgHandler *Load(const char16_t *fileName, const Wiring &wire,
                    const std::function<CString(Record &)> &path = nullptr) {
    if (!CheckRecordFileName(m_pProject, fileName) || RefuseDuplicate(fileName))
      return nullptr;
    auto record = MakeRecord(u"xlink:href", fileName);
    wire(*record, true);
    const CString resolved = path ? path(*record) : ResolveRecordPath(GetFolder(), fileName);
    if (!record->svgHandler.LoadSvgFile(resolved, m_rules.kind))
      return nullptr;
    if (m_rules.initialise)
      record->svgHandler.InitSvgFile();
    return Append(std::move(record));
  }

  // Creates an empty file in memory; refuses a loaded name only when refuseDuplicate.
  CSvgHandler *New(const char16_t *fileName, const Wiring &wire, bool refuseDuplicate) {
    if (!CheckRecordFileName(m_pProject, fileName) ||
        (refuseDuplicate && RefuseDuplicate(fileName)))
      return nullptr;
    auto record = MakeRecord(u"xlink:href", fileName);
    wire(*record, false);
    if (!record->svgHandler.NewSvgFile(fileName, m_rules.kind))
      return nullptr;
    return Append(std::move(record));
  }

  // The record of the old name takes the new name as given and its document is saved there.
  bool SaveAs(const char16_t *newName, const char16_t *oldName) {
    if (!CheckRecordFileName(m_pProject, newName))
      return false;
    qm::ScopedLock lock(*m_pLock);
    Record *record = Find(oldName, m_rules.exactNames);
    if (record == nullptr)
      return false;
    CopyFixedText(record->szFileName, newName);
    return record->svgHandler.SaveSvgFile(ResolveRecordPath(m_folder, newName));
  }

  // Removes the first record of that name with its document; the file on disk stays.
  bool Delete(const char16_t *fileName) {
    std::unique_ptr<Record> removed;
    qm::ScopedLock lock(*m_pLock);
    const auto found = FindIterator(fileName, m_rules.exactNames);
    if (found == m_files.end())
      return false;
    removed = std::move(*found);
    m_files.erase(found);
    return true;
  }

  // Removes every record that drop picks, with its document.
  void RemoveIf(const std::function<bool(const Record &)> &drop) {
    qm::ScopedLock lock(*m_pLock);
    std::erase_if(m_files, [&](const std::unique_ptr<Record> &record) { return drop(*record); });
  }

  // The document of the first record of that name; null when none.
  CSvgHandler *Get(const char16_t *fileName, bool exact) {
    qm::ScopedLock lock(*m_pLock);
    Record *record = Find(fileName, exact);
    return record != nullptr ? &record->svgHandler : nullptr;
  }
  CSvgHandler *Get(const char16_t *fileName) { return Get(fileName, m_rules.exactNames); }

  // Calls visit with each record in list order until it answers true; that record.
  Record *FindIf(const std::function<bool(Record &)> &visit) {
    qm::ScopedLock lock(*m_pLock);
    for (const auto &record : m_files)
      if (visit(*record))
        return record.get();
    return nullptr;
  }

private:
  std::unique_ptr<Record> MakeRecord(const char16_t *attribute, const char16_t *fileName) {
    auto record = std::make_unique<Record>();
    CopyFixedText(record->szAttributeName, attribute);
    CopyFixedText(record->szFileName, fileName);
    record->svgHandler.SetProjectClass(ProjectServicesOf(m_pProject));
    record->svgHandler.SetRelativeFileName(record->szFileName);
    return record;
  }

  CSvgHandler *Append(std::unique_ptr<Record> record) {
    qm::ScopedLock lock(*m_pLock);
    m_files.push_back(std::move(record));
    return &m_files.back()->svgHandler;
  }

  bool RefuseDuplicate(const char16_t *fileName) {
    if (Get(fileName, false) == nullptr)
      return false;
    CString message;
    message.Format(u"info - %s - %s file already exist. Do not load page.", fileName,
                   m_rules.duplicateName);
    ReportToProject(m_pProject, message);
    return true;
  }

  typename Records::iterator FindIterator(const char16_t *fileName, bool exact) {
    const CString wanted = exact ? CString(fileName) : FileNameKey(fileName);
    return std::find_if(m_files.begin(), m_files.end(), [&](const std::unique_ptr<Record> &r) {
      return wanted == (exact ? CString(r->szFileName) : FileNameKey(r->szFileName));
    });
  }
  Record *Find(const char16_t *fileName, bool exact) {
    const auto found = FindIterator(fileName, exact);
    return found != m_files.end() ? found->get() : nullptr;
  }

  CQMRProject *m_pProject;
  FileKindRules m_rules;
  qm::RecursiveLock m_ownLock;
  qm::RecursiveLock *m_pLock;
  CString m_folder;
  Records m_files;
};
