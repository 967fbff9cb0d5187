/*
 * Opens, serves and closes one TCP connection to a device. Connect hands the socket to a
 * LinkConnection and gives it ReceivePacket for kind 1 or ReceiveRaw for any other kind to call as
 * data comes in. Packets go on to the owner as free data or to its database as values, while raw
 * bytes stay here under their own mutex. Without an owner, messages and free data are dropped.
 */
#include "sdk/net/QmrClient.h"

#include "sdk/core/TextConvert.h"
#include "sdk/net/LinkValues.h"
#include "sdk/net/QmrNetwork.h"

#include <cstring>

namespace {

CString Wide(const std::string &text) {
  return AnsiToWide(text.c_str());
}

} // namespace

// A connection that the other side ended is no longer open but still has threads to join, hence
// the second branch.
QmrClient::~QmrClient() {
  if (IsConnected())
    Disconnect();
  else if (m_connection != nullptr)
    m_connection->Join();
}

void QmrClient::Report(const CString &message) const {
  if (m_owner != nullptr)
    m_owner->Report(message);
}

void QmrClient::Connect(const char *address, const char *name, const char *port) {
  m_address = std::string(address != nullptr ? address : "").substr(0, qm::link::kMaxWord);
  m_name = std::string(name != nullptr ? name : "").substr(0, qm::link::kMaxWord);
  m_port = qm::link::LeadingInt(port != nullptr ? port : "");
  qm::Socket socket;
  CString message;
  // The range is checked before the cast, which would turn 65536 into port 0.
  if (m_port < 0 || m_port > 65535 ||
      !socket.Connect(m_address, static_cast<std::uint16_t>(m_port), kConnectLimitMs).Ok()) {
    message.Format(u"(%s-client) : Connection failed to server", Wide(m_name).GetString());
    Report(message);
    return;
  }
  message.Format(u"(%s-client) : Connect to server", Wide(m_name).GetString());
  Report(message);
  m_connection = std::make_unique<qm::link::LinkConnection>(
      std::move(socket), [this](const CString &text) { Report(text); });
  // The receive callback uses m_connection, so the pointer is set before the threads start.
  m_connection->StartThreads([this] { return m_kind == 1 ? ReceivePacket() : ReceiveRaw(); },
                             nullptr);
  m_connection->SendPacket(qm::link::kName, m_name.data(), m_name.size());
}

void QmrClient::Disconnect() {
  CString message;
  message.Format(u"[%s] Device Disconnected", Wide(m_name).GetString());
  Report(message);
  if (m_connection == nullptr)
    return;
  m_connection->Close();
  m_connection->Join();
  std::lock_guard lock(m_connection->SubscriptionLock());
  m_connection->Subscriptions().clear();
}

bool QmrClient::Subscribe(qm::link::LinkSubscription subscription, const std::string &text) {
  if (!IsConnected())
    return false;
  // The subscription is stored before its request goes out, so values that come back at once find
  // it.
  m_connection->AddSubscription(std::move(subscription));
  return m_connection->SendPacket(qm::link::kRequ, text.data(), text.size());
}

bool QmrClient::SendNetData(const void *data, int length) {
  // Null data passes only with length 0, which sends an empty packet.
  if (!IsConnected() || length < 0 || length > qm::link::kMaxPayload ||
      (data == nullptr && length > 0))
    return false;
  return m_connection->SendPacket(qm::link::kExtr, data, static_cast<std::size_t>(length));
}

std::string QmrClient::GetLastChunk() const {
  std::lock_guard lock(m_chunkMutex);
  return m_lastChunk;
}

bool QmrClient::ReceivePacket() {
  qm::link::LinkPacket packet;
  if (!m_connection->ReceivePacket(packet))
    return false;
  // An unmarked packet is skipped and receiving goes on; false would report a failed read.
  if (!packet.marked)
    return true;
  const unsigned char *payload = packet.payload.data();
  switch (packet.command) {
  case qm::link::kExtr:
    if (m_owner != nullptr)
      m_owner->DeliverNetData(Wide(m_name), payload, static_cast<int>(packet.Size()));
    break;
  case qm::link::kName:
    m_connection->TakeName(packet);
    break;
  case qm::link::kRequ: {
    std::lock_guard lock(m_connection->SubscriptionLock());
    const bool whole = qm::link::ApplyValueData(
        m_owner != nullptr ? m_owner->GetDBManager() : nullptr, m_connection->Subscriptions(),
        m_name, payload, packet.Size(), [this](const CString &message) { Report(message); });
    // Close only: Disconnect would also join, and this runs on one of the threads to be joined.
    if (!whole)
      m_connection->Close();
    break;
  }
  default:
    Report(u"[ERROR] : Client Requested Unknown Command.");
    break;
  }
  return true;
}

bool QmrClient::ReceiveRaw() {
  // The buffer holds one terminating zero after the largest read.
  char buffer[qm::link::kValuePacketSize + 1];
  std::size_t got = 0;
  // A read that fills the buffer is followed by another, which overwrites it; only the shorter
  // last one is kept.
  do {
    got = m_connection->ReceiveRaw(buffer, qm::link::kValuePacketSize);
    if (got == 0)
      return false;
    buffer[got] = '\0';
  } while (got == qm::link::kValuePacketSize);
  std::lock_guard lock(m_chunkMutex);
  m_lastChunk.assign(buffer, got);
  return true;
}
