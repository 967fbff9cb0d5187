#pragma once
// Test helpers for the device link: a small tag table in a database manager of its own (no
// files, no worker) and the bytes of value packets.
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/net/LinkPacket.h"
#include "tests/support/DBTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace qm::test {

class LinkTagTable {
public:
  LinkTagTable() : m_database(m_project, false) { m_project.m_projectName = u"P"; }

  // Adds the tag "@" sysId "." variable of the type with its value text.
  DBDataStruct &Add(const CString &sysId, const CString &variable, int type,
                    const CString &value) {
    auto tag = std::make_unique<DBDataStruct>();
    tag->sysId = sysId;
    tag->variable = variable;
    tag->key = sysId + u"." + variable;
    tag->tagId = u"@" + tag->key;
    tag->type = type;
    tag->value = value;
    CreateVariable(tag.get());
    DBDataStruct &added = *tag;
    m_database.GetTagMap()[added.tagId] = std::move(tag);
    return added;
  }
  CDBManager &Database() { return m_database; }
  DBTestProject &Project() { return m_project; }

private:
  DBTestProject m_project;
  CDBManager m_database;
};

inline std::string LinkInt32(std::int32_t value) {
  unsigned char at[4];
  link::PutInt32(at, value);
  return std::string(reinterpret_cast<char *>(at), 4);
}

// One entry of a value packet as the wire has it; a length of -2 is the field's own size.
struct LinkEntry {
  std::int32_t index;
  std::string name;
  std::int32_t type;
  std::string value;
  std::int32_t nameLength = -2;
  std::int32_t valueSize = -2;
};

inline std::string LinkValuePayload(std::int32_t page, const std::vector<LinkEntry> &entries) {
  std::string bytes = LinkInt32(page);
  for (const LinkEntry &e : entries)
    bytes += LinkInt32(e.index) +
             LinkInt32(e.nameLength == -2 ? std::int32_t(e.name.size()) : e.nameLength) +
             e.name + LinkInt32(e.type) +
             LinkInt32(e.valueSize == -2 ? std::int32_t(e.value.size()) : e.valueSize) + e.value;
  return bytes;
}

template <typename T> std::string LinkBits(T value) {
  return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

} // namespace qm::test
