/*
 * Runs the server side of the link. One accept thread takes connections, filters them by peer
 * address and count, and gives each a receive callback and a push callback. The receive callback
 * handles one packet at a time and passes it to the owner, the name or a new subscription. The
 * client mutex guards the live list, the finished list and the stopping flag. A connection that
 * ends by itself moves to the finished list and is freed from another thread, while a stop takes
 * the live list out and joins each connection itself.
 */
#include "sdk/net/QmrConnect.h"

#include "platform/StringNumber.h"
#include "sdk/core/TextConvert.h"
#include "sdk/db/DBManager.h"
#include "sdk/net/LinkValues.h"
#include "sdk/net/QmrNetwork.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace {

CString Wide(const std::string &text) {
  return AnsiToWide(text.c_str());
}

// The canonical text of a numeric address; empty when the text is none.
std::string CanonicalAddress(const std::string &text) {
  unsigned char bytes[16];
  char out[INET6_ADDRSTRLEN] = {};
  // Converting to bytes and back makes different spellings equal: 0:0:0:0:0:0:0:1 and ::1 both
  // give ::1. A host name such as localhost parses in neither family.
  for (const int family : {AF_INET, AF_INET6})
    if (inet_pton(family, text.c_str(), bytes) == 1 &&
        inet_ntop(family, bytes, out, sizeof out) != nullptr)
      return out;
  return {};
}

std::vector<std::string> ParsePeers(const std::string &list) {
  std::vector<std::string> peers;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find_first_of(", \t", start);
    const std::string item = list.substr(start, end == std::string::npos ? end : end - start);
    // An entry that is no numeric address can match no peer.
    peers.push_back(item.empty() ? item : CanonicalAddress(item));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  peers.erase(std::remove(peers.begin(), peers.end(), std::string()), peers.end());
  return peers;
}

} // namespace

QmrConnect::~QmrConnect() {
  StopServer();
}

void QmrConnect::Report(const CString &message) const {
  if (m_owner != nullptr)
    m_owner->Report(message);
}

void QmrConnect::Start(const char *name, const char *address, const char *port,
                       const std::string &allowedPeers) {
  if (IsStarted())
    return;
  m_name = AnsiToWide(name);
  std::string host = address != nullptr ? address : "";
  if (host.empty())
    host = "127.0.0.1";
  // The range is checked before the cast, which would otherwise turn 70000 into port 4464.
  const std::int32_t number = qm::link::LeadingInt(port != nullptr ? port : "");
  if (number < 0 || number > 65535 ||
      !m_listener.Listen(host, static_cast<std::uint16_t>(number), 5).Ok()) {
    m_listener.Close();
    Report(u"bind failed with error");
    return;
  }
  // Set before the accept thread starts, because that thread reads the list without a lock.
  m_allowedPeers = ParsePeers(allowedPeers);
  // Port 0 lets the system choose, so the real number is read back from the socket.
  m_port.store(m_listener.LocalPort());
  // Must be true before the thread exists, or its loop could end at once.
  m_running.store(true);
  m_started.store(true);
  m_acceptThread = std::thread([this] { AcceptThread(); });
  CString message;
  message.Format(u"Server Start(QMRLINK) : %s", m_name.GetString());
  Report(message);
}

bool QmrConnect::Admits(const std::string &peer) const {
  if (m_allowedPeers.empty())
    return true;
  const std::string canonical = CanonicalAddress(peer);
  return std::find(m_allowedPeers.begin(), m_allowedPeers.end(), canonical) != m_allowedPeers.end();
}

