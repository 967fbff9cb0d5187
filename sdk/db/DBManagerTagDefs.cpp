// Tag definitions: adding, deleting and modifying tags in the data table and in memory, and
// regenerating the tags of the project's pages.
#include "sdk/db/DBManager.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/db/DBProjectServices.h"

namespace {

// A variable text split into its base name, its dimension text and its element count (0 for
// a scalar).
struct VariableShape {
  // The name alone, without subscripts. Tag ids are built from it, so "speed[4]" on system P is
  // filed as "@P.speed".
  CString base;
  CString dimension;
  // For an array this is the number of elements over all dimensions: 4 for "[4]" and also 4 for
  // "[2][2]".
  int count = 0;
};

// Cuts the text at its first "[": "speed[4]" gives base "speed", dimension "[4]" and count 4. A
// bracket at position 0 leaves no name before it, so such a text is kept whole as a scalar's base.
VariableShape ShapeOf(const CString &variable) {
  const int bracket = variable.Find(u'[');
  if (bracket <= 0)
    return {variable, CString(), 0};
  const CString dimension = variable.Mid(bracket);
  return {variable.Left(bracket), dimension, CountArrayElements(dimension)};
}

// The byte range of the tag's current value block; empty without one.
TagMemoryRange CurrentBlock(const DBDataStruct &tag) {
  const int size = GetDataTypeSize(tag.type);
  if (tag.pValue == nullptr || size <= 0)
    return {};
  // Counts 0 and 1 both stand for one element, so a scalar int covers 4 bytes and an int array of
  // three covers 12. The product is taken in size_t.
  return {tag.pValue, static_cast<std::size_t>(size) * (tag.count < 2 ? 1 : tag.count)};
}

} // namespace

// Writes the table row and leaves the tags in memory as they are; AddVariable does both.
int CDBManager::AddTagRow(const CString &sysId, const CString &pageName, const CString &type,
                          const CString &variable, const CString &value, const CString &mode,
                          const CString &history, const CString &description) {
  return m_connector.AddTagRow(sysId, pageName, type, variable, value, mode, history, description);
}

int CDBManager::AddVariable(const CString &sysId, const CString &pageName, const CString &type,
                            const CString &variable, const CString &value, const CString &mode,
                            const CString &history, const CString &description) {
  // The row goes first, so a refusal by the connector, such as DB_EXIST_TAG, returns before memory
  // has changed.
  const int result =
      m_connector.AddTagRow(sysId, pageName, type, variable, value, mode, history, description);
  if (result != DB_DONE)
    return result;
  const VariableShape shape = ShapeOf(variable);
  auto tag = std::make_unique<DBDataStruct>();
  // Key and id leave the dimension out. Path lookups cut the subscripts off before they search, so
  // a key with "[4]" in it would not be found.
  tag->key = sysId + u"." + shape.base;
  tag->tagId = u"@" + tag->key;
  tag->variable = shape.base;
  tag->dimension = shape.dimension;
  tag->count = shape.count;
  tag->value = value;
  tag->sysId = sysId;
  tag->pageName = pageName;
  tag->history = history;
  tag->description = description;
  tag->type = TypeCodeFromName(type);
  // The row may have been refused recording (too many elements, a taken table name).
  if (history == u"true")
    tag->history = m_connector.GetStoredHistory(tag->tagId);
  // The value memory is made before the lock is taken; until the record enters the map, no other
  // thread can reach it.
  CreateVariable(tag.get());
  CreateOldVariable(tag.get());
  // A new scalar gets the row the worker's forced first pass gives the scalars it starts with.
  tag->historyDue = tag->count < 2;
  qm::ScopedLock lock(m_tagLock);
  // Reached when the table accepted the row although memory still holds the id. The new record is
  // dropped on return, and the one already in the map keeps its address and values.
  if (m_tags.count(tag->tagId) != 0) {
    CString message;
    message.Format(u"error : CDBManager::AddVariable Exist Object TagId : %s",
                   tag->tagId.GetString());
    m_project.ReportMessage(message, CString());
    return DB_SYSTEM_ERROR;
  }
  // The device list stores the raw pointer. Moving the unique_ptr into the map afterwards does not
  // move the record, so that pointer stays good.
  EnterDeviceVariable(tag.get());
  const CString tagId = tag->tagId;
  m_tags[tagId] = std::move(tag);
  NoteTagMapChange();
  return DB_DONE;
}

