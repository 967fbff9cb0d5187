/*
 * Exercises Socket over real TCP connections on the loopback interface. The SocketPair fixture
 * gives each of its tests a fresh listener, client and server, while the plain tests build their
 * own sockets for refused, busy, malformed, closed, IPv6 and moved cases. Listeners ask for port 0
 * and read the chosen one back through LocalPort, so that tests don't compete for fixed ports.
 * Threads appear only where one call has to block while another makes progress.
 */
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace qm {
namespace {

// Bounds waits that succeed at once unless the machine is loaded; only a hang reaches them.
constexpr int kWaitMs = 60000;

// Waits until the thread tid sits in the poll(2) call a blocking wait makes; false after a
// bound only a hang reaches.
bool AwaitBlockedInPoll(pid_t tid) {
  // The first field of this file is the number of the system call the thread is blocked in. For a
  // running thread the kernel writes the word "running" instead, so the extraction into a long
  // fails and the loop tries again.
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    long number = -1;
    if (std::ifstream(path) >> number && number == SYS_poll)
      return true;
    std::this_thread::yield();
  }
  return false;
}

// A listening socket on a free loopback port with one accepted connection.
class SocketPair : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 5));
    ASSERT_NE(listener.LocalPort(), 0);
    // Connect can finish before Accept is called because the kernel completes the handshake and
    // queues the connection in the backlog. That lets one thread set up both ends.
    const SocketResult connected = client.Connect("127.0.0.1", listener.LocalPort(), kWaitMs);
    ASSERT_TRUE(connected) << connected.Message();
    const SocketResult accepted = listener.Accept(server, kWaitMs);
    ASSERT_TRUE(accepted) << accepted.Message();
  }

  // Reads exactly size bytes (or fails the test).
  static std::string ReceiveExactly(Socket &socket, std::size_t size) {
    std::string data;
    char buffer[4096];
    // TCP keeps no message boundaries, so one Receive may return any part of what was sent. With
    // this buffer a 4 MiB reply takes at least 4194304 / 4096 = 1024 rounds.
    while (data.size() < size) {
      const SocketResult got = socket.Receive(buffer, sizeof buffer, kWaitMs);
      if (!got) {
        ADD_FAILURE() << got.Message();
        // The short text is still returned, so the caller's comparison fails as well instead of
        // the loop spinning on a dead connection.
        break;
      }
      data.append(buffer, got.bytes);
    }
    return data;
  }

  Socket listener;
  Socket client;
  Socket server;
};

TEST_F(SocketPair, ExchangesBytesBothWays) {
  EXPECT_EQ(server.PeerAddress(), "127.0.0.1");
  EXPECT_NE(client.LocalPort(), listener.LocalPort());

  // The explicit length keeps the zero byte and what follows it; without it the string would end
  // after "ping".
  const std::string request("ping\0nul", 8);
  SocketResult sent = client.SendAll(request.data(), request.size(), kWaitMs);
  ASSERT_TRUE(sent) << sent.Message();
  EXPECT_EQ(sent.bytes, request.size());
  EXPECT_EQ(ReceiveExactly(server, request.size()), request);

  // Larger than the socket buffers, so SendAll has to wait for the reader.
  std::string reply(4 << 20, '\0');
  // The values run 0, 131, 11, 142 and so on, and repeat only every 251 bytes. As 251 is prime and
  // doesn't divide the 4096-byte reads, a lost or swapped block shows up in the comparison.
  for (std::size_t i = 0; i < reply.size(); ++i)
    reply[i] = static_cast<char>(i * 131 % 251);
  std::string received;
  std::thread reader([&] { received = ReceiveExactly(client, reply.size()); });
  sent = server.SendAll(reply.data(), reply.size(), kWaitMs);
  // Joins before any ASSERT: a failing one returns from the test, and destroying a thread that is
  // still joinable ends the process.
  reader.join();
  ASSERT_TRUE(sent) << sent.Message();
  EXPECT_EQ(sent.bytes, reply.size());
  // Compared as a bool so that a mismatch doesn't print two 4 MiB strings.
  EXPECT_TRUE(received == reply);
}

