/*
 * Wraps a non-blocking TCP descriptor so that its operations can wait with a time-out and report
 * the outcome as a SocketResult. Accept, SendAll and Receive try the system call first; when it
 * would block they poll in Wait and try again, with one Deadline spanning all rounds. Connect
 * starts the connection, waits once and then asks for the outcome. Errors from the system pass
 * through FromErrno, which sorts them into statuses and keeps the number. An m_fd of -1 means not
 * open; Listen and Connect drop any earlier descriptor before they begin.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// The end of a time-out given in milliseconds; negative means no end.
class Deadline {
public:
  // With a negative time-out m_end lies in the past, which does no harm because Remaining tests
  // m_unlimited first.
  explicit Deadline(int timeoutMs)
      : m_unlimited(timeoutMs < 0), m_end(Clock::now() + std::chrono::milliseconds(timeoutMs)) {}

  // Milliseconds left for poll(): -1 without limit, 0 once passed.
  int Remaining() const {
    if (m_unlimited)
      return -1;
    // Rounding up turns 0.4 ms left into 1. Rounding down would give 0 and report a time-out
    // before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

private:
  bool m_unlimited;
  Clock::time_point m_end;
};

SocketResult Status(SocketStatus status, int systemError = 0) {
  SocketResult result;
  result.status = status;
  result.systemError = systemError;
  return result;
}

SocketResult FromErrno(int error) {
  switch (error) {
  case ETIMEDOUT:
    return Status(SocketStatus::TimedOut, error);
  case EPIPE:
  case ECONNRESET:
  case ECONNABORTED:
  case ENOTCONN:
  case ESHUTDOWN:
    return Status(SocketStatus::Closed, error);
  case ECONNREFUSED:
    return Status(SocketStatus::Refused, error);
  case EADDRINUSE:
    return Status(SocketStatus::AddressInUse, error);
  case EBADF:
  case ENOTSOCK:
    return Status(SocketStatus::NotOpen, error);
  default:
    return Status(SocketStatus::Failed, error);
  }
}

// Owns the list that getaddrinfo allocates. Copying is ruled out because two owners would free the
// same list twice.
struct AddressList {
  addrinfo *head = nullptr;
  AddressList() = default;
  AddressList(const AddressList &) = delete;
  AddressList &operator=(const AddressList &) = delete;
  ~AddressList() {
    if (head)
      freeaddrinfo(head);
  }
};

// Resolves a numeric address and port without any name lookup. False when the text is not
// a numeric IPv4 or IPv6 address.
bool ResolveNumeric(const std::string &address, std::uint16_t port, bool passive,
                    AddressList &list) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // The two numeric flags make getaddrinfo fail on a host or service name instead of looking it
  // up.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  const std::string service = std::to_string(port);
  return !address.empty() &&
         getaddrinfo(address.c_str(), service.c_str(), &hints, &list.head) == 0 && list.head;
}

const char *StatusText(SocketStatus status) {
  switch (status) {
  case SocketStatus::Ok:
    return "ok";
  case SocketStatus::TimedOut:
    return "timed out";
  case SocketStatus::Closed:
    return "connection closed";
  case SocketStatus::Refused:
    return "connection refused";
  case SocketStatus::AddressInUse:
    return "address in use";
  case SocketStatus::InvalidArgument:
    return "invalid argument";
  case SocketStatus::NotOpen:
    return "socket not open";
  case SocketStatus::Failed:
    break;
  }
  return "socket error";
}

} // namespace

std::string SocketResult::Message() const {
  std::string text = StatusText(status);
  // ECONNREFUSED, for example, gives "connection refused: " followed by the system's own text.
  if (systemError != 0)
    text += ": " + std::system_category().message(systemError);
  return text;
}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
Socket::Socket(Socket &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Socket &Socket::operator=(Socket &&other) noexcept {
  // Without this test a self-move would close the very descriptor it should keep.
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

Socket::~Socket() {
  Close();
}

SocketResult Socket::Listen(const std::string &address, std::uint16_t port, int backlog) {
  // The earlier descriptor goes first, so after a failure the socket is closed, even when only the
  // address was wrong.
  Close();
  AddressList list;
  if (!ResolveNumeric(address, port, true, list))
    return Status(SocketStatus::InvalidArgument);
  const addrinfo *ai = list.head;
  const int fd =
      ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0)
    return FromErrno(errno);
  // A restarted server must get its port back while old connections linger in TIME_WAIT;
  // on Linux this still refuses a second listener on the same port.
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd, backlog) != 0) {
    // close may overwrite errno, so the reason is saved before it.
    const int error = errno;
    ::close(fd);
    return FromErrno(error);
  }
  // The member is set only once bind and listen have both succeeded.
  m_fd = fd;
  return {};
}

SocketResult Socket::Accept(Socket &client, int timeoutMs) {
  if (m_fd < 0)
    return Status(SocketStatus::NotOpen);
  const Deadline deadline(timeoutMs);
  for (;;) {
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      // The move assignment closes whatever descriptor client held before.
      client = Socket(fd);
      return {};
    }
    const int error = errno;
    // ECONNABORTED means that one caller gave up before being accepted. The listener still works,
    // so the loop tries for the next.
    if (error == EINTR || error == ECONNABORTED)
      continue;
    // A listening socket that was shut down, or one that never listened.
    if (error == EINVAL)
      return Status(SocketStatus::Closed, error);
    if (error != EAGAIN && error != EWOULDBLOCK)
      return FromErrno(error);
    // A connection can vanish between poll and accept4. The next round then finds nothing again
    // and waits only for the time that is left.
    if (SocketResult ready = Wait(POLLIN, deadline.Remaining()); !ready)
      return ready;
  }
}

SocketResult Socket::Connect(const std::string &address, std::uint16_t port, int timeoutMs) {
  Close();
  AddressList list;
  if (!ResolveNumeric(address, port, false, list))
    return Status(SocketStatus::InvalidArgument);
  const addrinfo *ai = list.head;
  // The new descriptor belongs to a local Socket, so each early return closes it, and this object
  // takes it over only when connected.
  Socket connecting(
      ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
  if (!connecting.IsOpen())
    return FromErrno(errno);
  if (::connect(connecting.m_fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    // A non-blocking connect that cannot finish at once reports EINPROGRESS; any other error is
    // final.
    if (errno != EINPROGRESS)
      return FromErrno(errno);
    if (SocketResult ready = connecting.Wait(POLLOUT, timeoutMs); !ready)
      return ready;
    // Writable only says that the attempt has ended, well or badly. SO_ERROR tells which: a
    // refused connection gives ECONNREFUSED here, and 0 means connected.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(connecting.m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      return FromErrno(errno);
    if (error != 0)
      return FromErrno(error);
  }
  *this = std::move(connecting);
  return {};
}

SocketResult Socket::SendAll(const void *data, std::size_t size, int timeoutMs) {
  if (m_fd < 0)
    return Status(SocketStatus::NotOpen);
  if (!data && size > 0)
    return Status(SocketStatus::InvalidArgument);
  const auto *bytes = static_cast<const char *>(data);
  const Deadline deadline(timeoutMs);
  std::size_t sent = 0;
  // With size 0 the loop does not run, and the result is Ok with 0 bytes.
  while (sent < size) {
    // MSG_NOSIGNAL turns the SIGPIPE of a closed connection, which by default ends the process,
    // into the error EPIPE.
    const ssize_t n = ::send(m_fd, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    // A send that takes nothing leaves no fresh errno, so it is reported as a closed connection.
    const int error = n < 0 ? errno : EPIPE;
    if (error == EINTR)
      continue;
    SocketResult result;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      result = Wait(POLLOUT, deadline.Remaining());
      if (result)
        continue;
    } else {
      result = FromErrno(error);
    }
    // The count goes with the failure too: if 10000 of 65536 bytes were taken before the time-out,
    // the result is TimedOut with bytes 10000. Those bytes were handed to the system, which does
    // not prove that the peer has read them.
    result.bytes = sent;
    return result;
  }
  SocketResult done;
  done.bytes = sent;
  return done;
}

SocketResult Socket::Receive(void *buffer, std::size_t size, int timeoutMs) {
  if (m_fd < 0)
    return Status(SocketStatus::NotOpen);
  // A size of 0 is refused because recv would then return 0, which below means that the peer has
  // closed.
  if (!buffer || size == 0)
    return Status(SocketStatus::InvalidArgument);
  const Deadline deadline(timeoutMs);
  for (;;) {
    const ssize_t n = ::recv(m_fd, buffer, size, MSG_DONTWAIT);
    // Returns with the first data that arrives, which may be less than size; a caller that needs
    // an exact amount must call again.
    if (n > 0) {
      SocketResult result;
      result.bytes = static_cast<std::size_t>(n);
      return result;
    }
    if (n == 0)
      return Status(SocketStatus::Closed);
    const int error = errno;
    if (error == EINTR)
      continue;
    if (error != EAGAIN && error != EWOULDBLOCK)
      return FromErrno(error);
    if (SocketResult ready = Wait(POLLIN, deadline.Remaining()); !ready)
      return ready;
  }
}

SocketResult Socket::WaitReadable(int timeoutMs) const {
  return Wait(POLLIN, timeoutMs);
}

SocketResult Socket::WaitWritable(int timeoutMs) const {
  return Wait(POLLOUT, timeoutMs);
}

// Ok when events are pending or the socket has hung up or failed, so that the operation that
// follows reports the reason.
SocketResult Socket::Wait(short events, int timeoutMs) const {
  if (m_fd < 0)
    return Status(SocketStatus::NotOpen);
  // The deadline is set outside the loop, so a signal that interrupts poll does not start the
  // time-out afresh.
  const Deadline deadline(timeoutMs);
  for (;;) {
    pollfd entry{m_fd, events, 0};
    const int n = ::poll(&entry, 1, deadline.Remaining());
    if (n > 0) {
      // POLLNVAL means that the descriptor is not open, so no later operation could succeed.
      // POLLERR and POLLHUP fall through to Ok.
      if (entry.revents & POLLNVAL)
        return Status(SocketStatus::NotOpen, EBADF);
      return {};
    }
    if (n == 0)
      return Status(SocketStatus::TimedOut);
    if (errno != EINTR)
      return FromErrno(errno);
  }
}

void Socket::Shutdown() {
  // Ends traffic both ways but keeps the descriptor, so m_fd stays valid until Close. On Linux a
  // poll waiting on the socket wakes up.
  if (m_fd >= 0)
    ::shutdown(m_fd, SHUT_RDWR);
}

void Socket::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

std::uint16_t Socket::LocalPort() const {
  // sockaddr_storage is large enough for either family, and ss_family tells which one was filled
  // in.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
    return 0;
  // The port is stored in network byte order, so ntohs is needed. After Listen with port 0 this is
  // the port the system chose.
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
  if (address.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
  return 0;
}

std::string Socket::PeerAddress() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (m_fd < 0 || getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
    return {};
  char host[NI_MAXHOST] = {};
  // NI_NUMERICHOST yields the address as digits, without a name lookup that could block.
  if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, nullptr,
                  0, NI_NUMERICHOST) != 0)
    return {};
  return host;
}

} // namespace qm
