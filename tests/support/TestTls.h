/*
 * Issues throwaway X.509 certificates and puts a TLS endpoint before a plain TCP port, so that a
 * client's certificate checks can be tested against a backend that speaks no TLS. The certificates
 * exist as PEM files as soon as the first object is constructed; the front loads one certificate
 * and key pair from those paths in its constructor, so the files must exist by then. After that,
 * one thread accepts connections and hands each to a relay thread. An atomic stop flag ends the
 * relay loops, and stopping joins the accept thread before the relay threads.
 */
#pragma once
// HTTPS for tests of HTTP clients, with certificates made per run (OpenSSL, test code only).
//
//   qm::test::TestCertificates certificates(folder);   // a CA and server certificates in folder
//   qm::test::TestTlsFront front(server.Port(), certificates.Good());
//   ASSERT_TRUE(front.Start());
//   fetch(front.Url("/x"), certificates.CaFile());     // "https://127.0.0.1:<port>/x"
//
// - TestCertificates writes "ca.pem" (the authority to trust) and, each with its key, server
//   certificates for 127.0.0.1: Good(), WrongName() (for another host), Expired() (valid until
//   yesterday) and Unknown() (signed by an authority nobody trusts).
// - TestTlsFront accepts TLS on 127.0.0.1 at a free port and forwards the plain bytes of each
//   connection to the backend port (a TestHttpServer) and back, one thread per connection.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace qm::test {

// Holds paths, not key material: the files must still exist when a TestTlsFront is built from it.
struct TestServerIdentity {
  std::string certificateFile;
  std::string keyFile;
};

class TestCertificates {
public:
  // Signs everything up front, so both authority keys can be dropped when the constructor ends.
  // The folder must already exist, since Write only opens files in it. The second authority is
  // never written to disk, which leaves a client no file to trust it by.
  explicit TestCertificates(const std::filesystem::path &folder) : m_folder(folder) {
    Key caKey = NewKey();
    Certificate ca = Make("Test CA", caKey.get(), nullptr, caKey.get(), true, 0, 30, "");
    Write(ca.get(), caKey.get(), "ca");
    Key otherKey = NewKey();
    Certificate other = Make("Other CA", otherKey.get(), nullptr, otherKey.get(), true, 0, 30, "");
    m_good = Leaf("good", ca.get(), caKey.get(), 0, 30, "IP:127.0.0.1");
    m_wrongName = Leaf("wrongname", ca.get(), caKey.get(), 0, 30, "DNS:other.example");
    m_expired = Leaf("expired", ca.get(), caKey.get(), -30, -1, "IP:127.0.0.1");
    m_unknown = Leaf("unknown", other.get(), otherKey.get(), 0, 30, "IP:127.0.0.1");
  }

  std::string CaFile() const { return (m_folder / "ca.pem").string(); }
  const TestServerIdentity &Good() const { return m_good; }
  const TestServerIdentity &WrongName() const { return m_wrongName; }
  const TestServerIdentity &Expired() const { return m_expired; }
  const TestServerIdentity &Unknown() const { return m_unknown; }

private:
  struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
  };
  struct CertificateFree {
    void operator()(X509 *certificate) const { X509_free(certificate); }
  };
  using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
  using Certificate = std::unique_ptr<X509, CertificateFree>;

  static Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    if (!key)
      throw std::runtime_error("cannot make a key");
    return key;
  }

  // With a null issuer the certificate acts as its own issuer in the context, which is the
  // self-signed case.
  static void AddExtension(X509 *certificate, X509 *issuer, int nid, const std::string &value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : certificate, certificate, nullptr,
                   nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension == nullptr)
      throw std::runtime_error("cannot make an extension");
    // Adds a copy at the end of the list, so the local extension still has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
  }

  // A certificate for name with key, signed by issuerKey (issuer null: by itself), valid from
  // fromDays to toDays around now.
  Certificate Make(const char *name, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey,
                   bool authority, long fromDays, long toDays, const std::string &altNames) {
    Certificate certificate(X509_new());
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    // Counts up across both authorities: the two authorities get 1 and 2, the good certificate 3,
    // the unknown one 6. No two certificates of one issuer share a serial number.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), ++m_serial);
    // The start is moved back an hour, so a certificate with fromDays 0 is already valid if clocks
    // differ slightly. For the expired one, -30 and -1 give a span from 30 days and one hour ago
    // to 24 hours ago.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), fromDays * 86400 - 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), toDays * 86400);
    X509_set_pubkey(certificate.get(), key);
    // Points into the certificate, which keeps ownership; it must not be freed here.
    X509_NAME *subject = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(name), -1, -1, 0);
    X509_set_issuer_name(certificate.get(),
                         issuer != nullptr ? X509_get_subject_name(issuer) : subject);
    AddExtension(certificate.get(), issuer, NID_basic_constraints,
                 authority ? "critical,CA:TRUE" : "CA:FALSE");
    if (authority)
      AddExtension(certificate.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    if (!altNames.empty())
      AddExtension(certificate.get(), issuer, NID_subject_alt_name, altNames);
    // Signing comes last because the signature covers all fields and extensions set above; a later
    // change would invalidate it.
    if (X509_sign(certificate.get(), issuerKey, EVP_sha256()) == 0)
      throw std::runtime_error("cannot sign a certificate");
    return certificate;
  }

  TestServerIdentity Leaf(const char *name, X509 *issuer, EVP_PKEY *issuerKey, long fromDays,
                          long toDays, const std::string &altNames) {
    Key key = NewKey();
    Certificate certificate =
        Make(name, key.get(), issuer, issuerKey, false, fromDays, toDays, altNames);
    return Write(certificate.get(), key.get(), name);
  }

  TestServerIdentity Write(X509 *certificate, EVP_PKEY *key, const std::string &name) {
    TestServerIdentity identity{(m_folder / (name + ".pem")).string(),
                                (m_folder / (name + ".key")).string()};
    FILE *out = std::fopen(identity.certificateFile.c_str(), "w");
    FILE *keyOut = std::fopen(identity.keyFile.c_str(), "w");
    // The null cipher leaves the key unencrypted, so loading it needs no passphrase. Evaluation
    // stops at the first failure, and both files are closed before the throw below.
    const bool written =
        out != nullptr && keyOut != nullptr && PEM_write_X509(out, certificate) == 1 &&
        PEM_write_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (out != nullptr)
      std::fclose(out);
    if (keyOut != nullptr)
      std::fclose(keyOut);
    if (!written)
      throw std::runtime_error("cannot write " + name);
    return identity;
  }

  std::filesystem::path m_folder;
  long m_serial = 0;
  TestServerIdentity m_good, m_wrongName, m_expired, m_unknown;
};

