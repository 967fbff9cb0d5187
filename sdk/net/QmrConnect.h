#pragma once
// The TCP server of the device link (QMRLINK): stations connect, name themselves, subscribe
// to the project's tags and get their values about every 100 ms; free data goes both ways.
// Each accepted connection has a receive thread and a send thread (LinkConnection).
#include "platform/Socket.h"
#include "platform/String.h"
#include "sdk/net/LinkConnection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QmrNetwork;

class QmrConnect {
public:
  // More connections than this are refused at accept.
  static constexpr std::size_t kConnectionLimit = 64;
  // The pause after each push pass of a subscribed connection.
  static constexpr int kPushPauseMs = 100;

  QmrConnect() = default;
  QmrConnect(const QmrConnect &) = delete;
  QmrConnect &operator=(const QmrConnect &) = delete;
  virtual ~QmrConnect();

  void SetOwner(QmrNetwork *owner) { m_owner = owner; }
  // Listens on address ("" means 127.0.0.1) and the port text's leading decimal number (0: a
  // free port). allowedPeers: numeric addresses separated by commas or blanks; empty admits
  // any peer. Failures are reported and leave the server stopped.
  void Start(const char *name, const char *address, const char *port,
             const std::string &allowedPeers = std::string());
  // Closes every connection, then the listening socket; waits for every thread.
  void StopServer();
  bool IsStarted() const { return m_started.load(); }
  std::uint16_t GetPort() const { return m_port.load(); }

  // Free data to every connection (empty name) or to the first of that name; waits until sent.
  void SendNetData(const CString &name, const void *data, int length);

  // The connections now listed, and their names.
  std::size_t GetClientCount() const;
  std::vector<std::string> GetClientNames() const;

private:
  using Connection = qm::link::LinkConnection;

  void Report(const CString &message) const;
  void AcceptThread();
  bool Admits(const std::string &peer) const;
  // False once the connection's read failed.
  bool ReceivePacket(Connection &connection);
  void Subscribe(Connection &connection, const unsigned char *text, std::size_t size);
  void PushSubscriptions(Connection &connection);
  void RemoveClient(Connection *connection);
  // Joins and frees the connections whose threads have ended.
  void ReapFinished();

  QmrNetwork *m_owner = nullptr;
  qm::Socket m_listener;
  std::atomic<bool> m_started{false};
  std::atomic<std::uint16_t> m_port{0};
  std::atomic<bool> m_running{false};
  std::thread m_acceptThread;
  CString m_name;
  std::vector<std::string> m_allowedPeers;

  mutable std::mutex m_clientsMutex;
  std::vector<std::unique_ptr<Connection>> m_clients;
  std::vector<std::unique_ptr<Connection>> m_finished;
  bool m_stopping = false;
};