// Lists the tag under its base name on the device whose key is its sysId; a sysId that names no
// device is passed over. The list does not own the tag. A name already taken keeps its first entry
// and is reported. Both callers hold m_tagLock.
void CDBManager::EnterDeviceVariable(DBDataStruct *tag) {
  auto device = m_slaveDevices.find(tag->sysId);
  if (device == m_slaveDevices.end())
    return;
  if (!device->second->variables.try_emplace(tag->variable, tag).second) {
    CString message;
    message.Format(u"error : CDBManager::AddVariable Exist Slave Varialbe List : %s",
                   tag->variable.GetString());
    m_project.ReportMessage(message, CString());
  }
}

// Takes a name off a device's list. With a null tag the entry goes whichever tag it points to;
// with a tag it goes only if it points to that one, so another tag listed under the same name
// stays.
void CDBManager::RemoveDeviceVariable(const CString &sysId, const CString &variable,
                                      const DBDataStruct *tag) {
  auto device = m_slaveDevices.find(sysId);
  if (device == m_slaveDevices.end())
    return;
  auto entry = device->second->variables.find(variable);
  if (entry != device->second->variables.end() && (tag == nullptr || entry->second == tag))
    device->second->variables.erase(entry);
}

// Deletes the row, then the device's entry, then the record. The value block is noted under the
// lock, and the lock is released before ChangeTagMemory, whose callback takes it again to erase.
int CDBManager::DeleteVariable(const CString &sysId, const CString &variable) {
  const int result = m_connector.DeleteTagRow(sysId, variable);
  if (result != DB_DONE)
    return result;
  m_bTagsChanged.store(true);
  const CString base = ShapeOf(variable).base;
  const CString tagId = u"@" + sysId + u"." + base;
  TagMemoryRange block;
  {
    qm::ScopedLock lock(m_tagLock);
    // The device's raw pointer has to go before the record is freed, or it would dangle. This is
    // done even when the map turns out not to hold the tag.
    RemoveDeviceVariable(sysId, base, nullptr);
    auto tag = m_tags.find(tagId);
    if (tag == m_tags.end()) {
      CString message;
      message.Format(u"error : CDBManager::DeleteVariable Could not find Object TagId : %s",
                     variable.GetString());
      m_project.ReportMessage(message, CString());
      return DB_SYSTEM_ERROR;
    }
    block = CurrentBlock(*tag->second);
  }
  // The pages let go of the tag's memory before it is freed and bind again by name after.
  m_project.ChangeTagMemory(
      tagId, {block},
      [&] {
        qm::ScopedLock lock(m_tagLock);
        // Erased by id and not through the iterator found earlier, because the lock was released
        // in between and the map may have changed.
        m_tags.erase(tagId);
        NoteTagMapChange();
      },
      [this] { RunQueuedHistoryResets(); });
  return DB_DONE;
}

