/*
 * Runs timed faults on instructor variables: a definition read from the database is copied into
 * its category's active set, and passes then drive the copy until it ends. Insert goes through
 * FindMalfunctionDefinition and ActivateMalfunction; RunPass resolves missing variables, then
 * hands the active entries to Process, which counts down the delay, ramps or sets the value and
 * calls Complete. The state text steers this: Process acts on "Insert", and on "Eject" when a hold
 * is set. A pass counts as one second of delay or ramp, whatever period the thread was started
 * with.
 */
#include "tutorbay/MalfunctionEngine.h"

#include "platform/Ui.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/ValueText.h"

#include <tuple>
#include <vector>

namespace tutorbay {

MalfunctionRecord::MalfunctionRecord() : variableRecord(EmptyVariable()) {}

// Leaves currentText, hold, holdText and state alone; Complete and Stop deal with those they need.
// The -1 values are placeholders: with firstPass set again, Process computes the countdowns from
// delay and duration before using them.
void MalfunctionRecord::ResetRun() {
  firstPass = true;
  step = 0;
  delayLeft = -1;
  delayElapsed = false;
  rampLeft = -1;
}

// The thread is the last member, so the mutex and the maps exist before it is built and outlive it
// on destruction.
MalfunctionEngine::MalfunctionEngine() : m_thread([this] { return RunPass(); }) {}

std::vector<std::pair<CString, CString>> MalfunctionEngine::Load() {
  // Rows are gathered in local maps, so other threads keep seeing the old categories until the
  // move at the end.
  MalfunctionCategories categories;
  std::vector<std::pair<CString, CString>> order;
  const bool loaded = WithInstructorDatabase([&] {
    const qm::SqliteTable rows = RunInstructorQuery(u"SELECT * FROM malfunction_category");
    for (int r = 0; r < rows.RowCount(); ++r) {
      MalfunctionCategory category;
      category.name = rows.GetText(r, u"name");
      category.description = rows.GetText(r, u"description");
      // The emplace succeeds for the first row of a name, so a repeated category adds nothing to
      // the order and keeps its first description.
      if (categories.emplace(category.name, category).second)
        order.emplace_back(category.name, category.description);
    }
    for (auto &[name, category] : categories) {
      const qm::SqliteTable definitions =
          RunInstructorQuery(u"SELECT * FROM malfunction_function_list WHERE category = ?", {name});
      for (int r = 0; r < definitions.RowCount(); ++r) {
        auto text = [&](const char16_t *column) { return definitions.GetText(r, column); };
        MalfunctionRecord record;
        record.category = text(u"category");
        record.name = text(u"name");
        record.description = text(u"description");
        record.variable = text(u"variable");
        // Any text other than "disable" counts as recover.
        record.recoveryMode = text(u"recover") == u"disable" ? 1 : 0;
        record.delay = ReadSeconds(text(u"delay"));
        const CString type = text(u"function_type");
        if (type == u"analog") {
          record.duration = ReadSeconds(text(u"duration"));
          record.initial = ReadNumber(text(u"initial"));
          record.finalValue = text(u"final");
        } else if (type == u"digital") {
          // Duration and initial keep their zero defaults here, because the digital branch of
          // Process uses neither.
          record.functionType = 1;
          record.finalValue = text(u"final");
        }
        record.unit = text(u"unit");
        record.minimum = ReadNumber(text(u"min_value"));
        record.maximum = ReadNumber(text(u"max_value"));
        record.trueText = text(u"show_true");
        record.falseText = text(u"show_false");
        record.state = u"Eject";
        // A second row with the same name in the category is dropped; the first one stays.
        category.definitions.emplace(record.name, record);
      }
    }
  });
  // A failure can come after some rows were read. Clearing both containers keeps a half-read set
  // from being installed; the move below then replaces the old categories with an empty map.
  if (!loaded) {
    categories.clear();
    order.clear();
  }
  // The look-ups wait for the project worker, so they run before the lock is taken.
  for (auto &[name, category] : categories)
    for (auto &[key, record] : category.definitions)
      record.variableRecord = ResolveVariable(record.variable);
  std::lock_guard lock(m_mutex);
  // The loaded categories have empty active sets, so this also ends whatever was running, without
  // a last write.
  m_categories = std::move(categories);
  return order;
}

bool MalfunctionEngine::AddCategory(const CString &name, const CString &description) {
  MalfunctionCategory category;
  category.name = name;
  category.description = description;
  std::lock_guard lock(m_mutex);
  return m_categories.emplace(name, std::move(category)).second;
}

bool MalfunctionEngine::SetCategoryDescription(const CString &name, const CString &description) {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(name);
  if (found == m_categories.end())
    return false;
  found->second.description = description;
  return true;
}

void MalfunctionEngine::RemoveCategory(const CString &name) {
  std::lock_guard lock(m_mutex);
  m_categories.erase(name);
}

bool MalfunctionEngine::AddDefinition(const MalfunctionRecord &record) {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(record.category);
  // False covers two cases: the category does not exist, or it already has a definition of that
  // name.
  return found != m_categories.end() &&
         found->second.definitions.emplace(record.name, record).second;
}

bool MalfunctionEngine::ReplaceDefinition(const MalfunctionRecord &record) {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(record.category);
  if (found == m_categories.end())
    return false;
  const auto definition = found->second.definitions.find(record.name);
  if (definition == found->second.definitions.end())
    return false;
  // A running malfunction works on its own copy, so the new values take effect at the next
  // activation.
  definition->second = record;
  return true;
}

void MalfunctionEngine::RemoveDefinition(const CString &category, const CString &name) {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(category);
  // The active copy is left running; Complete tolerates the missing definition.
  if (found != m_categories.end())
    found->second.definitions.erase(name);
}

std::optional<MalfunctionRecord> MalfunctionEngine::Definition(const CString &category,
                                                               const CString &name) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(category);
  if (found == m_categories.end())
    return std::nullopt;
  const auto definition = found->second.definitions.find(name);
  if (definition == found->second.definitions.end())
    return std::nullopt;
  return definition->second;
}

