// Master and slave devices of the database manager, and the device events of slave devices.
#include "sdk/db/DBManager.h"

#include "sdk/db/DBProjectServices.h"
#include "sdk/db/FlatJsonObject.h"

// Points each slave device at the shared event mutex, then files the tags under the device whose
// key equals their sysId; try_emplace keeps a link that already exists. The devices hold plain
// pointers while m_tags owns the tags, so a tag that is deleted must leave its device's map too.
void CDBManager::LinkTagsToDevices() {
  qm::ScopedLock lock(m_tagLock);
  for (auto &[key, device] : m_slaveDevices)
    device->pEventMutex = &m_deviceEventMutex;
  for (auto &[tagId, tag] : m_tags) {
    auto device = m_slaveDevices.find(tag->sysId);
    if (device != m_slaveDevices.end())
      device->second->variables.try_emplace(tag->variable, tag.get());
  }
}

// Returns a plain pointer into the map, or null for an unknown key. The lock ends with the call,
// so a caller that goes on using the pointer needs m_tagLock itself, or DeleteSlaveDevice on
// another thread may free the record.
SlaveDeviceStruct *CDBManager::FindSlaveDevice(const CString &key) {
  qm::ScopedLock lock(m_tagLock);
  auto device = m_slaveDevices.find(key);
  return device != m_slaveDevices.end() ? device->second.get() : nullptr;
}