TEST_F(SocketPair, ReceiveTimesOutWhenNothingArrives) {
  char byte = 0;
  const auto start = std::chrono::steady_clock::now();
  const SocketResult got = server.Receive(&byte, 1, 100);
  EXPECT_EQ(got.status, SocketStatus::TimedOut);
  EXPECT_EQ(got.bytes, 0u);
  // Allows 10 ms of slack below the 100 ms time-out. There is no upper bound, since a loaded
  // machine may wake the thread late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  EXPECT_EQ(server.WaitReadable(0).status, SocketStatus::TimedOut);
  EXPECT_TRUE(server.WaitWritable(0));

  ASSERT_TRUE(client.SendAll("x", 1, kWaitMs));
  EXPECT_TRUE(server.WaitReadable(kWaitMs));
  const SocketResult later = server.Receive(&byte, 1, kWaitMs);
  ASSERT_TRUE(later) << later.Message();
  EXPECT_EQ(byte, 'x');
}

TEST_F(SocketPair, ReceiveReportsThePeersClose) {
  client.Close();
  char buffer[16];
  const SocketResult got = server.Receive(buffer, sizeof buffer, kWaitMs);
  EXPECT_EQ(got.status, SocketStatus::Closed);
  EXPECT_EQ(got.bytes, 0u);
}