std::optional<MalfunctionRecord>
MalfunctionEngine::FindMalfunctionDefinition(const CString &category, const CString &name) {
  // The text is built under the lock but shown after the inner block has released it.
  CString missing;
  {
    std::lock_guard lock(m_mutex);
    const auto found = m_categories.find(category);
    if (found == m_categories.end()) {
      missing.Format(u"malfunction 카테고리 이름:'%s' 가 없습니다.", category);
    } else {
      const auto definition = found->second.definitions.find(name);
      if (definition != found->second.definitions.end())
        return definition->second;
      missing.Format(u"malfunction 이름:'%s' 가 없습니다.", name);
    }
  }
  qm::MessageBox(missing);
  return std::nullopt;
}

std::optional<std::map<CString, MalfunctionRecord, NameOrder>>
MalfunctionEngine::FindCategory(const CString &category) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(category);
  if (found == m_categories.end())
    return std::nullopt;
  return found->second.definitions;
}

// Does nothing for an unknown category or when the name is already active, so a second insertion
// neither restarts a ramp nor wakes a paused or holding entry.
void MalfunctionEngine::ActivateMalfunction(MalfunctionRecord record) {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(record.category);
  if (found == m_categories.end() || found->second.active.count(record.name))
    return;
  record.state = u"Insert";
  // Copied first, because the move in the next statement empties the record that owns the name.
  const CString name = record.name;
  found->second.active.emplace(name, std::move(record));
  const auto definition = found->second.definitions.find(name);
  if (definition != found->second.definitions.end())
    definition->second.state = u"Insert";
}

// Process has no branch for "Pause", so the entry stays in the active set with its countdowns and
// current text frozen.
void MalfunctionEngine::PauseMalfunction(const MalfunctionRecord &record) {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(record.category);
  if (found == m_categories.end())
    return;
  if (const auto entry = found->second.active.find(record.name);
      entry != found->second.active.end())
    entry->second.state = u"Pause";
  if (const auto definition = found->second.definitions.find(record.name);
      definition != found->second.definitions.end())
    definition->second.state = u"Pause";
}

