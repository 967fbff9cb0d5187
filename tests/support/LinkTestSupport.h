#pragma once
// Test helpers for the device link: a small tag table in a database manager of its own (no
// files, no worker) and the bytes of value packets.
#include "platform/Socket.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/net/LinkPacket.h"
#include "tests/support/DBTestSupport.h"

#include <chrono>

#include <memory>
#include <string>
#include <vector>

namespace qm::test {

class LinkTagTable {
public:
  LinkTagTable() : m_database(m_project, false) { m_project.m_projectName = u"P"; }

  // Adds the tag "@" sysId "." variable of the type with its value text.
  DBDataStruct &Add(const CString &sysId, const CString &variable, int type, const CString &value) {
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
             LinkInt32(e.nameLength == -2 ? std::int32_t(e.name.size()) : e.nameLength) + e.name +
             LinkInt32(e.type) +
             LinkInt32(e.valueSize == -2 ? std::int32_t(e.value.size()) : e.valueSize) + e.value;
  return bytes;
}

template <typename T> std::string LinkBits(T value) {
  return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

// A raw peer of the link server or a raw device for link clients: whole packets over a
// socket, every wait bounded only by a hang limit.
class LinkPeer {
public:
  static constexpr int kHangMs = 30000;

  LinkPeer() = default;
  explicit LinkPeer(Socket socket) : m_socket(std::move(socket)) {}
  bool Connect(const char *address, std::uint16_t port) {
    return m_socket.Connect(address, port, kHangMs).Ok();
  }
  bool SendBytes(const std::string &bytes) {
    return m_socket.SendAll(bytes.data(), bytes.size(), kHangMs).Ok();
  }
  bool Send(std::int32_t command, const std::string &payload) {
    return SendBytes(link::BuildPacket(command, payload.data(), payload.size()));
  }
  // The next packet; false when the connection ended (or the hang limit passed).
  bool Read(link::LinkPacket &packet) {
    return link::ReadPacket(
        [this](void *buffer, std::size_t size) -> std::size_t {
          const SocketResult got = m_socket.Receive(buffer, size, kHangMs);
          return got.Ok() ? got.bytes : 0;
        },
        packet);
  }
  std::string Payload(const link::LinkPacket &packet) {
    return std::string(packet.payload.begin(), packet.payload.begin() + packet.Size());
  }
  // Whether the other side closes the connection, reading what still arrives.
  bool ClosedByPeer() {
    char chunk[16384];
    for (;;) {
      const SocketResult got = m_socket.Receive(chunk, sizeof chunk, kHangMs);
      if (!got.Ok())
        return got.status == SocketStatus::Closed;
    }
  }
  Socket &Raw() { return m_socket; }

private:
  Socket m_socket;
};

} // namespace qm::test
