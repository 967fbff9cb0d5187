#pragma once
// One connection of the device link, on either side: its socket, the peer's name, a receive
// thread and a send thread, the packet a sender hands to the send thread, and the
// subscriptions. Senders hand over one packet at a time and wait until the send thread has
// sent it (or the connection broke); the send thread also runs the side's periodic work.
#include "platform/Socket.h"
#include "platform/String.h"
#include "sdk/net/LinkPacket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct DBDataStruct;

namespace qm::link {

// The tag records of a subscription's ids as a push last found them, with what each entry's
// bytes need: its head (index, name cut at kMaxEntryName, type) laid end to end in heads, and
// how much of the value memory goes out. Good while the tag map's stamp has not moved (a type
// changes only with its record). It also keeps the packets of the last pass in wire: while no
// value changes its size, the next pass only writes the values over the old ones, in place.
// Used under the tag lock, and by the thread that pushes the subscription.
struct LinkPushCache {
  struct Entry {
    const DBDataStruct *tag = nullptr; // null: no tag of that id, or one without a name
    std::uint32_t headAt = 0;
    std::uint32_t headSize = 0;
    std::int32_t type = 0;
    std::uint32_t copy = 0; // bytes of a fixed-size value taken from the value memory
    bool placed = false;    // the entry is in wire, its value at valueAt
    std::uint32_t valueAt = 0;
    std::uint32_t valueSize = 0;
    CString tooLong; // the report of a name that was cut; empty for none
  };
  // One packet of wire: where it starts and the entries [first, end) it was built from.
  struct Packet {
    std::size_t at = 0;
    std::size_t first = 0;
    std::size_t end = 0;
  };
  std::uint64_t tagMapStamp = 0; // no stamp: never filled
  std::vector<Entry> entries;
  std::string heads;
  std::string wire;
  std::vector<Packet> packets;
};

// The variables of one subscription by tag id, in request order; an empty id is a name that
// matched no tag. A deleted tag is an empty entry: the push looks the ids up again whenever
// the tag map has changed.
struct LinkSubscription {
  std::int32_t period = 1000;
  std::int32_t page = 0;
  std::vector<CString> tagIds;
  LinkPushCache pushCache;
};

class LinkConnection {
public:
  using Reporter = std::function<void(const CString &message)>;
  LinkConnection(Socket socket, Reporter report);
  LinkConnection(const LinkConnection &) = delete;
  LinkConnection &operator=(const LinkConnection &) = delete;
  // Closes the connection and joins its threads.
  ~LinkConnection();

  // Starts both threads: receive runs until it returns false (its read failed, which a closed
  // connection's read does); periodic (may be empty) runs on the send thread after each pause.
  void StartThreads(std::function<bool()> receive, std::function<void()> periodic);
  // Hands the packet to the send thread and waits until it is out. False when the connection
  // is closed or the send failed.
  bool SendPacket(std::int32_t command, const void *payload, std::size_t size);
  // Sends bytes now, from the send thread's own work; a failure closes the connection.
  bool SendNow(const void *data, std::size_t size);
  // Receives one packet on the receive thread; false (connection closed) on a receive error.
  bool ReceivePacket(LinkPacket &packet);
  // What the receive thread reads raw, at most size bytes; 0 closes the connection.
  std::size_t ReceiveRaw(void *buffer, std::size_t size);

  // Clears both flags, wakes the send thread and shuts the socket down; later calls do nothing.
  // True for the call that closed it.
  bool Close();
  // Joins both threads (not from either of them).
  void Join();
  bool IsOpen() const { return m_open.load(); }
  // Makes the send thread run its periodic work at once.
  void Wake();
  // The pause between two runs of the periodic work; without subscriptions it waits for a
  // packet only.
  void SetPause(std::chrono::milliseconds pause) { m_pause.store(pause.count()); }

  int Handle() const { return m_handle; }
  std::string PeerAddress() const { return m_peer; }
  std::string GetName() const;
  void SetName(std::string name);
  // A NAME packet: a name of up to kMaxWord bytes (up to its first zero byte) becomes the
  // connection's name, a longer one is ignored; either way the name is reported.
  void TakeName(const LinkPacket &packet);

  // The subscriptions, appended by the receive thread and walked by the send thread.
  std::mutex &SubscriptionLock() { return m_subscriptionMutex; }
  std::vector<LinkSubscription> &Subscriptions() { return m_subscriptions; }
  // Subscription count, readable without the lock.
  std::size_t SubscriptionCount() const { return m_subscriptionCount.load(); }
  void AddSubscription(LinkSubscription subscription);

private:
  void SendLoop(const std::function<void()> &periodic);

  Socket m_socket;
  const Reporter m_report;
  const int m_handle;
  const std::string m_peer;
  std::atomic<bool> m_open{true};
  std::thread m_receiveThread;
  std::thread m_sendThread;

  mutable std::mutex m_nameMutex;
  std::string m_name;

  // One sender at a time owns the packet buffer.
  std::mutex m_senderMutex;
  std::mutex m_stateMutex;
  std::condition_variable m_changed;
  bool m_wake = false;
  bool m_pending = false;
  bool m_sentOk = false;
  bool m_sendThreadRuns = false;
  std::string m_packet;
  std::atomic<long long> m_pause{-1};

  std::mutex m_subscriptionMutex;
  std::vector<LinkSubscription> m_subscriptions;
  std::atomic<std::size_t> m_subscriptionCount{0};
};

} // namespace qm::link