// A recover entry, paused or running, is erased at once and writes nothing on its way out.
void MalfunctionEngine::EjectMalfunction(const MalfunctionRecord &record) {
  std::lock_guard lock(m_mutex);
  const auto found = m_categories.find(record.category);
  if (found == m_categories.end())
    return;
  MalfunctionCategory &category = found->second;
  if (const auto entry = category.active.find(record.name); entry != category.active.end()) {
    if (entry->second.recoveryMode == 1)
      entry->second.hold = true;
    else
      category.active.erase(entry);
  }
  if (const auto definition = category.definitions.find(record.name);
      definition != category.definitions.end())
    definition->second.state = u"Eject";
}

// The lock is released between look-up and activation. The category may vanish in that gap, which
// is why ActivateMalfunction searches for it again.
void MalfunctionEngine::Insert(const CString &category, const CString &name) {
  if (std::optional<MalfunctionRecord> definition = FindMalfunctionDefinition(category, name))
    ActivateMalfunction(std::move(*definition));
}

// Works in three steps: collect the unresolved entries under the lock, look their variables up
// without it, then store the results under it. Keys are copied instead of iterators, since entries
// can be erased while the lock is free.
void MalfunctionEngine::ResolveFirstPasses() {
  std::vector<std::tuple<CString, CString, CString>> pending;
  {
    std::lock_guard lock(m_mutex);
    for (const auto &[categoryName, category] : m_categories)
      for (const auto &[name, entry] : category.active)
        if (entry.state == u"Insert" && entry.firstPass && !entry.variableRecord.pValue)
          pending.emplace_back(categoryName, name, entry.variable);
  }
  if (pending.empty())
    return;
  std::vector<VariableStruct> resolved;
  for (const auto &item : pending)
    resolved.push_back(ResolveVariable(std::get<2>(item)));
  std::lock_guard lock(m_mutex);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const auto category = m_categories.find(std::get<0>(pending[i]));
    if (category == m_categories.end())
      continue;
    const auto entry = category->second.active.find(std::get<1>(pending[i]));
    // Both checks are needed: the entry may be gone by now, or may have been inserted anew with a
    // variable already resolved.
    if (entry != category->second.active.end() && !entry->second.variableRecord.pValue)
      entry->second.variableRecord = resolved[i];
  }
}

bool MalfunctionEngine::RunPass() {
  // Tested before anything else, so no countdown moves while the runtime is off.
  if (!RuntimeRunning())
    return false;
  ResolveFirstPasses();
  std::vector<CString> errors;
  {
    std::lock_guard lock(m_mutex);
    for (auto &[categoryName, category] : m_categories) {
      // Process reports removal through the flag and leaves the erasing to this loop, which takes
      // the next iterator from erase and so stays valid.
      for (auto entry = category.active.begin(); entry != category.active.end();) {
        bool remove = false;
        Process(category, entry->second, remove, errors);
        entry = remove ? category.active.erase(entry) : std::next(entry);
      }
    }
  }
  for (const CString &error : errors)
    qm::MessageBox(error);
  return true;
}

namespace {

// Maps the display texts to the words written to the variable: with trueText "ON", a final value
// of "ON" gives "true". The true text wins if both are equal, and a value matching neither gives
// an empty text.
CString DigitalText(const MalfunctionRecord &entry) {
  if (entry.finalValue == entry.trueText)
    return u"true";
  if (entry.finalValue == entry.falseText)
    return u"false";
  return CString();
}

} // namespace

