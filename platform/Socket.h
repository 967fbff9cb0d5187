#pragma once
// TCP stream sockets over POSIX: listen, accept, connect, send and receive, each with a
// time-out. Failures come back as a SocketResult, never as an exception or a signal: a send to
// a peer that has gone returns Closed instead of raising SIGPIPE.
//
// Time-outs are in milliseconds; a negative time-out waits without limit, 0 only checks.
// Addresses are numeric IPv4 or IPv6 texts in UTF-8 ("127.0.0.1", "0.0.0.0", "::1"); no name
// lookup takes place.
//
// One Socket may be used by two threads at once when one only sends and the other only
// receives. Shutdown() may be called from any thread: it wakes a thread blocked in Accept,
// Receive, SendAll or a wait on the same socket, which then returns Closed. Close() must not
// run while another thread still uses the socket.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

enum class SocketStatus : std::uint8_t {
  Ok,
  TimedOut,        // the time-out passed before the operation could complete
  Closed,          // the peer closed or reset the connection, or the socket was shut down
  Refused,         // nothing listens at the address and port connected to
  AddressInUse,    // another socket already listens on the port
  InvalidArgument, // not a numeric address, or no buffer to receive into
  NotOpen,         // the socket is not open (or not listening, for Accept)
  Failed           // any other failure; systemError holds errno
};

struct SocketResult {
  SocketStatus status = SocketStatus::Ok;
  int systemError = 0;   // errno behind the status, 0 when there is none
  std::size_t bytes = 0; // bytes moved by SendAll or Receive (also when they fail)

  bool Ok() const { return status == SocketStatus::Ok; }
  explicit operator bool() const { return Ok(); }
  // A readable reason for the status, with the system's text when there is one.
  std::string Message() const;
};

class Socket {
public:
  Socket() = default;
  Socket(const Socket &) = delete;
  Socket &operator=(const Socket &) = delete;
  Socket(Socket &&other) noexcept;
  Socket &operator=(Socket &&other) noexcept;
  ~Socket();

  // Opens a listening socket bound to address and port (port 0 picks a free port, see
  // LocalPort). Closes the socket first if it was open.
  SocketResult Listen(const std::string &address, std::uint16_t port, int backlog);
  // Waits for a connection on a listening socket and hands it to client.
  SocketResult Accept(Socket &client, int timeoutMs);
  // Connects to address and port, giving up after timeoutMs. Closes the socket first if it
  // was open.
  SocketResult Connect(const std::string &address, std::uint16_t port, int timeoutMs);

  // Sends every byte of data unless the time-out (for the whole call) passes or the
  // connection fails; bytes says how many went out.
  SocketResult SendAll(const void *data, std::size_t size, int timeoutMs);
  // Receives what has arrived, at most size bytes, waiting up to timeoutMs for the first byte.
  // Closed (bytes 0) when the peer has closed the connection.
  SocketResult Receive(void *buffer, std::size_t size, int timeoutMs);

  // Ok when data (or a connection, or the peer's close) can be read without waiting.
  SocketResult WaitReadable(int timeoutMs) const;
  // Ok when bytes can be sent without waiting.
  SocketResult WaitWritable(int timeoutMs) const;

  // Stops both directions; threads blocked on this socket return Closed.
  void Shutdown();
  void Close();

  bool IsOpen() const { return m_fd >= 0; }
  // The descriptor, for messages that name the connection; -1 when closed.
  int Handle() const { return m_fd; }
  // The port the socket is bound to, 0 when it is not bound.
  std::uint16_t LocalPort() const;
  // The peer's numeric address, empty when the socket is not connected.
  std::string PeerAddress() const;

private:
  explicit Socket(int fd) : m_fd(fd) {}
  SocketResult Wait(short events, int timeoutMs) const;

  int m_fd = -1;
};

} // namespace qm