void QmrConnect::AcceptThread() {
  while (m_running.load()) {
    qm::Socket socket;
    const qm::SocketResult accepted = m_listener.Accept(socket, -1);
    if (!accepted.Ok()) {
      // StopServer clears m_running before it shuts the listener down, so a failure seen with the
      // flag cleared is the stop and not an error to report.
      if (!m_running.load())
        break;
      CString message;
      message.Format(u"[Error]:Accept Error Number : (%d)", accepted.systemError);
      Report(message);
      continue;
    }
    ReapFinished();
    const std::string peer = socket.PeerAddress();
    bool admitted = Admits(peer);
    if (admitted) {
      // Only this thread adds to the list, so the count can only fall between this check and the
      // insertion below. With 63 listed a peer still gets in, with 64 it is refused.
      std::lock_guard lock(m_clientsMutex);
      admitted = m_clients.size() < kConnectionLimit;
    }
    if (!admitted) {
      CString message;
      message.Format(u"warning : QMRLINK peer (%s) refused.", Wide(peer).GetString());
      Report(message);
      socket.Shutdown();
      continue;
    }
    CString message;
    message.Format(u"###New Socket Connected : (%d)", socket.Handle());
    Report(message);
    auto connection = std::make_unique<Connection>(std::move(socket),
                                                   [this](const CString &text) { Report(text); });
    // The pointer stays valid when the unique_ptr moves into the list, as the object itself does
    // not move.
    Connection *record = connection.get();
    // There is nothing to push yet; Subscribe sets the real pause and wakes the connection.
    record->SetPause(std::chrono::milliseconds(-1));
    {
      // Listed before its threads start, so that RemoveClient finds it even when the peer leaves
      // at once.
      std::lock_guard lock(m_clientsMutex);
      m_clients.push_back(std::move(connection));
    }
    record->StartThreads(
        [this, record] {
          if (ReceivePacket(*record))
            return true;
          RemoveClient(record);
          return false;
        },
        [this, record] { PushSubscriptions(*record); });
  }
}

bool QmrConnect::ReceivePacket(Connection &connection) {
  qm::link::LinkPacket packet;
  if (!connection.ReceivePacket(packet))
    return false;
  // An unmarked packet is dropped without a report and the connection goes on.
  if (!packet.marked)
    return true;
  const unsigned char *payload = packet.payload.data();
  switch (packet.command) {
  case qm::link::kExtr:
    if (m_owner != nullptr)
      m_owner->DeliverNetData(Wide(connection.GetName()), payload, static_cast<int>(packet.Size()));
    break;
  case qm::link::kName:
    connection.TakeName(packet);
    break;
  case qm::link::kRequ:
    Subscribe(connection, payload, packet.Size());
    break;
  default:
    Report(u"[ERROR] : Client Requested Unknown Command.");
    break;
  }
  return true;
}

void QmrConnect::Subscribe(Connection &connection, const unsigned char *text, std::size_t size) {
  // Checked before the request is added: kMaxSubscriptions requests are accepted and the next one
  // closes the connection.
  if (connection.SubscriptionCount() >= qm::link::kMaxSubscriptions) {
    CString message;
    message.Format(u"[%s] Too many subscriptions; connection closed.",
                   Wide(connection.GetName()).GetString());
    Report(message);
    connection.Close();
    return;
  }
  const qm::link::SubscriptionRequest request = qm::link::ParseSubscription(text, size);
  CDBManager *database = m_owner != nullptr ? m_owner->GetDBManager() : nullptr;
  const CString project = m_owner != nullptr ? m_owner->GetProjectName() : CString();
  connection.AddSubscription(qm::link::MakeSubscription(
      database, project, request, [this](const CString &message) { Report(message); }));
  // The subscription is already in place here, so the pass started by the wake finds it.
  connection.SetPause(std::chrono::milliseconds(kPushPauseMs));
  connection.Wake();
}

void QmrConnect::PushSubscriptions(Connection &connection) {
  CDBManager *database = m_owner != nullptr ? m_owner->GetDBManager() : nullptr;
  if (database == nullptr)
    return;
  const auto report = [this](const CString &message) { Report(message); };
  // Held for the whole pass, the sends included.
  std::lock_guard lock(connection.SubscriptionLock());
  qm::link::PushSubscriptions(
      *database, connection.Subscriptions(),
      [&connection](const unsigned char *data, std::size_t size) {
        return connection.SendNow(data, size);
      },
      report);
}