// Advances one entry by one pass. An analog ramp from 0 to 4 with delay 1 and duration 2 waits on
// pass 1, writes 0 on pass 2, 2 on pass 3, and 4 on pass 4, where it completes.
void MalfunctionEngine::Process(MalfunctionCategory &category, MalfunctionRecord &entry,
                                bool &remove, std::vector<CString> &errors) {
  // A failed write is noted but does not stop the run; the countdowns go on as if it had
  // succeeded.
  auto write = [&](const CString &text) {
    const CString error = WriteVariable(entry.variableRecord, text);
    if (!error.IsEmpty())
      errors.push_back(error);
  };
  if (entry.state == u"Insert" && entry.functionType == 0) {
    if (entry.firstPass) {
      // Widened before multiplying: 2147484 seconds are 2147484000 ms, more than a 32-bit int
      // holds.
      entry.delayLeft = std::int64_t{entry.delay} * 1000;
      entry.rampLeft = std::int64_t{entry.duration} * 1000;
      const double difference = ReadNumber(entry.finalValue) - entry.initial;
      // The change per pass. With duration 0 the whole difference is taken in one step, which also
      // avoids dividing by zero.
      entry.step = entry.duration > 0 ? difference / entry.duration : difference;
      entry.firstPass = false;
    }
    if (!entry.delayElapsed) {
      // Tested before the subtraction, so a delay of n seconds writes the initial value on pass n
      // + 1. The return below keeps the first step for the following pass.
      if (entry.delayLeft <= 0) {
        entry.delayElapsed = true;
        entry.currentText = FormatNumber("%g", entry.initial);
        write(entry.currentText);
      }
      entry.delayLeft -= 1000;
      return;
    }
    // The running value lives as text with six significant digits, so rounding adds up: 0 to 1
    // over 3 seconds gives 0.333333, 0.666666, 0.999999.
    entry.currentText = FormatNumber("%g", ReadNumber(entry.currentText) + entry.step);
    write(entry.currentText);
    entry.rampLeft -= 1000;
    if (entry.rampLeft <= 0) {
      // Writes the final value itself, so the rounding of the steps does not remain in the
      // variable.
      entry.currentText = FormatNumber("%g", ReadNumber(entry.finalValue));
      write(entry.currentText);
      Complete(category, entry, remove);
    }
  } else if (entry.state == u"Insert" && entry.functionType == 1) {
    if (entry.firstPass) {
      entry.delayLeft = std::int64_t{entry.delay} * 1000;
      entry.firstPass = false;
    }
    if (!entry.delayElapsed) {
      // Unlike the analog branch, the pass that ends the delay goes on to write: delay 2 writes on
      // pass 3.
      if (entry.delayLeft <= 0)
        entry.delayElapsed = true;
      entry.delayLeft -= 1000;
    }
    if (!entry.delayElapsed)
      return;
    entry.currentText = entry.finalValue;
    // Kept apart from currentText, which Complete empties, so that a hold can repeat exactly what
    // was written.
    entry.holdText = entry.variableRecord.type == 3 ? DigitalText(entry) : entry.finalValue;
    write(entry.holdText);
    Complete(category, entry, remove);
  } else if (entry.state == u"Eject" && entry.recoveryMode == 1 && entry.hold) {
    // Reached on the passes after a disable malfunction has completed: the end value is written
    // again, overriding changes made elsewhere in between.
    if (entry.functionType == 0)
      write(FormatNumber("%f", ReadNumber(entry.finalValue)));
    else if (entry.functionType == 1)
      write(entry.holdText);
  }
}

// Ends a run. The definition shows "Eject" in either mode, but the active entry differs: recover
// asks RunPass to erase it, while disable keeps it with hold set, the combination Process looks
// for to go on writing.
void MalfunctionEngine::Complete(MalfunctionCategory &category, MalfunctionRecord &entry,
                                 bool &remove) {
  if (const auto definition = category.definitions.find(entry.name);
      definition != category.definitions.end())
    definition->second.state = u"Eject";
  entry.state = u"Eject";
  entry.currentText.Empty();
  entry.ResetRun();
  if (entry.recoveryMode == 1)
    entry.hold = true;
  else
    remove = true;
}

bool MalfunctionEngine::Start(std::uint32_t periodMs) {
  return m_thread.Start(periodMs);
}

void MalfunctionEngine::Stop() {
  {
    // The lock covers this block alone. A pass under way needs it to finish, so ending the thread
    // while holding it could block both sides. Clearing the active sets first leaves a late pass
    // nothing to write.
    std::lock_guard lock(m_mutex);
    for (auto &[name, category] : m_categories) {
      for (auto &[key, definition] : category.definitions) {
        definition.state = u"Eject";
        definition.currentText.Empty();
        definition.ResetRun();
      }
      category.active.clear();
    }
  }
  m_thread.Stop();
}

MalfunctionCategories MalfunctionEngine::Categories() const {
  std::lock_guard lock(m_mutex);
  // A full copy, so callers can read it without the lock, and changes to it do not reach the
  // engine.
  return m_categories;
}

} // namespace tutorbay
