/*
 * Streams an HTTP reply into a randomly named temporary file, hashing the same bytes on the way.
 * DownloadCheckedFile drives it: CreateTemporaryFile opens the file, Descriptor owns its handle,
 * and the fetch callback gives each chunk to the hash and then to WriteAll. Both public functions
 * ask SodiumReady before they use libsodium.
 */
#include "platform/VerifiedDownload.h"

#include "platform/File.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace qm {

namespace fs = std::filesystem;

namespace {

static_assert(sizeof(Sha256Hash) == crypto_hash_sha256_BYTES);

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

class Descriptor {
public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return m_fd; }
  bool Close() {
    // The member is cleared before the close, so a second call or the destructor finds -1 and
    // cannot close a number the system has given out again.
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
  }

private:
  int m_fd;
};

// A new file of its own in folder, never following a link; its path in path.
int CreateTemporaryFile(const fs::path &folder, fs::path &path) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    path = folder / (".download-" + std::to_string(randombytes_random()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // A taken name (EEXIST) is the one error that another random name can cure; any other ends the
    // loop at once.
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

bool WriteAll(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    // An interrupted write is repeated with the same bytes; a short one moves on, so 3000 of 5000
    // written leaves 2000 for the next turn.
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

} // namespace

std::optional<Sha256Hash> ParseSha256Digest(const CString &digest) {
  if (digest.Left(7).CompareNoCase(u"sha256:") != 0 || !SodiumReady())
    return std::nullopt;
  const std::string hex = ToUtf8(digest.Mid(7));
  Sha256Hash hash{};
  if (hex.size() != 2 * hash.size())
    return std::nullopt;
  std::size_t length = 0;
  if (sodium_hex2bin(hash.data(), hash.size(), hex.data(), hex.size(), nullptr, &length, nullptr) !=
          0 ||
      length != hash.size())
    return std::nullopt;
  return hash;
}

bool DownloadCheckedFile(const HttpRequest &request, const fs::path &folder, const fs::path &name,
                         const DownloadCheck &check) {
  // "../x" differs from its own filename(), but "." and ".." equal theirs and need their own
  // tests.
  if (!SodiumReady() || name.empty() || name != name.filename() || name == "." || name == "..")
    return false;
  fs::path partial;
  Descriptor file(CreateTemporaryFile(folder, partial));
  if (file.Get() < 0)
    return false;
  crypto_hash_sha256_state hash;
  crypto_hash_sha256_init(&hash);
  HttpRequest capped = request;
  if (check.size)
    capped.maxBytes = *check.size;
  const HttpResult result = HttpFetchTo(capped, [&](const char *data, std::size_t size) {
    crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char *>(data), size);
    return WriteAll(file.Get(), data, size);
  });
  Sha256Hash actual{};
  crypto_hash_sha256_final(&hash, actual.data());
  bool good =
      result.Ok() && result.statusCode >= 200 && result.statusCode <= 299 &&
      (!check.size || result.bytes == *check.size) &&
      (!check.sha256 || sodium_memcmp(actual.data(), check.sha256->data(), actual.size()) == 0);
  // Close stands first so that it runs after a failed fetch too, and an error reported only at
  // close still stops the replacement.
  good = file.Close() && good;
  std::string error;
  if (good && ReplaceFile(FromUtf8(partial.string()), FromUtf8((folder / name).string()), error))
    return true;
  std::error_code ec;
  fs::remove(partial, ec);
  return false;
}

} // namespace qm