void QmrConnect::RemoveClient(Connection *connection) {
  std::lock_guard lock(m_clientsMutex);
  // StopServer has already taken the list and does the joining and reporting itself.
  if (m_stopping)
    return;
  const auto found =
      std::find_if(m_clients.begin(), m_clients.end(),
                   [connection](const auto &client) { return client.get() == connection; });
  if (found == m_clients.end())
    return;
  // Its own receive thread runs this: the record is joined and freed later, by the next
  // accept or the stop.
  m_finished.push_back(std::move(*found));
  m_clients.erase(found);
  // The record is still alive: m_finished owns it, and ReapFinished needs the lock held here to
  // take it.
  CString message;
  message.Format(u"[%s] Client Socket disconnected", Wide(connection->GetName()).GetString());
  Report(message);
}

// The records are swapped out under the lock but destroyed outside it, because a thread being
// joined may still be inside RemoveClient and hold that lock.
void QmrConnect::ReapFinished() {
  std::vector<std::unique_ptr<Connection>> finished;
  {
    std::lock_guard lock(m_clientsMutex);
    finished.swap(m_finished);
  }
  finished.clear();
}

void QmrConnect::StopServer() {
  if (!IsStarted())
    return;
  // No new connection arrives while the listed ones close.
  m_running.store(false);
  m_listener.Shutdown();
  if (m_acceptThread.joinable())
    m_acceptThread.join();
  std::vector<std::unique_ptr<Connection>> clients;
  {
    std::lock_guard lock(m_clientsMutex);
    // Set under the same lock as the swap, so a receive thread either moved its record to
    // m_finished earlier or sees the flag and leaves.
    m_stopping = true;
    clients.swap(m_clients);
  }
  // The lock is not held here, as Join waits for a receive thread that may itself want it in
  // RemoveClient.
  for (const auto &client : clients) {
    if (client->Close()) {
      CString message;
      message.Format(u"[%s] Client Socket disconnected", Wide(client->GetName()).GetString());
      Report(message);
    }
    client->Join();
  }
  clients.clear();
  ReapFinished();
  m_listener.Close();
  m_port.store(0);
  {
    std::lock_guard lock(m_clientsMutex);
    m_stopping = false;
  }
  // Cleared only after every thread is joined, so a Start during the stop is ignored.
  m_started.store(false);
  CString message;
  message.Format(u"Server Stop(QMRLINK) : %s", m_name.GetString());
  Report(message);
}

void QmrConnect::SendNetData(const CString &name, const void *data, int length) {
  if (length > qm::link::kMaxPayload) {
    Report(u"error : Packet data too long. Separate packet data");
    return;
  }
  // Length 0 is valid, even with null data, and sends an empty packet.
  if (length < 0 || (data == nullptr && length > 0))
    return;
  const std::unique_ptr<char[]> narrow(WideToAnsi(name));
  const std::string wanted = narrow.get();
  // The list lock is held while sending, so that no connection is freed under the sender.
  std::lock_guard lock(m_clientsMutex);
  for (const auto &client : m_clients) {
    if (!wanted.empty() && client->GetName() != wanted)
      continue;
    if (client->IsOpen())
      client->SendPacket(qm::link::kExtr, data, static_cast<std::size_t>(length));
    // A name reaches only the first match in the list, even if that connection is no longer open.
    if (!wanted.empty())
      break;
  }
}

std::size_t QmrConnect::GetClientCount() const {
  std::lock_guard lock(m_clientsMutex);
  return m_clients.size();
}

std::vector<std::string> QmrConnect::GetClientNames() const {
  std::lock_guard lock(m_clientsMutex);
  std::vector<std::string> names;
  for (const auto &client : m_clients)
    names.push_back(client->GetName());
  return names;
}
