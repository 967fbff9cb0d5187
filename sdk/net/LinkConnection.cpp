/*
 * Runs one socket with two threads. The receive thread repeats its callback until that returns
 * false; SendLoop takes turns between a packet handed over by SendPacket and the periodic work.
 * Both sides of the handover share m_packet and its flags under m_stateMutex and signal through
 * m_changed. Close flips m_open, wakes the send thread and shuts the socket down, which lets both
 * loops end so that Join can return. Close takes m_stateMutex, so it must not be called with that
 * lock held.
 */
#include "sdk/net/LinkConnection.h"

#include "sdk/core/TextConvert.h"

namespace qm::link {

using Clock = std::chrono::steady_clock;

// m_handle and m_peer are read from m_socket, not from the moved-from parameter, so m_socket must
// stay declared before them.
LinkConnection::LinkConnection(Socket socket, Reporter report)
    : m_socket(std::move(socket)), m_report(std::move(report)), m_handle(m_socket.Handle()),
      m_peer(m_socket.PeerAddress()) {
  m_open.store(m_socket.IsOpen());
}

LinkConnection::~LinkConnection() {
  Close();
  Join();
}

void LinkConnection::StartThreads(std::function<bool()> receive, std::function<void()> periodic) {
  {
    std::lock_guard lock(m_stateMutex);
    // Set before the thread exists, so a SendPacket right after StartThreads is not refused.
    m_sendThreadRuns = true;
  }
  m_sendThread = std::thread([this, periodic = std::move(periodic)] { SendLoop(periodic); });
  m_receiveThread = std::thread([this, receive = std::move(receive)] {
    while (receive()) {
    }
  });
}

void LinkConnection::SendLoop(const std::function<void()> &periodic) {
  std::unique_lock lock(m_stateMutex);
  Clock::time_point next = Clock::now();
  while (IsOpen()) {
    const long long pause = m_pause.load();
    const auto ready = [this] { return m_wake || !IsOpen(); };
    if (pause < 0 || !periodic)
      m_changed.wait(lock, ready);
    else
      m_changed.wait_until(lock, next, ready);
    m_wake = false;
    if (!IsOpen())
      break;
    if (m_pending) {
      // SendNow may call Close, which locks m_stateMutex again, so it has to run unlocked. The
      // packet stays untouched meanwhile, because its sender holds m_senderMutex until m_pending
      // clears.
      lock.unlock();
      const bool sent = SendNow(m_packet.data(), m_packet.size());
      lock.lock();
      m_pending = false;
      m_sentOk = sent;
      m_changed.notify_all();
    }
    if (periodic && m_pause.load() >= 0 && Clock::now() >= next) {
      lock.unlock();
      periodic();
      lock.lock();
      // Counted from the end of the run: with a pause of 250 ms, a run that takes 100 ms starts
      // again after 350.
      next = Clock::now() + std::chrono::milliseconds(m_pause.load());
    }
  }
  // A sender still waiting learns that its packet did not go out.
  m_sendThreadRuns = false;
  m_pending = false;
  m_sentOk = false;
  m_changed.notify_all();
}

bool LinkConnection::SendPacket(std::int32_t command, const void *payload, std::size_t size) {
  std::lock_guard sender(m_senderMutex);
  std::unique_lock lock(m_stateMutex);
  // With no send thread nothing would clear m_pending, and the wait below would not end.
  if (!IsOpen() || !m_sendThreadRuns)
    return false;
  m_packet = BuildPacket(command, payload, size);
  m_pending = true;
  m_sentOk = false;
  m_wake = true;
  m_changed.notify_all();
  m_changed.wait(lock, [this] { return !m_pending; });
  return m_sentOk;
}

bool LinkConnection::SendNow(const void *data, std::size_t size) {
  if (!IsOpen())
    return false;
  if (m_socket.SendAll(data, size, kSendLimitMs).Ok())
    return true;
  if (Close())
    m_report(u"[Error]:Send Error Close socket");
  return false;
}

bool LinkConnection::ReceivePacket(LinkPacket &packet) {
  const bool read = ReadPacket(
      [this](void *buffer, std::size_t size) -> std::size_t {
        const SocketResult got = m_socket.Receive(buffer, size, -1);
        return got.Ok() ? got.bytes : 0;
      },
      packet);
  if (!read) {
    m_report(u"[Error]:Receive Error");
    Close();
  }
  return read;
}

std::size_t LinkConnection::ReceiveRaw(void *buffer, std::size_t size) {
  const SocketResult got = m_socket.Receive(buffer, size, -1);
  if (got.Ok() && got.bytes > 0)
    return got.bytes;
  m_report(u"[Error]:Receive Error");
  Close();
  return 0;
}

bool LinkConnection::Close() {
  if (!m_open.exchange(false))
    return false;
  {
    // Taking the lock after m_open is cleared keeps the wake-up from falling between SendLoop's
    // check and its wait.
    std::lock_guard lock(m_stateMutex);
    m_wake = true;
    m_changed.notify_all();
  }
  m_socket.Shutdown();
  return true;
}

void LinkConnection::Join() {
  if (m_sendThread.joinable())
    m_sendThread.join();
  if (m_receiveThread.joinable())
    m_receiveThread.join();
}

void LinkConnection::Wake() {
  std::lock_guard lock(m_stateMutex);
  m_wake = true;
  m_changed.notify_all();
}

std::string LinkConnection::GetName() const {
  std::lock_guard lock(m_nameMutex);
  return m_name;
}

void LinkConnection::SetName(std::string name) {
  std::lock_guard lock(m_nameMutex);
  m_name = std::move(name);
}

void LinkConnection::TakeName(const LinkPacket &packet) {
  // Relies on the zero byte ReadPacket puts after the payload.
  const std::string name(reinterpret_cast<const char *>(packet.payload.data()));
  if (name.size() <= kMaxWord)
    SetName(name);
  CString message;
  message.Format(u"Client Name.(%s)", AnsiToWide(GetName().c_str()).GetString());
  m_report(message);
}

void LinkConnection::AddSubscription(LinkSubscription subscription) {
  std::lock_guard lock(m_subscriptionMutex);
  m_subscriptions.push_back(std::move(subscription));
  m_subscriptionCount.store(m_subscriptions.size());
}

} // namespace qm::link
