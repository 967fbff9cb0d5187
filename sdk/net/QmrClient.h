#pragma once
// One device connection of the link: a TCP client of a master device. A "quillmar" device
// speaks the link's packets (the client names itself, subscribes and writes the values the
// device pushes into the project's tags); other devices get a plain connection whose bytes
// are read and kept as the last chunk only.
#include "platform/String.h"
#include "sdk/net/LinkConnection.h"

#include <memory>
#include <string>

class QmrNetwork;

class QmrClient {
public:
  // How long a connect waits for the device.
  static constexpr int kConnectLimitMs = 5000;

  QmrClient() = default;
  QmrClient(const QmrClient &) = delete;
  QmrClient &operator=(const QmrClient &) = delete;
  // Disconnects a connected client and joins its threads.
  virtual ~QmrClient();

  void SetOwner(QmrNetwork *owner) { m_owner = owner; }
  // The device kind: 1 speaks the link's packets, any other is read raw.
  void SetDeviceKind(int kind) { m_kind = kind; }

  // Connects to the numeric address and the port text's leading number; the name (up to 63
  // bytes) is sent as the client's name. Reports either way.
  void Connect(const char *address, const char *name, const char *port);
  // Shuts the connection down, joins both threads, then frees the subscriptions.
  void Disconnect();
  bool IsConnected() const { return m_connection != nullptr && m_connection->IsOpen(); }
  // Whether a connection was ever made.
  bool WasConnected() const { return m_connection != nullptr; }

  // Appends the subscription and sends its request text; waits until it is sent.
  bool Subscribe(qm::link::LinkSubscription subscription, const std::string &text);
  // Sends free data (EXTR) and waits until it is sent.
  bool SendNetData(const void *data, int length);

  const std::string &GetName() const { return m_name; }
  // The bytes of the last raw read.
  std::string GetLastChunk() const;

private:
  void Report(const CString &message) const;
  // False once the connection's read failed.
  bool ReceivePacket();
  bool ReceiveRaw();

  std::string m_address = "127.0.0.1";
  std::string m_name = "CLIENT";
  int m_port = 0;
  int m_kind = 0;
  QmrNetwork *m_owner = nullptr;
  std::unique_ptr<qm::link::LinkConnection> m_connection;

  mutable std::mutex m_chunkMutex;
  std::string m_lastChunk;
};