bool CDBManager::AddMasterDevice(const CString &sysId, const CString &type, const CString &ip,
                                 const CString &port, const CString &description) {
  auto device = std::make_unique<MasterDeviceStruct>(sysId, type, ip, port, description);
  // The key comes from the built record, not from the argument, because the two can differ: " M1 "
  // is stored as "M1".
  const CString key = device->sysId;
  {
    qm::ScopedLock lock(m_tagLock);
    if (m_masterDevices.count(key) != 0) {
      CString message;
      message.Format(u"%s : Master device id already exist.", key.GetString());
      m_project.ReportMessage(message, CString());
      return false;
    }
  }
  try {
    // The row is written before the map changes, so a failed insert leaves the device out of
    // memory as well.
    qm::SqliteStatement insert =
        m_localDB.Prepare(u"INSERT INTO MASTER_DEVICE_LIST (SYSID, TYPE, IP, PORT, DESCRIPTION) "
                          u"VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, key);
    insert.Bind(2, CString(device->type));
    insert.Bind(3, CString(device->ip));
    insert.Bind(4, CString(device->port));
    insert.Bind(5, CString(device->description));
    insert.Execute();
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
    return false;
  }
  qm::ScopedLock lock(m_tagLock);
  m_masterDevices[key] = std::move(device);
  return true;
}

void CDBManager::DeleteMasterDevice(const CString &sysId) {
  {
    qm::ScopedLock lock(m_tagLock);
    if (m_masterDevices.erase(sysId) == 0) {
      CString message;
      message.Format(u"error : Device delete command incorrected. (%s)", sysId.GetString());
      m_project.ReportMessage(message, CString());
      return;
    }
  }
  try {
    qm::SqliteStatement remove =
        m_localDB.Prepare(u"DELETE FROM MASTER_DEVICE_LIST WHERE SYSID = ?1");
    remove.Bind(1, sysId);
    remove.Execute();
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
  }
}

int CDBManager::AddSlaveDevice(const CString &owner, const CString &name, const CString &key,
                               const CString &description) {
  // Held to the end, so that no other thread can add the same key between the check and the store.
  qm::ScopedLock lock(m_tagLock);
  if (m_slaveDevices.count(key) != 0) {
    CString message;
    message.Format(u"error : Slave device key aready exist. (%s)", key.GetString());
    m_project.ReportMessage(message, CString());
    return DB_EXIST_DEVICE_KEY;
  }
  const int result = m_connector.AddSlaveDevice(owner, name, key, description);
  if (result == DB_DONE) {
    auto device = std::make_unique<SlaveDeviceStruct>();
    device->key = key;
    device->name = name;
    device->owner = owner;
    device->description = description;
    device->pEventMutex = &m_deviceEventMutex;
    m_slaveDevices[key] = std::move(device);
  }
  return result;
}

// Works in stages: the checks against memory, the check of the stored row, the notice to the
// project, the stored row, the tags, and the record last. A refusal returns before the later
// stages, so a foreign owner or a duplicated row leaves tags and record in place.
int CDBManager::DeleteSlaveDevice(const CString &owner, const CString &key) {
  {
    qm::ScopedLock lock(m_tagLock);
    auto device = m_slaveDevices.find(key);
    if (device == m_slaveDevices.end())
      return DB_DEVICE_NOT_FOUND;
    if (device->second->owner != owner)
      return DB_WRONG_DEVICE_OWNER;
  }
  // The stored row decides too: the connector refuses an unknown, duplicated or foreign row.
  const int check = m_connector.CheckSlaveDevice(owner, key);
  if (check != DB_DONE)
    return check;
  // The pages let go of the device before its record goes; no lock is held meanwhile, and
  // history resets that the project asks for meanwhile still run.
  m_project.NotifyDeleteSlaveDevice(key, [this] { RunQueuedHistoryResets(); });
  const int result = m_connector.DeleteSlaveDevice(owner, key);
  if (result != DB_DONE)
    return result;
  // The tags go while their device record still exists, which pins may still name.
  if (m_connector.GetDatabaseKind() == CDBConnector::kSqlite) {
    std::vector<CString> variables;
    m_connector.GetDeviceVariables(key, variables);
    for (const CString &variable : variables)
      DeleteVariable(key, variable);
  }
  qm::ScopedLock lock(m_tagLock);
  m_slaveDevices.erase(key);
  return result;
}

// Looks the name up in the device's own map and writes element 0 of the tag found. The map holds
// bare variable names, such as a for the tag @K1.a.
int CDBManager::SetDeviceVariableValue(SlaveDeviceStruct *device, const CString &name,
                                       const CString &text) {
  qm::ScopedLock lock(m_tagLock);
  if (device == nullptr)
    return DB_DEVICE_NOT_FOUND;
  auto variable = device->variables.find(name);
  if (variable == device->variables.end()) {
    m_project.ReportMessage(u"error : CDBManager::Setvalue Could not find device variable",
                            CString());
    return DB_TAG_NOT_FOUND;
  }
  return SetTagElementValue(variable->second, text, 0);
}

// Applies a flat JSON object member by member while it is being read. The first member must be
// devicekey and picks the device; the later ones set its variables at once, so values set before
// an unknown name or a format error stay set. On success the reply carries the device's waiting
// events.
int CDBManager::SetDeviceEventValue(const CString &text, CString &reply) {
  CString errors;
  int result = DB_DONE;
  bool first = true;
  bool stopped = false;
  SlaveDeviceStruct *device = nullptr;
  CString key;
  // FindSlaveDevice and SetDeviceVariableValue take this lock again further down, so it has to be
  // re-entrant.
  qm::ScopedLock lock(m_tagLock);
  ReadFlatObject(
      text,
      [&](const CString &name, const CString &value) {
        if (first) {
          first = false;
          if (name != u"devicekey") {
            result = 6;
            stopped = true;
            return false;
          }
          key = value;
          device = FindSlaveDevice(value);
          if (device == nullptr) {
            CString message;
            message.Format(u"warning : Client device(%s) call SetDeviceEvent_Value function, "
                           u"Server side could not find device key.",
                           value.GetString());
            m_project.ReportMessage(message, CString());
            result = DB_DEVICE_NOT_FOUND;
            stopped = true;
            return false;
          }
          // The event mutex is taken inside m_tagLock; code that took the two in the opposite
          // order could deadlock. The contact time decides whether later events are kept for this
          // device.
          std::lock_guard events(m_deviceEventMutex);
          device->lastContact = DeviceClockSeconds();
          return true;
        }
        // Each member overwrites the result, so the last one decides: with a, zz, b and no
        // variable zz the call ends as DB_DONE, with a, zz as DB_TAG_NOT_FOUND.
        result = SetDeviceVariableValue(device, name, value);
        if (result == DB_TAG_NOT_FOUND)
          errors.AppendFormat(u"COULD NOT FIND DEVICE VARIABLE: %s, %s\n", key.GetString(),
                              name.GetString());
        return true;
      },
      [&] {
        errors.AppendFormat(u"WRONG JSON FORMAT: %s\n", text.GetString());
        result = 17;
      });
  // A wrong first member or an unknown device leaves the reply as the caller passed it.
  if (stopped)
    return result;
  if (result != DB_DONE) {
    reply = errors;
    return result;
  }
  reply = TakeDeviceEvents(device);
  return DB_DONE;
}
