#pragma once
// The project object: the message report, the project folder and the download cache that the
// library's lower layers reach through the active project.
#include "platform/String.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class CCacheDB;

class CQMRProject {
public:
  // A message as it was reported.
  struct Report {
    CString message;
    CString object;
  };

  // The most recent reports kept for reading back; older ones are dropped.
  static constexpr std::size_t kReportsKept = 10000;

  CQMRProject();
  CQMRProject(const CQMRProject &) = delete;
  CQMRProject &operator=(const CQMRProject &) = delete;
  ~CQMRProject();

  // Hands a message and the text naming the object concerned (an id, "#" and an id, or empty)
  // to the host. Safe on any thread.
  void ReportMessage(const CString &message, const CString &object);
  // The reports made so far, oldest first.
  std::vector<Report> GetReports() const;

  // The project folder, ending with a separator; empty while no project is loaded.
  CString GetProjectPath() const;
  // Sets the project folder; a separator is appended when the text does not end with one.
  void SetProjectPath(const CString &folder);

  // The project's download cache, closed until a project is loaded.
  CCacheDB &GetCacheDB() { return *m_cacheDB; }

  // Whether the project has unsaved changes; pages set it on every edit, from any thread.
  bool GetModifyProject() const { return m_bModify.load(); }
  void SetModifyProject(bool modify) { m_bModify.store(modify); }

  // Set while an autosave runs and while the project is restored from its autosave copies:
  // pages are then written to, and read preferably from, their file names followed by "~".
  bool GetAutoSave() const { return m_bAutoSave.load(); }
  void SetAutoSave(bool autosave) { m_bAutoSave.store(autosave); }

private:
  mutable std::mutex m_mutex;
  std::deque<Report> m_reports;
  CString m_projectPath;
  std::unique_ptr<CCacheDB> m_cacheDB;
  std::atomic<bool> m_bModify{false};
  std::atomic<bool> m_bAutoSave{false};
};

// The project the library works for; null when none. Set by whoever creates the project.
CQMRProject *GetActiveProject();
void SetActiveProject(CQMRProject *project);