TEST_F(SocketPair, SendAfterThePeerClosedFailsWithoutSignal) {
  client.Close();
  // The first bytes may still be accepted by the local buffer; the peer's reset then makes a
  // later send fail with EPIPE or ECONNRESET, which must not raise SIGPIPE.
  const std::string chunk(1024, 'z');
  SocketResult sent;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // A default SocketResult is Ok, so the loop sends at least once. If the deadline passes first,
  // sent is still Ok and the check for Closed below fails.
  while (sent && std::chrono::steady_clock::now() < deadline) {
    sent = server.SendAll(chunk.data(), chunk.size(), kWaitMs);
    if (sent)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(sent.status, SocketStatus::Closed) << sent.Message();
  EXPECT_NE(sent.systemError, 0);
}

TEST_F(SocketPair, ShutdownWakesABlockedReceiveAndAccept) {
  // Zero means "not started yet", which no thread id equals. The ids are atomic because this
  // thread polls them while the others run; the two results are plain and may be read only after
  // the joins.
  std::atomic<pid_t> readerId{0}, acceptorId{0};
  SocketResult received;
  std::thread reader([&] {
    readerId = static_cast<pid_t>(::syscall(SYS_gettid));
    char byte;
    received = server.Receive(&byte, 1, -1);
  });
  SocketResult accepted;
  std::thread acceptor([&] {
    acceptorId = static_cast<pid_t>(::syscall(SYS_gettid));
    Socket other;
    accepted = listener.Accept(other, -1);
  });
  // A shutdown before the waits begin would only be seen by them, not wake them.
  while (readerId == 0 || acceptorId == 0)
    std::this_thread::yield();
  // EXPECT rather than ASSERT, so that even a failure goes on to the shutdowns. Both waits have no
  // time-out, and without them the joins would never return.
  EXPECT_TRUE(AwaitBlockedInPoll(readerId));
  EXPECT_TRUE(AwaitBlockedInPoll(acceptorId));
  server.Shutdown();
  listener.Shutdown();
  reader.join();
  acceptor.join();
  EXPECT_EQ(received.status, SocketStatus::Closed);
  EXPECT_EQ(accepted.status, SocketStatus::Closed);
  // The shutdown lasts: a call begun afterwards returns Closed too.
  EXPECT_EQ(server.SendAll("x", 1, kWaitMs).status, SocketStatus::Closed);
}

TEST(Socket, ConnectToAClosedPortIsRefused) {
  Socket probe;
  ASSERT_TRUE(probe.Listen("127.0.0.1", 0, 5));
  const std::uint16_t port = probe.LocalPort();
  // Closing the probe leaves a port number that was free a moment ago and now has no listener.
  probe.Close();

  Socket client;
  const SocketResult connected = client.Connect("127.0.0.1", port, kWaitMs);
  EXPECT_EQ(connected.status, SocketStatus::Refused) << connected.Message();
  EXPECT_FALSE(client.IsOpen());
  EXPECT_FALSE(connected.Message().empty());
}

TEST(Socket, SecondListenerOnAPortInUseFails) {
  Socket first;
  ASSERT_TRUE(first.Listen("127.0.0.1", 0, 5));
  Socket second;
  EXPECT_EQ(second.Listen("127.0.0.1", first.LocalPort(), 5).status, SocketStatus::AddressInUse);
  EXPECT_FALSE(second.IsOpen());
}

TEST(Socket, RejectsBadArgumentsAndClosedSockets) {
  // Covers an empty text, a host name that would need a lookup, a number above 255, a trailing
  // blank and plain words.
  for (const char *address : {"", "localhost", "256.1.1.1", "127.0.0.1 ", "not an address"}) {
    Socket socket;
    EXPECT_EQ(socket.Listen(address, 0, 5).status, SocketStatus::InvalidArgument) << address;
    EXPECT_EQ(socket.Connect(address, 80, 100).status, SocketStatus::InvalidArgument) << address;
  }

  Socket closed;
  char byte;
  Socket accepted;
  EXPECT_EQ(closed.SendAll("x", 1, 0).status, SocketStatus::NotOpen);
  EXPECT_EQ(closed.Receive(&byte, 1, 0).status, SocketStatus::NotOpen);
  EXPECT_EQ(closed.Accept(accepted, 0).status, SocketStatus::NotOpen);
  EXPECT_EQ(closed.WaitReadable(0).status, SocketStatus::NotOpen);
  EXPECT_EQ(closed.LocalPort(), 0);
  EXPECT_EQ(closed.PeerAddress(), "");
}

TEST(Socket, AcceptTimesOutWithoutAClientAndListensOnIpv6Loopback) {
  Socket listener;
  const SocketResult listening = listener.Listen("::1", 0, 5);
  // A machine without IPv6 can't bind ::1, which says nothing about Socket, so the test is skipped
  // there. Other errors still fail below.
  if (listening.systemError == EADDRNOTAVAIL || listening.systemError == EAFNOSUPPORT)
    GTEST_SKIP() << "no IPv6 loopback: " << listening.Message();
  ASSERT_TRUE(listening) << listening.Message();
  Socket client;
  EXPECT_EQ(listener.Accept(client, 50).status, SocketStatus::TimedOut);
  EXPECT_FALSE(client.IsOpen());

  Socket connecting;
  ASSERT_TRUE(connecting.Connect("::1", listener.LocalPort(), kWaitMs));
  ASSERT_TRUE(listener.Accept(client, kWaitMs));
  EXPECT_EQ(client.PeerAddress(), "::1");
}

TEST(Socket, MovingHandsOverTheConnection) {
  Socket listener;
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 5));
  Socket client;
  ASSERT_TRUE(client.Connect("127.0.0.1", listener.LocalPort(), kWaitMs));
  // Noted before the move, to show that the same descriptor changes hands rather than a new one
  // being opened.
  const int handle = client.Handle();
  Socket moved = std::move(client);
  // Reads the moved-from socket on purpose: it must be closed, or both objects would close one
  // descriptor.
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(moved.Handle(), handle);
  Socket accepted;
  ASSERT_TRUE(listener.Accept(accepted, kWaitMs));
  ASSERT_TRUE(moved.SendAll("ok", 2, kWaitMs));
  char buffer[2];
  std::size_t received = 0;
  while (received < sizeof buffer) {
    // Continues behind the bytes already received, as even two bytes may arrive separately.
    const SocketResult got = accepted.Receive(buffer + received, sizeof buffer - received, kWaitMs);
    ASSERT_TRUE(got) << got.Message();
    received += got.bytes;
  }
  EXPECT_EQ(std::string(buffer, received), "ok");
}

} // namespace
} // namespace qm
