#pragma once
// The malfunction engine: the categories with their definitions and active sets, the Insert,
// Pause and Eject actions and the pass that applies the inserted malfunctions. One lock guards
// the maps for a whole pass and for every outside change; it is never held while a variable is
// looked up or a message box is shown.
#include "platform/String.h"
#include "sdk/quillmar/QmrTaskModule.h"
#include "tutorbay/EngineThread.h"
#include "tutorbay/Variables.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tutorbay {

struct MalfunctionRecord {
  MalfunctionRecord();
  // Back to the run fields of a new record.
  void ResetRun();

  CString category;
  CString name;
  int functionType = 0; // 0 analog, 1 digital
  CString description;
  CString variable;
  CString currentText;
  int delay = 0;    // seconds
  int duration = 0; // seconds
  double initial = 0;
  CString finalValue;
  int recoveryMode = 0; // 0 recover, 1 disable
  CString unit;
  double minimum = 0;
  double maximum = 0;
  CString trueText;
  CString falseText;
  bool firstPass = true;
  double step = 0;
  std::int64_t delayLeft = -1; // ms
  bool delayElapsed = false;
  std::int64_t rampLeft = -1; // ms
  VariableStruct variableRecord;
  bool hold = false;
  // The text a completed digital malfunction wrote, which its hold keeps writing.
  CString holdText;
  CString state;
};

struct MalfunctionCategory {
  CString name;
  CString description;
  std::map<CString, MalfunctionRecord, NameOrder> definitions;
  std::map<CString, MalfunctionRecord, NameOrder> active;
};

// "recover" or "disable", as shown and stored.
inline CString RecoveryModeText(int mode) {
  return mode == 1 ? CString(u"disable") : CString(u"recover");
}

using MalfunctionCategories = std::map<CString, MalfunctionCategory, NameOrder>;

class MalfunctionEngine {
public:
  MalfunctionEngine();

  // Reads the categories and definitions from the database, replacing those held. A database
  // failure is shown and leaves nothing loaded. Returns each category name once with its first
  // description, in the order the database gave them.
  std::vector<std::pair<CString, CString>> Load();

  // Category and definition changes of the windows; each reports whether the maps changed. A
  // name already present keeps its entry.
  bool AddCategory(const CString &name, const CString &description);
  bool SetCategoryDescription(const CString &name, const CString &description);
  // Removes the category with its definitions and active set: its malfunctions stop at once.
  void RemoveCategory(const CString &name);
  bool AddDefinition(const MalfunctionRecord &record);
  // Replaces the definition of the record's name as a whole; false when there is none.
  bool ReplaceDefinition(const MalfunctionRecord &record);
  void RemoveDefinition(const CString &category, const CString &name);
  // The definition without a message box when it is missing.
  std::optional<MalfunctionRecord> Definition(const CString &category, const CString &name) const;

  // The definition, or none after the message box naming the missing category or name.
  std::optional<MalfunctionRecord> FindMalfunctionDefinition(const CString &category,
                                                             const CString &name);
  // The definitions of the category; none when it does not exist.
  std::optional<std::map<CString, MalfunctionRecord, NameOrder>>
  FindCategory(const CString &category) const;
  void ActivateMalfunction(MalfunctionRecord record);
  void PauseMalfunction(const MalfunctionRecord &record);
  void EjectMalfunction(const MalfunctionRecord &record);
  // Looks the definition up and activates a copy; nothing when it is missing.
  void Insert(const CString &category, const CString &name);

  // One pass; false, nothing done, while the runtime does not run.
  bool RunPass();

  // Starts the engine thread with the period; false when one runs already.
  bool Start(std::uint32_t periodMs);
  // Ejects every malfunction without writing, then ends the thread.
  void Stop();
  bool IsRunning() const { return m_thread.IsRunning(); }

  MalfunctionCategories Categories() const;

private:
  void Process(MalfunctionCategory &category, MalfunctionRecord &entry, bool &remove,
               std::vector<CString> &errors);
  void Complete(MalfunctionCategory &category, MalfunctionRecord &entry, bool &remove);
  void ResolveFirstPasses();

  mutable std::mutex m_mutex;
  MalfunctionCategories m_categories;
  EngineThread m_thread;
};

} // namespace tutorbay