// Changes the row first, then the record in memory, which may get a new name, device, type or
// size. The record object itself is kept, so pointers to it survive a rename; its value memory
// survives only when type and element count stay the same.
int CDBManager::ModifyVariable(const CString &formerTagId, const CString &sysId,
                               const CString &pageName, const CString &type,
                               const CString &variable, const CString &value, const CString &mode,
                               const CString &history, const CString &description) {
  const int result = m_connector.ModifyTagRow(formerTagId, sysId, pageName, type, variable, value,
                                              mode, history, description);
  if (result != DB_DONE)
    return result;
  m_bTagsChanged.store(true);
  const int bracket = formerTagId.Find(u'[');
  // A former id may carry subscripts, while the map is keyed without them: "@P.x[0]" looks up
  // "@P.x".
  const CString oldId = bracket > 0 ? formerTagId.Left(bracket) : formerTagId;
  const VariableShape shape = ShapeOf(variable);
  const int newType = TypeCodeFromName(type);
  bool sameShape = false;
  TagMemoryRange block;
  {
    qm::ScopedLock lock(m_tagLock);
    DBDataStruct *tag = FindTag(oldId);
    if (tag == nullptr)
      return DB_DONE;
    // Compares element counts, not dimension texts, so going from "[4]" to "[2][2]" keeps the
    // block and changes just the way it is indexed.
    sameShape = newType == tag->type && shape.count == tag->count;
    block = CurrentBlock(*tag);
  }
  const CString newTagId = u"@" + sysId + u"." + shape.base;
  // Read back after the row was changed and under the new id, since the table may have refused
  // recording: an int "x[2000]" asked for with "true" comes back as "false".
  const CString storedHistory =
      history == u"true" ? m_connector.GetStoredHistory(newTagId) : history;
  // Everything the change makes of the record, with its memory kept or made anew.
  auto change = [&] {
    qm::ScopedLock lock(m_tagLock);
    auto entry = m_tags.find(oldId);
    if (entry == m_tags.end())
      return;
    // Ownership is taken out of the map so that the same object can go back in under its new id.
    std::unique_ptr<DBDataStruct> tag = std::move(entry->second);
    m_tags.erase(entry);
    const CString oldSysId = tag->sysId;
    const CString oldBase = tag->variable;
    const bool keepMemory = newType == tag->type && shape.count == tag->count;
    // Released while type and count still describe the old block; both are overwritten just below.
    if (!keepMemory)
      tag->ReleaseValueMemory();
    tag->variable = shape.base;
    tag->dimension = shape.dimension;
    tag->count = shape.count;
    tag->key = sysId + u"." + shape.base;
    tag->tagId = u"@" + tag->key;
    tag->value = value;
    tag->sysId = sysId;
    tag->pageName = pageName;
    tag->history = storedHistory;
    tag->description = description;
    tag->type = newType;
    if (keepMemory) {
      // The new value is written into the existing block, so addresses already handed out stay
      // valid.
      SetInitialValue(tag.get());
      SetInitialOldValue(tag.get());
    } else {
      CreateVariable(tag.get());
      CreateOldVariable(tag.get());
    }
    tag->historyDue = true;
    // With device and name unchanged, the device's entry already points to this record. Otherwise
    // it moves: "@K1.a" changed to "@K2.b" leaves K1's list and enters K2's as "b".
    if (oldSysId != sysId || oldBase != shape.base) {
      RemoveDeviceVariable(oldSysId, oldBase, tag.get());
      EnterDeviceVariable(tag.get());
    }
    const CString tagId = tag->tagId;
    m_tags[tagId] = std::move(tag);
    NoteTagMapChange();
  };
  // A kept block needs no letting go, so the change runs directly. A replaced one goes through the
  // project, with the old block's range.
  if (sameShape)
    change();
  else
    m_project.ChangeTagMemory(oldId, {block}, change, [this] { RunQueuedHistoryResets(); });
  return DB_DONE;
}

// Makes the whole tag map anew. The order matters: the old records are freed, the project
// generates its tags, the map is loaded where the database is SQLite, and device lists and page
// nodes are tied to the new records last.
void CDBManager::RegenerateTags() {
  // The pages let go of every tag's memory before the tags are made again.
  std::vector<TagMemoryRange> blocks;
  {
    qm::ScopedLock lock(m_tagLock);
    for (const auto &[tagId, tag] : m_tags)
      blocks.push_back(CurrentBlock(*tag));
  }
  m_project.ChangeTagMemory(
      CString(), blocks,
      [&] {
        qm::ScopedLock lock(m_tagLock);
        FreeTags();
        // With SQLite the project's rows are cleared before they are generated again, and the map
        // is then filled from the table. Other databases skip both steps.
        if (m_connector.GetDatabaseKind() == CDBConnector::kSqlite)
          m_connector.DeleteProjectTags(m_project.GetProjectName());
        m_project.GenerateDBTags();
        if (m_connector.GetDatabaseKind() == CDBConnector::kSqlite)
          m_connector.LoadDataTable(m_tags);
        NoteTagMapChange();
        LinkTagsToDevices();
        ConnectDBNodes(m_tags);
      },
      [this] { RunQueuedHistoryResets(); });
}