class TestTlsFront {
public:
  TestTlsFront(std::uint16_t backendPort, const TestServerIdentity &identity)
      : m_backendPort(backendPort) {
    m_context = SSL_CTX_new(TLS_server_method());
    if (m_context == nullptr ||
        SSL_CTX_use_certificate_file(m_context, identity.certificateFile.c_str(),
                                     SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_context, identity.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("cannot load the server's certificate");
  }
  TestTlsFront(const TestTlsFront &) = delete;
  TestTlsFront &operator=(const TestTlsFront &) = delete;
  // Relay threads create their sessions from the context, so they are joined before it is
  // released.
  ~TestTlsFront() {
    Stop();
    SSL_CTX_free(m_context);
  }

  bool Start() {
    // A client that hangs up mid-reply must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      return false;
    // Binding to port 0 lets the system choose; getsockname has put the chosen port into address.
    // The socket already listens here, so clients can connect as soon as Start returns.
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
  }

  void Stop() {
    if (!m_acceptThread.joinable())
      return;
    // Set before the shutdown, so that the accept thread, once woken, sees it and leaves. The
    // descriptor is closed only after the join, so its number cannot be reused while accept4 may
    // still use it.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptThread.join();
    ::close(m_listener);
    // The accept thread takes this mutex to add relays, so it has to be joined before the lock is
    // taken. Relay threads never take it, so joining them under the lock cannot deadlock.
    std::lock_guard lock(m_mutex);
    for (std::thread &thread : m_threads)
      thread.join();
    m_threads.clear();
  }

  std::uint16_t Port() const { return m_port; }
  std::string Url(const std::string &target) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + target;
  }

private:
  static sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  void AcceptLoop() {
    for (;;) {
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0 || m_stopping) {
        if (client >= 0)
          ::close(client);
        return;
      }
      std::lock_guard lock(m_mutex);
      m_threads.emplace_back([this, client] { Forward(client); });
    }
  }

  // Relays one connection until either side ends it (or Stop, checked between polls).
  void Forward(int client) {
    SSL *ssl = SSL_new(m_context);
    // The session does not take ownership of the descriptor, hence the separate close at the end.
    SSL_set_fd(ssl, client);
    const int backend = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(m_backendPort);
    // The backend is contacted only after a completed handshake, so a client that rejects the
    // certificate during it leaves no request there.
    if (SSL_accept(ssl) == 1 &&
        ::connect(backend, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
      char buffer[16384];
      bool open = true;
      while (open && !m_stopping) {
        // Bytes already decrypted inside the session do not show up in poll, so they are read
        // first; otherwise the loop could wait for a client that has sent everything.
        if (SSL_pending(ssl) == 0) {
          pollfd fds[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
          if (::poll(fds, 2, 100) < 0)
            break;
          // Hang-ups and errors count as readable, so that recv reports them with 0 or -1 and the
          // loop ends. The 100 ms poll timeout bounds how long an idle relay takes to notice
          // m_stopping.
          if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t got = ::recv(backend, buffer, sizeof buffer, 0);
            open = got > 0 && SSL_write(ssl, buffer, static_cast<int>(got)) == got;
            continue;
          }
          if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        }
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        open =
            got > 0 && ::send(backend, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL) == got;
      }
      // Sends the TLS closing alert, which lets the client tell a finished reply from a truncated
      // one, even when only the connection's end marks the end of the body.
      SSL_shutdown(ssl);
    }
    ::close(backend);
    SSL_free(ssl);
    ::close(client);
  }

  std::uint16_t m_backendPort;
  SSL_CTX *m_context = nullptr;
  int m_listener = -1;
  std::uint16_t m_port = 0;
  // Atomic because relay threads read it on each pass without holding m_mutex.
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptThread;
  std::mutex m_mutex;
  // Finished relays stay here until Stop joins them.
  std::list<std::thread> m_threads;
};

} // namespace qm::test
